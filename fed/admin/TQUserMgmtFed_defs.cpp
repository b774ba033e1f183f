// The definition side of the federated user management: its caches, the
// user and group definitions, the administrator test and the account
// mappings, each forwarded to the user implementation.
#include <memory>
#include <type_traits>
#include <vector>

#include "PClsEnvFed.h"
#include "PCatalogueSessionFed.h"
#include "PCollectionOwnerFed.h"
#include "PDatastoreOption.h"
#include "PTextFed.h"
#include "PThrow.h"
#include "PUserMgmtImpFed.h"
#include "PVector.h"
#include "TQAny.h"
#include "PDatastoreFed_Extra.h"
#include "TQException.h"
#include "TQGroupMapDataFed.h"
#include "TQSequentialCollection.h"
#include "TQUserDataFed.h"
#include "TQUserGroupDataFed.h"
#include "TQUserMapDataFed.h"
#include "TQUserMgmtFed.h"
#include "tqCollection.h"
#include "tqDatastore.h"
#include "tqIterator.h"

namespace {

// The locations name the class's one source file.
constexpr const char* FILE_NAME = "fed/TQUserMgmtFed.cpp";

// Empties a cache together with its entries; T must be the type the cache was filled with, because
// the vector holds untyped pointers. Running from the end keeps the remaining indexes valid, since
// no entry has to move down after a removal.
template <class T>
void freeVector(PVector* list) {
    for (unsigned long i = list->size(); i > 0; --i) {
        delete static_cast<T*>((*list)[i - 1]);
        list->remove(i - 1);
    }
}

// A cached copy of a user never holds a password.
TQUserDataFed* cachedCopy(TQUserDataFed* user) {
    auto* copy = new TQUserDataFed(*user);
    copy->setUserPWD("");
    return copy;
}
// The overloads let the listing templates copy users and groups by the same name; a group has no
// password to blank.
TQUserGroupDataFed* cachedCopy(TQUserGroupDataFed* group) { return new TQUserGroupDataFed(*group); }

// A name cache holds the names themselves, a definition cache holds objects with a name. The
// compile-time choice is needed because getName would not compile for a TQString.
template <class T>
TQString nameOf(T* entry) {
    if constexpr (std::is_same_v<T, TQString>)
        return *entry;
    else
        return entry->getName();
}

// Returns the index of the first entry of that name, or -1. The entries are normalised here at
// each comparison, but `name` must arrive normalised already, or an entry that is held can be
// missed.
template <class T>
long findNormalised(PVector* cache, const TQString& name) {
    for (unsigned long i = 0; i < cache->size(); ++i)
        if (fedNormalised(nameOf(static_cast<T*>((*cache)[i]))) == name) return static_cast<long>(i);
    return -1;
}

// Removes and deletes the cached entry of the normalised name; false when
// none is cached.
template <class T>
bool dropCached(PVector* cache, const TQString& key) {
    const long at = findNormalised<T>(cache, key);
    if (at < 0) return false;
    // The vector holds bare pointers, so the entry is deleted while its slot can still be read,
    // and the slot goes afterwards.
    delete static_cast<T*>((*cache)[static_cast<unsigned long>(at)]);
    cache->remove(static_cast<unsigned long>(at));
    return true;
}

// Once a listing filled the cache (`filled`), a definition the server
// took joins it unless one of its name is held; `entry` makes the entry.
template <class T, class Entry>
void cacheNew(PVector* cache, int filled, const TQString& key, Entry entry) {
    // A cache not yet filled must stay empty: the first listing appends everything it gets without
    // looking for duplicates, so an entry added earlier would appear twice. `entry` is called
    // last, so no copy is made that nobody would own.
    if (filled != 0 && findNormalised<T>(cache, key) < 0) cache->addLast(entry());
}

// The definition changes read the cache switch before the server call: a
// switch that cannot be read must not report a change that took effect as
// failed.

// Runs a definition change: a failure of the system's tree leaves as a
// plain TQException with this operation's location.
template <class F>
void wrapped(const char* function, F&& work) {
    // The line number is that of this helper for all operations, so the function name is what
    // tells them apart in an error.
    fedRethrownPlain(PThrowSite{FILE_NAME, function, __LINE__}, std::forward<F>(work));
}

}  // namespace

