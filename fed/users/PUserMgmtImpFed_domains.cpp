// The checks of a user or group definition: the password rules, a user's
// administration domain and privilege set, a group's domain, the domain ids
// and names, the privilege-set and domain lists they read, and the workflow
// service the definitions need when workflow integration is on. What they
// ask of the access control and the administration, which sit above the
// user records, goes through the answers those register
// (PPrivilegeSetsFed.h).
// Lookups that find nothing never hand on a missing object.
#include <map>
#include <memory>
#include <vector>

#include "PClsEnvFed.h"
#include "PConnectHandleFed.h"
#include "PPrivilegeSetsFed.h"
#include "PThrow.h"
#include "PUserMgmtImpFed.h"
#include "TQAny.h"
#include "TQException.h"
#include "TQUserDataFed.h"
#include "TQUserGroupDataFed.h"
#include "os/OsWipe.h"
#include "tqDatastore.h"
#include "tqLog.h"
#include "tqPrivilegeSet.h"
#include "tqService.h"
#include "tqServiceMgr.h"

const TQString PUBLIC_DOMAIN("PublicDomain");
const TQString SUPER_DOMAIN("SuperDomain");
const TQString DEFAULT_DOMAIN("DefaultDomain");
const TQString SYSTEM_SUPER_DOMAIN_ADMIN("SystemSuperDomainAdmin");

namespace {
PPrivilegeSetsFed registeredSets{};

bool holds(const std::vector<TQString>& names, const TQString& wanted) {
    for (const TQString& name : names)
        if (name == wanted) return true;
    return false;
}
}  // namespace

void PPrivilegeSetsFed::install(const PPrivilegeSetsFed& registered) { registeredSets = registered; }

const PPrivilegeSetsFed& PPrivilegeSetsFed::installed() { return registeredSets; }

long PUserMgmtImpFed::retrieveID(short keywordClass, const char* name) {
    if (keywordClass != 17) return -1;
    const TQString wanted = name != nullptr ? name : "";
    for (const auto& [code, domain] : _domainNames())
        if (domain == wanted) return code;
    return -1;
}

TQString PUserMgmtImpFed::retrieveName(short keywordClass, long id) {
    if (keywordClass != 17) return TQString();
    const std::map<long, TQString> domains = _domainNames();
    auto found = domains.find(id);
    return found != domains.end() ? found->second : TQString();
}

void PUserMgmtImpFed::validatePswd(TQUserDataFed* user, short action) {
    static constexpr const char* FUNCTION = "PUserMgmtImpFed::validatePswd";
    TQString password = user->getUserPWD();
    const int sys = user->isSysPswd();
    const TQString name = user->getName();
    bool serverHolds = false;
    if (action == 2) {
        // The server's password is never read back: only whether it holds
        // one. An empty password in an update leaves it unchanged.
        std::unique_ptr<TQUserDataFed> stored(static_cast<TQUserDataFed*>(listRetrieveUsers("", name, -1, 2).value()));
        serverHolds = stored != nullptr && stored->_serverHoldsPassword;
        const bool changing = password.length() != 0;
        if ((!serverHolds && changing) || (serverHolds && sys != 0))
            vloRaise<TQUsageError>(PClsEnvFed::gantryMsg(2675) + name, 2675, PThrowSite{FUNCTION});
    }
    const bool unchanged = action == 2 && serverHolds && password.length() == 0;
    if (sys == 0 && password.length() == 0 && !unchanged) vloRaiseCore<TQException>(582, {FUNCTION, __LINE__}, name);
    if (password.length() >= 32) {
        os::wipe(const_cast<char*>(static_cast<const char*>(password)), password.length());
        vloRaiseCore<TQException>(583, {FUNCTION, __LINE__}, name);
    }
    os::wipe(const_cast<char*>(static_cast<const char*>(password)), password.length());
    if (sys == 0 && user->getPwdExpire() > 65535) vloRaiseCore<TQException>(585, {FUNCTION, __LINE__}, name);
}

TQString PUserMgmtImpFed::getGroupCoordinator(const char*) {
    throwUsageError(482, "PUserMgmtImpFed::getGroupCoordinator", "");
}

tqService* PUserMgmtImpFed::getWFService() {
    tqServiceMgr* services = _datastore->serviceMgr();
    if (services != nullptr) {
        long count = 0;
        std::unique_ptr<TQString[]> ids(services->listServiceIdsByType("ZOPA", count));
        for (long i = 0; i < count; ++i) {
            tqService* service = services->getService(ids[i]);
            if (service != nullptr && service->isConnected() != 0) return service;
        }
    }
    vloRaise<TQUsageError>(PClsEnvFed::gantryMsg(2521), 0, PThrowSite{"PUserMgmtImpFed::getWFService"});
}

long PUserMgmtImpFed::getPrivSetCodeByName(TQString name) { return registeredSets.codeOf(_datastore, name); }

TQString PUserMgmtImpFed::privSetNameFromList(long code) {
    const std::map<long, TQString> sets = _privSetNames();
    auto found = sets.find(code);
    return found != sets.end() ? found->second : TQString();
}

