/*
 * Manages the users and groups of one datastore: requests are checked and their names brought into
 * one form, the implementation object does the server work, and the results are kept in memory
 * while the datastore's caching option is on. Definitions and names are cached separately, each
 * list with its own loaded mark. A change goes to the server first and reaches the cache only if
 * that call returns, so a failed change leaves the cache as it was. The administrator checks at
 * the end build on the same retrieval and on the authorization management. A static object in this
 * file registers a maker for the class.
 */
#include "PAdminManagersKYT.h"
#include "TQUserMgmtKYT.h"

#include <functional>
#include <memory>

#include "PClsEnvKYT.h"
#include "PDefCollectionKYT.h"
#include "PPrivilegeListKYT.h"
#include "PSessionKYT.h"
#include "PThrow.h"
#include "PUserMgmtImpKYT.h"
#include "TQAuthorizationMgmtKYT.h"
#include "TQDatastoreAdminKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQPrivilegeKYT.h"
#include "TQSequentialCollection.h"
#include "TQUserDefKYT.h"
#include "TQUserGroupDefKYT.h"
#include "tqDatastore.h"

namespace {

const char* orEmpty(const char* text) { return text != nullptr ? text : ""; }

// Makes the key for cache searches. Both sides of a comparison pass through it, so "bob" and "Bob"
// both become "BOB" and match.
TQString normalised(const char* text) {
    TQString t(orEmpty(text));
    t.strip();
    t.upperCase();
    return t;
}

// Unlike normalised, this does not strip. Group names are sent to the server in this form, while
// their cache key still goes through normalised.
TQString upper(const char* text) {
    TQString t(orEmpty(text));
    t.upperCase();
    return t;
}

// These operations hand every failure on as the base class with their own
// location.
template <class F>
auto asBase(const char* function, F&& body) -> decltype(body()) {
    try {
        return body();
    } catch (TQException& e) {
        // Copying into a plain TQException drops the derived type. A TQUsageError 303 raised
        // inside the body reaches the caller as a TQException, and a handler for TQUsageError
        // alone does not catch it. Exceptions outside the TQException family pass through
        // unchanged.
        TQException copy(e);
        vloPrepareThrow(copy, PThrowSite{function});
        throw copy;
    }
}

// The key must already be normalised, since only the item's name is converted here. The answer is
// the held object itself, not a copy, or null when no name matches.
template <class T>
T* findNamed(std::vector<T*>& items, const TQString& key) {
    for (T* t : items)
        if (normalised(t->getName()) == key) return t;
    return nullptr;
}

template <class T>
void dropNamed(std::vector<T*>& items, const TQString& key) {
    PDefCollectionKYT::removeFirst(items, [&](T* t) { return normalised(t->getName()) == key; });
}

bool holds(const std::vector<TQString>& names, const TQString& key) {
    for (auto& n : names)
        if (normalised(n) == key) return true;
    return false;
}

// Removes the first match only and returns at once, because erase makes the loop's iterator
// invalid.
void dropName(std::vector<TQString>& names, const TQString& key) {
    for (auto it = names.begin(); it != names.end(); ++it)
        if (normalised(*it) == key) {
            names.erase(it);
            return;
        }
}

// The name an added definition goes by: made by `named`, set back on the
// definition, and refused (core message `tooLong`) beyond 32 characters.
template <class Def>
TQString addedName(Def* def, TQString (*named)(const char*), int tooLong, const char* function) {
    const TQString name = named(def->getName());
    // The definition gets the converted name before the length is tested, so a refused one has
    // already been changed. A name of 32 characters passes, one of 33 is refused.
    def->setName(name);
    if (name.length() > 32)
        vloRaise<TQException>(PCoreStatics::coreMessage(static_cast<unsigned long>(tooLong), "") + name,
                              static_cast<unsigned long>(tooLong), PThrowSite{function});
    return name;
}

// An added definition joins the cached ones (as a copy) and its name the
// cached names, where those are loaded and do not hold it yet.
template <class Def, class Names>
void remember(int loaded, std::vector<Def*>& defs, Names& names, const TQString& key, Def* def) {
    // Nothing may be added while the list is not loaded. cachedDefs appends the server's list to
    // what is held without emptying it first, so a user remembered too early would then appear
    // twice.
    if (loaded != 0 && findNamed(defs, key) == nullptr) defs.push_back(new Def(*def));
    if (names.loaded != 0 && !holds(names.names, key)) names.names.push_back(key);
}

// A deleted definition leaves the cached ones and the cached names.
template <class Def, class Names>
void forget(std::vector<Def*>& defs, Names& names, const TQString& key) {
    // No loaded mark is needed here, because dropping a key from a list that does not hold it
    // changes nothing.
    dropNamed(defs, key);
    dropName(names.names, key);
}

TQString* newNames(const std::vector<TQString>& names, long& count) {
    // With no names this still answers an array, of length zero and not null. The caller owns it
    // and frees it with delete[].
    count = static_cast<long>(names.size());
    auto* out = new TQString[names.size()];
    for (size_t i = 0; i < names.size(); ++i) out[i] = names[i];
    return out;
}

// The ranges are spelled out, so the result does not depend on the locale. "A.B@C" passes, while
// "A/B" fails at the slash and an accented letter fails too.
bool allowedInUserId(char ch) {
    if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9')) return true;
    switch (ch) {
    case ' ': case '_': case '-': case '$': case '#': case '%': case '.': case '@': return true;
    default: return false;
    }
}

// The cached definitions of one kind: the server's list is read once and
// kept (each definition prepared by `keep`), and every asking answers
// copies; null when the server had none.
template <class Def, class Read, class Keep>
tqCollection* cachedDefs(std::vector<Def*>& held, int& loaded, Read read, Keep keep) {
    auto copies = [&] {
        auto* out = new TQSequentialCollection();
        for (auto* d : held) out->addElement(TQAny(static_cast<void*>(new Def(*d))));
        return out;
    };
    if (loaded != 0) return static_cast<tqCollection*>(copies());
    tqCollection* listed = read();
    // The listed definitions themselves move into the cache. Only the collection around them is
    // deleted afterwards, and null entries are left out.
    pacl::forEach<Def>(listed, [&](Def* d) {
        if (d == nullptr) return;
        keep(d);
        held.push_back(d);
    });
    delete listed;
    // Marked after the read has succeeded, so a read that throws is tried again at the next
    // asking. With three users on the server, the first call reads and holds three and answers
    // three copies; the second only copies.
    loaded = 1;
    return held.empty() ? nullptr : static_cast<tqCollection*>(copies());
}

}  // namespace

