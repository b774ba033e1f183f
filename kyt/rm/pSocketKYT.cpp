/*
 * Owns one socket descriptor, opened by the public constructors or adopted from elsewhere, and
 * closes it at the latest in the destructor. A negative _socket means that none is held, and each
 * closing path tests for it. Creation, closeSocket, the options and the address queries turn a
 * failed system call into a pXDOErrorKYT failure with the error code and arguments. The data calls
 * and connect hand the os result back unchanged and write no trace. After closeSocket or
 * dropSocket, resetSocket can open a new descriptor from the remembered family, type and protocol.
 */
#include "pSocketKYT.h"

#include <netinet/in.h>

#include "PLogManagerKYT.h"
#include "TQLogPriority_default.h"
#include "TQString.h"
#include "os/OsError.h"
#include "os/OsSocket.h"
#include "pXDOErrorKYT.h"

namespace {

// Read while the exception is being built, before another system call can overwrite the code.
int lastError() { return static_cast<int>(os::getLastError()); }

// A socket is made for every exchange and nearly never traces: its manager
// is made when the process's logs could first write its lines, so a log
// installed after the socket was made is the one written to.
bool entryExitTraced(PLogHolderKYT& log) {
    if (PLogManagerKYT::silentAt(TQLogPriority_default::TRACE_ENTRY_EXIT_INT)) return false;
    if (log.get() == nullptr) log.reset(PLogManagerKYT::makeLogManager("pSocketKYT"));
    return log->isEnabled_trace_entry_exit();
}

}  // namespace

pSocketKYT::pSocketKYT()
    : _socket(-1), _family(AF_INET), _type(SOCK_STREAM), _protocol(0) {
    _entry(" + ", "constructor()");
    _create();
    _entry(" - ", "constructor()");
}

pSocketKYT::pSocketKYT(int family, int type, int protocol)
    : _socket(-1), _family(family), _type(type), _protocol(protocol) {
    _entry(" + ", "constructor(int, int, int)");
    _create();
    _entry(" - ", "constructor(int, int, int)");
}

pSocketKYT::pSocketKYT(int handle, Adopted) : _socket(handle), _family(AF_INET), _type(SOCK_STREAM), _protocol(0) {}

// Null means that entry and exit tracing may be on: nothing was adopted and the handle stays with
// the caller. Otherwise the new object, which the caller must delete, closes the handle.
pSocketKYT* pSocketKYT::adoptUntraced(int handle) {
    if (!PLogManagerKYT::silentAt(TQLogPriority_default::TRACE_ENTRY_EXIT_INT)) return nullptr;
    return new pSocketKYT(handle, Adopted{});
}

pSocketKYT::~pSocketKYT() {
    // A destructor must not throw: the close failure is dropped here.
    if (_socket >= 0) os::socketClose(_socket);
}

// The text is built only once tracing is known to be on, and by then entryExitTraced has filled
// _log. A method that throws leaves its " + " line without a matching " - ".
void pSocketKYT::_entry(const char* sign, const char* name) {
    if (entryExitTraced(_log)) _log->trace_entry_exit(TQString(sign) + "pSocketKYT::" + name);
}

void pSocketKYT::_create() {
    _socket = os::socketCreate(_family, _type, _protocol);
    if (_socket < 0)
        throw pXDOErrorKYT::failure(lastError(), {"[Type]", _type, "[Family]", _family, "[Protocol]", _protocol});
}

// Options set on the old descriptor are lost and must be set again. Unlike in closeSocket, a
// failed close is ignored.
void pSocketKYT::resetSocket() {
    _entry(" + ", "resetSocket");
    if (_socket >= 0) os::socketClose(_socket);
    _socket = -1;
    _create();
    _entry(" - ", "resetSocket");
}

