#include "PCollectionOwnerFed.h"

#include "PDatastoreOption.h"
#include "tqDatastore.h"

long fedCachingOption(tqDatastore* datastore, const PThrowSite& site) {
    if (datastore == nullptr) throwUsageError(303, site, "");
    TQAny option;
    datastore->getOption(kOptionDefinitionCaching, option);
    const long caching = static_cast<long>(option);
    if (caching != 0 && caching != 1) throwUsageError(313, site, "");
    return caching;
}
