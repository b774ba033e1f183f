#include "pSocket.h"

#include <netinet/in.h>

#include "os/OsError.h"
#include "os/OsSocket.h"
#include "pError.h"

pSocket::pSocket() : _socket(-1), _family(AF_INET), _type(SOCK_STREAM), _protocol(0) { _create(); }

pSocket::pSocket(int family, int type, int protocol)
    : _socket(-1), _family(family), _type(type), _protocol(protocol) {
    _create();
}

pSocket::~pSocket() {
    if (_socket >= 0) os::socketClose(_socket);
}

void pSocket::_create() {
    _socket = os::socketCreate(_family, _type, _protocol);
    if (_socket < 0)
        throw pError::failure(static_cast<int>(os::getLastError()),
                              {"[Type]", _type, "[Family]", _family, "[Protocol]", _protocol});
}

void pSocket::reset() {
    if (_socket >= 0) close();
    _create();
}

void pSocket::close() {
    if (_socket < 0) return;
    const int old = _socket;
    _socket = -1;
    if (os::socketClose(old) != 0)
        throw pError::failure(static_cast<int>(os::getLastError()), {"[Socket]", old});
}

void pSocket::getOption(int level, int name, void* value, int* length) {
    socklen_t size = length ? static_cast<socklen_t>(*length) : 0;
    if (os::socketGetOption(_socket, level, name, value, &size) != 0)
        throw pError::failure(static_cast<int>(os::getLastError()),
                              {"[Socket]", _socket, "[Level]", level, "[Opt Name]", name, "[Opt Val]",
                               static_cast<const void*>(value), "[Opt Len]", length ? *length : 0});
    if (length) *length = static_cast<int>(size);
}

void pSocket::setOption(int level, int name, void* value, int length) {
    if (os::socketSetOption(_socket, level, name, value, static_cast<socklen_t>(length)) != 0) {
        // An int option is shown as its number, anything else by address.
        if (value && length == static_cast<int>(sizeof(int)))
            throw pError::failure(static_cast<int>(os::getLastError()),
                                  {"[Socket]", _socket, "[Level]", level, "[Opt Name]", name, "[Opt Val]",
                                   *static_cast<int*>(value), "[Opt Len]", length});
        throw pError::failure(static_cast<int>(os::getLastError()),
                              {"[Socket]", _socket, "[Level]", level, "[Opt Name]", name, "[Opt Val]",
                               static_cast<const void*>(value), "[Opt Len]", length});
    }
}

void pSocket::getName(sockaddr* address) {
    socklen_t length = sizeof(sockaddr_in);
    if (os::socketGetName(_socket, address, &length) != 0)
        throw pError::failure(static_cast<int>(os::getLastError()),
                              {"[Socket]", _socket, "[&Sock Addr]", static_cast<const void*>(address)});
}

void pSocket::getPeerName(sockaddr* address) {
    socklen_t length = sizeof(sockaddr_in);
    if (os::socketGetPeerName(_socket, address, &length) != 0)
        throw pError::failure(static_cast<int>(os::getLastError()),
                              {"[Socket]", _socket, "[&Sock Addr]", static_cast<const void*>(address)});
}

void pSocket::setReuseAddress() {
    int on = 1;
    setOption(SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
}

int pSocket::getSocket() { return _socket; }

void pSocket::setSocket(int handle) { _socket = handle; }

long pSocket::send(const char* bytes, int length) {
    return os::socketSend(_socket, bytes, length > 0 ? static_cast<size_t>(length) : 0);
}

long pSocket::recv(char* bytes, int length) {
    return os::socketRecv(_socket, bytes, length > 0 ? static_cast<size_t>(length) : 0);
}

int pSocket::connect(const sockaddr* address, int length) {
    return os::socketConnect(_socket, address, static_cast<socklen_t>(length));
}