// Only the datastore is stored here. No server work happens, and the caches start empty and not
// loaded.
TQUserMgmtKYT::TQUserMgmtKYT(tqDatastore* ds)
    : _trace(0), _usersLoaded(0), _groupsLoaded(0), _imp(nullptr) {
    tqUserManagement::setDatastore(ds);
}

TQUserMgmtKYT::~TQUserMgmtKYT() {
    delete _imp;
    _dropUsers();
    _dropGroups();
}

// Made at first use: the facade hands the object out before any server
// work is asked of it, and a rebound datastore gets a new one.
PUserMgmtImpKYT* TQUserMgmtKYT::_impl() {
    if (_imp == nullptr) _imp = new PUserMgmtImpKYT(getDatastore());
    return _imp;
}

// An object made without a datastore answers as one not connected, as its
// server side does.
tqDatastore* TQUserMgmtKYT::_requiredDatastore(const char* function) {
    tqDatastore* ds = getDatastore();
    if (ds == nullptr) vloRaiseCore<TQDatastoreError>(310, function, "");
    return ds;
}

// The administration object and its authorization management belong to the
// session's datastore definition, which a disconnect frees and a new connect
// makes again: they are asked for at each use.
TQAuthorizationMgmtKYT* TQUserMgmtKYT::_authorizationMgmt() {
    tqDatastore* ds = _requiredDatastore("TQUserMgmtKYT::_authorizationMgmt");
    if (ds->isConnected() == 0)
        vloRaiseCore<TQDatastoreError>(310, "TQUserMgmtKYT::_authorizationMgmt", "");
    auto* admin = static_cast<TQDatastoreDefKYT*>(ds->datastoreDef())->datastoreAdmin();
    return static_cast<TQAuthorizationMgmtKYT*>(admin->authorizationMgmt());
}

void TQUserMgmtKYT::setDatastore(tqDatastore* ds) {
    // The comparison must come before the base class stores the new datastore; afterwards both
    // would be equal and the old implementation would stay in use.
    if (ds != getDatastore()) {
        // The implementation belongs to the datastore it came from.
        delete _imp;
        _imp = nullptr;
    }
    tqUserManagement::setDatastore(ds);
    // The caches are emptied even when the same datastore is set again.
    clearCache();
}

