// The access-control worker's define procedures, ACL rules and the
// names and codes of privileges, groups, sets and ACLs.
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
#include "PDefSpCallKYT.h"
#include "PKeyCollection.h"
#include "PLogManagerKYT.h"
#include "PParmElementsKYT.h"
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
#include "TQSortString.h"
#include "tqDatastore.h"

using namespace parmelement;

using namespace paclimp;

namespace {

// Names the calling method for an error. The raising calls below take such a site, so the same
// helper can report on behalf of different methods.
PSpSiteKYT site(const char* method) { return PSpSiteKYT{method}; }

// A count of entries sent as the procedures' short count: more is refused.
void checkCount(long count, const char* method) {
    // The limit protects the casts that follow it: a count of 40000 cast to a short would become
    // -25536. Callers therefore run this check first and narrow the value afterwards. Zero passes.
    if (count < 0 || count > 32767) throwUsageError(303, method, " [count]");
}

// The code a define call sends: 0 for an add (action 1); for an update or
// a delete the definition's own or, without one, the one its name has. An
// unknown name is `NotFound` `missing`, and a system entry (code below
// 1000) is deleted never (`System` `system`).
template <class NotFound, class System>
int32_t codeToSend(PACLMgmtImpKYT* imp, long held, short idKind, const TQString& name, short action, int missing,
                   int system, const PSpSiteKYT& where) {
    // An add does no lookup, so a name that is already taken is not noticed here; the procedure
    // reports it with return code 7010.
    if (action == 1) return 0;
    long known = held;
    // A code the object already holds is used as it stands and saves a server call. With held 1200
    // the result is 1200; with held -1 the name is looked up, and -1 from the lookup means the
    // name is unknown.
    if (known < 0) known = imp->retrieveID(idKind, name);
    if (known == -1) vloRaiseNamedKYT<NotFound>(missing, where, name);
    // The floor of 1000 applies to deletes alone. An update of code 500 passes here and is left to
    // the procedure, whose return code 7051 the callers report with the same message number as
    // this check.
    if (action == 3 && known < 1000) vloRaiseNamedKYT<System>(system, where, name);
    return static_cast<int32_t>(known);
}

}  // namespace

// ---------------------------------------------------------------- define procedures

long PACLMgmtImpKYT::defineACL(TQAccessControlListKYT* acl, short action) {
    // Sends the ACL's name and description to KYTDEFINEACL. The first lambda fills and binds the
    // parameters, the second turns the return code into an exception. The ACL's rules are not sent
    // from here; setACL writes them one at a time.
    const char* const method = "PACLMgmtImpKYT::defineACL";
    if (_log->isEnabled_trace()) _log->trace("+ PACLMgmtImpKYT::defineACL");
    const TQString aclName = acl->getName();
    const TQString description = acl->getDescription();
    short sent = action;
    // An ACL of type 1 uses the second set of action codes, so add, update and delete go out as
    // 11, 12 and 13. The variable action keeps its 1 to 3, because the code lookup and the choice
    // of failure message below depend on it.
    if (acl->getACLType() == 1 && action >= 1 && action <= 3) sent = static_cast<short>(action + 10);
    int32_t code = 0;
    char name[kName];
    char text[kDescription];
    runSpKYT(_ds, _session(), site(method), "KYTDEFINEACL", 0, 0,
             [&](PSpCallKYT& call) {
                 code = codeToSend<TQUsageError, TQUsageError>(this, acl->getID(), 13, aclName, action, 3789, 3774,
                                                               site(method));
                 // Both buffers are declared outside the lambda because the statement is bound to
                 // them here and still needs them when the procedure runs, after this lambda has
                 // returned.
                 copyFieldKYT(name, kName, aclName, "aclName", PFieldKYT::other, site(method));
                 copyFieldKYT(text, kDescription, description, "description", PFieldKYT::other, site(method));
                 call.statement->bind(10, sent, KYT::PARAM_IN, nullptr);
                 call.statement->bindChar(11, const_cast<char*>(_session()->getLanguageCode()), kLanguage, KYT::PARAM_IN,
                                          nullptr);
                 // Bound in and out: an add sends 0, and the value the procedure leaves here is
                 // what the method returns.
                 call.statement->bind(12, code, KYT::PARAM_INOUT, nullptr);
                 call.statement->bindVarchar(13, name, kName - 1, KYT::PARAM_IN, nullptr);
                 call.statement->bindVarchar(14, text, kDescription - 1, KYT::PARAM_IN, nullptr);
             },
             [&](PSpCallKYT& call) {
                 const long rc = call.returnCode;
                 if (rc == 0) return;
                 // A taken name has its own exception type whatever the action was, so a caller
                 // can tell it from other failures. It must be tested before the general mapping
                 // below.
                 if (rc == 7010) vloRaiseLSKYT<TQAlreadyExistException>(3793, site(method), call.returnCode, call.state, aclName);
                 // Used when the return code is neither 7051 nor 7052. For example, a failed
                 // delete with some other code is reported as 3757, also when the action sent was
                 // 13.
                 const int failure = action == 1 ? 3756 : action == 2 ? 3758 : 3757;
                 vloRaiseLSKYT<TQException>(messageForKYT(rc, {{7051, 3774}, {7052, 3775}}, failure), site(method),
                                            call.returnCode, call.state, aclName);
             },
             nullptr);
    if (_log->isEnabled_trace()) _log->trace("- PACLMgmtImpKYT::defineACL");
    return code;
}

