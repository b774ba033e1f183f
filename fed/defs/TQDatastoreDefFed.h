#pragma once
// The definition object of a federated datastore.
//
// Interface that the federated definitions complete (entities, their
// attributes and the search templates, forwarded to the catalogue); today
// the object itself, which the datastore makes on first use and frees.
#include "tqDatastoreDef.h"
#include "vloexport.h"

class VLO_EXPORT TQDatastoreDefFed : public tqDatastoreDef {
public:
    explicit TQDatastoreDefFed(tqDatastore* datastore);
    ~TQDatastoreDefFed() override;

private:
    TQDatastoreDefFed(const TQDatastoreDefFed&) = delete;
    TQDatastoreDefFed& operator=(const TQDatastoreDefFed&) = delete;
};
