/*
 * Carries out changes and look-ups of event types through the definition of the connected
 * datastore and mirrors them in a cache while caching is on. The cache's list owns the entries,
 * and its two maps only point into it, so an entry has to enter and leave all three together.
 * Callers are given copies, never the cached entries themselves. _loaded tells a complete listing
 * from a cache that holds just a few added entries, and the retrieve methods rely on it before
 * they trust the cache.
 */
#include "TQEventMgmtKYT.h"

#include "PDefCachingKYT.h"
#include "PDefCollectionKYT.h"
#include "PPlainCollectionKYT.h"
#include "PRaiseKYT.h"
#include "PThrow.h"
#include "TQAny.h"
#include "TQDatastoreDefKYT.h"
#include "TQEventTypeDefKYT.h"
#include "TQException.h"
#include "TQSequentialCollection.h"
#include "tqDatastore.h"

namespace {

std::string key(const TQString& name) { return std::string(static_cast<const char*>(name)); }

// The caught failure's number and text go with the management object's own
// message, so that the reason is not lost.
TQString replacedText(const TQException& caught) {
    // A caught error 310 with the text "x" becomes " [310] x"; without a text the number stands
    // alone.
    TQString insert = TQString(" [") + TQString(static_cast<long>(caught.errorId())) + "] ";
    if (caught.textCount() > 0) insert += caught.text(0);
    return insert;
}

}  // namespace

// The datastore is borrowed: the destructor frees the cache but not _ds.
TQEventMgmtKYT::TQEventMgmtKYT(tqDatastore* ds) : _ds(ds), _loaded(0) {}

TQEventMgmtKYT::~TQEventMgmtKYT() { clearCache(); }

tqDatastore* TQEventMgmtKYT::getDatastore() { return _ds; }

// The definition belongs to the session: a disconnect frees it and a new
// connect makes another, so it is asked for at each call.
TQDatastoreDefKYT* TQEventMgmtKYT::_definition(const char* function) {
    // Starts as null so that no datastore, no connection, another datastore type and a definition
    // of another class all end in the same error 310, raised under the calling method's name.
    TQDatastoreDefKYT* definition = nullptr;
    if (_ds != nullptr && _ds->isConnected() != 0 && _ds->datastoreType() == "KYT")
        definition = dynamic_cast<TQDatastoreDefKYT*>(_ds->datastoreDef());
    if (definition == nullptr) vloRaiseCore<TQDatastoreError>(310, function, "");
    return definition;
}

int TQEventMgmtKYT::isCached() {
    if (_ds == nullptr) vloRaiseCore<TQDatastoreError>(310, "TQEventMgmtKYT::isCached", "");
    return definitionCachingKYT(_ds, "TQEventMgmtKYT::isCached");
}

// The new object belongs to the caller and is neither on the server nor in the cache until it is
// added.
TQEventTypeDefKYT* TQEventMgmtKYT::createEventType() { return new TQEventTypeDefKYT(_ds); }

// Leaves an empty cache marked as not loaded. The callers set _loaded after their loop has
// finished, so a fill that is broken off does not pass for a complete one.
void TQEventMgmtKYT::_initCache() {
    clearCache();
    _cache = std::make_unique<Cache>();
    _loaded = 0;
}

// Needs an existing _cache, and the caller must not use the pointer afterwards, as it may have
// been deleted.
void TQEventMgmtKYT::_addToCache(TQEventTypeDefKYT* eventType) {
    const std::string name = key(eventType->getName());
    if (_cache->byName.count(name) != 0) {
        delete eventType;
        return;
    }
    _cache->list.push_back(eventType);
    _cache->byName[name] = eventType;
    // emplace keeps an earlier entry with the same code: if "A" and "B" both have 1000, the code
    // still leads to "A", while "B" is found by name.
    _cache->byCode.emplace(eventType->getCode(), eventType);
}

void TQEventMgmtKYT::_loadCache() {
    if (!isCached() || _loaded) return;
    // Read before _initCache, so that a failure here leaves the present cache as it was.
    tqCollection* listed = _definition("TQEventMgmtKYT::_loadCache")->listEventTypes();
    _initCache();
    PPlainCollectionKYT::forEach<TQEventTypeDefKYT>(listed, [&](TQEventTypeDefKYT* t) { _addToCache(t); });
    // Only the collection is deleted, because its elements have been handed to _addToCache.
    delete listed;
    _loaded = 1;
}

void TQEventMgmtKYT::_erase(size_t index) {
    TQEventTypeDefKYT* entry = _cache->list[index];
    _cache->list.erase(_cache->list.begin() + static_cast<long>(index));
    auto byName = _cache->byName.find(key(entry->getName()));
    // The key may lead to a different entry, for instance when two share a code, so it is removed
    // only if it points to this one. The entry is deleted last, since its name and code are needed
    // for both searches.
    if (byName != _cache->byName.end() && byName->second == entry) _cache->byName.erase(byName);
    auto byCode = _cache->byCode.find(entry->getCode());
    if (byCode != _cache->byCode.end() && byCode->second == entry) _cache->byCode.erase(byCode);
    delete entry;
}

