/*
 * Keeps one user group with its members and answers member listings either from the server or from
 * the members held here. listUsers makes that choice: the datastore's caching option decides
 * whether the held members may be used, and _retrieved records whether they have been fetched.
 * listUserNames builds on listUsers, while addUser, removeUser and setUsers change only the held
 * members and send nothing to the server.
 */
#include "TQUserGroupDefKYT.h"

#include <memory>

#include "PClsEnvKYT.h"
#include "PPrivilegeListKYT.h"
#include "PThrow.h"
#include "TQDatastoreAdminKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQUserDefKYT.h"
#include "TQUserMgmtKYT.h"
#include "tqDatastore.h"

TQUserGroupDefKYT::TQUserGroupDefKYT()
    : _users(new TQSequentialCollection()), _retrieved(0), _nameChanged(0), _domainId(0) {}

TQUserGroupDefKYT::TQUserGroupDefKYT(tqDatastore* ds) : TQUserGroupDefKYT() { setDatastore(ds); }

TQUserGroupDefKYT::TQUserGroupDefKYT(const char* name) : TQUserGroupDefKYT() { setName(name); }

TQUserGroupDefKYT::TQUserGroupDefKYT(const TQUserGroupDefKYT& other) : TQUserGroupDefKYT() {
    auto& source = const_cast<TQUserGroupDefKYT&>(other);
    setDatastore(source.getDatastore());
    tqUserGroupDef::setName(source.getName());
    setDescription(source.getDescription());
    _newName = other._newName;
    _oldName = other._oldName;
    _nameChanged = other._nameChanged;
    // The mark travels with the copied members below, so a copy of a fetched group can answer
    // listUsers without asking the server again.
    _retrieved = other._retrieved;
    _domainName = other._domainName;
    _domainId = other._domainId;
    pacl::copyElements<TQUserDefKYT>(other._users, _users);
}

TQUserGroupDefKYT::~TQUserGroupDefKYT() { pacl::destroy<TQUserDefKYT>(_users); }

void TQUserGroupDefKYT::setName(const char* name) {
    pacl::noteRename(getName(), _nameChanged, _oldName);
    tqUserGroupDef::setName(name);
}

tqCollection* TQUserGroupDefKYT::listUsers() {
    const char* const function = "TQUserGroupDefKYT::listUsers";
    tqDatastore* ds = getDatastore();
    // A group that was never bound to a datastore has nobody to ask.
    if (ds == nullptr) throwUsageError(303, function, " [datastore]");
    const long option = pacl::cachingOption(ds, function);
    // The user management is the session's: a disconnect frees it and a new
    // connect makes another, so it is taken at each asking.
    auto userMgmt = [&] {
        if (ds->isConnected() == 0) vloRaiseCore<TQDatastoreError>(310, function, "");
        return static_cast<TQUserMgmtKYT*>(
            static_cast<TQDatastoreDefKYT*>(ds->datastoreDef())->datastoreAdmin()->userManagement());
    };
    const TQString name = getName();
    // With caching off each call goes to the server, and neither _users nor _retrieved is touched.
    if (option == 0) return userMgmt()->listUsersInGroup(name);
    if (_retrieved == 1) {
        // A fetched group without members answers null, not an empty collection, so callers must
        // test for null.
        if (_users->cardinality() == 0) return nullptr;
        // The caller gets copies and may free them; the held members stay with the group.
        auto* copies = new TQSequentialCollection();
        pacl::copyElements<TQUserDefKYT>(_users, copies);
        return copies;
    }
    tqCollection* result = pacl::keepFetched<TQUserDefKYT>(userMgmt()->listUsersInGroup(name), _users);
    // Set only after the fetch has returned. If it throws, the mark stays 0 and the next call asks
    // the server again.
    _retrieved = 1;
    return result;
}

TQString* TQUserGroupDefKYT::listUserNames(long& count) {
    tqCollection* listed = listUsers();
    if (listed == nullptr || listed->cardinality() == 0) {
        delete listed;
        count = 0;
        return nullptr;
    }
    count = static_cast<long>(listed->cardinality());
    auto* names = new TQString[static_cast<size_t>(count)];
    long i = 0;
    // Frees each listed user once its name is taken. A null element leaves an empty text in its
    // place, but the index still moves on, so the array keeps exactly count entries.
    pacl::forEach<TQUserDefKYT>(listed, [&](TQUserDefKYT* u) {
        if (u != nullptr) names[i] = u->getName();
        ++i;
        delete u;
    });
    delete listed;
    return names;
}

void TQUserGroupDefKYT::addUser(tqUserDef* user) {
    if (user == nullptr) return;
    const TQString name = user->getName();
    pacl::forEach<TQUserDefKYT>(_users, [&](TQUserDefKYT* u) {
        if (u != nullptr && u->getName() == name)
            vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(3809) + name, 3809,
                                   PThrowSite{"TQUserGroupDefKYT::addUser"});
    });
    // The pointer itself is stored, not a copy, so the caller must not free the user afterwards.
    // When the name is already held, the throw above comes first and the user stays with the
    // caller.
    _users->addElement(TQAny(static_cast<void*>(user)));
}

void TQUserGroupDefKYT::removeUser(const char* userId) {
    const char* const function = "TQUserGroupDefKYT::removeUser";
    const TQString given(userId != nullptr ? userId : "");
    // The search key is stripped and upper-cased, so "bob" finds a member named "BOB". The
    // member's own name is compared as it stands, and the text as given is kept for the message.
    TQString key = given;
    key.strip();
    key.upperCase();
    pacl::removeFirst<TQUserDefKYT>(_users, [&](TQUserDefKYT* u) { return u->getName() == key; }, 3810, given, function);
}

void TQUserGroupDefKYT::clearCache() {
    // Members put in by addUser go as well, not only fetched ones. With the mark back at 0, the
    // next cached listing reads from the server.
    pacl::clear<TQUserDefKYT>(_users);
    _retrieved = 0;
}

TQString TQUserGroupDefKYT::getDomainName() { return _domainName; }
void TQUserGroupDefKYT::setDomainName(const char* name) { _domainName = name; }
long TQUserGroupDefKYT::getDomainId() { return _domainId; }
void TQUserGroupDefKYT::setDomainId(long id) { _domainId = id; }
// Without a new name the current one is answered, so a caller always gets the name the group is to
// have.
TQString TQUserGroupDefKYT::getNewName() { return _newName.length() > 0 ? _newName : getName(); }
void TQUserGroupDefKYT::setNewName(const char* name) { _newName = name; }
void TQUserGroupDefKYT::setRetrieved(int retrieved) { _retrieved = retrieved; }
tqCollection* TQUserGroupDefKYT::getUsers() { return _users; }

void TQUserGroupDefKYT::setUsers(tqCollection* users) {
    // The old members are freed first, so the collection from getUsers must not be passed back in.
    // The users given are taken over, but their collection is not freed here. A duplicate name
    // stops the loop with 3809, and the users before it are already members by then.
    pacl::clear<TQUserDefKYT>(_users);
    pacl::forEach<TQUserDefKYT>(users, [&](TQUserDefKYT* u) {
        if (u != nullptr) addUser(u);
    });
}

int TQUserGroupDefKYT::isNameChanged() { return _nameChanged; }
TQString TQUserGroupDefKYT::getOldName() { return _oldName; }