void pSocketKYT::closeSocket() {
    _entry(" + ", "closeSocket");
    if (_socket >= 0) {
        if (os::socketClose(_socket) != 0) throw pXDOErrorKYT::failure(lastError(), {"[Socket]", _socket});
        // Without this the destructor would close the same number again, which may by then belong
        // to another descriptor.
        _socket = -1;
    }
    _entry(" - ", "closeSocket");
}

void pSocketKYT::dropSocket() {
    if (_socket >= 0) os::socketClose(_socket);
    _socket = -1;
}

bool pSocketKYT::isTracing() { return entryExitTraced(_log); }

// `length` carries the buffer's size in and the option's size out; it is written only on success,
// so the failure reports the size passed in. A null `length` counts as size 0.
void pSocketKYT::getSockOpt(int level, int name, char* value, int* length) {
    _entry(" + ", "getSockOpt");
    socklen_t size = length ? static_cast<socklen_t>(*length) : 0;
    if (os::socketGetOption(_socket, level, name, value, &size) != 0)
        throw pXDOErrorKYT::failure(lastError(), {"[Socket]", _socket, "[Level]", level, "[Opt Name]", name,
                                                  "[Opt Val]", static_cast<const void*>(value), "[Opt Len]",
                                                  length ? *length : 0});
    if (length) *length = static_cast<int>(size);
    _entry(" - ", "getSockOpt");
}

void pSocketKYT::setSockOpt(int level, int name, const void* value, int length) {
    _entry(" + ", "setSockOpt");
    if (os::socketSetOption(_socket, level, name, value, static_cast<socklen_t>(length)) != 0)
        throw pXDOErrorKYT::failure(lastError(), {"[Socket]", _socket, "[Level]", level, "[Opt Name]", name,
                                                  "[Opt Val]", value, "[Opt Len]", length});
    _entry(" - ", "setSockOpt");
}

// `address` must have room for a sockaddr_in; the length the system reports is not passed on.
void pSocketKYT::_address(const char* name, int (*read)(int, sockaddr*, socklen_t*), sockaddr* address) {
    _entry(" + ", name);
    socklen_t length = sizeof(sockaddr_in);
    if (read(_socket, address, &length) != 0)
        throw pXDOErrorKYT::failure(lastError(),
                                    {"[Socket]", _socket, "[&Sock Addr]", static_cast<const void*>(address)});
    _entry(" - ", name);
}

void pSocketKYT::getLocalAddress(sockaddr* address) { _address("getLocalAddress", os::socketGetName, address); }

void pSocketKYT::getRemoteAddress(sockaddr* address) { _address("getRemoteAddress", os::socketGetPeerName, address); }

void pSocketKYT::sockReuseAddr() {
    _entry(" + ", "sockReuseAddr");
    int on = 1;
    setSockOpt(SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    _entry(" - ", "sockReuseAddr");
}

int pSocketKYT::getSocket() { return _socket; }

// The handle held before is not closed here; the new one is closed by this object from now on.
void pSocketKYT::setSocket(int handle) { _socket = handle; }

// Flags are the caller's for the Windows calls; the core layer always adds
// what Linux needs (no SIGPIPE) and takes none of its own.
long pSocketKYT::send(const char* bytes, int length, int /*flags*/) {
    // A negative length becomes 0; cast directly, -1 would turn into the largest size_t.
    return os::socketSend(_socket, bytes, length > 0 ? static_cast<size_t>(length) : 0);
}

long pSocketKYT::sendMore(const char* bytes, int length) {
    return os::socketSendMore(_socket, bytes, length > 0 ? static_cast<size_t>(length) : 0);
}

long pSocketKYT::recv(char* bytes, int size, int /*flags*/) {
    return os::socketRecv(_socket, bytes, size > 0 ? static_cast<size_t>(size) : 0);
}

long pSocketKYT::peek(char* bytes, int size) {
    return os::socketPeek(_socket, bytes, size > 0 ? static_cast<size_t>(size) : 0);
}

int pSocketKYT::connect(const sockaddr* address, int length) {
    return os::socketConnect(_socket, address, static_cast<socklen_t>(length));
}
