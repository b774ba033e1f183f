#pragma once
// The access-control administration of a main-connector datastore:
// privileges, privilege groups and sets, ACLs and their rules, their
// administration domains, listings with caches, and the authorization
// check of the logged-on user. Made and owned by the administration facade;
// the server work goes through an implementation object of its own.
//
// With definition caching on (datastore option 71), each listing reaches the
// server once until clearCache; callers get copies, never cached objects.
#include <map>
#include <string>
#include <vector>

#include "TQString.h"
#include "tqAuthorizationMgmt.h"
#include "vloexport.h"

class PACLMgmtImpKYT;
class PKeyLongCollection;
class TQAccessControlListKYT;
class TQDatastoreAdminKYT;
class TQPrivilegeGroupKYT;
class TQPrivilegeKYT;
class TQPrivilegeSetKYT;
class tqAccessControlList;

class VLO_EXPORT TQAuthorizationMgmtKYT : public tqAuthorizationMgmt {
public:
    // A datastore that is not connected is TQDatastoreError 310.
    explicit TQAuthorizationMgmtKYT(tqDatastore* ds);
    ~TQAuthorizationMgmtKYT() override;

    // ---- administration
    tqPrivilegeSet* createPrivilegeSet() override;
    tqPrivilege* createPrivilege() override;
    tqPrivilegeGroup* createPrivilegeGroup() override;
    tqAccessControlList* createAccessControlList() override;
    void add(tqAccessControlList* acl) override;
    void add(tqPrivilegeGroup* group) override;
    void add(tqPrivilege* privilege) override;
    void add(tqPrivilegeSet* set) override;
    void del(tqAccessControlList* acl) override;
    void del(tqPrivilegeGroup* group) override;
    void del(tqPrivilege* privilege) override;
    void del(tqPrivilegeSet* set) override;
    void update(tqAccessControlList* acl) override;
    void update(tqPrivilegeGroup* group) override;
    void update(tqPrivilege* privilege) override;
    void update(tqPrivilegeSet* set) override;
    // The cached object of that exact name (still the cache's), or null.
    tqAccessControlList* getAccessControlList(const char* name);
    tqPrivilege* getPrivilege(const char* name);
    tqPrivilegeGroup* getPrivilegeGroup(const char* name);
    tqPrivilegeSet* getPrivilegeSet(const char* name);
    void addDomainACL(const char* domainName, const char** aclNames, long count);
    void addDomainPrivilegeSet(const char* domainName, const char** privSetNames, long count);
    void removeDomainACL(const char* domainName, const char** aclNames, long count);
    void removeDomainPrivilegeSet(const char* domainName, const char** privilegeSetNames, long count);
    void addACLRule(long aclCode, const char* userOrGroup, short patronType, long privSetCode);
    void updateACLRule(long aclCode, const char* userOrGroup, short patronType, long privSetCode);
    void deleteACLRule(long aclCode, const char* userOrGroup);
    void setTraceEnabled(int enabled);
    int isTraceEnabled();

    // ---- listings. Flag 0 all, 1 names not beginning with "$KYT", 2 those
    // that do (null and a count of 0 when none is selected).
    TQString* listAccessControlListNames(long& count) override;
    TQString* listAccessControlListNames(long& count, int flag);
    TQString* listAccessControlListNames(const char* domainName, long& count);
    TQString* listAccessControlListNames(const char* domainName, long& count, int flag);
    TQString* listPrivilegeNames(long& count) override;
    TQString* listPrivilegeNames(long& count, int flag);
    TQString* listPrivilegeGroupNames(long& count) override;
    TQString* listPrivilegeGroupNames(long& count, int flag);
    TQString* listPrivilegeSetNames(long& count) override;
    TQString* listPrivilegeSetNames(long& count, int flag);
    TQString* listPrivilegeSetNames(const char* domainName, long& count);
    TQString* listPrivilegeSetNames(const char* domainName, long& count, int flag);
    TQString* listUserAccessControlListNames(short listType, long& count);
    TQString* listUserAccessControlListNames(short listType, const char* userName, long& count);
    TQString* search(tqAccessControlList* acl, long& count);