std::map<long, TQString> PUserMgmtImpFed::_privSetNames() { return registeredSets.names(_datastore); }

TQACLMgmtFed* PUserMgmtImpFed::_acl() {
    if (_aclMgmt == nullptr) _aclMgmt = registeredSets.management(_datastore);
    return _aclMgmt;
}

TQString PUserMgmtImpFed::defaultDomainForPrivSet(TQString privSetName) {
    std::unique_ptr<tqPrivilegeSet> found(registeredSets.byName(_acl(), privSetName));
    // A set that does not exist has no super-domain privilege.
    if (found == nullptr) return DEFAULT_DOMAIN;
    return holds(registeredSets.privilegeNames(found.get()), SYSTEM_SUPER_DOMAIN_ADMIN) ? SUPER_DOMAIN : DEFAULT_DOMAIN;
}

void PUserMgmtImpFed::validateDomains(TQUserDataFed* user) {
    static constexpr const char* FUNCTION = "PUserMgmtImpFed::validateDomains";
    const bool domainsOn = _connectHandle()->adminDomainEnabled() != 0;
    TQString privSetName = user->getPrivSetName();
    long privSetCode = user->getPrivSetCode();
    auto fromSet = [&]() -> TQString {
        if (privSetName.length() != 0) return defaultDomainForPrivSet(privSetName);
        if (privSetCode < 1) return DEFAULT_DOMAIN;
        privSetName = privSetNameFromList(privSetCode);
        return defaultDomainForPrivSet(privSetName);
    };
    TQString domainName;
    long domainId = 0;
    if (domainsOn) {
        domainName = user->getDomainName();
        domainId = user->getDomainId();
        if (domainName.length() != 0) {
            domainId = retrieveID(17, domainName);
        } else if (domainId >= 1) {
            domainName = retrieveName(17, domainId);
        } else {
            domainName = fromSet();
            domainId = retrieveID(17, domainName);
        }
    } else {
        domainName = fromSet();
    }
    user->setDomainName(domainName);
    user->setDomainId(domainId);
    if (privSetName.length() == 0) {
        if (privSetCode < 1) privSetCode = domainName == SUPER_DOMAIN ? 1 : 6;
        privSetName = privSetNameFromList(privSetCode);
    } else {
        privSetCode = getPrivSetCodeByName(privSetName);
    }
    user->setPrivSetName(privSetName);
    user->setPrivSetCode(privSetCode);
    if (privSetCode == -1) vloRaiseCore<TQException>(582, {FUNCTION, __LINE__}, user->getName());

    std::unique_ptr<tqPrivilegeSet> found(registeredSets.byName(_acl(), privSetName));
    std::vector<TQString> domains;
    if (found != nullptr) domains = registeredSets.domainNames(found.get());
    if (!holds(domains, domainName) && !holds(domains, PUBLIC_DOMAIN)) {
        if (_logger != nullptr) _logger->error("The privilege set for the user does not exist in the domain");
        vloRaise<TQException>(PClsEnvFed::gantryMsg(2616) + user->getName(), 2616,
                              PThrowSite{FUNCTION});
    }
}

void PUserMgmtImpFed::validateGroupDomain(TQUserGroupDataFed* group) {
    TQString name = PUBLIC_DOMAIN;
    if (_connectHandle()->adminDomainEnabled() != 0) {
        name = group->getDomainName();
        if (name.length() == 0) name = group->getDomainId() > 0 ? retrieveName(17, group->getDomainId()) : PUBLIC_DOMAIN;
    }
    group->setDomainName(name);
    group->setDomainId(retrieveID(17, name));
}

tqPrivilegeSet* PUserMgmtImpFed::getUserPrivilegeSet(const char* userName) {
    std::unique_ptr<TQUserDataFed> user(static_cast<TQUserDataFed*>(listRetrieveUsers("", userName, -1, 2).value()));
    if (user == nullptr)
        vloRaise<TQNotExistException>(PClsEnvFed::gantryMsg(2404), 2404,
                                      PThrowSite{"PUserMgmtImpFed::getUserPrivilegeSet"});
    return registeredSets.byCode(_acl(), user->getPrivSetCode());
}

int PUserMgmtImpFed::hasSuperWorkflowPriv(TQUserDataFed* user) {
    _superWorkflow = 0;
    std::unique_ptr<tqPrivilegeSet> found(getUserPrivilegeSet(user->getName()));
    // A user whose set is gone holds no privilege.
    if (found == nullptr) return 0;
    for (TQString name : registeredSets.privilegeNames(found.get())) {
        name.strip();
        if (name.upperCase() == "WFSUPERWORKFLOWPRIV") {
            _superWorkflow = 1;
            break;
        }
    }
    return _superWorkflow;
}

PVector* PUserMgmtImpFed::listPrivSetKeywords() { return registeredSets.setKeywords(_datastore); }

void PUserMgmtImpFed::freePrivSetList(PVector* list) { registeredSets.freeKeywords(list); }

PVector* PUserMgmtImpFed::listAdminDomains() { return registeredSets.domainKeywords(_datastore); }