int TQUserMgmtKYT::isCached() {
    // The option is read from the datastore at each call and not kept here, so a change to it
    // counts from the next operation on.
    return static_cast<int>(pacl::cachingOption(getDatastore(), "TQUserMgmtKYT::isCached"));
}

// The mark goes back to 0 together with the list, as cachedDefs relies on an unloaded list being
// empty. Pointers obtained earlier from getUserDef are invalid after this.
void TQUserMgmtKYT::_dropUsers() {
    for (auto* u : _users) delete u;
    _users.clear();
    _usersLoaded = 0;
}

void TQUserMgmtKYT::_dropGroups() {
    for (auto* g : _groups) delete g;
    _groups.clear();
    _groupsLoaded = 0;
}

void TQUserMgmtKYT::clearCache() {
    _dropUsers();
    _dropGroups();
    _userNames = Names();
    _groupNames = Names();
    // The active users' names stay as they were loaded.
}

// ---------------------------------------------------------------- single definitions

tqUserDef* TQUserMgmtKYT::createUserDef() { return new TQUserDefKYT(getDatastore()); }
tqUserGroupDef* TQUserMgmtKYT::createUserGroupDef() { return new TQUserGroupDefKYT(getDatastore()); }

// Asks the implementation even when the user is cached. The definition belongs to the caller, as
// the unique_ptr holders further down show.
tqUserDef* TQUserMgmtKYT::retrieveUserDef(const char* userId) {
    return asBase("TQUserMgmtKYT::retrieveUserDef", [&] { return _impl()->retrieveUserDef(userId); });
}

tqUserGroupDef* TQUserMgmtKYT::retrieveUserGroupDef(const char* groupName) {
    return asBase("TQUserMgmtKYT::retrieveUserGroupDef",
                                   [&] { return _impl()->retrieveUserGroupDef(groupName); });
}

// ---------------------------------------------------------------- add, update, delete

void TQUserMgmtKYT::add(tqUserDef* x) {
    const char* const function = "TQUserMgmtKYT::add";
    asBase(function, [&] {
        auto* user = static_cast<TQUserDefKYT*>(x);
        // The name is converted and written back before the checks, so the server and the cache
        // both get the same form, for example "BOB" for "bob".
        const TQString name = addedName(user, normalised, 590, function);
        // The length has passed by now; each character is checked before anything is sent, and the
        // first one not allowed ends the add with 4150.
        for (unsigned long i = 0; i < name.length(); ++i)
            if (!allowedInUserId(static_cast<const char*>(name)[i]))
                vloRaise<TQException>(PClsEnvKYT::gantryMsg(4150) + name, 4150,
                                      PThrowSite{function});
        // If the server refuses the user, this throws and the cache lines below are not reached.
        _impl()->addUserDef(user);
        if (isCached() == 0) return;
        // Copies never carry the password the application gave.
        remember(_usersLoaded, _users, _userNames, name, user);
    });
}

void TQUserMgmtKYT::add(tqUserGroupDef* x) {
    const char* const function = "TQUserMgmtKYT::add";
    asBase(function, [&] {
        auto* group = static_cast<TQUserGroupDefKYT*>(x);
        // A group name is upper-cased but not stripped, and it has no check of its characters as a
        // user id has. Only the length limit is shared.
        const TQString name = addedName(group, upper, 591, function);
        _impl()->addUserGroupDef(group);
        if (isCached() == 0) return;
        remember(_groupsLoaded, _groups, _groupNames, normalised(name), group);
    });
}

void TQUserMgmtKYT::update(tqUserDef* x) {
    const char* const function = "TQUserMgmtKYT::update";
    asBase(function, [&] {
        auto* user = static_cast<TQUserDefKYT*>(x);
        if (user->getName().length() == 0) throwUsageError(303, function, "");
        // The user must exist; what the server keeps as his password stays
        // there (an update without a new one sends it back).
        std::unique_ptr<TQUserDefKYT> held(_impl()->retrieveUserDef(user->getName()));
        // Only the user's existence was in question, so the retrieved definition is freed before
        // the update is sent.
        held.reset();
        _impl()->updateUserDef(user);
        if (isCached() == 0) return;
        const TQString key = normalised(user->getName());
        if (_usersLoaded != 0) {
            TQUserDefKYT* cached = findNamed(_users, key);
            if (cached != nullptr) {
                // The old entry is dropped before the new copy is added, so the list holds one
                // entry for the user. A user who is not cached is not added by an update.
                dropNamed(_users, key);
                _users.push_back(new TQUserDefKYT(*user));
            }
        }
        if (_userNames.loaded != 0 && user->isNameChanged() != 0) {
            // For a user renamed from BOB to ROB, BOB leaves the cached names and ROB joins at the
            // end. If BOB was not among them, the list stays unchanged.
            const TQString oldKey = normalised(user->getOldName());
            if (holds(_userNames.names, oldKey)) {
                dropName(_userNames.names, oldKey);
                _userNames.names.push_back(user->getName());
            }
        }
    });
}