TQEventTypeDefKYT* TQEventMgmtKYT::_cached(const TQString& name) {
    if (!_cache) return nullptr;
    auto found = _cache->byName.find(key(name));
    return found == _cache->byName.end() ? nullptr : found->second;
}

TQEventTypeDefKYT* TQEventMgmtKYT::_cached(long code) {
    if (!_cache) return nullptr;
    auto found = _cache->byCode.find(code);
    return found == _cache->byCode.end() ? nullptr : found->second;
}

void TQEventMgmtKYT::add(TQEventTypeDefKYT* eventType) {
    try {
        // Thrown inside the try, so a null is reported as 3986 with this failure in its text; del
        // and update test for null outside theirs.
        if (eventType == nullptr) throwUsageError(303, "TQEventMgmtKYT::add");
        _definition("TQEventMgmtKYT::add")->addEventType(eventType);
        if (isCached()) {
            // _loaded stays 0 for a cache made here, so the next retrieval still fetches the full
            // list.
            if (!_cache) _cache = std::make_unique<Cache>();
            if (_cached(eventType->getName()) == nullptr) _addToCache(new TQEventTypeDefKYT(*eventType));
        }
    } catch (TQException& e) {
        vloRaiseKYT<TQUsageError>(3986, {"TQEventMgmtKYT::add"}, replacedText(e));
    }
}

void TQEventMgmtKYT::del(TQEventTypeDefKYT* eventType) {
    if (eventType == nullptr) throwUsageError(303, "TQEventMgmtKYT::del");
    const long code = eventType->getCode();
    // Code 999 is refused with 3989, while 1000 and -1 go on to the server. Being outside the try,
    // the error is not wrapped in 3987.
    if (code < 1000 && code != -1) vloRaiseKYT<TQUsageError>(3989, "TQEventMgmtKYT::del");
    try {
        _definition("TQEventMgmtKYT::del")->delEventType(eventType);
        removeEventType(eventType);
    } catch (TQException& e) {
        vloRaiseKYT<TQUsageError>(3987, {"TQEventMgmtKYT::del"}, replacedText(e));
    }
}

void TQEventMgmtKYT::update(TQEventTypeDefKYT* eventType) {
    if (eventType == nullptr) throwUsageError(303, "TQEventMgmtKYT::update");
    // A real code is required because updateEventType finds the cached entry by code alone.
    if (eventType->getCode() == -1) vloRaiseKYT<TQUsageError>(3991, "TQEventMgmtKYT::update");
    try {
        _definition("TQEventMgmtKYT::update")->updateEventType(eventType);
        updateEventType(eventType);
    } catch (TQException& e) {
        vloRaiseKYT<TQUsageError>(3988, {"TQEventMgmtKYT::update"}, replacedText(e));
    }
}

// Works without asking isCached and stores a copy, so the argument stays with the caller. A name
// already cached keeps its old entry.
void TQEventMgmtKYT::addEventType(TQEventTypeDefKYT* eventType) {
    if (eventType == nullptr) return;
    if (!_cache) _cache = std::make_unique<Cache>();
    _addToCache(new TQEventTypeDefKYT(*eventType));
}

void TQEventMgmtKYT::removeEventType(TQEventTypeDefKYT* eventType) {
    if (eventType == nullptr || !isCached() || !_cache) return;
    for (size_t i = 0; i < _cache->list.size(); ++i) {
        TQEventTypeDefKYT* entry = _cache->list[i];
        // Either match is enough, so an argument with code -1 still removes the entry of the same
        // name. Only the first match in list order goes.
        if (entry->getName() == eventType->getName() || entry->getCode() == eventType->getCode()) {
            _erase(i);
            return;
        }
    }
}

void TQEventMgmtKYT::updateEventType(TQEventTypeDefKYT* eventType) {
    if (eventType == nullptr || !isCached() || !_cache) return;
    for (size_t i = 0; i < _cache->list.size(); ++i) {
        if (_cache->list[i]->getCode() != eventType->getCode()) continue;
        // Erasing first removes the old name's key: when code 1001 is renamed from "A" to "B", "A"
        // is no longer found. The replacement goes to the end of the list, and a code that is not
        // cached changes nothing.
        _erase(i);
        auto* copy = new TQEventTypeDefKYT(*eventType);
        _cache->list.push_back(copy);
        // Assigned directly, since _addToCache would drop the copy if its new name were already
        // cached.
        _cache->byName[key(copy->getName())] = copy;
        _cache->byCode[copy->getCode()] = copy;
        return;
    }
}

TQEventTypeDefKYT* TQEventMgmtKYT::getEventType(const char* name) {
    if (!isCached()) vloRaiseKYT<TQUsageError>(3918, "TQEventMgmtKYT::getEventType");
    // The cache is not loaded here, so a type that exists on the server still raises 3923 until a
    // retrieval, listing or add has cached it.
    TQEventTypeDefKYT* found = _cached(TQString(name != nullptr ? name : ""));
    if (found == nullptr) vloRaiseKYT<TQUsageError>(3923, "TQEventMgmtKYT::getEventType");
    return new TQEventTypeDefKYT(*found);
}

