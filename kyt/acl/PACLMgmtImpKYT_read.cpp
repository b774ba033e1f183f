// The access-control worker's retrieval of single definitions, the
// privileges of sets and groups, the rules of one ACL, and the whole
// definitions listed or retrieved for the management classes.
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
#include "PPatronInfoKYT.h"
#include "PPrivilegeListKYT.h"
#include "PRaiseKYT.h"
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
#include "TQSequentialCollection.h"
#include "TQSortString.h"

using namespace paclimp;

namespace {

PSpSiteKYT site(const char* method) { return PSpSiteKYT{method}; }

}  // namespace

// ---------------------------------------------------------------- retrieval

namespace {

// A set or group as retrieved (null for none) with the privileges it holds
// on the server, marked as read.
template <class List, class Current>
List* withPrivileges(void* found, Current current) {
    // A void pointer carries no type, so List must be the type the listing stored. The unique_ptr
    // owns the object until release, so a throw while its privileges are fetched frees it.
    std::unique_ptr<List> list(static_cast<List*>(found));
    if (!list) return nullptr;
    // The lookup uses the id of the retrieved object, not the caller's argument. That lets the
    // overloads that search by name share this code, since they have no code of their own to pass.
    tqCollection* privileges = current(list->getID());
    pacl::forEach<TQPrivilegeKYT>(privileges, [&](TQPrivilegeKYT* p) { list->addPrivilege(p); });
    delete privileges;
    list->setRetrieved(1);
    return list.release();
}

}  // namespace

// Two requests are needed: the first ACL becomes the result, while the second supplies the
// administration domains. When just one of them finds something, that object is returned as it
// came, without the merge and without being marked as retrieved here. When neither does, the
// result is null. The caller owns what is returned.
TQAccessControlListKYT* PACLMgmtImpKYT::retrieveACL(long code) {
    std::unique_ptr<TQAccessControlListKYT> a(
        static_cast<TQAccessControlListKYT*>(listOrRetrieveACLs("", 7, code, -1).value()));
    std::unique_ptr<TQAccessControlListKYT> b(
        static_cast<TQAccessControlListKYT*>(listOrRetrieveACLs("", 5, code, 0).value()));
    if (!a) return b.release();
    if (!b) return a.release();
    a->setRetrieved(1);
    b->setRetrieved(1);
    TQSequentialCollection copies;
    // The domains are copied because b and whatever it owns go away when this method returns.
    pacl::copyElements<TQAdminDomainDefKYT>(b->getAdminDomains(), &copies);
    a->setAdminDomains(&copies);
    return a.release();
}

// The first argument of retrieveID picks the kind of name: in this code 11 goes with privilege
// sets, 12 with privilege groups, 13 with ACLs and 17 with administration domains.
TQAccessControlListKYT* PACLMgmtImpKYT::retrieveACL(const char* name) { return retrieveACL(retrieveID(13, name)); }

tqPrivilege* PACLMgmtImpKYT::retrievePrivilege(long code) {
    return static_cast<TQPrivilegeKYT*>(listOrRetrievePrivileges("", 7, code, 0).value());
}

// A lookup by code sends request 7 with an empty name; the overload by name sends request 6 with
// -1 as the code. Both return null when nothing is found, and otherwise an object the caller owns.
TQPrivilegeGroupKYT* PACLMgmtImpKYT::retrievePrivilegeGroup(long code) {
    return withPrivileges<TQPrivilegeGroupKYT>(listOrRetrievePrivilegeGroups("", 7, code, -1).value(),
                                             [&](long held) { return listPrivInGroup(held); });
}

TQPrivilegeGroupKYT* PACLMgmtImpKYT::retrievePrivilegeGroup(const char* name) {
    return withPrivileges<TQPrivilegeGroupKYT>(listOrRetrievePrivilegeGroups(name, 6, -1, -1).value(),
                                             [&](long held) { return listPrivInGroup(held); });
}

TQPrivilegeSetKYT* PACLMgmtImpKYT::retrievePrivilegeSet(long code) {
    return withPrivileges<TQPrivilegeSetKYT>(listOrRetrievePrivilegeSets("", 7, code, -1).value(),
                                             [&](long held) { return listPrivInSet(held); });
}

TQPrivilegeSetKYT* PACLMgmtImpKYT::retrievePrivilegeSet(const char* name) {
    return withPrivileges<TQPrivilegeSetKYT>(listOrRetrievePrivilegeSets(name, 6, -1, -1).value(),
                                             [&](long held) { return listPrivInSet(held); });
}

