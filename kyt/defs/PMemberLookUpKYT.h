#pragma once
// The member look-up of the datastore definition: from a new list of new
// definitions, the one whose name (as `nameOf` reads it) is the asked one
// by isSameName (surrounding blanks stripped, case kept). A later match
// replaces an earlier one; every element not answered, and the list, are
// deleted. A null name matches nothing.
#include "PDefCollectionKYT.h"
#include "TQAttrDefKYT.h"
#include "TQDatastoreDefKYT.h"

template <class T, class NameOf>
T* memberLookUpKYT(tqCollection* list, const char* name, NameOf nameOf) {
    return PDefCollectionKYT::takeLastMatch<T>(
        list, [&](T* element) { return name != nullptr && TQDatastoreDefKYT::isSameName(nameOf(element), name); });
}

// An attribute's name inside its group (its own name for one outside any).
inline TQString memberNameKYT(tqAttrDef* a) {
    auto* attr = dynamic_cast<TQAttrDefKYT*>(a);
    return attr ? attr->getAttrGroupMemberName() : a->getName();
}
