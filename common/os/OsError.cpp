/*
 * Translates POSIX errno values to Windows error numbers and keeps the latest one for each thread.
 * setLastErrorFromErrno joins the two halves: it translates errno, stores the result and returns
 * it.
 */
#include "os/OsError.h"

#include <cerrno>

namespace os {

namespace {
// One per thread, so a failure on one thread never overwrites another's code.
thread_local uint32_t tLastError = 0;
}

// Several errno values may share a number: EACCES, EPERM and EROFS all give 5. An unlisted one,
// such as EAGAIN, gives 1.
uint32_t windowsError(int posixErrno) {
    switch (posixErrno) {
    case 0: return ERROR_SUCCESS_CODE;
    case ENOENT: return ERROR_FILE_NOT_FOUND_CODE;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND_CODE;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES_CODE;
    case EACCES:
    case EPERM:
    case EROFS: return ERROR_ACCESS_DENIED_CODE;
    case EBADF: return ERROR_INVALID_HANDLE_CODE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY_CODE;
    case ENOEXEC: return ERROR_BAD_FORMAT_CODE;
    case EIO: return ERROR_READ_FAULT_CODE;
    case EBUSY: return ERROR_BUSY_CODE;
    case EEXIST: return ERROR_ALREADY_EXISTS_CODE;
    case EINVAL: return ERROR_INVALID_PARAMETER_CODE;
    case EPIPE: return ERROR_BROKEN_PIPE_CODE;
    case ENOSPC: return ERROR_DISK_FULL_CODE;
    case ERANGE: return ERROR_INSUFFICIENT_BUFFER_CODE;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE_CODE;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY_CODE;
    case ETIMEDOUT: return ERROR_TIMEOUT_CODE;
    case EFAULT: return ERROR_INVALID_ADDRESS_CODE;
    case ENOTSUP: return ERROR_NOT_SUPPORTED_CODE;
    default: return ERROR_INVALID_FUNCTION_CODE;
    }
}

uint32_t getLastError() { return tLastError; }

void setLastError(uint32_t code) { tLastError = code; }

// Call it straight after the failing call, since a later library call may change errno.
uint32_t setLastErrorFromErrno() {
    tLastError = windowsError(errno);
    return tLastError;
}

}  // namespace os