// Common body of the two domain assignments, for ACLs and for privilege sets; the arguments carry
// what differs between the procedures. The domain comes from its code or, if that is negative,
// from its name. The entries come from codes or, if that is null, from names. Everything is
// resolved to codes before the procedure runs, so an unknown name stops the call with nothing
// changed.
void PACLMgmtImpKYT::_defineDomain(const char* procedure, const char* method, short keywordClass, short elementId,
                                   int noKeyword, int addFailure, int removeFailure, bool codeInOut,
                                   const char* domainName, const char** names, long domainCode, long* codes,
                                   long count, short action) {
    if (_log->isEnabled_trace()) _log->trace(TQString("+ ") + method);
    int32_t domain = static_cast<int32_t>(domainCode);
    short countValue = 0;
    PVector* keywords = nullptr;
    runSpKYT(_ds, _session(), site(method), procedure, 1, 0,
             [&](PSpCallKYT& call) {
                 // This has to come before the loops, which read count entries from the caller's
                 // arrays, and before the narrowing to a short.
                 checkCount(count, method);
                 countValue = static_cast<short>(count);
                 // A domain code of zero or more is taken as it is, and domainName is then not
                 // read at all. Keyword class 17 stands for administration domains.
                 if (domainCode < 0) {
                     const long resolved = retrieveID(17, domainName);
                     if (resolved == -1) vloRaiseNamedKYT<TQNotExistException>(4169, site(method), orEmpty(domainName));
                     domain = static_cast<int32_t>(resolved);
                 }
                 // Given codes win over names and are not checked against the server's list; names
                 // is ignored in this branch.
                 if (codes != nullptr) {
                     for (long i = 0; i < count; ++i) call.parms->store(elementId, codes[i]);
                 } else if (count > 0) {
                     // The whole keyword list is read once and searched for each name, so
                     // assigning 50 names costs one listing instead of 50 lookups. With a count of
                     // 0 the listing is skipped.
                     keywords = listNLSKeywords(keywordClass);
                     for (long i = 0; i < count; ++i) {
                         const long code = getKeywordCode(keywords, names != nullptr ? names[i] : nullptr);
                         if (code == -1)
                             vloRaiseNamedKYT<TQNotExistException>(noKeyword, site(method),
                                                           names != nullptr ? orEmpty(names[i]) : "");
                         call.parms->store(elementId, code);
                     }
                     // The pointer is cleared right after the free because the cleanup lambda at
                     // the end frees the same variable; without the reset the list could be freed
                     // twice.
                     freeKeywords(keywords);
                     keywords = nullptr;
                 }
                 call.statement->bind(10, action, KYT::PARAM_IN, nullptr);
                 // The direction must match the procedure's own declaration: in and out for
                 // KYTDEFINEDOMAINACL, in for KYTDEFDOMPRIVSET. A value handed back is not passed
                 // on to the caller.
                 call.statement->bind(11, domain, codeInOut ? KYT::PARAM_INOUT : KYT::PARAM_IN, nullptr);
                 call.statement->bind(12, countValue, KYT::PARAM_IN, nullptr);
                 call.parms->bind(13, KYT::PARAM_IN);
             },
             [&](PSpCallKYT& call) {
                 // Every action other than 1 is reported as a failed removal, so a new kind of
                 // action would need its own message here.
                 if (call.returnCode != 0) vloRaiseLSKYT<TQException>(action == 1 ? addFailure : removeFailure, site(method), call.returnCode, call.state);
             },
             nullptr, [&] {
                 // Frees the keyword list when an unknown name raised an exception between the
                 // listing and the regular free.
                 freeKeywords(keywords);
                 keywords = nullptr;
             });
    if (_log->isEnabled_trace()) _log->trace(TQString("- ") + method);
}

