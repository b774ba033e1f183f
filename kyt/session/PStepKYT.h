#pragma once
// A step that undoes what it did when it fails: `undo` runs first on any
// failure, then a TQException passes on with the step's location and
// anything else becomes TQException 3854 there.
#include <utility>

#include "PRaiseKYT.h"
#include "TQException.h"

template <class Undo, class Body>
auto runStepKYT(const PThrowSite& site, Undo&& undo, Body&& body) -> decltype(body()) {
    try {
        return body();
    } catch (TQException& e) {
        undo();
        e.addLocation(vloLocation(site));
        throw;
    } catch (...) {
        undo();
        vloRaiseKYT<TQException>(3854, site);
    }
}
