#pragma once
#include <sys/socket.h>

#include <chrono>
#include <cstddef>
#include <cstdint>

#include "vloexport.h"

// Thin stream-socket calls with the Windows Sockets conventions the system
// reports in: every failure leaves the Windows Sockets error number as the
// thread's last error (os::getLastError). Sends never raise SIGPIPE; waits
// use poll(), so descriptors above 1024 are no problem; an interrupted call
// is repeated.
namespace os {

// A new socket, or -1.
VLO_EXPORT int socketCreate(int family, int type, int protocol);
// 0, or -1.
VLO_EXPORT int socketClose(int handle);
VLO_EXPORT int socketConnect(int handle, const sockaddr* address, socklen_t length);
// Bytes sent (a stream socket may take fewer than offered), or -1.
VLO_EXPORT long socketSend(int handle, const void* bytes, size_t length);
// The same for bytes that more bytes follow at once: the kernel may hold
// them back to send with those, so the next send must come without delay.
VLO_EXPORT long socketSendMore(int handle, const void* bytes, size_t length);
// Bytes sent of `first` and then `second`, in one call (a stream socket
// may take fewer than offered), or -1.
VLO_EXPORT long socketSendTwo(int handle, const void* first, size_t firstLength, const void* second,
                              size_t secondLength);
// Bytes received, 0 when the peer has closed, or -1.
VLO_EXPORT long socketRecv(int handle, void* bytes, size_t length);
// Like socketRecv, but the bytes stay queued for the next receive.
VLO_EXPORT long socketPeek(int handle, void* bytes, size_t length);
// 1 when the socket has something to read (or has been closed by the peer)
// within the time-out, 0 when the time-out passed, -1 on failure.
VLO_EXPORT int socketWaitReadable(int handle, int seconds, int microseconds);
// The same, but the first `awake` of the time-out (at most all of it) is
// waited awake: the socket is looked at again and again, the processor
// given to any thread ready to run in between, before the rest is waited
// asleep. For a reply due at once on a thread whose starter waits for it
// awake on the same processor: asleep, the reply's wake-up would move the
// thread to an idle processor, which on a virtual machine takes longer to
// wake than a loopback exchange takes.
VLO_EXPORT int socketWaitReadable(int handle, int seconds, int microseconds, std::chrono::microseconds awake);
VLO_EXPORT int socketSetOption(int handle, int level, int name, const void* value, socklen_t length);
VLO_EXPORT int socketGetOption(int handle, int level, int name, void* value, socklen_t* length);
VLO_EXPORT int socketGetName(int handle, sockaddr* address, socklen_t* length);
VLO_EXPORT int socketGetPeerName(int handle, sockaddr* address, socklen_t* length);

// The first IPv4 address of a host name, in network byte order. Answers 0
// or the Windows Sockets error number of the failed lookup.
VLO_EXPORT uint32_t resolveIPv4(const char* name, uint32_t* address);
// A dotted IPv4 address ("127.0.0.1", and the short forms the classic
// converter accepts) in network byte order; false when it is none.
VLO_EXPORT bool parseIPv4(const char* text, uint32_t* address);

}  // namespace os
