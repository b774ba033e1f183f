#pragma once
// PLACEHOLDER until federated user management is built: the catalogue's
// mapping switch, the logged-on user's member-server accounts and logon
// privileges, as the datastore needs them.
#include "TQString.h"
#include "tqUserManagement.h"
#include "vloexport.h"

class tqCollection;

class VLO_EXPORT TQUserMgmtFed : public tqUserManagement {
public:
    explicit TQUserMgmtFed(tqDatastore* datastore);
    ~TQUserMgmtFed() override;

    // 1 when FAOPTIONS turns user (1) or group (8) mapping on.
    int isUserMappingEnable();
    // The logged-on user's FAUSERMAP accounts as TQUserMapDataFed objects
    // (TQAny values of type 17) with their passwords deciphered.
    tqCollection* listMapUsers();
    // 1 when the logged-on user's logon privileges hold 800 or one of 900
    // to 908; another user's privileges are not known here: 0.
    int isAdminUser(const char* userName) override;
    // The groups of a user (at most 32 characters; 303 otherwise), through
    // the library server; 2604 when it refuses.
    TQString* listGroupNamesForUser(const char* userName, long& count);
    // Not available until the old password can be confirmed: 341.
    void changePassword(const char* userId, const char* oldPassword, const char* newPassword) override;
    void changePassword(const char* userId, const char* newPassword);
};