void PACLMgmtImpKYT::defineDomainACL(const char* domainName, const char** aclNames, long domainCode, long* aclCodes,
                                     long count, short action) {
    // ACL names are resolved in keyword class 13, and an unknown one is message 3789. A call with
    // domainCode -1 and null codes works by names alone, which is how removeDomainACL uses it.
    _defineDomain("KYTDEFINEDOMAINACL", "PACLMgmtImpKYT::defineDomainACL", 13, 136, 3789, 4172, 4173, true,
                  domainName, aclNames, domainCode, aclCodes, count, action);
}

void PACLMgmtImpKYT::defineDomainPrivilegeSet(const char* domainName, const char** setNames, long domainCode,
                                              long* setCodes, long count, short action) {
    // Same path as for ACLs, with privilege sets in keyword class 11 and message 3787 for an
    // unknown set name.
    _defineDomain("KYTDEFDOMPRIVSET", "PACLMgmtImpKYT::defineDomainPrivilegeSet", 11, 156, 3787, 4170, 4171, false,
                  domainName, setNames, domainCode, setCodes, count, action);
}

TQString* PACLMgmtImpKYT::defineUserACL(TQAccessControlListKYT* acl, short action, long requestValue, long& count) {
    // Sends an ACL with all its rules in a single call and collects the ACL names the procedure
    // returns as rows. The result is an array made with new[], which the caller releases with
    // delete[]; when no names come back it is null and count is 0.
    const char* const method = "PACLMgmtImpKYT::defineUserACL";
    if (_log->isEnabled_trace()) _log->trace("+ PACLMgmtImpKYT::defineUserACL");
    // The object's own code is sent without a lookup by name, unlike in defineACL, so an ACL
    // without a code goes out with the value it holds.
    int32_t code = static_cast<int32_t>(acl->getID());
    TQString aclName = acl->getName();
    TQString description = acl->getDescription();
    short aclType = acl->getACLType();
    tqCollection* rules = acl->getACLData();
    short ruleCount = 0;
    int request = static_cast<int>(requestValue);
    char language[kLanguage] = {};
    // The buffer starts zeroed and at most kLanguage - 1 characters are copied, so it stays
    // terminated however long the language code is.
    std::strncpy(language, _session()->getLanguageCode(), kLanguage - 1);
    char name[kName];
    char text[kDescription];
    std::vector<TQString> kept;
    runSpKYT(_ds, _session(), site(method), "KYTDEFINEUSERACL", 1, 0,
             [&](PSpCallKYT& call) {
                 // An ACL without a rule collection is valid and is sent with a count of 0 and no
                 // rule elements.
                 const long cardinality = rules != nullptr ? static_cast<long>(rules->cardinality()) : 0;
                 checkCount(cardinality, method);
                 ruleCount = static_cast<short>(cardinality);
                 copyFieldKYT(name, kName, aclName, "aclName", PFieldKYT::other, site(method));
                 copyFieldKYT(text, kDescription, description, "description", PFieldKYT::other, site(method));
                 if (ruleCount > 0) {
                     TQSequentialCollection names;
                     pacl::forEach<TQACLData>(rules, [&](TQACLData* r) {
                         // Names are compared and sent in upper case, so "bob" and "BOB" are the
                         // same user in the search below.
                         if (r != nullptr) names.addElement(TQAny(upper(r->getUserGroupName())));
                     });
                     TQSortString byText;
                     names.sort(&byText, 1);
                     std::unique_ptr<tqIterator> it(names.createIterator());
                     while (it->more()) {
                         const TQString userName = static_cast<TQString>(*it->next());
                         TQACLData* first = nullptr;
                         // Sorting moved the names but not the rules, so the rule for a name is
                         // found again by a pass over the collection. For a rule of "bob" with set
                         // 1005, the elements stored are BOB and then 1005.
                         pacl::forEach<TQACLData>(rules, [&](TQACLData* r) {
                             if (first == nullptr && r != nullptr && upper(r->getUserGroupName()) == userName)
                                 first = r;
                         });
                         if (first == nullptr) continue;
                         char nameField[kName];
                         copyFieldKYT(nameField, kName, userName, "userGroupName", PFieldKYT::userId, site(method));
                         call.parms->store(kUserId, nameField);
                         auto* set = static_cast<TQPrivilegeSetKYT*>(first->getPrivilegeSet());
                         // The code must follow its user name directly, as the two elements form
                         // one rule. A rule without a privilege set sends -1 to keep the pair
                         // complete.
                         call.parms->store(kPrivSetCode, set != nullptr ? set->getID() : -1L);
                     }
                 }
                 call.statement->bind(10, action, KYT::PARAM_IN, nullptr);
                 call.statement->bind(11, request, KYT::PARAM_IN, nullptr);
                 call.statement->bind(12, aclType, KYT::PARAM_IN, nullptr);
                 call.statement->bindChar(13, language, kLanguage, KYT::PARAM_IN, nullptr);
                 call.statement->bind(14, code, KYT::PARAM_INOUT, nullptr);
                 call.statement->bindVarchar(15, name, kName, KYT::PARAM_IN, nullptr);
                 call.statement->bindVarchar(16, text, kDescription, KYT::PARAM_IN, nullptr);
                 call.statement->bind(17, ruleCount, KYT::PARAM_IN, nullptr);
                 call.parms->bind(18, KYT::PARAM_IN);
                 call.resultSet(20, 3);
             },
             [&](PSpCallKYT& call) {
                 // Action 4 has its own message, 3759; any other action is reported as a failed
                 // update, 3758.
                 if (call.returnCode != 0) vloRaiseLSKYT<TQException>(action == 4 ? 3759 : 3758, site(method), call.returnCode, call.state);
             },
             [&](PSpCallKYT& call) {
                 char aclColumn[kName] = {};
                 // Binding one character less than the buffer holds keeps its last byte zero, so
                 // the column can be read as a string even when a name fills it.
                 call.rows->bind(2, aclColumn, kName - 1);
                 for (;;) {
                     // The same buffer serves every row. Clearing it first keeps the tail of a
                     // longer name from the row before out of a shorter one.
                     std::memset(aclColumn, 0, sizeof aclColumn);
                     if (!call.rows->next()) break;
                     const TQString found(aclColumn);
                     bool seen = false;
                     // A name that comes back in several rows is kept once, in the order of first
                     // appearance. Rows ACL1, ACL2, ACL1 give ACL1, ACL2 and a count of 2.
                     for (auto& k : kept)
                         if (k == found) seen = true;
                     if (!seen) kept.push_back(found);
                 }
             });
    count = static_cast<long>(kept.size());
    if (count == 0) return nullptr;
    auto* names = new TQString[kept.size()];
    for (size_t i = 0; i < kept.size(); ++i) names[i] = kept[i];
    return names;
}