void TQUserMgmtKYT::update(tqUserGroupDef* x) {
    const char* const function = "TQUserMgmtKYT::update";
    asBase(function, [&] {
        auto* group = static_cast<TQUserGroupDefKYT*>(x);
        // The checks use the normalised name, so "kytpublic" is refused with 3816 just like
        // "KYTPUBLIC", and a null or empty name ends in 303. Both happen before the server is
        // asked.
        const TQString key = normalised(group->getName());
        if (key.length() == 0) throwUsageError(303, function, "");
        if (key == "KYTPUBLIC" || key == "KYTPUBLC")
            vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(3816), 3816, PThrowSite{function});
        _impl()->updateUserGroupDef(group);
        if (isCached() == 0 || _groupsLoaded == 0) return;
        if (findNamed(_groups, key) != nullptr) {
            dropNamed(_groups, key);
            _groups.push_back(new TQUserGroupDefKYT(*group));
        }
    });
}

void TQUserMgmtKYT::del(tqUserDef* x) {
    asBase("TQUserMgmtKYT::del", [&] {
        auto* user = static_cast<TQUserDefKYT*>(x);
        const TQString name = upper(user->getName());
        // The upper-cased name is written back on the caller's definition, as the implementation
        // takes the name from there.
        user->setName(name);
        _impl()->delUserDef(user);
        if (isCached() != 0) forget(_users, _userNames, normalised(name));
    });
}

void TQUserMgmtKYT::delUser(const char* userId) {
    asBase("TQUserMgmtKYT::delUser", [&] {
        // Here the stripped and upper-cased id serves both as the server's argument and as the
        // cache key; a null id becomes an empty text.
        const TQString key = normalised(userId);
        _impl()->delUserDef(static_cast<const char*>(key));
        if (isCached() != 0) forget(_users, _userNames, key);
    });
}

void TQUserMgmtKYT::del(tqUserGroupDef* x) {
    asBase("TQUserMgmtKYT::del", [&] {
        auto* group = static_cast<TQUserGroupDefKYT*>(x);
        _impl()->delUserGroupDef(group);
        // The definition is handed on unchanged and stays with the caller; its name is only
        // converted for the cache search.
        if (isCached() != 0) forget(_groups, _groupNames, normalised(group->getName()));
    });
}

void TQUserMgmtKYT::delUserGroup(const char* groupName) {
    asBase("TQUserMgmtKYT::delUserGroup", [&] {
        const TQString key = normalised(groupName);
        _impl()->delUserGroupDef(static_cast<const char*>(key));
        if (isCached() != 0) forget(_groups, _groupNames, key);
    });
}

// ---------------------------------------------------------------- passwords

void TQUserMgmtKYT::changePassword(const char* userId, const char* oldPassword, const char* newPassword) {
    // The datastore checks one's own old password with a logon before it
    // comes back here with the new one.
    sessionOfKYT(*datastoreKYTOf(_requiredDatastore("TQUserMgmtKYT::changePassword")))
        .ops()
        .changePassword(userId, oldPassword, newPassword);
}

void TQUserMgmtKYT::changePassword(const char* userId, const char* newPassword) {
    const char* const function = "TQUserMgmtKYT::changePassword";
    // An empty new password is refused with 7175 before the server is asked, and the message names
    // the user. The errors of this method keep their own type, since it does not go through
    // asBase.
    if (newPassword == nullptr || newPassword[0] == '\0')
        vloRaise<TQException>(PClsEnvKYT::gantryMsg(7175) + normalised(userId), 7175,
                              PThrowSite{function});
    _impl()->changePassword(userId, newPassword);
}

void TQUserMgmtKYT::changePassword(const char* newPassword) {
    // Takes the name the datastore is logged on with and passes it to the overload above, so the
    // check for an empty password holds here too.
    const TQString self = _requiredDatastore("TQUserMgmtKYT::changePassword")->userName();
    changePassword(self, newPassword);
}

