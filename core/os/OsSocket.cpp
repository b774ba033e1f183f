/*
 * Wraps the POSIX socket calls so that a failure comes back as -1 with a Windows Sockets number as
 * the last error. The translation reads errno, so it has to follow the failing call directly.
 * Connecting, sending, receiving and polling are repeated when a signal interrupts them. Both
 * waits run through one function that can look repeatedly for a while before it sleeps in poll.
 * Name look-up differs: it translates the resolver's own codes and returns the error number
 * itself.
 */
#include "os/OsSocket.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "os/OsError.h"

namespace os {

namespace {

int failed() {
    setLastError(windowsSocketError(errno));
    return -1;
}

}  // namespace

int socketCreate(int family, int type, int protocol) {
    // Close-on-exec is set as the socket is made, so a program started by another thread meanwhile
    // cannot inherit it.
    int handle = ::socket(family, type | SOCK_CLOEXEC, protocol);
    return handle < 0 ? failed() : handle;
}

// Not repeated after an interruption: Linux has already released the descriptor by then, and its
// number may belong to another thread's file.
int socketClose(int handle) { return ::close(handle) == 0 ? 0 : failed(); }

int socketConnect(int handle, const sockaddr* address, socklen_t length) {
    int rc;
    do {
        rc = ::connect(handle, address, length);
    } while (rc < 0 && errno == EINTR);
    return rc < 0 ? failed() : 0;
}

long socketSend(int handle, const void* bytes, size_t length) {
    ssize_t sent;
    do {
        sent = ::send(handle, bytes, length, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent < 0 ? failed() : sent;
}

long socketSendMore(int handle, const void* bytes, size_t length) {
    ssize_t sent;
    do {
        sent = ::send(handle, bytes, length, MSG_NOSIGNAL | MSG_MORE);
    } while (sent < 0 && errno == EINTR);
    return sent < 0 ? failed() : sent;
}

long socketSendTwo(int handle, const void* first, size_t firstLength, const void* second, size_t secondLength) {
    // The casts only satisfy iovec, which has no const form; sending reads the bytes and does not
    // change them.
    iovec pieces[2] = {{const_cast<void*>(first), firstLength}, {const_cast<void*>(second), secondLength}};
    msghdr message{};
    message.msg_iov = pieces;
    message.msg_iovlen = 2;
    ssize_t sent;
    do {
        sent = ::sendmsg(handle, &message, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    // The count runs across both pieces: of 10 and 90 bytes, a result of 40 means the whole first
    // and 30 of the second.
    return sent < 0 ? failed() : sent;
}

long socketRecv(int handle, void* bytes, size_t length) {
    ssize_t got;
    do {
        got = ::recv(handle, bytes, length, 0);
    } while (got < 0 && errno == EINTR);
    return got < 0 ? failed() : got;
}

long socketPeek(int handle, void* bytes, size_t length) {
    ssize_t got;
    do {
        got = ::recv(handle, bytes, length, MSG_PEEK);
    } while (got < 0 && errno == EINTR);
    return got < 0 ? failed() : got;
}

namespace {

// What a poll that found something says of the socket.
int readableOrClosed(const pollfd& entry) {
    // poll reports a bad descriptor as an event and not as a failure, so errno says nothing and
    // the code is set here. An error or hang-up counts as readable, and the next receive tells
    // which it was.
    if (entry.revents & POLLNVAL) {
        setLastError(WSAENOTSOCK_CODE);
        return -1;
    }
    return 1;
}

}  // namespace

int socketWaitReadable(int handle, int seconds, int microseconds) {
    return socketWaitReadable(handle, seconds, microseconds, std::chrono::microseconds::zero());
}

int socketWaitReadable(int handle, int seconds, int microseconds, std::chrono::microseconds awake) {
    using Clock = std::chrono::steady_clock;
    // Computed in 64 bits, since 3000 seconds are already 3000000000 microseconds, too many for an
    // int.
    const long long limit = static_cast<long long>(seconds) * 1000000 + microseconds;
    // Rounded up so that a short wait does not become none: 1 second and 500 microseconds give
    // 1001 ms. A negative value must become 0, because poll would take it as waiting without end.
    long long ms = static_cast<long long>(seconds) * 1000 + (microseconds + 999) / 1000;
    if (ms < 0) ms = 0;
    if (ms > 0x7fffffff) ms = 0x7fffffff;
    pollfd entry{handle, POLLIN, 0};
    int rc;
    if (awake.count() > 0 && limit > 0) {
        if (awake.count() > limit) awake = std::chrono::microseconds(limit);
        const auto start = Clock::now();
        for (;;) {
            do {
                rc = ::poll(&entry, 1, 0);
            } while (rc < 0 && errno == EINTR);
            if (rc < 0) return failed();
            if (rc > 0) return readableOrClosed(entry);
            // The clock is read after the look, so the socket is polled at least once however
            // short the awake time.
            if (Clock::now() - start >= awake) break;
            sched_yield();
        }
        // The rest of the time-out, asleep; whole milliseconds, rounded up.
        const long long spent =
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
        const long long left = limit - spent;
        // Of a limit of 5000 microseconds with 1200 spent, 3800 are left and 4 ms are slept. With
        // nothing left, the poll below still takes one last look.
        ms = left <= 0 ? 0 : std::min<long long>((left + 999) / 1000, 0x7fffffff);
    }
    do {
        rc = ::poll(&entry, 1, static_cast<int>(ms));
    } while (rc < 0 && errno == EINTR);
    if (rc < 0) return failed();
    if (rc == 0) {
        // A time-out also sets the last error, though it answers 0 and not -1.
        setLastError(WSAETIMEDOUT_CODE);
        return 0;
    }
    return readableOrClosed(entry);
}

int socketSetOption(int handle, int level, int name, const void* value, socklen_t length) {
    return ::setsockopt(handle, level, name, value, length) == 0 ? 0 : failed();
}

int socketGetOption(int handle, int level, int name, void* value, socklen_t* length) {
    return ::getsockopt(handle, level, name, value, length) == 0 ? 0 : failed();
}

int socketGetName(int handle, sockaddr* address, socklen_t* length) {
    return ::getsockname(handle, address, length) == 0 ? 0 : failed();
}

int socketGetPeerName(int handle, sockaddr* address, socklen_t* length) {
    return ::getpeername(handle, address, length) == 0 ? 0 : failed();
}

uint32_t resolveIPv4(const char* name, uint32_t* address) {
    addrinfo hints;
    memset(&hints, 0, sizeof(hints));
    hints.ai_family = AF_INET;
    // Naming one socket type keeps the resolver from listing each address once per type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    int rc = ::getaddrinfo(name, nullptr, &hints, &found);
    if (rc != 0) {
        uint32_t code = windowsResolverError(rc);
        setLastError(code);
        return code;
    }
    // Stands unless the loop finds an IPv4 entry; the caller's address is then left as it was.
    uint32_t code = WSANO_DATA_CODE;
    for (addrinfo* entry = found; entry; entry = entry->ai_next) {
        if (entry->ai_family == AF_INET && entry->ai_addr) {
            *address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr;
            code = 0;
            break;
        }
    }
    ::freeaddrinfo(found);
    if (code) setLastError(code);
    return code;
}

bool parseIPv4(const char* text, uint32_t* address) {
    in_addr parsed;
    // Short forms are filled out, so "127.1" gives 127.0.0.1. A refusal does not set the last
    // error.
    if (!text || ::inet_aton(text, &parsed) == 0) return false;
    *address = parsed.s_addr;
    return true;
}

}  // namespace os
