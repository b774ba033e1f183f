#pragma once
// The frame of a traced method of the main connector: the entry and exit
// lines of a trace scope around the body, and the warning line of the
// catch-all before an exception goes on unchanged.
#include <utility>

#include "PTraceScopeKYT.h"

class tqLog;

// Any log, or the connector's own manager, whose scope asks nothing while
// its level is silent; `kind` is the scope's.
template <class Log, class Body>
auto _inMethodFrameOfKYT(Log* log, const char* name, Body&& body, int kind = PTraceScopeKYT::TRACE_SCOPE)
    -> decltype(body()) {
    PTraceScopeKYT scope(log, name, kind);
    try {
        return body();
    } catch (...) {
        PTraceScopeKYT::tracePropagated(log, name);
        throw;
    }
}

template <class Body>
auto inMethodFrameKYT(tqLog* log, const char* name, Body&& body) -> decltype(body()) {
    return _inMethodFrameOfKYT(log, name, std::forward<Body>(body));
}

template <class Body>
auto inMethodFrameKYT(PLogManagerKYT* log, const char* name, Body&& body) -> decltype(body()) {
    return _inMethodFrameOfKYT(log, name, std::forward<Body>(body));
}
