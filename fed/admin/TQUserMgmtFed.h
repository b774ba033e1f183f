#pragma once
// PLACEHOLDER until federated user management is built: the catalogue's
// mapping switch and the logged-on user's member-server accounts, as the
// datastore needs them.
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
    // Not available until the old password can be confirmed: 341.
    void changePassword(const char* userId, const char* oldPassword, const char* newPassword) override;
    void changePassword(const char* userId, const char* newPassword);
};