// Two steps: the patron information turns the user name into a set code, then the set is retrieved
// with its privileges. The caller owns the result, which is null when that code has no set.
TQPrivilegeSetKYT* PACLMgmtImpKYT::retrieveUserPrivilegeSet(const char* userName) {
    return retrievePrivilegeSet(_patronInfo()->userPrivilegeSetCode(userName));
}

// Only the id of the passed set is used. The answer comes from a fresh retrieval, so domains
// changed on the caller's object but not yet stored don't count. A set that can't be retrieved is
// in no domain and gives 0.
int PACLMgmtImpKYT::isPrivilegeSetInDomain(TQPrivilegeSetKYT* set, long domainCode) {
    std::unique_ptr<TQPrivilegeSetKYT> found(retrievePrivilegeSet(set->getID()));
    if (!found) return 0;
    int inDomain = 0;
    pacl::forEach<TQAdminDomainDefKYT>(found->getAdminDomains(), [&](TQAdminDomainDefKYT* d) {
        // The loop runs on after a match, so this test keeps later domains from costing another
        // name lookup.
        if (d == nullptr || inDomain) return;
        long code = d->getID();
        // A domain may carry just its name, with -1 as its id; its code must then be asked for
        // before it can be compared.
        if (code == -1) code = retrieveID(17, d->getName());
        if (code == domainCode) inDomain = 1;
    });
    return inDomain;
}

// This overload is for callers with no interest in how many names come back. The returned array
// still belongs to them and needs delete[], as addACL does.
TQString* PACLMgmtImpKYT::defineUserACL(TQAccessControlListKYT* acl) {
    long count = 0;
    return defineUserACL(acl, 6, 0, count);
}

TQString* PACLMgmtImpKYT::search(TQAccessControlListKYT* acl, long requestValue, long& count) {
    return defineUserACL(acl, 4, requestValue, count);
}

// Returns 1 when the name is not yet listed and 0 for a duplicate. A null vector counts as empty,
// so every name is new to it. The vector's elements must be non-null TQString pointers, since each
// is dereferenced.
int PACLMgmtImpKYT::isNewName(const char* name, PVector* names) {
    const TQString wanted(orEmpty(name));
    for (unsigned long i = 0; names != nullptr && i < names->size(); ++i)
        if (*static_cast<TQString*>((*names)[i]) == wanted) return 0;
    return 1;
}

int PACLMgmtImpKYT::isNewName(const char* name, tqIterator* names) {
    const TQString wanted(orEmpty(name));
    // The iterator is rewound first, so the search covers the whole collection wherever the caller
    // had left it. The caller's position is lost: it ends on the match or at the end.
    names->reset();
    while (names->more())
        if (*static_cast<TQString*>(names->next()->value()) == wanted) return 0;
    return 1;
}

// Elements are compared by address, not by content: two equal objects at different addresses both
// count as new.
int PACLMgmtImpKYT::isNewElement(const void* element, PVector* elements) {
    for (unsigned long i = 0; elements != nullptr && i < elements->size(); ++i)
        if ((*elements)[i] == element) return 0;
    return 1;
}

// ---------------------------------------------------------------- privileges of sets and groups

namespace {

// The privileges whose codes `codes` lists, copied from `all` in the order
// of the codes.
tqCollection* privilegesOf(const std::vector<long>& codes, tqCollection* all) {
    // The result holds copies, which lets the caller free `all` afterwards. A code without a match
    // is dropped and a repeated code gives a second copy. For example, codes 7, 3, 99 against
    // privileges 3 and 7 give copies of 7 and 3, in that order.
    auto* result = new TQSequentialCollection();
    for (long code : codes) {
        TQPrivilegeKYT* match = nullptr;
        pacl::forEach<TQPrivilegeKYT>(all, [&](TQPrivilegeKYT* p) {
            // The first privilege with the code wins; the null test on match keeps a later one
            // from replacing it.
            if (match == nullptr && p != nullptr && p->getID() == code) match = p;
        });
        if (match != nullptr) result->addElement(TQAny(static_cast<void*>(new TQPrivilegeKYT(*match))));
    }
    return result;
}

}  // namespace

// The two flags make the code an in/out parameter and leave failures to the message number handed
// to runSpKYT, so the error doesn't name the set.
tqCollection* PACLMgmtImpKYT::listPrivInSet(long code) {
    return _privilegesIn("PACLMgmtImpKYT::listPrivInSet", "+ PACLMgmtImpKYT::PACLMgmtImpKYT::listPrivInSet",
                         "- PACLMgmtImpKYT::PACLMgmtImpKYT::listPrivInSet", "KYTLISTPRIVINSET", code, true, false);
}

