#pragma once
// The idle-connection watchdog of a main-connector datastore: a thread that
// adds up the time the datastore stays idle and, past the library server's
// idle time-out, closes the session connection through
// TQDatastoreKYT::disconnectDB. The datastore reopens it before its next
// operation.
//
// Interface that the resource-manager client completes (its logger and the
// platform's thread and event objects); this holds the timing protocol.
#include <condition_variable>
#include <mutex>
#include <thread>

#include "vloexport.h"

class tqDatastore;

class VLO_EXPORT PTimeoutConnKYT {
public:
    static constexpr long POLL_MILLISECONDS = 3000;

    PTimeoutConnKYT(tqDatastore* ds, long timeoutSeconds);
    // Stops and joins a running thread.
    virtual ~PTimeoutConnKYT();

    void start();
    // After an operation: not busy, idle time 0.
    void startTiming();
    // Before an operation: busy, idle time 0.
    void stopTiming();

private:
    PTimeoutConnKYT(const PTimeoutConnKYT&) = delete;
    PTimeoutConnKYT& operator=(const PTimeoutConnKYT&) = delete;

    void _run();

    tqDatastore* _ds;
    long _timeoutSeconds;
    std::mutex _mutex;
    std::condition_variable _stop;
    std::thread _thread;
    bool _running;
    bool _busy;
    long _idleMilliseconds;
};
