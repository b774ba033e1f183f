#pragma once
// User management of the federated connector: the calls of the federated
// library server's administration procedures and the member-server account
// mappings kept in the catalogue (FAUSERMAP, FAGROUPMAP, FAOPTIONS). Every
// call runs on the catalogue connection, which all implementation objects
// of one federated datastore share with their transaction; a write is one
// unit of work that commits at its end and rolls back on any failure.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "PCatalogueSessionFed.h"
#include "TQAny.h"

#include "TQString.h"
#include "vloexport.h"

class PAdminDomainsMgmtImpFed;
struct PBoundValueFed;
class PConnectHandleFed;
class PSpCallFed;
class PVector;
class TQACLMgmtFed;
class TQUserDataFed;
class TQUserGroupDataFed;
class tqPrivilegeSet;
class tqService;
class tqUserDef;
class tqUserGroupDef;
class TQGroupMapDataFed;
class TQHandle;
class TQUserMapDataFed;
class tqCollection;
class tqDatastore;
class tqLog;

// The administration domains the checks of a definition name, and the
// privilege that makes a set's default domain the super-domain.
VLO_EXPORT extern const TQString PUBLIC_DOMAIN;
VLO_EXPORT extern const TQString SUPER_DOMAIN;
VLO_EXPORT extern const TQString DEFAULT_DOMAIN;
VLO_EXPORT extern const TQString SYSTEM_SUPER_DOMAIN_ADMIN;

class VLO_EXPORT PUserMgmtImpFed : public PCatalogueSessionFed {
public:
    // 310 when `datastore` is not connected.
    explicit PUserMgmtImpFed(tqDatastore* datastore);
    virtual ~PUserMgmtImpFed();

    // Releases one statement of a call; 394 when the client refuses.
    void freeHandle(void* hstmt);
    // One complete statement on the catalogue, committed; rolled back on
    // failure.
    void _updateDB(TQString statement);
    TQString lastSQLState() const { return _lastSQLState; }

    // The logged-on user's mappings, passwords plain. A failed read raises
    // (394): a partial list would log members on with the wrong account.
    tqCollection* listMapUsers();
    // A user's or group's mappings, without passwords.
    tqCollection* listMapUsers(const char* userName);
    tqCollection* listGroupMapping(const char* groupName);

    // Writes name the member server by its name: 2406 when no server has
    // it. Adds refuse an existing mapping (2541), updates and removes one
    // that does not exist (2542). Adds and updates leave the stored form of
    // the password in the record. Federated user names are upper-cased.
    void addMapUser(TQUserMapDataFed& map);
    void addOwnMapUser(TQUserMapDataFed& map);
    void updateMapUser(TQUserMapDataFed& map);
    void updateOwnMapUser(TQUserMapDataFed& map);
    void removeMapUser(const char* mapUserName, const char* serverName);
    void removeMapUser(const char* serverName);
    // 2405 when the old password is not the stored one.
    void changeMapPassword(const char* serverName, const char* oldPassword, const char* newPassword);
    void changeMapPassword(const char* serverName, const char* newPassword);
    void addGroupMapping(TQGroupMapDataFed& map);
    void updateGroupMapping(TQGroupMapDataFed& map);
    void removeGroupMapping(const char* groupName, const char* serverName);

    // FAOPTIONS CONTROL: bit 1 user mapping, bit 8 group mapping; each
    // switch reads and writes its own bit and keeps the others.
    int isUserMappingEnabled();
    int isGroupMappingEnabled();
    void setUserMappingEnabled(int enabled);
    void setGroupMappingEnabled(int enabled);

    // KYTLISTUSER. Mode 1 a collection of new definitions with the names
    // of their domains and privilege sets, 2 the one definition of
    // `userName` (null when none), 3 a collection of new name strings;
    // other modes an empty value. An empty name or description is no
    // filter; a name over 32 characters is refused (590), a description
    // over 128 (303). The server's password never enters a definition.
    TQAny listRetrieveUsers(const char* userDesc, const char* userName, long domainId, short mode);