// The privileges of a set or group: the codes the procedure lists, as
// privileges of the full listing. A set's code goes in and out and its
// failure is the plain 3768; a group's only goes in and names the code.
tqCollection* PACLMgmtImpKYT::_privilegesIn(const char* method, const char* enterTrace, const char* leaveTrace,
                                            const char* procedure, long code, bool codeInOut, bool namesCode) {
    if (_log->isEnabled_trace()) _log->trace(enterTrace);
    // The parameter is bound as a 32-bit integer, so the code is narrowed into a local. The local
    // is declared out here because the binding refers to it for as long as the call runs.
    int32_t codeValue = static_cast<int32_t>(code);
    std::vector<long> codes;
    PSpStepKYT judge;
    // The judge stays empty for a set. For a group it raises 3768 itself, with the code as text,
    // and runSpKYT is given 0 as its message number instead.
    if (namesCode)
        judge = [&](PSpCallKYT& call) {
            if (call.returnCode != 0) vloRaiseLSKYT<TQException>(3768, site(method), call.returnCode, call.state, TQString(code));
        };
    runSpKYT(_ds, _session(), site(method), procedure, 0, namesCode ? 0 : 3768,
             [&](PSpCallKYT& call) {
                 call.statement->bind(10, codeValue, codeInOut ? KYT::PARAM_INOUT : KYT::PARAM_IN, nullptr);
                 call.resultSet(11, 1);
             },
             judge,
             [&](PSpCallKYT& call) {
                 int32_t privilege = -1;
                 call.rows->bind(1, privilege);
                 // The variable is reset to -1 before each fetch, so a row that leaves it
                 // unwritten shows up as -1 and not as the previous row's privilege.
                 for (privilege = -1; call.rows->next(); privilege = -1) codes.push_back(privilege);
             });
    // The procedure gives codes only, so names and other details come from a full privilege
    // listing. Each call of this method therefore costs that listing as well, however few
    // privileges the set or group holds.
    std::unique_ptr<tqCollection> all(static_cast<tqCollection*>(listOrRetrievePrivileges("", 1, -1, 0).value()));
    tqCollection* result = privilegesOf(codes, all.get());
    // The listed privileges can be freed here because the result has its own copies; the
    // unique_ptr then frees the emptied collection.
    pacl::clear<TQPrivilegeKYT>(all.get());
    if (_log->isEnabled_trace()) _log->trace(leaveTrace);
    return result;
}

tqCollection* PACLMgmtImpKYT::listPrivInSet(const char* name) {
    const long code = retrieveID(11, name);
    // An unknown name gives an empty collection, not null and not an error. A caller that must
    // tell an unknown set from one without privileges has to look up the name itself.
    if (code == -1) return new TQSequentialCollection();
    return listPrivInSet(code);
}

tqCollection* PACLMgmtImpKYT::listPrivInGroup(long code) {
    return _privilegesIn("PACLMgmtImpKYT::listPrivInGroup", "+ PACLMgmtImpKYT::PACLMgmtImpKYT::listPrivInGroup",
                         "- PACLMgmtImpKYT::PACLMgmtImpKYT::listPrivInGroup", "KYTLISTPRIVINGROUP", code, false, true);
}

tqCollection* PACLMgmtImpKYT::listPrivInGroup(const char* name) {
    const long code = retrieveID(12, name);
    if (code == -1) return new TQSequentialCollection();
    return listPrivInGroup(code);
}

long PACLMgmtImpKYT::definePrivilegeGroup(TQPrivilegeGroupKYT* group, short action) {
    // The entries are matched to the members of _PrivilegeList by position, so one can't be added,
    // removed or moved here without the same change in that type. The table is built once, on the
    // first call, and is shared by all later ones.
    static const _PrivilegeList kGroup{"PACLMgmtImpKYT::definePrivilegeGroup",
                                       "+ PACLMgmtImpKYT::definePrivGroup",
                                       "- PACLMgmtImpKYT::definePrivilegeGroup",
                                       "KYTDEFINEPRIVGROUP",
                                       12,
                                       "privilegeGroupName",
                                       3788,
                                       3780,
                                       3781,
                                       3792,
                                       true,
                                       3766,
                                       3752,
                                       3754,
                                       3753,
                                       true,
                                       true,
                                       KYT::PARAM_IN};
    if (_log->isEnabled_trace()) _log->trace(kGroup.enterTrace);
    return _definePrivilegeList(kGroup, group->getID(), group->getName(), group->getDescription(),
                                group->getPrivileges(), action);
}

// ---------------------------------------------------------------- rules of one ACL

