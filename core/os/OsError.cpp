#include "os/OsError.h"

#include <netdb.h>

#include <cerrno>

namespace os {

namespace {
thread_local uint32_t tLastError = 0;
}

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

uint32_t setLastErrorFromErrno() {
    tLastError = windowsError(errno);
    return tLastError;
}

uint32_t windowsSocketError(int posixErrno) {
    switch (posixErrno) {
    case 0: return ERROR_SUCCESS_CODE;
    case EINTR: return WSAEINTR_CODE;
    case EBADF: return WSAEBADF_CODE;
    case EACCES:
    case EPERM: return WSAEACCES_CODE;
    case EFAULT: return WSAEFAULT_CODE;
    case EINVAL: return WSAEINVAL_CODE;
    case EMFILE:
    case ENFILE: return WSAEMFILE_CODE;
    case EAGAIN: return WSAEWOULDBLOCK_CODE;
    case EINPROGRESS: return WSAEINPROGRESS_CODE;
    case EALREADY: return WSAEALREADY_CODE;
    case ENOTSOCK: return WSAENOTSOCK_CODE;
    case EDESTADDRREQ: return WSAEDESTADDRREQ_CODE;
    case EMSGSIZE: return WSAEMSGSIZE_CODE;
    case EPROTOTYPE: return WSAEPROTOTYPE_CODE;
    case ENOPROTOOPT: return WSAENOPROTOOPT_CODE;
    case EPROTONOSUPPORT: return WSAEPROTONOSUPPORT_CODE;
    case ESOCKTNOSUPPORT: return WSAESOCKTNOSUPPORT_CODE;
    case EOPNOTSUPP: return WSAEOPNOTSUPP_CODE;
    case EPFNOSUPPORT: return WSAEPFNOSUPPORT_CODE;
    case EAFNOSUPPORT: return WSAEAFNOSUPPORT_CODE;
    case EADDRINUSE: return WSAEADDRINUSE_CODE;
    case EADDRNOTAVAIL: return WSAEADDRNOTAVAIL_CODE;
    case ENETDOWN: return WSAENETDOWN_CODE;
    case ENETUNREACH: return WSAENETUNREACH_CODE;
    case ENETRESET: return WSAENETRESET_CODE;
    case ECONNABORTED: return WSAECONNABORTED_CODE;
    case ECONNRESET: return WSAECONNRESET_CODE;
    case ENOBUFS:
    case ENOMEM: return WSAENOBUFS_CODE;
    case EISCONN: return WSAEISCONN_CODE;
    case ENOTCONN: return WSAENOTCONN_CODE;
    case EPIPE:
    case ESHUTDOWN: return WSAESHUTDOWN_CODE;
    case ETOOMANYREFS: return WSAETOOMANYREFS_CODE;
    case ETIMEDOUT: return WSAETIMEDOUT_CODE;
    case ECONNREFUSED: return WSAECONNREFUSED_CODE;
    case ELOOP: return WSAELOOP_CODE;
    case ENAMETOOLONG: return WSAENAMETOOLONG_CODE;
    case EHOSTDOWN: return WSAEHOSTDOWN_CODE;
    case EHOSTUNREACH: return WSAEHOSTUNREACH_CODE;
    case ENOTEMPTY: return WSAENOTEMPTY_CODE;
    case EUSERS: return WSAEUSERS_CODE;
    case EDQUOT: return WSAEDQUOT_CODE;
    case ESTALE: return WSAESTALE_CODE;
    case EREMOTE: return WSAEREMOTE_CODE;
    default: return WSAEINVAL_CODE;
    }
}

uint32_t windowsResolverError(int gaiResult) {
    switch (gaiResult) {
    case 0: return ERROR_SUCCESS_CODE;
    case EAI_NONAME: return WSAHOST_NOT_FOUND_CODE;
    case EAI_AGAIN: return WSATRY_AGAIN_CODE;
#ifdef EAI_NODATA
    case EAI_NODATA: return WSANO_DATA_CODE;
#endif
#ifdef EAI_ADDRFAMILY
    case EAI_ADDRFAMILY: return WSANO_DATA_CODE;
#endif
    case EAI_MEMORY: return WSAENOBUFS_CODE;
    case EAI_SYSTEM: return windowsSocketError(errno);
    default: return WSANO_RECOVERY_CODE;
    }
}

const char* errorName(uint32_t code) {
    switch (code) {
    case 2: return "ERROR_FILE_NOT_FOUND";
    case 3: return "ERROR_PATH_NOT_FOUND";
    case 4: return "ERROR_TOO_MANY_OPEN_FILES";
    case 5: return "ERROR_ACCESS_DENIED";
    case 8: return "ERROR_NOT_ENOUGH_MEMORY";
    case 14: return "ERROR_OUTOFMEMORY";
    case 15: return "ERROR_INVALID_DRIVE";
    case 19: return "ERROR_WRITE_PROTECT";
    case 20: return "ERROR_BAD_UNIT";
    case 21: return "ERROR_NOT_READY";
    case 25: return "ERROR_SEEK";
    case 26: return "ERROR_NOT_DOS_DISK";
    case 29: return "ERROR_WRITE_FAULT";
    case 30: return "ERROR_READ_FAULT";
    case 32: return "ERROR_SHARING_VIOLATION";
    case 38: return "ERROR_HANDLE_EOF";
    case 39: return "ERROR_HANDLE_DISK_FULL";
    case 80: return "ERROR_FILE_EXISTS";
    case 82: return "ERROR_CANNOT_MAKE";
    case 110: return "ERROR_OPEN_FAILED";
    case 111: return "ERROR_BUFFER_OVERFLOW";
    case 112: return "ERROR_DISK_FULL";
    case 132: return "ERROR_SEEK_ON_DEVICE";
    case 170: return "ERROR_BUSY";
    case 183: return "ERROR_ALREADY_EXISTS";
    case 206: return "ERROR_FILENAME_EXCED_RANGE";
    case 267: return "ERROR_DIRECTORY";
    case 998: return "ERROR_NOACCESS";
    case 999: return "ERROR_SWAPERROR";
    case 1001: return "ERROR_STACK_OVERFLOW";
    case 1006: return "ERROR_FILE_INVALID";
    case 1117: return "ERROR_IO_DEVICE";
    case 1200: return "ERROR_BAD_DEVICE";
    case 1224: return "ERROR_USER_MAPPED_FILE";
    case 1392: return "ERROR_FILE_CORRUPT";
    case 1452: return "ERROR_PAGED_SYSTEM_RESOURCES";
    case 1920: return "ERROR_CANT_ACCESS_FILE";
    case 10004: return "WSAEINTR";
    case 10009: return "WSAEBADF";
    case 10013: return "WSAEACCES";
    case 10014: return "WSAEFAULT";
    case 10022: return "WSAEINVAL";
    case 10024: return "WSAEMFILE";
    case 10035: return "WSAEWOULDBLOCK";
    case 10036: return "WSAEINPROGRESS";
    case 10037: return "WSAEALREADY";
    case 10038: return "WSAENOTSOCK";
    case 10039: return "WSAEDESTADDRREQ";
    case 10040: return "WSAEMSGSIZE";
    case 10041: return "WSAEPROTOTYPE";
    case 10042: return "WSAENOPROTOOPT";
    case 10043: return "WSAEPROTONOSUPPORT";
    case 10044: return "WSAESOCKTNOSUPPORT";
    case 10045: return "WSAEOPNOTSUPP";
    case 10046: return "WSAEPFNOSUPPORT";
    case 10047: return "WSAEAFNOSUPPORT";
    case 10048: return "WSAEADDRINUSE";
    case 10049: return "WSAEADDRNOTAVAIL";
    case 10050: return "WSAENETDOWN";
    case 10051: return "WSAENETUNREACH";
    case 10052: return "WSAENETRESET";
    case 10053: return "WSAECONNABORTED";
    case 10054: return "WSAECONNRESET";
    case 10055: return "WSAENOBUFS";
    case 10056: return "WSAEISCONN";
    case 10057: return "WSAENOTCONN";
    case 10058: return "WSAESHUTDOWN";
    case 10059: return "WSAETOOMANYREFS";
    case 10060: return "WSAETIMEDOUT";
    case 10061: return "WSAECONNREFUSED";
    case 10062: return "WSAELOOP";
    case 10063: return "WSAENAMETOOLONG";
    case 10064: return "WSAEHOSTDOWN";
    case 10065: return "WSAEHOSTUNREACH";
    case 10066: return "WSAENOTEMPTY";
    case 10067: return "WSAEPROCLIM";
    case 10068: return "WSAEUSERS";
    case 10069: return "WSAEDQUOT";
    case 10070: return "WSAESTALE";
    case 10071: return "WSAEREMOTE";
    case 10091: return "WSASYSNOTREADY";
    case 10092: return "WSAVERNOTSUPPORTED";
    case 10093: return "WSANOTINITIALISED";
    case 10101: return "WSAEDISCON";
    case 11001: return "WSAHOST_NOT_FOUND";
    case 11002: return "WSATRY_AGAIN";
    case 11003: return "WSANO_RECOVERY";
    case 11004: return "WSANO_DATA";
    default: return nullptr;
    }
}

}  // namespace os
