#pragma once
// Internal to the definition cache: the frame of one cache operation.
#include "PDatastoreDefCacheKYT.h"
#include "PDefCollectionKYT.h"
#include "PMutexWrapper.h"
#include "PThrow.h"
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
            if (_cache->_retired.size() > kRetiredKept) _cache->_trimRetired();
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
