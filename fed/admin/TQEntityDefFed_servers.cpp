// The member servers of a federated entity come from the administration.
#include <memory>

#include "TQAny.h"
#include "TQDatastoreAdminFed.h"
#include "TQEntityDefFed.h"
#include "TQSequentialCollection.h"
#include "TQServerMapDefFed.h"
#include "tqDatastore.h"
#include "tqDatastoreDef.h"

// The cast is unchecked, so the datastore's administration must really be a TQDatastoreAdminFed.
tqServerDef* TQEntityDefFed::getDataSource(const char* serverName) {
    auto* admin = static_cast<TQDatastoreAdminFed*>(getDatastore()->datastoreDef()->datastoreAdmin());
    return admin->getServer(serverName);
}

tqCollection* TQEntityDefFed::listDataSources() {
    long count = 0;
    // Frees the name array on return and also when a lookup throws.
    std::unique_ptr<TQString[]> names(listDataSourceNames(count));
    auto collection = std::make_unique<TQSequentialCollection>();
    for (long i = 0; i < count; ++i) {
        tqServerDef* server = getDataSource(names[i]);
        // Names without a server are skipped: three names, one of them unresolved, give two
        // elements.
        if (server != nullptr) collection->addElement(TQAny(static_cast<void*>(server)));
    }
    return collection.release();
}
