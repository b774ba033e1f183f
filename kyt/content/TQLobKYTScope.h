#pragma once
// What every source unit of the content object shares: its throws and the
// trace scope that wraps each traced operation, writing the entry and exit
// lines and, when an exception passes, the propagation line before the
// same exception goes on unchanged. Internal to the content object.
#include "PClsEnvKYT.h"
#include "PThrow.h"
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

// A connector message: its catalogue text, then `appended` as it is.
template <class E>
[[noreturn]] void raise(int id, TQString appended, const char* function, unsigned long line) {
    TQString text = PClsEnvKYT::gantryMsg(id);
    text += appended;
    vloRaise<E>(text, static_cast<unsigned long>(id), PThrowSite{"TQLobKYT", function, line});
}

// A connector message whose insert follows as " [insert]".
template <class E>
[[noreturn]] void raiseInsert(int id, TQString insert, const char* function, unsigned long line) {
    vloRaise<E>(PClsEnvKYT::gantryMsg(id, static_cast<const char*>(insert)), static_cast<unsigned long>(id),
                PThrowSite{"TQLobKYT", function, line});
}

// A core message followed by `appended`.
template <class E>
[[noreturn]] void raiseCore(int id, TQString appended, const char* function, unsigned long line) {
    vloRaiseCore<E>(static_cast<unsigned long>(id), {"TQLobKYT", function, line}, static_cast<const char*>(appended));
}

}  // namespace lobkyt
