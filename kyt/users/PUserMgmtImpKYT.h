#pragma once
// The stored-procedure side of users and groups of a main-connector
// datastore.
//
// Interface that the user administration completes; today the worker's
// construction on a connected datastore and the workflow switch that the
// datastore's feature query asks for.
#include "vloexport.h"

class tqDatastore;
class TQDatastoreKYT;

class VLO_EXPORT PUserMgmtImpKYT {
public:
    // A datastore that is not connected is TQDatastoreError 310.
    explicit PUserMgmtImpKYT(tqDatastore* ds);
    virtual ~PUserMgmtImpKYT();

    // 1 when the library server's FAOPTIONS control value is nonzero.
    int workflowEnabled();

private:
    PUserMgmtImpKYT(const PUserMgmtImpKYT&) = delete;
    PUserMgmtImpKYT& operator=(const PUserMgmtImpKYT&) = delete;

    TQDatastoreKYT* _ds;
};
