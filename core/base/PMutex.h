#pragma once
#include <pthread.h>

#include "vloexport.h"

// A process-local, re-entrant mutex: its owner may lock it again and must
// unlock it as often. Shared tables, the log and the string pool guard
// themselves with it.
class VLO_EXPORT PMutex {
public:
    PMutex();
    virtual ~PMutex();

    // Waits without time-out. A lock that cannot be taken ends the process:
    // going on would run the caller's critical section unguarded.
    void lock();
    // Releases one ownership; a release by a thread that does not own the
    // mutex writes a diagnostic line and changes nothing.
    void unlock();

private:
    PMutex(const PMutex&) = delete;
    PMutex& operator=(const PMutex&) = delete;

    pthread_mutex_t _mutex;
    bool _created;
};
