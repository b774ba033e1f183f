/*
 * Fronts the workflow definitions of the library server: four kinds of object pass through one set
 * of templates, each kind with its own cache. Listings fetch through `_impl` and, with caching on,
 * fill that cache; look-ups answer from it without a fetch. Changes run through `changing`, which
 * checks for an administrator, reads the caching option, calls the server and then adjusts the
 * cache, so a refused change leaves the caches as they were. Retrievals by name use neither the
 * check nor the caches. The option is read anew on each call that needs it, so caching can be
 * switched during the object's life.
 */
#include "TQWorkFlowMgmtFed.h"

#include <type_traits>

#include "PClsEnvFed.h"
#include "PThrow.h"
#include "PWFMgmtImpFed.h"
#include "PWFRethrow.h"
#include "TQAny.h"
#include "TQException.h"
#include "TQSequentialCollection.h"
#include "TQWorkFlowActionFed.h"
#include "TQWorkFlowActionListFed.h"
#include "TQWorkFlowDiagramFed.h"
#include "TQWorkListAdminFed.h"
#include "tqDatastore.h"
#include "tqDatastoreAdmin.h"
#include "tqDatastoreDef.h"
#include "tqUserManagement.h"
#include "tqIterator.h"

namespace {

constexpr long CACHING_OPTION = 71;

template <class T>
using Cache = TQWorkFlowMgmtFed::Cache<T>;

// Null comes back when caching is off, when no listing has loaded this kind's objects yet, or when
// no name matches exactly, so null does not prove that the server lacks the definition. The
// pointer still belongs to the cache; the caller must not delete it.
template <class T>
T* lookUp(Cache<T>& cache, int cached, const char* name) {
    if (!cached || !cache.objectsLoaded) return nullptr;
    const TQString wanted(name);
    for (T* object : cache.objects)
        if (object->getName() == wanted) return object;
    return nullptr;
}

// With caching on, the first call fetches and later ones build their answer from the cache. The
// elements handed out are then the same pointers the cache keeps and the destructor deletes, so a
// caller must not delete them.
template <class T, class Fetch>
tqCollection* listObjects(Cache<T>& cache, int cached, Fetch fetch) {
    if (!cached) return fetch();
    if (!cache.objectsLoaded) {
        cache.objects.clear();
        tqCollection* fetched = fetch();
        if (fetched != nullptr) {
            // The elements are cast without a check, so `fetch` must deliver objects of kind T.
            tqIterator* it = fetched->createIterator();
            while (it->more()) cache.objects.push_back(static_cast<T*>(it->next()->value()));
            delete it;
        }
        // Set for a null or empty answer too, so a server without definitions is not asked again.
        // Later calls then get an empty collection even where this one returned null.
        cache.objectsLoaded = true;
        return fetched;
    }
    auto* copy = new TQSequentialCollection();
    for (T* object : cache.objects) copy->addElement(TQAny(static_cast<void*>(object)));
    return copy;
}

// Names carry their own load flag: listing the objects does not fill them, nor the reverse. A null
// array always comes with a count of 0. Three cached names, for example, give count 3 and a new
// array of three copies.
template <class T, class Fetch>
TQString* listNames(Cache<T>& cache, int cached, long& count, Fetch fetch) {
    if (!cached || !cache.namesLoaded) {
        long fetchedCount = 0;
        TQString* names = fetch(fetchedCount);
        count = names != nullptr ? fetchedCount : 0;
        if (cached) {
            // For a null array the range runs from `names` to `names`, which is empty, so nothing
            // is read through the null pointer.
            cache.names.assign(names, names != nullptr ? names + count : names);
            cache.namesLoaded = true;
        }
        return names;
    }
    count = static_cast<long>(cache.names.size());
    if (count == 0) return nullptr;
    // The copy comes from new[], so it needs delete[], and changing it does not reach the cached
    // strings.
    auto* names = new TQString[cache.names.size()];
    for (size_t i = 0; i < cache.names.size(); ++i) names[i] = cache.names[i];
    return names;
}

template <class T>
bool nameCached(Cache<T>& cache, const TQString& name) {
    for (const TQString& n : cache.names)
        if (n == name) return true;
    return false;
}

// A list not yet loaded is left alone: a single entry would not make it complete, and its first
// listing fetches everything anyway. If an object of the same name is already held, the cache does
// not take this pointer.
template <class T>
void afterAdd(Cache<T>& cache, int cached, T* object) {
    if (!cached) return;
    const TQString name = object->getName();
    bool held = false;
    for (T* o : cache.objects)
        if (o->getName() == name) held = true;
    if (cache.objectsLoaded && !held) cache.objects.push_back(object);
    if (cache.namesLoaded && !nameCached(cache, name)) cache.names.push_back(name);
}

// Takes the first entry of that name out of each loaded list. The object is dropped but not
// deleted, so a pointer the caller still holds, such as the argument of `del`, stays valid.
template <class T>
void afterDelete(Cache<T>& cache, int cached, const TQString& name) {
    if (!cached) return;
    if (cache.objectsLoaded) {
        for (auto it = cache.objects.begin(); it != cache.objects.end(); ++it) {
            if ((*it)->getName() == name) {
                // Erasing invalidates the iterator, so the loop has to end here.
                cache.objects.erase(it);
                break;
            }
        }
    }
    if (cache.namesLoaded) {
        for (auto it = cache.names.begin(); it != cache.names.end(); ++it) {
            if (*it == name) {
                cache.names.erase(it);
                break;
            }
        }
    }
}

// Matching on id or name finds an object renamed since it was listed: a cached object with id 7
// and name A is still met by an update with id 7 and name B. An object that matches nothing is not
// added to the loaded objects.
template <class T>
void afterUpdate(Cache<T>& cache, int cached, T* object) {
    if (!cached) return;
    const TQString name = object->getName();
    if (cache.objectsLoaded) {
        for (auto it = cache.objects.begin(); it != cache.objects.end(); ++it) {
            if ((*it)->getID() == object->getID() || (*it)->getName() == name) {
                // The entry may be the very pointer passed in, so it is taken out without being
                // deleted. The updated object goes to the end of the list.
                cache.objects.erase(it);
                cache.objects.push_back(object);
                break;
            }
        }
    }
    if (cache.namesLoaded && !nameCached(cache, name)) cache.names.push_back(name);
}

// Leaves the load flags set, so it suits destruction alone: a cached listing afterwards would
// answer as if nothing were defined.
template <class T>
void release(Cache<T>& cache) {
    for (auto it = cache.objects.rbegin(); it != cache.objects.rend(); ++it) delete *it;
    cache.objects.clear();
    cache.names.clear();
}

}  // namespace

