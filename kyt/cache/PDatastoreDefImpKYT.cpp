/*
 * Binds a definition worker to one datastore and one cache, and supplies shared steps: choosing an
 * id, checking the connection, tracing, reading the session's language. Neither pointer is freed
 * here, so both must outlive the worker.
 */
#include "PDatastoreDefImpKYT.h"

#include "PConnectHandleKYT.h"
#include "PDatastoreDefCacheKYT.h"
#include "PDefCachingKYT.h"
#include "PDefSpCallKYT.h"
#include "PLogManagerKYT.h"
#include "PRaiseKYT.h"
#include "PThrow.h"
#include "tqDatastore.h"

PDatastoreDefImpKYT::PDatastoreDefImpKYT(tqDatastore* datastore, PDatastoreDefCacheKYT* cache)
    : _datastore(nullptr), _cache(cache), _logger(nullptr) {
    // The null test comes first so that isConnected() is not called through a null pointer.
    if (datastore == nullptr || !datastore->isConnected())
        vloRaiseCore<TQDatastoreError>(310, "PDatastoreDefImpKYT::PDatastoreDefImpKYT", "");
    _datastore = datastore;
    _logger.reset(PLogManagerKYT::makeLogManager("PDatastoreDefImpKYT", datastore));
}

PDatastoreDefImpKYT::~PDatastoreDefImpKYT() = default;

long PDatastoreDefImpKYT::_sentId(long id, short action, short keywordClass, int missing, const TQString& name,
                                  const PThrowSite& site) {
    if (action == 1) return 0;
    // Zero counts as given: with action 2, id 0 is returned unchanged, while -1 goes on to the
    // lookup by name.
    if (id >= 0) return id;
    id = _cache->retrieveID(keywordClass, name);
    if (id == -1) vloRaiseKYT<TQUsageError>(missing, site, name);
    return id;
}

int PDatastoreDefImpKYT::checkConnected() {
    requireConnectedKYT(_datastore, "PDatastoreDefImpKYT::checkConnected");
    return 1;
}

bool PDatastoreDefImpKYT::_tracing() { return _logger != nullptr && _logger->isEnabled_trace(); }
// The text is already built when the switch is tested, so costly lines are better guarded with
// _tracing() by the caller.
void PDatastoreDefImpKYT::_trace(const TQString& line) {
    if (_tracing()) _logger->trace(line);
}

TQString PDatastoreDefImpKYT::_sessionLanguage() {
    PConnectHandleKYT* session = sessionOfKYT(_datastore, "PDatastoreDefImpKYT::checkConnected");
    const char* code = session->getLanguageCode();
    return TQString(code != nullptr ? code : "");
}
