// The access-control worker's updates of privilege groups, privilege
// sets and ACLs.
#include "PACLMgmtImpKYT.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <memory>
#include <vector>

#include "PACLMgmtImpHelpersKYT.h"
#include "PAdminDomainsMgmtImpKYT.h"
#include "PClsEnvKYT.h"
#include "PConnectHandleKYT.h"
#include "PKeyCollection.h"
#include "PLogManagerKYT.h"
#include "PPrivilegeListKYT.h"
#include "PSessionKYT.h"
#include "PSpCallKYT.h"
#include "PTxManagerKYT.h"
#include "PVector.h"
#include "TQACLData.h"
#include "TQAccessControlListKYT.h"
#include "TQAdminDomainDefKYT.h"
#include "TQDatastoreAdminKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQHandle.h"
#include "TQNLSKeywordDefKYT.h"
#include "TQPrivilegeGroupKYT.h"
#include "TQPrivilegeKYT.h"
#include "TQPrivilegeSetKYT.h"
#include "TQSortString.h"

using namespace paclimp;

namespace {

// The composite region of this file's methods, with their locations.
void composite(TQDatastoreKYT* ds, const char* method, const std::function<void()>& body) {
    compositeKYT(ds, PSpSiteKYT{method}, body);
}

}  // namespace

// ---------------------------------------------------------------- updates

namespace {

// Domains by name; one name twice is TQUsageError 306.
std::map<std::string, TQAdminDomainDefKYT*> domainsByName(tqCollection* domains, const char* method) {
    std::map<std::string, TQAdminDomainDefKYT*> index;
    pacl::forEach<TQAdminDomainDefKYT>(domains, [&](TQAdminDomainDefKYT* d) {
        if (d == nullptr) return;
        const TQString name = d->getName();
        if (!index.emplace(std::string(static_cast<const char*>(name)), d).second)
            throwUsageError(306, method, (TQString(" [") + name + "]").operator const char*());
    });
    return index;
}

TQACLData* firstRuleNamed(tqCollection* rules, const TQString& name) {
    TQACLData* found = nullptr;
    pacl::forEach<TQACLData>(rules, [&](TQACLData* r) {
        if (found == nullptr && r != nullptr && r->getUserGroupName() == name) found = r;
    });
    return found;
}

bool holdsPrivilegeNamed(tqCollection* privileges, const TQString& name) {
    bool found = false;
    pacl::forEach<TQPrivilegeKYT>(privileges, [&](TQPrivilegeKYT* p) {
        if (!found && p != nullptr && trimmed(p->getName()) == name) found = true;
    });
    return found;
}

// Copies of the privileges of `from` whose trimmed names `against` lacks.
void addMissing(tqCollection* into, tqCollection* from, tqCollection* against) {
    pacl::forEach<TQPrivilegeKYT>(from, [&](TQPrivilegeKYT* p) {
        if (p != nullptr && !holdsPrivilegeNamed(against, trimmed(p->getName())))
            into->addElement(TQAny(static_cast<void*>(new TQPrivilegeKYT(*p))));
    });
}

// A definition without a code takes the one its name has on the server; an
// unknown name is TQNotExistException `notFound` with the text `missing`
// makes of it.
template <class Def, class Missing>
void lookUpCode(PACLMgmtImpKYT* imp, Def* def, short idKind, int notFound, Missing missing, const char* method) {
    if (def->getID() != -1) return;
    const TQString name = def->getName();
    const long found = imp->retrieveID(idKind, name);
    if (found == -1)
        vloRaise<TQNotExistException>(missing(name), static_cast<unsigned long>(notFound), PThrowSite{method});
    def->setID(found);
}

// Brings the privileges of a set or group on the server in line with the
// object `list`: its code is looked up by name when it has none (`missing`
// makes the refusal's text), a system entry (code below 1000) is only
// redefined, any other is redefined and then sent the privileges it lost
// (action 3) and those it gained (action 1), each in a stand-in of the same
// name, description and code. Returns whether the privileges were compared.
template <class List, class Missing, class Current, class Define>
bool updatePrivilegeMembers(PACLMgmtImpKYT* imp, TQDatastoreKYT* ds, List* list, long& code, const char* method,
                            short idKind, int notFound, Missing missing, Current current, Define define) {
    oracleDescription(imp, list);
    lookUpCode(imp, list, idKind, notFound, missing, method);
    code = list->getID();
    if (code < 1000) {
        define(list, 2);
        return false;
    }
    std::unique_ptr<tqCollection, void (*)(tqCollection*)> held(current(code), &pacl::destroy<TQPrivilegeKYT>);
    auto standIn = [&] {
        auto s = std::make_unique<List>(baseOfKYT(ds));
        s->setName(list->getName());
        s->setDescription(list->getDescription());
        s->setID(code);
        return s;
    };
    auto removal = standIn();
    auto addition = standIn();
    addMissing(removal->getPrivileges(), held.get(), list->getPrivileges());
    addMissing(addition->getPrivileges(), list->getPrivileges(), held.get());
    define(list, 2);
    if (removal->getPrivileges()->cardinality() > 0) define(removal.get(), 3);
    if (addition->getPrivileges()->cardinality() > 0) define(addition.get(), 1);
    return true;
}

}  // namespace

