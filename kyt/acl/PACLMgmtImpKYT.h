#pragma once
// The stored-procedure side of access control: every read and change of
// privileges, privilege groups and sets, ACLs and their rules, domain
// assignments and compiled ACLs goes through it. The datastore holds one as
// its extension "PACLMgmtKYT"; the authorization management and the
// datastore extension make their own.
//
// It reads the users and groups its rules name through PPatronInfoKYT,
// which the user management, one area up, answers.
#include "PLogHolderKYT.h"
#include "TQAny.h"
#include "TQString.h"
#include "tqExtension.h"
#include "vloexport.h"

class PAdminDomainsMgmtImpKYT;
class PConnectHandleKYT;
class PKeyLongCollection;
class PLogManagerKYT;
class PPatronInfoKYT;
class PVector;
class TQACLData;
class TQAccessControlListKYT;
class TQDatastoreAdminKYT;
class TQDatastoreKYT;
class TQPrivilegeGroupKYT;
class TQPrivilegeKYT;
class TQPrivilegeSetKYT;
class TQSequentialCollection;
class tqCollection;
class tqDatastore;
class tqIterator;
class tqPrivilege;

class VLO_EXPORT PACLMgmtImpKYT : public tqExtension {
public:
    // A datastore that is not connected is TQDatastoreError 310.
    explicit PACLMgmtImpKYT(tqDatastore* ds);
    ~PACLMgmtImpKYT() override;

    // ---- list-or-retrieve procedures and the compiled ACL
    // Requests (ListRequest): 1 objects, 2 names, 3 ACL codes, 4 rules of one
    // ACL, 5 one ACL by code with its domains, 6 by name, 7 by code, 8 NLS
    // keywords, 9 code for a name, 10 name for a code, 11 all ACLs keyed.
    TQAny listOrRetrievePrivileges(const char* name, short request, long code, long scope);
    TQAny listOrRetrievePrivilegeSets(const char* name, short request, long code, long scope);
    TQAny listOrRetrievePrivilegeGroups(const char* name, short request, long code, long scope);
    TQAny listOrRetrieveACLs(const char* name, short request, long code, long scope);
    // ACL code -> PVector of privilege codes (pointer-sized integers); the
    // caller owns table and vectors. Null when the user holds nothing.
    PKeyLongCollection* listCompiledACL(const char* userName);
    int isOracle();
    static long getKeywordCode(PVector* keywords, const char* name);
    static void freeKeywords(PVector* keywords);

    // ---- define procedures (actions 1 add, 2 update, 3 delete)
    long defineACL(TQAccessControlListKYT* acl, short action);
    // The arrays stay the caller's (never freed here); count is at most a short.
    void defineDomainACL(const char* domainName, const char** aclNames, long domainCode, long* aclCodes, long count,
                         short action);
    TQString* defineUserACL(TQAccessControlListKYT* acl, short action, long requestValue, long& count);
    void defineDomainPrivilegeSet(const char* domainName, const char** setNames, long domainCode, long* setCodes,
                                  long count, short action);
    long definePrivilegeSet(TQPrivilegeSetKYT* set, short action);
    long definePrivilege(TQPrivilegeKYT* privilege, short action);

    // ---- rules, resolution and retrieval
    void setACL(long aclCode, const char* userGroupName, short patronType, long privSetCode, short action);
    void setACL(long aclCode, TQACLData* rule, short action);
    int isSameACLRule(TQACLData* first, TQACLData* second);
    void removeDomainACL(const char* domainName, const char** aclNames, long count);
    void removeDomainPrivilegeSet(const char* domainName, const char** setNames, long count);
    long retrieveID(short keywordClass, const char* name);
    TQString retrieveName(short keywordClass, long code);
    PVector* listNLSKeywords(short keywordClass);
    TQAccessControlListKYT* retrieveACL(long code);
    TQAccessControlListKYT* retrieveACL(const char* name);
    // A new TQPrivilegeKYT that the caller deletes, or null.
    tqPrivilege* retrievePrivilege(long code);
    TQPrivilegeGroupKYT* retrievePrivilegeGroup(long code);
    TQPrivilegeGroupKYT* retrievePrivilegeGroup(const char* name);
    TQPrivilegeSetKYT* retrievePrivilegeSet(long code);
    TQPrivilegeSetKYT* retrievePrivilegeSet(const char* name);
    TQPrivilegeSetKYT* retrieveUserPrivilegeSet(const char* userName);
    int isPrivilegeSetInDomain(TQPrivilegeSetKYT* set, long domainCode);
    TQString* defineUserACL(TQAccessControlListKYT* acl);
    TQString* search(TQAccessControlListKYT* acl, long requestValue, long& count);
    static int isNewName(const char* name, PVector* names);
    static int isNewName(const char* name, tqIterator* names);
    static int isNewElement(const void* element, PVector* elements);