long PACLMgmtImpKYT::definePrivilegeSet(TQPrivilegeSetKYT* set, short action) {
    // Everything that sets privilege sets apart for _definePrivilegeList: procedure, keyword class
    // 11, traces, message numbers and binding choices. The values are positional, so their order
    // has to follow the fields of _PrivilegeList.
    static const _PrivilegeList kSet{"PACLMgmtImpKYT::definePrivilegeSet",
                                     "+ PACLMgmtImpKYT::definePrivSet",
                                     "- PACLMgmtImpKYT::definePrivilegeSet",
                                     "KYTDEFINEPRIVSET",
                                     11,
                                     "privilegeSetName",
                                     3787,
                                     3778,
                                     3779,
                                     3791,
                                     false,
                                     3764,
                                     3748,
                                     3750,
                                     3749,
                                     false,
                                     false,
                                     KYT::PARAM_INOUT};
    // The entry trace is written here, while the matching leave trace is written by
    // _definePrivilegeList. Any other method that uses the shared body must write its own entry
    // trace.
    if (_log->isEnabled_trace()) _log->trace(kSet.enterTrace);
    return _definePrivilegeList(kSet, set->getID(), set->getName(), set->getDescription(), set->getPrivileges(),
                                action);
}

long PACLMgmtImpKYT::_definePrivilegeList(const _PrivilegeList& kind, long id, const TQString& listName,
                                          const TQString& description, tqCollection* privileges, short action) {
    // Shared body for definitions that consist of a name, a description and a list of privileges.
    // It settles the code, turns the privileges into codes, runs the procedure named by kind and
    // maps its return codes to the messages of that kind. It returns the code as the procedure
    // leaves it.
    const char* const method = kind.method;
    int32_t code = 0;
    short privilegeCount = 0;
    char language[kLanguage] = {};
    // With copyLanguage set, the language is bound from this local copy; otherwise the session's
    // own string is bound directly.
    if (kind.copyLanguage) std::strncpy(language, _session()->getLanguageCode(), kLanguage - 1);
    char name[kName];
    char text[kDescription];
    PVector* keywords = nullptr;
    runSpKYT(_ds, _session(), site(method), kind.procedure, 1, 0,
             [&](PSpCallKYT& call) {
                 long known = id;
                 if (action == 1) {
                     // An add sends 0 for an object without a code but keeps any other code the
                     // object holds: -1 becomes 0, while 1200 is sent as 1200. This differs from
                     // codeToSend, which sends 0 for every add.
                     if (known == -1) known = 0;
                 } else {
                     if (known < 0) known = retrieveID(kind.idKind, listName);
                     if (known == -1) vloRaiseNamedKYT<TQNotExistException>(kind.notFound, site(method), listName);
                     // Entries below 1000 are refused for deletion before the procedure is called;
                     // an update of such an entry goes on to the server.
                     if (action == 3 && known < 1000) vloRaiseNamedKYT<TQException>(kind.systemEntry, site(method), listName);
                 }
                 code = static_cast<int32_t>(known);
                 // An update sends no privileges and a count of 0, so changes to the list itself
                 // cannot be made through action 2.
                 if ((action == 1 || action == 3) && privileges != nullptr) {
                     const long cardinality = static_cast<long>(privileges->cardinality());
                     checkCount(cardinality, method);
                     privilegeCount = static_cast<short>(cardinality);
                     // Read once for the whole list, before the loop, so that privileges without a
                     // code need no server call of their own.
                     keywords = listNLSKeywords(10);
                     pacl::forEach<TQPrivilegeKYT>(privileges, [&](TQPrivilegeKYT* p) {
                         if (p == nullptr) return;
                         // A privilege with a code is sent as it is. One with -1 must have a name,
                         // which is looked up among the keywords.
                         if (p->getID() == -1) {
                             const TQString privilegeName = p->getName();
                             if (privilegeName.length() == 0) vloRaiseNamedKYT<TQException>(5244, site(method));
                             const long found = getKeywordCode(keywords, privilegeName);
                             if (found == -1) vloRaiseNamedKYT<TQNotExistException>(3786, site(method), privilegeName);
                             // The code is written into the caller's privilege object and stays
                             // there, even if a later privilege in the list raises an exception.
                             // Later calls with the same object then skip the lookup.
                             p->setID(found);
                         }
                         call.parms->store(kPrivilegeCode, p->getID());
                     });
                     freeKeywords(keywords);
                     keywords = nullptr;
                 }
                 copyFieldKYT(name, kName, listName, kind.nameField, PFieldKYT::other, site(method));
                 copyFieldKYT(text, kDescription, description, "description", PFieldKYT::other, site(method));
                 call.statement->bind(10, action, KYT::PARAM_IN, nullptr);
                 call.statement->bindChar(11, kind.copyLanguage ? language : const_cast<char*>(_session()->getLanguageCode()),
                                          kLanguage, KYT::PARAM_IN, nullptr);
                 call.statement->bind(12, code, KYT::PARAM_INOUT, nullptr);
                 // Procedures differ in whether they declare name and description as fixed or
                 // varying character parameters, so kind decides the binding.
                 if (kind.fixedText) {
                     call.statement->bindChar(13, name, kName, KYT::PARAM_IN, nullptr);
                     call.statement->bindChar(14, text, kDescription, KYT::PARAM_IN, nullptr);
                 } else {
                     call.statement->bindVarchar(13, name, kName, KYT::PARAM_IN, nullptr);
                     call.statement->bindVarchar(14, text, kDescription, KYT::PARAM_IN, nullptr);
                 }
                 // The direction comes from kind because it has to match the procedure. A count
                 // handed back is not read afterwards.
                 call.statement->bind(15, privilegeCount, kind.countDirection, nullptr);
                 call.parms->bind(16, KYT::PARAM_IN);
             },
             [&](PSpCallKYT& call) {
                 const long rc = call.returnCode;
                 if (rc == 0) return;
                 if (rc == 7010) {
                     // Raising leaves the lambda, so the next statement is reached when the kind's
                     // message takes no entry name.
                     if (kind.existsNamesEntry) vloRaiseLSKYT<TQAlreadyExistException>(kind.exists, site(method), call.returnCode, call.state, listName);
                     vloRaiseLSKYT<TQAlreadyExistException>(kind.exists, site(method), call.returnCode, call.state);
                 }
                 if (rc == 7027) vloRaiseLSKYT<TQAlreadyExistException>(kind.duplicate, site(method), call.returnCode, call.state);
                 // The server's answer for a system entry gets the same message as the local check
                 // above; it also covers updates, which that check lets through.
                 if (rc == 7051) vloRaiseLSKYT<TQException>(kind.systemEntry, site(method), call.returnCode, call.state);
                 if (rc == 7052) vloRaiseLSKYT<TQException>(kind.inUse, site(method), call.returnCode, call.state);
                 if (rc == 7023) vloRaiseLSKYT<TQException>(3795, site(method), call.returnCode, call.state);
                 vloRaiseLSKYT<TQException>(action == 1 ? kind.addFailed : action == 2 ? kind.updateFailed : kind.deleteFailed, site(method),
                            call.returnCode, call.state);
             },
             nullptr, [&] {
                 freeKeywords(keywords);
                 keywords = nullptr;
             });
    if (_log->isEnabled_trace()) _log->trace(kind.leaveTrace);
    return code;
}

