#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <cerrno>

#include "os/OsFault.h"
#include "os/OsThread.h"

namespace {

struct Seen {
    std::atomic<int> runs{0};
    cpu_set_t allowed;
    bool read = false;
};

void note(void* seen) {
    Seen* s = static_cast<Seen*>(seen);
    s->read = pthread_getaffinity_np(pthread_self(), sizeof s->allowed, &s->allowed) == 0;
    s->runs.fetch_add(1);
}

// The thread starts on its starter's processor, and runs with all of the
// starter's processors allowed: nothing it makes is tied to one.
TEST(OsWaitedThread, RunsOnceJoinsAndKeepsTheStartersProcessors) {
    cpu_set_t starter;
    ASSERT_EQ(pthread_getaffinity_np(pthread_self(), sizeof starter, &starter), 0);
    Seen seen;
    os::WaitedThread thread;
    ASSERT_EQ(thread.start(note, &seen), 0);
    EXPECT_TRUE(thread.joinable());
    EXPECT_GT(thread.id(), 0);
    EXPECT_EQ(thread.start(note, &seen), EINVAL);  // one thread per object
    thread.join();
    EXPECT_FALSE(thread.joinable());
    EXPECT_EQ(seen.runs.load(), 1);
    ASSERT_TRUE(seen.read);
    EXPECT_TRUE(CPU_EQUAL(&seen.allowed, &starter));
    thread.join();  // a second join does nothing

    Seen later;
    {
        os::WaitedThread joinedByItsEnd;
        ASSERT_EQ(joinedByItsEnd.start(note, &later), 0);
    }
    EXPECT_EQ(later.runs.load(), 1);
}

TEST(OsWaitedThread, AnArmedFailureRefusesTheStart) {
    Seen seen;
    os::WaitedThread thread;
    os::failNext(os::Call::startThread, EAGAIN);
    EXPECT_EQ(thread.start(note, &seen), EAGAIN);
    EXPECT_FALSE(thread.joinable());
    ASSERT_EQ(thread.start(note, &seen), 0);  // disarmed by the failure
    thread.join();
    EXPECT_EQ(seen.runs.load(), 1);
}

}  // namespace
