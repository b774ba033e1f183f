#include "TQACLMgmtFed.h"

#include <cstdint>
#include <memory>

#include "PACLMgmtImpFed.h"
#include "PClsEnvFed.h"
#include "PKeyCollection.h"
#include "PThrow.h"
#include "PVector.h"
#include "TQAccessControlListFed.h"
#include "TQAny.h"
#include "TQDatastoreAdminFed.h"
#include "TQException.h"
#include "TQPrivilegeFed.h"
#include "TQPrivilegeGroupFed.h"
#include "TQPrivilegeSetFed.h"
#include "TQSequentialCollection.h"
#include "tqDatastore.h"
#include "tqDatastoreDef.h"
#include "tqIterator.h"

namespace {

constexpr const char* FILE_NAME = __FILE__;
const TQString PUBLIC_PATRON("KYTPUBLC");

template <class T>
void freeVector(PVector* list) {
    if (list == nullptr) return;
    for (unsigned long i = list->size(); i > 0; --i) {
        delete static_cast<T*>((*list)[i - 1]);
        list->remove(i - 1);
    }
}

void freeCompiled(PKeyLongCollection* map) {
    if (map == nullptr) return;
    {
        PKeyLongCollection::Cursor cursor(*map);
        for (cursor.setToFirst(); cursor.isValid() != 0; cursor.setToNext()) delete static_cast<PVector*>(cursor.element());
    }
    delete map;
}

bool holdsName(PVector* names, const TQString& name) {
    for (unsigned long i = 0; i < names->size(); ++i)
        if (*static_cast<TQString*>((*names)[i]) == name) return true;
    return false;
}

// Runs a change of the facade: any failure of the system's tree leaves as a
// plain TQException with this operation's location.
template <class F>
void guarded(const char* function, F&& work) {
    try {
        work();
    } catch (TQException& e) {
        TQException plain(e);
        vloPrepareThrow(plain, PThrowSite{FILE_NAME, function, __LINE__});
        throw plain;
    }
}

// Keeps a filled object list and name list in step with an added
// definition: `copy` is appended unless one of its name is held.
template <class T>
void cacheAdded(PVector* objects, int objectsFilled, PVector* names, int namesFilled, const TQString& name, T* copy) {
    std::unique_ptr<T> owned(copy);
    if (objectsFilled != 0 && owned != nullptr) {
        bool held = false;
        for (unsigned long i = 0; i < objects->size() && !held; ++i) held = static_cast<T*>((*objects)[i])->getName() == name;
        if (!held) objects->addLast(owned.release());
    }
    if (namesFilled != 0 && !holdsName(names, name)) names->addLast(new TQString(name));
}

template <class T>
void cacheDeleted(PVector* objects, int objectsFilled, PVector* names, int namesFilled, const TQString& name,
                  long code) {
    if (objectsFilled != 0) {
        for (unsigned long i = 0; i < objects->size(); ++i) {
            auto* held = static_cast<T*>((*objects)[i]);
            if (held->getName() != name && held->getID() != code) continue;
            delete held;
            objects->remove(i);
            break;
        }
    }
    if (namesFilled != 0) {
        for (unsigned long i = 0; i < names->size(); ++i) {
            auto* held = static_cast<TQString*>((*names)[i]);
            if (*held != name) continue;
            delete held;
            names->remove(i);
            break;
        }
    }
}

template <class T>
void cacheUpdated(PVector* objects, int objectsFilled, PVector* names, int namesFilled, T* object) {
    if (objectsFilled != 0) {
        for (unsigned long i = 0; i < objects->size(); ++i) {
            auto* held = static_cast<T*>((*objects)[i]);
            if (held->getID() != object->getID()) continue;
            delete held;
            objects->remove(i);
            objects->addLast(new T(*object));
            break;
        }
    }
    const TQString name = object->getName();
    if (namesFilled != 0 && !holdsName(names, name)) names->addLast(new TQString(name));
}

template <class T>
T* cachedNamed(PVector* list, const char* name) {
    const TQString wanted = name != nullptr ? name : "";
    for (unsigned long i = 0; i < list->size(); ++i) {
        auto* held = static_cast<T*>((*list)[i]);
        if (held->getName() == wanted) return held;
    }
    return nullptr;
}

}  // namespace

TQACLMgmtFed::TQACLMgmtFed() { _initCaches(); }