long PACLMgmtImpKYT::definePrivilege(TQPrivilegeKYT* privilege, short action) {
    // Defines one privilege, with no list attached. Name and code are looked up in keyword class
    // 10 by codeToSend, so an add sends 0 even if the object already holds a code; the code
    // returned is the one the procedure leaves in the bound variable.
    const char* const method = "PACLMgmtImpKYT::definePrivilege";
    if (_log->isEnabled_trace()) _log->trace("+ PACLMgmtImpKYT::definePriv");
    const TQString privilegeName = privilege->getName();
    const TQString description = privilege->getDescription();
    int32_t code = 0;
    char name[kName];
    char text[kDescription];
    runSpKYT(_ds, _session(), site(method), "KYTDEFINEPRIVILEGE", 0, 0,
             [&](PSpCallKYT& call) {
                 code = codeToSend<TQNotExistException, TQException>(this, privilege->getID(), 10, privilegeName,
                                                                      action, 3786, 3776, site(method));
                 copyFieldKYT(name, kName, privilegeName, "privilegeName", PFieldKYT::other, site(method));
                 copyFieldKYT(text, kDescription, description, "description", PFieldKYT::other, site(method));
                 call.statement->bind(10, action, KYT::PARAM_IN, nullptr);
                 call.statement->bindChar(11, const_cast<char*>(_session()->getLanguageCode()), kLanguage, KYT::PARAM_IN,
                                          nullptr);
                 call.statement->bindVarchar(12, name, kName, KYT::PARAM_IN, nullptr);
                 call.statement->bindVarchar(13, text, kDescription, KYT::PARAM_IN, nullptr);
                 call.statement->bind(14, code, KYT::PARAM_INOUT, nullptr);
             },
             [&](PSpCallKYT& call) {
                 const long rc = call.returnCode;
                 if (rc == 0) return;
                 // Both return codes mean a clash with an existing entry and are given to the
                 // caller as one message, 3790.
                 if (rc == 7010 || rc == 7027) vloRaiseLSKYT<TQAlreadyExistException>(3790, site(method), call.returnCode, call.state);
                 if (rc == 7023) vloRaiseLSKYT<TQException>(3795, site(method), call.returnCode, call.state);
                 if (rc == 7051) vloRaiseLSKYT<TQException>(3776, site(method), call.returnCode, call.state);
                 if (rc == 7052) vloRaiseLSKYT<TQException>(3777, site(method), call.returnCode, call.state);
                 // Reached for return codes without a message of their own; the action picks
                 // between failed add, update and delete.
                 vloRaiseLSKYT<TQException>(action == 1 ? 3744 : action == 2 ? 3746 : 3745, site(method), call.returnCode, call.state);
             },
             nullptr);
    if (_log->isEnabled_trace()) _log->trace("- PACLMgmtImpKYT::definePrivilege");
    return code;
}

