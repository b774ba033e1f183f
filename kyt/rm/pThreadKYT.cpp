/*
 * Runs the virtual _run either on a thread of its own or on the caller's, both through _entry,
 * which keeps exceptions in and marks the end of the work. A started thread must be joined; the
 * destructor does it if join has not.
 */
#include "pThreadKYT.h"

#include <cstdio>

#include "PLogManagerKYT.h"
#include "TQLogAccessor.h"
#include "tqLog.h"

pThreadKYT::pThreadKYT() : _state(CREATED), _threadId(0) {
    tqLog* log = TQLogAccessor::getInstance("PTxManagerKYT");
    if (log != nullptr && log->isEnabled_trace_entry_exit()) {
        char line[64];
        std::snprintf(line, sizeof line, " pThreadKYT::pThreadKYT() %p", static_cast<void*>(this));
        log->trace_entry_exit(line);
    }
}

// Derived members are already destroyed when this join runs, so a subclass whose _run uses them
// must be joined before its own destruction.
pThreadKYT::~pThreadKYT() {
    if (_thread.joinable()) _thread.join();
}

long pThreadKYT::start() {
    _state = STARTING;
    // The starter sends the other orders meanwhile and then joins them all.
    if (_thread.start(&pThreadKYT::_entry, this) != 0) {
        _state = NOT_CREATED;
        PLogManagerKYT* log = PLogManagerKYT::getDefaultLogManager();
        if (log != nullptr) log->error("** failed to create thread : ");
        return -1;
    }
    _threadId = _thread.id();
    return _threadId;
}

void pThreadKYT::runHere() {
    _state = STARTING;
    _entry(this);
}

void pThreadKYT::_entry(void* self) {
    pThreadKYT* thread = static_cast<pThreadKYT*>(self);
    // Nothing may leave a thread body: the process would end.
    try {
        thread->_run();
    } catch (...) {
    }
    // Set after an exception too: it says only that _run ended, and it replaces whatever _run set
    // through _setState.
    thread->_state = RUN_RETURNED;
}

void pThreadKYT::join() {
    if (_thread.joinable()) _thread.join();
}

int pThreadKYT::getState() { return _state; }
long pThreadKYT::getThreadId() { return _threadId; }
void pThreadKYT::_run() {}
void pThreadKYT::_setState(int state) { _state = state; }
