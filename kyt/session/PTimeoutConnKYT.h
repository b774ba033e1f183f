#pragma once
// The idle-connection watchdog of a main-connector datastore: a thread that
// adds up the time the datastore stays idle and, past the library server's
// idle time-out, closes the session connection through
// TQDatastoreKYT::disconnectDB. The datastore reopens it before its next
// operation.
//
// Idle time grows in poll steps counted at wake-ups, so a time-out of T
// seconds closes at the first wake-up past T (3 s: the second wake-up).
// Stopping wakes the thread at once; every thread that was started is
// joined, also one that ended by itself after a failure.
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "PLogHolderKYT.h"
#include "TQString.h"
#include "vloexport.h"

class PLogManagerKYT;
class tqDatastore;

class VLO_EXPORT PTimeoutConnKYT {
public:
    static constexpr int POLL_MILLISECONDS = 3000;

    PTimeoutConnKYT(tqDatastore* ds, int timeoutSeconds);
    // Stops and joins the thread.
    virtual ~PTimeoutConnKYT();

    // A thread that cannot be made is recorded (getError), not thrown; the
    // datastore then runs without closing idle connections.
    void start();
    void stop();
    // After an operation: not busy, idle time 0.
    void startTiming();
    // Before an operation: busy, idle time 0.
    void stopTiming();

    int isRunning();
    // What start or the thread body recorded; null when nothing failed.
    std::exception_ptr getError();

protected:
    virtual unsigned ThreadMemberFunc();

private:
    PTimeoutConnKYT(const PTimeoutConnKYT&) = delete;
    PTimeoutConnKYT& operator=(const PTimeoutConnKYT&) = delete;

    void _record(std::exception_ptr error);
    void _trace(const TQString& text);

    std::mutex _errorLock;
    std::exception_ptr _error;
    std::thread _thread;
    std::mutex _eventLock;
    std::condition_variable _stopEvent;
    bool _stopSignalled;
    tqDatastore* _ds;
    std::atomic<int> _running;
    int _timeout;
    TQString _name;
    std::atomic<int> _busy;
    std::atomic<int> _idleTime;
    int _pollInterval;
    PLogHolderKYT _logger;
};
