#include "PMutex.h"

#include <cerrno>
#include <cstdio>
#include <new>

#include "os/OsError.h"
#include "os/OsRecursiveLock.h"

// The mutex keeps an os::RecursiveLock in the room of its pthread mutex:
// the definition cache, the sessions and the connection take one of these
// mutexes some thirty times for every document stored, and a re-entrant
// pthread mutex costs several times the few instructions an uncontended
// lock needs there. What a pthread mutex reported (an unlock by a thread
// that does not hold it, a mutex destroyed while held) is reported still.
namespace {

static_assert(sizeof(os::RecursiveLock) <= sizeof(pthread_mutex_t) &&
              alignof(os::RecursiveLock) <= alignof(pthread_mutex_t));

os::RecursiveLock& lockIn(pthread_mutex_t& room) { return *std::launder(reinterpret_cast<os::RecursiveLock*>(&room)); }

}  // namespace

PMutex::PMutex() : _created(true) { new (&_mutex) os::RecursiveLock(); }

// A mutex destroyed while held is reported as a busy one was.
PMutex::~PMutex() {
    os::RecursiveLock& lock = lockIn(_mutex);
    if (lock.held()) {
        printf("error closing mutex. rc: %u\n", os::windowsError(EBUSY));
        fflush(stdout);
    }
    lock.~RecursiveLock();
}

void PMutex::lock() { lockIn(_mutex).lock(); }

void PMutex::unlock() {
    os::RecursiveLock& lock = lockIn(_mutex);
    if (!lock.heldHere()) {
        printf("error unlocking mutex. rc: %u\n", os::ERROR_NOT_OWNER_CODE);
        fflush(stdout);
        return;
    }
    lock.unlock();
}
