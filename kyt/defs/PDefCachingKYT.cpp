/*
 * Settles two questions before definitions are read: whether the datastore can be used at all, and
 * whether caching is on, preferring a kept option value to asking the datastore.
 */
#include "PDefCachingKYT.h"

#include "PDatastoreOption.h"
#include "PSessionKYT.h"
#include "TQAny.h"
#include "tqDatastore.h"

void requireConnectedKYT(tqDatastore* datastore, const PThrowSite& site) {
    if (datastore == nullptr || !datastore->isConnected()) vloRaiseCore<TQDatastoreError>(310, site, "");
}

int definitionCachingKYT(tqDatastore* datastore, const PThrowSite& site, const char* appended) {
    long caching = 0;
    if (const TQAny* kept = cachingOptionKYT(datastore)) {
        caching = static_cast<long>(*kept);
    } else {
        TQAny value;
        datastore->getOption(kOptionDefinitionCaching, value);
        caching = static_cast<long>(value);
    }
    // Tested while still a long, before the narrowing to int: 2 or -1 raises 313 here, so callers
    // can compare with 1.
    if (caching != 0 && caching != 1) throwUsageError(313, site, appended);
    return static_cast<int>(caching);
}
