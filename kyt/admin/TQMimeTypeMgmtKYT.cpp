/*
 * Lists, finds, adds, updates and deletes the MIME type definitions of a datastore, optionally
 * answering from a cache. Server calls go through _worker; where the reader has a source of its
 * own there is no worker, and only the lookups by id or text without a language can be answered,
 * with _scriptedById as their cache. On the worker path _cache is loaded whole at the first need,
 * and changes made without a language go to the server first, then to the loaded cache. Both
 * caches own their definitions, so callers receive copies, which they delete.
 */
#include "TQMimeTypeMgmtKYT.h"

#include "PDefReaderKYT.h"
#include "TQLogAccessor.h"
#include "PDefSourceKYT.h"
#include "PLogManagerKYT.h"
#include "PMimeTypeMgmtImpKYT.h"
#include "PThrow.h"
#include "PVector.h"
#include "TQAny.h"
#include "TQMimeTypeDefKYT.h"
#include "TQSequentialCollection.h"
#include "tqIterator.h"

namespace {

TQString stripped(const char* text) {
    TQString t(text != nullptr ? text : "");
    t.strip();
    return t;
}

// Management calls hand a failure on as a plain TQException, located and
// logged.
template <class F>
void relayed(const char* method, unsigned long line, F body) {
    try {
        body();
    } catch (TQException& e) {
        // The location is added before the log entry is written, so the log shows it. The rethrow
        // makes a new TQException, so a TQUsageError from the worker loses its type and a handler
        // for that type will not match.
        e.addLocation(vloLocation({method, line}));
        if (auto* log = TQLogAccessor::getInstance()) log->error(e);
        throw TQException(e);
    }
}

// The first cached definition that `matches`, where the cache holds it;
// null for none.
template <class Match>
TQMimeTypeDefKYT* firstIn(PVector* cache, Match matches) {
    for (unsigned long i = 0; i < cache->size(); ++i) {
        auto* def = static_cast<TQMimeTypeDefKYT*>((*cache)[i]);
        if (matches(def)) return def;
    }
    return nullptr;
}

// A copy of the first cached definition that `matches`; null for none.
template <class Match>
TQMimeTypeDefKYT* copyOfFirst(PVector* cache, Match matches) {
    TQMimeTypeDefKYT* def = firstIn(cache, matches);
    return def == nullptr ? nullptr : new TQMimeTypeDefKYT(*def);
}

}  // namespace

// Both constructors go through setDatastore, which deletes the old _worker and _cache; the two
// must therefore start as null.
TQMimeTypeMgmtKYT::TQMimeTypeMgmtKYT(tqDatastore* ds) { setDatastore(ds); }
TQMimeTypeMgmtKYT::TQMimeTypeMgmtKYT(tqDatastore* ds, int) { setDatastore(ds); }

TQMimeTypeMgmtKYT::~TQMimeTypeMgmtKYT() {
    delete _worker;
    _emptyCache();
    delete _cache;
}

// The vector holds bare pointers, so the definitions are deleted one by one before it. A new,
// empty vector is left behind, which the destructor deletes in turn. Clearing _cacheLoaded makes
// the next cached lookup read the server again.
void TQMimeTypeMgmtKYT::_emptyCache() {
    if (_cache != nullptr)
        for (unsigned long i = _cache->size(); i > 0; --i) delete static_cast<TQMimeTypeDefKYT*>((*_cache)[i - 1]);
    delete _cache;
    _cache = new PVector(10);
    _cacheLoaded = 0;
}

void TQMimeTypeMgmtKYT::setDatastore(tqDatastore* ds) {
    if (ds == nullptr) vloRaiseCore<TQException>(458, "TQMimeTypeMgmtKYT::setDatastore", "");
    // Reader and worker are made before the old ones are dropped: if either constructor throws,
    // the object keeps its former datastore. Afterwards both caches are emptied, as their
    // definitions came from that datastore.
    auto reader = std::make_unique<PDefReaderKYT>(ds);
    // The server calls go where option 71 is read: a rebound object gets a
    // worker of its new datastore.
    PMimeTypeMgmtImpKYT* worker = reader->hasSource() ? nullptr : new PMimeTypeMgmtImpKYT(ds);
    delete _worker;
    _worker = worker;
    _reader = std::move(reader);
    _ds = ds;
    _traceEnabled = 1;
    _emptyCache();
    std::lock_guard<std::mutex> guard(_scriptedMutex);
    _scriptedById.clear();
}

tqDatastore* TQMimeTypeMgmtKYT::getDatastore() { return _ds; }
void TQMimeTypeMgmtKYT::setTraceEnabled(int enabled) { _traceEnabled = enabled; }
int TQMimeTypeMgmtKYT::isTraceEnabled() { return _traceEnabled; }
int TQMimeTypeMgmtKYT::isCached() { return _reader->isCached("TQMimeTypeMgmtKYT::isCached"); }

