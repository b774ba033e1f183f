#pragma once
// The user management of the federated datastore: user and group
// definitions listed, retrieved, added, updated and deleted through the
// user implementation (PUserMgmtImpFed), with four caches that spare
// repeated catalogue-wide listings while the datastore's option 71 is 1;
// the member-server account mappings of the logged-on user for the
// datastore's member logons. Changes of definitions and group mappings are
// reserved to administrators (2402).
#include "PGroupMembershipFed.h"
#include "TQString.h"
#include "tqUserManagement.h"
#include "vloexport.h"

class PUserMgmtImpFed;
class TQHandle;
class TQCommonPrivilege;
class PVector;
class TQGroupMapDataFed;
class TQUserDataFed;
class TQUserGroupDataFed;
class TQUserMapDataFed;
class tqCollection;
class tqPrivilegeSet;

class VLO_EXPORT TQUserMgmtFed : public tqUserManagement, public PGroupMembershipFed {
public:
    explicit TQUserMgmtFed(tqDatastore* datastore);
    ~TQUserMgmtFed() override;

    using tqUserManagement::addUser;
    using tqUserManagement::addUserGroup;

    // Binds the facade, makes its implementation for a federated
    // datastore, and empties the caches.
    void setDatastore(tqDatastore* datastore) override;
    void clearCache() override;
    tqUserDef* createUserDef() override;
    tqUserGroupDef* createUserGroupDef() override;

    // A switch kept for callers; the facade itself writes no trace lines.
    void setTraceEnabled(int enabled) { _traceEnabled = enabled; }
    int isTraceEnabled() { return _traceEnabled; }
    // Kept for callers; no operation of the facade reads it.
    void setDefLanguage(const char* languageCode) { _defLanguage = languageCode != nullptr ? languageCode : ""; }
    // The user the bound datastore is logged on as (the name an empty
    // user name stands for in getCommonPrivilege); empty without one.
    TQString getCurrentLogonUser();

    // New definitions, names upper-cased; the caller owns them.
    tqUserDef* retrieveUserDef(const char* userName) override;
    tqUserGroupDef* retrieveUserGroupDef(const char* groupName) override;
    // Administrators only. The user's name is upper-cased into the
    // definition: over 32 characters 590 (591 for a group), a character
    // other than letters, digits, blank and @#$%-._ 303.
    void add(tqUserDef* user) override;
    void add(tqUserGroupDef* group) override;
    void addUser(TQUserDataFed& user);
    void addUserGroup(TQUserGroupDataFed& group);
    // Administrators only; 303 for an empty name; the caller's definition
    // ends as it was passed.
    void update(tqUserDef* user) override;
    void update(tqUserGroupDef* group) override;
    void updateUser(TQUserDataFed& user);
    void updateUserGroup(TQUserGroupDataFed& group);
    // Administrators only.
    void delUser(const char* userName) override;
    void delUserGroup(const char* groupName) override;
    void del(tqUserDef* user) override;
    void del(tqUserGroupDef* group) override;
    void removeUser(const char* userName);
    void removeUserGroup(const char* groupName);

    // Catalogue-wide listings answer from the caches while option 71 is 1
    // (copies; definitions never carry a password); the listings of one
    // domain always ask the catalogue. 313 for another option value.
    tqCollection* listUserDefs() override;
    tqCollection* listUserDefs(const char* domainName);
    tqCollection* listUserGroupDefs() override;
    tqCollection* listUserGroupDefs(const char* domainName);
    TQString* listUserNames(long& count);
    TQString* listUserNames(const char* domainName, long& count);
    TQString* listUserGroupNames(long& count);
    TQString* listUserGroupNames(const char* domainName, long& count);
    TQString* listUsers(long& count) override;
    TQString* listUsers(const char* domainName, long& count);
    TQString* listUserGroups(long& count) override;
    TQString* listUserGroups(const char* domainName, long& count);
    // listUserDefs(); with a domain name, the users of that domain.
    tqCollection* listUserData();
    tqCollection* listUserData(const char* domainName);
    // Not offered by the federated datastore: null.
    tqCollection* listUsersI();
    // The cached definition of that name (the facade's), or null.
    TQUserDataFed* getUser(const char* userName);
    TQUserGroupDataFed* getUserGroup(const char* groupName);
    // The user's privilege set, new, or null.
    tqPrivilegeSet* getUserPrivilege(const char* userName);
    // 2402 unless the logged-on user is an administrator.
    void adminOnly();