    // ---- privileges of sets and groups, privilege-group definition
    tqCollection* listPrivInSet(long code);
    tqCollection* listPrivInSet(const char* name);
    tqCollection* listPrivInGroup(long code);
    tqCollection* listPrivInGroup(const char* name);
    long definePrivilegeGroup(TQPrivilegeGroupKYT* group, short action);

    // ---- the rules of one ACL (collection of TQACLData, or null)
    tqCollection* listACLData(long code);
    tqCollection* listACLData(const char* name);

    // ---- whole definitions: add, delete, domain assignment by name, listings
    // Add and delete of ACLs and sets run as one transaction: a failing
    // inner call rolls every change of the operation back.
    long addACL(TQAccessControlListKYT* acl);
    long addPrivilegeSet(TQPrivilegeSetKYT* set);
    long addPrivilege(TQPrivilegeKYT* privilege);
    long addPrivilegeGroup(TQPrivilegeGroupKYT* group);
    void delACL(TQAccessControlListKYT* acl);
    // The caller's object keeps its privileges on every path.
    void delPrivilegeSet(TQPrivilegeSetKYT* set);
    void delPrivilege(TQPrivilegeKYT* privilege);
    void delPrivilegeGroup(TQPrivilegeGroupKYT* group);
    void addDomainACL(const char* domainName, const char** aclNames, short count);
    void addDomainPrivilegeSet(const char* domainName, const char** setNames, short count);
    static int hasPrivilegeNamed(const char* name, tqCollection* privileges);
    TQString* listACLNames(const char* domainName, long& count);
    TQString* listACLNames(long& count);
    tqCollection* listACLs(const char* domainName);
    tqCollection* listACLs();
    // Null at once for a list type other than 1 with a user name given.
    tqCollection* listUserACLs(short listType, const char* userName);
    TQString* listUserACLNames(short listType, const char* userName, long& count);
    // KYTLISTUSERACL: request 2 names (PVector of TQString*), 11 ACLs keyed by code.
    TQAny listUserACLs(short listType, TQString userName, short request);
    tqCollection* listPrivileges();
    TQString* listPrivilegeNames(long& count);
    tqCollection* listPrivilegeGroups();
    TQString* listPrivilegeGroupNames(long& count);
    tqCollection* listPrivilegeSets(const char* domainName);
    tqCollection* listPrivilegeSets();
    TQString* listPrivilegeSetNames(const char* domainName, long& count);
    TQString* listPrivilegeSetNames(long& count);

    // ---- updates: the server is brought in line with the object; only
    // differences are sent, deletions before additions.
    long updateACL(TQAccessControlListKYT* acl);
    void updatePrivilege(TQPrivilegeKYT* privilege);
    // The caller's object keeps its own privileges on every path.
    long updatePrivilegeGroup(TQPrivilegeGroupKYT* group);
    long updatePrivilegeSet(TQPrivilegeSetKYT* set);

private:
    PACLMgmtImpKYT(const PACLMgmtImpKYT&) = delete;
    PACLMgmtImpKYT& operator=(const PACLMgmtImpKYT&) = delete;

    // The session's connect handle, taken from the datastore at each call.
    PConnectHandleKYT* _session();
    PPatronInfoKYT* _patronInfo();
    PAdminDomainsMgmtImpKYT* _domainImp();
    long _domainCode(const char* domainName, const char* method);
    tqCollection* _aclsWithRules(PKeyLongCollection* table);
    void _syncDomains(tqCollection* serverDomains, tqCollection* objectDomains, long code, bool ofACL);
    void _defineDomain(const char* procedure, const char* method, short keywordClass, short elementId, int noKeyword,
                       int addFailure, int removeFailure, bool codeInOut, const char* domainName,
                       const char** names, long domainCode, long* codes, long count, short action);
    tqCollection* _privilegesIn(const char* method, const char* enterTrace, const char* leaveTrace,
                                const char* procedure, long code, bool codeInOut, bool namesCode);
    struct _PrivilegeList;
    long _definePrivilegeList(const _PrivilegeList& kind, long id, const TQString& listName,
                              const TQString& description, tqCollection* privileges, short action);
    template <class Fill>
    TQAny _listSimple(const char* procedure, const char* method, int message, short request, long code, long scope,
                      const char* name, bool trimName, bool hasScope, Fill fill);

    TQDatastoreKYT* _ds;
    PLogHolderKYT _log;
    PAdminDomainsMgmtImpKYT* _domains;
    PPatronInfoKYT* _patrons;
};
