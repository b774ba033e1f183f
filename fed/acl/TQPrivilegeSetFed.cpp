#include "TQPrivilegeSetFed.h"

#include <memory>
#include <vector>

#include "PClsEnvFed.h"
#include "PCollectionOwnerFed.h"
#include "PPrivilegeListFed.h"
#include "PNamedDefFed.h"
#include "PThrow.h"
#include "TQACLMgmtFed.h"
#include "TQAdminDomainDefFed.h"
#include "TQAny.h"
#include "TQCommonPrivilege.h"
#include "TQException.h"
#include "TQPrivilegeFed.h"
#include "TQSequentialCollection.h"
#include "tqDatastore.h"
#include "tqIterator.h"
#include "tqPrivilegeGroup.h"

namespace {


TQPrivilegeFed* at(TQAny* element) { return static_cast<TQPrivilegeFed*>(static_cast<void*>(*element)); }


}  // namespace

TQPrivilegeSetFed::TQPrivilegeSetFed()
    : _privileges(new TQSequentialCollection()), _adminDomains(new TQSequentialCollection()) {
    fedStartNamed(*this);
}

TQPrivilegeSetFed::TQPrivilegeSetFed(tqDatastore* datastore) : TQPrivilegeSetFed() {
    setDatastore(datastore);
    if (datastore != nullptr) _aclMgmt = TQACLMgmtFed::of(datastore);
}

TQPrivilegeSetFed::TQPrivilegeSetFed(tqDatastore* datastore, const char* name, const char* description)
    : TQPrivilegeSetFed() {
    setDatastore(datastore);
    setName(name != nullptr ? name : "");
    setDescription(description != nullptr ? description : "");
    if (datastore != nullptr) _aclMgmt = TQACLMgmtFed::of(datastore);
}

TQPrivilegeSetFed::TQPrivilegeSetFed(const TQPid&) { throwUsageError(482, {"TQPrivilegeSetFed::TQPrivilegeSetFed", __LINE__}, ""); }

TQPrivilegeSetFed::TQPrivilegeSetFed(const char*) { throwUsageError(482, {"TQPrivilegeSetFed::TQPrivilegeSetFed", __LINE__}, ""); }

TQPrivilegeSetFed::TQPrivilegeSetFed(const TQPrivilegeSetFed& other) : TQPrivilegeSetFed() {
    fedCopyNamed(*this, other);
    _id = other._id;
    _retrieved = other._retrieved;
    fedCopyAll<TQPrivilegeFed>(_privileges, other._privileges);
    fedCopyAll<TQAdminDomainDefFed>(_adminDomains, other._adminDomains);
}

TQPrivilegeSetFed::~TQPrivilegeSetFed() {
    if (_privileges != nullptr) {
        _freePrivileges();
        delete _privileges;
    }
    if (_adminDomains != nullptr) {
        _freeDomains();
        delete _adminDomains;
    }
}

void TQPrivilegeSetFed::_freePrivileges() {
    fedDeleteElements<TQPrivilegeFed>(_privileges);
}

void TQPrivilegeSetFed::_freeDomains() { fedDeleteElements<TQAdminDomainDefFed>(_adminDomains); }

TQACLMgmtFed* TQPrivilegeSetFed::_facade(const char* function) {
    return pprivfed::facadeOf(_aclMgmt, getDatastore(), function);
}

tqCollection* TQPrivilegeSetFed::listPrivileges() {
    static constexpr const char* FUNCTION = "TQPrivilegeSetFed::listPrivileges";
    // Without a datastore there is no switch to read, as the other server
    // operations of the class say.
    const long caching = fedCachingOption(getDatastore(), FUNCTION);
    TQACLMgmtFed* facade = _facade(FUNCTION);
    if (caching == 0) return facade->listPrivInSet(getName());
    return fedCachedList<TQPrivilegeFed>(_privileges, _retrieved, [&] { return facade->listPrivInSet(getName()); });
}

TQString* TQPrivilegeSetFed::listPrivilegeNames(long& count) {
    count = 0;
    return pprivfed::namesOf(listPrivileges(), count);
}

void TQPrivilegeSetFed::addPrivilege(tqPrivilege* privilege) {
    pprivfed::add(_privileges, privilege, 2564, "TQPrivilegeSetFed::addPrivilege");
}

void TQPrivilegeSetFed::removePrivilege(const char* name) {
    pprivfed::remove(_privileges, name, "TQPrivilegeSetFed::removePrivilege");
}

void TQPrivilegeSetFed::removePrivilege(long code) {
    pprivfed::remove(_privileges, code, "TQPrivilegeSetFed::removePrivilege");
}

