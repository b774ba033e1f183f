// The user worker's password-expiry dates, the validation of a user
// definition (password rules, domains of the user's privilege set, resource
// manager and collection, and of a group), and the whole operations that
// validate first: add, change, delete and update of users and user groups.
#include "PSessionKYT.h"
#include "PUserMgmtImpKYT.h"
#include "tqDatastore.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "KYTDateTime.h"
#include "PACLMgmtImpKYT.h"
#include "PAdminDomainsMgmtImpKYT.h"
#include "PBase64.h"
#include "PClsEnvKYT.h"
#include "PConnectHandleKYT.h"
#include "PLogManagerKYT.h"
#include "PPrivilegeListKYT.h"
#include "PPswdExpiry.h"
#include "PRaiseKYT.h"
#include "PSpCallKYT.h"
#include "PTxManagerKYT.h"
#include "PVector.h"
#include "TQAccessControlListKYT.h"
#include "TQAdminDomainDefKYT.h"
#include "TQAuthorizationMgmtKYT.h"
#include "TQConfigurationMgmtKYT.h"
#include "TQDatastoreAdminKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQDate.h"
#include "TQHandle.h"
#include "TQNLSKeywordDefKYT.h"
#include "TQPrivilegeKYT.h"
#include "TQPrivilegeSetKYT.h"
#include "TQRMConfigurationMgmtKYT.h"
#include "TQResourceMgrDefKYT.h"
#include "TQSMSCollectionDefKYT.h"
#include "TQUserDefKYT.h"
#include "TQUserGroupDefKYT.h"
#include "os/OsWipe.h"

namespace {

PSpSiteKYT site(const char* method) { return PSpSiteKYT{method}; }

}  // namespace

// ---------------------------------------------------------------- password expiry

short PUserMgmtImpKYT::getSysPswdDurationTime() {
    const char* const method = "PUserMgmtImpKYT::getSysPswdDurationTime";
    short duration = 0;
    int32_t all = -1;
    char language[4] = {};
    std::strncpy(language, _session()->getLanguageCode(), 3);
    runSpKYT(_ds, _session(), site(method), "KYTLISTCNTRLPARM", 0, 3919,
             [&](PSpCallKYT& call) {
                 call.statement->bind(10, all, KYT::PARAM_IN, nullptr);
                 call.statement->bindChar(11, language, 4, KYT::PARAM_IN, nullptr);
                 call.resultSet(12, 17);
             },
             nullptr,
             [&](PSpCallKYT& call) {
                 call.rows->bind(17, duration);
                 call.rows->next();
             });
    return duration;
}

TQString PUserMgmtImpKYT::pswdExpireDate(long days) {
    if (_sysPswdDuration == -999) _sysPswdDuration = getSysPswdDurationTime();
    return expireDateOf(days, _sysPswdDuration, TQDate());
}

long PUserMgmtImpKYT::pswdExpireDurationTime(TQString date) { return expireDurationOf(date, TQDate()); }

TQString PUserMgmtImpKYT::expireDateOf(long days, short systemDuration, const TQDate& today) {
    return pexpiry::dateOf(days, systemDuration, today);
}

long PUserMgmtImpKYT::expireDurationOf(TQString date, const TQDate& today) { return pexpiry::durationOf(date, today, "PUserMgmtImpKYT::pswdExpireDurationTime"); }

// ---------------------------------------------------------------- validation

