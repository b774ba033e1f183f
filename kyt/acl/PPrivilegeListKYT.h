#pragma once
// What privilege sets, privilege groups and ACLs share: their owned lists of
// pointer elements, the caching option, and the datastore's authorization
// management.
#include <memory>

#include "PClsEnvKYT.h"
#include "PThrow.h"
#include "TQAny.h"
#include "TQSequentialCollection.h"
#include "TQString.h"
#include "tqCollection.h"
#include "tqIterator.h"

class TQAuthorizationMgmtKYT;
class TQPrivilegeKYT;
class tqDatastore;

namespace pacl {

// Calls `each` with the pointer of every element, in order.
template <class T, class F>
void forEach(tqCollection* list, F each) {
    if (list == nullptr) return;
    std::unique_ptr<tqIterator> it(list->createIterator());
    while (it->more()) {
        TQAny* any = it->next();
        each(static_cast<T*>(any->value()));
    }
}

// Deletes every element and empties the list.
template <class T>
void clear(tqCollection* list) {
    forEach<T>(list, [](T* p) { delete p; });
    if (list != nullptr) list->removeAllElements();
}

// Deletes every element and the list.
template <class T>
void destroy(tqCollection* list) {
    clear<T>(list);
    delete list;
}

// Adds a copy of every non-null element of `from` to `into`, in order.
template <class T>
void copyElements(tqCollection* from, tqCollection* into) {
    forEach<T>(from, [&](T* p) {
        if (p != nullptr) into->addElement(TQAny(static_cast<void*>(new T(*p))));
    });
}

// What a first asking with caching on answers: the non-null elements of
// `fetched` are taken over into `own` and their copies (made by `copy`)
// listed, null when none came; `fetched` itself is freed.
template <class T, class Copy>
tqCollection* keepFetched(tqCollection* fetched, tqCollection* own, Copy copy) {
    tqCollection* result = nullptr;
    if (fetched != nullptr && fetched->cardinality() > 0) {
        result = new TQSequentialCollection();
        forEach<T>(fetched, [&](T* p) {
            if (p == nullptr) return;
            own->addElement(TQAny(static_cast<void*>(p)));
            result->addElement(TQAny(static_cast<void*>(copy(p))));
        });
    }
    delete fetched;
    return result;
}

template <class T>
tqCollection* keepFetched(tqCollection* fetched, tqCollection* own) {
    return keepFetched<T>(fetched, own, [](T* p) { return new T(*p); });
}

// Notes a rename of an object named `current` (empty: it had no name yet,
// which is no rename): the flag goes up and the old name is kept.
inline void noteRename(const TQString& current, int& nameChanged, TQString& oldName) {
    if (current.length() > 0) {
        nameChanged = 1;
        oldName = current;
    }
}

// Takes the element pointing to `element` out of the list (not deleted);
// the others keep their order.
void removeElement(tqCollection* list, const void* element);

// Removes and deletes the first non-null element that `matches`; none is
// TQUsageError `missing` + `what`.
template <class T, class Match>
void removeFirst(tqCollection* list, Match matches, int missing, const TQString& what, const PThrowSite& site) {
    T* found = nullptr;
    forEach<T>(list, [&](T* held) {
        if (found == nullptr && held != nullptr && matches(held)) found = held;
    });
    if (found == nullptr)
        vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(missing) + what, static_cast<unsigned long>(missing), site);
    removeElement(list, found);
    delete found;
}

// Option 71 (definition caching) as 0 or 1; any other value is core 313.
long cachingOption(tqDatastore* ds, const PThrowSite& site);

TQAuthorizationMgmtKYT* authorizationOf(tqDatastore* ds);

// Copies of the privileges of `list`, or null when it holds none.
tqCollection* copyPrivileges(tqCollection* list);

}  // namespace pacl
