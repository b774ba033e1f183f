// The updates of federated access-control definitions. An update call
// sends a definition's own fields only, so the members (privileges of a
// group or set, rules of an ACL) and the administration domains are
// compared with what the server holds and only the differences are sent,
// removals first. Each update is one unit of work; the caller's group or
// set is never changed, whatever happens: the calls are made from copies.
#include <memory>
#include <utility>
#include <vector>

#include "PACLMgmtImpFed.h"
#include "PClsEnvFed.h"
#include "PCollectionOwnerFed.h"
#include "PConnectHandleFed.h"
#include "PKeyCollection.h"
#include "PTextFed.h"
#include "PThrow.h"
#include "PCatalogueSessionFed.h"
#include "TQACLData.h"
#include "TQAccessControlListFed.h"
#include "TQAny.h"
#include "TQException.h"
#include "TQPrivilegeFed.h"
#include "TQPrivilegeGroupFed.h"
#include "TQPrivilegeSetFed.h"
#include "TQSequentialCollection.h"
#include "tqAdminDomainDef.h"
#include "tqCollection.h"
#include "tqDatastore.h"
#include "tqIterator.h"

namespace {

// The locations name the class's one source file.
constexpr const char* FILE_NAME = "fed/PACLMgmtImpFed.cpp";

template <class F>
auto unitOfWork(tqDatastore* catalogue, const char* function, F&& work) {
    return fedUnitOfWork(catalogue, {FILE_NAME, function, __LINE__}, std::forward<F>(work));
}

std::vector<TQPrivilegeFed*> privilegesOf(tqCollection* list) {
    std::vector<TQPrivilegeFed*> out;
    if (list == nullptr) return out;
    std::unique_ptr<tqIterator> it(list->createIterator());
    while (it->more() != 0)
        if (auto* p = static_cast<TQPrivilegeFed*>(it->next()->value())) out.push_back(p);
    return out;
}

bool namedIn(const std::vector<TQPrivilegeFed*>& list, const TQString& name) {
    for (TQPrivilegeFed* p : list)
        if (fedStripped(p->getName()) == name) return true;
    return false;
}

// Copies of the privileges of `from` whose stripped name none of `other` has.
std::vector<TQPrivilegeFed*> missingFrom(const std::vector<TQPrivilegeFed*>& from,
                                         const std::vector<TQPrivilegeFed*>& other) {
    std::vector<TQPrivilegeFed*> out;
    for (TQPrivilegeFed* p : from)
        if (!namedIn(other, fedStripped(p->getName()))) out.push_back(p);
    return out;
}

// Gives `holder` copies of `privileges` in place of what it holds.
template <class Holder>
void holdCopies(Holder& holder, const std::vector<TQPrivilegeFed*>& privileges) {
    TQSequentialCollection copies;
    for (TQPrivilegeFed* p : privileges) {
        TQAny element(static_cast<void*>(new TQPrivilegeFed(*p)));
        copies.addElement(element);
    }
    holder.setPrivileges(&copies);
}

// The domains of a collection by name; a name twice is the map's duplicate
// key error.
void fillByName(PKeyStringCollection& map, tqCollection* domains) {
    if (domains == nullptr) return;
    std::unique_ptr<tqIterator> it(domains->createIterator());
    while (it->more() != 0)
        if (auto* domain = static_cast<tqAdminDomainDef*>(it->next()->value())) map.add(domain, domain->getName());
}

// The rule of that user or group, names compared as the server keeps
// them (stripped, upper-cased): a rule written "bob" is the stored "BOB".
TQACLData* ruleNamed(tqCollection* rules, const TQString& name) {
    if (rules == nullptr) return nullptr;
    TQString wanted = fedStripped(name);
    wanted.upperCase();
    std::unique_ptr<tqIterator> it(rules->createIterator());
    while (it->more() != 0) {
        auto* rule = static_cast<TQACLData*>(it->next()->value());
        if (rule == nullptr) continue;
        TQString held = fedStripped(rule->getUserGroupName());
        if (held.upperCase() == wanted) return rule;
    }
    return nullptr;
}

}  // namespace