    // KYTLISTGROUP: mode 1 new group definitions with their domain names,
    // 2 the one of `groupName` (null when none), 3 new name strings.
    TQAny listRetrieveUserGroups(const char* description, const char* groupName, long domainId, short mode);
    // The members of a group and the groups of a user as new definitions
    // (a null element where a definition was not found).
    tqCollection* listUsersInGroup(const char* groupName);
    tqCollection* listGroupsForUser(const char* userName);
    TQString* listGroupNamesForUser(const char* userName, long& count);

    // One user definition, new; 2618 when the server has none.
    tqUserDef* retrieveUserDef(const char* userName);
    // Each a unit of work, committed at its end, rolled back on failure.
    // The user joins the groups of its definition, each given a copy.
    void addUserDef(TQUserDataFed* user);
    void addUserGroupDef(TQUserGroupDataFed* group);
    // A new group definition with its members, marked read; 2599 when none.
    tqUserGroupDef* retrieveUserGroupDef(const char* groupName);
    // Moves the user into and out of groups to match its definition (never
    // out of KYTPUBLC).
    void updateUserDef(TQUserDataFed* user);
    // Adds and removes members to match the definition.
    void updateUserGroupDef(TQUserGroupDataFed* group);
    void delUserDef(const char* userName);
    void delUserGroupDef(const char* groupName);
    // Action 4 for the logged-on user, 2 for another; 2675 when the server
    // holds no password for the user, for a system password and for an
    // empty new one.
    void changePassword(const char* userName, const char* newPassword);
    // FAOPTIONS CONTROL, 0 without a row.
    long getControlFlags();
    // The workflow side of the definitions, when CONTROL has bit 2.
    void addWFUser(TQUserDataFed* user);
    void updateWFUser(TQUserDataFed* user);
    void deleteWFUser(const char* userName);
    void addWFGroup(TQUserGroupDataFed* group);
    void deleteWFGroup(const char* groupName);

    // KYTDEFINEUSER: 1 add, 2 update, 3 delete, 4 the logged-on user's own
    // password. Does not commit. 583 for a password of 32 characters or
    // more, 2655 for a named domain the server does not know; texts longer
    // than their parameters are refused (590, 303).
    void defineUser(TQUserDataFed* user, short action);
    // KYTDEFINEGROUP with the members (element 105) for 1 and 3. Does not
    // commit. 2655 for an unknown domain, 2671 for a member without a name,
    // 394 when the parameter block cannot be bound.
    void defineUserGroup(TQUserGroupDataFed* group, short action);

    // Password rules of an add (1) or update (2): 582 without a password
    // (an update keeps the server's), 583 for 32 characters or more, 585
    // for an expiration over 65535 days, 2675 for a password change the
    // server's system users do not allow.
    void validatePswd(TQUserDataFed* user, short action);
    // Completes the user's domain and privilege set; 582 without a set,
    // 2616 when the set belongs neither to the domain nor to PublicDomain.
    void validateDomains(TQUserDataFed* user);
    void validateGroupDomain(TQUserGroupDataFed* group);
    // Administration domains (class 17) by name and id: -1 and "" when
    // none; other classes are not served.
    long retrieveID(short keywordClass, const char* name);
    TQString retrieveName(short keywordClass, long id);
    long getPrivSetCodeByName(TQString name);
    TQString privSetNameFromList(long code);
    // "SuperDomain" for a set holding SystemSuperDomainAdmin, else
    // "DefaultDomain" (also for a set that does not exist).
    TQString defaultDomainForPrivSet(TQString privSetName);
    // The user's privilege set, new, or null; 2404 for an unknown user.
    tqPrivilegeSet* getUserPrivilegeSet(const char* userName);
    int hasSuperWorkflowPriv(TQUserDataFed* user);
    // Not supported: 482.
    TQString getGroupCoordinator(const char* groupName);
    // The first connected service of type "ZOPA"; 2521 when none.
    tqService* getWFService();

