#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <system_error>
#include <thread>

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

struct Held {
    pthread_t starter;
    cpu_set_t startersWhileRunning;
    bool read = false;
};

void readStarter(void* held) {
    Held* h = static_cast<Held*>(held);
    h->read = pthread_getaffinity_np(h->starter, sizeof h->startersWhileRunning, &h->startersWhileRunning) == 0;
}

// The starter's processors are the application's: they stay as they were
// while the thread runs and after the join, whichever thread joins.
TEST(OsWaitedThread, LeavesTheStartersProcessorsAlone) {
    cpu_set_t starter;
    ASSERT_EQ(pthread_getaffinity_np(pthread_self(), sizeof starter, &starter), 0);
    if (CPU_COUNT(&starter) < 2) GTEST_SKIP() << "one processor";
    for (bool joinedElsewhere : {false, true}) {
        Held held{pthread_self(), {}};
        os::WaitedThread thread;
        ASSERT_EQ(thread.start(readStarter, &held), 0);
        if (joinedElsewhere)
            std::thread([&] { thread.join(); }).join();
        else
            thread.join();
        ASSERT_TRUE(held.read);
        EXPECT_TRUE(CPU_EQUAL(&held.startersWhileRunning, &starter)) << joinedElsewhere;
        cpu_set_t after;
        ASSERT_EQ(pthread_getaffinity_np(pthread_self(), sizeof after, &after), 0);
        EXPECT_TRUE(CPU_EQUAL(&after, &starter)) << joinedElsewhere;
    }
}

struct Running {
    std::atomic<bool> release{false};
    std::atomic<uintptr_t> local{0};
    cpu_set_t allowed;
};

void runUntilReleased(void* running) {
    Running* r = static_cast<Running*>(running);
    char here = 0;
    r->local = reinterpret_cast<uintptr_t>(&here);
    pthread_getaffinity_np(pthread_self(), sizeof r->allowed, &r->allowed);
    while (!r->release) std::this_thread::yield();
}

// Two threads of one starter running at once each have a stack of their
// own, and both may go wherever the starter may.
TEST(OsWaitedThread, ThreadsRunningAtOnceHaveStacksOfTheirOwn) {
    cpu_set_t starter;
    ASSERT_EQ(pthread_getaffinity_np(pthread_self(), sizeof starter, &starter), 0);
    for (int round = 0; round < 3; ++round) {
        Running first, second;
        os::WaitedThread a, b;
        ASSERT_EQ(a.start(runUntilReleased, &first), 0);
        ASSERT_EQ(b.start(runUntilReleased, &second), 0);
        while (first.local == 0 || second.local == 0) std::this_thread::yield();
        const uintptr_t apart = first.local > second.local ? first.local - second.local : second.local - first.local;
        EXPECT_GT(apart, uintptr_t{1} << 14) << round;
        first.release = second.release = true;
        a.join();
        b.join();
        EXPECT_TRUE(CPU_EQUAL(&first.allowed, &starter));
        EXPECT_TRUE(CPU_EQUAL(&second.allowed, &starter));
    }
    cpu_set_t after;
    ASSERT_EQ(pthread_getaffinity_np(pthread_self(), sizeof after, &after), 0);
    EXPECT_TRUE(CPU_EQUAL(&after, &starter));
}

// A thread still running is left as it is by tryJoin, however often it is
// asked; once it has ended it is joined, and an object with no thread
// answers at once.
TEST(OsWaitedThread, TryJoinJoinsOnlyAThreadThatHasEnded) {
    Running running;
    os::WaitedThread thread;
    EXPECT_TRUE(thread.tryJoin());
    ASSERT_EQ(thread.start(runUntilReleased, &running), 0);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(thread.tryJoin());
    EXPECT_TRUE(thread.joinable());
    running.release = true;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool joined = false;
    while (!joined && std::chrono::steady_clock::now() < limit) {
        joined = thread.tryJoin();
        if (!joined) std::this_thread::yield();
    }
    ASSERT_TRUE(joined);
    EXPECT_FALSE(thread.joinable());
    EXPECT_TRUE(thread.tryJoin());
}

// A thread that lets go of its own object and deletes it goes on running
// on a stack no later thread is given until it has ended; the threads made
// after it run and join as before.
struct LetGo {
    os::WaitedThread* thread = nullptr;
    Running running;
    std::atomic<bool> ended{false};  // the thread's last touch of this
    std::atomic<bool> started{false};  // the starter is out of start
};

