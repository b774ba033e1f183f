#pragma once
// The access-control facade of the federated datastore: privileges,
// privilege groups, privilege sets and ACLs created, added, changed,
// deleted, listed and retrieved, ACLs and sets assigned to administration
// domains, single ACL rules, and authorization questions. The catalogue
// work is its implementation object's (PACLMgmtImpFed). With the
// datastore's option 71 at 1 the catalogue-wide lists are kept in memory
// and handed out as copies; this facade's own changes keep them in step.
// Changes are reserved to administrators (2402).
#include "TQString.h"
#include "tqAuthorizationMgmt.h"
#include "vloexport.h"

class PACLMgmtImpFed;
class TQHandle;
class PKeyLongCollection;
class PKeyStringCollection;
class PVector;
class TQAccessControlListFed;
class TQPrivilegeFed;
class TQPrivilegeGroupFed;
class TQPrivilegeSetFed;
class tqCollection;
class tqDatastore;

class VLO_EXPORT TQACLMgmtFed : public tqAuthorizationMgmt {
public:
    TQACLMgmtFed();
    // 310 when the datastore is not connected.
    TQACLMgmtFed(tqDatastore* datastore, int accessLevel);
    explicit TQACLMgmtFed(tqDatastore* datastore);
    ~TQACLMgmtFed() override;

    // The facade of a federated datastore, through its administration
    // object.
    static TQACLMgmtFed* of(tqDatastore* datastore);

    // Binds and makes the implementation object; 310 when not connected.
    void setDatastore(tqDatastore* datastore) override;

    // Whole-catalogue listings: new collections of new objects (null when
    // there is no list) and new name arrays, the caller's.
    tqCollection* listPrivilegeSets() override;
    TQString* listPrivilegeSetNames(long& count) override;
    tqPrivilegeSet* createPrivilegeSet() override;
    // Add stores the new code in the object; del refuses system-defined
    // definitions (codes below 1000) and update one without a code. All
    // refuse non-administrators (2402) before anything is sent.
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
    tqPrivilegeSet* retrievePrivilegeSet(const char* name) override;
    // The user's privilege set (the group form looks the name up as a user).
    tqPrivilegeSet* retrieveUserPrivilegeSet(const char* userName) override;
    tqPrivilegeSet* retrieveUserGroupPrivilegeSet(const char* name) override;
    tqCollection* listPrivileges() override;
    TQString* listPrivilegeNames(long& count) override;
    tqPrivilege* createPrivilege() override;
    // Found by name with the blanks around it stripped on both sides.
    tqPrivilege* retrievePrivilege(const char* name) override;
    tqCollection* listPrivilegeGroups() override;
    TQString* listPrivilegeGroupNames(long& count) override;
    tqPrivilegeGroup* createPrivilegeGroup() override;
    tqPrivilegeGroup* retrievePrivilegeGroup(const char* name) override;
    tqCollection* listAccessControlLists() override;
    TQString* listAccessControlListNames(long& count) override;
    tqAccessControlList* createAccessControlList() override;
    tqAccessControlList* retrieveAccessControlList(const char* name) override;
    // Empties the eight lists and the ACL index; the compiled ACLs too.
    void clearCache() override;

    virtual tqCollection* getAccessControlLists();
    virtual TQString* getACLNames(long& count);
    virtual TQString* getPrivilegeSetNames(long& count);
    virtual tqCollection* getPrivilegeSets();
    // Deletes the definition of that name, as del does.
    virtual void removeAccessControlList(const char* name);
    virtual void removePrivilegeSet(const char* name);
    // 1 when the set holds the privilege.
    virtual int isAuthorized(int privilegeCode, tqPrivilegeSet* set);
    // Whether the ACL grants the privilege to the user (nameKind 1) or the
    // group (2): 303 without an ACL name, 531 for a missing ACL, 527 for
    // another kind.
    virtual int isAuthorized(int privilegeCode, const char* aclName, const char* name, short nameKind);
    // Per ACL name, 1 when the logged-on user's compiled ACLs grant the
    // privilege through it; a new array of `count` the caller deletes.
    int* isAuthorized(char** aclNames, long count, char* privilegeName);

    // The cached objects of that name, still the facade's; null when the
    // lists do not hold one.
    TQAccessControlListFed* getAccessControlList(const char* name);
    TQPrivilegeFed* getPrivilege(const char* name);
    TQPrivilegeGroupFed* getPrivilegeGroup(const char* name);
    TQPrivilegeSetFed* getPrivilegeSet(const char* name);

    void addDomainACL(const char* domainName, const char** aclNames, long count);
    void addDomainPrivilegeSet(const char* domainName, const char** privSetNames, long count);
    void removeDomainACL(const char* domainName, const char** aclNames, long count);
    void removeDomainPrivilegeSet(const char* domainName, const char** setNames, long count);
    // Patron types 0 user, 1 group, 2 the public patron "KYTPUBLC".
    void addACLRule(long aclCode, const char* userId, short patronType, long privSetCode);
    void updateACLRule(long aclCode, const char* userId, short patronType, long privSetCode);
    void deleteACLRule(long aclCode, const char* userId);

