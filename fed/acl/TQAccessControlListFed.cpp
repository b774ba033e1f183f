#include "TQAccessControlListFed.h"

#include <memory>
#include <vector>

#include "PClsEnvFed.h"
#include "PCollectionOwnerFed.h"
#include "PNamedDefFed.h"
#include "PPrivilegeListFed.h"
#include "PTextFed.h"
#include "PThrow.h"
#include "PUserMgmtImpFed.h"
#include "TQACLData.h"
#include "TQACLMgmtFed.h"
#include "TQAdminDomainDefFed.h"
#include "TQAny.h"
#include "TQException.h"
#include "TQLogAccessor.h"
#include "TQPrivilegeFed.h"
#include "TQPrivilegeSetFed.h"
#include "TQSequentialCollection.h"
#include "TQUserDataFed.h"
#include "tqDatastore.h"
#include "tqIterator.h"
#include "tqLog.h"

namespace {

constexpr long ITEM_SUPER_ACCESS = 120;

TQACLData* ruleAt(TQAny* element) { return static_cast<TQACLData*>(static_cast<void*>(*element)); }


TQString normalised(TQACLData* rule) {
    TQString name = rule->getUserGroupName();
    name.strip();
    name.upperCase();
    return name;
}

// A rule of its own: same name and kind, a copy of the set.
TQACLData* copyOf(TQACLData* rule) {
    tqPrivilegeSet* set = rule->getPrivilegeSet();
    tqPrivilegeSet* copy = set != nullptr ? new TQPrivilegeSetFed(*static_cast<TQPrivilegeSetFed*>(set)) : nullptr;
    return new TQACLData(copy, rule->getUserGroupName(), rule->getPatronType());
}

// The user (patron type 0) or group (1) of the first rule that names the
// set; empty when none does.
TQString holderOfSet(tqCollection* rules, int patronType, const TQString& setName) {
    TQACLData* rule = fedFirstWhere<TQACLData>(rules, [&](TQACLData* r) {
        return r->getPatronType() == patronType && r->getPrivilegeSetName() == setName;
    });
    return rule != nullptr ? rule->getUserGroupName() : TQString();
}

// Whether the user's own privilege set holds item super access. A user or
// set the server does not know holds nothing.
bool holdsItemSuperAccess(tqDatastore* datastore, const TQString& userName) {
    std::unique_ptr<TQUserDataFed> user;
    {
        PUserMgmtImpFed users(datastore);
        user.reset(static_cast<TQUserDataFed*>(users.listRetrieveUsers("", userName, -1, 2).value()));
    }
    if (user == nullptr) return false;
    std::unique_ptr<tqPrivilegeSet> set(TQACLMgmtFed::of(datastore)->retrievePrivilegeSet(user->getPrivSetCode()));
    if (set == nullptr) return false;
    std::unique_ptr<tqIterator> it(static_cast<TQPrivilegeSetFed*>(set.get())->getPrivileges()->createIterator());
    while (it->more() != 0) {
        auto* privilege = static_cast<TQPrivilegeFed*>(static_cast<void*>(*it->next()));
        if (privilege != nullptr && privilege->getID() == ITEM_SUPER_ACCESS) return true;
    }
    return false;
}

}  // namespace

TQAccessControlListFed::TQAccessControlListFed()
    : _aclData(new TQSequentialCollection()), _adminDomains(new TQSequentialCollection()), _extra(new Extra()) {
    fedStartNamed(*this);
}

TQAccessControlListFed::TQAccessControlListFed(tqDatastore* datastore) : TQAccessControlListFed() {
    setDatastore(datastore);
}

TQAccessControlListFed::TQAccessControlListFed(tqDatastore* datastore, const char* name) : TQAccessControlListFed() {
    setName(name != nullptr ? name : "");
    setDatastore(datastore);
}

TQAccessControlListFed::TQAccessControlListFed(const TQAccessControlListFed& other) : TQAccessControlListFed() {
    _extra->aclType = other._extra->aclType;
    fedCopyNamed(*this, other);
    _id = other._id;
    _retrieved = other._retrieved;
    fedCopyAll<TQACLData, copyOf>(_aclData, other._aclData);
    fedCopyAll<TQAdminDomainDefFed>(_adminDomains, other._adminDomains);
}

TQAccessControlListFed::~TQAccessControlListFed() {
    _freeRules();
    delete _aclData;
    _freeDomains();
    delete _adminDomains;
    delete _extra;
}

void TQAccessControlListFed::_freeRules() { fedDeleteElements<TQACLData>(_aclData); }