tqCollection* PACLMgmtImpKYT::listACLData(long code) {
    // The caller owns the returned collection; _aclsWithRules, for one, holds it in a unique_ptr.
    return static_cast<tqCollection*>(listOrRetrieveACLs("", 4, code, -1).value());
}

tqCollection* PACLMgmtImpKYT::listACLData(const char* name) {
    const long code = retrieveID(13, name);
    // Unlike the privilege listings by name, an unknown ACL name raises an exception here, so an
    // empty result means an ACL without rules.
    if (code == -1) vloRaiseNamedKYT<TQNotExistException>(3789, site("PACLMgmtImpKYT::listACLData"));
    return listACLData(code);
}

// ---------------------------------------------------------------- whole definitions

namespace {

// The composite region of this file's methods, with their locations.
void composite(TQDatastoreKYT* ds, const char* method, const std::function<void()>& body) {
    compositeKYT(ds, site(method), body);
}

// The names of a listing's collection of TQString pointers as a name array
// (null for none); the strings and the collection are freed.
TQString* namesFromCollection(tqCollection* listed, long& count) {
    count = 0;
    TQString* names = nullptr;
    // An empty listing gives a null array with a count of 0, where namesFromVector can give a
    // zero-length array instead.
    if (listed != nullptr && listed->cardinality() > 0) {
        count = static_cast<long>(listed->cardinality());
        names = new TQString[static_cast<size_t>(count)];
        long i = 0;
        // A null element becomes an empty string instead of being skipped, so that the array has
        // exactly `count` filled entries.
        pacl::forEach<TQString>(listed, [&](TQString* s) { names[i++] = s != nullptr ? *s : TQString(""); });
    }
    pacl::destroy<TQString>(listed);
    return names;
}

// The names of a PVector of TQString pointers; an empty vector gives a
// zero-length array unless `emptyIsNull`.
TQString* namesFromVector(PVector* vector, long& count, bool emptyIsNull) {
    count = 0;
    if (vector == nullptr) return nullptr;
    count = static_cast<long>(vector->size());
    TQString* names = nullptr;
    // A zero-length array is still an allocation, so the receiver must delete[] it even when count
    // is 0. When names stays null the vector is empty, so the loop below never touches it.
    if (count > 0 || !emptyIsNull) names = new TQString[static_cast<size_t>(count)];
    for (unsigned long i = 0; i < vector->size(); ++i) {
        auto* s = static_cast<TQString*>((*vector)[i]);
        names[i] = *s;
        delete s;
    }
    delete vector;
    return names;
}

// Frees the table together with the ACLs still in it. Entries that _aclsWithRules has set to null
// were handed on, and deleting null does nothing.
void deleteTable(PKeyLongCollection* table) {
    if (table == nullptr) return;
    {
        // The cursor refers to the table, so the inner block ends its life before the table is
        // deleted.
        PKeyLongCollection::Cursor at(*table);
        for (at.setToFirst(); at.isValid(); at.setToNext())
            delete static_cast<TQAccessControlListKYT*>(at.element());
    }
    delete table;
}

template <class T>
tqCollection* markedRetrieved(tqCollection* list, PACLMgmtImpKYT* imp, bool ofSet) {
    // Every set or group costs its own listing of codes plus a full privilege listing: 20 sets
    // mean 20 of each. An exception leaves the list with the caller, who must free it.
    pacl::forEach<T>(list, [&](T* owner) {
        if (owner == nullptr) return;
        tqCollection* privileges = ofSet ? imp->listPrivInSet(owner->getID()) : imp->listPrivInGroup(owner->getID());
        pacl::forEach<TQPrivilegeKYT>(privileges, [&](TQPrivilegeKYT* p) { owner->addPrivilege(p); });
        delete privileges;
        owner->setRetrieved(1);
    });
    return list;
}

// With administration domains enabled, an access control list or privilege
// set goes to each domain it names, by id or else by name; one that names
// none is refused (303) once `complaint` is logged.
void tieToNamedDomains(PLogManagerKYT* log, tqCollection* domains, const char* complaint, const PThrowSite& site,
                       const std::function<void(const TQString& name, long domainCode)>& tie) {
    if (domains == nullptr || domains->cardinality() == 0) {
        log->error(complaint);
        vloRaiseCore<TQException>(303, site, "");
    }
    // A positive id wins and the name is then sent empty, so the server gets one key and not two
    // that might disagree. Id 5 with name "Sales" ties by 5; id -1 with "Sales" ties by name; id 0
    // without a name is skipped.
    pacl::forEach<TQAdminDomainDefKYT>(domains, [&](TQAdminDomainDefKYT* d) {
        if (d == nullptr) return;
        const long domainCode = d->getID();
        const TQString domainName = domainCode > 0 ? TQString("") : d->getName();
        if (domainCode <= 0 && domainName.length() == 0) return;
        tie(domainName, domainCode);
    });
}

}  // namespace

