/*
 * Runs a polling thread that disconnects a datastore's session once it has been idle longer than
 * the time-out. start() launches the loop, and stop() wakes and joins it. stopTiming() before an
 * operation and startTiming() after it both put the shared idle count back to zero, and the loop
 * adds to that count only when it finds the object not busy. Failures in creating the thread or
 * inside it are kept for getError().
 */
#include "PTimeoutConnKYT.h"

#include <chrono>
#include <system_error>

#include "PLogManagerKYT.h"
#include "PSessionKYT.h"
#include "PThrow.h"
#include "TQException.h"
#include "os/OsThread.h"

PTimeoutConnKYT::PTimeoutConnKYT(tqDatastore* ds, int timeoutSeconds)
    : _stopSignalled(false), _ds(ds), _running(0), _timeout(timeoutSeconds * 1000), _name("PTimeoutConnKYT"),
      _busy(0), _idleTime(0), _pollInterval(POLL_MILLISECONDS),
      _logger(PLogManagerKYT::makeLogManager("PTimeoutConnKYT", ds)) {}

PTimeoutConnKYT::~PTimeoutConnKYT() {
    _trace("+ PTimeoutConnKYT::~PTimeoutConnKYT");
    stop();
    _trace("- out PTimeoutConnKYT::~PTimeoutConnKYT");
}

void PTimeoutConnKYT::_trace(const TQString& text) {
    if (_logger != nullptr && _logger->isEnabled_trace()) _logger->trace(text);
}

void PTimeoutConnKYT::_record(std::exception_ptr error) {
    std::lock_guard<std::mutex> lock(_errorLock);
    _error = error;
}

std::exception_ptr PTimeoutConnKYT::getError() {
    std::lock_guard<std::mutex> lock(_errorLock);
    return _error;
}

int PTimeoutConnKYT::isRunning() { return _running.load(); }

void PTimeoutConnKYT::start() {
    _trace(TQString("+ PTimeoutConnKYT::start() with _timeout(msec)=") + TQString(static_cast<long>(_timeout)));
    // A thread that ended by itself stays joinable, so starting again does nothing until stop()
    // has joined it.
    if (_thread.joinable()) return;   // started once already
    {
        // A stop() with no thread leaves the flag set; uncleared, the first wait would return at
        // once and count a poll step that never passed.
        std::lock_guard<std::mutex> lock(_eventLock);
        _stopSignalled = false;
    }
    _running = 1;
    try {
        _thread = os::startThread([this] { ThreadMemberFunc(); });
    } catch (const std::system_error&) {
        _running = 0;
        try {
            vloRaise<TQSystemError>(" create thread fails", 0, PThrowSite{"PTimeoutConnKYT::start"});
        } catch (...) {
            _record(std::current_exception());
        }
    }
    _trace("- PTimeoutConnKYT::start()");
}

void PTimeoutConnKYT::stop() {
    _trace("+ in PTimeoutConnKYT:stop()");
    _running = 0;
    {
        // Set under the lock so the thread cannot test the flag and then fall asleep past the
        // notification.
        std::lock_guard<std::mutex> lock(_eventLock);
        _stopSignalled = true;
    }
    _stopEvent.notify_all();
    // Joined also when the thread ended by itself.
    if (_thread.joinable()) _thread.join();
    _trace("- out PTimeoutConnKYT:stop()");
}

void PTimeoutConnKYT::startTiming() {
    _busy = 0;
    _idleTime = 0;
}

void PTimeoutConnKYT::stopTiming() {
    _busy = 1;
    _idleTime = 0;
}

unsigned PTimeoutConnKYT::ThreadMemberFunc() {
    // Nothing may leave the thread body: the process would end.
    try {
        _trace("+ PTimeoutConnKYT::ThreadMemberFunc()");
        while (_running.load() == 1) {
            {
                std::unique_lock<std::mutex> lock(_eventLock);
                _stopEvent.wait_for(lock, std::chrono::milliseconds(_pollInterval), [this] { return _stopSignalled; });
                _stopSignalled = false;
            }
            if (_busy.load() == 1 || _running.load() == 0) continue;
            _idleTime += _pollInterval;
            // With 10 s the limit is 10000: idle times of 3000, 6000 and 9000 pass on, and 12000
            // closes.
            if (_idleTime.load() <= _timeout) continue;
            _trace(".. PTimeoutConnKYT::ThreadMemberFunc, call _ds->disconnectDB()");
            if (_busy.load() == 0 && _running.load() == 1) {
                TQDatastoreKYT* ds = datastoreKYTOf(_ds);
                if (ds != nullptr) sessionOfKYT(*ds).disconnectDB();
                // Counting starts afresh, so the next disconnect needs another full idle period.
                _idleTime = 0;
            }
        }
        _trace("- PTimeoutConnKYT::ThreadMemberFunc()");
        return 0;
    } catch (...) {
        _record(std::current_exception());
        _running = 0;
        return 1;
    }
}
