#include "TQWorkFlowMgmtFed.h"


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

template <class T>
T* lookUp(Cache<T>& cache, int cached, const char* name) {
    if (!cached || !cache.objectsLoaded) return nullptr;
    const TQString wanted(name);
    for (T* object : cache.objects)
        if (object->getName() == wanted) return object;
    return nullptr;
}

template <class T, class Fetch>
tqCollection* listObjects(Cache<T>& cache, int cached, Fetch fetch) {
    if (!cached) return fetch();
    if (!cache.objectsLoaded) {
        cache.objects.clear();
        tqCollection* fetched = fetch();
        if (fetched != nullptr) {
            tqIterator* it = fetched->createIterator();
            while (it->more()) cache.objects.push_back(static_cast<T*>(it->next()->value()));
            delete it;
        }
        cache.objectsLoaded = true;
        return fetched;
    }
    auto* copy = new TQSequentialCollection();
    for (T* object : cache.objects) copy->addElement(TQAny(static_cast<void*>(object)));
    return copy;
}

template <class T, class Fetch>
TQString* listNames(Cache<T>& cache, int cached, long& count, Fetch fetch) {
    if (!cached || !cache.namesLoaded) {
        long fetchedCount = 0;
        TQString* names = fetch(fetchedCount);
        count = names != nullptr ? fetchedCount : 0;
        if (cached) {
            cache.names.assign(names, names != nullptr ? names + count : names);
            cache.namesLoaded = true;
        }
        return names;
    }
    count = static_cast<long>(cache.names.size());
    if (count == 0) return nullptr;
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

template <class T>
void afterDelete(Cache<T>& cache, int cached, const TQString& name) {
    if (!cached) return;
    if (cache.objectsLoaded) {
        for (auto it = cache.objects.begin(); it != cache.objects.end(); ++it) {
            if ((*it)->getName() == name) {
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

template <class T>
void afterUpdate(Cache<T>& cache, int cached, T* object) {
    if (!cached) return;
    const TQString name = object->getName();
    if (cache.objectsLoaded) {
        for (auto it = cache.objects.begin(); it != cache.objects.end(); ++it) {
            if ((*it)->getID() == object->getID() || (*it)->getName() == name) {
                cache.objects.erase(it);
                cache.objects.push_back(object);
                break;
            }
        }
    }
    if (cache.namesLoaded && !nameCached(cache, name)) cache.names.push_back(name);
}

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
    _impl = new PWFMgmtImpFed(datastore);
}

TQWorkFlowMgmtFed::~TQWorkFlowMgmtFed() {
    release(_actions);
    release(_actionLists);
    release(_diagrams);
    release(_workLists);
    delete _impl;
}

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
    try {
        facade.adminOnly();
        change(facade.isCached());
    } catch (const TQException& e) {
        vloRethrowAs<TQException>(e, method);
    }
}

template <class T>
void requireName(T* object) {
    if (object->getID() == -1 && object->getName().length() == 0)
        throwUsageError(303, "TQWorkFlowMgmtFed::update", "");
}

}  // namespace

void TQWorkFlowMgmtFed::add(TQWorkFlowActionFed* action) {
    changing(*this, "TQWorkFlowMgmtFed::add", [&](int cached) {
        action->setID(_impl->addWorkFlowAction(action));
        afterAdd(_actions, cached, action);
    });
}
void TQWorkFlowMgmtFed::add(TQWorkFlowActionListFed* list) {
    changing(*this, "TQWorkFlowMgmtFed::add", [&](int cached) {
        list->setID(_impl->addWorkFlowActionList(list));
        afterAdd(_actionLists, cached, list);
    });
}
void TQWorkFlowMgmtFed::add(TQWorkFlowDiagramFed* diagram) {
    changing(*this, "TQWorkFlowMgmtFed::add", [&](int cached) {
        diagram->setID(_impl->addWorkFlowDiagram(diagram));
        afterAdd(_diagrams, cached, diagram);
    });
}
void TQWorkFlowMgmtFed::add(TQWorkListAdminFed* workList) {
    changing(*this, "TQWorkFlowMgmtFed::add", [&](int cached) {
        workList->setID(_impl->addWorkList(workList));
        afterAdd(_workLists, cached, workList);
    });
}

void TQWorkFlowMgmtFed::update(TQWorkFlowActionFed* action) {
    changing(*this, "TQWorkFlowMgmtFed::update", [&](int cached) {
        requireName(action);
        _impl->updateWorkFlowAction(action);
        afterUpdate(_actions, cached, action);
    });
}
void TQWorkFlowMgmtFed::update(TQWorkFlowActionListFed* list) {
    changing(*this, "TQWorkFlowMgmtFed::update", [&](int cached) {
        requireName(list);
        list->setID(_impl->updateWorkFlowActionList(list));
        afterUpdate(_actionLists, cached, list);
    });
}
void TQWorkFlowMgmtFed::update(TQWorkFlowDiagramFed* diagram) {
    changing(*this, "TQWorkFlowMgmtFed::update", [&](int cached) {
        requireName(diagram);
        _impl->updateWorkFlowDiagram(diagram);
        afterUpdate(_diagrams, cached, diagram);
    });
}
void TQWorkFlowMgmtFed::update(TQWorkListAdminFed* workList) {
    changing(*this, "TQWorkFlowMgmtFed::update", [&](int cached) {
        requireName(workList);
        _impl->updateWorkList(workList);
        afterUpdate(_workLists, cached, workList);
    });
}

void TQWorkFlowMgmtFed::delWorkFlowAction(const char* name) {
    changing(*this, "TQWorkFlowMgmtFed::delWorkFlowAction", [&](int cached) {
        _impl->delWorkFlowAction(name);
        afterDelete(_actions, cached, TQString(name));
    });
}
void TQWorkFlowMgmtFed::delWorkFlowActionList(const char* name) {
    changing(*this, "TQWorkFlowMgmtFed::delWorkFlowActionList", [&](int cached) {
        _impl->delWorkFlowActionList(name);
        afterDelete(_actionLists, cached, TQString(name));
    });
}
void TQWorkFlowMgmtFed::delWorkFlowDiagram(const char* name) {
    changing(*this, "TQWorkFlowMgmtFed::delWorkFlowDiagram", [&](int cached) {
        _impl->delWorkFlowDiagram(name);
        afterDelete(_diagrams, cached, TQString(name));
    });
}
void TQWorkFlowMgmtFed::delWorkList(const char* name) {
    changing(*this, "TQWorkFlowMgmtFed::delWorkList", [&](int cached) {
        _impl->delWorkList(name);
        afterDelete(_workLists, cached, TQString(name));
    });
}

void TQWorkFlowMgmtFed::del(TQWorkFlowActionFed* action) { delWorkFlowAction(action->getName()); }
void TQWorkFlowMgmtFed::del(TQWorkFlowActionListFed* list) { delWorkFlowActionList(list->getName()); }
void TQWorkFlowMgmtFed::del(TQWorkFlowDiagramFed* diagram) { delWorkFlowDiagram(diagram->getName()); }
void TQWorkFlowMgmtFed::del(TQWorkListAdminFed* workList) { delWorkList(workList->getName()); }

// ---------------------------------------------------------------- reads

namespace {

template <class T, class Read>
T* readOrNull(const char* method, Read read) {
    try {
        return read();
    } catch (const TQNotExistException&) {
        return nullptr;
    } catch (const TQException& e) {
        vloRethrowAs<TQException>(e, method);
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
    try {
        return _impl->retrieveWorkList(name);
    } catch (const TQException& e) {
        vloRethrowAs<TQException>(e, "TQWorkFlowMgmtFed::retrieveWorkList");
    }
}
