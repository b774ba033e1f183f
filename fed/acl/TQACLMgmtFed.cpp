/*
 * Serves and changes the definitions of access control (privileges, their groups and sets, and
 * ACLs) for one datastore. A change asks for the administrator's right, goes to the catalogue
 * through _imp(), and then brings the lists held in memory into step. Each kind has a list of
 * objects and one of names, each with its own flag telling whether it has been filled; compiled
 * ACLs are held beside them and dropped when an ACL or rule is written. _imp() also notices a new
 * logon and then empties all of this, so cached state must be read after it, not before.
 */
#include "TQACLMgmtFed.h"

#include <cstdint>
#include <memory>
#include <type_traits>

#include "PACLMgmtImpFed.h"
#include "PCatalogueSessionFed.h"
#include "PClsEnvFed.h"
#include "PDatastoreOption.h"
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

const TQString PUBLIC_PATRON("KYTPUBLC");

// Deletes the entries and empties the vector but keeps the vector itself, so it can be filled
// again. T must be the type the entries were made as, since they are held as untyped pointers.
template <class T>
void freeVector(PVector* list) {
    if (list == nullptr) return;
    // Works from the back, so no remaining entry has to move; with three entries the indexes are
    // 2, 1, 0. Counting i one above the index lets the unsigned loop end at 0.
    for (unsigned long i = list->size(); i > 0; --i) {
        delete static_cast<T*>((*list)[i - 1]);
        list->remove(i - 1);
    }
}

void freeCompiled(PKeyLongCollection* map) {
    if (map == nullptr) return;
    {
        // The inner block ends the cursor's life before the map it walks is deleted.
        PKeyLongCollection::Cursor cursor(*map);
        for (cursor.setToFirst(); cursor.isValid() != 0; cursor.setToNext()) delete static_cast<PVector*>(cursor.element());
    }
    delete map;
}

// Compares the strings themselves, not the pointers held in the list.
bool holdsName(PVector* names, const TQString& name) {
    for (unsigned long i = 0; i < names->size(); ++i)
        if (*static_cast<TQString*>((*names)[i]) == name) return true;
    return false;
}

// Runs a change of the facade: any failure of the system's tree leaves as a
// plain TQException with this operation's location.
template <class F>
void guarded(const char* function, F&& work) {
    fedRethrownPlain(PThrowSite{function}, std::forward<F>(work));
}

// Keeps a filled object list and name list in step with an added
// definition: `copy` is appended unless one of its name is held.
template <class T>
void cacheAdded(PVector* objects, int objectsFilled, PVector* names, int namesFilled, const TQString& name, T* copy) {
    // Takes over `copy` before any test, so a copy that is not appended is freed on return: when
    // the object list is not filled, or when the name is already held.
    std::unique_ptr<T> owned(copy);
    if (objectsFilled != 0 && owned != nullptr) {
        bool held = false;
        for (unsigned long i = 0; i < objects->size() && !held; ++i) held = static_cast<T*>((*objects)[i])->getName() == name;
        if (!held) objects->addLast(owned.release());
    }
    // Judged apart from the objects, because the names can have been listed while the objects were
    // not.
    if (namesFilled != 0 && !holdsName(names, name)) names->addLast(new TQString(name));
}

