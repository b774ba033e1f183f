/*
 * Keeps routing definitions in memory and finds them again by name, item id or code. PTQDDOCache
 * owns its DDOs through _byPid; _byItemId, _byName and _filed refer to the same objects and must
 * change with it, which the adjustCache for one DDO does, while returnCache lends the DDOs out
 * uncopied. PWorkFlowObjectCache owns the objects in _table and hands out clones. Completeness is
 * recorded apart from the content, as type bits in _cacheState or as the flag _complete. The
 * handle creates the five caches and frees them together.
 */
#include "PDocRoutingCacheKYT.h"

#include <memory>
#include <string>
#include <vector>

#include "PLogManagerKYT.h"
#include "PRoutingDDOKYT.h"
#include "PRoutingGuardKYT.h"
#include "PSessionKYT.h"
#include "TQDDO.h"
#include "TQDocRoutingServiceMgmtKYT.h"
#include "TQPidKYT.h"
#include "TQSequentialCollection.h"
#include "TQWorkFlowActionKYT.h"
#include "TQWorkFlowActionListKYT.h"
#include "os/OsProcess.h"
#include "tqIterator.h"

namespace {

// The caller passes __LINE__, since taken in here it would give this one line for every site.
PThrowSite site(const char* method, unsigned long line) { return PThrowSite{method, line}; }

std::string keyOf(const TQString& text) { return std::string(static_cast<const char*>(text), text.length()); }

// elementOf stores a tqDataObjectBase pointer, so value() is cast back to that type before the
// dynamic_cast. An object that is no TQDDO gives null, which adjustCache passes over.
TQDDO* ddoOf(const TQAny* element) {
    return dynamic_cast<TQDDO*>(static_cast<tqDataObjectBase*>(element->value()));
}

TQAny elementOf(TQDDO* ddo) { return TQAny(static_cast<tqDataObjectBase*>(ddo)); }

// The item id of a DDO's identifier (its first id string).
TQString itemIdOf(TQDDO* ddo) {
    const TQPid* pid = ddo->getPidObject();
    if (pid == nullptr) return TQString("");
    // A TQPidKYT gives its item id directly; an identifier of another class is first parsed from
    // its pid string.
    if (auto* own = dynamic_cast<const TQPidKYT*>(pid)) return const_cast<TQPidKYT*>(own)->getItemId();
    TQPidKYT parsed(const_cast<TQPid*>(pid)->pidString());
    return parsed.getItemId();
}

TQString pidOf(TQDDO* ddo) {
    const TQPid* pid = ddo->getPidObject();
    return pid == nullptr ? TQString("") : const_cast<TQPid*>(pid)->pidString();
}

// Deletes each owned object in turn and forgets it.
template <class... T>
void dropAll(T*&... owned) {
    ((delete owned, owned = nullptr), ...);
}

}  // namespace

// ---------------------------------------------------------------- definition DDOs

PTQDDOCache::PTQDDOCache(int buckets, TQDocRoutingServiceMgmtKYT* manager, long defaultTypes, long allTypes,
                         const char* nameAttr, const char* typeAttr)
    : _buckets(buckets),
      _defaultTypes(defaultTypes),
      _allTypes(allTypes),
      _cacheState(0),
      _typeAttr(typeAttr != nullptr ? typeAttr : ""),
      _nameAttr(nameAttr != nullptr ? nameAttr : ""),
      _manager(manager) {}

// Destruction frees everything without asking the caching option: the
// answer may be an exception, or "off", which would leak every DDO, and the
// datastore may be gone by now.
PTQDDOCache::~PTQDDOCache() {
    // The indexes and _filed go first because they only refer to the DDOs that _byPid owns;
    // clearing _filed also frees the kept readings before their DDOs.
    _byName.reset();
    _byItemId.reset();
    _filed.clear();
    _byPid.forEach([](TQDDO* ddo) { delete ddo; });
    _byPid.clear();
}

