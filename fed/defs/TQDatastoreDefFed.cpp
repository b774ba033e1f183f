/*
 * Builds and tears down the federated datastore's definition and decides, on each use, whether its
 * catalogue cache exists. _checkCacheFlag makes the cache on a freshly read catalogue connection
 * or deletes it, and _getFedCache runs that check before it hands out the pointer, so a caller
 * must not keep the pointer across a later check. The administration object is made on first
 * request and deleted together with the definition.
 */
#include "TQDatastoreDefFed.h"

#include <cstdint>

#include "PAdministrationFed.h"
#include "PCacheFed.h"
#include "PDatastoreDefFed_Extra.h"
#include "tqLog.h"
#include "PDatastoreFed_Extra.h"
#include "TQHandle.h"
#include "tqDatastoreAdmin.h"
#include "tqDatastore.h"

namespace {

TQString addressOf(const void* object) { return TQString(static_cast<long>(reinterpret_cast<intptr_t>(object))); }

}  // namespace

TQDatastoreDefFed::TQDatastoreDefFed(tqDatastore* datastore)
    : tqDatastoreDef(datastore), extra(new PDatastoreDefFed_Extra()) {
    if (extra->entryExitOn) extra->log->trace_entry_exit(TQString("Entry TQDatastoreDefFed::TQDatastoreDefFed() ") + addressOf(this));
    _checkCacheFlag();
    if (extra->entryExitOn) extra->log->trace_entry_exit(TQString("Exit TQDatastoreDefFed::TQDatastoreDefFed() ") + addressOf(this));
}

TQDatastoreDefFed::~TQDatastoreDefFed() {
    if (extra->entryExitOn) extra->log->trace_entry_exit(TQString("Entry TQDatastoreDefFed::~TQDatastoreDefFed() ") + addressOf(this));
    delete _datastoreAdmin;
    _datastoreAdmin = nullptr;
    delete fedCache;
    if (extra->entryExitOn) extra->log->trace_entry_exit(TQString("Exit TQDatastoreDefFed::~TQDatastoreDefFed() ") + addressOf(this));
    // Goes last, because the exit trace above still reads its switch and its log.
    delete extra;
}

void* TQDatastoreDefFed::_catalogueConnection() {
    // The catalogue connection of a connected datastore: its "DSTABRA"
    // handle holds the relational datastore whose handle is the client's.
    // Read afresh for each new cache: a reconnect changes it.
    hdbc = nullptr;
    tqDatastore* datastore = getDatastore();
    if (datastore == nullptr || datastore->isConnected() == 0) return nullptr;
    TQHandle* catalogue = datastore->connection();
    auto* relational = catalogue != nullptr ? static_cast<tqDatastore*>(catalogue->handle()) : nullptr;
    TQHandle* connection = relational != nullptr ? relational->connection() : nullptr;
    hdbc = connection != nullptr ? connection->handle() : nullptr;
    return hdbc;
}

int TQDatastoreDefFed::_checkCacheFlag() {
    PDatastoreFed_Extra* federated = PDatastoreFed_Extra::of(getDatastore());
    if (federated == nullptr || federated->isQueryCacheActive() == 0) {
        // Resetting the pointer as well lets the next active query build a new cache and keeps the
        // destructor from deleting this one twice.
        delete fedCache;
        fedCache = nullptr;
        return 0;
    }
    // An existing cache is kept with the connection it was made on; the connection is read only
    // for a new one and is null when the datastore is not connected.
    if (fedCache == nullptr) fedCache = new PCacheFed(_catalogueConnection());
    return 1;
}

void TQDatastoreDefFed::_dropCache() {
    delete fedCache;
    fedCache = nullptr;
}

void* TQDatastoreDefFed::_getFedCache() {
    _checkCacheFlag();
    return fedCache;
}

tqDatastoreAdmin* TQDatastoreDefFed::datastoreAdmin() {
    if (_datastoreAdmin == nullptr) _datastoreAdmin = fedAdministration().make(getDatastore());
    return _datastoreAdmin;
}