void PACLMgmtImpKYT::_syncDomains(tqCollection* serverDomains, tqCollection* objectDomains, long code, bool ofACL) {
    const char* const method = ofACL ? "PACLMgmtImpKYT::updateACL" : "PACLMgmtImpKYT::updatePrivilegeSet";
    const auto held = domainsByName(serverDomains, method);
    const auto wanted = domainsByName(objectDomains, method);
    auto send = [&](const char* name, long domainCode, short action) {
        long codes[1] = {code};
        if (ofACL) defineDomainACL(name, nullptr, domainCode, codes, 1, action);
        else defineDomainPrivilegeSet(name, nullptr, domainCode, codes, 1, action);
    };
    for (const auto& [name, d] : held)
        if (wanted.count(name) == 0) send("", d->getID(), 3);
    for (const auto& [name, d] : wanted) {
        if (held.count(name) != 0) continue;
        if (d->getID() >= 1) send("", d->getID(), 1);
        else send(name.c_str(), -1, 1);
    }
}

long PACLMgmtImpKYT::updateACL(TQAccessControlListKYT* acl) {
    const char* const method = "PACLMgmtImpKYT::updateACL";
    long code = -1;
    composite(_ds, method, [&] {
        oracleDescription(this, acl);
        lookUpCode(this, acl, 13, 3789, [](const TQString& name) { return PClsEnvKYT::gantryMsg(3789) + name; },
                   method);
        code = acl->getID();
        defineACL(acl, 2);
        std::unique_ptr<tqCollection, void (*)(tqCollection*)> current(listACLData(code),
                                                                        &pacl::destroy<TQACLData>);
        const bool userType = acl->getACLType() == 1;
        const short addAction = userType ? 11 : 1;
        const short deleteAction = userType ? 13 : 3;
        pacl::forEach<TQACLData>(current.get(), [&](TQACLData* held) {
            if (held == nullptr) return;
            TQACLData* match = firstRuleNamed(acl->getACLData(), held->getUserGroupName());
            if (match == nullptr || isSameACLRule(held, match) == 0) setACL(code, held, deleteAction);
        });
        if (sessionOfKYT(*_ds).ops().adminDomainEnabled() != 0) {
            std::unique_ptr<TQAccessControlListKYT> onServer(retrieveACL(code));
            _syncDomains(onServer ? onServer->getAdminDomains() : nullptr, acl->getAdminDomains(), code, true);
        }
        pacl::forEach<TQACLData>(acl->getACLData(), [&](TQACLData* rule) {
            if (rule == nullptr) return;
            TQACLData* match = firstRuleNamed(current.get(), rule->getUserGroupName());
            if (match == nullptr || isSameACLRule(match, rule) == 0) setACL(code, rule, addAction);
        });
        if (userType) delete[] defineUserACL(acl);
    });
    return code;
}

void PACLMgmtImpKYT::updatePrivilege(TQPrivilegeKYT* privilege) {
    oracleDescription(this, privilege);
    lookUpCode(this, privilege, 10, 3786, [](const TQString& name) { return PClsEnvKYT::gantryMsg(3786) + name; },
               "PACLMgmtImpKYT::updatePrivilege");
    definePrivilege(privilege, 2);
}

// The members sent go in stand-in objects of the same name, description
// and code: the caller's object keeps its own privileges on every path.
long PACLMgmtImpKYT::updatePrivilegeGroup(TQPrivilegeGroupKYT* group) {
    const char* const method = "PACLMgmtImpKYT::updatePrivilegeGroup";
    long code = -1;
    composite(_ds, method, [&] {
        updatePrivilegeMembers(
            this, _ds, group, code, method, 12, 3788,
            [](const TQString& name) { return PClsEnvKYT::gantryMsg(3788) + name; },
            [&](long held) { return listPrivInGroup(held); },
            [&](TQPrivilegeGroupKYT* sent, short action) { definePrivilegeGroup(sent, action); });
    });
    return code;
}

long PACLMgmtImpKYT::updatePrivilegeSet(TQPrivilegeSetKYT* set) {
    const char* const method = "PACLMgmtImpKYT::updatePrivilegeSet";
    long code = -1;
    composite(_ds, method, [&] {
        const bool compared = updatePrivilegeMembers(
            this, _ds, set, code, method, 11, 3787,
            [](const TQString& name) { return PClsEnvKYT::gantryMsg(3787, name); },
            [&](long held) { return listPrivInSet(held); },
            [&](TQPrivilegeSetKYT* sent, short action) { definePrivilegeSet(sent, action); });
        if (compared && sessionOfKYT(*_ds).ops().adminDomainEnabled() != 0) {
            std::unique_ptr<TQPrivilegeSetKYT> onServer(retrievePrivilegeSet(code));
            _syncDomains(onServer ? onServer->getAdminDomains() : nullptr, set->getAdminDomains(), code, false);
        }
    });
    return code;
}
