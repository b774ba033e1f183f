#include "PMutex.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "os/OsError.h"

// The mutex keeps its own lock words in the room of its pthread mutex: the
// definition cache, the sessions and the connection take one of these
// mutexes some thirty times for every document stored, and a re-entrant
// pthread mutex costs several times the few instructions an uncontended
// lock needs here. The steps are those of os::RecursiveLock, with the
// owner's check that an unlock reports on: a thread that finds the mutex
// taken sleeps on the state word, and only an unlock that may have a
// sleeper wakes one.
namespace {

struct LockWords {
    // 0 free, 1 held, 2 held and perhaps waited for.
    std::atomic<std::uint32_t> state;
    // How often the owner holds it; read and written by the owner alone.
    std::uint32_t depth;
    // The owner's thread mark, null while the mutex is free.
    std::atomic<const void*> owner;
};
static_assert(sizeof(LockWords) <= sizeof(pthread_mutex_t) && alignof(LockWords) <= alignof(pthread_mutex_t));

// The thread's own control block: one register read, unique among the
// threads alive.
const void* self() { return __builtin_thread_pointer(); }

LockWords& wordsOf(pthread_mutex_t& room) { return *std::launder(reinterpret_cast<LockWords*>(&room)); }

__attribute__((noinline, cold)) void waitForLock(LockWords& words) {
    std::uint32_t seen = words.state.exchange(2, std::memory_order_acquire);
    while (seen != 0) {
        words.state.wait(2, std::memory_order_relaxed);
        seen = words.state.exchange(2, std::memory_order_acquire);
    }
}

__attribute__((noinline, cold, noreturn)) void failLock(int rc) {
    printf("error locking mutex. rc: %u\n", os::windowsError(rc));
    fflush(stdout);
    abort();
}

}  // namespace

PMutex::PMutex() : _created(true) { new (&_mutex) LockWords{{0}, 0, {nullptr}}; }

// A mutex destroyed while held is reported as a busy one was.
PMutex::~PMutex() {
    if (wordsOf(_mutex).state.load(std::memory_order_relaxed) != 0) {
        printf("error closing mutex. rc: %u\n", os::windowsError(EBUSY));
        fflush(stdout);
    }
}

void PMutex::lock() {
    LockWords& words = wordsOf(_mutex);
    const void* const mine = self();
    // Only this thread ever stores its own mark, so a relaxed read that
    // shows it is this thread's own store.
    if (words.owner.load(std::memory_order_relaxed) == mine) {
        if (words.depth == UINT32_MAX) failLock(EAGAIN);
        ++words.depth;
        return;
    }
    std::uint32_t expected = 0;
    if (!words.state.compare_exchange_strong(expected, 1, std::memory_order_acquire, std::memory_order_relaxed))
        waitForLock(words);
    words.owner.store(mine, std::memory_order_relaxed);
    words.depth = 1;
}

void PMutex::unlock() {
    LockWords& words = wordsOf(_mutex);
    if (words.owner.load(std::memory_order_relaxed) != self()) {
        printf("error unlocking mutex. rc: %u\n", os::ERROR_NOT_OWNER_CODE);
        fflush(stdout);
        return;
    }
    if (--words.depth != 0) return;
    words.owner.store(nullptr, std::memory_order_relaxed);
    if (words.state.exchange(0, std::memory_order_release) == 2) words.state.notify_one();
}