PMimeTypeMgmtImpKYT* TQMimeTypeMgmtKYT::_worker_(const char* function) {
    // Only a scripted source leaves the object without a worker; it reads
    // by id and text alone.
    if (_worker == nullptr) throwUsageError(341, function);
    return _worker;
}

// Returns 1 when the cache was loaded already or the listing brought at least one definition, 0
// when a fresh load found none. The definitions move into the cache, so only the iterator and the
// list are deleted. _cacheLoaded is set last: if the listing throws, the next call tries again.
int TQMimeTypeMgmtKYT::_load() {
    if (_cacheLoaded != 0) return 1;
    tqCollection* list = _worker_("TQMimeTypeMgmtKYT::listMimeTypes")->listMimeTypes();
    int had = 0;
    if (list != nullptr) {
        tqIterator* it = list->createIterator();
        while (it->more()) {
            _cache->addLast(it->next()->value());
            had = 1;
        }
        delete it;
        delete list;
    }
    _cacheLoaded = 1;
    return had;
}

void TQMimeTypeMgmtKYT::clearCache() {
    _emptyCache();
    std::lock_guard<std::mutex> guard(_scriptedMutex);
    _scriptedById.clear();
}

tqCollection* TQMimeTypeMgmtKYT::listMimeTypes() {
    const char* const method = "TQMimeTypeMgmtKYT::listMimeTypes";
    if (isCached() == 0) return _worker_(method)->listMimeTypes();
    // Read before _load sets the flag. With no MIME types on the server, the call that loads
    // returns null, and a later one, with the flag at 1, returns an empty list.
    const int loadingNow = _cacheLoaded == 0;
    if (_load() == 0 && loadingNow) return nullptr;
    auto* out = new TQSequentialCollection();
    for (unsigned long i = 0; i < _cache->size(); ++i)
        out->addElement(TQAny(static_cast<void*>(new TQMimeTypeDefKYT(*static_cast<TQMimeTypeDefKYT*>((*_cache)[i])))));
    return out;
}

TQString* TQMimeTypeMgmtKYT::listMimeTypeNames(long& count) {
    count = 0;
    return PMimeTypeMgmtImpKYT::takeNames<TQMimeTypeDefKYT>(listMimeTypes(), count,
                                                           [](TQMimeTypeDefKYT* def) { return def->getName(); });
}

// With caching on, the read definition is kept and the caller gets a copy.
TQMimeTypeDefKYT* TQMimeTypeMgmtKYT::_scripted(TQMimeTypeDefKYT* read) {
    // Both lookups call this with _scriptedMutex held, so it must not lock it again. It takes over
    // read: with caching off the caller gets that very object, otherwise the map keeps it under
    // its id in place of any earlier one.
    if (read == nullptr || !_reader->isCached("TQMimeTypeMgmtKYT::retrieveMimeType")) return read;
    auto* copy = new TQMimeTypeDefKYT(*read);
    _scriptedById[read->getId()].reset(read);
    return copy;
}

TQMimeTypeDefKYT* TQMimeTypeMgmtKYT::retrieveMimeType(long id) {
    const char* const method = "TQMimeTypeMgmtKYT::retrieveMimeType";
    if (_worker == nullptr) {
        std::lock_guard<std::mutex> guard(_scriptedMutex);
        auto held = _scriptedById.find(id);
        if (held != _scriptedById.end() && _reader->isCached(method)) return new TQMimeTypeDefKYT(*held->second);
        return _scripted(_reader->source(method)->readMimeType(id));
    }
    if (isCached() == 0) return _worker->retrieveMimeType(id);
    _load();
    return copyOfFirst(_cache, [&](TQMimeTypeDefKYT* def) { return def->getId() == id; });
}

TQMimeTypeDefKYT* TQMimeTypeMgmtKYT::retrieveMimeType(const char* mimeType) {
    const char* const method = "TQMimeTypeMgmtKYT::retrieveMimeType";
    const TQString wanted = stripped(mimeType);
    if (_worker == nullptr) {
        std::lock_guard<std::mutex> guard(_scriptedMutex);
        // The map is keyed by id, so a search by text walks it; a definition first read by text
        // also serves a later lookup by id.
        if (_reader->isCached(method))
            for (auto& [id, def] : _scriptedById)
                if (def->getMimeType() == wanted) return new TQMimeTypeDefKYT(*def);
        return _scripted(_reader->source(method)->readMimeType(wanted));
    }
    if (isCached() == 0) return _worker->retrieveMimeType(wanted);
    _load();
    return copyOfFirst(_cache, [&](TQMimeTypeDefKYT* def) { return def->getMimeType() == wanted; });
}