void deleteOwnThenRun(void* letGo) {
    LetGo* l = static_cast<LetGo*>(letGo);
    // start still writes the object after the thread is made; a real
    // owner keeps the two apart with the lock both take.
    while (!l->started) std::this_thread::yield();
    l->thread->abandon();
    delete l->thread;
    runUntilReleased(&l->running);
    l->ended = true;
}

TEST(OsWaitedThread, AThreadLetGoOfKeepsItsStackToItsEnd) {
    [[maybe_unused]] uintptr_t lastLetGo = 0;
    for (int round = 0; round < 3; ++round) {
        LetGo letGo;
        letGo.thread = new os::WaitedThread;
        ASSERT_EQ(letGo.thread->start(deleteOwnThenRun, &letGo), 0);
        letGo.started = true;
        while (letGo.running.local == 0) std::this_thread::yield();
        for (int later = 0; later < 5; ++later) {
            Running next;
            next.release = true;
            os::WaitedThread thread;
            ASSERT_EQ(thread.start(runUntilReleased, &next), 0);
            thread.join();
            const uintptr_t a = letGo.running.local, b = next.local;
            EXPECT_GT(a > b ? a - b : b - a, uintptr_t{1} << 14) << round << " " << later;
        }
        letGo.running.release = true;
        // Nothing joins it: the next round's starts take its stack back
        // once it has ended.
        while (!letGo.ended) std::this_thread::yield();
        lastLetGo = letGo.running.local;
    }
    // A later start joins the last one let go of and runs on its stack
    // (AddressSanitizer builds keep no stacks: a thread let go of is
    // detached).
#if !defined(__SANITIZE_ADDRESS__)
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool reused = false;
    while (!reused && std::chrono::steady_clock::now() < limit) {
        Running next;
        next.release = true;
        os::WaitedThread thread;
        ASSERT_EQ(thread.start(runUntilReleased, &next), 0);
        thread.join();
        const uintptr_t b = next.local;
        reused = (lastLetGo > b ? lastLetGo - b : b - lastLetGo) < (uintptr_t{1} << 14);
        if (!reused) std::this_thread::yield();
    }
    EXPECT_TRUE(reused);
#endif
}

constexpr std::chrono::milliseconds kLongWork{5};

void workLong(void* done) {
    std::this_thread::sleep_for(kLongWork);
    static_cast<std::atomic<bool>*>(done)->store(true);
}

// A join waits for work that sleeps to its end, and the next start on the
// same object waits for its own work, not for the first one's end.
TEST(OsWaitedThread, JoinWaitsForWorkToItsEnd) {
    os::WaitedThread thread;
    for (int round = 0; round < 2; ++round) {
        std::atomic<bool> done{false};
        const auto started = std::chrono::steady_clock::now();
        ASSERT_EQ(thread.start(workLong, &done), 0);
        thread.join();
        EXPECT_TRUE(done.load()) << round;
        EXPECT_GE(std::chrono::steady_clock::now() - started, kLongWork) << round;
    }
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

// Armed past the next two starts: those two run, the third is refused with
// the armed error, and the one after it runs again.
TEST(OsThread, AnArmedFailureCanLetTheNextStartsThrough) {
    std::atomic<int> runs{0};
    os::failNext(os::Call::startThread, EAGAIN, 2);
    for (int i = 0; i < 2; ++i) os::startThread([&runs] { ++runs; }).join();
    try {
        os::startThread([&runs] { ++runs; }).join();
        ADD_FAILURE() << "the third start went through";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code().value(), EAGAIN);
    }
    os::startThread([&runs] { ++runs; }).join();
    EXPECT_EQ(runs.load(), 3);
}

// A thread still running is left as it is, however often it is asked
// about; once it has ended it is joined and its handle left empty, so that
// destroying the handle is safe; an empty handle is refused.
TEST(OsThread, JoinIfEndedJoinsOnlyAThreadThatHasEnded) {
    std::atomic<bool> release{false};
    std::atomic<bool> done{false};
    std::thread thread = os::startThread([&] {
        while (!release.load()) std::this_thread::yield();
        done.store(true);
    });
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(os::joinIfEnded(thread));
    EXPECT_TRUE(thread.joinable());
    release.store(true);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool joined = false;
    while (!joined && std::chrono::steady_clock::now() < limit) {
        joined = os::joinIfEnded(thread);
        if (!joined) std::this_thread::yield();
    }
    ASSERT_TRUE(joined);
    EXPECT_TRUE(done.load());
    EXPECT_FALSE(thread.joinable());
    EXPECT_FALSE(os::joinIfEnded(thread));
}