// The four vectors must exist before setDatastore runs, because it ends in clearCache, which walks
// all of them.
TQUserMgmtFed::TQUserMgmtFed(tqDatastore* datastore) {
    _userDefCache = new PVector(10, 0);
    _groupDefCache = new PVector(10, 0);
    _userNameCache = new PVector(10, 0);
    _groupNameCache = new PVector(10, 0);
    TQUserMgmtFed::setDatastore(datastore);
}

// The entries have to go before the vectors that point to them; deleting the vectors first would
// leave clearCache reading freed memory.
TQUserMgmtFed::~TQUserMgmtFed() {
    delete _impl;
    clearCache();
    delete _userDefCache;
    delete _groupDefCache;
    delete _userNameCache;
    delete _groupNameCache;
}

// Makes an implementation only when there is none yet and the datastore is of the type "Fed". With
// any other type _impl stays null and _imp() raises 310. An implementation that exists already is
// kept here; _imp() compares it with the new datastore's session and user on its next use.
void TQUserMgmtFed::setDatastore(tqDatastore* datastore) {
    tqUserManagement::setDatastore(datastore);
    if (_impl == nullptr && datastore != nullptr && datastore->datastoreType() == "Fed") {
        wrapped("TQUserMgmtFed::setDatastore", [&] { _impl = new PUserMgmtImpFed(datastore); });
        // The handle and user name are noted only after the construction succeeded, so they
        // describe the implementation that _impl points to.
        _impSession = datastore->handle("DSFED");
        _impUser = datastore->userName();
    }
    // The cached entries came from the former datastore, so they are dropped on each call, even
    // when the implementation is kept.
    clearCache();
}

// The implementation holds the session handle and the user name of the
// logon it was made under: after a new logon of the datastore it would
// reach a freed handle, or act for the previous user. A new one is made.
PUserMgmtImpFed* TQUserMgmtFed::_imp() {
    if (_impl == nullptr) vloRaiseCore<TQDatastoreError>(310, {FILE_NAME, "TQUserMgmtFed::_imp", __LINE__}, "");
    tqDatastore* ds = getDatastore();
    // Either difference is enough: the same user may log on again under a new handle, and another
    // user may get a handle of the old value. If ANN logged on first and BOB later, the names
    // differ and a new implementation is made. While the datastore is not connected the present
    // one is returned as it is.
    if (ds != nullptr && ds->isConnected() != 0 && (ds->handle("DSFED") != _impSession || ds->userName() != _impUser)) {
        delete _impl;
        // Cleared before the construction, which may throw: the destructor would otherwise delete
        // the old object a second time. After such a failure _impl is null, and later calls raise
        // 310 until setDatastore makes a new one.
        _impl = nullptr;
        wrapped("TQUserMgmtFed::_imp", [&] { _impl = new PUserMgmtImpFed(ds); });
        _impSession = ds->handle("DSFED");
        _impUser = ds->userName();
    }
    return _impl;
}

// Entries and flags must be reset together. A flag left at 1 over an emptied cache would make the
// next listing answer with nothing instead of asking the server.
void TQUserMgmtFed::clearCache() {
    freeVector<TQUserDataFed>(_userDefCache);
    freeVector<TQString>(_userNameCache);
    freeVector<TQUserGroupDataFed>(_groupDefCache);
    freeVector<TQString>(_groupNameCache);
    _userDefsCached = _groupDefsCached = _userNamesCached = _groupNamesCached = 0;
}

// A management made over no datastore answers as one not connected, as its
// server side does.
tqDatastore* TQUserMgmtFed::_requiredDatastore(const char* function) {
    // `function` is the public operation's name, so the error points at what the caller called and
    // not at this helper.
    if (getDatastore() == nullptr) vloRaiseCore<TQDatastoreError>(310, {FILE_NAME, function, __LINE__}, "");
    return getDatastore();
}

// Reads the datastore's option on each call, so switching the caching on or off takes effect at
// the next operation. A value other than 0 or 1 raises usage error 313.
int TQUserMgmtFed::_isCached() {
    TQAny option;
    _requiredDatastore("TQUserMgmtFed::isCached")->getOption(kOptionDefinitionCaching, option);
    const long value = static_cast<long>(option);
    if (value != 0 && value != 1) throwUsageError(313, {FILE_NAME, "TQUserMgmtFed::isCached", __LINE__}, "");
    return static_cast<int>(value);
}