// ---------------------------------------------------------------- rules

void PACLMgmtImpKYT::setACL(long aclCode, const char* userGroupName, short patronType, long privSetCode, short action) {
    // Writes a single rule with the values exactly as given. The name is not put in upper case
    // here; the overload that takes a TQACLData does that before calling.
    const char* const method = "PACLMgmtImpKYT::setACL";
    if (_log->isEnabled_trace()) _log->trace("+ PACLMgmtImpKYT::setACL");
    int32_t code = static_cast<int32_t>(aclCode);
    int32_t setCode = static_cast<int32_t>(privSetCode);
    char name[kName];
    runSpKYT(_ds, _session(), site(method), "KYTSETACL", 0, 0,
             [&](PSpCallKYT& call) {
                 // Patron type 1 is checked as a group name and every other type as a user ID, so
                 // the error for an unsuitable name speaks of the right kind.
                 copyFieldKYT(name, kName, userGroupName, "userGroupName",
                              patronType == 1 ? PFieldKYT::groupName : PFieldKYT::userId, site(method));
                 call.statement->bind(10, action, KYT::PARAM_IN, nullptr);
                 call.statement->bind(11, code, KYT::PARAM_INOUT, nullptr);
                 call.statement->bindChar(12, name, kName, KYT::PARAM_IN, nullptr);
                 call.statement->bind(13, patronType, KYT::PARAM_IN, nullptr);
                 call.statement->bind(14, setCode, KYT::PARAM_IN, nullptr);
             },
             [&](PSpCallKYT& call) {
                 if (call.returnCode == 0) return;
                 // -803 is the DB2 SQL code for a duplicate key: the rule is already there. Code
                 // 7015 with any other SQL code falls through to the general failures.
                 if (call.returnCode == 7015 && call.parms->extReturnCode() == -803)
                     vloRaiseLSKYT<TQAlreadyExistException>(3794, site(method), call.returnCode, call.state);
                 // Actions 11 and 12 are the add and update codes of the second range, the one
                 // defineACL uses for ACLs of type 1, and share their messages with 1 and 2. What
                 // remains is reported as 3761.
                 if (action == 1 || action == 11) vloRaiseLSKYT<TQException>(3760, site(method), call.returnCode, call.state);
                 if (action == 2 || action == 12) vloRaiseLSKYT<TQException>(3762, site(method), call.returnCode, call.state);
                 vloRaiseLSKYT<TQException>(3761, site(method), call.returnCode, call.state);
             },
             nullptr);
    if (_log->isEnabled_trace()) _log->trace("- PACLMgmtImpKYT::setACL");
}