long PACLMgmtImpKYT::addACL(TQAccessControlListKYT* acl) {
    const char* const method = "PACLMgmtImpKYT::addACL";
    long code = -1;
    composite(_ds, method, [&] {
        oracleDescription(this, acl);
        // The ACL has to be defined first, because the code the server returns is the key for the
        // domain ties and the rules that follow.
        code = defineACL(acl, 1);
        // The code is written into the caller's object at once, so the object keeps it even when a
        // later step throws.
        acl->setID(code);
        if (sessionOfKYT(*_ds).ops().adminDomainEnabled() != 0) {
            tieToNamedDomains(_log, acl->getAdminDomains(),
                              "PACLMgmtImpKYT.addACL: domain is enabled but this acl does not "
                              " have domains associated with it.",
                              method, [&](const TQString& domainName, long domainCode) {
                                  // The domain call takes an array with a count, so a single code
                                  // is wrapped in an array of one. The names argument is null
                                  // because the ACL is identified by code.
                                  long codes[1] = {code};
                                  defineDomainACL(domainName, nullptr, domainCode, codes, 1, 1);
                              });
        } else {
            // Without administration domains enabled, the domains named on the ACL are ignored and
            // it is tied to these three fixed codes.
            for (long domainCode : {1L, 2L, 1000L}) {
                long codes[1] = {code};
                defineDomainACL("", nullptr, domainCode, codes, 1, 1);
            }
        }
        // An ACL of type 1 needs its own action for each rule, and the defineUserACL call after
        // the rules have been set.
        const short ruleAction = acl->getACLType() == 1 ? 11 : 1;
        pacl::forEach<TQACLData>(acl->getACLData(), [&](TQACLData* rule) {
            if (rule != nullptr) setACL(code, rule, ruleAction);
        });
        // Only the effect of the call is wanted here; the array of names it returns is ours to
        // free.
        if (acl->getACLType() == 1) delete[] defineUserACL(acl);
    });
    return code;
}

long PACLMgmtImpKYT::addPrivilegeSet(TQPrivilegeSetKYT* set) {
    const char* const method = "PACLMgmtImpKYT::addPrivilegeSet";
    long code = -1;
    composite(_ds, method, [&] {
        oracleDescription(this, set);
        // Unlike addACL, the new code is only returned: it isn't written into the caller's set.
        code = definePrivilegeSet(set, 1);
        std::vector<long> domainCodes;
        if (sessionOfKYT(*_ds).ops().adminDomainEnabled() != 0) {
            tieToNamedDomains(_log, set->getAdminDomains(),
                              "PACLMgmtImpKYT.addACL: domain is enabled but this privilege set does not "
                              " have domains associated with it.",
                              method, [&](const TQString& domainName, long domainCode) {
                                  long codes[1] = {code};
                                  defineDomainPrivilegeSet(domainName, nullptr, domainCode, codes, 1, 1);
                              });
            // This leaves the lambda, not the method: the composite still completes and the code
            // is still returned.
            return;
        }
        // A set holding this privilege is tied to domain 1 alone, any other to all three. The test
        // reads the privileges on the caller's object, so they must be filled in before the call.
        if (hasPrivilegeNamed("SystemSuperDomainAdmin", set->getPrivileges()) != 0) domainCodes = {1};
        else domainCodes = {1, 2, 1000};
        for (long domainCode : domainCodes) {
            long codes[1] = {code};
            defineDomainPrivilegeSet("", nullptr, domainCode, codes, 1, 1);
        }
    });
    return code;
}

// The whole definition is a single server call, so no composite is opened, unlike for ACLs and
// privilege sets with their extra domain ties.
long PACLMgmtImpKYT::addPrivilege(TQPrivilegeKYT* privilege) {
    oracleDescription(this, privilege);
    return definePrivilege(privilege, 1);
}

long PACLMgmtImpKYT::addPrivilegeGroup(TQPrivilegeGroupKYT* group) {
    oracleDescription(this, group);
    return definePrivilegeGroup(group, 1);
}

void PACLMgmtImpKYT::delACL(TQAccessControlListKYT* acl) {
    // Action 3 deletes where addACL's action 1 creates.
    composite(_ds, "PACLMgmtImpKYT::delACL", [&] { defineACL(acl, 3); });
}