struct Served {
    std::atomic<bool> release{true};
    std::atomic<bool> done{false};
    std::atomic<std::thread::id> on{};
};

void serve(void* served) {
    Served* s = static_cast<Served*>(served);
    s->on = std::this_thread::get_id();
    while (!s->release) std::this_thread::yield();
    s->done = true;
}

// Work runs on a thread other than its starter's; a join or a tryJoin that
// answers true comes only after the work's end; the next work, started
// after, runs on the same thread, kept for it.
TEST(OsParkedThread, RunsEachWorkToItsEndOnAKeptThread) {
    std::thread::id kept;
    for (bool byTryJoin : {false, true, false}) {
        Served served;
        served.release = false;
        os::ParkedThread thread;
        EXPECT_TRUE(thread.tryJoin());
        ASSERT_EQ(thread.start(serve, &served), 0);
        EXPECT_EQ(thread.start(serve, &served), EINVAL);  // one work per start
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(thread.tryJoin());
        EXPECT_TRUE(thread.joinable());
        served.release = true;
        if (byTryJoin) {
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (!thread.tryJoin() && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
        } else {
            thread.join();
        }
        EXPECT_FALSE(thread.joinable());
        EXPECT_TRUE(served.done.load()) << byTryJoin;
        EXPECT_NE(served.on.load(), std::this_thread::get_id());
        if (kept != std::thread::id()) {
            EXPECT_EQ(served.on.load(), kept) << byTryJoin;
        }
        kept = served.on;
        thread.join();  // a second join does nothing
    }
}

// More works at once than threads are kept: each has a thread of its own,
// the extra threads end after their work, and starts go on as before.
TEST(OsParkedThread, WorksAtOnceHaveThreadsOfTheirOwn) {
    constexpr int kAtOnce = 7;
    for (int round = 0; round < 2; ++round) {
        Served served[kAtOnce];
        os::ParkedThread threads[kAtOnce];
        for (int i = 0; i < kAtOnce; ++i) {
            served[i].release = false;
            ASSERT_EQ(threads[i].start(serve, &served[i]), 0);
        }
        for (int i = 0; i < kAtOnce; ++i)
            while (served[i].on.load() == std::thread::id()) std::this_thread::yield();
        for (int i = 0; i < kAtOnce; ++i)
            for (int j = i + 1; j < kAtOnce; ++j) EXPECT_NE(served[i].on.load(), served[j].on.load()) << i << " " << j;
        for (auto& s : served) s.release = true;
        for (auto& t : threads) t.join();
        for (auto& s : served) EXPECT_TRUE(s.done.load());
    }
}

struct OwnEnd {
    os::ParkedThread* thread = nullptr;
    std::atomic<bool> started{false};
    std::atomic<bool> ended{false};
};

void letGoOfOwn(void* own) {
    OwnEnd* o = static_cast<OwnEnd*>(own);
    while (!o->started) std::this_thread::yield();
    o->thread->abandon();
    delete o->thread;
    o->ended = true;
}

// Work that lets go of its own object and deletes it leaves the thread
// kept for the next work; an armed failure refuses a start without running
// anything.
TEST(OsParkedThread, WorkThatLetsGoOfItsObjectAndARefusedStart) {
    OwnEnd own;
    own.thread = new os::ParkedThread;
    ASSERT_EQ(own.thread->start(letGoOfOwn, &own), 0);
    own.started = true;
    while (!own.ended) std::this_thread::yield();

    Served served;
    os::ParkedThread thread;
    os::failNext(os::Call::startThread, EAGAIN);
    EXPECT_EQ(thread.start(serve, &served), EAGAIN);
    EXPECT_FALSE(thread.joinable());
    EXPECT_FALSE(served.done.load());
    ASSERT_EQ(thread.start(serve, &served), 0);  // disarmed by the failure
    thread.join();
    EXPECT_TRUE(served.done.load());
}

// A child forked while a thread is parked has no such thread: its exit,
// which ends the parked threads, waits for none.
TEST(OsParkedThreadAcrossFork, AChildExitsWithoutTheParentsThreads) {
    Served served;
    os::ParkedThread thread;
    ASSERT_EQ(thread.start(serve, &served), 0);
    thread.join();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) std::exit(0);
    int status = 0;
    pid_t ended = 0;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while ((ended = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (ended == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "the child did not exit";
    }
    ASSERT_EQ(ended, child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