TQWorkFlowMgmtFed::TQWorkFlowMgmtFed(tqDatastore* datastore) : _datastore(datastore) {
    static const char* const METHOD = "TQWorkFlowMgmtFed::TQWorkFlowMgmtFed";
    setDatastore(datastore);
    if (datastore == nullptr) vloRaiseCore<TQException>(458, METHOD, "");
    if (!datastore->isConnected()) vloRaiseCore<TQException>(310, METHOD, "");
    // Created after the checks, because a constructor that throws gets no destructor call and an
    // earlier allocation would have no owner.
    _impl = new PWFMgmtImpFed(datastore);
}

// Ends the life of the objects still cached, including those handed out by look-ups and listings
// and those taken over from `add`. Pointers to them must not be used after this.
TQWorkFlowMgmtFed::~TQWorkFlowMgmtFed() {
    release(_actions);
    release(_actionLists);
    release(_diagrams);
    release(_workLists);
    delete _impl;
}

// Listings, look-ups and changes ask here before they touch a definition or a cache, so an option
// value such as 2 stops them all instead of counting as on.
int TQWorkFlowMgmtFed::isCached() {
    TQAny option;
    _datastore->getOption(CACHING_OPTION, option);
    const long value = static_cast<long>(option);
    if (value != 0 && value != 1) throwUsageError(313, "TQWorkFlowMgmtFed::isCached", "");
    return static_cast<int>(value);
}