void PACLMgmtImpKYT::setACL(long aclCode, TQACLData* rule, short action) {
    const TQString name = rule->getUserGroupName();
    const short patronType = rule->getPatronType();
    auto* set = static_cast<TQPrivilegeSetKYT*>(rule->getPrivilegeSet());
    const long setCodeNow = set != nullptr ? set->getID() : -1;
    // The rule goes straight to the server when administration domains are enabled, when it is not
    // being added, or when it has no privilege set. In the remaining case, an add with domains
    // disabled, the code below first brings the set into the domain of the user or group.
    if (sessionOfKYT(*_ds).ops().adminDomainEnabled() != 0 || (action != 1 && action != 11) || set == nullptr) {
        setACL(aclCode, upper(name), patronType, setCodeNow, action);
        return;
    }
    // The code is needed for the domain check and the assignment below, so a set known by name is
    // resolved first. The code found is stored in the rule's own set object.
    if (set->getID() == -1) {
        std::unique_ptr<TQPrivilegeSetKYT> found(retrievePrivilegeSet(static_cast<const char*>(set->getName())));
        if (found) set->setID(found->getID());
    }
    long domainCode = -1;
    bool known = true;
    // Type 0 is looked up as a user and type 1 as a group, in upper case like the rule itself. For
    // other types there is no domain to look up, and the assignment step is skipped.
    if (patronType == 0) {
        domainCode = _patronInfo()->userDomainCode(upper(name));
    } else if (patronType == 1) {
        domainCode = _patronInfo()->groupDomainCode(upper(name));
    } else {
        known = false;
    }
    if (known && isPrivilegeSetInDomain(set, domainCode) == 0) {
        // A set that contains the super domain administrator privilege is not spread to further
        // domains: outside domain 1 the rule is refused with 4174 before anything is written.
        if (domainCode != 1) {
            bool superDomain = false;
            pacl::forEach<TQPrivilegeKYT>(set->getPrivileges(), [&](TQPrivilegeKYT* p) {
                if (p != nullptr && p->getName() == "SystemSuperDomainAdmin") superDomain = true;
            });
            if (superDomain) vloRaiseNamedKYT<TQException>(4174, site("PACLMgmtImpKYT::setACL"));
        }
        long codes[1] = {set->getID()};
        // The assignment comes before the rule. For a user in domain 1200 and a set 1005 that is
        // not there yet, 1005 is added to 1200, and then the rule naming it is sent.
        defineDomainPrivilegeSet("", nullptr, domainCode, codes, 1, 1);
    }
    setACL(aclCode, upper(name), patronType, set->getID(), action);
}

