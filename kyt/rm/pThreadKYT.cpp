#include "pThreadKYT.h"

#include <functional>
#include <system_error>

#include "PLogManagerKYT.h"

pThreadKYT::pThreadKYT() : _state(CREATED), _threadId(0) {}

pThreadKYT::~pThreadKYT() {
    if (_thread.joinable()) _thread.join();
}

long pThreadKYT::start() {
    _state = STARTING;
    try {
        _thread = std::thread(&pThreadKYT::_entry, this);
    } catch (const std::system_error&) {
        _state = NOT_CREATED;
        PLogManagerKYT* log = PLogManagerKYT::getDefaultLogManager();
        if (log != nullptr) log->error("** failed to create thread : ");
        return -1;
    }
    _threadId = static_cast<long>(std::hash<std::thread::id>()(_thread.get_id()) & 0x7fffffffL);
    if (_threadId == 0) _threadId = 1;
    return _threadId;
}

void pThreadKYT::_entry() {
    // Nothing may leave a thread body: the process would end.
    try {
        _run();
    } catch (...) {
    }
    _state = RUN_RETURNED;
}

void pThreadKYT::join() {
    if (_thread.joinable()) _thread.join();
}

int pThreadKYT::getState() { return _state; }
long pThreadKYT::getThreadId() { return _threadId; }
void pThreadKYT::_run() {}
void pThreadKYT::_setState(int state) { _state = state; }
