/*
 * Closes idle pooled connections from a background thread. The thread sleeps for the pool's
 * time-out, then makes a pass over the two free lists under the pool's mutex, until stop() wakes
 * and joins it. A pass marks each record it keeps; a record found already marked is disconnected
 * and deleted, as long as the pool stays above its minimum size. An exception in a pass is logged
 * and kept, and it ends the thread while the pool lives on.
 */
#include "PTimeoutThread.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <functional>

#include "PCoreStatics.h"
#include "PDSourceFreePool.h"
#include "PMutexWrapper.h"
#include "PVector.h"
#include "TQDatastorePool.h"
#include "TQException.h"
#include "TQLogAccessor.h"
#include "os/OsThread.h"
#include "tqDatastore.h"
#include "tqLog.h"

// Milliseconds counted as one minute of time-out, shared by all instances. It is atomic because
// running threads read it while _setMinuteLength() may change it; a new value counts from a
// thread's next round, not for a sleep already begun.
std::atomic<int64_t> PTimeoutThread::_minuteLength{60000};

namespace {

// A wait longer than this is made of several: a condition-variable wait of
// thousands of years would overflow the clock's nanosecond count.
constexpr int64_t LONGEST_SINGLE_WAIT_MS = 24LL * 60 * 60 * 1000;

// The thread's start routine; the body itself never lets an exception out,
// and this is the last guard that keeps the process alive if it did.
void _threadStart(PTimeoutThread* thread) {
    try {
        thread->ThreadMemberFunc();
    } catch (...) {
    }
}

}  // namespace

// No thread runs until start(). Whether tracing is on is asked once here, so a later change of the
// log level has no effect on this object. The sleep period of 10000 ms serves until the pool names
// a time-out.
PTimeoutThread::PTimeoutThread(TQDatastorePool* pool)
    : _error(nullptr), _threadId(0), _pool(pool), _running(0), _sleepPeriod(10000), _name("PTimeoutThread"),
      _logger(TQLogAccessor::getInstance("PTimeoutThread")), _traceEnabled(_logger->isEnabled_trace() ? 1 : 0),
      _stopRequested(false) {}

PTimeoutThread::~PTimeoutThread() {
    _trace("+ PTimeoutThread::~PTimeoutThread()");
    // A thread that ended after a failed pass still has to be joined.
    if (_running.load() != 0 || _thread.joinable()) stop();
    delete _error;
    _trace("- PTimeoutThread::~PTimeoutThread()");
}

void PTimeoutThread::_setMinuteLength(int64_t milliseconds) { _minuteLength.store(milliseconds); }

void PTimeoutThread::start() {
    _trace(TQString("+ PTimeoutThread::start() with _timeout(min)=") + TQString(_pool->getTimeOut()));
    {
        std::lock_guard<std::mutex> lock(_wakeMutex);
        // Cleared so that the object can be started again after a stop().
        _stopRequested = false;
    }
    // Set before the thread exists, because its loop ends at once when it reads 0.
    _running.store(1);
    try {
        _thread = os::startThread([this] { _threadStart(this); });
    } catch (...) {
        _running.store(0);
        // The failure is not thrown to the caller; it is kept in _error and the pool runs without
        // time-outs.
        _keepError(new TQSystemError(" create thread fails", 0, TQExceptionBase::TQ_SEVERITY_DEFAULT, 0, "",
                                     PCoreStatics::emptyInserts()));
        return;
    }
    // A hash of the thread's id cut to unsigned, so two threads may share a value.
    _threadId = static_cast<unsigned>(std::hash<std::thread::id>{}(_thread.get_id()));
    _trace("- PTimeoutThread::start()");
}

// Waits for a pass in progress to finish. The caller must not hold the pool's mutex, since that
// pass may be waiting for it and the join would never return.
void PTimeoutThread::stop() {
    _trace("+ PTimeoutThread::stop()");
    {
        std::lock_guard<std::mutex> lock(_wakeMutex);
        // Set under the mutex the sleeper uses: otherwise the notification could fall between its
        // test of the flag and its wait, and be missed for a whole period.
        _stopRequested = true;
    }
    _running.store(0);
    _wake.notify_all();
    // Joined after the lock is released, because the thread needs that mutex to wake up.
    if (_thread.joinable()) _thread.join();
    _trace("- PTimeoutThread::stop()");
}

