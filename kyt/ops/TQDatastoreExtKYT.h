#pragma once
// The datastore extension of the main connector, handed out by the
// datastore as "DATASTORE_EXTENSION".
//
// PLACEHOLDER: the registered object and the datastore it is bound to; the
// extension's link, folder, check-in, move and privilege operations
// complete it.
#include "tqExtension.h"
#include "vloexport.h"

class TQDatastoreKYT;

class VLO_EXPORT TQDatastoreExtKYT : public tqExtension {
public:
    explicit TQDatastoreExtKYT(TQDatastoreKYT* ds);
    ~TQDatastoreExtKYT() override;

    TQDatastoreKYT* getDatastore();

private:
    TQDatastoreExtKYT(const TQDatastoreExtKYT&) = delete;
    TQDatastoreExtKYT& operator=(const TQDatastoreExtKYT&) = delete;

    TQDatastoreKYT* _ds;
};