namespace {

TQString normalisedId(const char* text) {
    TQString t(text != nullptr ? text : "");
    t.strip();
    t.upperCase();
    return t;
}

// True when one of the domains is the user's own or the public one.
bool inDomain(tqCollection* domains, const TQString& userDomain) {
    bool found = false;
    pacl::forEach<TQAdminDomainDefKYT>(domains, [&](TQAdminDomainDefKYT* d) {
        if (found || d == nullptr) return;
        const TQString name = d->getName();
        if (name == userDomain || name == "PublicDomain") found = true;
    });
    return found;
}

// True when the list holds a definition (a user or a group) whose
// normalised name is `name`.
template <class Def>
bool holdsNamed(tqCollection* list, const TQString& name) {
    bool found = false;
    pacl::forEach<Def>(list, [&](Def* d) {
        if (!found && d != nullptr && normalisedId(d->getName()) == name) found = true;
    });
    return found;
}

// The composite region of this file's methods, with their locations.
void composite(TQDatastoreKYT* ds, const char* method, const std::function<void()>& body) {
    compositeKYT(ds, site(method), body);
}

// A group definition of the same name, description and domain with one
// member list of its own: the caller's definitions are never rewritten.
std::unique_ptr<TQUserGroupDefKYT> requestFor(tqDatastore* ds, TQUserGroupDefKYT* group) {
    auto request = std::make_unique<TQUserGroupDefKYT>(ds);
    request->setName(group->getName());
    request->setDescription(group->getDescription());
    request->setDomainName(group->getDomainName());
    request->setDomainId(group->getDomainId());
    return request;
}

bool isPublicGroup(const TQString& name) { return name == "KYTPUBLIC" || name == "KYTPUBLC"; }

}  // namespace

TQAuthorizationMgmtKYT* PUserMgmtImpKYT::_authorizationMgmt() {
    return static_cast<TQAuthorizationMgmtKYT*>(_datastoreAdmin()->authorizationMgmt());
}

void PUserMgmtImpKYT::validatePswd(TQUserDefKYT* user, short mode) {
    const char* const method = "PUserMgmtImpKYT::validatePswd";
    const TQString given = user->getUserPWD();
    const int system = user->isSysPswd();
    const unsigned long givenLength = given.length();
    os::wipe(static_cast<char*>(const_cast<TQString&>(given)), givenLength);
    if (mode == 2) {
        std::unique_ptr<TQUserDefKYT> held(retrieveUserDef(user->getName()));
        const int stored = held->_serverHoldsPassword();
        if (stored == 0 && givenLength > 0) vloRaiseKYT<TQUsageError>(7175, {method}, user->getName());
        if (stored != 0 && system != 0) vloRaiseKYT<TQUsageError>(7175, {method}, user->getName());
    }
    // A definition read from the server carries no password: its update
    // keeps the one the server holds. One the application built needs one.
    const bool keepsStored = mode == 2 && user->_serverHoldsPassword() != 0;
    if (system == 0 && givenLength == 0 && !keepsStored) vloRaiseCore<TQException>(582, {method}, user->getName());
    if (givenLength > MAX_PASSWORD_LENGTH) vloRaiseCore<TQException>(583, {method}, user->getName());
    if (user->getPwdExpire() > 65535) vloRaiseCore<TQException>(585, {method}, user->getName());
}

TQString PUserMgmtImpKYT::getPrivSetDomain(TQString privSetName) {
    std::unique_ptr<tqPrivilegeSet> set(_authorizationMgmt()->retrievePrivilegeSet(privSetName));
    if (!set) return TQString("DefaultDomain");
    bool super = false;
    tqCollection* privileges = static_cast<TQPrivilegeSetKYT*>(set.get())->listPrivileges();
    pacl::forEach<TQPrivilegeKYT>(privileges, [&](TQPrivilegeKYT* p) {
        if (p != nullptr && p->getName() == "SystemSuperDomainAdmin") super = true;
        delete p;
    });
    delete privileges;
    return TQString(super ? "SuperDomain" : "DefaultDomain");
}