// A delete sends the set without privileges (with privileges, action 3
// removes just those): the caller's object is emptied first, and stays
// empty when the call then fails.
void PACLMgmtImpKYT::delPrivilegeSet(TQPrivilegeSetKYT* set) {
    composite(_ds, "PACLMgmtImpKYT::delPrivilegeSet", [&] {
        TQSequentialCollection none;
        set->setPrivileges(&none);
        definePrivilegeSet(set, 3);
    });
}

void PACLMgmtImpKYT::delPrivilege(TQPrivilegeKYT* privilege) { definePrivilege(privilege, 3); }

void PACLMgmtImpKYT::delPrivilegeGroup(TQPrivilegeGroupKYT* group) {
    TQSequentialCollection none;
    // As with privilege sets, the caller's group is emptied before the delete is sent and stays
    // empty if that fails.
    group->setPrivileges(&none);
    definePrivilegeGroup(group, 3);
}

void PACLMgmtImpKYT::addDomainACL(const char* domainName, const char** aclNames, short count) {
    // Here the domain and the ACLs go by name, so the domain code is -1 and the array of codes is
    // null, the reverse of the calls in addACL. The count must match the number of names, as
    // nothing else marks the end of the array.
    defineDomainACL(domainName, aclNames, -1, nullptr, count, 1);
}

void PACLMgmtImpKYT::addDomainPrivilegeSet(const char* domainName, const char** setNames, short count) {
    defineDomainPrivilegeSet(domainName, setNames, -1, nullptr, count, 1);
}

int PACLMgmtImpKYT::hasPrivilegeNamed(const char* name, tqCollection* privileges) {
    const TQString wanted(orEmpty(name));
    int found = 0;
    pacl::forEach<TQPrivilegeKYT>(privileges, [&](TQPrivilegeKYT* p) {
        if (p != nullptr && p->getName() == wanted) found = 1;
    });
    return found;
}

// The check matters because -1 is also what the listings without a domain pass: an unknown domain
// name let through would list every domain's entries. The method argument is the public caller's
// name, so that the error points there.
long PACLMgmtImpKYT::_domainCode(const char* domainName, const char* method) {
    const long code = retrieveID(17, domainName);
    if (code == -1) vloRaiseNamedKYT<TQNotExistException>(4169, site(method), orEmpty(domainName));
    return code;
}

TQString* PACLMgmtImpKYT::listACLNames(const char* domainName, long& count) {
    const long domain = _domainCode(domainName, "PACLMgmtImpKYT::listACLNames");
    count = 0;
    // An empty domain gives a zero-length array, not null, and the caller must free it with
    // delete[].
    return namesFromVector(static_cast<PVector*>(listOrRetrieveACLs("", 2, -1, domain).value()), count, false);
}

TQString* PACLMgmtImpKYT::listACLNames(long& count) {
    count = 0;
    return namesFromVector(static_cast<PVector*>(listOrRetrieveACLs("", 2, -1, -1).value()), count, false);
}

tqCollection* PACLMgmtImpKYT::listACLs(const char* domainName) {
    const long domain = _domainCode(domainName, "PACLMgmtImpKYT::listACLs");
    // Request 3 yields a vector whose slots hold the ACL codes themselves, cast to pointers. They
    // must never be dereferenced or deleted, so freeing the vector is enough.
    std::unique_ptr<PVector> codes(static_cast<PVector*>(listOrRetrieveACLs("", 3, -1, domain).value()));
    auto result = std::make_unique<TQSequentialCollection>();
    try {
        for (unsigned long i = 0; codes && i < codes->size(); ++i) {
            const long code = static_cast<long>(reinterpret_cast<intptr_t>((*codes)[i]));
            // Each ACL is retrieved on its own, at two requests apiece: three ACLs cost six on top
            // of the listing. An ACL that neither request finds is added as a null element.
            result->addElement(TQAny(static_cast<void*>(retrieveACL(code))));
        }
    } catch (...) {
        // The unique_ptr frees just the collection, so the ACLs gathered so far have to be cleared
        // out before the exception goes on.
        pacl::clear<TQAccessControlListKYT>(result.get());
        throw;
    }
    return result.release();
}