// Uses the keys recorded at filing time. Say A and then B, with different pids, are both filed
// under the name X: _byName now gives B for X, though A's record still says X. Dropping A later
// must therefore leave that entry alone.
void PTQDDOCache::_dropIndexesOf(TQDDO* ddo) {
    auto filed = _filed.find(ddo);
    if (filed == _filed.end()) return;
    // A key that names another DDO by now stays.
    if (_byItemId && _byItemId->find(filed->second.itemId) == ddo) _byItemId->remove(filed->second.itemId);
    if (_byName && _byName->find(filed->second.name) == ddo) _byName->remove(filed->second.name);
    _filed.erase(filed);
}

void PTQDDOCache::adjustCache(TQDDO* ddo, int op) {
    const PThrowSite here = site("PTQDDOCache::adjustCache", __LINE__);
    if (op != 1 && op != 2) vloRaise<TQException>(routing::internalText(here), 562, here);
    if (ddo == nullptr) return;
    // Every key is read before anything is freed: `ddo` may be the cached
    // DDO itself.
    const std::string pid = keyOf(pidOf(ddo));
    const std::string itemId = keyOf(itemIdOf(ddo));
    if (!_byItemId) _byItemId = std::make_unique<routing::PRoutingTableKYT<TQDDO>>();
    if (!_byName) _byName = std::make_unique<routing::PRoutingTableKYT<TQDDO>>();
    if (op == 1) {
        const std::string name = keyOf(getDataAsString(ddo, _nameAttr));
        TQDDO* old = _byPid.find(pid);
        // The DDO already cached may be filed again: its index entries are renewed and it is not
        // deleted. In either case the old _filed record goes, and the kept reading with it.
        if (old != nullptr) {
            _dropIndexesOf(old);
            if (!_byPid.remove(pid)) vloRaise<TQException>(routing::internalText(here), 562, here);
            if (old != ddo) delete old;
        }
        if (!_byPid.add(ddo, pid)) vloRaise<TQException>(routing::internalText(here), 562, here);
        // The newest DDO takes over a shared item id, and below a shared name: the entry is
        // removed first so that add finds the key free.
        _byItemId->remove(itemId);
        if (!_byItemId->add(ddo, itemId)) vloRaise<TQException>(routing::internalText(here), 562, here);
        // A DDO without a name stays out of _byName, so getByName cannot find it, but its pid and
        // item id still can.
        if (!name.empty()) {
            _byName->remove(name);
            if (!_byName->add(ddo, name)) vloRaise<TQException>(routing::internalText(here), 562, here);
        }
        _filed[ddo] = Filed{itemId, name, nullptr};
        return;
    }
    // From here on `ddo` is not read: it served only to supply the keys, and it may be the very
    // object that the delete below frees.
    TQDDO* cached = _byPid.find(pid);
    if (cached != nullptr) {
        const std::string name = keyOf(getDataAsString(cached, _nameAttr));
        if (!_byPid.remove(pid)) vloRaise<TQException>(routing::internalText(here), 562, here);
        if (!name.empty() && _byName->find(name) == cached) _byName->remove(name);
        _dropIndexesOf(cached);
    }
    _byItemId->remove(itemId);
    delete cached;
}

void PTQDDOCache::adjustCache(tqCollection* ddos, int op, long types) {
    if (ddos == nullptr || !_manager->_isCached()) return;
    routing::guarded(site("PTQDDOCache::adjustCache", __LINE__), [&] {
        std::unique_ptr<tqIterator> it(ddos->createIterator());
        while (it->more()) adjustCache(ddoOf(it->next()), op);
        // Bits change only after the whole loop, so a failed fill does not mark its types as
        // complete. With state 67, op 1 and types 4 give 71; op 2 and types 3 then give 68. With
        // types 0 or less the DDOs are handled but the state stays.
        if (types > 0) {
            if (op == 1) _cacheState |= types;
            else _cacheState &= ~types;
        }
        ddos->setName(DDO_CACHE_NAME);
    });
}

