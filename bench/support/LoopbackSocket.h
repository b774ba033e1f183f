#pragma once
// The plain-socket side of the benchmarks against the loopback resource
// manager: a connection to a port on the loopback address, and a send of
// every byte. Any failure aborts the benchmark.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>
#include <cstdlib>

namespace bench {

inline int connectLoopback(int port) {
    int handle = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(handle, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) abort();
    return handle;
}

inline void sendRaw(int handle, const char* bytes, size_t length) {
    for (size_t sent = 0; sent < length;) {
        ssize_t n = ::send(handle, bytes + sent, length - sent, MSG_NOSIGNAL);
        if (n <= 0) abort();
        sent += static_cast<size_t>(n);
    }
}

}  // namespace bench
