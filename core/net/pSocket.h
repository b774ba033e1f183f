#pragma once
#include <sys/socket.h>

#include "vloexport.h"

// One stream socket handle of the URL reader. Creation, closing and option
// failures raise pError; send, recv and connect pass the system's answer
// back unchanged. Internal to the core library; exported only for its tests.
class VLO_EXPORT pSocket {
public:
    // An IPv4 stream socket.
    pSocket();
    pSocket(int family, int type, int protocol);
    // Closes a valid handle without raising.
    ~pSocket();

    // Closes the handle when it is valid and creates a new one of the same
    // family, type and protocol.
    void reset();
    // Closes a valid handle; the handle is -1 afterwards.
    void close();

    void getOption(int level, int name, void* value, int* length);
    void setOption(int level, int name, void* value, int length);
    void getName(sockaddr* address);
    void getPeerName(sockaddr* address);
    void setReuseAddress();

    int getSocket();
    void setSocket(int handle);

    long send(const char* bytes, int length);
    long recv(char* bytes, int length);
    int connect(const sockaddr* address, int length);

private:
    pSocket(const pSocket&) = delete;
    pSocket& operator=(const pSocket&) = delete;

    void _create();

    int _socket;
    int _family;
    int _type;
    int _protocol;
};
