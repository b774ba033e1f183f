#pragma once
// What every source unit of the content object shares: the raise family
// and the trace scope that wraps each traced operation, writing the entry and exit
// lines and, when an exception passes, the propagation line before the
// same exception goes on unchanged. Internal to the content object.
#include "PMethodFrameKYT.h"
#include "PRaiseKYT.h"
#include "PTraceScopeKYT.h"

namespace lobkyt {

template <class F>
decltype(auto) traced(tqLog* log, const char* name, F&& body, int kind = PTraceScopeKYT::TRACE_SCOPE) {
    return _inMethodFrameOfKYT(log, name, std::forward<F>(body), kind);
}

// The content object's own manager: its scopes ask nothing while quiet.
template <class F>
decltype(auto) traced(PLogManagerKYT* log, const char* name, F&& body, int kind = PTraceScopeKYT::TRACE_SCOPE) {
    return _inMethodFrameOfKYT(log, name, std::forward<F>(body), kind);
}

}  // namespace lobkyt
