#pragma once
#include "PBoundToDatastore.h"
#include "TQString.h"
#include "vloexport.h"

class tqAccessControlList;
class tqCollection;
class tqPrivilege;
class tqPrivilegeGroup;
class tqPrivilegeSet;

// Administration of the access-control definitions of one datastore:
// privileges, privilege groups, privilege sets and access-control lists.
// The base holds the datastore (not owned) and answers every other
// operation with TQUsageError 341 naming it. Connectors keep this order of
// operations; the overloads of add, del and update come in the order list,
// group, privilege, set. Name lists are new arrays (delete[] by the caller)
// whose length goes to count; definition lists are new collections of TQAny
// values pointing to the definitions.
class VLO_EXPORT tqAuthorizationMgmt : public PBoundToDatastore {
public:
    tqAuthorizationMgmt();
    ~tqAuthorizationMgmt() override;

    virtual tqCollection* listPrivilegeSets();
    virtual TQString* listPrivilegeSetNames(long& count);
    virtual tqPrivilegeSet* createPrivilegeSet();
    virtual void add(tqAccessControlList* acl);
    virtual void add(tqPrivilegeGroup* group);
    virtual void add(tqPrivilege* privilege);
    virtual void add(tqPrivilegeSet* set);
    virtual void del(tqAccessControlList* acl);
    virtual void del(tqPrivilegeGroup* group);
    virtual void del(tqPrivilege* privilege);
    virtual void del(tqPrivilegeSet* set);
    virtual void deletePrivilegeSet(const char* name);
    virtual void update(tqAccessControlList* acl);
    virtual void update(tqPrivilegeGroup* group);
    virtual void update(tqPrivilege* privilege);
    virtual void update(tqPrivilegeSet* set);
    virtual tqPrivilegeSet* retrievePrivilegeSet(const char* name);
    virtual tqPrivilegeSet* retrieveUserPrivilegeSet(const char* userName);
    virtual tqPrivilegeSet* retrieveUserGroupPrivilegeSet(const char* groupName);
    virtual tqCollection* listPrivileges();
    virtual TQString* listPrivilegeNames(long& count);
    virtual tqPrivilege* createPrivilege();
    virtual void deletePrivilege(const char* name);
    virtual tqPrivilege* retrievePrivilege(const char* name);
    virtual tqCollection* listPrivilegeGroups();
    virtual TQString* listPrivilegeGroupNames(long& count);
    virtual tqPrivilegeGroup* createPrivilegeGroup();
    virtual void deletePrivilegeGroup(const char* name);
    virtual tqPrivilegeGroup* retrievePrivilegeGroup(const char* name);
    virtual tqCollection* listAccessControlLists();
    virtual TQString* listAccessControlListNames(long& count);
    virtual tqAccessControlList* createAccessControlList();
    virtual void deleteAccessControlList(const char* name);
    virtual tqAccessControlList* retrieveAccessControlList(const char* name);
    virtual void clearCache();

private:
    tqAuthorizationMgmt(const tqAuthorizationMgmt&) = delete;
    tqAuthorizationMgmt& operator=(const tqAuthorizationMgmt&) = delete;
};
