#pragma once
// One stream socket of a resource-manager exchange. Creation, closing,
// option and address failures raise pXDOErrorKYT; send, recv and connect
// hand the system's answer back unchanged (the exchange judges them). The
// calls go through the core's socket layer: no SIGPIPE, interrupted calls
// repeated. Internal to the connector; exported only for its tests.
#include <sys/socket.h>

#include "PLogHolderKYT.h"
#include "vloexport.h"

class PLogManagerKYT;

class VLO_EXPORT pSocketKYT {
public:
    // An IPv4 stream socket.
    pSocketKYT();
    pSocketKYT(int family, int type, int protocol);
    ~pSocketKYT();
    // The IPv4 stream socket `handle`, made ahead, as an object that owns
    // it; nullptr (the handle left to the caller) while sockets may write
    // entry and exit lines: one made then writes its own.
    static pSocketKYT* adoptUntraced(int handle);

    // Closes the socket (a failure ignored) and makes a new one.
    void resetSocket();
    // Closes a valid handle; -1 afterwards. A failed close keeps the handle.
    void closeSocket();
    // Closes a valid handle as resetSocket does (a failure ignored) and
    // leaves none (-1), writing no trace lines; resetSocket makes the next.
    void dropSocket();
    // Whether entry and exit lines are written.
    bool isTracing();

    // `length` is in and out: the size of `value`, then the size read.
    void getSockOpt(int level, int name, char* value, int* length);
    void setSockOpt(int level, int name, const void* value, int length);
    void getLocalAddress(sockaddr* address);
    void getRemoteAddress(sockaddr* address);
    void sockReuseAddr();

    int getSocket();
    void setSocket(int handle);

    long send(const char* bytes, int length, int flags);
    // A send that the caller's next send follows at once (see
    // os::socketSendMore).
    long sendMore(const char* bytes, int length);
    long recv(char* bytes, int size, int flags);
    // What the next recv would give, left queued on the socket.
    long peek(char* bytes, int size);
    int connect(const sockaddr* address, int length);

private:
    pSocketKYT(const pSocketKYT&) = delete;
    pSocketKYT& operator=(const pSocketKYT&) = delete;

    struct Adopted {};
    pSocketKYT(int handle, Adopted);

    void _create();
    void _entry(const char* sign, const char* name);
    // The local or the peer address, read by `read` and traced as `name`.
    void _address(const char* name, int (*read)(int, sockaddr*, socklen_t*), sockaddr* address);

    int _socket;
    int _family;
    int _type;
    int _protocol;
    PLogHolderKYT _log;
};