TQACLMgmtFed::TQACLMgmtFed(tqDatastore* datastore, int accessLevel) : _accessLevel(accessLevel) {
    _initCaches();
    _bindOrRelease(datastore);
}

TQACLMgmtFed::TQACLMgmtFed(tqDatastore* datastore) {
    _initCaches();
    _bindOrRelease(datastore);
}

// A refused datastore ends the construction: no destructor runs, so what
// the caches took goes here.
void TQACLMgmtFed::_bindOrRelease(tqDatastore* datastore) {
    try {
        TQACLMgmtFed::setDatastore(datastore);
    } catch (...) {
        _release();
        throw;
    }
}

void TQACLMgmtFed::_initCaches() {
    _traceEnabled = 1;
    for (PVector** list : {&_aclCache, &_privilegeCache, &_privilegeSetCache, &_privilegeGroupCache, &_aclNameCache,
                           &_privilegeNameCache, &_privilegeSetNameCache, &_privilegeGroupNameCache})
        *list = new PVector(10, 0);
    _aclCodeIndex = new PKeyStringCollection(0, 1);
}

TQACLMgmtFed::~TQACLMgmtFed() { _release(); }

void TQACLMgmtFed::_release() {
    _aclCodeIndex->removeAll();
    delete _aclCodeIndex;
    delete _impl;
    freeVector<TQAccessControlListFed>(_aclCache);
    freeVector<TQString>(_aclNameCache);
    freeVector<TQPrivilegeFed>(_privilegeCache);
    freeVector<TQString>(_privilegeNameCache);
    freeVector<TQPrivilegeSetFed>(_privilegeSetCache);
    freeVector<TQString>(_privilegeSetNameCache);
    freeVector<TQPrivilegeGroupFed>(_privilegeGroupCache);
    freeVector<TQString>(_privilegeGroupNameCache);
    for (PVector* list : {_aclCache, _aclNameCache, _privilegeCache, _privilegeNameCache, _privilegeSetCache,
                          _privilegeSetNameCache, _privilegeGroupCache, _privilegeGroupNameCache})
        delete list;
    freeCompiled(_compiledACLCache);
}

TQACLMgmtFed* TQACLMgmtFed::of(tqDatastore* datastore) {
    return static_cast<TQDatastoreAdminFed*>(datastore->datastoreDef()->datastoreAdmin())->aclManagement();
}

void TQACLMgmtFed::setDatastore(tqDatastore* datastore) {
    tqAuthorizationMgmt::setDatastore(datastore);
    if (datastore == nullptr || datastore->isConnected() == 0)
        vloRaiseCore<TQDatastoreError>(310, "TQACLMgmtFed::setDatastore", FILE_NAME, __LINE__, "");
    auto* made = new PACLMgmtImpFed(datastore);
    delete _impl;
    _impl = made;
    _session = datastore->handle("DSFED");
}

PACLMgmtImpFed* TQACLMgmtFed::_imp() {
    // A facade never bound has no catalogue to reach.
    if (_impl == nullptr) vloRaiseCore<TQDatastoreError>(310, "TQACLMgmtFed::_imp", FILE_NAME, __LINE__, "");
    // The implementation holds the session handle of the logon it was made
    // under, which a new logon of the datastore frees: it is made anew, and
    // what was read under the old logon goes with it.
    tqDatastore* ds = getDatastore();
    if (ds != nullptr && ds->isConnected() != 0 && ds->handle("DSFED") != _session) {
        setDatastore(ds);
        clearCache();
    }
    return _impl;
}

int TQACLMgmtFed::_isCached() {
    // A facade never bound has no datastore to read the switch from.
    if (getDatastore() == nullptr) vloRaiseCore<TQDatastoreError>(310, "TQACLMgmtFed::isCached", FILE_NAME, __LINE__, "");
    TQAny option;
    getDatastore()->getOption(71, option);
    const long value = static_cast<long>(option);
    if (value != 0 && value != 1) throwUsageError(313, "TQACLMgmtFed::isCached", FILE_NAME, __LINE__, "");
    return static_cast<int>(value);
}

int TQACLMgmtFed::isCacheEnabled() { return _isCached() == 1 ? 1 : 0; }

void TQACLMgmtFed::setCacheEnabled(int) { throwUsageError(482, "TQACLMgmtFed::setCacheEnabled", FILE_NAME, __LINE__, ""); }

