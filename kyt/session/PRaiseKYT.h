#pragma once
// The throws of the definition objects with a text of the connector's
// catalogue: the catalogue text of the number, then the insert appended
// directly; or, where a check builds its own text, that text as it is.
#include "PClsEnvKYT.h"
#include "PThrow.h"
#include "TQLogMessageInserts.h"

#include <initializer_list>

template <class E>
[[noreturn]] void raiseKYT(unsigned long id, const char* insert, const PThrowSite& site) {
    TQString text = PClsEnvKYT::gantryMsg(static_cast<int>(id));
    text += insert ? insert : "";
    vloRaise<E>(text, id, site);
}

// A connector message with its inserts: the catalogue's text, which
// places none of its own, lists them after itself.
template <class E>
[[noreturn]] void raiseInsertsKYT(unsigned long id, std::initializer_list<TQString> inserts, const PThrowSite& site) {
    TQLogMessageInserts list;
    for (const TQString& insert : inserts) list.insert(insert);
    vloRaise<E>(PClsEnvKYT::gantryMsg(static_cast<int>(id)), id, site, list);
}

template <class E>
[[noreturn]] void raiseTextKYT(unsigned long id, const char* text, const PThrowSite& site) {
    vloRaise<E>(text, id, site);
}