void TQPrivilegeSetFed::addPrivilegeGroup(tqPrivilegeGroup* group) {
    if (group == nullptr) return;
    std::unique_ptr<tqCollection> listed(group->listPrivileges());
    if (listed == nullptr) return;
    std::unique_ptr<tqIterator> it(listed->createIterator());
    while (it->more() != 0) {
        std::unique_ptr<TQPrivilegeFed> privilege(at(it->next()));
        if (privilege == nullptr) continue;
        const bool held = fedFirstWhere<TQPrivilegeFed>(_privileges, [&](TQPrivilegeFed* own) {
            return own->getID() == privilege->getID() || own->getName() == privilege->getName();
        }) != nullptr;
        if (held) continue;
        addPrivilege(privilege.get());
        privilege.release();
    }
}

void TQPrivilegeSetFed::clearCache() {
    _freePrivileges();
    _retrieved = 0;
}

void TQPrivilegeSetFed::setPrivilege(TQCommonPrivilege* common) {
    _freePrivileges();
    if (common == nullptr) return;
    for (long code = 1; code <= 2000; ++code) {
        if (common->checkAuthorization(code) != 2) continue;
        auto* privilege = new TQPrivilegeFed(getDatastore());
        privilege->setID(code);
        TQAny element(static_cast<void*>(privilege));
        _privileges->addElement(element);
    }
}

TQCommonPrivilege* TQPrivilegeSetFed::getPrivilege() const {
    auto common = std::make_unique<TQCommonPrivilege>();
    std::unique_ptr<tqIterator> it(_privileges->createIterator());
    while (it->more() != 0) common->setAuthorization(at(it->next())->getID(), 2);
    return common.release();
}

TQString TQPrivilegeSetFed::getObjectType() const { throwUsageError(482, {"TQPrivilegeSetFed::getObjectType", __LINE__}, ""); }
void TQPrivilegeSetFed::setObjectType(const char*) { throwUsageError(482, {"TQPrivilegeSetFed::setObjectType", __LINE__}, ""); }
const TQPid* TQPrivilegeSetFed::getPid() { throwUsageError(482, {"TQPrivilegeSetFed::getPid", __LINE__}, ""); }
void TQPrivilegeSetFed::setPid(const TQPid*) { throwUsageError(482, {"TQPrivilegeSetFed::setPid", __LINE__}, ""); }
void TQPrivilegeSetFed::checkin() { throwUsageError(482, {"TQPrivilegeSetFed::checkin", __LINE__}, ""); }
void TQPrivilegeSetFed::checkout() { throwUsageError(482, {"TQPrivilegeSetFed::checkout", __LINE__}, ""); }
void TQPrivilegeSetFed::unlockCheckedOut() { throwUsageError(482, {"TQPrivilegeSetFed::unlockCheckedOut", __LINE__}, ""); }
TQString TQPrivilegeSetFed::getCheckedOutUserid() { throwUsageError(482, {"TQPrivilegeSetFed::getCheckedOutUserid", __LINE__}, ""); }

void TQPrivilegeSetFed::add() { _facade("TQPrivilegeSetFed::add")->add(this); }
void TQPrivilegeSetFed::del() { _facade("TQPrivilegeSetFed::del")->del(this); }
void TQPrivilegeSetFed::update() { _facade("TQPrivilegeSetFed::update")->update(this); }

void TQPrivilegeSetFed::retrieve() {
    std::unique_ptr<tqPrivilegeSet> found(_facade("TQPrivilegeSetFed::retrieve")->retrievePrivilegeSet(getName()));
    // No set of that name on the server: this set stays as it is.
    if (found == nullptr) return;
    auto* source = static_cast<TQPrivilegeSetFed*>(found.get());
    setDescription(source->getDescription());
    _id = static_cast<int32_t>(source->getID());
    setPrivileges(source->getPrivileges());
    source->getPrivileges()->removeAllElements();
}

int TQPrivilegeSetFed::isRetrieved() { return _retrieved; }
void TQPrivilegeSetFed::setRetrieved(int retrieved) { _retrieved = retrieved; }
long TQPrivilegeSetFed::getID() { return _id; }
void TQPrivilegeSetFed::setID(long id) { _id = static_cast<int32_t>(id); }
tqCollection* TQPrivilegeSetFed::getPrivileges() { return _privileges; }
tqCollection* TQPrivilegeSetFed::getAdminDomains() { return _adminDomains; }

void TQPrivilegeSetFed::setPrivileges(tqCollection* privileges) {
    _freePrivileges();
    if (privileges == nullptr) return;
    fedForEach<TQPrivilegeFed>(privileges, [&](TQPrivilegeFed* privilege) { addPrivilege(privilege); });
}

void TQPrivilegeSetFed::setAdminDomains(tqCollection* domains) {
    _freeDomains();
    if (domains == nullptr) return;
    fedForEach<TQAdminDomainDefFed>(domains, [&](TQAdminDomainDefFed* domain) {
        TQAny element(static_cast<void*>(domain));
        _adminDomains->addElement(element);
    });
}
