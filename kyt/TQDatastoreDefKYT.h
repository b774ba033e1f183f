#pragma once
// The definition of a main-connector datastore.
//
// Interface that the definition objects complete (administration facade,
// caches); the datastore today only owns and deletes it.
#include "tqDatastoreDef.h"
#include "vloexport.h"

class VLO_EXPORT TQDatastoreDefKYT : public tqDatastoreDef {
public:
    explicit TQDatastoreDefKYT(tqDatastore* ds);
    ~TQDatastoreDefKYT() override;

private:
    TQDatastoreDefKYT(const TQDatastoreDefKYT&) = delete;
    TQDatastoreDefKYT& operator=(const TQDatastoreDefKYT&) = delete;
};