// The caller owns the new object. It has the type that add and update cast to, so it can be passed
// to them directly.
tqUserDef* TQUserMgmtFed::createUserDef() { return new TQUserDataFed(); }
tqUserGroupDef* TQUserMgmtFed::createUserGroupDef() { return new TQUserGroupDataFed(); }

// Tests the datastore's logon user, not the user being changed, and returns only for an
// administrator; anyone else gets usage error 2402. Each call looks up the privilege set again
// through getUserPrivilege.
void TQUserMgmtFed::adminOnly() {
    if (isAdminUser(_requiredDatastore("TQUserMgmtFed::adminOnly")->userName()) == 0)
        vloRaise<TQUsageError>(PClsEnvFed::gantryMsg(2402), 2402,
                               PThrowSite{FILE_NAME, "TQUserMgmtFed::adminOnly", __LINE__});
}

// The name is passed on as it comes; isAdminUser puts it in upper case before it calls here. The
// caller owns the returned set.
tqPrivilegeSet* TQUserMgmtFed::getUserPrivilege(const char* userName) {
    return _imp()->getUserPrivilegeSet(userName);
}

// ------------------------------------------------------------ definitions

tqUserDef* TQUserMgmtFed::retrieveUserDef(const char* userName) {
    // `wrapped` returns nothing, so the result leaves the lambda through this variable. The
    // definition is asked of the implementation even when the cache holds the user, and the caller
    // has to delete it.
    tqUserDef* user = nullptr;
    wrapped("TQUserMgmtFed::retrieveUserDef", [&] { user = _imp()->retrieveUserDef(fedUpperCased(userName)); });
    return user;
}

tqUserGroupDef* TQUserMgmtFed::retrieveUserGroupDef(const char* groupName) {
    tqUserGroupDef* group = nullptr;
    wrapped("TQUserMgmtFed::retrieveUserGroupDef",
            [&] { group = _imp()->retrieveUserGroupDef(fedUpperCased(groupName)); });
    return group;
}

// The test of the caller's rights comes first and outside `wrapped`, so its usage error does not
// pass through the rethrow. Then the name is checked, the server called, and only after that the
// caches follow.
void TQUserMgmtFed::add(tqUserDef* user) {
    static constexpr const char* FUNCTION = "TQUserMgmtFed::add";
    adminOnly();
    // The cast is unchecked: the caller must pass a TQUserDataFed, as createUserDef makes.
    auto* definition = static_cast<TQUserDataFed*>(user);
    wrapped(FUNCTION, [&] {
        const TQString name = fedUpperCased(definition->getName());
        // The caller's own object is changed: its name stays in upper case even when a later check
        // or the server refuses the definition.
        definition->setName(name);
        // A name of 32 passes and one of 33 raises 590, with the name appended to the message.
        if (name.length() > 32) vloRaise<TQException>(PCoreStatics::coreMessage(590, "") + name, 590,
                                                      PThrowSite{FILE_NAME, FUNCTION, __LINE__});
        for (const char* c = name; *c != '\0'; ++c) {
            // Read as unsigned, so that bytes above 127 compare as large values and fall outside
            // each range. O'BRIEN is refused at its quote with error 303, while ANN.B-1 passes.
            const unsigned char ch = static_cast<unsigned char>(*c);
            const bool allowed = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
                                 ch == ' ' || ch == '@' || ch == '#' || ch == '$' || ch == '%' || ch == '-' ||
                                 ch == '.' || ch == '_';
            if (!allowed)
                vloRaise<TQException>(PCoreStatics::coreMessage(303, "") + name, 303,
                                      PThrowSite{FILE_NAME, FUNCTION, __LINE__});
        }
        const int cached = _isCached();
        _imp()->addUserDef(definition);
        // This leaves only the lambda. With caching off the definition is on the server by now and
        // the caches are left alone.
        if (cached == 0) return;
        const TQString key = fedNormalised(name);
        // The two caches have separate flags, since a listing of definitions and one of names fill
        // them independently; either may be filled without the other.
        cacheNew<TQUserDataFed>(_userDefCache, _userDefsCached, key, [&] { return cachedCopy(definition); });
        cacheNew<TQString>(_userNameCache, _userNamesCached, key, [&] { return new TQString(name); });
    });
}