// The datastore's user management judges the logged-on user, from the
// privilege set the library server holds for it; a failure to make the
// definition, administration or user management passes on unchanged.
void TQWorkFlowMgmtFed::adminOnly() {
    // Without a session there is no user management to ask.
    if (_datastore == nullptr || !_datastore->isConnected())
        vloRaiseCore<TQDatastoreError>(310, "TQWorkFlowMgmtFed::adminOnly", "");
    tqUserManagement* users = _datastore->datastoreDef()->datastoreAdmin()->userManagement();
    if (users->isAdminUser(_datastore->userName()) == 0)
        vloRaise<TQUsageError>(PClsEnvFed::gantryMsg(2402), 2402,
                               PThrowSite{"TQWorkFlowMgmtFed::adminOnly"});
}

// ---------------------------------------------------------------- look-ups and listings

TQWorkFlowDiagramFed* TQWorkFlowMgmtFed::getWorkFlowDiagram(const char* name) {
    return lookUp(_diagrams, isCached(), name);
}
TQWorkFlowActionFed* TQWorkFlowMgmtFed::getWorkFlowAction(const char* name) { return lookUp(_actions, isCached(), name); }
TQWorkFlowActionListFed* TQWorkFlowMgmtFed::getWorkFlowActionList(const char* name) {
    return lookUp(_actionLists, isCached(), name);
}
TQWorkListAdminFed* TQWorkFlowMgmtFed::getWorkList(const char* name) { return lookUp(_workLists, isCached(), name); }

tqCollection* TQWorkFlowMgmtFed::listWorkFlowDiagrams() {
    // The lambda defers the server call: `listObjects` runs it when caching is off or the objects
    // are not loaded yet.
    return listObjects(_diagrams, isCached(), [this] { return _impl->listWorkFlowDiagrams(); });
}
tqCollection* TQWorkFlowMgmtFed::listWorkFlowActions() {
    return listObjects(_actions, isCached(), [this] { return _impl->listWorkFlowActions(); });
}
tqCollection* TQWorkFlowMgmtFed::listWorkFlowActionLists() {
    return listObjects(_actionLists, isCached(), [this] { return _impl->listWorkFlowActionLists(); });
}
tqCollection* TQWorkFlowMgmtFed::listWorkLists() {
    return listObjects(_workLists, isCached(), [this] { return _impl->listWorkLists(); });
}

TQString* TQWorkFlowMgmtFed::listWorkFlowDiagramNames(long& count) {
    return listNames(_diagrams, isCached(), count, [this](long& n) { return _impl->listWorkFlowDiagramNames(n); });
}
TQString* TQWorkFlowMgmtFed::listWorkFlowActionNames(long& count) {
    return listNames(_actions, isCached(), count, [this](long& n) { return _impl->listWorkFlowActionNames(n); });
}
TQString* TQWorkFlowMgmtFed::listWorkFlowActionListNames(long& count) {
    return listNames(_actionLists, isCached(), count,
                     [this](long& n) { return _impl->listWorkFlowActionListNames(n); });
}
TQString* TQWorkFlowMgmtFed::getWorkListNames(long& count) {
    return listNames(_workLists, isCached(), count, [this](long& n) { return _impl->listWorkListNames(n); });
}

TQString* TQWorkFlowMgmtFed::listWorkFlowActionNames(const char*, long&) { return nullptr; }
// Goes to the server whatever the caching option says, and leaves the cached names alone.
TQString* TQWorkFlowMgmtFed::getWorkListNames(const char* name, long& count) {
    return _impl->getWorkListNames(name, count);
}
TQString* TQWorkFlowMgmtFed::listWorkPacketNames(long&) { return nullptr; }
tqCollection* TQWorkFlowMgmtFed::listWorkPackets() { return nullptr; }

// ---------------------------------------------------------------- store, change, delete