void TQAccessControlListFed::_freeDomains() { fedDeleteElements<TQAdminDomainDefFed>(_adminDomains); }

TQACLMgmtFed* TQAccessControlListFed::_facade(const char* function) {
    return pprivfed::facadeOf(_aclMgmt, getDatastore(), function);
}

tqCollection* TQAccessControlListFed::listACLData() {
    static constexpr const char* FUNCTION = "TQAccessControlListFed::listACLData";
    const long caching = fedCachingOption(getDatastore(), FUNCTION);
    TQACLMgmtFed* facade = _facade(FUNCTION);
    if (caching == 0) return facade->listACLData(getName());
    return fedCachedList<TQACLData, copyOf>(_aclData, _retrieved, [&] { return facade->listACLData(getName()); });
}

TQString* TQAccessControlListFed::_names(long& count, int patronType) {
    count = 0;
    std::vector<TQString> names;
    std::unique_ptr<tqIterator> it(_aclData->createIterator());
    while (it->more() != 0) {
        TQACLData* rule = ruleAt(it->next());
        if (rule == nullptr) continue;
        if (patronType >= 0 && rule->getPatronType() != patronType) continue;
        names.push_back(rule->getUserGroupName());
    }
    count = static_cast<long>(names.size());
    if (names.empty()) return nullptr;
    auto* out = new TQString[names.size()];
    for (size_t i = 0; i < names.size(); ++i) out[i] = names[i];
    return out;
}

TQString* TQAccessControlListFed::listUsrGrps(long& count) { return _names(count, -1); }
TQString* TQAccessControlListFed::listUsers(long& count) { return _names(count, 0); }
TQString* TQAccessControlListFed::listGroups(long& count) { return _names(count, 1); }

tqPrivilegeSet* TQAccessControlListFed::getPrivilege(const char* userOrGroupName) {
    const TQString wanted = userOrGroupName != nullptr ? userOrGroupName : "";
    TQACLData* rule = fedFirstWhere<TQACLData>(_aclData, [&](TQACLData* r) { return r->getUserGroupName() == wanted; });
    return rule != nullptr ? rule->getPrivilegeSet() : nullptr;
}

TQString TQAccessControlListFed::getUserFromPrivilege(const char* privilegeSetName) {
    return holderOfSet(_aclData, 0, fedStripped(privilegeSetName));
}

TQString TQAccessControlListFed::getGroupFromPrivilege(const char* privilegeSetName) {
    return holderOfSet(_aclData, 1, privilegeSetName != nullptr ? privilegeSetName : "");
}

// Appends the rule unless one of `name` is held (537).
void TQAccessControlListFed::_append(TQACLData* rule, const TQString& name, const char* function) {
    std::unique_ptr<tqIterator> it(_aclData->createIterator());
    while (it->more() != 0) {
        TQACLData* held = ruleAt(it->next());
        if (held != nullptr && held->getUserGroupName() == name)
            throwUsageError(537, function, static_cast<const char*>(TQString(": ") + name));
    }
    TQAny element(static_cast<void*>(rule));
    _aclData->addElement(element);
}

void TQAccessControlListFed::addUserGroup(const char* name, short patronType, tqPrivilegeSet* privilegeSet) {
    const TQString given = name != nullptr ? name : "";
    auto rule = std::make_unique<TQACLData>(nullptr, given, patronType);
    _append(rule.get(), given, "TQAccessControlListFed::addUserGroup");
    rule.release()->setPrivilegeSet(privilegeSet);
}

void TQAccessControlListFed::attachACLData(TQACLData* rule) {
    if (rule == nullptr) return;
    _append(rule, normalised(rule), "TQAccessControlListFed::attachACLData");
}

void TQAccessControlListFed::addACLData(TQACLData* rule) {
    static constexpr const char* FUNCTION = "TQAccessControlListFed::addACLData";
    if (rule == nullptr) return;
    const TQString name = normalised(rule);
    std::unique_ptr<tqIterator> it(_aclData->createIterator());
    while (it->more() != 0) {
        TQACLData* held = ruleAt(it->next());
        if (held != nullptr && held->getUserGroupName() == name)
            throwUsageError(537, FUNCTION, static_cast<const char*>(TQString(": ") + name));
    }
    if (rule->getPatronType() == 0) {
        if (getDatastore() == nullptr) throwUsageError(303, FUNCTION, "");
        bool superAccess = false;
        try {
            superAccess = holdsItemSuperAccess(getDatastore(), name);
        } catch (TQException& e) {
            TQExceptionBase::setThrown(1);
            e.addLocation(vloLocation(FUNCTION));
            throw;
        }
        // A rule that would hand out item super access is refused loudly:
        // dropping it silently would report success for a rule never set.
        if (superAccess) {
            if (tqLog* log = TQLogAccessor::getInstance())
                log->error("The ACL has a user that associates with the 'itemSuperAccess' privilege so this ACL is "
                           "unable to add to the database");
            throwUsageError(303, FUNCTION, static_cast<const char*>(TQString(" [user ") + name + " holds itemSuperAccess]"));
        }
    }
    TQAny element(static_cast<void*>(rule));
    _aclData->addElement(element);
}

