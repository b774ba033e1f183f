/*
 * Counts idle time in whole polls on a thread of its own and closes the connection once the count
 * passes the time-out. One mutex guards the flags and the counter, which the operations' threads
 * reset and the polling thread advances.
 */
#include "PTimeoutConnKYT.h"

#include <chrono>

#include "TQDatastoreKYT.h"

PTimeoutConnKYT::PTimeoutConnKYT(tqDatastore* ds, long timeoutSeconds)
    : _ds(ds), _timeoutSeconds(timeoutSeconds), _running(false), _busy(true), _idleMilliseconds(0) {}

PTimeoutConnKYT::~PTimeoutConnKYT() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _running = false;
    }
    _stop.notify_all();
    // The lock has to be released by now: the thread needs the mutex to come out of its wait, and
    // a join under it would not return.
    if (_thread.joinable()) _thread.join();
}

void PTimeoutConnKYT::start() {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_running) return;
    _running = true;
    _thread = std::thread(&PTimeoutConnKYT::_run, this);
}

void PTimeoutConnKYT::startTiming() {
    std::lock_guard<std::mutex> lock(_mutex);
    _busy = false;
    _idleMilliseconds = 0;
}

void PTimeoutConnKYT::stopTiming() {
    std::lock_guard<std::mutex> lock(_mutex);
    _busy = true;
    _idleMilliseconds = 0;
}

void PTimeoutConnKYT::_run() {
    TQDatastoreKYT* ds = dynamic_cast<TQDatastoreKYT*>(_ds);
    std::unique_lock<std::mutex> lock(_mutex);
    while (_running) {
        _stop.wait_for(lock, std::chrono::milliseconds(POLL_MILLISECONDS), [this] { return !_running; });
        if (!_running) break;
        if (_busy) continue;
        _idleMilliseconds += POLL_MILLISECONDS;
        // With a time-out of 10 seconds the polls bring 3000, 6000, 9000 and then 12000, the first
        // above 10000, so the close comes at the fourth poll.
        if (_idleMilliseconds <= _timeoutSeconds * 1000) continue;
        _idleMilliseconds = 0;
        if (ds == nullptr) continue;
        // The datastore takes its own connection mutex and checks its busy
        // flag again: an operation may start meanwhile.
        lock.unlock();
        try {
            ds->disconnectDB();
        } catch (...) {
            // A failed close leaves the connection to the next operation.
        }
        lock.lock();
    }
}
