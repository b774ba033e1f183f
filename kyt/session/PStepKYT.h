#pragma once
// A step that undoes what it did when it fails: `undo` runs first on any
// failure, then a TQException passes on with the step's location and
// anything else becomes what `raiseOther` raises there (TQException 3854
// unless the caller says otherwise).
#include <utility>

#include "PRaiseKYT.h"
#include "TQException.h"

template <class Undo, class Body, class RaiseOther>
auto runStepKYT(const PThrowSite& site, Undo&& undo, Body&& body, RaiseOther&& raiseOther) -> decltype(body()) {
    try {
        return body();
    } catch (TQException& e) {
        undo();
        e.addLocation(vloLocation(site));
        throw;
    } catch (...) {
        undo();
        raiseOther();
        throw;
    }
}

template <class Undo, class Body>
auto runStepKYT(const PThrowSite& site, Undo&& undo, Body&& body) -> decltype(body()) {
    return runStepKYT(site, std::forward<Undo>(undo), std::forward<Body>(body),
                      [&] { vloRaiseKYT<TQException>(3854, site); });
}
