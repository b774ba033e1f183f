/*
 * Tests a socket wait that stays awake for a first part and sleeps for the rest. Connected socket
 * pairs supply the traffic, sent beforehand, from a second thread, or not at all. The wait returns
 * 1 when readable, 0 on time-out and -1 on error, and the last error code explains the latter two.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "os/OsError.h"
#include "os/OsSocket.h"

namespace {

using namespace std::chrono;

// A connected pair of stream sockets.
struct Pair {
    // The value -1 marks an end that is not open, which the destructor skips.
    int ends[2] = {-1, -1};
    Pair() { EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0); }
    ~Pair() {
        for (int end : ends)
            if (end >= 0) ::close(end);
    }
};

// A wait with part of it awake sees what arrives during either part, and a
// time-out shorter than the awake part bounds the whole wait.
TEST(OsSocketWait, AnAwakeWaitSeesWhatArrivesAndKeepsItsTimeOut) {
    struct Case {
        const char* what;
        microseconds awake;
        int limitSeconds, limitMicroseconds;
        milliseconds sendAfter;  // negative: nothing is sent
        int expected;
    };
    // In the first row the byte comes after 5 ms of a 200 ms awake part; in the second after 30
    // ms, long past the 0.5 ms awake. The fourth must give up after 20 ms although it may stay
    // awake for 5 s.
    const Case cases[] = {
        {"arrives while awake", milliseconds(200), 5, 0, milliseconds(5), 1},
        {"arrives once asleep", microseconds(500), 5, 0, milliseconds(30), 1},
        {"waiting already", milliseconds(1), 5, 0, milliseconds(0), 1},
        {"time-out shorter than awake", seconds(5), 0, 20000, milliseconds(-1), 0},
        {"time-out after awake", microseconds(500), 0, 30000, milliseconds(-1), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pair pair;
        std::thread sender;
        // Sent before the wait starts, so no thread is needed, and a failed assertion leaves no
        // running one behind.
        if (c.sendAfter.count() == 0) {
            ASSERT_EQ(::send(pair.ends[1], "x", 1, 0), 1);
        }
        if (c.sendAfter.count() > 0)
            sender = std::thread([&] {
                std::this_thread::sleep_for(c.sendAfter);
                ::send(pair.ends[1], "x", 1, 0);
            });
        const auto start = steady_clock::now();
        const int ready = os::socketWaitReadable(pair.ends[0], c.limitSeconds, c.limitMicroseconds, c.awake);
        const auto took = steady_clock::now() - start;
        // A thread still joinable when destroyed would terminate the program.
        if (sender.joinable()) sender.join();
        EXPECT_EQ(ready, c.expected);
        if (c.expected == 0) {
            EXPECT_EQ(os::getLastError(), os::WSAETIMEDOUT_CODE);
            const auto limit = seconds(c.limitSeconds) + microseconds(c.limitMicroseconds);
            EXPECT_GE(took, limit);
            // The slack of 500 ms allows for a busy machine.
            EXPECT_LT(took, limit + milliseconds(500));
        } else {
            char byte = 0;
            // The wait only reports the byte and must leave it to be read.
            EXPECT_EQ(::recv(pair.ends[0], &byte, 1, 0), 1);
            EXPECT_EQ(byte, 'x');
        }
    }
}

// A closed peer and a closed handle end an awake wait as they end a sleeping one.
TEST(OsSocketWait, AnAwakeWaitReportsAClosedPeerAndABadHandle) {
    Pair pair;
    ::close(pair.ends[1]);
    // Keeps the destructor from closing a number that may by then belong to another descriptor.
    pair.ends[1] = -1;
    EXPECT_EQ(os::socketWaitReadable(pair.ends[0], 5, 0, milliseconds(1)), 1);
    char byte = 0;
    // A closed peer counts as readable, and the read then returns 0 for end of stream.
    EXPECT_EQ(::recv(pair.ends[0], &byte, 1, 0), 0);

    const int closed = ::dup(pair.ends[0]);
    ::close(closed);
    EXPECT_EQ(os::socketWaitReadable(closed, 1, 0, milliseconds(1)), -1);
    EXPECT_EQ(os::getLastError(), os::WSAENOTSOCK_CODE);
}

}  // namespace