// Rules read from the server are attached as they are: the checks of
// addACLData are for what applications add, and would call the server
// once per rule or refuse a rule the server already holds.
tqCollection* PACLMgmtImpKYT::_aclsWithRules(PKeyLongCollection* table) {
    // Takes over the table and its ACLs, whatever the outcome. At each moment an ACL has one
    // owner, the table or the result. If the rules of the third of five ACLs can't be listed, the
    // result's two are cleared and the other three go with the table.
    auto result = std::make_unique<TQSequentialCollection>();
    try {
        PKeyLongCollection::Cursor at(*table);
        for (at.setToFirst(); at.isValid(); at.setToNext()) {
            auto* a = static_cast<TQAccessControlListKYT*>(at.element());
            std::unique_ptr<tqCollection> rules(listACLData(a->getID()));
            pacl::forEach<TQACLData>(rules.get(), [&](TQACLData* r) { a->attachACLData(r); });
            result->addElement(TQAny(static_cast<void*>(a)));
            // The slot is emptied only after the ACL is in the result. Without this, deleteTable
            // would free ACLs that the caller has just received.
            table->updateAt(at, nullptr);
        }
    } catch (...) {
        pacl::clear<TQAccessControlListKYT>(result.get());
        deleteTable(table);
        throw;
    }
    deleteTable(table);
    return result.release();
}

tqCollection* PACLMgmtImpKYT::listACLs() {
    auto* table = static_cast<PKeyLongCollection*>(listOrRetrieveACLs("", 11, -1, -1).value());
    // No table means an empty collection here, while listUserACLs returns null in the same case.
    if (table == nullptr) return new TQSequentialCollection();
    return _aclsWithRules(table);
}

tqCollection* PACLMgmtImpKYT::listUserACLs(short listType, const char* userName) {
    // A user name goes only with list type 1. With any other type a non-empty name gives null,
    // without asking the server.
    if (listType != 1 && userName != nullptr && userName[0] != '\0') return nullptr;
    auto* table = static_cast<PKeyLongCollection*>(listUserACLs(listType, TQString(orEmpty(userName)), 11).value());
    if (table == nullptr) return nullptr;
    return _aclsWithRules(table);
}

TQString* PACLMgmtImpKYT::listUserACLNames(short listType, const char* userName, long& count) {
    // This return comes before count is set, so callers must test the array for null before
    // reading count.
    if (listType != 1 && userName != nullptr && userName[0] != '\0') return nullptr;
    count = 0;
    // No ACLs gives null here, with a count of 0, where listACLNames gives a zero-length array.
    return namesFromVector(static_cast<PVector*>(listUserACLs(listType, TQString(orEmpty(userName)), 2).value()),
                           count, true);
}

// The request decides what the TQAny holds: 2 gives a PVector of names and 11 a table of ACLs
// keyed by code. Callers cast it back blindly, so request and cast must agree. Any other request
// reads no rows and returns an empty value.
TQAny PACLMgmtImpKYT::listUserACLs(short listType, TQString userName, short request) {
    const char* const method = "PACLMgmtImpKYT::listUserACLs";
    if (_log->isEnabled_trace()) _log->trace("+ PACLMgmtImpKYT::listUserACLs");
    int32_t zero = 0;
    short type = listType;
    char language[kLanguage] = {};
    // strncpy doesn't terminate a text that fills its limit. Copying at most kLanguage - 1
    // characters into a zeroed buffer keeps the last byte as the terminator.
    std::strncpy(language, _session()->getLanguageCode(), kLanguage - 1);
    char user[kName];
    const bool withType = _session()->isLSVersion83() != 0;
    TQAny result;
    runSpKYT(_ds, _session(), site(method), "KYTLISTUSERACL", 0, 3771,
             [&](PSpCallKYT& call) {
                 copyFieldKYT(user, kName, userName, "userName", PFieldKYT::userId, site(method));
                 call.statement->bind(10, zero, KYT::PARAM_IN, nullptr);
                 call.statement->bind(11, type, KYT::PARAM_IN, nullptr);
                 call.statement->bindChar(12, language, kLanguage, KYT::PARAM_IN, nullptr);
                 call.statement->bindVarchar(13, user, kName - 1, KYT::PARAM_IN, nullptr);
                 call.resultSet(14, 8);
             },
             nullptr,
             [&](PSpCallKYT& call) {
                 AclRow row;
                 auto next = row.boundTo(*call.rows, false, withType);
                 if (request == 2) {
                     auto* names = new PVector(10, 10);
                     // The vector is put into result before any row is read, so that the cleanup
                     // step at the end of this call can find and free it if a fetch throws. The
                     // table below is treated the same way.
                     result = TQAny(static_cast<void*>(names));
                     while (next())
                         if (isNewName(row.name, names)) names->addLast(new TQString(row.name));
                 } else if (request == 11) {
                     auto* table = new PKeyLongCollection();
                     result = TQAny(static_cast<void*>(table));
                     while (next()) {
                         // The first row of an ACL creates it and later rows only add their
                         // domain. Rows (12, domain 1), (12, domain 2) and (15, domain 1) give two
                         // ACLs, the first with two domains. The order of the rows doesn't matter,
                         // as the lookup is by code.
                         auto* a = static_cast<TQAccessControlListKYT*>(table->elementWithKey(row.code));
                         if (a == nullptr) {
                             a = new TQAccessControlListKYT(baseOfKYT(_ds));
                             a->setName(trimmed(row.name));
                             a->setDescription(row.description);
                             a->setACLType(row.aclType);
                             a->setID(row.code);
                             table->add(a, row.code);
                         }
                         tqCollection* domains = a->getAdminDomains();
                         if (domains == nullptr) {
                             // A new ACL may have no domain collection, so an empty one is set.
                             // The pointer is then read back from the ACL, because `none` ends
                             // with this block and must not be used after it.
                             TQSequentialCollection none;
                             a->setAdminDomains(&none);
                             domains = a->getAdminDomains();
                         }
                         domains->addElement(
                             TQAny(static_cast<void*>(newDomain(baseOfKYT(_ds), row.domainCode, row.domainName,
                                                                row.domainDescription))));
                     }
                 }
             },
             [&] {
                 if (request == 2) dropResult(result, 'A', 2);
                 else if (request == 11) dropResult(result, 'A', 11);
             });
    if (request != 2 && request != 11 && _log->isEnabled_trace()) _log->trace("- PACLMgmtImpKYT::listUserACLs");
    return result;
}

