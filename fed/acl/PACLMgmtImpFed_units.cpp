// The units of work of federated access control: adding and deleting
// privileges, privilege groups, privilege sets and ACLs, placing privilege
// sets and ACLs into administration domains, and writing single ACL rules
// (KYTSETACL). Each unit commits the catalogue connection once at its end
// and rolls it back on any failure, so nothing of a failed one stays.
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

#include "PACLMgmtImpFed.h"
#include "PClsEnvFed.h"
#include "PCollectionOwnerFed.h"
#include "PConnectHandleFed.h"
#include "PSpCallFed.h"
#include "PSpParmFed.h"
#include "PTextFed.h"
#include "PThrow.h"
#include "PTabraClient.h"
#include "PUserMgmtImpFed.h"
#include "PCatalogueSessionFed.h"
#include "TQACLData.h"
#include "TQAccessControlListFed.h"
#include "TQAny.h"
#include "TQException.h"
#include "TQPrivilegeFed.h"
#include "TQPrivilegeGroupFed.h"
#include "TQPrivilegeSetFed.h"
#include "TQSequentialCollection.h"
#include "TQUserDataFed.h"
#include "TQUserGroupDataFed.h"
#include "tqAdminDomainDef.h"
#include "tqCollection.h"
#include "tqDatastore.h"
#include "tqIterator.h"
#include "tqLog.h"

namespace {

// The locations name the class's one source file.
constexpr const char* FILE_NAME = "fed/PACLMgmtImpFed.cpp";
const TQString SUPER_DOMAIN_PRIVILEGE("SystemSuperDomainAdmin");

void trace(tqLog* logger, const char* line) {
    if (logger != nullptr && logger->isEnabled_trace()) logger->trace(line);
}

// Runs `work` as one unit of work on the catalogue connection.
template <class F>
auto unitOfWork(tqDatastore* catalogue, const char* function, F&& work) {
    return fedUnitOfWork(catalogue, {FILE_NAME, function, __LINE__}, std::forward<F>(work));
}

// Hands each administration domain a new privilege set or ACL names to
// `place`, with its code, or with its name when it has no code; with
// domains enabled a new one must name at least one (303, after the log
// says which kind lacked them).
template <class Place>
void placeInNamedDomains(tqCollection* domains, tqLog* logger, const char* lacking, const char* function,
                         Place&& place) {
    if (domains == nullptr || domains->cardinality() == 0) {
        if (logger != nullptr) logger->error(lacking);
        throwUsageError(303, {FILE_NAME, function, __LINE__}, "");
    }
    fedForEach<tqAdminDomainDef>(domains, [&](tqAdminDomainDef* domain) {
        const long domainCode = domain->getID();
        const TQString name = domainCode < 1 ? domain->getName() : TQString();
        if (domainCode > 0 || name.length() != 0) place(name, domainCode);
    });
}

}  // namespace

PUserMgmtImpFed* PACLMgmtImpFed::_users() {
    if (_userMgmt == nullptr) _userMgmt = new PUserMgmtImpFed(_datastore);
    return _userMgmt;
}

// ------------------------------------------------------------ adds and deletes

long PACLMgmtImpFed::addPrivilege(TQPrivilegeFed* privilege) {
    return unitOfWork(_catalogDatastore(), "PACLMgmtImpFed::addPrivilege", [&] { return definePrivilege(privilege, 1); });
}

long PACLMgmtImpFed::addPrivilegeGroup(TQPrivilegeGroupFed* group) {
    return unitOfWork(_catalogDatastore(), "PACLMgmtImpFed::addPrivilegeGroup",
                      [&] { return definePrivilegeGroup(group, 1); });
}

