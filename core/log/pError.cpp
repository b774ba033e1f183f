/*
 * Turns an error number and optional details into a TQXDOError with a readable message and the
 * number's name. The throwing constructor and failure, which returns the exception instead, both
 * hand their items to _failure, which joins the message from textOf with the details from
 * formatItems and adds the name from nameOf. The two lookups are independent: textOf searches the
 * table below and nameOf asks os::errorName, so a number can have a name but no text.
 */
#include "pError.h"

#include <cstdio>
#include <string>
#include <vector>

#include "PThrow.h"
#include "os/OsError.h"

namespace {

struct ErrorText {
    int code;
    const char* text;
};

// The text of each number the system names; numbers without an entry read
// "Unknown".
const ErrorText kTexts[] = {
    {2, "The system cannot file the file specified."},  // ERROR_FILE_NOT_FOUND
    {3, "The system cannot find the specified path."},  // ERROR_PATH_NOT_FOUND
    {4, "The System cannot open anymore files."},  // ERROR_TOO_MANY_OPEN_FILES
    {5, "Access denied."},  // ERROR_ACCESS_DENIED
    {8, "Not enough storage is available to process this command."},  // ERROR_NOT_ENOUGH_MEMORY
    {14, "Not enough storage is available to complete the operation."},  // ERROR_OUTOFMEMORY
    {15, "The system cannot find the drive specified."},  // ERROR_INVALID_DRIVE
    {19, "The media is write protected."},  // ERROR_WRITE_PROTECT
    {20, "The system cannot find the device specified."},  // ERROR_BAD_UNIT
    {21, "The device is not ready."},  // ERROR_NOT_READY
    {25, "The drive cannot locate a track on the disk."},  // ERROR_SEEK
    {26, "The specified disk cannot be accessed."},  // ERROR_NOT_DOS_DISK
    {29, "The system cannot write to the specified device."},  // ERROR_WRITE_FAULT
    {30, "The system cannot ready from the specified device."},  // ERROR_READ_FAULT
    {38, "The end of file was reached."},  // ERROR_HANDLE_EOF
    {39, "The disk is full."},  // ERROR_HANDLE_DISK_FULL
    {80, "The file already exists."},  // ERROR_FILE_EXISTS
    {82, "The directory or file cannot be created."},  // ERROR_CANNOT_MAKE
    {110, "The system cannot open the device or file specified."},  // ERROR_OPEN_FAILED
    {111, "The file name is too long."},  // ERROR_BUFFER_OVERFLOW
    {112, "There is not enough space on the disk."},  // ERROR_DISK_FULL
    {132, "The file pointer cannot be set to the specified device or file."},  // ERROR_SEEK_ON_DEVICE
    {170, "The requested resource is in use."},  // ERROR_BUSY
    {183, "Cannot create file when already exists."},  // ERROR_ALREADY_EXISTS
    {206, "The filename or extension is too long."},  // ERROR_FILENAME_EXCED_RANGE
    {267, "The directory name is invalid."},  // ERROR_DIRECTORY
    {998, "Invalid access to memory."},  // ERROR_NOACCESS
    {999, "Error performming inpage operation."},  // ERROR_SWAPERROR
    {1001, "Recursion too deep; the stack overflowed."},  // ERROR_STACK_OVERFLOW
    {1006, "The volume for the file has been externally altered; the file is not valid."},  // ERROR_FILE_INVALID
    {1117, "The request failed because of an I/O device error."},  // ERROR_IO_DEVICE
    {1200, "The specified device name is invalid."},  // ERROR_BAD_DEVICE
    {1224, "Invalid operation on a file with a user-mapped section opened."},  // ERROR_USER_MAPPED_FILE
    {1392, "The file or directory is corrupt and unreachable."},  // ERROR_FILE_CORRUPT
    {1452, "Insufficient system resources exist."},  // ERROR_PAGED_SYSTEM_RESOURCES
    {1920, "The file cannot be accessed be the system."},  // ERROR_CANT_ACCESS_FILE
    {10004, "Interrupted system call / canceled by WSACancelBlockingCall."},  // WSAEINTR
    {10009, "Bad file descriptor."},  // WSAEBADF
    {10013, "Attempt to use broadcast address; but SO_BROADCAST is not enabled."},  // WSAEACCES
    {10014, "Bad address."},  // WSAEFAULT
    {10022, "Invalid argument."},  // WSAEINVAL
    {10024, "Out of socket descriptors."},  // WSAEMFILE
    {10035, "Socket marked as nonblocking; but can not be done immediately."},  // WSAEWOULDBLOCK
    {10036, "A blocking function is in progress."},  // WSAEINPROGRESS
    {10037, "Operation already in progress."},  // WSAEALREADY
    {10038, "Socket operation on a non-socket."},  // WSAENOTSOCK
    {10039, "Destination address required."},  // WSAEDESTADDRREQ
    {10040, "Message size is too large."},  // WSAEMSGSIZE
    {10041, "Protocol invalid for this socket type."},  // WSAEPROTOTYPE
    {10042, "Protocol is unavailable."},  // WSAENOPROTOOPT
    {10043, "Protocol not supported."},  // WSAEPROTONOSUPPORT
    {10044, "Socket type not supported."},  // WSAESOCKTNOSUPPORT
    {10045, "Operation not supported on socket."},  // WSAEOPNOTSUPP
    {10046, "Protocol family not supported."},  // WSAEPFNOSUPPORT
    {10047, "Address family not supported by protocol family."},  // WSAEAFNOSUPPORT
    {10048, "Local address is already in use."},  // WSAEADDRINUSE
    {10049, "Remote address or port is not available."},  // WSAEADDRNOTAVAIL
    {10050, "TCP/IP subsystem failed."},  // WSAENETDOWN
    {10051, "The network is unreachable."},  // WSAENETUNREACH
    {10052, "Network dropped connection on reset."},  // WSAENETRESET
    {10053, "Session ended by local address due to transmission failure(no acks)."},  // WSAECONNABORTED
    {10054, "Session forcefully closed by remote host."},  // WSAECONNRESET
    {10055, "No more buffer space is available."},  // WSAENOBUFS
    {10056, "The socket is already connected."},  // WSAEISCONN
    {10057, "The socket is not connected."},  // WSAENOTCONN
    {10058, "Cannot send after socket shutdown."},  // WSAESHUTDOWN
    {10059, "Too many references; cannot splice."},  // WSAETOOMANYREFS
    {10060, "Connection timed out or session dropped because of remote failure."},  // WSAETIMEDOUT
    {10061, "Remote address forcefully rejected connection request."},  // WSAECONNREFUSED
    {10062, "Too many levels of symbolic links."},  // WSAELOOP
    {10063, "File name is too long."},  // WSAENAMETOOLONG
    {10064, "The host is down."},  // WSAEHOSTDOWN
    {10065, "No route to the host."},  // WSAEHOSTUNREACH
    {10091, "WSAStartup failed; the network subsystem is unusable."},  // WSASYSNOTREADY
    {10092, "WSAStartup failed; socks version not supported."},  // WSAVERNOTSUPPORTED
    {10093, "WSAStartup has not been called successfully."},  // WSANOTINITIALISED
    {10101, "Disconnect."},  // WSAEDISCON
    {11001, "The host (key) was not found."},  // WSAHOST_NOT_FOUND
    {11002, "Nonauthorative host not found; the name service may not be functioning."},  // WSATRY_AGAIN
    {11003, "Nonrecoverable error; the name service may not be functioning."},  // WSANO_RECOVERY
    {11004, "Valid name no data record of the requested type."},  // WSANO_DATA
    {10066, "WSAENOTEMPTY"},
    {10067, "WSAEPROCLIM"},
    {10068, "WSAEUSERS"},
    {10069, "WSAEDQUOT"},
    {10070, "WSAESTALE"},
    {10071, "WSAEREMOTE"},
};

void appendFormatted(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

void appendFormatted(std::string& out, const char* format, ...) {
    char piece[64];
    va_list args;
    va_start(args, format);
    int length = vsnprintf(piece, sizeof(piece), format, args);
    va_end(args);
    if (length > 0) out.append(piece, static_cast<size_t>(length) < sizeof(piece) ? length : sizeof(piece) - 1);
}

}  // namespace

// Never returns null. Negative codes do not reach the lookup, because the cast would turn -2 into
// 4294967294; -1 has its own name and the others read "Unknown", as does a number for which the
// lookup gives null.
const char* pError::nameOf(int code) {
    if (code == -1) return "unrecoverable";
    const char* name = code >= 0 ? os::errorName(static_cast<uint32_t>(code)) : nullptr;
    return name ? name : "Unknown";
}

const char* pError::textOf(int code) {
    // A linear search, because the table is not sorted: 10066 to 10071 stand after 11004.
    for (const ErrorText& entry : kTexts)
        if (entry.code == code) return entry.text;
    return "Unknown";
}

// Always leaves by an exception, so no object results from this constructor. After items come that
// many pairs of a pErrorItem tag and a value; items counts pairs, not arguments. For example, code
// 5 with one pair of TEXT and "a.txt" throws a TQXDOError whose message is "Access denied. ::
// a.txt " with a trailing space.
pError::pError(int code, int items, ...) {
    std::vector<pErrorItem> list;
    va_list args;
    va_start(args, items);
    for (int i = 0; i < items; ++i) {
        // The tag decides the type va_arg reads, and the value passed must have that type: an int
        // after SIGNED, where a long is read, is undefined behaviour, so callers pass 5L rather
        // than 5. A tag without its own case, POINTER included, is read as a pointer.
        switch (va_arg(args, int)) {
        case pErrorItem::TEXT: list.emplace_back(va_arg(args, const char*)); break;
        case pErrorItem::SIGNED: list.emplace_back(va_arg(args, long)); break;
        case pErrorItem::UNSIGNED: list.emplace_back(va_arg(args, unsigned long)); break;
        case pErrorItem::DOUBLE: list.emplace_back(va_arg(args, double)); break;
        default: list.emplace_back(va_arg(args, const void*)); break;
        }
    }
    va_end(args);
    throw _failure(code, list.data(), static_cast<int>(list.size()));
}

// Builds the same exception as the constructor but leaves the throw to the caller. The items
// arrive already typed, so there are no tags or counts to keep in step.
TQXDOError pError::failure(int code, std::initializer_list<pErrorItem> items) {
    return _failure(code, items.begin(), static_cast<int>(items.size()));
}

// Writes the items in order into one string. TEXT "db1" followed by SIGNED 50000 gives "db1 50000
// ", the last space included. Numbers and pointers go through the fixed buffer of appendFormatted,
// while text is appended directly and so has no length limit.
std::string pError::formatItems(const pErrorItem* items, int count) {
    // Details are kept whole, however long: a host or file name is never cut.
    std::string details;
    for (int i = 0; i < count; ++i) {
        const pErrorItem& item = items[i];
        switch (item.kind) {
        case pErrorItem::TEXT:
            // A null text adds only the space; appending a null pointer to a std::string would be
            // undefined behaviour.
            details += item.text ? item.text : "";
            details += ' ';
            break;
        case pErrorItem::SIGNED: appendFormatted(details, "%ld ", item.number); break;
        case pErrorItem::UNSIGNED: appendFormatted(details, "%lu ", item.unsignedNumber); break;
        case pErrorItem::POINTER:
            // Pads to at least eight hex digits, so 0x1a2b is written as 0x00001a2b; longer
            // addresses appear in full.
            appendFormatted(details, "0x%.8lx ", reinterpret_cast<unsigned long>(item.pointer));
            break;
        case pErrorItem::DOUBLE: appendFormatted(details, "%1.0f", item.real); break;
        }
    }
    return details;
}

// Shared end of both entry points, so the throw site reads pError::pError for exceptions from
// failure too. Code -1 gets the text "Unknown" but the name "unrecoverable".
TQXDOError pError::_failure(int code, const pErrorItem* items, int count) {
    std::string text = code == -1 ? "Unknown" : textOf(code);
    // Without items the message is the bare text with no separator. The test also keeps the items
    // pointer unused then, as data() of an empty vector may be null.
    if (count > 0) text += " :: " + formatItems(items, count);
    return vloPrepared<TQXDOError>(text.c_str(), 0, PThrowSite{"pError::pError"}, PCoreStatics::emptyInserts(), code,
                                   nameOf(code));
}