int PTimeoutThread::ThreadMemberFunc() {
    try {
        _trace("+ PTimeoutThread::ThreadMemberFunc()");
        while (_running.load() != 0) {
            // Read anew each round, so a changed time-out takes effect after the current sleep.
            // With 0 the last period stays in use and no pass is made: the thread only looks again
            // whether a time-out has been set.
            int timeOut = _pool->getTimeOut();
            // In 64 bits: 35,792 minutes and more overflow an int of milliseconds.
            if (timeOut != 0) _sleepPeriod = static_cast<int64_t>(timeOut) * _minuteLength.load();
            if (!_sleep(_sleepPeriod)) break;
            if (timeOut < 1) continue;
            _pass();
        }
        _trace("- PTimeoutThread::ThreadMemberFunc()");
        return 0;
    } catch (const TQException& e) {
        _logger->error(e);
        _keepError(new TQException(e));
    } catch (const std::exception& e) {
        _logger->error(TQString("PTimeoutThread::ThreadMemberFunc() time-out pass failed: ") + e.what());
        _keepError(new TQSystemError(e.what(), 0, TQExceptionBase::TQ_SEVERITY_DEFAULT, 0, "",
                                     PCoreStatics::emptyInserts()));
    } catch (...) {
        _logger->error("PTimeoutThread::ThreadMemberFunc() time-out pass failed");
        _keepError(new TQSystemError("time-out pass failed", 0, TQExceptionBase::TQ_SEVERITY_DEFAULT, 0, "",
                                     PCoreStatics::emptyInserts()));
    }
    // The pool goes on without time-outs.
    _running.store(0);
    return 1;
}

bool PTimeoutThread::_sleep(int64_t milliseconds) {
    using std::chrono::steady_clock;
    std::unique_lock<std::mutex> lock(_wakeMutex);
    int64_t remaining = milliseconds;
    // Two days are 172,800,000 ms and take two waits of 86,400,000. The time that really passed is
    // subtracted, so a wait that ends early is made up by another round. The answer is false when
    // a stop was requested.
    while (!_stopRequested && remaining > 0) {
        int64_t wait = std::min(remaining, LONGEST_SINGLE_WAIT_MS);
        steady_clock::time_point begin = steady_clock::now();
        _wake.wait_for(lock, std::chrono::milliseconds(wait), [this] { return _stopRequested; });
        remaining -= std::chrono::duration_cast<std::chrono::milliseconds>(steady_clock::now() - begin).count();
    }
    return !_stopRequested;
}

void PTimeoutThread::_pass() {
    // A pass works on the counts it read at its start and stores its results
    // back, so no pool operation may run in between.
    PMutexWrapper lock(&_pool->_mutex, 1);
    PVector* freePool = _pool->getFreePool();
    PVector* freeIdPool = _pool->getFreeIdPool();
    int free = _pool->getFreeConnections();
    int freeById = _pool->getFreeIdConnections();
    int used = _pool->getUsedConnections();
    int minimum = _pool->getMinPoolSize();
    // The counts go by reference: what the first list loses is already missing from the total when
    // the second list is checked against the minimum.
    if (free > 0) _passList(freePool, free, freeById, used, minimum, false);
    if (freeById > 0) _passList(freeIdPool, freeById, free, used, minimum, true);
}

void PTimeoutThread::_passList(PVector* list, int& count, int& others, int used, int minimum, bool byId) {
    unsigned long e = 0;
    while (e < list->size()) {
        PDSourceFreePool* entry = static_cast<PDSourceFreePool*>((*list)[e]);
        PVector* records = entry->records;
        unsigned long r = 0;
        while (r < records->size()) {
            void* record = (*records)[r];
            int& timedOut = byId ? static_cast<PDSourceIdTimed*>(record)->timedOut
                                 : static_cast<PDSourceTimed*>(record)->timedOut;
            // A record is marked on one pass and dropped on a later one if the mark is still 1.
            // With a minimum of 5, 2 used, 3 in this list and 1 in the other, the total of 6 lets
            // one marked record go; at 5 the rest stay.
            if (timedOut != 1 || used + count + others <= minimum) {
                timedOut = 1;
                ++r;
                continue;
            }
            tqDatastore* datastore = byId ? static_cast<PDSourceIdTimed*>(record)->datastore
                                          : static_cast<PDSourceTimed*>(record)->datastore;
            _trace(TQString(byId ? " PTimeoutThread::ThreadMemberFunc() about to discon/delete(freeIdPool) ds="
                                 : " PTimeoutThread::ThreadMemberFunc() about to discon/delete(freePool) ds=") +
                   TQString(static_cast<long>(reinterpret_cast<intptr_t>(datastore))));
            // A failing disconnect leaves the record in the list with the counts unchanged.
            if (datastore->isConnected()) datastore->disconnect();
            // Out of the list before it is destroyed: a datastore whose
            // destruction fails must not stay filed.
            records->remove(r);
            // Stored in the pool at once, record by record, so the pool's count still matches its
            // list if the deletion below throws.
            --count;
            if (byId)
                _pool->setFreeIdConnections(count);
            else
                _pool->setFreeConnections(count);
            if (byId)
                delete static_cast<PDSourceIdTimed*>(record);
            else
                delete static_cast<PDSourceTimed*>(record);
            // The pointer was read from the record earlier, because the record is already gone
            // here.
            delete datastore;
        }
        // An entry without records is removed and freed with its vector. The index stays, as the
        // next entry moves into this place; the same holds for r above.
        if (records->size() == 0) {
            list->remove(e);
            delete records;
            delete entry;
        } else {
            ++e;
        }
    }
}

void PTimeoutThread::_trace(const TQString& text) {
    if (_traceEnabled) _logger->trace(text);
}

// Takes ownership of the error and keeps only the latest one.
void PTimeoutThread::_keepError(TQException* error) {
    delete _error;
    _error = error;
}
