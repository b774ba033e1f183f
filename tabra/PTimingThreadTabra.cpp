#include "PTimingThreadTabra.h"

#include <chrono>
#include <system_error>

#include "TQException.h"
#include "TQPoolTabra.h"
#include "os/OsThread.h"

namespace {
std::atomic<long> minuteMilliseconds{60000};
}

void PTimingThreadTabra::setMinuteLength(long milliseconds) { minuteMilliseconds = milliseconds > 0 ? milliseconds : 60000; }

long PTimingThreadTabra::minuteLength() { return minuteMilliseconds; }

PTimingThreadTabra::PTimingThreadTabra(TQPoolTabra* pool) : _pool(pool), _running(0), _interval(10000) {}

PTimingThreadTabra::~PTimingThreadTabra() { _stop(); }

void PTimingThreadTabra::_stop() {
    {
        std::lock_guard<std::mutex> lock(_sleepMutex);
        _running = 0;
    }
    _wake.notify_all();
    if (_thread.joinable()) _thread.join();
}

void PTimingThreadTabra::start() {
    _running = 1;
    try {
        _thread = os::startThread([this] { ThreadMemberFunc(); });
    } catch (const std::system_error&) {
        _running = 0;
    }
}

int PTimingThreadTabra::isRunning() const { return _running; }

int PTimingThreadTabra::ThreadMemberFunc() {
    try {
        while (_running == 1) {
            int minutes = _pool->_lockedTimeOut();
            if (minutes != 0) _interval = static_cast<long>(minutes) * minuteMilliseconds;
            {
                // Sleeps the interval unless the pool stops the reaper first.
                std::unique_lock<std::mutex> lock(_sleepMutex);
                _wake.wait_for(lock, std::chrono::milliseconds(_interval), [this] { return _running != 1; });
            }
            if (_running != 1) break;
            if (minutes <= 0) continue;
            _pool->_reap();
        }
    } catch (const TQException&) {
        _running = 0;
        return 1;
    }
    return 0;
}
