#pragma once
// User and group management of a main-connector datastore: adding,
// updating, deleting, listing and retrieving users and groups, passwords,
// and whether a user is an administrator. The server work goes through an
// implementation object of its own; with definition caching on (datastore
// option 71) the user and group lists are kept in memory and callers get
// copies, which never carry a password.
#include <string>
#include <vector>

#include "TQString.h"
#include "tqUserManagement.h"
#include "vloexport.h"

class PUserMgmtImpKYT;
class TQAuthorizationMgmtKYT;
class TQDatastoreAdminKYT;
class TQUserDefKYT;
class TQUserGroupDefKYT;

class VLO_EXPORT TQUserMgmtKYT : public tqUserManagement {
public:
    explicit TQUserMgmtKYT(tqDatastore* ds);
    ~TQUserMgmtKYT() override;

    void setDatastore(tqDatastore* ds) override;
    tqUserDef* retrieveUserDef(const char* userId) override;
    void add(tqUserGroupDef* group) override;
    void add(tqUserDef* user) override;
    tqUserDef* createUserDef() override;
    void update(tqUserGroupDef* group) override;
    void update(tqUserDef* user) override;
    // One's own password changes only with the right old one (checked with
    // a logon by the datastore); another user's is an administrative reset.
    void changePassword(const char* userId, const char* oldPassword, const char* newPassword) override;
    void delUser(const char* userId) override;
    void del(tqUserGroupDef* group) override;
    void del(tqUserDef* user) override;
    // 0 also when the administrators' set 3 lists nothing or cannot be read.
    int isAdminUser(const char* userId) override;
    TQString* listUsers(long& count) override;
    TQString* listUserGroups(long& count) override;
    tqCollection* listUserDefs() override;
    tqCollection* listUserGroupDefs() override;
    tqUserGroupDef* createUserGroupDef() override;
    tqUserGroupDef* retrieveUserGroupDef(const char* groupName) override;
    void delUserGroup(const char* groupName) override;
    void clearCache() override;

    // Sets `newPassword` for `userId`; an empty one is TQException 7175.
    void changePassword(const char* userId, const char* newPassword);
    void changePassword(const char* newPassword);
    TQString* listUsers(const char* domainName, long& count);
    TQString* listUserNames(long& count);
    TQString* listUserNames(const char* domainName, long& count);
    TQString* listUserGroups(const char* domainName, long& count);
    TQString* listUserGroupNames(long& count);
    TQString* listUserGroupNames(const char* domainName, long& count);
    TQString* listActiveUserNames(long& count);
    TQString* listActiveUserNames(const char* domainName, long& count);
    tqCollection* listUserGroupDefs(const char* domainName);
    tqCollection* listUsersInGroup(const char* groupName);
    tqCollection* listGroupsForUser(const char* userId);
    // The cached definition itself (still the cache's), or null.
    tqUserDef* getUserDef(const char* userId);
    tqUserGroupDef* getUserGroupDef(const char* groupName);
    void removeUserDef(const char* userId);
    TQString getUserDomain(const char* userId);
    long getUserPrivilege(const char* userId);
    long getAccessLevel();
    void adminOnly();
    void setTraceEnabled(int enabled);
    int isTraceEnabled();

private:
    TQUserMgmtKYT(const TQUserMgmtKYT&) = delete;
    TQUserMgmtKYT& operator=(const TQUserMgmtKYT&) = delete;

    struct Names {
        std::vector<TQString> names;
        int loaded = 0;
    };

    int isCached();
    PUserMgmtImpKYT* _impl();
    tqDatastore* _requiredDatastore(const char* function);
    TQAuthorizationMgmtKYT* _authorizationMgmt();
    TQString* _cachedNames(Names& cache, long& count, TQString* (PUserMgmtImpKYT::*list)(long&));
    void _dropUsers();
    void _dropGroups();

    int _trace;
    std::vector<TQUserDefKYT*> _users;
    std::vector<TQUserGroupDefKYT*> _groups;
    Names _userNames;
    Names _groupNames;
    Names _activeNames;
    int _usersLoaded;
    int _groupsLoaded;
    PUserMgmtImpKYT* _imp;
};