// Follows the same order as the overload for users, but tests only the length of the name, with
// error 591, and not its characters.
void TQUserMgmtFed::add(tqUserGroupDef* group) {
    static constexpr const char* FUNCTION = "TQUserMgmtFed::add";
    adminOnly();
    auto* definition = static_cast<TQUserGroupDataFed*>(group);
    wrapped(FUNCTION, [&] {
        const TQString name = fedUpperCased(definition->getName());
        definition->setName(name);
        if (name.length() > 32) vloRaise<TQException>(PCoreStatics::coreMessage(591, "") + name, 591,
                                                      PThrowSite{FILE_NAME, FUNCTION, __LINE__});
        const int cached = _isCached();
        _imp()->addUserGroupDef(definition);
        if (cached == 0) return;
        const TQString key = fedNormalised(name);
        cacheNew<TQUserGroupDataFed>(_groupDefCache, _groupDefsCached, key, [&] { return cachedCopy(definition); });
        cacheNew<TQString>(_groupNameCache, _groupNamesCached, key, [&] { return new TQString(name); });
    });
}

void TQUserMgmtFed::addUser(TQUserDataFed& user) { add(static_cast<tqUserDef*>(&user)); }
void TQUserMgmtFed::addUserGroup(TQUserGroupDataFed& group) { add(static_cast<tqUserGroupDef*>(&group)); }

// An update can move a user or group to another privilege set or domain:
// the administrators' only.
void TQUserMgmtFed::update(tqUserDef* user) {
    static constexpr const char* FUNCTION = "TQUserMgmtFed::update";
    adminOnly();
    auto* definition = static_cast<TQUserDataFed*>(user);
    wrapped(FUNCTION, [&] {
        const TQString name = fedUpperCased(definition->getName());
        definition->setName(name);
        // An empty name is refused before the server is asked; unlike in add, length and
        // characters are not tested, because the name has to belong to an existing user.
        if (name.length() == 0) throwUsageError(303, {FILE_NAME, FUNCTION, __LINE__}, "");
        // Kept from before the server call, since afterwards the definition's password may be
        // empty. If "abc" was passed and the field is empty on return, "abc" is put back below.
        const TQString password = definition->getUserPWD();
        // The user must exist; its password is never read back.
        const int cached = _isCached();
        // Only the lookup matters, so the result is deleted at once. It comes before the update,
        // so that a lookup that fails stops the change.
        delete retrieveUserDef(name);
        _imp()->updateUserDef(definition);
        // An unchanged password was left out of the call: the caller's
        // definition ends as it was passed.
        if (definition->getUserPWD().length() == 0 && password.length() != 0) definition->setUserPWD(password);
        if (cached == 0) return;
        const TQString key = fedNormalised(name);
        // The held entry is replaced by a fresh copy without the password. The copy joins at the
        // end, so the order of a cached listing can change after an update.
        if (_userDefsCached != 0 && dropCached<TQUserDataFed>(_userDefCache, key))
            _userDefCache->addLast(cachedCopy(definition));
        cacheNew<TQString>(_userNameCache, _userNamesCached, key, [&] { return new TQString(name); });
    });
}

void TQUserMgmtFed::update(tqUserGroupDef* group) {
    static constexpr const char* FUNCTION = "TQUserMgmtFed::update";
    adminOnly();
    auto* definition = static_cast<TQUserGroupDataFed*>(group);
    wrapped(FUNCTION, [&] {
        const TQString key = fedNormalised(definition->getName());
        // The normalised name is tested, so a name that normalises to nothing is refused with 303
        // before the server is called.
        if (key.length() == 0) throwUsageError(303, {FILE_NAME, FUNCTION, __LINE__}, "");
        const int cached = _isCached();
        _imp()->updateUserGroupDef(definition);
        if (cached == 0) return;
        // Dropping comes first: the lookup goes by name, so with the new copy added earlier there
        // would be two entries of one name.
        if (_groupDefsCached != 0 && dropCached<TQUserGroupDataFed>(_groupDefCache, key))
            _groupDefCache->addLast(cachedCopy(definition));
        cacheNew<TQString>(_groupNameCache, _groupNamesCached, key,
                           [&] { return new TQString(definition->getName()); });
    });
}

