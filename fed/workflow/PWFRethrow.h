#pragma once
// What a procedure object raised, with the definition method's location
// added and logged at error level, for the caller to throw again as the
// class the application sees.
#include "PThrow.h"
#include "TQException.h"
#include "TQLogAccessor.h"
#include "tqLog.h"

template <class E>
E vloLocatedCopy(const E& caught, const PThrowSite& site) {
    E copy(caught);
    copy.addLocation(vloLocation(site));
    TQLogAccessor::getInstance()->error(copy);
    return copy;
}

// Runs `work`, a definition method's call of its procedure object, and
// throws what it raises again as above, with `site` (the method's) added.
template <class Work>
decltype(auto) vloCallRethrowing(const PThrowSite& site, Work&& work) {
    try {
        return work();
    } catch (const TQException& e) {
        throw vloLocatedCopy<TQException>(e, site);
    }
}
