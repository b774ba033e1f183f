#pragma once
#include "vloexport.h"
// The one log manager every class of the compiler writes through, and the
// trace conventions its operations share.
#include <utility>

#include "PLogManagerKYT.h"
#include "PMethodFrameKYT.h"
#include "PTraceScopeKYT.h"

class PVector;
class TQString;

namespace xqpe {
VLO_EXPORT PLogManagerKYT* semanticsLog();
// The debug line written before a node frees something it owns.
VLO_EXPORT void traceDelete(const char* scope, const void* address);
// Frees an owned string or vector (never a vector's elements) after its
// debug line and clears the member; nothing for null.
template <class T>
void freeOwned(const char* scope, T*& owned) {
    if (!owned) return;
    traceDelete(scope, owned);
    delete owned;
    owned = nullptr;
}
// The same for a text and a vector, for callers without the full types.
VLO_EXPORT void freeText(const char* scope, TQString*& text);
VLO_EXPORT void freeVector(const char* scope, PVector*& vector);
// A new vector holding the same element pointers; an empty one for null.
VLO_EXPORT PVector* sameElements(PVector* from);

// Runs body inside the entry and exit scope of the compiler's trace; an
// exception passing through is traced and rethrown unchanged.
template <class Body>
auto traced(const char* scope, Body&& body) {
    return inMethodFrameKYT(semanticsLog(), scope, std::forward<Body>(body));
}
}  // namespace xqpe

// A destructor's work: inside its trace scope, named after the class, each
// owned string or vector is deleted.
template <class... T>
void xqpeDeleteAllOwned(const char* scope, T*&... owned) {
    PTraceScopeKYT lines(xqpe::semanticsLog(), scope);
    (xqpe::freeOwned(scope, owned), ...);
}