// The user's resource manager and collection, each by its name or else by
// its code (1 when none is given).
void PUserMgmtImpKYT::_settleStorage(TQUserDefKYT* user, long& rmCode, long& collCode) {
    TQString rmName = user->getObjServerName();
    rmCode = user->getObjServerCode();
    if (rmName.length() == 0) {
        if (rmCode < 1) rmCode = 1;
        rmName = retrieveRMName(static_cast<short>(rmCode));
    } else {
        rmCode = retrieveRMCode(rmName);
    }
    user->setObjServerCode(static_cast<short>(rmCode));
    user->setObjServerName(rmName);
    TQString collName = user->getCollName();
    collCode = user->getCollCode();
    if (collName.length() == 0) {
        if (collCode < 1) collCode = 1;
        collName = retrieveCollName(static_cast<short>(collCode), static_cast<short>(rmCode));
    } else {
        std::unique_ptr<TQSMSCollectionDefKYT> found(
            rmCode >= 1 ? _rmConfig()->retrieveSMSCollection(collName, static_cast<short>(rmCode)) : nullptr);
        collCode = found ? found->getSMSCollectionCode() : 0;
    }
    user->setCollCode(static_cast<short>(collCode));
    user->setCollName(collName);
}

void PUserMgmtImpKYT::validateDomains(TQUserDefKYT* user) {
    const char* const method = "PUserMgmtImpKYT::validateDomains";
    const int domainsOn = sessionOfKYT(*_ds).ops().adminDomainEnabled();
    PVector* keywords = listPrivSetKeywords();
    TQString setName, grantName;
    long setCode = 0, grantCode = 0, domainCode = 0;
    TQString domainName;
    try {
        setName = user->getPrivSetName();
        setCode = user->getPrivSetCode();
        grantName = user->getGrantPrivSetName();
        grantCode = user->getGrantPrivSetCode();
        TQString setDomain("DefaultDomain");
        if (setName.length() > 0) {
            setDomain = getPrivSetDomain(setName);
        } else if (setCode >= 1) {
            setName = findKeywordName(setCode, keywords);
            setDomain = getPrivSetDomain(setName);
        }
        if (domainsOn == 0) {
            domainName = setDomain;
            domainCode = 0;
        } else {
            domainName = user->getDomainName();
            domainCode = user->getDomainId();
            if (domainName.length() > 0) {
                domainCode = retrieveID(17, domainName);
            } else if (domainCode >= 1) {
                domainName = retrieveName(17, domainCode);
            } else {
                domainName = setDomain;
                domainCode = retrieveID(17, domainName);
            }
        }
        user->setDomainName(domainName);
        user->setDomainId(domainCode);
        const bool super = domainName == "SuperDomain";
        auto settle = [&](TQString& name, long& code, long fallback) {
            if (name.length() == 0) {
                if (code < 1) code = fallback;
                name = findKeywordName(code, keywords);
            } else {
                code = retrievePrivSetCode(name);
            }
        };
        settle(setName, setCode, super ? 1 : 6);
        user->setPrivSetName(setName);
        user->setPrivSetCode(setCode);
        settle(grantName, grantCode, super ? 1 : 6);
        user->setGrantPrivSetName(grantName);
        user->setGrantPrivSetCode(grantCode);
    } catch (...) {
        freeKeywords(keywords);
        throw;
    }
    freeKeywords(keywords);

    TQString aclName = user->getDflItemACLName();
    long aclCode = user->getDflItemACLCode();
    if (aclName.length() == 0) {
        if (aclCode < 1) aclCode = domainName == "SuperDomain" ? 1 : 3;
        aclName = retrieveACLName(aclCode);
    } else {
        aclCode = retrieveACLCode(aclName);
    }
    user->setDflItemACLName(aclName);
    user->setDflItemACLCode(aclCode);

    long rmCode = 0, collCode = 0;
    _settleStorage(user, rmCode, collCode);
    if (collCode == -1 || rmCode == -1 || aclCode == -1 || setCode == -1)
        vloRaiseCore<TQException>(582, {method}, user->getName());

    auto refuseDomain = [&](const char* text) {
        _log->error(text);
        vloRaiseKYT<TQException>(3824, {method}, user->getName());
    };
    {
        std::unique_ptr<tqPrivilegeSet> set(_authorizationMgmt()->retrievePrivilegeSet(setCode));
        if (!set || !inDomain(static_cast<TQPrivilegeSetKYT*>(set.get())->getAdminDomains(), domainName))
            refuseDomain("The privilege set for the user does not exist in the same domain as user");
    }
    {
        std::unique_ptr<tqPrivilegeSet> grant(_authorizationMgmt()->retrievePrivilegeSet(grantCode));
        if (!grant || !inDomain(static_cast<TQPrivilegeSetKYT*>(grant.get())->getAdminDomains(), domainName))
            refuseDomain("The grant privilege set selected has to be in the same domain as the privilege set "
                         "selected. ");
    }
    user->setDflItemACLCode(aclCode);
    {
        std::unique_ptr<tqAccessControlList> acl(_authorizationMgmt()->retrieveAccessControlList(aclCode));
        if (!acl || !inDomain(static_cast<TQAccessControlListKYT*>(acl.get())->getAdminDomains(), domainName))
            refuseDomain("The ACL selected has to be in the same domain as the privilege set selected or in the "
                         "public domain. ");
    }
    _checkStorageDomains(user, static_cast<short>(rmCode), static_cast<short>(collCode), domainCode);
}