namespace {

// The caching switch is read before the server call, so that a bad option
// refuses the operation rather than report a change that took effect.
template <class F>
void changing(TQWorkFlowMgmtFed& facade, const char* method, F&& change) {
    // One handler covers the administrator check, the option and the change itself, so a
    // TQException from any of them is reported at `method` and not at the helper that raised it.
    try {
        facade.adminOnly();
        change(facade.isCached());
    } catch (const TQException& e) {
        throw vloLocatedCopy<TQException>(e, method);
    }
}

// Either an id or a name is enough to identify the object. Id -1 with name A passes, and so does
// id 7 with an empty name; id -1 with an empty name raises 303.
template <class T>
void requireName(T* object) {
    if (object->getID() == -1 && object->getName().length() == 0)
        throwUsageError(303, "TQWorkFlowMgmtFed::update", "");
}

}  // namespace

namespace {

// One kind's add: the server gives the object its id, the caches take it.
template <class T>
void addTo(TQWorkFlowMgmtFed& facade, TQWorkFlowMgmtFed::Cache<T>& cache, T* object, PWFMgmtImpFed* impl,
           long (PWFMgmtImpFed::*add)(T*)) {
    changing(facade, "TQWorkFlowMgmtFed::add", [&](int cached) {
        // The id is set before the object is cached, because `afterUpdate` matches cached objects
        // by id. If the server call throws, neither the id nor the cache changes.
        object->setID((impl->*add)(object));
        afterAdd(cache, cached, object);
    });
}

// One kind's update; a kind whose update answers an id takes it.
template <class T, class Result>
void updateIn(TQWorkFlowMgmtFed& facade, TQWorkFlowMgmtFed::Cache<T>& cache, T* object, PWFMgmtImpFed* impl,
              Result (PWFMgmtImpFed::*update)(T*)) {
    changing(facade, "TQWorkFlowMgmtFed::update", [&](int cached) {
        requireName(object);
        // A void call cannot be passed to setID, so the branch that does not fit is dropped at
        // compile time. Where the update returns nothing, the object keeps its id.
        if constexpr (std::is_void_v<Result>) (impl->*update)(object);
        else object->setID((impl->*update)(object));
        afterUpdate(cache, cached, object);
    });
}

// One kind's delete by name, reported at `method`.
template <class T>
void deleteFrom(TQWorkFlowMgmtFed& facade, TQWorkFlowMgmtFed::Cache<T>& cache, const char* name, PWFMgmtImpFed* impl,
                void (PWFMgmtImpFed::*del)(const char*), const char* method) {
    changing(facade, method, [&](int cached) {
        (impl->*del)(name);
        // Reached after the server call has returned; a delete that throws leaves the cached entry
        // in place.
        afterDelete(cache, cached, TQString(name));
    });
}

}  // namespace

void TQWorkFlowMgmtFed::add(TQWorkFlowActionFed* action) {
    // The object, the cache and the member function must agree on one T, so pairing a kind with
    // another kind's cache or server call does not compile.
    addTo(*this, _actions, action, _impl, &PWFMgmtImpFed::addWorkFlowAction);
}
void TQWorkFlowMgmtFed::add(TQWorkFlowActionListFed* list) {
    addTo(*this, _actionLists, list, _impl, &PWFMgmtImpFed::addWorkFlowActionList);
}
void TQWorkFlowMgmtFed::add(TQWorkFlowDiagramFed* diagram) {
    addTo(*this, _diagrams, diagram, _impl, &PWFMgmtImpFed::addWorkFlowDiagram);
}
void TQWorkFlowMgmtFed::add(TQWorkListAdminFed* workList) {
    addTo(*this, _workLists, workList, _impl, &PWFMgmtImpFed::addWorkList);
}

void TQWorkFlowMgmtFed::update(TQWorkFlowActionFed* action) {
    updateIn(*this, _actions, action, _impl, &PWFMgmtImpFed::updateWorkFlowAction);
}
void TQWorkFlowMgmtFed::update(TQWorkFlowActionListFed* list) {
    updateIn(*this, _actionLists, list, _impl, &PWFMgmtImpFed::updateWorkFlowActionList);
}
void TQWorkFlowMgmtFed::update(TQWorkFlowDiagramFed* diagram) {
    updateIn(*this, _diagrams, diagram, _impl, &PWFMgmtImpFed::updateWorkFlowDiagram);
}
void TQWorkFlowMgmtFed::update(TQWorkListAdminFed* workList) {
    updateIn(*this, _workLists, workList, _impl, &PWFMgmtImpFed::updateWorkList);
}

