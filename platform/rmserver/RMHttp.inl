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
    while (due > 0) {
        if (!waitReadable(socket, Clock::now() + chunkTime)) return false;
        const ssize_t got = recv(socket, buffer, static_cast<size_t>(std::min<uint64_t>(due, sizeof buffer)), 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        if (!take(buffer, static_cast<size_t>(got))) return false;
        due -= static_cast<uint64_t>(got);
    }
    return true;
}

}  // namespace vlorm