// The group's (set's) privileges as the server holds them against the
// object's: the name and description update, then the removals, then the
// additions, each from a copy of the object.
template <class Holder, class Define, class ListStored>
void PACLMgmtImpFed::_privilegeDifference(Holder* object, long code, Define define, ListStored listStored) {
    std::unique_ptr<tqCollection, void (*)(tqCollection*)> stored(listStored(code), fedDeleteAll<TQPrivilegeFed>);
    const std::vector<TQPrivilegeFed*> held = privilegesOf(object->getPrivileges());
    const std::vector<TQPrivilegeFed*> storedList = privilegesOf(stored.get());
    const std::vector<TQPrivilegeFed*> toRemove = missingFrom(storedList, held);
    const std::vector<TQPrivilegeFed*> toAdd = missingFrom(held, storedList);

    Holder fields(*object);
    fields.setID(code);
    define(&fields, 2);
    if (!toRemove.empty()) {
        holdCopies(fields, toRemove);
        define(&fields, 3);
    }
    if (!toAdd.empty()) {
        holdCopies(fields, toAdd);
        define(&fields, 1);
    }
}

void PACLMgmtImpFed::updatePrivilege(TQPrivilegeFed* privilege) {
    static constexpr const char* FUNCTION = "PACLMgmtImpFed::updatePrivilege";
    unitOfWork(_catalogDatastore(), FUNCTION, [&] {
        if (privilege->getID() == -1) {
            const TQString name = privilege->getName();
            const long code = getCodeByName(10, name);
            if (code == -1)
                vloRaise<TQNotExistException>(PClsEnvFed::gantryMsg(2586) + " [" + name + "]", 2586,
                                              PThrowSite{FILE_NAME, FUNCTION, __LINE__});
            privilege->setID(code);
        }
        definePrivilege(privilege, 2);
    });
}

long PACLMgmtImpFed::updatePrivilegeGroup(TQPrivilegeGroupFed* group) {
    static constexpr const char* FUNCTION = "PACLMgmtImpFed::updatePrivilegeGroup";
    return unitOfWork(_catalogDatastore(), FUNCTION, [&] {
        long code = group->getID();
        if (code == -1) {
            const TQString name = group->getName();
            code = getCodeByName(12, name);
            if (code == -1)
                vloRaise<TQNotExistException>(PClsEnvFed::gantryMsg(2588) + " [" + name + "]", 2588,
                                              PThrowSite{FILE_NAME, FUNCTION, __LINE__});
        }
        auto define = [&](TQPrivilegeGroupFed* g, short action) { definePrivilegeGroup(g, action); };
        if (code < 1000) {
            // A system-defined group keeps its privileges: name and description only.
            TQPrivilegeGroupFed fields(*group);
            fields.setID(code);
            define(&fields, 2);
        } else {
            _privilegeDifference(group, code, define, [&](long c) { return listPrivInGroup(c); });
        }
        return code;
    });
}

long PACLMgmtImpFed::updatePrivilegeSet(TQPrivilegeSetFed* set) {
    static constexpr const char* FUNCTION = "PACLMgmtImpFed::updatePrivilegeSet";
    return unitOfWork(_catalogDatastore(), FUNCTION, [&] {
        long code = set->getID();
        if (code == -1) {
            const TQString name = set->getName();
            code = getCodeByName(11, name);
            if (code == -1)
                vloRaise<TQNotExistException>(PClsEnvFed::gantryMsg(2587) + name, 2587,
                                              PThrowSite{FILE_NAME, FUNCTION, __LINE__});
        }
        auto define = [&](TQPrivilegeSetFed* s, short action) { definePrivilegeSet(s, action); };
        if (code < 1000) {
            TQPrivilegeSetFed fields(*set);
            fields.setID(code);
            define(&fields, 2);
            return code;
        }
        _privilegeDifference(set, code, define, [&](long c) { return listPrivInSet(c); });
        if (_connectHandle()->adminDomainEnabled() != 0) {
            std::unique_ptr<tqPrivilegeSet> stored(retrievePrivilegeSet(code));
            tqCollection* storedDomains =
                stored != nullptr ? static_cast<TQPrivilegeSetFed*>(stored.get())->getAdminDomains() : nullptr;
            _domainDifference(false, code, storedDomains, set->getAdminDomains());
        }
        return code;
    });
}