    tqCollection* listAccessControlLists() override;
    tqCollection* listAccessControlLists(int flag);
    tqCollection* listAccessControlLists(const char* domainName);
    tqCollection* listAccessControlLists(const char* domainName, int flag);
    tqCollection* listPrivileges() override;
    tqCollection* listPrivileges(int flag);
    tqCollection* listPrivilegeGroups() override;
    tqCollection* listPrivilegeGroups(int flag);
    tqCollection* listPrivilegeSets() override;
    tqCollection* listPrivilegeSets(int flag);
    tqCollection* listPrivilegeSets(const char* domainName);
    tqCollection* listPrivilegeSets(const char* domainName, int flag);
    tqCollection* listACLData(const char* aclName);
    tqCollection* listACLData(long aclCode);
    tqCollection* listPrivInGroup(const char* groupName);
    tqCollection* listPrivInGroup(long groupCode);
    tqCollection* listPrivInGroup(const char* groupName, int flag);
    tqCollection* listPrivInGroup(long groupCode, int flag);
    tqCollection* listPrivInSet(const char* setName);
    tqCollection* listPrivInSet(long setCode);
    tqCollection* listPrivInSet(const char* setName, int flag);
    tqCollection* listPrivInSet(long setCode, int flag);
    tqCollection* listUserAccessControlLists(short listType);
    tqCollection* listUserAccessControlLists(short listType, const char* userName);
    // The logged-on user's privilege codes as long values.
    tqCollection* listGeneralPrivileges();

    // ---- single objects (the caller's; null when none)
    tqAccessControlList* retrieveAccessControlList(long aclCode);
    tqAccessControlList* retrieveAccessControlList(const char* aclName) override;
    tqPrivilege* retrievePrivilege(long code);
    tqPrivilege* retrievePrivilege(const char* name) override;
    tqPrivilegeGroup* retrievePrivilegeGroup(long code);
    tqPrivilegeGroup* retrievePrivilegeGroup(const char* name) override;
    tqPrivilegeSet* retrievePrivilegeSet(long code);
    tqPrivilegeSet* retrievePrivilegeSet(const char* name) override;
    tqPrivilegeSet* retrieveUserPrivilegeSet(const char* userName) override;
    tqPrivilegeSet* retrieveUserGroupPrivilegeSet(const char* name) override;

    void clearCache() override;

    // ---- authorization check of the logged-on user: one int per ACL name,
    // 1 when the user holds the privilege on it (array new; the caller's).
    // A negative count or a null list with names is TQUsageError 303.
    int* isAuthorized(char** aclNames, long count, char* privilegeName);

private:
    TQAuthorizationMgmtKYT(const TQAuthorizationMgmtKYT&) = delete;
    TQAuthorizationMgmtKYT& operator=(const TQAuthorizationMgmtKYT&) = delete;

    template <class T>
    struct ObjectCache {
        std::vector<T*> items;
        int filled = 0;
        void clear();
    };
    struct NameCache {
        std::vector<TQString> names;
        int filled = 0;
    };

    int isCached();
    PACLMgmtImpKYT* _impl();
    std::string _logon();
    long _getPrivilegeCode(const char* privilegeName);
    long _getACLCode(const char* aclName);
    long _resolve(const char* name, short keywordClass, std::map<std::string, long>& map, int& loaded);
    void _dropCompiledACL();
    TQString* _filterNames(TQString* names, long length, long& count, int flag);
    TQString* _cachedNames(NameCache& cache, long& count, TQString* (PACLMgmtImpKYT::*list)(long&));
    template <class T, class List>
    tqCollection* _cachedObjects(ObjectCache<T>& cache, List list, bool nullWhenEmpty, bool markRetrieved);

    int _trace;
    std::string _language;
    ObjectCache<TQAccessControlListKYT> _acls;
    ObjectCache<TQPrivilegeKYT> _privileges;
    ObjectCache<TQPrivilegeSetKYT> _sets;
    ObjectCache<TQPrivilegeGroupKYT> _groups;
    NameCache _aclNames;
    NameCache _privilegeNames;
    NameCache _setNames;
    NameCache _groupNames;
    PKeyLongCollection* _compiledACL;
    int _compiledACLLoaded;
    // Whom the compiled ACL was fetched for: user name and logon.
    TQString _compiledFor;
    std::string _compiledLogon;
    PACLMgmtImpKYT* _imp;
    std::string _impLogon;
    std::map<std::string, long> _aclCodes;
    int _aclCodesLoaded;
    std::map<std::string, long> _privilegeCodes;
    int _privilegeCodesLoaded;
};