void TQUserMgmtFed::updateUser(TQUserDataFed& user) { update(static_cast<tqUserDef*>(&user)); }
void TQUserMgmtFed::updateUserGroup(TQUserGroupDataFed& group) { update(static_cast<tqUserGroupDef*>(&group)); }

void TQUserMgmtFed::delUser(const char* userName) {
    adminOnly();
    wrapped("TQUserMgmtFed::delUser", [&] {
        const TQString name = fedUpperCased(userName);
        const int cached = _isCached();
        _imp()->delUserDef(name);
        if (cached == 0) return;
        const TQString key = fedNormalised(name);
        // The flags need no test here: a cache that was never filled holds no such entry, and
        // dropCached then just returns false. This comes after the server call, so a refused
        // deletion leaves the caches as they were.
        dropCached<TQUserDataFed>(_userDefCache, key);
        dropCached<TQString>(_userNameCache, key);
    });
}

void TQUserMgmtFed::delUserGroup(const char* groupName) {
    wrapped("TQUserMgmtFed::delUserGroup", [&] {
        adminOnly();
        const TQString name = fedUpperCased(groupName);
        const int cached = _isCached();
        _imp()->delUserGroupDef(name);
        if (cached == 0) return;
        const TQString key = fedNormalised(name);
        dropCached<TQUserGroupDataFed>(_groupDefCache, key);
        dropCached<TQString>(_groupNameCache, key);
    });
}

// Only the name is used; the caller's object is not deleted and remains the caller's.
void TQUserMgmtFed::del(tqUserDef* user) { delUser(user->getName()); }
void TQUserMgmtFed::del(tqUserGroupDef* group) { delUserGroup(group->getName()); }
void TQUserMgmtFed::removeUser(const char* userName) { delUser(userName); }
void TQUserMgmtFed::removeUserGroup(const char* groupName) { delUserGroup(groupName); }

// ------------------------------------------------------------ listings

template <class T>
tqCollection* TQUserMgmtFed::_definitions(PVector* cache, int& flag, tqCollection* listed) {
    // Each definition handed to the lambda belongs to the cache from then on and is deleted by
    // freeVector or dropCached. Groups are marked as retrieved on the way in.
    tqCollection* result = fedKeptWithCopies<T, cachedCopy>(listed, [&](T* definition) {
        if constexpr (std::is_same_v<T, TQUserGroupDataFed>) definition->setRetrieved(1);
        cache->addLast(definition);
    });
    // Set only when the whole listing went through; if it throws, the flag stays 0 and the next
    // listing asks the server again.
    flag = 1;
    return result;
}

namespace {
template <class T>
tqCollection* copiesOf(PVector* cache) {
    // Held by a unique_ptr until the end, so that the collection is not lost if copying or adding
    // an element throws.
    auto result = std::make_unique<TQSequentialCollection>();
    for (unsigned long i = 0; i < cache->size(); ++i) {
        // The caller gets objects of its own: changing or deleting them leaves the cache
        // untouched.
        TQAny copy(static_cast<void*>(cachedCopy(static_cast<T*>((*cache)[i]))));
        result->addElement(copy);
    }
    return result.release();
}
}  // namespace

tqCollection* TQUserMgmtFed::listUserDefs() {
    // There are three ways: with caching off the server answers, with a filled cache its copies
    // do, and otherwise the server's listing is returned and fills the cache. The switch is read
    // first, so a cache filled earlier is not used while caching is off.
    if (_isCached() == 0) return _imp()->listUserDefs();
    if (_userDefsCached != 0) return copiesOf<TQUserDataFed>(_userDefCache);
    return _definitions<TQUserDataFed>(_userDefCache, _userDefsCached, _imp()->listUserDefs());
}

tqCollection* TQUserMgmtFed::listUserGroupDefs() {
    if (_isCached() == 0) return _imp()->listUserGroupDefs();
    if (_groupDefsCached != 0) return copiesOf<TQUserGroupDataFed>(_groupDefCache);
    return _definitions<TQUserGroupDataFed>(_groupDefCache, _groupDefsCached, _imp()->listUserGroupDefs());
}