void TQWorkFlowMgmtFed::delWorkFlowAction(const char* name) {
    deleteFrom(*this, _actions, name, _impl, &PWFMgmtImpFed::delWorkFlowAction, "TQWorkFlowMgmtFed::delWorkFlowAction");
}
void TQWorkFlowMgmtFed::delWorkFlowActionList(const char* name) {
    deleteFrom(*this, _actionLists, name, _impl, &PWFMgmtImpFed::delWorkFlowActionList,
               "TQWorkFlowMgmtFed::delWorkFlowActionList");
}
void TQWorkFlowMgmtFed::delWorkFlowDiagram(const char* name) {
    deleteFrom(*this, _diagrams, name, _impl, &PWFMgmtImpFed::delWorkFlowDiagram,
               "TQWorkFlowMgmtFed::delWorkFlowDiagram");
}
void TQWorkFlowMgmtFed::delWorkList(const char* name) {
    deleteFrom(*this, _workLists, name, _impl, &PWFMgmtImpFed::delWorkList, "TQWorkFlowMgmtFed::delWorkList");
}

// The name is read from the object at the moment of the call, so an object renamed locally deletes
// whatever is stored under its new name. A temporary name lives until the call returns.
void TQWorkFlowMgmtFed::del(TQWorkFlowActionFed* action) { delWorkFlowAction(action->getName()); }
void TQWorkFlowMgmtFed::del(TQWorkFlowActionListFed* list) { delWorkFlowActionList(list->getName()); }
void TQWorkFlowMgmtFed::del(TQWorkFlowDiagramFed* diagram) { delWorkFlowDiagram(diagram->getName()); }
void TQWorkFlowMgmtFed::del(TQWorkListAdminFed* workList) { delWorkList(workList->getName()); }

// ---------------------------------------------------------------- reads

namespace {

// Turns "not stored" into null and passes other TQExceptions on under the public method's name.
// Handlers are tried in order, so the not-found one has to stand first. T appears in no parameter,
// so callers must name it.
template <class T, class Read>
T* readOrNull(const char* method, Read read) {
    try {
        return read();
    } catch (const TQNotExistException&) {
        return nullptr;
    } catch (const TQException& e) {
        throw vloLocatedCopy<TQException>(e, method);
    }
}

}  // namespace

TQWorkFlowActionFed* TQWorkFlowMgmtFed::retrieveWorkFlowAction(const char* name) {
    return readOrNull<TQWorkFlowActionFed>("TQWorkFlowMgmtFed::retrieveWorkFlowAction",
                                           [&] { return _impl->retrieveWorkFlowAction(name); });
}
TQWorkFlowActionListFed* TQWorkFlowMgmtFed::retrieveWorkFlowActionList(const char* name) {
    return readOrNull<TQWorkFlowActionListFed>("TQWorkFlowMgmtFed::retrieveWorkFlowActionList",
                                               [&] { return _impl->retrieveWorkFlowActionList(name); });
}
TQWorkFlowDiagramFed* TQWorkFlowMgmtFed::retrieveWorkFlowDiagram(const char* name) {
    return readOrNull<TQWorkFlowDiagramFed>("TQWorkFlowMgmtFed::retrieveWorkFlowDiagram",
                                            [&] { return _impl->retrieveWorkFlowDiagram(name); });
}
TQWorkListAdminFed* TQWorkFlowMgmtFed::retrieveWorkList(const char* name) {
    // Does not go through `readOrNull`: a missing work list has to reach the caller as an
    // exception, and that helper would make it null.
    try {
        return _impl->retrieveWorkList(name);
    } catch (const TQException& e) {
        throw vloLocatedCopy<TQException>(e, "TQWorkFlowMgmtFed::retrieveWorkList");
    }
}