// Takes the matching entry out of whichever lists are filled. An object matches by name or by
// code, so a definition that carries just one of the two still finds its entry.
template <class T>
void cacheDeleted(PVector* objects, int objectsFilled, PVector* names, int namesFilled, const TQString& name,
                  long code) {
    if (objectsFilled != 0) {
        for (unsigned long i = 0; i < objects->size(); ++i) {
            auto* held = static_cast<T*>((*objects)[i]);
            // Skips an entry only when both differ: for name A and code 1200, an entry named A
            // with code 1300 is taken, and so is one named B with code 1200.
            if (held->getName() != name && held->getID() != code) continue;
            delete held;
            objects->remove(i);
            // The loop must end here, as the removal has changed the list it was counting through.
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

// Replaces the held object of the same code with a copy of the updated one. The copy goes to the
// end, so the order of the list changes; a code that is not held adds no object.
template <class T>
void cacheUpdated(PVector* objects, int objectsFilled, PVector* names, int namesFilled, T* object) {
    if (objectsFilled != 0) {
        for (unsigned long i = 0; i < objects->size(); ++i) {
            auto* held = static_cast<T*>((*objects)[i]);
            if (held->getID() != object->getID()) continue;
            delete held;
            objects->remove(i);
            // The list gets its own copy, as it deletes its entries itself while the caller keeps
            // `object`.
            objects->addLast(new T(*object));
            break;
        }
    }
    const TQString name = object->getName();
    if (namesFilled != 0 && !holdsName(names, name)) names->addLast(new TQString(name));
}

// Searches the list in memory and does not reach the catalogue, so null can also mean that the
// list was not read yet. What is returned stays the list's: callers must not delete it, and it
// ends when its entry is deleted, replaced or cleared. A null name is searched for as the empty
// one.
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
    // The caches must exist before the datastore is bound, because a refused one makes
    // _bindOrRelease free them.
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

// The eight vectors and the code index stay for the facade's whole life: clearing empties them
// without deleting them, so the other methods use them without a null test. The compiled ACLs
// differ, being absent while their pointer is null.
void TQACLMgmtFed::_initCaches() {
    _traceEnabled = 1;
    for (PVector** list : {&_aclCache, &_privilegeCache, &_privilegeSetCache, &_privilegeGroupCache, &_aclNameCache,
                           &_privilegeNameCache, &_privilegeSetNameCache, &_privilegeGroupNameCache})
        *list = new PVector(10, 0);
    _aclCodeIndex = new PKeyStringCollection(0, 1);
}

TQACLMgmtFed::~TQACLMgmtFed() { _release(); }

// Must run once per object, as it leaves the pointers as they were. That holds because the
// destructor does not run for an object whose constructor failed.
void TQACLMgmtFed::_release() {
    _aclCodeIndex->removeAll();
    delete _aclCodeIndex;
    delete _impl;
    // The entries go first; deleting a vector of untyped pointers would not run their destructors.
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

// Answers the facade kept by the datastore's administration instead of making one. The chain is
// followed without a test, so the datastore must not be null.
TQACLMgmtFed* TQACLMgmtFed::of(tqDatastore* datastore) {
    return static_cast<TQDatastoreAdminFed*>(datastore->datastoreDef()->datastoreAdmin())->aclManagement();
}

void TQACLMgmtFed::setDatastore(tqDatastore* datastore) {
    tqAuthorizationMgmt::setDatastore(datastore);
    // Refused before the members below change, so a facade bound earlier keeps its implementation
    // and session handle.
    if (datastore == nullptr || datastore->isConnected() == 0)
        vloRaiseCore<TQDatastoreError>(310, "TQACLMgmtFed::setDatastore", "");
    // The new implementation is made before the old one is deleted: if making it throws, _impl
    // still points to a living object.
    auto* made = new PACLMgmtImpFed(datastore);
    delete _impl;
    _impl = made;
    // Kept for _imp(), which compares it with the current handle to notice a new logon.
    _session = datastore->handle("DSFED");
}

PACLMgmtImpFed* TQACLMgmtFed::_imp() {
    // A facade never bound has no catalogue to reach.
    if (_impl == nullptr) vloRaiseCore<TQDatastoreError>(310, "TQACLMgmtFed::_imp", "");
    // The implementation holds the session handle of the logon it was made
    // under, which a new logon of the datastore frees: it is made anew, and
    // what was read under the old logon goes with it.
    tqDatastore* ds = getDatastore();
    if (ds != nullptr && ds->isConnected() != 0 && ds->handle("DSFED") != _session) {
        // This also stores the new session handle, so the next call finds the two equal and does
        // not rebuild again. While the datastore is not connected, the implementation at hand is
        // returned as it is.
        setDatastore(ds);
        clearCache();
    }
    return _impl;
}

int TQACLMgmtFed::_isCached() {
    // A facade never bound has no datastore to read the switch from.
    if (getDatastore() == nullptr) vloRaiseCore<TQDatastoreError>(310, "TQACLMgmtFed::isCached", "");
    TQAny option;
    // Read from the datastore at each call, so a switch changed there counts from the next
    // operation on.
    getDatastore()->getOption(kOptionDefinitionCaching, option);
    const long value = static_cast<long>(option);
    if (value != 0 && value != 1) throwUsageError(313, "TQACLMgmtFed::isCached", "");
    return static_cast<int>(value);
}

int TQACLMgmtFed::isCacheEnabled() { return _isCached() == 1 ? 1 : 0; }

// Refuses either value with 482: the switch is the datastore's option, which _isCached reads, and
// cannot be set here.
void TQACLMgmtFed::setCacheEnabled(int) { throwUsageError(482, "TQACLMgmtFed::setCacheEnabled", ""); }

// Changes of access control are the administrators'.
void TQACLMgmtFed::_adminOnly(const char* function) {
    // Without a session there are no privileges to ask: not connected, as
    // the catalogue calls would say.
    tqDatastore* ds = getDatastore();
    if (ds == nullptr || ds->isConnected() == 0)
        vloRaiseCore<TQDatastoreError>(310, function, "");
    auto* admin = static_cast<TQDatastoreAdminFed*>(ds->datastoreDef()->datastoreAdmin());
    try {
        // A missing right is reported by an exception, so returning normally means the change may
        // go on.
        admin->adminOnly();
    } catch (TQException& e) {
        TQExceptionBase::setThrown(1);
        e.addLocation(vloLocation(function));
        // Rethrows the caught object itself, so its class is kept and the added location goes with
        // it.
        throw;
    }
}

// The compiled ACLs answer for the rules as they were read: a rule or ACL
// written through this facade makes them stale.
void TQACLMgmtFed::_dropCompiled() {
    freeCompiled(_compiledACLCache);
    // Pointer and flag are reset together, so a second drop finds null and does nothing.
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
    // The flags must fall with the entries: an emptied list still marked as filled would pass for
    // a complete one, and a later add would put a single definition into it.
    _aclListCached = _privilegeListCached = _privilegeSetListCached = _privilegeGroupListCached = 0;
    _aclNamesCached = _privilegeNamesCached = _privilegeSetNamesCached = _privilegeGroupNamesCached = 0;
    _dropCompiled();
}

// ------------------------------------------------------------ create and get

tqPrivilege* TQACLMgmtFed::createPrivilege() { return new TQPrivilegeFed(getDatastore()); }
// As with the other create methods, the object is new and belongs to the caller; the catalogue
// does not know it until it is given to add.
tqPrivilegeSet* TQACLMgmtFed::createPrivilegeSet() { return new TQPrivilegeSetFed(getDatastore()); }
tqPrivilegeGroup* TQACLMgmtFed::createPrivilegeGroup() { return new TQPrivilegeGroupFed(getDatastore()); }
tqAccessControlList* TQACLMgmtFed::createAccessControlList() { return new TQAccessControlListFed(getDatastore()); }

// This and the three lookups after it answer from the cached objects through cachedNamed, under
// its rules of ownership.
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

namespace {
// A definition of a code below 1000 is the system's (-1: not known yet).
template <class T>
void refuseSystemDefined(T* object, unsigned long message, const char* function) {
    const long code = object->getID();
    // 999 is refused and 1000 passes; -1 passes too, since it says nothing about whose definition
    // it is.
    if (code != -1 && code < 1000)
        vloRaise<TQUsageError>(PClsEnvFed::gantryMsg(message) + object->getName(), message,
                               PThrowSite{function});
}

// An update finds its definition by code, so one without a code is refused before the catalogue is
// called.
template <class T>
void refuseWithoutCode(T* object, unsigned long message, const char* function) {
    if (object->getID() == -1)
        vloRaise<TQUsageError>(PClsEnvFed::gantryMsg(message) + object->getName(), message,
                               PThrowSite{function});
}

template <class T>
constexpr bool isACL = std::is_same_v<T, TQAccessControlListFed>;
}  // namespace

// The parameter serves to choose the overload by type; its value is not read. This is how the
// shared add, delete and update steps reach the lists of the right kind.
TQACLMgmtFed::Lists TQACLMgmtFed::_lists(TQPrivilegeFed*) {
    return {_privilegeCache, _privilegeListCached, _privilegeNameCache, _privilegeNamesCached};
}
TQACLMgmtFed::Lists TQACLMgmtFed::_lists(TQPrivilegeGroupFed*) {
    return {_privilegeGroupCache, _privilegeGroupListCached, _privilegeGroupNameCache, _privilegeGroupNamesCached};
}
TQACLMgmtFed::Lists TQACLMgmtFed::_lists(TQPrivilegeSetFed*) {
    return {_privilegeSetCache, _privilegeSetListCached, _privilegeSetNameCache, _privilegeSetNamesCached};
}
TQACLMgmtFed::Lists TQACLMgmtFed::_lists(TQAccessControlListFed*) {
    return {_aclCache, _aclListCached, _aclNameCache, _aclNamesCached};
}

// An add, delete or update of one definition, the same for the four kinds:
// the administrator's right first, then the cache switch (a switch that
// cannot be read must not report a change that took effect as failed), the
// catalogue call, and the cached lists brought in step. A written ACL makes
// the compiled ACLs stale. The lists are read after the call: a new logon
// found by the call empties them.
template <class T, class Store, class Copy>
void TQACLMgmtFed::_add(T* object, Store store, Copy copy) {
    guarded("TQACLMgmtFed::add", [&] {
        // The right is checked before `store` runs, so a user without it causes no catalogue
        // write.
        _adminOnly("TQACLMgmtFed::add");
        const int cached = _isCached();
        const long code = store();
        // The code given by the catalogue goes back into the caller's object, which can then be
        // passed to update.
        object->setID(code);
        if constexpr (isACL<T>) _dropCompiled();
        const Lists lists = _lists(object);
        // Leaves before `copy` is called: for a set or an ACL that call reads the catalogue, which
        // would be wasted with no list to bring in step.
        if (cached == 0 || (lists.objectsFilled == 0 && lists.namesFilled == 0)) return;
        cacheAdded(lists.objects, lists.objectsFilled, lists.names, lists.namesFilled, object->getName(),
                   copy(code, lists.objectsFilled));
    });
}

template <class T, class Remove>
void TQACLMgmtFed::_del(T* object, unsigned long systemRefusal, Remove remove) {
    static constexpr const char* FUNCTION = "TQACLMgmtFed::del";
    guarded(FUNCTION, [&] {
        _adminOnly(FUNCTION);
        refuseSystemDefined(object, systemRefusal, FUNCTION);
        const int cached = _isCached();
        // If this throws, the steps below are skipped, so the cached lists still hold what the
        // catalogue refused to delete.
        remove();
        if constexpr (isACL<T>) _dropCompiled();
        if (cached == 0) return;
        const Lists lists = _lists(object);
        cacheDeleted<T>(lists.objects, lists.objectsFilled, lists.names, lists.namesFilled, object->getName(),
                        object->getID());
    });
}

template <class T, class Change>
void TQACLMgmtFed::_update(T* object, unsigned long codeRefusal, Change change) {
    static constexpr const char* FUNCTION = "TQACLMgmtFed::update";
    // The same order as an add: the right, the code, the switch, the catalogue, and the lists
    // last.
    guarded(FUNCTION, [&] {
        _adminOnly(FUNCTION);
        refuseWithoutCode(object, codeRefusal, FUNCTION);
        const int cached = _isCached();
        change();
        if constexpr (isACL<T>) _dropCompiled();
        if (cached == 0) return;
        const Lists lists = _lists(object);
        // Looks the entry up by the code the object has now, which for groups, sets and ACLs is
        // the one `change` has just stored in it.
        cacheUpdated(lists.objects, lists.objectsFilled, lists.names, lists.namesFilled, object);
    });
}

void TQACLMgmtFed::add(tqPrivilege* privilege) {
    auto* object = static_cast<TQPrivilegeFed*>(privilege);
    // The object is copied only when the object list is filled; with just the names filled, the
    // null copy is passed over and the name alone is added.
    _add(object, [&] { return _imp()->addPrivilege(object); },
         [&](long, int listFilled) { return listFilled != 0 ? new TQPrivilegeFed(*object) : nullptr; });
}

void TQACLMgmtFed::add(tqPrivilegeGroup* group) {
    auto* object = static_cast<TQPrivilegeGroupFed*>(group);
    _add(object, [&] { return _imp()->addPrivilegeGroup(object); },
         [&](long, int listFilled) { return listFilled != 0 ? new TQPrivilegeGroupFed(*object) : nullptr; });
}

// A set and an ACL are read back: the catalogue completes them.
void TQACLMgmtFed::add(tqPrivilegeSet* set) {
    auto* object = static_cast<TQPrivilegeSetFed*>(set);
    // The second function ignores whether the object list is filled, so a set is read back even
    // when just the names are; cacheAdded then frees it.
    _add(object, [&] { return _imp()->addPrivilegeSet(object); },
         [&](long code, int) {
             auto* read = static_cast<TQPrivilegeSetFed*>(_imp()->retrievePrivilegeSet(code));
             // A set that cannot be read back stays null, and cacheAdded then leaves the object
             // list alone.
             if (read != nullptr) read->setRetrieved(1);
             return read;
         });
}

void TQACLMgmtFed::add(tqAccessControlList* acl) {
    auto* object = static_cast<TQAccessControlListFed*>(acl);
    _add(object, [&] { return _imp()->addACL(object); }, [&](long code, int) { return _imp()->retrieveACL(code); });
}

void TQACLMgmtFed::del(tqPrivilege* privilege) {
    auto* object = static_cast<TQPrivilegeFed*>(privilege);
    // The number is the message raised when the definition is the system's; each kind has its own.
    _del(object, 2576, [&] { _imp()->delPrivilege(object); });
}

void TQACLMgmtFed::del(tqPrivilegeGroup* group) {
    auto* object = static_cast<TQPrivilegeGroupFed*>(group);
    _del(object, 2580, [&] { _imp()->delPrivilegeGroup(object); });
}

void TQACLMgmtFed::del(tqPrivilegeSet* set) {
    auto* object = static_cast<TQPrivilegeSetFed*>(set);
    _del(object, 2578, [&] { _imp()->delPrivilegeSet(object); });
}

void TQACLMgmtFed::del(tqAccessControlList* acl) {
    auto* object = static_cast<TQAccessControlListFed*>(acl);
    _del(object, 2574, [&] { _imp()->delACL(object); });
}

// An updated privilege keeps its code; the catalogue answers the others'.
void TQACLMgmtFed::update(tqPrivilege* privilege) {
    auto* object = static_cast<TQPrivilegeFed*>(privilege);
    // The number is the message raised when the object has no code yet.
    _update(object, 2582, [&] { _imp()->updatePrivilege(object); });
}

void TQACLMgmtFed::update(tqPrivilegeGroup* group) {
    auto* object = static_cast<TQPrivilegeGroupFed*>(group);
    // setID runs after the catalogue call has returned, so a failed update leaves the object's
    // code as it was.
    _update(object, 2584, [&] { object->setID(_imp()->updatePrivilegeGroup(object)); });
}

void TQACLMgmtFed::update(tqPrivilegeSet* set) {
    auto* object = static_cast<TQPrivilegeSetFed*>(set);
    _update(object, 2583, [&] { object->setID(_imp()->updatePrivilegeSet(object)); });
}

void TQACLMgmtFed::update(tqAccessControlList* acl) {
    auto* object = static_cast<TQAccessControlListFed*>(acl);
    _update(object, 2585, [&] { object->setID(_imp()->updateACL(object)); });
}

// Deletes by name through a temporary definition, so the checks and cache steps of del apply here
// as well. The temporary is freed on return, also when del throws.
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
    // The four domain methods check the right and pass their arguments on unchanged. They touch no
    // cached list, and as they do not run through guarded, an exception from the implementation
    // leaves in its own class.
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
// What follows 303 for a patron type that cannot be: the type, then `tail`.
TQString patronTypeText(short patronType, const TQString& tail) {
    // The cast to long makes the type print as a number: 5 with the tail ] gives ": patron type =
    // 5]".
    return TQString(": patron type = ") + TQString(static_cast<long>(patronType)) + tail;
}
}  // namespace

void TQACLMgmtFed::addACLRule(long aclCode, const char* userId, short patronType, long privSetCode) {
    static constexpr const char* FUNCTION = "TQACLMgmtFed::addACLRule";
    // The arguments are judged first, the session only where the rule goes
    // to the catalogue.
    if (patronType < 0 || patronType > 2) throwUsageError(303, {FUNCTION}, patronTypeText(patronType, "]"));
    TQString user = userId != nullptr ? userId : "";
    // Type 2 and the public patron go together, whichever of them is given: type 2 with user TEAM1
    // is stored for KYTPUBLC, and user KYTPUBLC with type 0 is stored as type 2.
    if (patronType == 2) user = PUBLIC_PATRON;
    else if (user == PUBLIC_PATRON) patronType = 2;
    _adminOnly(FUNCTION);
    // The last member of the rule is the action: 1 adds, 2 updates, 3 deletes.
    _writeRule(FUNCTION, {aclCode, user, patronType, privSetCode, 1}, 2560, true);
}

void TQACLMgmtFed::updateACLRule(long aclCode, const char* userId, short patronType, long privSetCode) {
    static constexpr const char* FUNCTION = "TQACLMgmtFed::updateACLRule";
    if (patronType < 0 || patronType > 2) throwUsageError(303, {FUNCTION}, patronTypeText(patronType, "]"));
    const TQString user = userId != nullptr ? userId : "";
    // Stricter than an add: KYTPUBLC still turns the type into 2, but type 2 with another user,
    // such as TEAM1, raises 303 instead of replacing the user. An update therefore cannot reach
    // the public rule when another user was named.
    if (user == PUBLIC_PATRON) patronType = 2;
    else if (patronType == 2)
        throwUsageError(303, {FUNCTION}, patronTypeText(patronType, TQString(": user id = ") + user));
    _adminOnly(FUNCTION);
    _writeRule(FUNCTION, {aclCode, user, patronType, privSetCode, 2}, 2562, true);
}

void TQACLMgmtFed::deleteACLRule(long aclCode, const char* userId) {
    static constexpr const char* FUNCTION = "TQACLMgmtFed::deleteACLRule";
    // Stands outside the try block of _writeRule, so a missing right is not reported as refusal
    // 2561 and leaves the compiled ACLs in place.
    _adminOnly(FUNCTION);
    // Patron type and set code are 0 because a delete gives neither; `false` keeps the set code
    // out of the refusal text.
    _writeRule(FUNCTION, {aclCode, userId != nullptr ? userId : "", 0, 0, 3}, 2561, false);
}

// A rule written or refused leaves the compiled ACLs stale either way; a
// refusal names the rule (its privilege set where it gives one).
void TQACLMgmtFed::_writeRule(const char* function, const Rule& rule, unsigned long refusal, bool namesSet) {
    try {
        _imp()->setACLRule(rule.aclCode, rule.user, rule.patronType, rule.privSetCode, rule.action);
    } catch (TQException&) {
        // Dropped before the message is built, so a failure while building it cannot leave stale
        // compiled ACLs behind.
        _dropCompiled();
        // For code 1200 and user TEAM1 the message is followed by ": acl code = 1200: user id =
        // TEAM1", and for an add or update by the set code as well. This usage error takes the
        // place of the exception that was caught.
        TQString text = PClsEnvFed::gantryMsg(refusal) + ": acl code = " + TQString(rule.aclCode) + ": user id = " + rule.user;
        if (namesSet) text += TQString(": priv set code = ") + TQString(rule.privSetCode);
        vloRaise<TQUsageError>(text, refusal, PThrowSite{function});
    }
    _dropCompiled();
}
