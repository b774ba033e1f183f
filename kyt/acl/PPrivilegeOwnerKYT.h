#pragma once
// The privilege-list operations that privilege sets and groups share; the
// owner supplies its list, its messages and its locations.
#include <memory>

#include "PClsEnvKYT.h"
#include "PPrivilegeListKYT.h"
#include "PThrow.h"
#include "TQPrivilegeKYT.h"

namespace pacl {

// Adds `privilege` (taken over) unless a held one has its code (not -1) or
// its name (not empty): then TQUsageError `duplicate` + the name.
inline void addPrivilegeTo(tqCollection* list, tqPrivilege* privilege, int duplicate, const PThrowSite& site) {
    if (privilege == nullptr) return;
    auto* added = static_cast<TQPrivilegeKYT*>(privilege);
    const long code = added->getID();
    const TQString name = added->getName();
    forEach<TQPrivilegeKYT>(list, [&](TQPrivilegeKYT* held) {
        if (held == nullptr) return;
        if ((code != -1 && code == held->getID()) || (name.length() > 0 && name == held->getName()))
            vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(duplicate) + name, static_cast<unsigned long>(duplicate),
                                   site);
    });
    list->addElement(TQAny(static_cast<void*>(added)));
}

// Removes and deletes the first privilege that `matches`; none is
// TQUsageError 3767 + `what`.
template <class Match>
void removePrivilegeFrom(tqCollection* list, Match matches, const TQString& what, const PThrowSite& site) {
    removeFirst<TQPrivilegeKYT>(list, matches, 3767, what, site);
}

// The listing with caching: option 0 asks every time; option 1 asks once,
// keeps what came and answers copies. The authorization management is the
// session's, taken at each asking: a disconnect frees it.
template <class Ask>
tqCollection* listCached(tqDatastore* ds, tqCollection* own, int& retrieved, Ask ask, const PThrowSite& site) {
    const long option = cachingOption(ds, site);
    if (option == 0) return ask(authorizationOf(ds));
    if (retrieved == 1) return copyPrivileges(own);
    tqCollection* result = keepFetched<TQPrivilegeKYT>(ask(authorizationOf(ds)), own);
    retrieved = 1;
    return result;
}

// Names of what listPrivileges gives; null (count untouched) for none.
inline TQString* namesOf(tqCollection* listed, long& count) {
    if (listed == nullptr || listed->cardinality() == 0) {
        delete listed;
        return nullptr;
    }
    count = static_cast<long>(listed->cardinality());
    auto* names = new TQString[static_cast<size_t>(count)];
    long i = 0;
    forEach<TQPrivilegeKYT>(listed, [&](TQPrivilegeKYT* p) {
        if (p != nullptr) names[i] = p->getName();
        ++i;
        delete p;
    });
    delete listed;
    return names;
}

}  // namespace pacl