long PACLMgmtImpFed::addPrivilegeSet(TQPrivilegeSetFed* set) {
    static constexpr const char* FUNCTION = "PACLMgmtImpFed::addPrivilegeSet";
    return unitOfWork(_catalogDatastore(), FUNCTION, [&] {
        long code = definePrivilegeSet(set, 1);
        if (_connectHandle()->adminDomainEnabled() != 0) {
            placeInNamedDomains(set->getAdminDomains(), _logger,
                                "PACLMgmtImpFed.addPrivilegeSet: domain is enabled but this priv set does not "
                                " have domains associated with it.",
                                FUNCTION, [&](const TQString& name, long domainCode) {
                                    defineDomainPrivilegeSet(name, nullptr, domainCode, &code, 1, 1);
                                });
        } else if (hasPrivilegeNamed(SUPER_DOMAIN_PRIVILEGE, set->getPrivileges()) != 0) {
            defineDomainPrivilegeSet("", nullptr, 1, &code, 1, 1);
        } else {
            for (long domain : {1L, 2L, 1000L}) defineDomainPrivilegeSet("", nullptr, domain, &code, 1, 1);
        }
        return code;
    });
}

void PACLMgmtImpFed::delACL(TQAccessControlListFed* acl) {
    unitOfWork(_catalogDatastore(), "PACLMgmtImpFed::delACL", [&] { defineACL(acl, 3); });
}

void PACLMgmtImpFed::delPrivilege(TQPrivilegeFed* privilege) {
    unitOfWork(_catalogDatastore(), "PACLMgmtImpFed::delPrivilege", [&] { definePrivilege(privilege, 3); });
}

// A delete without privileges deletes the whole group (set). It is sent
// from a copy: the caller's object keeps its privileges whatever happens.
void PACLMgmtImpFed::delPrivilegeGroup(TQPrivilegeGroupFed* group) {
    unitOfWork(_catalogDatastore(), "PACLMgmtImpFed::delPrivilegeGroup", [&] {
        TQPrivilegeGroupFed whole(*group);
        TQSequentialCollection none;
        whole.setPrivileges(&none);
        definePrivilegeGroup(&whole, 3);
    });
}

void PACLMgmtImpFed::delPrivilegeSet(TQPrivilegeSetFed* set) {
    unitOfWork(_catalogDatastore(), "PACLMgmtImpFed::delPrivilegeSet", [&] {
        TQPrivilegeSetFed whole(*set);
        TQSequentialCollection none;
        whole.setPrivileges(&none);
        definePrivilegeSet(&whole, 3);
    });
}

void PACLMgmtImpFed::addDomainACL(const char* domainName, const char** aclNames, long count) {
    unitOfWork(_catalogDatastore(), "PACLMgmtImpFed::addDomainACL",
               [&] { defineDomainACL(domainName, aclNames, -1, nullptr, count, 1); });
}

void PACLMgmtImpFed::addDomainPrivilegeSet(const char* domainName, const char** setNames, long count) {
    unitOfWork(_catalogDatastore(), "PACLMgmtImpFed::addDomainPrivilegeSet",
               [&] { defineDomainPrivilegeSet(domainName, setNames, -1, nullptr, count, 1); });
}

void PACLMgmtImpFed::removeDomainACL(const char* domainName, const char** aclNames, long count) {
    unitOfWork(_catalogDatastore(), "PACLMgmtImpFed::removeDomainACL",
               [&] { defineDomainACL(domainName, aclNames, -1, nullptr, count, 3); });
}

void PACLMgmtImpFed::removeDomainPrivilegeSet(const char* domainName, const char** setNames, long count) {
    unitOfWork(_catalogDatastore(), "PACLMgmtImpFed::removeDomainPrivilegeSet",
               [&] { defineDomainPrivilegeSet(domainName, setNames, -1, nullptr, count, 3); });
}

// ------------------------------------------------------------ ACLs and rules

