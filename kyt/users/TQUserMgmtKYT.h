#pragma once
// User and group management of a main-connector datastore.
//
// Interface that the user administration completes (user and group
// definitions through their stored procedures); today only the password
// change that the datastore forwards, with its own check of the new
// password.
#include "tqUserManagement.h"
#include "vloexport.h"

class VLO_EXPORT TQUserMgmtKYT : public tqUserManagement {
public:
    explicit TQUserMgmtKYT(tqDatastore* ds);
    ~TQUserMgmtKYT() override;

    // Sets `newPassword` for `userId` through the user's definition on the
    // library server; an empty new password is TQException 7175.
    virtual void changePassword(const char* userId, const char* newPassword);
    using tqUserManagement::changePassword;

    // PLACEHOLDER until the public user administration comes: the calls that
    // the definitions make, answered straight by the datastore's user
    // implementation, without caches.
    tqUserDef* retrieveUserDef(const char* userName) override;
    tqCollection* listUsersInGroup(const char* groupName);

private:
    TQUserMgmtKYT(const TQUserMgmtKYT&) = delete;
    TQUserMgmtKYT& operator=(const TQUserMgmtKYT&) = delete;
};
