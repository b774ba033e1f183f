#pragma once
// Creation and update of documents and their parts on the library server.
//
// PLACEHOLDER: construction and binding; createDoc and updateDoc raise
// TQUsageError 341 naming themselves until the document operations are
// built.
#include "tqAbstractItemCRUDKYT.h"
#include "vloexport.h"

class PLogManagerKYT;
class PTxManagerKYT;
class TQDDO;
class TQDatastoreKYT;
class TQParts;
class tqDatastore;

class VLO_EXPORT PCreateUpdateDocKYT : public tqAbstractItemCRUDKYT {
public:
    PCreateUpdateDocKYT();
    PCreateUpdateDocKYT(tqDatastore* ds, PTxManagerKYT* tx);
    ~PCreateUpdateDocKYT() override;

    void setDatastore(TQDatastoreKYT* ds) override;

    void createDoc(TQDDO* document, long options);
    void updateDoc(TQDDO* document, long options);

    // The collection of the DDO's data item "TQParts", or null.
    static TQParts* getParts(TQDDO* ddo);

private:
    PLogManagerKYT* _logger;
};
