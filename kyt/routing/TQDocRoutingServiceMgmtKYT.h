#pragma once
// The manager of document-routing definitions on one datastore. This build
// holds its construction, the library-server level, the cache policy, the
// logger and destruction; the definition operations and the definition
// caches arrive with the definition side.
#include "vloexport.h"

class TQDatastoreKYT;
class tqDatastoreDef;
struct PRoutingMgmtRecordKYT;

class VLO_EXPORT TQDocRoutingServiceMgmtKYT {
public:
    explicit TQDocRoutingServiceMgmtKYT(TQDatastoreKYT* datastore);
    TQDocRoutingServiceMgmtKYT(const TQDocRoutingServiceMgmtKYT&) = delete;
    TQDocRoutingServiceMgmtKYT& operator=(const TQDocRoutingServiceMgmtKYT&) = delete;
    virtual ~TQDocRoutingServiceMgmtKYT();

    // 1 for a library server whose version begins with "8.2" or is empty,
    // else 2; fixed at construction.
    int getLSLevel();

    // The cache policy the manager starts with (1, or 9 when
    // TQ_KYT_DR_CMP_CACHEOFF is set to a non-empty text).
    int _getCachePolicy();

private:
    TQDatastoreKYT* _datastore;
    tqDatastoreDef* _datastoreDef;
    PRoutingMgmtRecordKYT* _record;
};
