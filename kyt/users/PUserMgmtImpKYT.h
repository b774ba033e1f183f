#pragma once
// The stored-procedure side of users and groups: defining users and groups,
// listing and retrieving them, their memberships, and the password expiry
// dates the library server keeps. The datastore holds one as its extension
// "PUserMgmtKYT"; the user management, the access-control implementation
// and the datastore's workflow query make their own.
#include <optional>
#include <string>
#include <vector>

#include "PLogHolderKYT.h"
#include "TQAny.h"
#include "TQString.h"
#include "tqExtension.h"
#include "vloexport.h"

namespace KYT {
class ResultSet;
}  // namespace KYT
class PAdminDomainsMgmtImpKYT;
class PConnectHandleKYT;
class PLogManagerKYT;
class PVector;
class TQAuthorizationMgmtKYT;
class TQConfigurationMgmtKYT;
class TQDate;
class TQDatastoreAdminKYT;
class TQDatastoreKYT;
class TQHandle;
class TQRMConfigurationMgmtKYT;
class TQSequentialCollection;
class TQUserDefKYT;
class TQUserGroupDefKYT;
class tqCollection;
class tqDatastore;

enum class PFieldKYT;

class VLO_EXPORT PUserMgmtImpKYT : public tqExtension {
public:
    // The longest password a user can be given: its Base64 text must leave
    // room in the 48-byte password parameter.
    static constexpr unsigned long MAX_PASSWORD_LENGTH = 31;

    // A datastore that is not connected is TQDatastoreError 310.
    explicit PUserMgmtImpKYT(tqDatastore* ds);
    ~PUserMgmtImpKYT() override;

    int isOracle();
    // 0 without a query when the server lacks the workflow option (system
    // flag 0x40); else 1 when bit 2 of FAOPTIONS' CONTROL is set. No row is
    // TQDatastoreAccessError 394.
    int workflowEnabled();

    // ---- validation before a user or group is sent
    // Mode 1 before an add, 2 before an update.
    void validatePswd(TQUserDefKYT* user, short mode);
    // Settles the user's domain and the names and codes left open, then
    // refuses (3824) objects outside the user's and the public domain.
    void validateDomains(TQUserDefKYT* user);
    TQString getPrivSetDomain(TQString privSetName);
    void setGroupDomain(TQUserGroupDefKYT* group);

    // ---- whole operations, one transaction each. The caller's
    // definitions keep their own member and group lists.
    void addUserDef(TQUserDefKYT* user);
    void addUserGroupDef(TQUserGroupDefKYT* group);
    void changePassword(const char* userId, const char* newPassword);
    void delUserDef(const char* userId);
    void delUserDef(TQUserDefKYT* user);
    void delUserGroupDef(const char* groupName);
    void delUserGroupDef(TQUserGroupDefKYT* group);
    void updateUserDef(TQUserDefKYT* user);
    void updateUserGroupDef(TQUserGroupDefKYT* group);
    int isUserChangeAllowed(TQUserDefKYT* user);

    // ---- user and group procedures
    // Actions: 1 add, 2 update, 3 delete, 4 own password change. A password
    // longer than MAX_PASSWORD_LENGTH is TQException 583; the password, its
    // Base64 text and the parameter are wiped after the call.
    void defineUser(TQUserDefKYT* user, short action);
    void defineUserGroup(TQUserGroupDefKYT* group, short action);
    // Requests: 1 and 3 definitions, 2 one user, 4 and 6 ids, 5 active ids.
    TQAny listRetrieveUsers(const char* description, const char* userId, long domainCode, short request);
    // Requests: 1 definitions, 2 one group, 3 as 2, 4 names.
    TQAny listRetrieveUserGroups(const char* description, const char* groupName, long domainCode, short request);