// Without administration domains a rule's privilege set must belong to
// the domain of the rule's user or group: it is placed there, except a
// super privilege set outside domain 1 (2673).
void PACLMgmtImpFed::_placeRuleSet(const TQString& name, short userKind, TQPrivilegeSetFed* set) {
    static constexpr const char* FUNCTION = "PACLMgmtImpFed::setACL";
    long domain = 0;
    if (userKind == 0) {
        std::unique_ptr<tqUserDef> user(_users()->retrieveUserDef(fedUpperCased(name)));
        domain = static_cast<TQUserDataFed*>(user.get())->getDomainId();
    } else if (userKind == 1) {
        std::unique_ptr<tqUserGroupDef> group(_users()->retrieveUserGroupDef(fedUpperCased(name)));
        domain = static_cast<TQUserGroupDataFed*>(group.get())->getDomainId();
    } else {
        return;
    }
    // The set as the server holds it decides: a caller's copy may lack the
    // privileges that make it a super set.
    std::unique_ptr<tqPrivilegeSet> read(retrievePrivilegeSet(set->getID()));
    if (read == nullptr)
        vloRaise<TQNotExistException>(PClsEnvFed::gantryMsg(2587) + " [" + set->getName() + "]", 2587,
                                      PThrowSite{FILE_NAME, FUNCTION, __LINE__});
    auto* stored = static_cast<TQPrivilegeSetFed*>(read.get());
    if (_holdsDomain(stored, domain) != 0) return;
    long code = stored->getID();
    const bool super = hasPrivilegeNamed(SUPER_DOMAIN_PRIVILEGE, stored->getPrivileges()) != 0 ||
                       hasPrivilegeNamed(SUPER_DOMAIN_PRIVILEGE, set->getPrivileges()) != 0;
    if (domain != 1 && super)
        vloRaise<TQException>(PClsEnvFed::gantryMsg(2673), 2673, PThrowSite{FILE_NAME, FUNCTION, __LINE__});
    defineDomainPrivilegeSet("", nullptr, domain, &code, 1, 1);
}

// The placement above for every rule of an ACL to add or update; a set
// named without its code is read by its name first (2587 when unknown).
void PACLMgmtImpFed::_placeRuleSets(tqCollection* rules, const char* function) {
    if (rules == nullptr) return;
    fedForEach<TQACLData>(rules, [&](TQACLData* rule) {
        auto* set = static_cast<TQPrivilegeSetFed*>(rule->getPrivilegeSet());
        if (set == nullptr) return;
        std::unique_ptr<tqPrivilegeSet> read;
        if (set->getID() == -1) {
            read.reset(retrievePrivilegeSet(set->getName()));
            if (read == nullptr)
                vloRaise<TQNotExistException>(PClsEnvFed::gantryMsg(2587) + " [" + set->getName() + "]", 2587,
                                              PThrowSite{FILE_NAME, function, __LINE__});
            set = static_cast<TQPrivilegeSetFed*>(read.get());
        }
        _placeRuleSet(rule->getUserGroupName(), rule->getPatronType(), set);
    });
}

long PACLMgmtImpFed::addACL(TQAccessControlListFed* acl) {
    static constexpr const char* FUNCTION = "PACLMgmtImpFed::addACL";
    return unitOfWork(_catalogDatastore(), FUNCTION, [&] {
        tqCollection* rules = acl->getACLData();
        const bool domainsOn = _connectHandle()->adminDomainEnabled() != 0;
        if (!domainsOn) _placeRuleSets(rules, FUNCTION);
        const long code = defineACL(acl, 1);
        acl->setID(code);
        long aclCode = code;
        if (domainsOn) {
            placeInNamedDomains(acl->getAdminDomains(), _logger,
                                "PACLMgmtImpFed.addACL: domain is enabled but this acl does not "
                                " have domains associated with it.",
                                FUNCTION, [&](const TQString& name, long domainCode) {
                                    defineDomainACL(name, nullptr, domainCode, &aclCode, 1, 1);
                                });
        } else {
            for (long domain : {1L, 2L, 1000L}) defineDomainACL("", nullptr, domain, &aclCode, 1, 1);
        }
        const short action = acl->getACLType() == 1 ? 11 : 1;
        fedForEach<TQACLData>(rules, [&](TQACLData* rule) { setACL(code, rule, action); });
        if (acl->getACLType() == 1) delete[] storeUserACL(acl);
        return code;
    });
}

void PACLMgmtImpFed::setACL(long aclCode, TQACLData* rule, short action) {
    const TQString name = rule->getUserGroupName();
    const short userKind = rule->getPatronType();
    auto* set = static_cast<TQPrivilegeSetFed*>(rule->getPrivilegeSet());
    // A rule grants a privilege set: one without it has nothing to send.
    if (set == nullptr) throwUsageError(303, {FILE_NAME, "PACLMgmtImpFed::setACL", __LINE__}, " privilege set");
    if (_connectHandle()->adminDomainEnabled() == 0 && (action == 1 || action == 11)) {
        if (set->getID() == -1) {
            std::unique_ptr<tqPrivilegeSet> read(retrievePrivilegeSet(set->getName()));
            if (read != nullptr) set->setID(static_cast<TQPrivilegeSetFed*>(read.get())->getID());
        }
        _placeRuleSet(name, userKind, set);
    }
    _setACL(aclCode, fedUpperCased(name), userKind, set->getID(), action, false);
}