// One domain's listings never meet the catalogue-wide caches: they would
// fill them with part of the catalogue, or answer from all of it.
tqCollection* TQUserMgmtFed::listUserDefs(const char* domainName) { return _imp()->listUserDefs(domainName); }
tqCollection* TQUserMgmtFed::listUserGroupDefs(const char* domainName) {
    return _imp()->listUserGroupDefs(domainName);
}
TQString* TQUserMgmtFed::listUserNames(const char* domainName, long& count) {
    return _imp()->listUserNames(domainName, count);
}
TQString* TQUserMgmtFed::listUserGroupNames(const char* domainName, long& count) {
    return _imp()->listUserGroupNames(domainName, count);
}

TQString* TQUserMgmtFed::_names(PVector* cache, int& flag, TQString* listed, long& count) {
    // The cache gets strings of its own, because the array itself goes back to the caller. A null
    // array adds nothing but still counts as a listing, so the next call answers with no names.
    for (long i = 0; listed != nullptr && i < count; ++i) cache->addLast(new TQString(listed[i]));
    flag = 1;
    return listed;
}

namespace {
TQString* copiesOfNames(PVector* cache, long& count) {
    count = static_cast<long>(cache->size());
    // An empty cache gives a count of 0 and an array without elements, not null. The caller frees
    // the array with delete[].
    auto* out = new TQString[cache->size()];
    for (unsigned long i = 0; i < cache->size(); ++i) out[i] = *static_cast<TQString*>((*cache)[i]);
    return out;
}
}  // namespace

TQString* TQUserMgmtFed::listUserNames(long& count) {
    if (_isCached() == 0) return _imp()->listUserNames(count);
    if (_userNamesCached != 0) return copiesOfNames(_userNameCache, count);
    TQString* names = _imp()->listUserNames(count);
    // `count` was set by the server call in the statement before; _names reads it to know how many
    // names to copy.
    return _names(_userNameCache, _userNamesCached, names, count);
}

TQString* TQUserMgmtFed::listUserGroupNames(long& count) {
    if (_isCached() == 0) return _imp()->listUserGroupNames(count);
    if (_groupNamesCached != 0) return copiesOfNames(_groupNameCache, count);
    TQString* names = _imp()->listUserGroupNames(count);
    return _names(_groupNameCache, _groupNamesCached, names, count);
}

TQString* TQUserMgmtFed::listUsers(long& count) { return listUserNames(count); }
TQString* TQUserMgmtFed::listUsers(const char* domainName, long& count) { return listUserNames(domainName, count); }
TQString* TQUserMgmtFed::listUserGroups(long& count) { return listUserGroupNames(count); }
TQString* TQUserMgmtFed::listUserGroups(const char* domainName, long& count) {
    return listUserGroupNames(domainName, count);
}

tqCollection* TQUserMgmtFed::listUserData() { return listUserDefs(); }

// A domain's name selects that domain's users; no name, all of them.
tqCollection* TQUserMgmtFed::listUserData(const char* domainName) {
    if (domainName == nullptr || *domainName == '\0') return listUserDefs();
    return listUserDefs(domainName);
}

tqCollection* TQUserMgmtFed::listUsersI() { return nullptr; }

TQString TQUserMgmtFed::getCurrentLogonUser() {
    tqDatastore* ds = getDatastore();
    // Read anew on each call, and empty without a datastore or a connection, so the member does
    // not keep the name of a logon that ended.
    _currentLogonUser = ds != nullptr && ds->isConnected() != 0 ? ds->userName() : TQString();
    return _currentLogonUser;
}

TQUserDataFed* TQUserMgmtFed::getUser(const char* userName) {
    // Searches the cache only: a user that no listing or add brought there gives null even if the
    // server has it. The returned object belongs to the cache, must not be deleted, and ends with
    // the next update or deletion of that user or with clearCache.
    const long at = findNormalised<TQUserDataFed>(_userDefCache, fedNormalised(userName != nullptr ? userName : ""));
    return at >= 0 ? static_cast<TQUserDataFed*>((*_userDefCache)[static_cast<unsigned long>(at)]) : nullptr;
}

// Answers from the group cache alone, like getUser, and the object stays the cache's as well.
TQUserGroupDataFed* TQUserMgmtFed::getUserGroup(const char* groupName) {
    const TQString wanted = groupName != nullptr ? groupName : "";
    for (unsigned long i = 0; i < _groupDefCache->size(); ++i) {
        auto* group = static_cast<TQUserGroupDataFed*>((*_groupDefCache)[i]);
        if (group->getName() == wanted) return group;
    }
    return nullptr;
}