    // Member-server account mappings; a change of the user's mappings makes
    // the datastore read them again at its next member logon. Another
    // user's mappings, group mappings and the switches are the
    // administrators'.
    void addMapUser(TQUserMapDataFed& map);
    void updateMapUser(TQUserMapDataFed& map);
    void addOwnMapUser(TQUserMapDataFed& map);
    void updateOwnMapUser(TQUserMapDataFed& map);
    void removeMapUser(const char* serverName);
    void removeMapUser(const char* mapUserName, const char* serverName);
    void changeMapPassword(const char* serverName, const char* newPassword);
    void changeMapPassword(const char* serverName, const char* oldPassword, const char* newPassword);
    tqCollection* listMapUsers(const char* userName);
    tqCollection* listGroupMapping(const char* groupName);
    void addGroupMapping(TQGroupMapDataFed& map);
    void updateGroupMapping(TQGroupMapDataFed& map);
    void removeGroupMapping(const char* groupName, const char* serverName);
    void setGroupMappingEnabled(int enabled);
    void setUserMappingEnable(int enabled);
    int isGroupMappingEnabled();

    // Members: the group is retrieved, changed in memory and sent once with
    // update; a member already there is 2601, a missing one 2602, and
    // nothing is sent then. Administrators only.
    void addToGroup(const char* groupName, const char* userName) override;
    void addUsersToGroup(const char* groupName, const char** userNames, long count);
    void removeFromGroup(const char* groupName, const char* userName) override;
    void removeUsersFromGroup(const char* groupName, const char** userNames, long count);
    // Names upper-cased; new results the caller owns.
    tqCollection* listUsersInGroup(const char* groupName) override;
    tqCollection* listGroupsForUser(const char* userName);
    // The members' names; null (count as it was) for none.
    TQString* listGroupUsers(const char* groupName, long& count);
    // 1 for an administrator.
    int getAccessLevel(const char* userName);
    // The privileges of the user's set (the logged-on user's for an empty
    // name) as a new common privilege, or null.
    TQCommonPrivilege* getCommonPrivilege(const char* userName);
    // Not supported by the federated datastore: 482.
    void addGroupCoordinator(const char* groupName, const char* coordinator);
    void updateGroupCoordinator(const char* groupName, const char* coordinator);
    void removeGroupCoordinator(const char* groupName);
    TQString getGroupCoordinator(const char* groupName);
    TQString* getWFPotentialCoordinators(long& count);

    // 1 when FAOPTIONS turns user (1) or group (8) mapping on.
    int isUserMappingEnable();
    // The logged-on user's FAUSERMAP accounts as TQUserMapDataFed objects
    // (TQAny values of type 17) with their passwords deciphered.
    tqCollection* listMapUsers();
    // 1 when the user's privilege set on the library server holds 800 or
    // one of 900 to 908; a user the server does not know fails there.
    int isAdminUser(const char* userName) override;
    // The groups of a user (at most 32 characters; 303 otherwise), through
    // the library server; 2604 when it refuses.
    TQString* listGroupNamesForUser(const char* userName, long& count) override;
    // A password is checked by a logon to the federated library server on a
    // connection of its own. checkUser: 0 for a wrong password, else 1 for
    // an administrator and 0 for others. validateUser: 2404 for a user
    // without a definition, 2407 for a wrong password.
    long checkUser(const char* userName, const char* password);
    void validateUser(const char* userName, const char* password);
    // Another user's password is the administrators' (2402). The
    // three-argument form first proves the old password (2407 when wrong,
    // nothing changed); the one-argument form changes the logged-on user's.
    void changePassword(const char* userId, const char* oldPassword, const char* newPassword) override;
    void changePassword(const char* userId, const char* newPassword);
    void changePassword(const char* newPassword);

private:
    TQUserMgmtFed(const TQUserMgmtFed&) = delete;
    TQUserMgmtFed& operator=(const TQUserMgmtFed&) = delete;

    int _isCached();
    PUserMgmtImpFed* _imp();
    tqDatastore* _requiredDatastore(const char* function);
    void _clearUserMaps();
    void _ownOrAdmin(const TQString& userName);
    bool _isUsersPassword(const char* userName, const char* password);
    void _requireUsersPassword(const char* userName, const char* password, const char* function);
    template <class T>
    tqCollection* _definitions(PVector* cache, int& flag, tqCollection* listed);
    TQString* _names(PVector* cache, int& flag, TQString* listed, long& count);

    TQString _currentLogonUser;
    TQString _defLanguage;
    int _traceEnabled = 0;
    PVector* _userDefCache = nullptr;
    PVector* _groupDefCache = nullptr;
    PVector* _userNameCache = nullptr;
    PVector* _groupNameCache = nullptr;
    int _userDefsCached = 0;
    int _groupDefsCached = 0;
    int _userNamesCached = 0;
    int _groupNamesCached = 0;
    PUserMgmtImpFed* _impl = nullptr;
    // The logon the implementation was made under.
    TQHandle* _impSession = nullptr;
    TQString _impUser;
};