int PACLMgmtImpKYT::isSameACLRule(TQACLData* first, TQACLData* second) {
    // User and group names are not compared, so a caller has to pair the rules by name first. The
    // result says whether patron type and privilege set agree.
    if (first->getPatronType() != second->getPatronType()) return 0;
    auto* a = static_cast<TQPrivilegeSetKYT*>(first->getPrivilegeSet());
    auto* b = static_cast<TQPrivilegeSetKYT*>(second->getPrivilegeSet());
    // Two rules without a set count as the same; one with and one without do not. The test also
    // guards the calls on both sets below.
    if (a == nullptr || b == nullptr) return a == b ? 1 : 0;
    if (a->getID() == b->getID()) return 1;
    // Codes that differ are not yet a difference: a set not resolved so far has -1 while the
    // server's copy has, say, 1005, and equal names still make them the same.
    return a->getName() == b->getName() ? 1 : 0;
}

void PACLMgmtImpKYT::removeDomainACL(const char* domainName, const char** aclNames, long count) {
    // Domain code -1 and null codes make the shared body resolve both the domain and the ACLs by
    // name; action 3 removes the assignments.
    defineDomainACL(domainName, aclNames, -1, nullptr, count, 3);
}

void PACLMgmtImpKYT::removeDomainPrivilegeSet(const char* domainName, const char** setNames, long count) {
    // As with removeDomainACL, everything is given by name, so an unknown domain or set name
    // raises an exception before anything is removed.
    defineDomainPrivilegeSet(domainName, setNames, -1, nullptr, count, 3);
}

// ---------------------------------------------------------------- names and codes

long PACLMgmtImpKYT::retrieveID(short keywordClass, const char* name) {
    // Turns a name into its code, by request 9 for classes 10 to 12. Callers in this class read -1
    // as an unknown name, and a keyword class without a case gives -1 as well.
    switch (keywordClass) {
    case 10: return static_cast<long>(listOrRetrievePrivileges(name, 9, -1, 0));
    case 11: return static_cast<long>(listOrRetrievePrivilegeSets(name, 9, -1, 0));
    case 12: return static_cast<long>(listOrRetrievePrivilegeGroups(name, 9, -1, 0));
    case 13: {
        // The administration object is taken when needed, from the current
        // session: a datastore whose definition is not loaded yet can still
        // run the other calls.
        PConnectHandleKYT* handle = _session();
        auto* admin = static_cast<TQDatastoreAdminKYT*>(baseOfKYT(_ds)->datastoreDef()->datastoreAdmin());
        // An ACL name is looked up among the keywords of the session's language, not through
        // listOrRetrieveACLs as in the reverse direction. The returned definition is owned here
        // and freed once its code has been read.
        std::unique_ptr<TQNLSKeywordDefKYT> keyword(admin->retrieveNLSKeyword(handle->getLanguageCode(), 13, orEmpty(name)));
        return keyword->getCode();
    }
    case 17: return _domainImp()->retrieveID(name);
    default: return -1;
    }
}

TQString PACLMgmtImpKYT::retrieveName(short keywordClass, long code) {
    // The reverse of retrieveID: request 10 gives the name for a code, and the name argument is
    // unused filler. A keyword class without a case gives an empty string, not an exception.
    switch (keywordClass) {
    case 10: return static_cast<TQString>(listOrRetrievePrivileges("", 10, code, 0));
    case 11: return static_cast<TQString>(listOrRetrievePrivilegeSets("", 10, code, 0));
    case 12: return static_cast<TQString>(listOrRetrievePrivilegeGroups("", 10, code, 0));
    case 13: return static_cast<TQString>(listOrRetrieveACLs("", 10, code, 0));
    case 17: return _domainImp()->retrieveName(code);
    default: return TQString("");
    }
}

PVector* PACLMgmtImpKYT::listNLSKeywords(short keywordClass) {
    // Request 8 returns the keywords of one class as a vector that passes to the caller, who
    // searches it with getKeywordCode and releases it with freeKeywords. Other classes give null,
    // including 17, since domains are resolved one at a time by retrieveID.
    switch (keywordClass) {
    case 10: return static_cast<PVector*>(listOrRetrievePrivileges("", 8, -1, 0).value());
    case 11: return static_cast<PVector*>(listOrRetrievePrivilegeSets("", 8, -1, 0).value());
    case 12: return static_cast<PVector*>(listOrRetrievePrivilegeGroups("", 8, -1, 0).value());
    case 13: return static_cast<PVector*>(listOrRetrieveACLs("", 8, -1, -1).value());
    default: return nullptr;
    }
}