// Changes of access control are the administrators'.
void TQACLMgmtFed::_adminOnly(const char* function) {
    // Without a session there are no privileges to ask: not connected, as
    // the catalogue calls would say.
    tqDatastore* ds = getDatastore();
    if (ds == nullptr || ds->isConnected() == 0)
        vloRaiseCore<TQDatastoreError>(310, function, FILE_NAME, __LINE__, "");
    auto* admin = static_cast<TQDatastoreAdminFed*>(ds->datastoreDef()->datastoreAdmin());
    try {
        admin->adminOnly();
    } catch (TQException& e) {
        TQExceptionBase::setThrown(1);
        e.addLocation(vloLocation(FILE_NAME, function, __LINE__));
        throw;
    }
}

// The compiled ACLs answer for the rules as they were read: a rule or ACL
// written through this facade makes them stale.
void TQACLMgmtFed::_dropCompiled() {
    freeCompiled(_compiledACLCache);
    _compiledACLCache = nullptr;
    _compiledACLCached = 0;
}

void TQACLMgmtFed::clearCache() {
    freeVector<TQPrivilegeFed>(_privilegeCache);
    freeVector<TQString>(_privilegeNameCache);
    freeVector<TQPrivilegeSetFed>(_privilegeSetCache);
    freeVector<TQString>(_privilegeSetNameCache);
    freeVector<TQPrivilegeGroupFed>(_privilegeGroupCache);
    freeVector<TQString>(_privilegeGroupNameCache);
    freeVector<TQAccessControlListFed>(_aclCache);
    freeVector<TQString>(_aclNameCache);
    _aclCodeIndex->removeAll();
    _aclListCached = _privilegeListCached = _privilegeSetListCached = _privilegeGroupListCached = 0;
    _aclNamesCached = _privilegeNamesCached = _privilegeSetNamesCached = _privilegeGroupNamesCached = 0;
    _dropCompiled();
}

// ------------------------------------------------------------ create and get

tqPrivilege* TQACLMgmtFed::createPrivilege() { return new TQPrivilegeFed(getDatastore()); }
tqPrivilegeSet* TQACLMgmtFed::createPrivilegeSet() { return new TQPrivilegeSetFed(getDatastore()); }
tqPrivilegeGroup* TQACLMgmtFed::createPrivilegeGroup() { return new TQPrivilegeGroupFed(getDatastore()); }
tqAccessControlList* TQACLMgmtFed::createAccessControlList() { return new TQAccessControlListFed(getDatastore()); }

TQAccessControlListFed* TQACLMgmtFed::getAccessControlList(const char* name) {
    return cachedNamed<TQAccessControlListFed>(_aclCache, name);
}
TQPrivilegeFed* TQACLMgmtFed::getPrivilege(const char* name) { return cachedNamed<TQPrivilegeFed>(_privilegeCache, name); }
TQPrivilegeGroupFed* TQACLMgmtFed::getPrivilegeGroup(const char* name) {
    return cachedNamed<TQPrivilegeGroupFed>(_privilegeGroupCache, name);
}
TQPrivilegeSetFed* TQACLMgmtFed::getPrivilegeSet(const char* name) {
    return cachedNamed<TQPrivilegeSetFed>(_privilegeSetCache, name);
}

tqCollection* TQACLMgmtFed::getAccessControlLists() { return listAccessControlLists(); }
TQString* TQACLMgmtFed::getACLNames(long& count) { return listAccessControlListNames(count); }
TQString* TQACLMgmtFed::getPrivilegeSetNames(long& count) { return listPrivilegeSetNames(count); }
tqCollection* TQACLMgmtFed::getPrivilegeSets() { return listPrivilegeSets(); }

// ------------------------------------------------------------ add, del, update

// The cache switch is read before the catalogue changes: a switch that
// cannot be read must not report a change that took effect as failed.

void TQACLMgmtFed::add(tqPrivilege* privilege) {
    guarded("TQACLMgmtFed::add", [&] {
        _adminOnly("TQACLMgmtFed::add");
        auto* object = static_cast<TQPrivilegeFed*>(privilege);
        const int cached = _isCached();
        object->setID(_imp()->addPrivilege(object));
        if (cached == 0 || (_privilegeListCached == 0 && _privilegeNamesCached == 0)) return;
        cacheAdded(_privilegeCache, _privilegeListCached, _privilegeNameCache, _privilegeNamesCached, object->getName(),
                   _privilegeListCached != 0 ? new TQPrivilegeFed(*object) : nullptr);
    });
}