// ------------------------------------------------------------ account mappings

// The datastore logs members on with the mappings it read last: after a
// change of the user's mappings it reads them again.
void TQUserMgmtFed::_clearUserMaps() {
    // Without such a state there is nothing to clear, and the call does nothing.
    if (PDatastoreFed_Extra* state = PDatastoreFed_Extra::of(getDatastore())) state->clearUserMapCache();
}

// Another user's mappings are the administrators'; one's own stay open.
void TQUserMgmtFed::_ownOrAdmin(const TQString& userName) {
    // Both names are normalised, so a different spelling of one's own name does not ask for
    // administrator rights.
    if (fedNormalised(userName) != fedNormalised(_requiredDatastore("TQUserMgmtFed::_ownOrAdmin")->userName())) adminOnly();
}

void TQUserMgmtFed::addMapUser(TQUserMapDataFed& map) {
    _ownOrAdmin(map.getFedUserName());
    _imp()->addMapUser(map);
    // Comes after the server call: clearing earlier could let the old mappings be read again
    // before the change, and a failed change needs no clearing.
    _clearUserMaps();
}
void TQUserMgmtFed::updateMapUser(TQUserMapDataFed& map) {
    _ownOrAdmin(map.getFedUserName());
    _imp()->updateMapUser(map);
    _clearUserMaps();
}
void TQUserMgmtFed::addOwnMapUser(TQUserMapDataFed& map) {
    // Needs no rights test, as it goes through the implementation's call for the user's own
    // mapping.
    _imp()->addOwnMapUser(map);
    _clearUserMaps();
}
void TQUserMgmtFed::updateOwnMapUser(TQUserMapDataFed& map) {
    _imp()->updateOwnMapUser(map);
    _clearUserMaps();
}
void TQUserMgmtFed::removeMapUser(const char* serverName) {
    _imp()->removeMapUser(serverName);
    _clearUserMaps();
}
// Removes the account's rows of every user: the administrators' only.
void TQUserMgmtFed::removeMapUser(const char* mapUserName, const char* serverName) {
    adminOnly();
    _imp()->removeMapUser(mapUserName, serverName);
    _clearUserMaps();
}
void TQUserMgmtFed::changeMapPassword(const char* serverName, const char* newPassword) {
    _imp()->changeMapPassword(serverName, newPassword);
    _clearUserMaps();
}
void TQUserMgmtFed::changeMapPassword(const char* serverName, const char* oldPassword, const char* newPassword) {
    _imp()->changeMapPassword(serverName, oldPassword, newPassword);
    _clearUserMaps();
}
tqCollection* TQUserMgmtFed::listMapUsers(const char* userName) {
    // A null name is compared as an empty one, so unless the logon name is empty too, it takes an
    // administrator.
    _ownOrAdmin(userName != nullptr ? userName : "");
    return _imp()->listMapUsers(userName);
}
tqCollection* TQUserMgmtFed::listGroupMapping(const char* groupName) { return _imp()->listGroupMapping(groupName); }
void TQUserMgmtFed::addGroupMapping(TQGroupMapDataFed& map) {
    adminOnly();
    _imp()->addGroupMapping(map);
}
void TQUserMgmtFed::updateGroupMapping(TQGroupMapDataFed& map) {
    adminOnly();
    _imp()->updateGroupMapping(map);
}
void TQUserMgmtFed::removeGroupMapping(const char* groupName, const char* serverName) {
    adminOnly();
    _imp()->removeGroupMapping(groupName, serverName);
}
void TQUserMgmtFed::setGroupMappingEnabled(int enabled) {
    adminOnly();
    _imp()->setGroupMappingEnabled(enabled);
}
void TQUserMgmtFed::setUserMappingEnable(int enabled) {
    adminOnly();
    _imp()->setUserMappingEnabled(enabled);
}
int TQUserMgmtFed::isGroupMappingEnabled() { return _imp()->isGroupMappingEnabled(); }

// ------------------------------------------------------------ membership

