#include "TQUserGroupDataFed.h"

#include <memory>
#include <vector>

#include "PClsEnvFed.h"
#include "PCollectionOwnerFed.h"
#include "PDatastoreOption.h"
#include "PGroupMembershipFed.h"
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
    setName("");
    setDescription("");
}

TQUserGroupDataFed::TQUserGroupDataFed(const char* name) : TQUserGroupDataFed() { setName(orEmpty(name)); }

TQUserGroupDataFed::TQUserGroupDataFed(tqDatastore* datastore) : TQUserGroupDataFed() { setDatastore(datastore); }

TQUserGroupDataFed::TQUserGroupDataFed(const TQUserGroupDataFed& other) : TQUserGroupDataFed() {
    auto& source = const_cast<TQUserGroupDataFed&>(other);
    setDatastore(source.getDatastore());
    setName(source.getName());
    setDescription(source.getDescription());
    _newUserGroupName = other._newUserGroupName;
    _retrieved = other._retrieved;
    _domainName = other._domainName;
    _domainId = other._domainId;
    if (other._users == nullptr) return;
    std::unique_ptr<tqIterator> it(other._users->createIterator());
    while (it->more() != 0) {
        auto* user = static_cast<TQUserDataFed*>(it->next()->value());
        if (user == nullptr) continue;
        TQAny element(static_cast<void*>(new TQUserDataFed(*user)));
        _users->addElement(element);
    }
}

TQUserGroupDataFed::~TQUserGroupDataFed() {
    _deleteMembers();
    delete _users;
}

void TQUserGroupDataFed::_deleteMembers() {
    if (_users == nullptr) return;
    std::unique_ptr<tqIterator> it(_users->createIterator());
    while (it->more() != 0) delete static_cast<TQUserDataFed*>(it->next()->value());
    _users->removeAllElements();
}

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
    std::unique_ptr<tqIterator> it(_users->createIterator());
    while (it->more() != 0) {
        auto* member = static_cast<TQUserDataFed*>(it->next()->value());
        if (member != nullptr && member->getName() == wanted) {
            _users->removeElementAt(*it);
            delete member;
            return;
        }
    }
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
    // A group made without a datastore has no server to ask.
    if (datastore == nullptr) throwUsageError(303, FUNCTION, "");
    TQAny option;
    datastore->getOption(kOptionDefinitionCaching, option);
    const long caching = static_cast<long>(option);
    if (caching != 0 && caching != 1) throwUsageError(313, FUNCTION, "");
    if (_userMgmt == nullptr)
        _userMgmt = dynamic_cast<PGroupMembershipFed*>(datastore->datastoreDef()->datastoreAdmin()->userManagement());
    if (caching == 0) return _userMgmt->listUsersInGroup(getUserGroupName());
    if (_retrieved == 0) {
        std::unique_ptr<tqCollection> fetched(_userMgmt->listUsersInGroup(getUserGroupName()));
        std::unique_ptr<TQSequentialCollection> result;
        if (fetched != nullptr && fetched->cardinality() > 0) {
            result = std::make_unique<TQSequentialCollection>();
            std::unique_ptr<tqIterator> it(fetched->createIterator());
            while (it->more() != 0) {
                auto* member = static_cast<TQUserDataFed*>(it->next()->value());
                if (member == nullptr) continue;
                TQAny kept(static_cast<void*>(member));
                _users->addElement(kept);
                TQAny copy(static_cast<void*>(new TQUserDataFed(*member)));
                result->addElement(copy);
            }
        }
        _retrieved = 1;
        return result.release();
    }
    if (_users->cardinality() == 0) return nullptr;
    auto result = std::make_unique<TQSequentialCollection>();
    std::unique_ptr<tqIterator> it(_users->createIterator());
    while (it->more() != 0) {
        auto* member = static_cast<TQUserDataFed*>(it->next()->value());
        if (member == nullptr) continue;
        TQAny copy(static_cast<void*>(new TQUserDataFed(*member)));
        result->addElement(copy);
    }
    return result.release();
}

TQString* TQUserGroupDataFed::listUserNames(long& count) { return fedNamesOf<TQUserDataFed>(listUsers(), count); }