void TQACLMgmtFed::add(tqPrivilegeGroup* group) {
    guarded("TQACLMgmtFed::add", [&] {
        _adminOnly("TQACLMgmtFed::add");
        auto* object = static_cast<TQPrivilegeGroupFed*>(group);
        const int cached = _isCached();
        object->setID(_imp()->addPrivilegeGroup(object));
        if (cached == 0 || (_privilegeGroupListCached == 0 && _privilegeGroupNamesCached == 0)) return;
        cacheAdded(_privilegeGroupCache, _privilegeGroupListCached, _privilegeGroupNameCache, _privilegeGroupNamesCached,
                   object->getName(), _privilegeGroupListCached != 0 ? new TQPrivilegeGroupFed(*object) : nullptr);
    });
}

void TQACLMgmtFed::add(tqPrivilegeSet* set) {
    guarded("TQACLMgmtFed::add", [&] {
        _adminOnly("TQACLMgmtFed::add");
        auto* object = static_cast<TQPrivilegeSetFed*>(set);
        const int cached = _isCached();
        const long code = _imp()->addPrivilegeSet(object);
        object->setID(code);
        if (cached == 0 || (_privilegeSetListCached == 0 && _privilegeSetNamesCached == 0)) return;
        auto* read = static_cast<TQPrivilegeSetFed*>(_imp()->retrievePrivilegeSet(code));
        if (read != nullptr) read->setRetrieved(1);
        cacheAdded(_privilegeSetCache, _privilegeSetListCached, _privilegeSetNameCache, _privilegeSetNamesCached,
                   object->getName(), read);
    });
}

void TQACLMgmtFed::add(tqAccessControlList* acl) {
    guarded("TQACLMgmtFed::add", [&] {
        _adminOnly("TQACLMgmtFed::add");
        auto* object = static_cast<TQAccessControlListFed*>(acl);
        const int cached = _isCached();
        const long code = _imp()->addACL(object);
        object->setID(code);
        _dropCompiled();
        if (cached == 0 || (_aclListCached == 0 && _aclNamesCached == 0)) return;
        cacheAdded(_aclCache, _aclListCached, _aclNameCache, _aclNamesCached, object->getName(), _imp()->retrieveACL(code));
    });
}

namespace {
// A definition of a code below 1000 is the system's (-1: not known yet).
template <class T>
void refuseSystemDefined(T* object, unsigned long message, const char* function) {
    const long code = object->getID();
    if (code != -1 && code < 1000)
        vloRaise<TQUsageError>(PClsEnvFed::gantryMsg(message) + object->getName(), message,
                               PThrowSite{FILE_NAME, function, __LINE__});
}

template <class T>
void refuseWithoutCode(T* object, unsigned long message, const char* function) {
    if (object->getID() == -1)
        vloRaise<TQUsageError>(PClsEnvFed::gantryMsg(message) + object->getName(), message,
                               PThrowSite{FILE_NAME, function, __LINE__});
}
}  // namespace

void TQACLMgmtFed::del(tqPrivilege* privilege) {
    static constexpr const char* FUNCTION = "TQACLMgmtFed::del";
    guarded(FUNCTION, [&] {
        _adminOnly(FUNCTION);
        auto* object = static_cast<TQPrivilegeFed*>(privilege);
        refuseSystemDefined(object, 2576, FUNCTION);
        const int cached = _isCached();
        _imp()->delPrivilege(object);
        if (cached == 0) return;
        cacheDeleted<TQPrivilegeFed>(_privilegeCache, _privilegeListCached, _privilegeNameCache, _privilegeNamesCached,
                                     object->getName(), object->getID());
    });
}

void TQACLMgmtFed::del(tqPrivilegeGroup* group) {
    static constexpr const char* FUNCTION = "TQACLMgmtFed::del";
    guarded(FUNCTION, [&] {
        _adminOnly(FUNCTION);
        auto* object = static_cast<TQPrivilegeGroupFed*>(group);
        refuseSystemDefined(object, 2580, FUNCTION);
        const int cached = _isCached();
        _imp()->delPrivilegeGroup(object);
        if (cached == 0) return;
        cacheDeleted<TQPrivilegeGroupFed>(_privilegeGroupCache, _privilegeGroupListCached, _privilegeGroupNameCache,
                                          _privilegeGroupNamesCached, object->getName(), object->getID());
    });
}