// ---------------------------------------------------------------- lists

TQString* TQUserMgmtKYT::_cachedNames(Names& cache, long& count, TQString* (PUserMgmtImpKYT::*list)(long&)) {
    // The member pointer picks the list to read, so user, group and active names share one path.
    // With caching off the answer comes straight from the implementation and the cache is neither
    // read nor filled.
    if (isCached() == 0) {
        count = 0;
        return (_impl()->*list)(count);
    }
    if (cache.loaded != 0) return newNames(cache.names, count);
    count = 0;
    TQString* listed = (_impl()->*list)(count);
    cache.names.clear();
    // The names are copied into the cache and the array itself goes to the caller, who may free
    // it. A null answer leaves the cache empty but still loaded, so the server is not asked again.
    for (long i = 0; listed != nullptr && i < count; ++i) cache.names.push_back(listed[i]);
    cache.loaded = 1;
    return listed;
}

TQString* TQUserMgmtKYT::listUsers(long& count) { return listUserNames(count); }
TQString* TQUserMgmtKYT::listUserNames(long& count) {
    return _cachedNames(_userNames, count, &PUserMgmtImpKYT::listUserNames);
}
TQString* TQUserMgmtKYT::listUserGroups(long& count) { return listUserGroupNames(count); }
TQString* TQUserMgmtKYT::listUserGroupNames(long& count) {
    return _cachedNames(_groupNames, count, &PUserMgmtImpKYT::listUserGroupNames);
}
TQString* TQUserMgmtKYT::listActiveUserNames(long& count) {
    return _cachedNames(_activeNames, count, &PUserMgmtImpKYT::listActiveUserNames);
}
TQString* TQUserMgmtKYT::listUsers(const char* domainName, long& count) { return listUserNames(domainName, count); }
// Lists for one domain are not cached: these calls go to the implementation even while caching is
// on.
TQString* TQUserMgmtKYT::listUserNames(const char* domainName, long& count) {
    return _impl()->listUserNames(domainName, count);
}
TQString* TQUserMgmtKYT::listUserGroups(const char* domainName, long& count) {
    return listUserGroupNames(domainName, count);
}
TQString* TQUserMgmtKYT::listUserGroupNames(const char* domainName, long& count) {
    return _impl()->listUserGroupNames(domainName, count);
}
TQString* TQUserMgmtKYT::listActiveUserNames(const char* domainName, long& count) {
    return _impl()->listActiveUserNames(domainName, count);
}
tqCollection* TQUserMgmtKYT::listUserGroupDefs(const char* domainName) {
    return _impl()->listUserGroupDefs(domainName);
}

tqCollection* TQUserMgmtKYT::listUserDefs() {
    if (isCached() == 0) return _impl()->listUserDefs();
    return cachedDefs(_users, _usersLoaded, [&] { return _impl()->listUserDefs(); }, [](TQUserDefKYT*) {});
}

// Each cached group is marked as retrieved, and its copies carry the mark. With caching on,
// listUsers on such a copy answers from the members it holds and does not ask the server.
tqCollection* TQUserMgmtKYT::listUserGroupDefs() {
    if (isCached() == 0) return _impl()->listUserGroupDefs();
    return cachedDefs(_groups, _groupsLoaded, [&] { return _impl()->listUserGroupDefs(); },
                      [](TQUserGroupDefKYT* g) { g->setRetrieved(1); });
}

// Also serves TQUserGroupDefKYT::listUsers, which comes here when it has no held members to use.
tqCollection* TQUserMgmtKYT::listUsersInGroup(const char* groupName) {
    return asBase("TQUserMgmtKYT::listUsersInGroup",
                                 [&] { return _impl()->listUsersInGroup(upper(groupName)); });
}

tqCollection* TQUserMgmtKYT::listGroupsForUser(const char* userId) {
    return asBase("TQUserMgmtKYT::listGroupsForUser",
                                 [&] { return _impl()->listGroupsForTheUser(upper(userId), 1); });
}

// ---------------------------------------------------------------- cache lookups and users

tqUserDef* TQUserMgmtKYT::getUserDef(const char* userId) { return findNamed(_users, normalised(userId)); }
// Looks only in the cache and answers null when the group is not there, also when the list was
// never loaded. The result is the held object: callers must not free it, and it goes when the
// cache is cleared or the group is updated or deleted.
tqUserGroupDef* TQUserMgmtKYT::getUserGroupDef(const char* groupName) {
    return findNamed(_groups, normalised(groupName));
}

