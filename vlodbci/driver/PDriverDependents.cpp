#include "PDriverDependents.h"

#include <algorithm>
#include <iterator>

namespace KYT {

void PDriverDependents::adopt(PDriverDependent* dependent) { _dependents.push_back(dependent); }

void PDriverDependents::forget(PDriverDependent* dependent) {
    // Objects mostly go in the reverse order of their making.
    auto it = std::find(_dependents.rbegin(), _dependents.rend(), dependent);
    if (it != _dependents.rend()) _dependents.erase(std::next(it).base());
}

void PDriverDependents::detachAll() { _detach(true); }

void PDriverDependents::detachSessionBound() { _detach(false); }

void PDriverDependents::_detach(bool everything) {
    // The list is settled before any object is told: a detaching object
    // must not find itself still listed, nor change the list being walked.
    std::vector<PDriverDependent*> detached, kept;
    for (PDriverDependent* dependent : _dependents)
        (everything || !dependent->_outlivesSession() ? detached : kept).push_back(dependent);
    _dependents.swap(kept);
    for (PDriverDependent* dependent : detached) dependent->_detach();
}

}  // namespace KYT