void TQACLMgmtFed::del(tqPrivilegeSet* set) {
    static constexpr const char* FUNCTION = "TQACLMgmtFed::del";
    guarded(FUNCTION, [&] {
        _adminOnly(FUNCTION);
        auto* object = static_cast<TQPrivilegeSetFed*>(set);
        refuseSystemDefined(object, 2578, FUNCTION);
        const int cached = _isCached();
        _imp()->delPrivilegeSet(object);
        if (cached == 0) return;
        cacheDeleted<TQPrivilegeSetFed>(_privilegeSetCache, _privilegeSetListCached, _privilegeSetNameCache,
                                        _privilegeSetNamesCached, object->getName(), object->getID());
    });
}

void TQACLMgmtFed::del(tqAccessControlList* acl) {
    static constexpr const char* FUNCTION = "TQACLMgmtFed::del";
    guarded(FUNCTION, [&] {
        _adminOnly(FUNCTION);
        auto* object = static_cast<TQAccessControlListFed*>(acl);
        refuseSystemDefined(object, 2574, FUNCTION);
        const int cached = _isCached();
        _imp()->delACL(object);
        _dropCompiled();
        if (cached == 0) return;
        cacheDeleted<TQAccessControlListFed>(_aclCache, _aclListCached, _aclNameCache, _aclNamesCached,
                                             object->getName(), object->getID());
    });
}

void TQACLMgmtFed::update(tqPrivilege* privilege) {
    static constexpr const char* FUNCTION = "TQACLMgmtFed::update";
    guarded(FUNCTION, [&] {
        _adminOnly(FUNCTION);
        auto* object = static_cast<TQPrivilegeFed*>(privilege);
        refuseWithoutCode(object, 2582, FUNCTION);
        const int cached = _isCached();
        _imp()->updatePrivilege(object);
        if (cached == 0) return;
        cacheUpdated(_privilegeCache, _privilegeListCached, _privilegeNameCache, _privilegeNamesCached, object);
    });
}

void TQACLMgmtFed::update(tqPrivilegeGroup* group) {
    static constexpr const char* FUNCTION = "TQACLMgmtFed::update";
    guarded(FUNCTION, [&] {
        _adminOnly(FUNCTION);
        auto* object = static_cast<TQPrivilegeGroupFed*>(group);
        refuseWithoutCode(object, 2584, FUNCTION);
        const int cached = _isCached();
        object->setID(_imp()->updatePrivilegeGroup(object));
        if (cached == 0) return;
        cacheUpdated(_privilegeGroupCache, _privilegeGroupListCached, _privilegeGroupNameCache,
                     _privilegeGroupNamesCached, object);
    });
}

void TQACLMgmtFed::update(tqPrivilegeSet* set) {
    static constexpr const char* FUNCTION = "TQACLMgmtFed::update";
    guarded(FUNCTION, [&] {
        _adminOnly(FUNCTION);
        auto* object = static_cast<TQPrivilegeSetFed*>(set);
        refuseWithoutCode(object, 2583, FUNCTION);
        const int cached = _isCached();
        object->setID(_imp()->updatePrivilegeSet(object));
        if (cached == 0) return;
        cacheUpdated(_privilegeSetCache, _privilegeSetListCached, _privilegeSetNameCache, _privilegeSetNamesCached,
                     object);
    });
}

void TQACLMgmtFed::update(tqAccessControlList* acl) {
    static constexpr const char* FUNCTION = "TQACLMgmtFed::update";
    guarded(FUNCTION, [&] {
        _adminOnly(FUNCTION);
        auto* object = static_cast<TQAccessControlListFed*>(acl);
        refuseWithoutCode(object, 2585, FUNCTION);
        const int cached = _isCached();
        object->setID(_imp()->updateACL(object));
        _dropCompiled();
        if (cached == 0) return;
        cacheUpdated(_aclCache, _aclListCached, _aclNameCache, _aclNamesCached, object);
    });
}

void TQACLMgmtFed::removeAccessControlList(const char* name) {
    std::unique_ptr<tqAccessControlList> acl(createAccessControlList());
    acl->setName(name != nullptr ? name : "");
    del(acl.get());
}

void TQACLMgmtFed::removePrivilegeSet(const char* name) {
    std::unique_ptr<tqPrivilegeSet> set(createPrivilegeSet());
    set->setName(name != nullptr ? name : "");
    del(set.get());
}

