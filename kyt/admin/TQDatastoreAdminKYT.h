#pragma once
// The administration facade of a main-connector datastore.
//
// Interface that the definition objects complete (authorization,
// configuration, events, MIME types); today it hands out the user
// management, made on the first call and owned by the facade.
#include "TQUserMgmtKYT.h"
#include "tqDatastoreAdmin.h"
#include "vloexport.h"

class VLO_EXPORT TQDatastoreAdminKYT : public tqDatastoreAdmin {
public:
    explicit TQDatastoreAdminKYT(tqDatastore* ds);
    ~TQDatastoreAdminKYT() override;

    TQUserMgmtKYT* userManagement() override;

private:
    TQDatastoreAdminKYT(const TQDatastoreAdminKYT&) = delete;
    TQDatastoreAdminKYT& operator=(const TQDatastoreAdminKYT&) = delete;

    TQUserMgmtKYT* _userMgmt;
};
