#pragma once
// What every source unit of the content object shares: the raise family
// and the trace scope that wraps each traced operation, writing the entry and exit
// lines and, when an exception passes, the propagation line before the
// same exception goes on unchanged. Internal to the content object.
#include "PRaiseKYT.h"
#include "PTraceScopeKYT.h"

namespace lobkyt {

template <class F>
decltype(auto) traced(tqLog* log, const char* name, F&& body, int kind = PTraceScopeKYT::TRACE_SCOPE) {
    PTraceScopeKYT scope(log, name, kind);
    try {
        return body();
    } catch (...) {
        PTraceScopeKYT::tracePropagated(log, name);
        throw;
    }
}

}  // namespace lobkyt
