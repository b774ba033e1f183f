#pragma once
#include "PBoundToDatastore.h"
#include "TQString.h"
#include "vloexport.h"

class tqCollection;
class tqProfile;
class tqUserDef;
class tqUserGroupDef;

// Administration of the users and user groups of one datastore. The base
// holds the datastore (not owned) and answers every other operation with
// TQUsageError 341 naming it, so a connector overrides what it supports.
// Connectors keep this order of operations. Name lists are new arrays
// (delete[] by the caller) whose length goes to count; definition lists are
// new collections of TQAny values pointing to the definitions.
class VLO_EXPORT tqUserManagement : public PBoundToDatastore {
public:
    tqUserManagement();
    ~tqUserManagement() override;

    virtual tqUserDef* retrieveUserDef(const char* userName);
    virtual void add(tqUserGroupDef* group);
    virtual void add(tqUserDef* user);
    virtual void addUser(const char* userName, const char* password, tqProfile* profile);
    virtual void addUser(const char* userName, const char* password);
    virtual tqUserDef* createUserDef();
    virtual void update(tqUserGroupDef* group);
    virtual void update(tqUserDef* user);
    virtual void changePassword(const char* userId, const char* oldPassword, const char* newPassword);
    virtual void delUser(const char* userName);
    virtual void del(tqUserGroupDef* group);
    virtual void del(tqUserDef* user);
    virtual void deleteUserDef(const char* userName);
    virtual int isAdminUser(const char* userName);
    virtual TQString* listUsers(long& count);
    virtual TQString* listUserGroups(long& count);
    virtual tqCollection* listUserDefs();
    virtual tqCollection* listUserGroupDefs();
    virtual tqUserGroupDef* createUserGroupDef();
    virtual tqUserGroupDef* retrieveUserGroupDef(const char* groupName);
    virtual void addUserGroup(const char* groupName, tqProfile* profile);
    virtual void addUserGroup(const char* groupName);
    virtual void delUserGroup(const char* groupName);
    virtual void deleteUserGroupDef(const char* groupName);
    // Group name first, user name second.
    virtual void addToGroup(const char* groupName, const char* userName);
    virtual void removeFromGroup(const char* groupName, const char* userName);
    virtual void clearCache();

private:
    tqUserManagement(const tqUserManagement&) = delete;
    tqUserManagement& operator=(const tqUserManagement&) = delete;
};
