#include "TQUserGroupDataFed.h"

#include <memory>
#include <vector>

#include "PClsEnvFed.h"
#include "PCollectionOwnerFed.h"
#include "PDatastoreOption.h"
#include "PGroupMembershipFed.h"
#include "PNamedDefFed.h"
#include "PThrow.h"
#include "TQAny.h"
#include "TQException.h"
#include "TQSequentialCollection.h"
#include "TQUserDataFed.h"
#include "doubleSingleQuotes.h"
#include "tqDatastore.h"
#include "tqDatastoreAdmin.h"
#include "tqDatastoreDef.h"
#include "tqIterator.h"
#include "tqUserManagement.h"

namespace {

const char* orEmpty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

TQUserGroupDataFed::TQUserGroupDataFed() : _users(new TQSequentialCollection()) {
    fedStartNamed(*this);
}

TQUserGroupDataFed::TQUserGroupDataFed(const char* name) : TQUserGroupDataFed() { setName(orEmpty(name)); }

TQUserGroupDataFed::TQUserGroupDataFed(tqDatastore* datastore) : TQUserGroupDataFed() { setDatastore(datastore); }

TQUserGroupDataFed::TQUserGroupDataFed(const TQUserGroupDataFed& other) : TQUserGroupDataFed() {
    fedCopyNamed(*this, other);
    _newUserGroupName = other._newUserGroupName;
    _retrieved = other._retrieved;
    _domainName = other._domainName;
    _domainId = other._domainId;
    fedCopyAll<TQUserDataFed>(_users, other._users);
}

TQUserGroupDataFed::~TQUserGroupDataFed() {
    _deleteMembers();
    delete _users;
}

void TQUserGroupDataFed::_deleteMembers() { fedDeleteElements<TQUserDataFed>(_users); }

void TQUserGroupDataFed::addUser(tqUserDef* user) {
    const TQString name = user->getName();
    std::unique_ptr<tqIterator> it(_users->createIterator());
    while (it->more() != 0) {
        auto* member = static_cast<TQUserDataFed*>(it->next()->value());
        if (member != nullptr && member->getName() == name)
            vloRaise<TQUsageError>(PClsEnvFed::gantryMsg(2601) + name, 2601,
                                   PThrowSite{"TQUserGroupDataFed::addUser"});
    }
    TQAny element(static_cast<void*>(static_cast<TQUserDataFed*>(user)));
    _users->addElement(element);
}

void TQUserGroupDataFed::removeUser(const char* userName) {
    TQString wanted = orEmpty(userName);
    wanted.strip();
    wanted.upperCase();
    if (fedRemoveFirst<TQUserDataFed>(_users, [&](TQUserDataFed* member) { return member->getName() == wanted; }))
        return;
    vloRaise<TQUsageError>(PClsEnvFed::gantryMsg(2602) + orEmpty(userName), 2602,
                           PThrowSite{"TQUserGroupDataFed::removeUser"});
}

void TQUserGroupDataFed::clearCache() {
    _deleteMembers();
    _retrieved = 0;
}

TQString TQUserGroupDataFed::getUserGroupName() const { return const_cast<TQUserGroupDataFed*>(this)->getName(); }
void TQUserGroupDataFed::setUserGroupName(const char* name) { setName(orEmpty(name)); }
TQString TQUserGroupDataFed::getNewUserGroupName() const {
    return _newUserGroupName.length() != 0 ? _newUserGroupName : getUserGroupName();
}
void TQUserGroupDataFed::setNewUserGroupName(const char* name) { _newUserGroupName = orEmpty(name); }

int TQUserGroupDataFed::getUserGroupID() const {
    throwUsageError(482, "TQUserGroupDataFed::getUserGroupID", "");
}
void TQUserGroupDataFed::setUserGroupID(int) {
    throwUsageError(482, "TQUserGroupDataFed::setUserGroupID", "");
}

void TQUserGroupDataFed::convertSQL() {
    setName(doubledSingleQuotes(getName()));
    setDescription(doubledSingleQuotes(getDescription()));
}

TQString TQUserGroupDataFed::getDomainName() { return _domainName; }
void TQUserGroupDataFed::setDomainName(const char* name) { _domainName = orEmpty(name); }
long TQUserGroupDataFed::getDomainId() { return _domainId; }
void TQUserGroupDataFed::setDomainId(long id) { _domainId = static_cast<int32_t>(id); }
tqCollection* TQUserGroupDataFed::getUsers() { return _users; }

void TQUserGroupDataFed::setUsers(tqCollection* users) {
    _deleteMembers();
    if (users == nullptr) return;
    std::unique_ptr<tqIterator> it(users->createIterator());
    while (it->more() != 0) addUser(static_cast<TQUserDataFed*>(it->next()->value()));
}

int TQUserGroupDataFed::isRetrieved() { return _retrieved; }
void TQUserGroupDataFed::setRetrieved(int retrieved) { _retrieved = retrieved; }

tqCollection* TQUserGroupDataFed::listUsers() {
    static constexpr const char* FUNCTION = "TQUserGroupDataFed::listUsers";
    tqDatastore* datastore = getDatastore();
    const long caching = fedCachingOption(datastore, FUNCTION);
    if (_userMgmt == nullptr)
        _userMgmt = dynamic_cast<PGroupMembershipFed*>(datastore->datastoreDef()->datastoreAdmin()->userManagement());
    if (caching == 0) return _userMgmt->listUsersInGroup(getUserGroupName());
    return fedCachedList<TQUserDataFed>(_users, _retrieved, [&] { return _userMgmt->listUsersInGroup(getUserGroupName()); });
}

TQString* TQUserGroupDataFed::listUserNames(long& count) { return fedNamesOf<TQUserDataFed>(listUsers(), count); }