void TQAccessControlListFed::removeUserGroup(const char* name) {
    const TQString wanted = name != nullptr ? name : "";
    if (!fedRemoveFirst<TQACLData>(_aclData, [&](TQACLData* rule) { return rule->getUserGroupName() == wanted; }))
        throwUsageError(538, "TQAccessControlListFed::removeUserGroup", wanted);
}

void TQAccessControlListFed::removeACLData(TQACLData* rule) {
    if (rule == nullptr) return;
    const TQString wanted = normalised(rule);
    if (!fedRemoveFirst<TQACLData>(_aclData, [&](TQACLData* held) { return held->getUserGroupName() == wanted; }))
        throwUsageError(538, "TQAccessControlListFed::removeACLData", wanted);
}

void TQAccessControlListFed::removeAllACLData() { _freeRules(); }

void TQAccessControlListFed::clearCache() {
    _freeRules();
    _retrieved = 0;
}

void TQAccessControlListFed::retrieve() {
    std::unique_ptr<tqAccessControlList> found(
        _facade("TQAccessControlListFed::retrieve")->retrieveAccessControlList(getName()));
    if (found == nullptr) return;
    auto* source = static_cast<TQAccessControlListFed*>(found.get());
    setDescription(source->getDescription());
    _id = static_cast<int32_t>(source->getID());
    _freeRules();
    std::unique_ptr<tqIterator> it(source->_aclData->createIterator());
    while (it->more() != 0) {
        TQAny element(static_cast<void*>(ruleAt(it->next())));
        _aclData->addElement(element);
    }
    source->_aclData->removeAllElements();
}

void TQAccessControlListFed::add() { _facade("TQAccessControlListFed::add")->add(this); }
void TQAccessControlListFed::update() { _facade("TQAccessControlListFed::update")->update(this); }
void TQAccessControlListFed::del() { _facade("TQAccessControlListFed::del")->del(this); }

const TQPid* TQAccessControlListFed::getPid() { throwUsageError(482, {"TQAccessControlListFed::getPid", __LINE__}, ""); }
void TQAccessControlListFed::setPid(const TQPid*) { throwUsageError(482, {"TQAccessControlListFed::setPid", __LINE__}, ""); }
void TQAccessControlListFed::checkin() { throwUsageError(482, {"TQAccessControlListFed::checkin", __LINE__}, ""); }
void TQAccessControlListFed::checkout() { throwUsageError(482, {"TQAccessControlListFed::checkout", __LINE__}, ""); }
void TQAccessControlListFed::unlockCheckedOut() { throwUsageError(482, {"TQAccessControlListFed::unlockCheckedOut", __LINE__}, ""); }
TQString TQAccessControlListFed::getCheckedOutUserid() {
    throwUsageError(482, {"TQAccessControlListFed::getCheckedOutUserid", __LINE__}, "");
}

int TQAccessControlListFed::isRetrieved() { return _retrieved; }
void TQAccessControlListFed::setRetrieved(int retrieved) { _retrieved = retrieved; }
long TQAccessControlListFed::getID() { return _id; }
void TQAccessControlListFed::setID(long id) { _id = static_cast<int32_t>(id); }
short TQAccessControlListFed::getACLType() { return _extra->aclType; }
void TQAccessControlListFed::setACLType(short type) { _extra->aclType = type; }
tqCollection* TQAccessControlListFed::getACLData() { return _aclData; }
tqCollection* TQAccessControlListFed::getAdminDomains() { return _adminDomains; }

void TQAccessControlListFed::setACLData(tqCollection* rules) {
    if (rules == _aclData) return;
    _freeRules();
    delete _aclData;
    _aclData = rules != nullptr ? rules : new TQSequentialCollection();
}

void TQAccessControlListFed::setAdminDomains(tqCollection* domains) {
    _freeDomains();
    if (domains == nullptr) return;
    std::unique_ptr<tqIterator> it(domains->createIterator());
    while (it->more() != 0) {
        void* domain = static_cast<void*>(*it->next());
        if (domain == nullptr) continue;
        TQAny element(domain);
        _adminDomains->addElement(element);
    }
}