// Compared by domain code: 2 is the public domain. The collection is the
// one on the user's resource manager; a code alone may name a collection
// of another manager.
void PUserMgmtImpKYT::_checkStorageDomains(TQUserDefKYT* user, short rmCode, short collCode, long domainCode) {
    const char* const method = "PUserMgmtImpKYT::validateDomains";
    auto fits = [&](TQAdminDomainDefKYT* domain) {
        return domain != nullptr && (domain->getID() == domainCode || domain->getID() == 2);
    };
    auto refuse = [&](const char* text) {
        _log->error(text);
        vloRaiseKYT<TQException>(3824, {method}, user->getName());
    };
    {
        std::unique_ptr<TQResourceMgrDefKYT> rm(_rmConfig()->retrieveResourceMgrByID(rmCode));
        if (!rm || !fits(rm->getAdminDomain()))
            refuse("The resource manager has be in the same domain as the privilege set selected or in the "
                   "public domain. ");
    }
    std::unique_ptr<TQSMSCollectionDefKYT> coll(_rmConfig()->retrieveSMSCollectionByID(collCode, rmCode));
    if (!coll || !fits(coll->getAdminDomain()))
        refuse("The SMS collection has be in the same domain as the privilege set selected or in the public "
               "domain. ");
}

void PUserMgmtImpKYT::setGroupDomain(TQUserGroupDefKYT* group) {
    TQString name("PublicDomain");
    if (sessionOfKYT(*_ds).ops().adminDomainEnabled() != 0) {
        name = group->getDomainName();
        if (name.length() == 0) name = group->getDomainId() >= 1 ? retrieveName(17, group->getDomainId()) : "PublicDomain";
    }
    group->setDomainName(name);
    group->setDomainId(retrieveID(17, name));
}

// ---------------------------------------------------------------- whole operations

int PUserMgmtImpKYT::isUserChangeAllowed(TQUserDefKYT* user) {
    long code = user->getPrivSetCode();
    if (code < 0 && user->getPrivSetName().length() > 0) code = retrievePrivSetCode(user->getPrivSetName());
    const bool restricted = code == 7 || code == 8 || user->getUserPWD().length() == 0;
    const bool explicitTx = sessionOfKYT(*_ds).txManager()->getState() == 2;
    return restricted && explicitTx ? 0 : 1;
}

void PUserMgmtImpKYT::_oracleRules(TQUserDefKYT* user, bool withDN, const char* method) {
    if (isOracle() == 0) return;
    if (withDN) {
        if (user->getDescription().length() == 0) user->setDescription(user->getName());
        if (user->getUserDN().length() == 0) user->setUserDN(user->getName());
    }
    if (isUserChangeAllowed(user) == 0) vloRaiseNamedKYT(594, {method});
}

