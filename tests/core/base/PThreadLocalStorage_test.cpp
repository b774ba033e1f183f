/*
 * Checks per-thread slots, the re-entrant mutex and the scope guard built on it, using real
 * threads where ownership matters. Errors in mutex use are printed rather than thrown, so those
 * tests capture standard output and compare the exact message.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "PMutex.h"
#include "PMutexWrapper.h"
#include "PThreadLocalStorage.h"

TEST(PThreadLocalStorage, EachThreadSeesItsOwnValue) {
    PThreadLocalStorage* slot = PThreadLocalStorage::createInstance();
    ASSERT_EQ(slot->isValid(), 1);
    EXPECT_EQ(slot->get(), nullptr);
    int a = 1, b = 2;
    slot->set(&a);
    // It starts as a non-null pointer, so a null afterwards proves that the other thread's get
    // delivered it.
    void* seenByOther = &b;
    std::thread([&] {
        seenByOther = slot->get();
        slot->set(&b);
    }).join();
    EXPECT_EQ(seenByOther, nullptr);
    EXPECT_EQ(slot->get(), &a);
    PThreadLocalStorage::destroyInstance(slot);
    PThreadLocalStorage::destroyInstance(nullptr);
}

TEST(PMutex, IsReentrantForItsOwner) {
    PMutex m;
    m.lock();
    m.lock();
    m.unlock();
    m.unlock();
    std::atomic<bool> got{false};
    // If one of the two locks were still held, this thread would block and the join would not
    // return.
    std::thread([&] {
        m.lock();
        got = true;
        m.unlock();
    }).join();
    EXPECT_TRUE(got);
}

// Threads that take the mutex, once and again within, while others wait
// on it: every increment made under it survives, and every waiter wakes.
TEST(PMutex, KeepsOtherThreadsOutUntilItsOwnerLetsGoOfItAll) {
    PMutex m;
    long counter = 0;
    constexpr int kThreads = 4, kRounds = 20000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                m.lock();
                m.lock();
                // The value is read under both locks and written back under the outer one alone.
                // Were the inner unlock to release the mutex, another thread could add in between
                // and its increment would be lost; the total must be 4 * 20000 = 80000.
                const long seen = counter;
                m.unlock();
                counter = seen + 1;
                m.unlock();
            }
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(counter, long{kThreads} * kRounds);
}

TEST(PMutex, DestroyedWhileHeldIsReportedAsBusy) {
    testing::internal::CaptureStdout();
    {
        // The inner block ends before the output is read, so the destructor's message is part of
        // the capture.
        PMutex m;
        m.lock();
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "error closing mutex. rc: 170\n");
}

TEST(PMutex, UnlockByANonOwnerIsReportedAndChangesNothing) {
    PMutex m;
    testing::internal::CaptureStdout();
    m.unlock();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "error unlocking mutex. rc: 288\n");
}

TEST(PMutexWrapper, ReleasesEveryLockItTookAtScopeEnd) {
    PMutex m;
    std::atomic<bool> entered{false};
    // Declared outside the block because the join has to come after the guard is gone: the thread
    // waits for the mutex the guard holds, and joining inside would deadlock.
    std::thread other;
    {
        // The 1 makes the guard lock at once, so the next call takes the second lock.
        PMutexWrapper guard(&m, 1);
        guard.lock();
        other = std::thread([&] {
            m.lock();
            entered = true;
            m.unlock();
        });
        guard.unlock();  // one of two locks: the other thread still waits
        EXPECT_FALSE(entered);
    }
    other.join();
    EXPECT_TRUE(entered);
}

TEST(PMutexWrapper, UnlockWithoutLockIsReported) {
    PMutex m;
    PMutexWrapper guard(&m, 0);
    testing::internal::CaptureStdout();
    guard.unlock();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: tried to unlock a mutex that wasn't locked\n");
    testing::internal::CaptureStdout();
    // A null mutex is reported a single time, although construction, lock and unlock all meet it.
    PMutexWrapper nothing(nullptr, 1);
    nothing.lock();
    nothing.unlock();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: invalid mutex passed to PMutexWrapper\n");
}
