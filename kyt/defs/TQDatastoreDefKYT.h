#pragma once
// The definition of a main-connector datastore.
//
// Interface that the definition objects complete (caches, entities); today
// the datastore owns and deletes it, and it hands out the administration
// facade.
#include "TQDatastoreAdminKYT.h"
#include "tqDatastoreDef.h"
#include "vloexport.h"

class VLO_EXPORT TQDatastoreDefKYT : public tqDatastoreDef {
public:
    explicit TQDatastoreDefKYT(tqDatastore* ds);
    ~TQDatastoreDefKYT() override;

    // Made on the first call and owned by the definition.
    TQDatastoreAdminKYT* datastoreAdmin() override;

private:
    TQDatastoreDefKYT(const TQDatastoreDefKYT&) = delete;
    TQDatastoreDefKYT& operator=(const TQDatastoreDefKYT&) = delete;
};