// In the cached case the id is taken from the cache's own object, which saves the copy that
// retrieveMimeType makes. On false, id is left as it was.
bool TQMimeTypeMgmtKYT::_mimeTypeId(const char* mimeType, long& id) {
    if (_worker != nullptr && isCached() != 0) {
        const TQString wanted = stripped(mimeType);
        _load();
        TQMimeTypeDefKYT* def = firstIn(_cache, [&](TQMimeTypeDefKYT* d) { return d->getMimeType() == wanted; });
        if (def == nullptr) return false;
        id = def->getId();
        return true;
    }
    const std::unique_ptr<TQMimeTypeDefKYT> def(retrieveMimeType(mimeType));
    if (def == nullptr) return false;
    id = def->getId();
    return true;
}

// What comes back as name is the MIME type text, not the definition's getName().
bool TQMimeTypeMgmtKYT::_mimeTypeName(long id, TQString& name) {
    if (_worker != nullptr && isCached() != 0) {
        _load();
        TQMimeTypeDefKYT* def = firstIn(_cache, [&](TQMimeTypeDefKYT* d) { return d->getId() == id; });
        if (def == nullptr) return false;
        name = def->getMimeType();
        return true;
    }
    const std::unique_ptr<TQMimeTypeDefKYT> def(retrieveMimeType(id));
    if (def == nullptr) return false;
    name = def->getMimeType();
    return true;
}

// Lookups with a language go straight to the worker and neither read nor fill the cache; without a
// worker they raise 341.
TQMimeTypeDefKYT* TQMimeTypeMgmtKYT::retrieveMimeType(long id, const char* languageCode) {
    return _worker_("TQMimeTypeMgmtKYT::retrieveMimeType")->retrieveMimeType(id, languageCode);
}

TQMimeTypeDefKYT* TQMimeTypeMgmtKYT::retrieveMimeType(const char* mimeType, const char* languageCode) {
    return _worker_("TQMimeTypeMgmtKYT::retrieveMimeType")->retrieveMimeType(mimeType, languageCode);
}

void TQMimeTypeMgmtKYT::add(TQMimeTypeDefKYT* def) {
    relayed("TQMimeTypeMgmtKYT::add", __LINE__, [&] {
        // The server comes first: if it refuses, the cache stays as it was. def receives its id
        // before it is copied, so the cached copy carries it. A cache not yet loaded is left
        // alone, as the later load lists the server's definitions anyway.
        def->setId(_worker_("TQMimeTypeMgmtKYT::add")->add(def));
        if (isCached() == 0 || _cacheLoaded == 0) return;
        const TQString text = def->getMimeType();
        for (unsigned long i = 0; i < _cache->size(); ++i)
            if (static_cast<TQMimeTypeDefKYT*>((*_cache)[i])->getMimeType() == text) return;
        _cache->addLast(new TQMimeTypeDefKYT(*def));
    });
}

void TQMimeTypeMgmtKYT::update(TQMimeTypeDefKYT* def) {
    relayed("TQMimeTypeMgmtKYT::update", __LINE__, [&] {
        _worker_("TQMimeTypeMgmtKYT::update")->update(def);
        if (isCached() == 0 || _cacheLoaded == 0) return;
        for (unsigned long i = 0; i < _cache->size(); ++i) {
            auto* held = static_cast<TQMimeTypeDefKYT*>((*_cache)[i]);
            if (held->getId() != def->getId()) continue;
            // The new copy is appended, so an updated definition moves to the end of later
            // listings. The return follows at once because the removal has shifted the entries
            // behind i.
            delete held;
            _cache->remove(i);
            _cache->addLast(new TQMimeTypeDefKYT(*def));
            return;
        }
    });
}

void TQMimeTypeMgmtKYT::update(TQMimeTypeDefKYT* def, const char* languageCode) {
    _worker_("TQMimeTypeMgmtKYT::update")->update(def, languageCode);
}

void TQMimeTypeMgmtKYT::del(TQMimeTypeDefKYT* def) {
    relayed("TQMimeTypeMgmtKYT::del", __LINE__, [&] {
        _worker_("TQMimeTypeMgmtKYT::del")->del(def);
        if (isCached() == 0 || _cacheLoaded == 0) return;
        const TQString text = def->getMimeType();
        long at = -1;
        // The text decides first; the id is tried only when no cached text matches. at stays -1
        // until a hit, which also ends both loops.
        for (unsigned long i = 0; i < _cache->size() && at < 0; ++i)
            if (static_cast<TQMimeTypeDefKYT*>((*_cache)[i])->getMimeType() == text) at = static_cast<long>(i);
        for (unsigned long i = 0; i < _cache->size() && at < 0; ++i)
            if (static_cast<TQMimeTypeDefKYT*>((*_cache)[i])->getId() == def->getId()) at = static_cast<long>(i);
        if (at < 0) return;
        delete static_cast<TQMimeTypeDefKYT*>((*_cache)[static_cast<unsigned long>(at)]);
        _cache->remove(static_cast<unsigned long>(at));
    });
}