// Bit n of `types` selects type value n: 67 is 1 + 2 + 64 and takes the values 0, 1 and 6, so a
// DDO of type 2 (bit 4) is left out. A null type counts as 0. A DDO that lacks the attribute is
// always taken, as is every DDO of a cache without a type attribute. The limit of 63 keeps the
// shift inside a signed 64-bit long.
bool PTQDDOCache::_selected(TQDDO* ddo, long types) {
    if (_typeAttr.length() == 0 || types <= 0) return true;
    const unsigned short id = ddo->dataId(_typeAttr);
    if (id == 0) return true;
    const TQAny type = ddo->getData(id);
    const short value = type.isNull() ? 0 : static_cast<short>(type);
    return value >= 0 && value < 63 && (types & (1L << value)) != 0;
}

tqCollection* PTQDDOCache::returnCache(long types) {
    auto* out = new TQSequentialCollection();
    return routing::guarded(
        site("PTQDDOCache::returnCache", __LINE__),
        [&]() -> tqCollection* {
            out->setName(DDO_CACHE_NAME);
            _byPid.forEach([&](TQDDO* ddo) {
                if (_selected(ddo, types)) out->addElement(elementOf(ddo));
            });
            return out;
        },
        [&] {
            // The elements still belong to the cache, so they are taken out before the collection
            // is deleted.
            out->removeAllElements();
            delete out;
        });
}

void PTQDDOCache::flushCache(long types) {
    if (!_manager->_isCached()) return;
    tqCollection* chosen = nullptr;
    routing::guarded(
        site("PTQDDOCache::flushCache", __LINE__),
        [&] {
            chosen = returnCache(types);
            adjustCache(chosen, 2, types);
            // The elements now point to DDOs that adjustCache has just freed, so the collection is
            // emptied before its deletion can touch them.
            chosen->removeAllElements();
            delete chosen;
            chosen = nullptr;
        },
        [&] {
            // When returnCache fails it deletes its own collection, and nothing is left to do
            // here.
            if (chosen == nullptr) return;
            chosen->removeAllElements();
            delete chosen;
        });
}

// For work nodes this is 127, which also reaches the types 2 to 5 that the default 67 leaves out.
void PTQDDOCache::flushCache() { flushCache(_allTypes); }

// Before the first adjustCache there is no index and nothing is found. The DDO returned stays the
// cache's and is freed when it is replaced or flushed, so a caller must not delete it or hold it
// past that.
TQDDO* PTQDDOCache::getByName(const char* name) {
    return _byName && name != nullptr ? _byName->find(name) : nullptr;
}

TQDDO* PTQDDOCache::getByItemId(const char* itemId) {
    return _byItemId && itemId != nullptr ? _byItemId->find(itemId) : nullptr;
}

PTQDDOCache::Kept* PTQDDOCache::keptOf(TQDDO* ddo) const {
    auto filed = _filed.find(ddo);
    return filed == _filed.end() ? nullptr : filed->second.kept.get();
}

void PTQDDOCache::keep(TQDDO* ddo, std::unique_ptr<Kept>& kept) {
    auto filed = _filed.find(ddo);
    // An earlier reading of the same DDO is destroyed here, which ends the life of a pointer that
    // keptOf gave out for it.
    if (filed != _filed.end()) filed->second.kept = std::move(kept);
}

bool PTQDDOCache::isCached(long types) {
    // -1 asks whether at least one default type is held completely, other values whether all the
    // given bits are. With defaults 67 and state 64, isCached(-1) is true but isCached() is false.
    if (types == -1) return (_cacheState & _defaultTypes) != 0;
    return (_cacheState & types) == types;
}

bool PTQDDOCache::isCached() { return isCached(_defaultTypes); }

long PTQDDOCache::getCacheState() { return _cacheState; }

// ---------------------------------------------------------------- actions and action lists