    // Listings of one administration domain (2655 for an unknown one).
    tqCollection* listAccessControlLists(const char* domain);
    TQString* listAccessControlListNames(const char* domain, long& count);
    tqCollection* listPrivilegeSets(const char* domain);
    TQString* listPrivilegeSetNames(const char* domain, long& count);
    tqCollection* listUserAccessControlLists(short userACLType);
    tqCollection* listUserAccessControlLists(short userACLType, const char* domain);
    TQString* listUserAccessControlListNames(short userACLType, long& count);
    TQString* listUserAccessControlListNames(short userACLType, const char* domain, long& count);
    TQString* search(tqAccessControlList* acl, long& count);
    // Rules and members; failures become 2559, 2555 and 2551.
    tqCollection* listACLData(const char* aclName);
    tqCollection* listACLData(long aclCode);
    tqCollection* listPrivInGroup(const char* groupName);
    tqCollection* listPrivInGroup(long groupCode);
    tqCollection* listPrivInSet(const char* setName);
    tqCollection* listPrivInSet(long setCode);
    tqAccessControlList* retrieveAccessControlList(long code);
    tqPrivilege* retrievePrivilege(long code);
    tqPrivilegeGroup* retrievePrivilegeGroup(long code);
    tqPrivilegeSet* retrievePrivilegeSet(long code);
    // The logged-on user's general privilege codes (TQAny longs).
    tqCollection* listGeneralPrivileges();

    // Selector: 0 all, 1 user-defined, 2 system-defined (names beginning
    // "$KYT"); others select nothing (null).
    tqCollection* listAccessControlLists(const char* domain, int which);
    tqCollection* listPrivilegeSets(const char* domain, int which);
    tqCollection* listAccessControlLists(int which);
    tqCollection* listPrivileges(int which);
    tqCollection* listPrivilegeSets(int which);
    tqCollection* listPrivilegeGroups(int which);
    tqCollection* listPrivInGroup(const char* groupName, int which);
    tqCollection* listPrivInGroup(long groupCode, int which);
    tqCollection* listPrivInSet(const char* setName, int which);
    tqCollection* listPrivInSet(long setCode, int which);
    TQString* listAccessControlListNames(const char* domain, long& count, int which);
    TQString* listPrivilegeSetNames(const char* domain, long& count, int which);
    TQString* listAccessControlListNames(long& count, int which);
    TQString* listPrivilegeNames(long& count, int which);
    TQString* listPrivilegeSetNames(long& count, int which);
    TQString* listPrivilegeGroupNames(long& count, int which);

    // Option 71 of the datastore; caching is switched there only (482).
    int isCacheEnabled();
    void setCacheEnabled(int enabled);
    void setTraceEnabled(int on) { _traceEnabled = on; }
    int isTraceEnabled() { return _traceEnabled; }
    void setAccessLevel(int level) { _accessLevel = level; }

private:
    TQACLMgmtFed(const TQACLMgmtFed&) = delete;
    TQACLMgmtFed& operator=(const TQACLMgmtFed&) = delete;

    void _initCaches();
    void _bindOrRelease(tqDatastore* datastore);
    void _release();
    int _isCached();
    PACLMgmtImpFed* _imp();
    void _adminOnly(const char* function);
    void _dropCompiled();
    TQString* _names(PVector* cache, int& flag, TQString* (PACLMgmtImpFed::*list)(long&), long& count);
    TQString* _filterNames(TQString* names, long n, long& count, int which);
    template <class T>
    tqCollection* _objects(PVector* cache, int& flag, tqCollection* (PACLMgmtImpFed::*list)(), bool indexACLs);
    template <class T>
    void _fill(PVector* cache, int& flag, tqCollection* listed, tqCollection* result, bool indexACLs);

    // The object list and name list that cache one kind of definition, each
    // with the switch that says it was filled.
    struct Lists {
        PVector* objects;
        int& objectsFilled;
        PVector* names;
        int& namesFilled;
    };
    Lists _lists(TQPrivilegeFed*);
    Lists _lists(TQPrivilegeGroupFed*);
    Lists _lists(TQPrivilegeSetFed*);
    Lists _lists(TQAccessControlListFed*);
    template <class T, class Store, class Copy>
    void _add(T* object, Store store, Copy copy);
    template <class T, class Remove>
    void _del(T* object, unsigned long systemRefusal, Remove remove);
    template <class T, class Change>
    void _update(T* object, unsigned long codeRefusal, Change change);

    // One ACL rule as the catalogue's rule call takes it (action 1 add,
    // 2 update, 3 delete).
    struct Rule {
        long aclCode;
        TQString user;
        short patronType;
        long privSetCode;
        int action;
    };
    void _writeRule(const char* function, const Rule& rule, unsigned long refusal, bool namesSet);

    int _traceEnabled = 1;
    int _aclListCached = 0;
    int _privilegeListCached = 0;
    int _privilegeSetListCached = 0;
    int _privilegeGroupListCached = 0;
    int _aclNamesCached = 0;
    int _privilegeNamesCached = 0;
    int _privilegeSetNamesCached = 0;
    int _privilegeGroupNamesCached = 0;
    int _compiledACLCached = 0;
    int _accessLevel = 0;
    PVector* _aclCache = nullptr;
    PVector* _privilegeCache = nullptr;
    PVector* _privilegeSetCache = nullptr;
    PVector* _privilegeGroupCache = nullptr;
    PVector* _aclNameCache = nullptr;
    PVector* _privilegeNameCache = nullptr;
    PVector* _privilegeSetNameCache = nullptr;
    PVector* _privilegeGroupNameCache = nullptr;
    PKeyLongCollection* _compiledACLCache = nullptr;
    // Whose compiled ACLs the map holds: another logged-on user's must not
    // answer for this one.
    TQString _compiledFor;
    PKeyStringCollection* _aclCodeIndex = nullptr;
    PACLMgmtImpFed* _impl = nullptr;
    TQHandle* _session = nullptr;   // the logon _impl was made under
};
