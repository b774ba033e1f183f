#pragma once
// Internal to the definition cache: the frame of one cache operation.
#include <vector>

#include "PDatastoreDefCacheKYT.h"
#include "PDefCollectionKYT.h"
#include "PMutexWrapper.h"
#include "PThrow.h"
#include "PVector.h"
#include "TQSequentialCollection.h"

// Holds the cache's lock for a whole operation and counts the depth, so
// that option 71 is read once for the outermost call and shared by every
// nested step and worker call-back on the same thread.
// It takes the lock itself rather than through a counting guard, which
// would only add calls to every look-up.
class PDatastoreDefCacheKYT::Call {
public:
    explicit Call(PDatastoreDefCacheKYT* cache) : _cache(cache) {
        cache->_mutex.lock();
        ++cache->_callDepth;
    }
    ~Call() {
        if (--_cache->_callDepth == 0) {
            _cache->_callCaching = -1;
            _cache->_retired.trim();
        }
        _cache->_mutex.unlock();
    }

private:
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;
    PDatastoreDefCacheKYT* _cache;
};

namespace PCacheCallKYT {

// Runs f; a TQException passing through gets the operation's location.
template <class F>
auto located(const PThrowSite& site, F f) -> decltype(f()) {
    try {
        return f();
    } catch (TQException& e) {
        e.addLocation(vloLocation(site));
        throw;
    }
}

// Deletes what each holder holds and leaves it null.
template <class... Held>
void dropAll(Held*&... held) {
    ((delete held, held = nullptr), ...);
}

// A kind's load: makes its list and its indexes by name and by key as
// needed, then enters each definition `each` hands on; one whose name or key
// is taken is dropped, not half held.
inline void makeIndexes(PVector*& list, PKeyStringCollection*& byName, PKeyLongCollection*& byKey) {
    if (list == nullptr) list = new PVector(10, 0);
    if (byName == nullptr) byName = new PKeyStringCollection(0, 1);
    if (byKey == nullptr) byKey = new PKeyLongCollection(0, 1);
}

template <class Def, class Each, class KeyOf>
void enterUnique(Each each, PVector*& list, PKeyStringCollection*& byName, PKeyLongCollection*& byKey, KeyOf keyOf) {
    makeIndexes(list, byName, byKey);
    each([&](Def* def) {
        if (byName->elementWithKey(def->getName()) != nullptr || byKey->elementWithKey(keyOf(def)) != nullptr) {
            delete def;
            return;
        }
        byName->add(def, def->getName());
        byKey->add(def, keyOf(def));
        list->addLast(def);
    });
}

// The names of a kind's list, last first when `lastFirst`; null with the
// count untouched for an empty or missing list.
template <class Def>
TQString* namesIn(PVector* list, long& count, bool lastFirst = false) {
    if (list == nullptr || list->size() == 0) return nullptr;
    const unsigned long n = list->size();
    TQString* names = new TQString[n];
    for (unsigned long i = 0; i < n; ++i) names[i] = static_cast<Def*>((*list)[lastFirst ? n - 1 - i : i])->getName();
    count = static_cast<long>(n);
    return names;
}

// The names as a new array, and their number in `count`; null for none.
inline TQString* nameArray(const std::vector<TQString>& names, long& count) {
    count = static_cast<long>(names.size());
    if (names.empty()) return nullptr;
    TQString* out = new TQString[names.size()];
    for (size_t i = 0; i < names.size(); ++i) out[i] = names[i];
    return out;
}

// After a server change succeeded, a cache step that cannot apply resets
// the kind: the server holds the truth and the next look-up reloads it.
template <class Step, class Reset>
void stepOrReset(Step step, Reset reset) {
    try {
        step();
    } catch (const TQException&) {
        reset();
    }
}

// A new collection of clones of every entry of a by-id map (null without
// a map); a clone that fails takes the ones made before it along.
template <class Def>
tqCollection* clonedEntries(PKeyLongCollection* byId) {
    if (byId == nullptr) return nullptr;
    auto* out = new TQSequentialCollection();
    try {
        PKeyLongCollection::Cursor c(*byId);
        for (c.setToFirst(); c.isValid(); c.setToNext())
            PDefCollectionKYT::add<tqEntityDef>(out, static_cast<Def*>(c.element())->clone());
    } catch (...) {
        PDefCollectionKYT::deleteAll<tqEntityDef>(out);
        throw;
    }
    return out;
}

}  // namespace PCacheCallKYT