template <class T>
PWorkFlowObjectCache<T>::PWorkFlowObjectCache(int buckets, TQDocRoutingServiceMgmtKYT* manager)
    : _manager(manager), _buckets(buckets), _complete(false) {}

template <class T>
PWorkFlowObjectCache<T>::~PWorkFlowObjectCache() {
    _table.forEach([](T* object) { delete object; });
    _table.clear();
}

template <class T>
T* PWorkFlowObjectCache<T>::_clone(T* object) {
    if constexpr (std::is_same_v<T, TQWorkFlowActionKYT>) return _manager->_cloneWorkFlowAction(object);
    else return _manager->_cloneWorkFlowActionList(object);
}

// Takes ownership of `object`. A refused add is treated as a taken name: remove frees the holder
// and the add is tried once more. `object` must therefore not be the one already held under that
// name. A null name counts as the empty one.
template <class T>
void PWorkFlowObjectCache<T>::add(T* object, const char* name) {
    const std::string key(name != nullptr ? name : "");
    if (_table.add(object, key)) return;
    remove(name);
    if (!_table.add(object, key)) {
        const PThrowSite at = site("PWorkFlowObjectCache::add", __LINE__);
        vloRaise<TQException>(routing::internalText(at), 562, at);
    }
}

// Deletes the object as well as its entry. A name that is not held raises an error, so callers
// must know that it is there.
template <class T>
void PWorkFlowObjectCache<T>::remove(const char* name) {
    const std::string key(name != nullptr ? name : "");
    T* held = _table.find(key);
    if (held == nullptr || !_table.remove(key)) {
        const PThrowSite at = site("PWorkFlowObjectCache::remove", __LINE__);
        vloRaise<TQException>(routing::internalText(at), 562, at);
    }
    delete held;
}

template <class T>
T* PWorkFlowObjectCache<T>::get(const char* name) {
    T* held = _table.find(name != nullptr ? name : "");
    return held == nullptr ? nullptr : _clone(held);
}

// Reads the code from the held object itself, without the cost of a clone; -1 means that the name
// is not cached.
template <class T>
long PWorkFlowObjectCache<T>::getCode(const char* name) {
    T* held = _table.find(name != nullptr ? name : "");
    if (held == nullptr) return -1;
    if constexpr (std::is_same_v<T, TQWorkFlowActionKYT>) return held->_actionCode;
    else return held->_actionListCode;
}

template <class T>
bool PWorkFlowObjectCache<T>::isComplete() {
    return _complete;
}

template <class T>
void PWorkFlowObjectCache<T>::setComplete(bool complete) {
    _complete = complete;
}

template <class T>
void PWorkFlowObjectCache<T>::adjustCache(tqCollection* objects) {
    if (objects == nullptr) return;
    routing::guarded(site("PWorkFlowObjectCache::adjustCache", __LINE__), [&] {
        std::vector<T*> taken;
        std::unique_ptr<tqIterator> it(objects->createIterator());
        while (it->more()) taken.push_back(static_cast<T*>(it->next()->value()));
        // The iterator is let go before the collection it walks is changed.
        it.reset();
        // Out of the collection first: from here on the cache owns them.
        objects->removeAllElements();
        size_t added = 0;
        try {
            for (; added < taken.size(); ++added) add(taken[added], taken[added]->getName());
        } catch (...) {
            // `added` counts the objects the cache has accepted. If the third of five fails,
            // `added` is 2: the first two stay cached, and the failed one and the two after it are
            // deleted here, as nobody else holds them by now.
            for (size_t i = added; i < taken.size(); ++i) delete taken[i];
            throw;
        }
    });
}

