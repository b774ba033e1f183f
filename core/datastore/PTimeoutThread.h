#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "TQString.h"
#include "vloexport.h"

class PVector;
class TQDatastorePool;
class TQException;
class tqLog;

// The thread that runs beside a datastore pool whose time-out is set: every
// time-out period it walks the pool's two free lists, marks the records it
// sees for the first time and disconnects and destroys the datastores whose
// records were already marked, while the pool holds more than its minimum.
// A datastore thus goes after staying free between one and two periods.
//
// The thread sleeps on a condition variable, so stop() wakes it at once and
// never waits out a period. A pass runs under the pool's mutex; stop() must
// be called without it, since the pass it may wait for needs it. A failed
// pass ends the thread (the pool goes on without time-outs) and is logged;
// no exception ever leaves the thread. Nothing derives from it, so its
// destructor need not be virtual.
class VLO_EXPORT PTimeoutThread final {
public:
    explicit PTimeoutThread(TQDatastorePool* pool);
    ~PTimeoutThread();

    // Starts the thread; a failure to create it is kept, not raised.
    void start();
    // Asks the thread to end and waits until it has.
    void stop();
    // The thread body: 0 when stopped, 1 after a failed pass.
    virtual int ThreadMemberFunc();

    // The length of a time-out "minute" in milliseconds for every thread of
    // the process (60000 unless changed): tests run the clock faster.
    static void _setMinuteLength(int64_t milliseconds);

private:
    PTimeoutThread(const PTimeoutThread&) = delete;
    PTimeoutThread& operator=(const PTimeoutThread&) = delete;

    // Sleeps `milliseconds` or until stop() is called; false when stopping.
    bool _sleep(int64_t milliseconds);
    void _pass();
    // One free list: `count` is its own free count and `others` the other
    // list's, both as the pass goes on; `used` and `minimum` as read at the
    // start of the pass.
    void _passList(PVector* list, int& count, int& others, int used, int minimum, bool byId);
    void _trace(const TQString& text);
    void _keepError(TQException* error);

    TQException* _error;
    std::thread _thread;
    unsigned _threadId;
    TQDatastorePool* _pool;
    std::atomic<int> _running;
    int64_t _sleepPeriod;
    TQString _name;
    tqLog* _logger;
    int _traceEnabled;

    std::mutex _wakeMutex;
    std::condition_variable _wake;
    bool _stopRequested;

    static std::atomic<int64_t> _minuteLength;
};