namespace {
// Changes the retrieved group in memory, then sends it once; the group is
// deleted whatever happens, and nothing reaches the server before the
// last member was accepted.
template <class Change>
void changeMembers(TQUserMgmtFed& facade, const char* groupName, Change change) {
    std::unique_ptr<tqUserGroupDef> group(facade.retrieveUserGroupDef(groupName));
    change(static_cast<TQUserGroupDataFed*>(group.get()));
    // update tests the rights once more and also brings the group caches up to date, so the
    // membership methods need no cache code of their own.
    facade.update(group.get());
}

void addMember(tqDatastore* datastore, TQUserGroupDataFed* group, const char* userName) {
    auto member = std::make_unique<TQUserDataFed>(datastore);
    member->setName(fedUpperCased(userName));
    group->addUser(member.get());
    // Given up only after addUser returned, when the group holds the member. If addUser throws,
    // the unique_ptr still deletes it.
    member.release();
}
}  // namespace

void TQUserMgmtFed::addToGroup(const char* groupName, const char* userName) {
    // Tested before the group is fetched, so a user without the rights causes no retrieval.
    adminOnly();
    changeMembers(*this, groupName, [&](TQUserGroupDataFed* group) { addMember(getDatastore(), group, userName); });
}

// Names travel as bound values: a quote in a name is sent as it is.
void TQUserMgmtFed::addUsersToGroup(const char* groupName, const char** userNames, long count) {
    adminOnly();
    changeMembers(*this, groupName, [&](TQUserGroupDataFed* group) {
        // For three names there is one retrieval, three additions and one update; if the second
        // name is refused, the group on the server stays as it was. A count of 0 still sends the
        // unchanged group.
        for (long i = 0; i < count; ++i) addMember(getDatastore(), group, userNames[i]);
    });
}

void TQUserMgmtFed::removeFromGroup(const char* groupName, const char* userName) {
    adminOnly();
    changeMembers(*this, groupName, [&](TQUserGroupDataFed* group) { group->removeUser(fedUpperCased(userName)); });
}

void TQUserMgmtFed::removeUsersFromGroup(const char* groupName, const char** userNames, long count) {
    adminOnly();
    changeMembers(*this, groupName, [&](TQUserGroupDataFed* group) {
        for (long i = 0; i < count; ++i) group->removeUser(fedUpperCased(userNames[i]));
    });
}

tqCollection* TQUserMgmtFed::listUsersInGroup(const char* groupName) {
    tqCollection* members = nullptr;
    wrapped("TQUserMgmtFed::listUsersInGroup", [&] { members = _imp()->listUsersInGroup(fedUpperCased(groupName)); });
    return members;
}

tqCollection* TQUserMgmtFed::listGroupsForUser(const char* userName) {
    tqCollection* groups = nullptr;
    wrapped("TQUserMgmtFed::listGroupsForUser", [&] { groups = _imp()->listGroupsForUser(fedUpperCased(userName)); });
    return groups;
}

TQString* TQUserMgmtFed::listGroupUsers(const char* groupName, long& count) {
    // Asks the server each time, as listUsersInGroup uses no cache.
    return fedNamesOf<TQUserDataFed>(listUsersInGroup(groupName), count);
}

// There are just two levels, 1 for an administrator and 0 for everyone else; a failed lookup
// raises instead of giving 0.
int TQUserMgmtFed::getAccessLevel(const char* userName) { return isAdminUser(userName) != 0 ? 1 : 0; }

void TQUserMgmtFed::addGroupCoordinator(const char*, const char*) {
    // Group coordinators are not supported here: each of these methods raises usage error 482
    // without looking at its arguments.
    throwUsageError(482, {FILE_NAME, "TQUserMgmtFed::addGroupCoordinator", __LINE__}, "");
}
void TQUserMgmtFed::updateGroupCoordinator(const char*, const char*) {
    throwUsageError(482, {FILE_NAME, "TQUserMgmtFed::updateGroupCoordinator", __LINE__}, "");
}
void TQUserMgmtFed::removeGroupCoordinator(const char*) {
    throwUsageError(482, {FILE_NAME, "TQUserMgmtFed::removeGroupCoordinator", __LINE__}, "");
}
TQString TQUserMgmtFed::getGroupCoordinator(const char*) {
    throwUsageError(482, {FILE_NAME, "TQUserMgmtFed::getGroupCoordinator", __LINE__}, "");
}
TQString* TQUserMgmtFed::getWFPotentialCoordinators(long&) {
    throwUsageError(482, {FILE_NAME, "TQUserMgmtFed::getWFPotentialCoordinators", __LINE__}, "");
}