void PUserMgmtImpKYT::addUserDef(TQUserDefKYT* user) {
    const char* const method = "PUserMgmtImpKYT::addUserDef";
    composite(_ds, method, [&] {
        validatePswd(user, 1);
        validateDomains(user);
        _oracleRules(user, true, method);
        defineUser(user, 1);
        // Each group goes as a request of its own listing its members and
        // the new user; the caller's group definitions stay as they are.
        pacl::forEach<TQUserGroupDefKYT>(user->getGroups(), [&](TQUserGroupDefKYT* group) {
            if (group == nullptr) return;
            auto request = requestFor(baseOfKYT(_ds), group);
            pacl::forEach<TQUserDefKYT>(group->getUsers(), [&](TQUserDefKYT* member) {
                if (member != nullptr) request->addUser(new TQUserDefKYT(*member));
            });
            request->addUser(new TQUserDefKYT(*user));
            defineUserGroup(request.get(), 1);
        });
    });
}

void PUserMgmtImpKYT::addUserGroupDef(TQUserGroupDefKYT* group) {
    const char* const method = "PUserMgmtImpKYT::addUserGroupDef";
    if (isOracle() != 0 && group->getDescription().length() == 0) group->setDescription(group->getName());
    composite(_ds, method, [&] {
        setGroupDomain(group);
        defineUserGroup(group, 1);
    });
}

void PUserMgmtImpKYT::changePassword(const char* userId, const char* newPassword) {
    const char* const method = "PUserMgmtImpKYT::changePassword";
    const TQString self = normalisedId(baseOfKYT(_ds)->userName());
    const TQString target = normalisedId(userId);
    // Looked up by the server's form of the id, as the action is chosen.
    std::unique_ptr<TQUserDefKYT> user(retrieveUserDef(target));
    if (user->_serverHoldsPassword() == 0 || user->isSysPswd() != 0 || newPassword == nullptr ||
        newPassword[0] == '\0')
        vloRaise<TQException>(PClsEnvKYT::gantryMsg(7175) + target, 7175, PThrowSite{method});
    user->setUserPWD(newPassword);
    try {
        defineUser(user.get(), self == target ? 4 : 2);
    } catch (TQException& e) {
        e.addLocation(vloLocation(method));
        throw;
    }
}

void PUserMgmtImpKYT::delUserDef(const char* userId) {
    const char* const method = "PUserMgmtImpKYT::delUserDef";
    // Compared as the server does, so that no change of case or blanks lets
    // a user delete himself.
    if (normalisedId(userId) == normalisedId(baseOfKYT(_ds)->userName())) vloRaiseNamedKYT(592, {method});
    std::unique_ptr<TQUserDefKYT> user(retrieveUserDef(userId));
    _oracleRules(user.get(), false, method);
    composite(_ds, method, [&] { defineUser(user.get(), 3); });
}

void PUserMgmtImpKYT::delUserDef(TQUserDefKYT* user) {
    const char* const method = "PUserMgmtImpKYT::delUserDef";
    if (normalisedId(user->getName()) == normalisedId(baseOfKYT(_ds)->userName())) vloRaiseNamedKYT(592, {method});
    _oracleRules(user, false, method);
    composite(_ds, method, [&] { defineUser(user, 3); });
}

void PUserMgmtImpKYT::delUserGroupDef(const char* groupName) {
    const char* const method = "PUserMgmtImpKYT::delUserGroupDef";
    if (isPublicGroup(normalisedId(groupName))) vloRaiseNamedKYT(593, {method});
    TQUserGroupDefKYT group(baseOfKYT(_ds));
    group.setName(groupName);
    composite(_ds, method, [&] { defineUserGroup(&group, 3); });
}

void PUserMgmtImpKYT::delUserGroupDef(TQUserGroupDefKYT* group) {
    const char* const method = "PUserMgmtImpKYT::delUserGroupDef";
    if (isPublicGroup(normalisedId(group->getName()))) vloRaiseNamedKYT(593, {method});
    composite(_ds, method, [&] { defineUserGroup(group, 3); });
}

