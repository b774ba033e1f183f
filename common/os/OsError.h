#pragma once
#include <cstdint>

#include "vloexport.h"

// The system's texts and error codes carry Windows error numbers; this is
// the one place where POSIX errno values are turned into them, and where the
// per-thread "last error" of the platform lives.
namespace os {

constexpr uint32_t ERROR_SUCCESS_CODE = 0;
constexpr uint32_t ERROR_INVALID_FUNCTION_CODE = 1;
constexpr uint32_t ERROR_FILE_NOT_FOUND_CODE = 2;
constexpr uint32_t ERROR_PATH_NOT_FOUND_CODE = 3;
constexpr uint32_t ERROR_TOO_MANY_OPEN_FILES_CODE = 4;
constexpr uint32_t ERROR_ACCESS_DENIED_CODE = 5;
constexpr uint32_t ERROR_INVALID_HANDLE_CODE = 6;
constexpr uint32_t ERROR_NOT_ENOUGH_MEMORY_CODE = 8;
constexpr uint32_t ERROR_BAD_FORMAT_CODE = 11;
constexpr uint32_t ERROR_INVALID_DATA_CODE = 13;
constexpr uint32_t ERROR_OUTOFMEMORY_CODE = 14;
constexpr uint32_t ERROR_NOT_READY_CODE = 21;
constexpr uint32_t ERROR_WRITE_FAULT_CODE = 29;
constexpr uint32_t ERROR_READ_FAULT_CODE = 30;
constexpr uint32_t ERROR_SHARING_VIOLATION_CODE = 32;
constexpr uint32_t ERROR_HANDLE_EOF_CODE = 38;
constexpr uint32_t ERROR_NOT_SUPPORTED_CODE = 50;
constexpr uint32_t ERROR_FILE_EXISTS_CODE = 80;
constexpr uint32_t ERROR_INVALID_PARAMETER_CODE = 87;
constexpr uint32_t ERROR_BROKEN_PIPE_CODE = 109;
constexpr uint32_t ERROR_DISK_FULL_CODE = 112;
constexpr uint32_t ERROR_INSUFFICIENT_BUFFER_CODE = 122;
constexpr uint32_t ERROR_INVALID_NAME_CODE = 123;
constexpr uint32_t ERROR_MOD_NOT_FOUND_CODE = 126;
constexpr uint32_t ERROR_PROC_NOT_FOUND_CODE = 127;
constexpr uint32_t ERROR_DIR_NOT_EMPTY_CODE = 145;
constexpr uint32_t ERROR_BUSY_CODE = 170;
constexpr uint32_t ERROR_ALREADY_EXISTS_CODE = 183;
constexpr uint32_t ERROR_FILENAME_EXCED_RANGE_CODE = 206;
constexpr uint32_t WAIT_TIMEOUT_CODE = 258;
constexpr uint32_t ERROR_NOT_OWNER_CODE = 288;
constexpr uint32_t ERROR_MR_MID_NOT_FOUND_CODE = 317;
constexpr uint32_t ERROR_INVALID_ADDRESS_CODE = 487;
constexpr uint32_t ERROR_TIMEOUT_CODE = 1460;

// The Windows error number that stands for a POSIX errno value.
VLO_EXPORT uint32_t windowsError(int posixErrno);

// The calling thread's last platform error, as a Windows error number.
VLO_EXPORT uint32_t getLastError();
VLO_EXPORT void setLastError(uint32_t code);

// Sets the last error from the current errno and returns it.
VLO_EXPORT uint32_t setLastErrorFromErrno();

}  // namespace os
