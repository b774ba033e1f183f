#pragma once
// Access control of the federated connector: the calls of the federated
// library server's access-control procedures on the catalogue connection,
// in the same call frame as the user management (PSpCallFed). Results are
// new objects that the caller owns.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "PCatalogueSessionFed.h"
#include "TQAny.h"
#include "TQString.h"
#include "vloexport.h"

class PAdminDomainsMgmtImpFed;
class PConnectHandleFed;
class PKeyLongCollection;
class PUserMgmtImpFed;
class PVector;
class TQAccessControlListFed;
class TQHandle;
class TQACLData;
class TQPrivilegeFed;
class TQPrivilegeGroupFed;
class TQPrivilegeSetFed;
class tqCollection;
class tqDatastore;
class tqIterator;
class tqLog;
class tqPrivilege;
class tqPrivilegeSet;

// One row of a privilege or privilege-group listing. Names of 32
// characters fit whole: a cut name would answer "data truncated" and could
// end a listing early.
struct PrivilegeRow {
    long code = 0;
    TQString name;      // stripped where the listing strips
    TQString rawName;   // as read
    TQString description;
};

class VLO_EXPORT PACLMgmtImpFed : public PCatalogueSessionFed {
public:
    // 310 when `datastore` is not connected.
    explicit PACLMgmtImpFed(tqDatastore* datastore);
    virtual ~PACLMgmtImpFed();

    // Releases one statement; the two handles are not used. 394 when the
    // client refuses.
    void freeHandle(void* hstmt, PConnectHandleFed* handle, TQHandle* dsfed);

    // KYTLISTPRIVILEGE. Action 1 the privileges (code 0 left out), 2 their
    // names, 6 the one of `name`, 7 the one of `code`, 9 the code of
    // `name` (-1 when none), 10 the name of `code` (empty when none); any
    // other action an empty value. Names of up to 32 characters come whole.
    // Action 8 gives a new PVector of new TQNLSKeywordDefKYT.
    TQAny listOrRetrievePrivileges(const char* name, short action, long code, long domainCode);
    // KYTLISTPRIVSET; `domainCode` -1 reads the sets of all domains with
    // their domains, a code those of one domain, 0 no domains. Action 1
    // gives each set once with all its domains, in code order; action 2
    // each name once.
    TQAny listOrRetrievePrivilegeSets(const char* name, short action, long code, long domainCode);
    // Every privilege set with its domains and privileges, marked read.
    tqCollection* listPrivilegeSetsWithPrivileges();
    // KYTLISTPRIVGROUP, the actions as for privileges; names are compared
    // and kept as read.
    TQAny listOrRetrievePrivilegeGroups(const char* name, short action, long code);
    // Every privilege group with its privileges, marked read.
    tqCollection* listPrivilegeGroupsWithPrivileges();
    // The names of all privilege groups; null and 0 for none.
    TQString* listPrivilegeGroupNames(long& count);
    // The privileges of one privilege set or group, never null.
    tqCollection* listPrivInSet(long setCode);
    tqCollection* listPrivInGroup(long groupCode);

    // KYTLISTACL. Request 2 a PVector of new names, each once; 3 a PVector
    // of codes (as pointer-sized integers), each once; 4 a collection of
    // new rules of `aclCode`; 5 a new ACL with its domains, or null; 7 a
    // new ACL with its rules and domains (in code order), or null; 8 a
    // PVector of new keywords; 9 the code of `name` (-1 when none); 10 the
    // name of `aclCode` (empty value when none); 11 a new PKeyLongCollection
    // of new ACLs with their domains. Other requests give an empty value.
    TQAny listOrRetrieveACLs(const char* name, short request, long aclCode, long domainCode);
    // KYTLISTCOMPILEDACL: per ACL code a new PVector of the privilege codes
    // the user holds through it (pointer-sized integers, in row order); null
    // when there is no row. Commits the catalogue.
    PKeyLongCollection* listCompiledACL(const char* userName);

