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

// Windows Sockets error numbers.
constexpr uint32_t WSAEINTR_CODE = 10004;
constexpr uint32_t WSAEBADF_CODE = 10009;
constexpr uint32_t WSAEACCES_CODE = 10013;
constexpr uint32_t WSAEFAULT_CODE = 10014;
constexpr uint32_t WSAEINVAL_CODE = 10022;
constexpr uint32_t WSAEMFILE_CODE = 10024;
constexpr uint32_t WSAEWOULDBLOCK_CODE = 10035;
constexpr uint32_t WSAEINPROGRESS_CODE = 10036;
constexpr uint32_t WSAEALREADY_CODE = 10037;
constexpr uint32_t WSAENOTSOCK_CODE = 10038;
constexpr uint32_t WSAEDESTADDRREQ_CODE = 10039;
constexpr uint32_t WSAEMSGSIZE_CODE = 10040;
constexpr uint32_t WSAEPROTOTYPE_CODE = 10041;
constexpr uint32_t WSAENOPROTOOPT_CODE = 10042;
constexpr uint32_t WSAEPROTONOSUPPORT_CODE = 10043;
constexpr uint32_t WSAESOCKTNOSUPPORT_CODE = 10044;
constexpr uint32_t WSAEOPNOTSUPP_CODE = 10045;
constexpr uint32_t WSAEPFNOSUPPORT_CODE = 10046;
constexpr uint32_t WSAEAFNOSUPPORT_CODE = 10047;
constexpr uint32_t WSAEADDRINUSE_CODE = 10048;
constexpr uint32_t WSAEADDRNOTAVAIL_CODE = 10049;
constexpr uint32_t WSAENETDOWN_CODE = 10050;
constexpr uint32_t WSAENETUNREACH_CODE = 10051;
constexpr uint32_t WSAENETRESET_CODE = 10052;
constexpr uint32_t WSAECONNABORTED_CODE = 10053;
constexpr uint32_t WSAECONNRESET_CODE = 10054;
constexpr uint32_t WSAENOBUFS_CODE = 10055;
constexpr uint32_t WSAEISCONN_CODE = 10056;
constexpr uint32_t WSAENOTCONN_CODE = 10057;
constexpr uint32_t WSAESHUTDOWN_CODE = 10058;
constexpr uint32_t WSAETOOMANYREFS_CODE = 10059;
constexpr uint32_t WSAETIMEDOUT_CODE = 10060;
constexpr uint32_t WSAECONNREFUSED_CODE = 10061;
constexpr uint32_t WSAELOOP_CODE = 10062;
constexpr uint32_t WSAENAMETOOLONG_CODE = 10063;
constexpr uint32_t WSAEHOSTDOWN_CODE = 10064;
constexpr uint32_t WSAEHOSTUNREACH_CODE = 10065;
constexpr uint32_t WSAENOTEMPTY_CODE = 10066;
constexpr uint32_t WSAEPROCLIM_CODE = 10067;
constexpr uint32_t WSAEUSERS_CODE = 10068;
constexpr uint32_t WSAEDQUOT_CODE = 10069;
constexpr uint32_t WSAESTALE_CODE = 10070;
constexpr uint32_t WSAEREMOTE_CODE = 10071;
constexpr uint32_t WSASYSNOTREADY_CODE = 10091;
constexpr uint32_t WSAVERNOTSUPPORTED_CODE = 10092;
constexpr uint32_t WSANOTINITIALISED_CODE = 10093;
constexpr uint32_t WSAEDISCON_CODE = 10101;
constexpr uint32_t WSAHOST_NOT_FOUND_CODE = 11001;
constexpr uint32_t WSATRY_AGAIN_CODE = 11002;
constexpr uint32_t WSANO_RECOVERY_CODE = 11003;
constexpr uint32_t WSANO_DATA_CODE = 11004;

// The Windows error number that stands for a POSIX errno value.
VLO_EXPORT uint32_t windowsError(int posixErrno);

// The calling thread's last platform error, as a Windows error number.
VLO_EXPORT uint32_t getLastError();
VLO_EXPORT void setLastError(uint32_t code);

// Sets the last error from the current errno and returns it.
VLO_EXPORT uint32_t setLastErrorFromErrno();

// The Windows Sockets error number that stands for the errno value of a
// failed socket call.
VLO_EXPORT uint32_t windowsSocketError(int posixErrno);

// The Windows Sockets error number for a failed getaddrinfo() result
// (EAI_SYSTEM reads errno).
VLO_EXPORT uint32_t windowsResolverError(int gaiResult);

// The symbolic name of a Windows or Windows Sockets error number
// ("ERROR_FILE_NOT_FOUND", "WSAECONNREFUSED"), or null when the number has
// none here.
VLO_EXPORT const char* errorName(uint32_t code);

}  // namespace os
