// A collection reaches the server through the extension of its items'
// datastore (tqDatastoreExt, which data/ owns and connectors implement);
// the datastore that hands the extension out sits above the collections,
// so the look-up is made here, with it.
#include "PCollectionSupport.h"
#include "PThrow.h"
#include "TQException.h"
#include "tqDatastore.h"
#include "tqDatastoreExt.h"

namespace pcoll {

tqDatastoreExt* extensionFor(tqDatastore* datastore, const char* function, const PThrowSite& site) {
    tqDatastoreExt* extension = dynamic_cast<tqDatastoreExt*>(datastore->getExtension("DATASTORE_EXTENSION"));
    if (extension == nullptr || extension->isSupported(function) == 0)
        vloRaiseCore<TQUsageError>(459, site, "");
    return extension;
}

}  // namespace pcoll
