#include "PCatalogueSessionFed.h"

#include "TQHandle.h"

tqDatastore* fedCatalogueOf(tqDatastore* datastore, const PThrowSite& site) {
    TQHandle* connection = datastore != nullptr && datastore->isConnected() != 0 ? datastore->connection() : nullptr;
    auto* catalogue = connection != nullptr ? static_cast<tqDatastore*>(connection->handle()) : nullptr;
    if (catalogue == nullptr) vloRaiseCore<TQDatastoreError>(310, site, "");
    return catalogue;
}

TQHandle* fedSessionHandleOf(tqDatastore* datastore, const PThrowSite& site) {
    TQHandle* fed = datastore != nullptr && datastore->isConnected() != 0 ? datastore->handle("DSFED") : nullptr;
    if (fed == nullptr || fed->handle() == nullptr) vloRaiseCore<TQDatastoreError>(310, site, "");
    return fed;
}
