#pragma once
// The extension object of a federated datastore (type "Fed").
//
// Interface that the federated object operations complete (links, folders,
// privileges over the member datastores); today the object itself, which
// the datastore owns once it is registered.
#include "tqDatastoreExt.h"
#include "vloexport.h"

class tqDatastore;

class VLO_EXPORT TQDatastoreExtFed : public tqDatastoreExt {
public:
    explicit TQDatastoreExtFed(tqDatastore* datastore);
    ~TQDatastoreExtFed() override;

private:
    TQDatastoreExtFed(const TQDatastoreExtFed&) = delete;
    TQDatastoreExtFed& operator=(const TQDatastoreExtFed&) = delete;
};