    // KYTLISTUSERACL, answered as names (mode 2, a PVector of new names) or
    // as ACLs (mode 11, a PKeyLongCollection of new ACLs with their
    // domains); other modes an empty value after the call.
    TQAny listUserACLs(short option, TQString userName, short mode);
    // A user name is served with option 1 only: null otherwise.
    tqCollection* listUserAccessControlLists(short option, const char* userName);
    TQString* listUserAccessControlListNames(short option, const char* userName, long& count);
    // The rules of an ACL; 2589 for a name no ACL has.
    tqCollection* listACLData(const char* aclName);
    tqCollection* listACLData(long aclCode);
    // Domain-scoped forms raise 2655 for a domain name that does not exist.
    TQString* listACLNames(const char* domainName, long& count);
    TQString* listACLNames(long& count);
    tqCollection* listACLs(const char* domainName);
    tqCollection* listACLs();
    tqCollection* listPrivileges();
    TQString* listPrivilegeNames(long& count);
    TQString* listPrivilegeSetNames(long& count);
    TQString* listPrivilegeSetNames(const char* domainName, long& count);
    tqCollection* listPrivilegeSets(const char* domainName);
    // An empty collection for a name no set (group) has.
    tqCollection* listPrivInSet(const char* setName);
    tqCollection* listPrivInGroup(const char* groupName);

    // Kinds: 10 privilege, 11 privilege set, 12 privilege group, 13 ACL,
    // 17 administration domain. -1 when none has the name (an ACL name
    // without a keyword raises 3859); other kinds -1 without a call.
    long getCodeByName(short kind, const char* name);
    // 418 for a code none of kinds 10 to 13 has; other kinds "".
    TQString getNameByCode(short kind, long code);
    // Kinds 10 to 13; null for others. Free with freeNLSKeywords.
    PVector* listNLSKeywords(short kind);
    static void freeNLSKeywords(PVector* keywords);
    static long findNLSKeywordCode(PVector* keywords, const char* name);
    static int isNameAbsent(const char* name, PVector* names);
    static int isPointerAbsent(const void* p, PVector* v);
    static int isNameAbsentFromIterator(const char* name, tqIterator* names);
    static int isPrivilegeSetCodeAbsent(long code, tqIterator* sets);
    static int hasPrivilegeNamed(const char* name, tqCollection* privileges);
    // New definitions the caller owns, or null.
    tqPrivilege* retrievePrivilege(long code);
    tqPrivilege* retrievePrivilege(const char* name);
    TQPrivilegeGroupFed* retrievePrivilegeGroup(long code);
    TQPrivilegeGroupFed* retrievePrivilegeGroup(const char* name);
    tqPrivilegeSet* retrievePrivilegeSet(long code);
    tqPrivilegeSet* retrievePrivilegeSet(const char* name);
    TQAccessControlListFed* retrieveACL(long code);
    TQAccessControlListFed* retrieveACL(const char* name);
    tqPrivilegeSet* retrieveUserPrivilegeSet(const char* userName);
    int isPrivilegeSetInDomain(tqPrivilegeSet* set, long domainCode);

    // Definition calls; none commits. Actions 1 add (the new code is
    // returned), 2 update, 3 delete; a negative code is found by name
    // (2589, 2587, 2586 when none has it) and system-defined codes (below
    // 1000) are never deleted (2574, 2578, 2576). Names over 32 and
    // descriptions over 254 characters are refused (303).
    long defineACL(TQAccessControlListFed* acl, short action);
    // Adds and deletes send the members (a member without a code gets the
    // code of its name); an update sends name and description only.
    long definePrivilegeSet(TQPrivilegeSetFed* set, short action);
    long definePrivilege(TQPrivilegeFed* privilege, short action);
    // KYTDEFINEUSERACL with the ACL's rules, by upper-cased name. Action 4
    // answers ACL names (each once; commits when there are any), null and
    // 0 when none; action 6 stores the rules and answers null.
    TQString* defineUserACL(TQAccessControlListFed* acl, short action, long value, long* count);
    TQString* storeUserACL(TQAccessControlListFed* acl);
    // Adds and deletes send the group's privileges (a delete without any
    // deletes the group), an update name and description only; 2588 for a
    // name no group has, 2580 for deleting a system-defined group.
    long definePrivilegeGroup(TQPrivilegeGroupFed* group, short action);
    // Action 1 adds the privilege sets (ACLs) to the domain, 3 removes them.
    // The domain by its code, or by name when the code is negative (2655);
    // the items by their codes, or by name when `codes` is null (2587,
    // 2589). More than 32767 items are refused (303).
    void defineDomainPrivilegeSet(const char* domainName, const char** names, long domainCode, long* codes,
                                  long count, short action);
    void defineDomainACL(const char* domainName, const char** names, long domainCode, long* codes, long count,
                         short action);
    TQString* search(TQAccessControlListFed* acl, long value, long* count);

