#pragma once
// What a procedure object raised, with the definition method's location
// added, logged at error level and thrown again as the class the
// application sees.
#include "PThrow.h"
#include "TQException.h"
#include "TQLogAccessor.h"
#include "tqLog.h"

template <class E>
[[noreturn]] inline void vloRethrowAs(const E& caught, const PThrowSite& site) {
    E copy(caught);
    copy.addLocation(vloLocation(site));
    TQLogAccessor::getInstance()->error(copy);
    throw copy;
}
