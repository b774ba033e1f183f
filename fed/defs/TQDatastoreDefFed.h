#pragma once
// The definition of the federated datastore. Built so far: the switch of
// the catalogue cache that the definition owns. The cache may exist only
// while the datastore's catalogue-cache option (71) is 1 and a query runs;
// every use applies that rule, making the cache or dropping it, so a writer
// outside a query deletes a cache an earlier query left instead of trusting
// it.
#include "tqDatastoreDef.h"
#include "vloexport.h"

class PCacheFed;

class VLO_EXPORT TQDatastoreDefFed : public tqDatastoreDef {
public:
    explicit TQDatastoreDefFed(tqDatastore* datastore);
    ~TQDatastoreDefFed() override;

    // The cache (a PCacheFed) after applying the switch; null when caching
    // is not active.
    void* _getFedCache();
    // Applies the switch; 1 when a cache exists afterwards.
    int _checkCacheFlag();

private:
    TQDatastoreDefFed(const TQDatastoreDefFed&) = delete;
    TQDatastoreDefFed& operator=(const TQDatastoreDefFed&) = delete;

    void* _catalogueConnection();

    PCacheFed* fedCache = nullptr;
    void* hdbc = nullptr;
};