    // Units of work: each commits at its end and rolls back on failure.
    // Adds answer the new code without storing it into the object.
    long addPrivilege(TQPrivilegeFed* privilege);
    long addPrivilegeGroup(TQPrivilegeGroupFed* group);
    // Also places the new set into its domains (with domains on; 303 when
    // it names none), else into 1, 2 and 1000, or 1 only for a super set.
    long addPrivilegeSet(TQPrivilegeSetFed* set);
    void delACL(TQAccessControlListFed* acl);
    void delPrivilege(TQPrivilegeFed* privilege);
    // Deletes the whole group (set); the object keeps its privileges.
    void delPrivilegeGroup(TQPrivilegeGroupFed* group);
    void delPrivilegeSet(TQPrivilegeSetFed* set);
    void addDomainACL(const char* domainName, const char** aclNames, long count);
    void addDomainPrivilegeSet(const char* domainName, const char** setNames, long count);
    void removeDomainACL(const char* domainName, const char** aclNames, long count);
    void removeDomainPrivilegeSet(const char* domainName, const char** setNames, long count);
    // Defines the ACL with its domains and rules (and, for a user ACL, its
    // user-ACL definition), stores and answers its new code. Without
    // administration domains each rule's set is first placed into its
    // owner's domain (2673 for a super set outside domain 1).
    long addACL(TQAccessControlListFed* acl);
    // One rule (KYTSETACL) in the caller's unit of work, name upper-cased;
    // actions 1, 2, 3 (11, 12, 13 for a user ACL).
    void setACL(long aclCode, TQACLData* rule, short action);
    // The same, committed, the name sent as given.
    void setACLRule(long aclCode, const char* name, short userKind, long privilegeSetCode, short action);
    void _setACL(long aclCode, const char* name, short userKind, long privilegeSetCode, short action, bool commit);
    static TQACLData* findACLData(tqCollection* rules, TQString name);

    // Updates, each a unit of work that sends the definition's fields and
    // then exactly the differences of its members (and, with domains on,
    // of its domains), removals first. Groups and sets of codes below 1000
    // keep their members. The group or set given is left as it is.
    void updatePrivilege(TQPrivilegeFed* privilege);
    long updatePrivilegeGroup(TQPrivilegeGroupFed* group);
    long updatePrivilegeSet(TQPrivilegeSetFed* set);
    // Rules are matched by name as the server keeps them (upper-cased).
    long updateACL(TQAccessControlListFed* acl);
    // Same user kind, and privilege sets of one code or one name.
    static int isSameACLData(TQACLData* a, TQACLData* b);

private:

    std::vector<PrivilegeRow> _readDefinitions(const char* function, const char* procedure, int count, int message,
                                               short action, long code, long domainCode, const TQString& wanted,
                                               bool strip);
    tqCollection* _listPrivIn(const char* procedure, long code, bool ofSet, const char* function);
    // Takes the listing of sets and hands it back filled with their privileges.
    tqCollection* _setsWithPrivileges(std::unique_ptr<tqCollection> sets);
    long _domainCode(const char* domainName, const char* function);
    std::vector<long> _memberCodes(tqCollection* privileges, bool usageError, const char* function);
    void _sendMembers(const char* procedure, short action, const std::vector<long>& members, const TQString& name,
                      const TQString& description, int32_t& result, const char* function,
                      const std::function<void(long, const TQString&)>& check);
    void _defineDomainItems(bool ofACLs, const char* domainName, const char** names, long domainCode, long* codes,
                            long count, short action);
    long _definitionCode(short kind, long code, const TQString& name, short action, unsigned long missing,
                         unsigned long system, const char* function);
    tqCollection* _withRules(PKeyLongCollection* acls);
    PAdminDomainsMgmtImpFed* _domains();
    PUserMgmtImpFed* _users();
    template <class Holder, class Define, class ListStored>
    void _privilegeDifference(Holder* object, long code, Define define, ListStored listStored);
    void _domainDifference(bool ofACL, long code, tqCollection* storedDomains, tqCollection* domains);
    int _holdsDomain(TQPrivilegeSetFed* stored, long domainCode);
    void _placeRuleSet(const TQString& name, short userKind, TQPrivilegeSetFed* set);
    void _placeRuleSets(tqCollection* rules, const char* function);

    tqLog* _logger = nullptr;
    PAdminDomainsMgmtImpFed* _domainMgmt = nullptr;
    PUserMgmtImpFed* _userMgmt = nullptr;
};
