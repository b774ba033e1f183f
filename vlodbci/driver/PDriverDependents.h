#pragma once
// The objects that depend on one connection's handles, in the order of
// their making. The connection detaches them before it frees the handles
// they use; each object adopts itself when made and is forgotten when it
// goes first.
#include <vector>

#include "PDriverDependent.h"

namespace KYT {

class PDriverDependents {
public:
    PDriverDependents() = default;
    PDriverDependents(const PDriverDependents&) = delete;
    PDriverDependents& operator=(const PDriverDependents&) = delete;

    void adopt(PDriverDependent* dependent);
    void forget(PDriverDependent* dependent);
    // Detaches every object and forgets them all.
    void detachAll();
    // Detaches the objects that need a session and keeps those that
    // outlive it, for a connection whose session ends before its handles.
    void detachSessionBound();

private:
    void _detach(bool everything);

    std::vector<PDriverDependent*> _dependents;
};

}  // namespace KYT
