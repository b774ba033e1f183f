/*
 * Counts the locks taken through the guard, so the destructor gives back just those still
 * outstanding and a surplus unlock never reaches the mutex.
 */
#include "PMutexWrapper.h"

#include <cstdio>

PMutexWrapper::PMutexWrapper(PMutex* mutex, int lockNow) : _mutex(mutex), _lockCount(0) {
    if (!_mutex) {
        printf("ERROR: invalid mutex passed to PMutexWrapper\n");
        fflush(stdout);
        return;
    }
    if (lockNow) lock();
}

PMutexWrapper::~PMutexWrapper() {
    while (_lockCount > 0) unlock();
}

// A guard on a null mutex holds nothing: locking and unlocking do nothing.
void PMutexWrapper::lock() {
    if (!_mutex) return;
    _mutex->lock();
    // Counted only once the mutex is held; after two locks the destructor unlocks twice.
    ++_lockCount;
}

void PMutexWrapper::unlock() {
    if (!_mutex) return;
    if (_lockCount <= 0) {
        printf("ERROR: tried to unlock a mutex that wasn't locked\n");
        fflush(stdout);
        return;
    }
    _mutex->unlock();
    --_lockCount;
}