void PACLMgmtImpFed::setACLRule(long aclCode, const char* name, short userKind, long privilegeSetCode, short action) {
    _setACL(aclCode, name, userKind, privilegeSetCode, action, true);
}

void PACLMgmtImpFed::_setACL(long aclCode, const char* name, short userKind, long privilegeSetCode, short action,
                             bool commit) {
    static constexpr const char* FUNCTION = "PACLMgmtImpFed::_setACL";
    trace(_logger, "+ setACL()");
    const TQString user = name != nullptr ? name : "";
    // A cut name would write another user's or group's rule.
    if (user.length() > 32)
        throwUsageError(userKind == 1 ? 591 : userKind == 0 ? 590 : 303, {FILE_NAME, FUNCTION, __LINE__}, "");
    PSpCallFed call(_connectHandle(), _catalogDatastore(), _lastSQLCode, _lastSQLState, {FILE_NAME, FUNCTION, __LINE__});
    call.run([&] {
        call.open(0);
        int16_t sent = action;
        int32_t acl = static_cast<int32_t>(aclCode);   // SQL_C_LONG is 32 bits wide
        char userBuffer[34] = {};
        std::strncpy(userBuffer, user, 33);
        int16_t kind = userKind;
        int32_t set = static_cast<int32_t>(privilegeSetCode);
        call.bind(10, SQL_PARAM_INPUT, SQL_C_SHORT, SQL_SMALLINT, 0, &sent, nullptr);
        call.bind(11, SQL_PARAM_INPUT_OUTPUT, SQL_C_LONG, SQL_INTEGER, 0, &acl, nullptr);
        call.bind(12, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_CHAR, 33, userBuffer, nullptr);
        call.bind(13, SQL_PARAM_INPUT, SQL_C_SHORT, SQL_SMALLINT, 0, &kind, nullptr);
        call.bind(14, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, &set, nullptr);
        TQString state;
        const long rc = call.execute("KYTSETACL", 14, state);
        if (rc != 0) {
            const short base = action > 10 ? static_cast<short>(action - 10) : action;
            const int message = base == 1 ? 2560 : base == 2 ? 2562 : 2561;
            const TQString detail = TQString("ACL code = ") + TQString(aclCode) + ", user id = " + user +
                                    ", user kind = " + TQString(static_cast<long>(userKind)) +
                                    ", priv set code = " + TQString(privilegeSetCode);
            vloRaise<TQException>(PClsEnvFed::gantryMsg(message, static_cast<int>(rc), detail), message,
                                  PThrowSite{FILE_NAME, FUNCTION, __LINE__}, PCoreStatics::emptyInserts(), rc, state);
        }
        call.release();
    });
    if (commit) _catalogDatastore()->commit();
    trace(_logger, "- setACL()");
}

TQACLData* PACLMgmtImpFed::findACLData(tqCollection* rules, TQString name) {
    if (rules == nullptr) return nullptr;
    std::unique_ptr<tqIterator> it(rules->createIterator());
    while (it->more() != 0) {
        auto* rule = static_cast<TQACLData*>(it->next()->value());
        if (rule != nullptr && rule->getUserGroupName() == name) return rule;
    }
    return nullptr;
}

int PACLMgmtImpFed::isSameACLData(TQACLData* a, TQACLData* b) {
    if (a == nullptr || b == nullptr || a->getPatronType() != b->getPatronType()) return 0;
    auto* first = static_cast<TQPrivilegeSetFed*>(a->getPrivilegeSet());
    auto* second = static_cast<TQPrivilegeSetFed*>(b->getPrivilegeSet());
    if (first == nullptr || second == nullptr) return first == second ? 1 : 0;
    return first->getID() == second->getID() || first->getName() == second->getName() ? 1 : 0;
}
