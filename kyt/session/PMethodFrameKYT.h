#pragma once
// The frame of a traced method of the main connector: the entry and exit
// lines of a trace scope around the body, and the warning line of the
// catch-all before an exception goes on unchanged.
#include "PTraceScopeKYT.h"

class tqLog;

template <class Body>
auto inMethodFrameKYT(tqLog* log, const char* name, Body&& body) -> decltype(body()) {
    PTraceScopeKYT scope(log, name);
    try {
        return body();
    } catch (...) {
        PTraceScopeKYT::tracePropagated(log, name);
        throw;
    }
}