// ------------------------------------------------------------ domains and rules

void TQACLMgmtFed::addDomainACL(const char* domainName, const char** aclNames, long count) {
    _adminOnly("TQACLMgmtFed::addDomainACL");
    _imp()->addDomainACL(domainName, aclNames, count);
}

void TQACLMgmtFed::addDomainPrivilegeSet(const char* domainName, const char** privSetNames, long count) {
    _adminOnly("TQACLMgmtFed::addDomainPrivilegeSet");
    _imp()->addDomainPrivilegeSet(domainName, privSetNames, count);
}

void TQACLMgmtFed::removeDomainACL(const char* domainName, const char** aclNames, long count) {
    _adminOnly("TQACLMgmtFed::removeDomainACL");
    _imp()->removeDomainACL(domainName, aclNames, count);
}

void TQACLMgmtFed::removeDomainPrivilegeSet(const char* domainName, const char** setNames, long count) {
    _adminOnly("TQACLMgmtFed::removeDomainPrivilegeSet");
    _imp()->removeDomainPrivilegeSet(domainName, setNames, count);
}

namespace {
[[noreturn]] void invalidPatron(short patronType, const TQString& tail, const char* function) {
    vloRaise<TQUsageError>(PCoreStatics::coreMessage(303, "") + ": patron type = " + TQString(static_cast<long>(patronType)) +
                               tail,
                           303, PThrowSite{FILE_NAME, function, __LINE__});
}
}  // namespace

void TQACLMgmtFed::addACLRule(long aclCode, const char* userId, short patronType, long privSetCode) {
    static constexpr const char* FUNCTION = "TQACLMgmtFed::addACLRule";
    // The arguments are judged first, the session only where the rule goes
    // to the catalogue.
    if (patronType < 0 || patronType > 2) invalidPatron(patronType, "]", FUNCTION);
    TQString user = userId != nullptr ? userId : "";
    if (patronType == 2) user = PUBLIC_PATRON;
    else if (user == PUBLIC_PATRON) patronType = 2;
    _adminOnly(FUNCTION);
    try {
        _imp()->setACLRule(aclCode, user, patronType, privSetCode, 1);
    } catch (TQException&) {
        _dropCompiled();
        vloRaise<TQUsageError>(PClsEnvFed::gantryMsg(2560) + ": acl code = " + TQString(aclCode) + ": user id = " + user +
                                   ": priv set code = " + TQString(privSetCode),
                               2560, PThrowSite{FILE_NAME, FUNCTION, __LINE__});
    }
    _dropCompiled();
}

void TQACLMgmtFed::updateACLRule(long aclCode, const char* userId, short patronType, long privSetCode) {
    static constexpr const char* FUNCTION = "TQACLMgmtFed::updateACLRule";
    if (patronType < 0 || patronType > 2) invalidPatron(patronType, "]", FUNCTION);
    const TQString user = userId != nullptr ? userId : "";
    if (user == PUBLIC_PATRON) patronType = 2;
    else if (patronType == 2) invalidPatron(patronType, TQString(": user id = ") + user, FUNCTION);
    _adminOnly(FUNCTION);
    try {
        _imp()->setACLRule(aclCode, user, patronType, privSetCode, 2);
    } catch (TQException&) {
        _dropCompiled();
        vloRaise<TQUsageError>(PClsEnvFed::gantryMsg(2562) + ": acl code = " + TQString(aclCode) + ": user id = " + user +
                                   ": priv set code = " + TQString(privSetCode),
                               2562, PThrowSite{FILE_NAME, FUNCTION, __LINE__});
    }
    _dropCompiled();
}

void TQACLMgmtFed::deleteACLRule(long aclCode, const char* userId) {
    static constexpr const char* FUNCTION = "TQACLMgmtFed::deleteACLRule";
    _adminOnly(FUNCTION);
    const TQString user = userId != nullptr ? userId : "";
    try {
        _imp()->setACLRule(aclCode, user, 0, 0, 3);
    } catch (TQException&) {
        _dropCompiled();
        vloRaise<TQUsageError>(PClsEnvFed::gantryMsg(2561) + ": acl code = " + TQString(aclCode) + ": user id = " + user,
                               2561, PThrowSite{FILE_NAME, FUNCTION, __LINE__});
    }
    _dropCompiled();
}
