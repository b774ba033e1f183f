#pragma once
// Deletes items that are not documents, one version or all versions of
// each, in one "KYTDELETEITEM" call inside an implicit transaction. The
// links that pointed at a deleted item are taken out of the other DDOs in
// memory once the server has accepted the deletion and it is committed: a
// refused deletion leaves every DDO's links as they were.
#include "PDeleteWorkerKYT.h"
#include "TQString.h"
#include "vloexport.h"

class PTxManagerKYT;
class tqCollection;
class tqDataObject;
class tqDatastore;

// The delete options; no other value is accepted.
constexpr long TQ_KYT_DELETE_ALL_VERSIONS = -1;
constexpr long TQ_LU_DESTROY_DELETE = 0x20000;
constexpr long TQ_KYT_DESTROY_ALL_VERSIONS = 0x1FFFF;

class VLO_EXPORT PDeleteItemAndLinksKYT : private PDeleteWorkerKYT {
public:
    // A null or unconnected datastore: TQDatastoreError 310.
    PDeleteItemAndLinksKYT(tqDatastore* datastore, PTxManagerKYT* txManager);
    virtual ~PDeleteItemAndLinksKYT();

    virtual void deleteItem(tqDataObject* item, long option);
    // Every item of the collection (TQAny values holding DDOs with a
    // TQPidKYT) in one call, in the collection's order.
    void deleteItem(tqCollection* items, long option);

    // 1 for the four delete options.
    static int isValidOption(long option);
    // "  Valid options are: ..." as the refusal of any other option appends it.
    static const char* validOptionsText();

private:
    TQString _trace;
};