tqCollection* PACLMgmtImpKYT::listPrivileges() {
    return static_cast<tqCollection*>(listOrRetrievePrivileges("", 1, -1, 0).value());
}

TQString* PACLMgmtImpKYT::listPrivilegeNames(long& count) {
    count = 0;
    // An empty listing gives null and a count of 0, as in the other name listings for groups and
    // sets.
    return namesFromCollection(static_cast<tqCollection*>(listOrRetrievePrivileges("", 2, -1, 0).value()), count);
}

tqCollection* PACLMgmtImpKYT::listPrivilegeGroups() {
    auto* groups = static_cast<tqCollection*>(listOrRetrievePrivilegeGroups("", 1, -1, -1).value());
    try {
        return markedRetrieved<TQPrivilegeGroupKYT>(groups, this, false);
    } catch (...) {
        // markedRetrieved calls the server for each group and may throw halfway; the listing is
        // held by a plain pointer, so the groups and their collection must be freed here. Both
        // listPrivilegeSets overloads do the same.
        pacl::destroy<TQPrivilegeGroupKYT>(groups);
        throw;
    }
}

TQString* PACLMgmtImpKYT::listPrivilegeGroupNames(long& count) {
    count = 0;
    return namesFromCollection(static_cast<tqCollection*>(listOrRetrievePrivilegeGroups("", 2, -1, -1).value()),
                               count);
}

tqCollection* PACLMgmtImpKYT::listPrivilegeSets(const char* domainName) {
    // The name is resolved before anything is allocated, so the exception for an unknown domain
    // leaves nothing to free.
    const long domain = _domainCode(domainName, "PACLMgmtImpKYT::listPrivilegeSets");
    auto* sets = static_cast<tqCollection*>(listOrRetrievePrivilegeSets("", 1, -1, domain).value());
    try {
        return markedRetrieved<TQPrivilegeSetKYT>(sets, this, true);
    } catch (...) {
        pacl::destroy<TQPrivilegeSetKYT>(sets);
        throw;
    }
}

tqCollection* PACLMgmtImpKYT::listPrivilegeSets() {
    auto* sets = static_cast<tqCollection*>(listOrRetrievePrivilegeSets("", 1, -1, -1).value());
    try {
        return markedRetrieved<TQPrivilegeSetKYT>(sets, this, true);
    } catch (...) {
        pacl::destroy<TQPrivilegeSetKYT>(sets);
        throw;
    }
}

TQString* PACLMgmtImpKYT::listPrivilegeSetNames(const char* domainName, long& count) {
    // For an unknown domain this raises before count is reset, so count then keeps the caller's
    // value.
    const long domain = _domainCode(domainName, "PACLMgmtImpKYT::listPrivilegeSetNames");
    count = 0;
    return namesFromCollection(static_cast<tqCollection*>(listOrRetrievePrivilegeSets("", 2, -1, domain).value()),
                               count);
}

TQString* PACLMgmtImpKYT::listPrivilegeSetNames(long& count) {
    count = 0;
    return namesFromCollection(static_cast<tqCollection*>(listOrRetrievePrivilegeSets("", 2, -1, -1).value()),
                               count);
}