template <class T>
tqCollection* PWorkFlowObjectCache<T>::cloneCache() {
    auto* out = new TQSequentialCollection();
    return routing::guarded(
        site("PWorkFlowObjectCache::cloneCache", __LINE__),
        [&]() -> tqCollection* {
            _table.forEach([&](T* object) {
                // The unique_ptr holds the clone until addElement has succeeded; released earlier,
                // it would leak if that call threw.
                std::unique_ptr<T> copy(_clone(object));
                out->addElement(TQAny(static_cast<void*>(copy.get())));
                copy.release();
            });
            return out;
        },
        [&] {
            // Unlike the DDOs of returnCache, these clones belong to the collection's holder, so a
            // failure must delete each one as a T before the collection goes.
            std::unique_ptr<tqIterator> it(out->createIterator());
            while (it->more()) delete static_cast<T*>(it->next()->value());
            it.reset();
            delete out;
        });
}

template <class T>
void PWorkFlowObjectCache<T>::flushCache() {
    routing::guarded(site("PWorkFlowObjectCache::flushCache", __LINE__), [&] {
        for (auto& [key, object] : _table.entries()) {
            if (!_table.remove(key)) {
                const PThrowSite at = site("PWorkFlowObjectCache::flushCache", __LINE__);
                vloRaise<TQException>(routing::internalText(at), 562, at);
            }
            delete object;
        }
        // An emptied cache no longer holds every object, so the flag must not outlive the content.
        _complete = false;
    });
}

// The template bodies are in this source file, so other sources can link only against the two
// types instantiated here.
template class PWorkFlowObjectCache<TQWorkFlowActionKYT>;
template class PWorkFlowObjectCache<TQWorkFlowActionListKYT>;

// The table is keyed by name, so a code is looked up by walking every list. The walk does not stop
// at a match; the null test on `first` keeps a later list with the same code from replacing it. No
// match gives null.
TQWorkFlowActionListKYT* PWorkFlowActionListCache::get(long actionListCode) {
    return routing::guarded(site("PWorkFlowActionListCache::get", __LINE__), [&]() -> TQWorkFlowActionListKYT* {
        TQWorkFlowActionListKYT* first = nullptr;
        _table.forEach([&](TQWorkFlowActionListKYT* list) {
            if (first == nullptr && list->_actionListCode == actionListCode) first = list;
        });
        return first == nullptr ? nullptr : _clone(first);
    });
}

// ---------------------------------------------------------------- the holder

namespace {

// A variable that is set but empty counts as unset and gives 1; any other value, even 0, gives 9.
int policyFromEnvironment() {
    std::string value;
    return os::findEnvironment("TQ_KYT_DR_CMP_CACHEOFF", value) && !value.empty() ? 9 : 1;
}

}  // namespace

// A constructor that throws gets no destructor call, so the catch frees what was made so far. The
// pointers not yet reached are still null from their initialisers, and deleting null does nothing.
PDocRoutingCacheHandleKYT::PDocRoutingCacheHandleKYT(TQDocRoutingServiceMgmtKYT* manager, tqDatastore* datastore) {
    try {
        processCache = new PTQDDOCache(20, manager, 3, 3, "PROCESSNAME", "KYTPRSTATE");
        workNodeCache = new PTQDDOCache(20, manager, 67, 127, "WORKNODENAME", "WORKNODETYPE");
        // With the empty type attribute _selected takes every work list, whatever types are asked
        // for.
        workListCache = new PTQDDOCache(20, manager, 1, 1, "WORKLISTNAME", "");
        actionListCache = new PWorkFlowActionListCache(20, manager);
        actionCache = new PWorkFlowActionCache(20, manager);
        logger.reset(PLogManagerKYT::makeLogManager("TQDocRoutingServiceMgmtKYT", datastore));
        cachePolicy = policyFromEnvironment();
    } catch (...) {
        _free();
        throw;
    }
}

PDocRoutingCacheHandleKYT::~PDocRoutingCacheHandleKYT() { _free(); }

void PDocRoutingCacheHandleKYT::_free() {
    dropAll(processCache, workNodeCache, workListCache, actionListCache, actionCache);
    logger.reset();
}