void PUserMgmtImpKYT::updateUserGroupDef(TQUserGroupDefKYT* group) {
    const char* const method = "PUserMgmtImpKYT::updateUserGroupDef";
    if (isPublicGroup(normalisedId(group->getName()))) vloRaiseNamedKYT(3816, {method});
    if (isOracle() != 0 && group->getDescription().length() == 0) group->setDescription(group->getName());
    std::unique_ptr<tqCollection, void (*)(tqCollection*)> current(listUsersInGroup(group->getName()),
                                                                    &pacl::destroy<TQUserDefKYT>);
    auto named = holdsNamed<TQUserDefKYT>;
    auto removal = requestFor(baseOfKYT(_ds), group);
    auto update = requestFor(baseOfKYT(_ds), group);
    auto addition = requestFor(baseOfKYT(_ds), group);
    pacl::forEach<TQUserDefKYT>(current.get(), [&](TQUserDefKYT* held) {
        if (held != nullptr && !named(group->getUsers(), normalisedId(held->getName())))
            removal->addUser(retrieveUserDef(normalisedId(held->getName())));
    });
    pacl::forEach<TQUserDefKYT>(group->getUsers(), [&](TQUserDefKYT* wanted) {
        if (wanted != nullptr && !named(current.get(), normalisedId(wanted->getName())))
            addition->addUser(new TQUserDefKYT(*wanted));
    });
    composite(_ds, method, [&] {
        setGroupDomain(group);
        for (auto* request : {update.get(), removal.get(), addition.get()}) {
            request->setDomainName(group->getDomainName());
            request->setDomainId(group->getDomainId());
        }
        defineUserGroup(update.get(), 2);
        if (removal->getUsers() != nullptr && removal->getUsers()->cardinality() > 0)
            defineUserGroup(removal.get(), 3);
        if (addition->getUsers() != nullptr && addition->getUsers()->cardinality() > 0)
            defineUserGroup(addition.get(), 1);
    });
}

void PUserMgmtImpKYT::updateUserDef(TQUserDefKYT* user) {
    const char* const method = "PUserMgmtImpKYT::updateUserDef";
    // An update without a new password sends back what the server keeps.
    _captureStored = user->getUserPWD().length() == 0 && user->_serverHoldsPassword() != 0 ? 1 : 0;
    try {
        validatePswd(user, 2);
    } catch (...) {
        _captureStored = 0;
        os::wipe(_stored);
        _stored.clear();
        throw;
    }
    _captureStored = 0;
    try {
        validateDomains(user);
        _oracleRules(user, true, method);
    } catch (...) {
        os::wipe(_stored);
        _stored.clear();
        throw;
    }
    std::unique_ptr<tqCollection, void (*)(tqCollection*)> current(listGroupsForTheUser(user->getName(), 1),
                                                                    &pacl::destroy<TQUserGroupDefKYT>);
    auto named = holdsNamed<TQUserGroupDefKYT>;
    std::vector<std::unique_ptr<TQUserGroupDefKYT>> leave, join;
    pacl::forEach<TQUserGroupDefKYT>(current.get(), [&](TQUserGroupDefKYT* held) {
        if (held == nullptr) return;
        const TQString name = normalisedId(held->getName());
        if (name == "KYTPUBLC" || named(user->getGroups(), name)) return;
        auto request = requestFor(baseOfKYT(_ds), held);
        request->addUser(new TQUserDefKYT(*user));
        leave.push_back(std::move(request));
    });
    pacl::forEach<TQUserGroupDefKYT>(user->getGroups(), [&](TQUserGroupDefKYT* wanted) {
        if (wanted == nullptr || named(current.get(), normalisedId(wanted->getName()))) return;
        auto request = requestFor(baseOfKYT(_ds), wanted);
        request->addUser(new TQUserDefKYT(*user));
        join.push_back(std::move(request));
    });
    composite(_ds, method, [&] {
        defineUser(user, 2);
        for (auto& g : leave) defineUserGroup(g.get(), 3);
        for (auto& g : join) defineUserGroup(g.get(), 1);
    });
}