// Takes the user out of the cache only; nothing is deleted on the server. The user is retrieved
// first and the key comes from the name in that definition. The loops are needed because the drop
// helpers remove one match at a time.
void TQUserMgmtKYT::removeUserDef(const char* userId) {
    std::unique_ptr<TQUserDefKYT> user(static_cast<TQUserDefKYT*>(retrieveUserDef(userId)));
    const TQString key = normalised(user->getName());
    while (findNamed(_users, key) != nullptr) dropNamed(_users, key);
    while (holds(_userNames.names, key)) dropName(_userNames.names, key);
}

// Retrieves the user anew for one field; the definition is freed when the method returns.
TQString TQUserMgmtKYT::getUserDomain(const char* userId) {
    std::unique_ptr<TQUserDefKYT> user(static_cast<TQUserDefKYT*>(retrieveUserDef(userId)));
    return user->getDomainName();
}

long TQUserMgmtKYT::getUserPrivilege(const char* userId) {
    std::unique_ptr<TQUserDefKYT> user(static_cast<TQUserDefKYT*>(retrieveUserDef(userId)));
    return user->getPrivSetCode();
}

// Codes 1 and 3 count as administrator without a further look. For another code the user's
// privileges are compared with those of set 3, and he must hold every one of them.
int TQUserMgmtKYT::isAdminUser(const char* userId) {
    const long code = getUserPrivilege(userId);
    if (code == 1 || code == 3) return 1;
    // The deleter frees the privileges along with their collection, so each return below leaves
    // nothing behind.
    std::unique_ptr<tqCollection, void (*)(tqCollection*)> admins(nullptr, &pacl::destroy<TQPrivilegeKYT>);
    std::unique_ptr<tqCollection, void (*)(tqCollection*)> own(nullptr, &pacl::destroy<TQPrivilegeKYT>);
    try {
        admins.reset(_authorizationMgmt()->listPrivInSet(3L));
        own.reset(_authorizationMgmt()->listPrivInSet(code));
    } catch (TQException&) {
        // What cannot be read makes nobody an administrator.
        return 0;
    }
    // An empty list of the administrators' privileges proves nothing.
    if (!admins || admins->cardinality() == 0) return 0;
    bool all = true;
    // Looks for a needed privilege the user does not hold; a match by id or by normalised name is
    // enough. If set 3 lists privileges 10 and 20, a user with 10, 20 and 30 gets 1, and a user
    // with only 10 gets 0.
    pacl::forEach<TQPrivilegeKYT>(admins.get(), [&](TQPrivilegeKYT* needed) {
        if (!all || needed == nullptr) return;
        bool found = false;
        pacl::forEach<TQPrivilegeKYT>(own.get(), [&](TQPrivilegeKYT* held) {
            if (!found && held != nullptr &&
                (held->getID() == needed->getID() || normalised(held->getName()) == normalised(needed->getName())))
                found = true;
        });
        all = found;
    });
    return all ? 1 : 0;
}

// Judges the user the datastore is logged on with: 1 for an administrator, 0 otherwise. The user
// is retrieved at each call, so a changed privilege set is noticed.
long TQUserMgmtKYT::getAccessLevel() {
    return isAdminUser(_requiredDatastore("TQUserMgmtKYT::getAccessLevel")->userName()) != 0 ? 1 : 0;
}

// Works as a gate to call before an administrator's operation: it returns silently for an
// administrator and throws 3936 for others.
void TQUserMgmtKYT::adminOnly() {
    if (getAccessLevel() == 0)
        vloRaise<TQException>(PClsEnvKYT::gantryMsg(3936), 3936,
                              PThrowSite{"TQUserMgmtKYT::adminOnly"});
}

void TQUserMgmtKYT::setTraceEnabled(int enabled) { _trace = enabled; }
int TQUserMgmtKYT::isTraceEnabled() { return _trace; }

namespace {
// Runs while static objects are initialised, and the comma expression gives the constant its value
// once the maker is registered. The maker returns a new object that its caller then holds.
[[maybe_unused]] const bool registered =
    (PAdminManagersKYT::registerUserMaker([](tqDatastore* ds) -> TQUserMgmtKYT* { return new TQUserMgmtKYT(ds); }), true);
}  // namespace
