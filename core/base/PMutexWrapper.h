#pragma once
#include "PMutex.h"
#include "vloexport.h"

// Scope guard on a PMutex: counts the locks taken through it and releases
// all of them when it goes out of scope, also while an exception unwinds.
class VLO_EXPORT PMutexWrapper {
public:
    PMutexWrapper(PMutex* mutex, int lockNow);
    virtual ~PMutexWrapper();

    void lock();
    void unlock();

private:
    PMutexWrapper(const PMutexWrapper&) = delete;
    PMutexWrapper& operator=(const PMutexWrapper&) = delete;

    PMutex* _mutex;
    int _lockCount;
};