TQEventTypeDefKYT* TQEventMgmtKYT::getEventType(long code) {
    if (!isCached()) vloRaiseKYT<TQUsageError>(3918, "TQEventMgmtKYT::getEventType");
    TQEventTypeDefKYT* found = _cached(code);
    if (found == nullptr) vloRaiseKYT<TQUsageError>(3923, "TQEventMgmtKYT::getEventType");
    return new TQEventTypeDefKYT(*found);
}

TQEventTypeDefKYT* TQEventMgmtKYT::retrieveEventType(const char* name) {
    _loadCache();
    TQDatastoreDefKYT* def = _definition("TQEventMgmtKYT::retrieveEventType");
    if (!isCached() || !_loaded) return def->getEventType(name);
    if (TQEventTypeDefKYT* found = _cached(TQString(name != nullptr ? name : "")))
        return new TQEventTypeDefKYT(*found);
    // A miss in a loaded cache is not final: the server is asked, which finds types defined there
    // since the listing.
    TQEventTypeDefKYT* read = def->getEventType(name);
    if (read == nullptr) return nullptr;
    if (!_cache) _cache = std::make_unique<Cache>();
    // Copied before _addToCache, which deletes the object it is given if that name is already
    // cached.
    auto* copy = new TQEventTypeDefKYT(*read);
    _addToCache(read);
    return copy;
}

TQEventTypeDefKYT* TQEventMgmtKYT::retrieveEventType(long code) {
    _loadCache();
    TQDatastoreDefKYT* def = _definition("TQEventMgmtKYT::retrieveEventType");
    if (!isCached() || !_loaded) return def->getEventType(code);
    if (TQEventTypeDefKYT* found = _cached(code)) return new TQEventTypeDefKYT(*found);
    // As in the look-up by name, but here the name read may already be cached under another code;
    // the caller's copy is then still the one just read.
    TQEventTypeDefKYT* read = def->getEventType(code);
    if (read == nullptr) return nullptr;
    if (!_cache) _cache = std::make_unique<Cache>();
    auto* copy = new TQEventTypeDefKYT(*read);
    _addToCache(read);
    return copy;
}

tqCollection* TQEventMgmtKYT::listEventTypes() {
    TQDatastoreDefKYT* def = _definition("TQEventMgmtKYT::listEventTypes");
    if (!isCached()) return def->listEventTypes();
    // A partly filled cache is not enough for a listing, so without _loaded the server is read
    // instead. On every path the caller owns both the collection and its elements.
    if (_loaded && _cache) {
        auto* copies = new TQSequentialCollection();
        for (TQEventTypeDefKYT* t : _cache->list) {
            TQAny element(static_cast<void*>(new TQEventTypeDefKYT(*t)));
            copies->addElement(element);
        }
        return copies;
    }
    tqCollection* listed = def->listEventTypes();
    _initCache();
    PPlainCollectionKYT::forEach<TQEventTypeDefKYT>(listed,
                                                    [&](TQEventTypeDefKYT* t) { _addToCache(new TQEventTypeDefKYT(*t)); });
    _loaded = 1;
    return listed;
}

TQString* TQEventMgmtKYT::listEventTypeNames(long& count) {
    // Set first so that the early returns, which give null for no names, leave a count of 0.
    count = 0;
    tqCollection* listed = listEventTypes();
    if (listed == nullptr) return nullptr;
    std::vector<TQString> names;
    PPlainCollectionKYT::forEach<TQEventTypeDefKYT>(listed, [&](TQEventTypeDefKYT* t) {
        names.push_back(t->getName());
        // The elements are this method's own, whether they came from the cache or the server, so
        // each is freed once its name is taken.
        delete t;
    });
    delete listed;
    if (names.empty()) return nullptr;
    auto* out = new TQString[names.size()];
    for (size_t i = 0; i < names.size(); ++i) out[i] = names[i];
    count = static_cast<long>(names.size());
    return out;
}

long TQEventMgmtKYT::getEventTypeIDByName(const char* name) {
    // retrieveEventType returns an object the caller owns, and the unique_ptr frees it after the
    // code is read. An unknown name gives -1.
    std::unique_ptr<TQEventTypeDefKYT> found(retrieveEventType(name));
    return found ? found->getCode() : -1;
}

TQString TQEventMgmtKYT::getEventTypeNameByID(long code) {
    std::unique_ptr<TQEventTypeDefKYT> found(retrieveEventType(code));
    return found ? found->getName() : TQString();
}

void TQEventMgmtKYT::clearCache() {
    if (_cache) {
        // Deleting through the list frees each entry once; the maps hold the same pointers and
        // just go with the cache. With _loaded back at 0, the next retrieval under caching lists
        // the server again.
        for (auto it = _cache->list.rbegin(); it != _cache->list.rend(); ++it) delete *it;
        _cache.reset();
    }
    _loaded = 0;
}
