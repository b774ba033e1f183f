#pragma once
// Deletes document items, one version or all versions of each, in one
// "KYTDELETEDOC" call inside an implicit transaction; the server deletes
// their parts. The caller's transaction state and id travel with the
// request. A document counts as deleted, and the links that pointed at it
// leave the other DDOs in memory, only once the deletion is committed.
#include "PDeleteWorkerKYT.h"
#include "TQString.h"
#include "vloexport.h"

class PSpParmKYT;
class PTxManagerKYT;
class tqCollection;
class tqDataObject;
class tqDatastore;

class VLO_EXPORT PDeleteDocKYT : private PDeleteWorkerKYT {
public:
    // A null datastore or manager: TQUsageError 385 "Invalid Data Object";
    // an unconnected datastore: TQDatastoreError 310.
    PDeleteDocKYT(tqDatastore* datastore, PTxManagerKYT* txManager);
    ~PDeleteDocKYT();

    // The options of PDeleteItemAndLinksKYT.
    void del(tqDataObject* document, long option);
    void del(tqCollection* documents, long option);

private:
    void prepareSPParms(PSpParmKYT* parms, tqCollection* documents, long option);
};
