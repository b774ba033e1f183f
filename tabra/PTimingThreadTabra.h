#pragma once
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "vloexport.h"

class TQPoolTabra;

// The reaper of one connection pool: between two sleeps of the pool's
// time-out it closes the free connections that stayed idle for a whole
// pass while the pool holds more than its minimum. Stopping it wakes it at
// once.
class VLO_EXPORT PTimingThreadTabra {
public:
    explicit PTimingThreadTabra(TQPoolTabra* pool);
    // Stops the thread and waits for it to end.
    virtual ~PTimingThreadTabra();

    // Starts the thread; when the system refuses one, the pool works
    // without a reaper and nothing is raised.
    void start();
    // The thread body: 0 when stopped, 1 when an exception ended it.
    virtual int ThreadMemberFunc();
    int isRunning() const;

    // The length of one minute of the pool's time-out, in milliseconds
    // (60000). Test suites shorten it to watch reaper passes happen.
    static void setMinuteLength(long milliseconds);
    static long minuteLength();

private:
    PTimingThreadTabra(const PTimingThreadTabra&) = delete;
    PTimingThreadTabra& operator=(const PTimingThreadTabra&) = delete;

    void _stop();

    std::thread _thread;
    TQPoolTabra* _pool;
    std::atomic<int> _running;
    long _interval;
    std::mutex _sleepMutex;
    std::condition_variable _wake;
};