// Removes the stored domains the object does not name, then adds the
// object's domains the server does not hold (by code, or by name for one
// without a code).
void PACLMgmtImpFed::_domainDifference(bool ofACL, long code, tqCollection* storedDomains, tqCollection* domains) {
    PKeyStringCollection stored, wanted;
    fillByName(stored, storedDomains);
    fillByName(wanted, domains);
    long codes[] = {code};
    auto send = [&](const char* name, long domainCode, short action) {
        if (ofACL)
            defineDomainACL(name, nullptr, domainCode, codes, 1, action);
        else
            defineDomainPrivilegeSet(name, nullptr, domainCode, codes, 1, action);
    };
    if (storedDomains != nullptr) {
        std::unique_ptr<tqIterator> it(storedDomains->createIterator());
        while (it->more() != 0) {
            auto* domain = static_cast<tqAdminDomainDef*>(it->next()->value());
            if (domain != nullptr && wanted.elementWithKey(domain->getName()) == nullptr)
                send("", domain->getID(), 3);
        }
    }
    if (domains != nullptr) {
        std::unique_ptr<tqIterator> it(domains->createIterator());
        while (it->more() != 0) {
            auto* domain = static_cast<tqAdminDomainDef*>(it->next()->value());
            if (domain == nullptr || stored.elementWithKey(domain->getName()) != nullptr) continue;
            if (domain->getID() > 0)
                send("", domain->getID(), 1);
            else
                send(domain->getName(), -1, 1);
        }
    }
}

long PACLMgmtImpFed::updateACL(TQAccessControlListFed* acl) {
    static constexpr const char* FUNCTION = "PACLMgmtImpFed::updateACL";
    return unitOfWork(_catalogDatastore(), FUNCTION, [&] {
        tqCollection* rules = acl->getACLData();
        const bool domainsOn = _connectHandle()->adminDomainEnabled() != 0;
        if (!domainsOn) _placeRuleSets(rules, FUNCTION);
        long code = acl->getID();
        if (code == -1) {
            code = getCodeByName(13, acl->getName());
            acl->setID(code);
        }
        std::unique_ptr<TQAccessControlListFed> storedACL(
            static_cast<TQAccessControlListFed*>(listOrRetrieveACLs("", 7, code, -1).value()));
        defineACL(acl, 2);
        std::unique_ptr<tqCollection> storedRules(listACLData(code));
        struct RulesFreed {
            tqCollection* rules;
            ~RulesFreed() {
                if (rules == nullptr) return;
                std::unique_ptr<tqIterator> it(rules->createIterator());
                while (it->more() != 0) delete static_cast<TQACLData*>(it->next()->value());
            }
        } freed{storedRules.get()};
        const bool userACL = acl->getACLType() == 1;
        const short add = userACL ? 11 : 1, remove = userACL ? 13 : 3;
        if (storedRules != nullptr) {
            fedForEach<TQACLData>(storedRules.get(), [&](TQACLData* stored) {
                TQACLData* mine = ruleNamed(rules, stored->getUserGroupName());
                if (mine == nullptr || isSameACLData(mine, stored) == 0) setACL(code, stored, remove);
            });
        }
        if (domainsOn)
            _domainDifference(true, code, storedACL != nullptr ? storedACL->getAdminDomains() : nullptr,
                              acl->getAdminDomains());
        if (rules != nullptr) {
            fedForEach<TQACLData>(rules, [&](TQACLData* rule) {
                TQACLData* stored = ruleNamed(storedRules.get(), rule->getUserGroupName());
                if (stored == nullptr || isSameACLData(rule, stored) == 0) setACL(code, rule, add);
            });
        }
        if (userACL) delete[] storeUserACL(acl);
        return code;
    });
}
