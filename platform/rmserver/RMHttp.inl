#pragma once
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

namespace vlorm {

template <typename Take>
bool receiveBody(int socket, Received& extra, uint64_t count, Take take, Clock::duration chunkTime) {
    const size_t first = static_cast<size_t>(std::min<uint64_t>(extra.size(), count));
    if (first > 0 && !take(extra.data(), first)) return false;
    extra.drop(first);
    uint64_t due = count - first;
    char buffer[65536];
    // Each piece is due within `chunkTime` of the one before it. The
    // receive waits itself, as a request's header is read: the socket's
    // receive time-out (at most kReadSlice) ends it in time to look at the
    // deadline again, so a body on its way costs no poll before each piece.
    // Only a deadline nearer than the time-out is waited for with a poll.
    Clock::time_point deadline{};
    bool pieceTaken = true;
    while (due > 0) {
        const Clock::time_point now = Clock::now();
        if (pieceTaken) deadline = now + chunkTime;
        pieceTaken = false;
        if (now >= deadline) return false;
        if (deadline - now < kReadSlice && !waitReadable(socket, deadline)) return false;
        const ssize_t got = recv(socket, buffer, static_cast<size_t>(std::min<uint64_t>(due, sizeof buffer)), 0);
        if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        if (got <= 0) return false;
        if (!take(buffer, static_cast<size_t>(got))) return false;
        due -= static_cast<uint64_t>(got);
        pieceTaken = true;
    }
    return true;
}

}  // namespace vlorm
