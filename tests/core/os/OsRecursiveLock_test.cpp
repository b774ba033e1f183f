#include <gtest/gtest.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "os/OsRecursiveLock.h"

namespace {

// Processor time of the calling thread, in milliseconds.
double threadMillis() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

}  // namespace

// The holder takes the lock again; another thread gets it only after the
// last of the holder's releases.
TEST(RecursiveLockTest, IsReentrantAndFreedByTheLastRelease) {
    os::RecursiveLock lock;
    std::atomic<int> stage{0};
    lock.lock();
    lock.lock();
    std::thread other([&] {
        stage = 1;
        lock.lock();
        stage = 2;
        lock.unlock();
    });
    while (stage.load() == 0) std::this_thread::yield();
    lock.unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(stage.load(), 1) << "taken while its holder still held it once";
    lock.unlock();
    other.join();
    EXPECT_EQ(stage.load(), 2);
    lock.lock();   // free again for the first thread
    lock.unlock();
}

// Threads that take it, some of them twice over, never overlap: every
// unguarded increment counts.
TEST(RecursiveLockTest, SerialisesThreadsUnderContention) {
    os::RecursiveLock lock;
    long counter = 0;
    int inside = 0;
    bool overlapped = false;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20000; ++i) {
                std::lock_guard<os::RecursiveLock> outer(lock);
                if (++inside != 1) overlapped = true;
                if ((i + t) % 3 == 0) {
                    std::lock_guard<os::RecursiveLock> nested(lock);
                    ++counter;
                } else {
                    ++counter;
                }
                --inside;
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_FALSE(overlapped);
    EXPECT_EQ(counter, 8L * 20000);
}

// A thread that waits for a lock held across a slow call sleeps: it must
// not use the processor its holder's server call may need.
TEST(RecursiveLockTest, AWaiterSleepsWhileTheHolderWorks) {
    os::RecursiveLock lock;
    std::atomic<bool> waiting{false};
    double used = 0;
    lock.lock();
    std::thread waiter([&] {
        const double start = threadMillis();
        waiting = true;
        lock.lock();
        used = threadMillis() - start;
        lock.unlock();
    });
    while (!waiting.load()) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    lock.unlock();
    waiter.join();
    EXPECT_LT(used, 100.0) << "milliseconds of processor time spent waiting 300 ms";
}