    // Names and definitions for the facade, of one administration domain
    // or of all: names null (count 0) when there are none; definition
    // collections new, with the groups' members. A domain name that does
    // not exist is 2655, never a listing of every domain.
    TQString* listUserNames(const char* domainName, long& count);
    TQString* listUserNames(long& count);
    TQString* listUserGroupNames(const char* domainName, long& count);
    TQString* listUserGroupNames(long& count);
    tqCollection* listUserDefs(const char* domainName);
    tqCollection* listUserDefs();
    tqCollection* listUserGroupDefs(const char* domainName);
    tqCollection* listUserGroupDefs();
    tqCollection* listUsersOfGroup(const char* groupName);
    // Keywords (code, name) of the privilege sets and of the
    // administration domains, new; free with freePrivSetList.
    PVector* listPrivSetKeywords();
    static void freePrivSetList(PVector* list);
    PVector* listAdminDomains();

    // The system password duration in days (KYTLISTCNTRLPARM); 0 without
    // a row.
    short getSysPswdDurationTime();
    // "2099-12-31" for 0 (and for -2 while the system duration is 0),
    // else today plus the days (the system duration for -2).
    TQString getPswdExpireDate(int days);
    // Days to an expiration date text: 0 never, -1 passed; 397 for a
    // date the calendar cannot hold.
    static long pswdExpireDurationTime(TQString date);

    // The catalogue's stored form of a member-server password and back,
    // under the scrambler's installed key; callers wipe the plain text.
    static TQString encryptPassword(const char* plain);
    static TQString decryptPassword(const char* stored);

private:

    std::map<long, TQString> _domainNames();
    std::map<long, TQString> _privSetNames();
    // A step of listRetrieveUsers.
    void _readUserRows(PSpCallFed& call, short mode, std::vector<std::unique_ptr<TQUserDataFed>>& users,
                       std::vector<TQString>& names);
    TQACLMgmtFed* _acl();
    long _domainOf(const char* domainName, const char* function);
    TQString* _namesOf(tqCollection* listed, long& count);
    tqCollection* _withMembers(tqCollection* groups);
    std::vector<TQString> _memberNames(const char* procedure, const char* name, int message, const char* function);
    template <class F>
    void _unitOfWork(const char* function, F&& work);
    template <class Def>
    void _deleteDef(const char* name, const char* function, void (PUserMgmtImpFed::*define)(Def*, short),
                    void (PUserMgmtImpFed::*deleteWF)(const char*));
    long _control(const char* function);
    void _setControlBit(long bit, int enabled, const char* function);
    long _serverId(const TQString& serverName, const char* function);
    // One unit of work: `statement` with `bound` and the id of the named
    // server last; 2542 when it writes no row.
    void _writeOnServer(const char* serverName, const char* statement, std::vector<PBoundValueFed> bound,
                        const char* function);
    TQString _serverTypeName(short type, const char* function);
    tqCollection* _listByName(const char* table, const char* nameColumn, const char* name, bool group,
                              const char* function);
    // An add or update of a user's or (`group`) a group's mapping to a
    // member-server account, one unit of work; `owner` names the user or
    // group. The map keeps the stored form of its password.
    template <class Map>
    void _writeMapping(Map& map, const TQString& owner, bool group, bool add, const char* function);

    TQString _userName;
    tqLog* _logger = nullptr;
    void* _mapConnection = nullptr;
    int16_t _sysPswdDuration = -999;
    char* _mapServerName = nullptr;   // 255 bytes
    char* _mapPassword = nullptr;     // 255 bytes
    char* _mapUserMapName = nullptr;  // 1025 bytes
    char* _mapUserId = nullptr;       // 33 bytes
    int16_t _mapServerType = 0;
    int _superWorkflow = 0;
    TQACLMgmtFed* _aclMgmt = nullptr;
    long _mapServerNameLength = 0;
    long _mapServerTypeLength = 0;
    long _mapUserMapNameLength = 0;
    long _mapPasswordLength = 0;
};