    // ---- names and codes
    long retrieveID(short keywordClass, const char* name);
    TQString retrieveName(short keywordClass, long code);
    PVector* listDomainKeywords();
    PVector* listPrivSetKeywords();
    static TQString findKeywordName(long code, PVector* keywords);
    static void freeKeywords(PVector* keywords);
    long retrievePrivSetCode(TQString name);
    TQString retrieveACLName(long code);
    long retrieveACLCode(TQString name);
    // Empty for a code of 0 or less, or one no resource manager has.
    TQString retrieveRMName(short rmCode);
    // The code of the resource manager of that name; -1 when none has it.
    short retrieveRMCode(TQString name);
    // Empty when either code is 0 or less, or no collection has them.
    TQString retrieveCollName(short collCode, short rmCode);

    // ---- memberships, retrieval and listings
    tqCollection* listUsersInGroup(const char* groupName);
    tqCollection* listGroupsForTheUser(const char* userId, int unused);
    TQUserDefKYT* retrieveUserDef(const char* userId);
    TQUserGroupDefKYT* retrieveUserGroupDef(const char* groupName);
    TQString* listUserNames(long& count);
    TQString* listUserNames(const char* domain, long& count);
    TQString* listActiveUserNames(long& count);
    TQString* listActiveUserNames(const char* domain, long& count);
    TQString* listUserGroupNames(long& count);
    TQString* listUserGroupNames(const char* domain, long& count);
    tqCollection* listUserDefs();
    tqCollection* listUserGroupDefs();
    tqCollection* listUserGroupDefs(const char* domain);

    // ---- password expiry
    short getSysPswdDurationTime();
    // "2099-12-31" for 0 (and for -2 while the server's duration is 0), else
    // today plus the period as year-month-day without leading zeros.
    TQString pswdExpireDate(long days);
    // The period of an expiry date text ("y-m-d" or "y/m/d"): 0 for
    // 2099-12-31, -1 for a date that has passed. A month outside 1 to 12, a
    // day outside 1 to 31 or a year outside 1 to 9999 is TQException 397.
    long pswdExpireDurationTime(TQString date);

    // The two conversions for a given today and server duration.
    static TQString expireDateOf(long days, short systemDuration, const TQDate& today);
    static long expireDurationOf(TQString date, const TQDate& today);

private:
    PUserMgmtImpKYT(const PUserMgmtImpKYT&) = delete;
    PUserMgmtImpKYT& operator=(const PUserMgmtImpKYT&) = delete;
    // A step of validateDomains.
    void _settleStorage(TQUserDefKYT* user, long& rmCode, long& collCode);
    // A step of listRetrieveUsers.
    void _readUserRows(KYT::ResultSet& rows, short request, std::vector<TQUserDefKYT*>& users,
                       TQSequentialCollection* ids);

    // What the session owns, taken from the datastore at each call.
    PConnectHandleKYT* _session();
    TQDatastoreAdminKYT* _datastoreAdmin();
    PAdminDomainsMgmtImpKYT* _domainImp();
    TQRMConfigurationMgmtKYT* _rmConfig();
    TQString* _names(TQAny listed, long& count);
    // The names of the users (or, with `groups`, the groups) that a listing
    // in `mode` gives, in the domain named or else in every domain.
    TQString* _listNames(bool groups, std::optional<const char*> domain, long mode, long& count);
    TQAuthorizationMgmtKYT* _authorizationMgmt();
    void _oracleRules(TQUserDefKYT* user, bool withDN, const char* method);
    // The user's resource manager and collection must lie in the user's
    // domain or the public one (3824 otherwise).
    void _checkStorageDomains(TQUserDefKYT* user, short rmCode, short collCode, long domainCode);
    template <class T, class Retrieve>
    tqCollection* _listRelated(const char* method, const char* enterTrace, const char* leaveTrace,
                               const char* procedure, int message, const char* key, const char* field,
                               PFieldKYT kind, Retrieve retrieve);


    TQDatastoreKYT* _ds;
    PLogHolderKYT _log;
    short _sysPswdDuration;
    PAdminDomainsMgmtImpKYT* _domains;
    // The value the server keeps for a user's password, read by an update
    // that sends no new one and sent back unchanged; wiped after the call.
    int _captureStored;
    std::string _stored;
};
