#include "PDatastoreDefImpKYT.h"

#include "PConnectHandleKYT.h"
#include "PDefCachingKYT.h"
#include "PDefSpCallKYT.h"
#include "PLogManagerKYT.h"
#include "PThrow.h"
#include "tqDatastore.h"

PDatastoreDefImpKYT::PDatastoreDefImpKYT(tqDatastore* datastore, PDatastoreDefCacheKYT* cache)
    : _datastore(nullptr), _cache(cache), _logger(nullptr) {
    if (datastore == nullptr || !datastore->isConnected())
        vloRaiseCore<TQDatastoreError>(310, "PDatastoreDefImpKYT::PDatastoreDefImpKYT", "");
    _datastore = datastore;
    _logger.reset(PLogManagerKYT::makeLogManager("PDatastoreDefImpKYT", datastore));
}

PDatastoreDefImpKYT::~PDatastoreDefImpKYT() = default;

int PDatastoreDefImpKYT::checkConnected() {
    requireConnectedKYT(_datastore, "PDatastoreDefImpKYT::checkConnected");
    return 1;
}

bool PDatastoreDefImpKYT::_tracing() { return _logger != nullptr && _logger->isEnabled_trace(); }
void PDatastoreDefImpKYT::_trace(const TQString& line) {
    if (_tracing()) _logger->trace(line);
}

TQString PDatastoreDefImpKYT::_sessionLanguage() {
    PConnectHandleKYT* session = sessionOfKYT(_datastore, "PDatastoreDefImpKYT::checkConnected");
    const char* code = session->getLanguageCode();
    return TQString(code != nullptr ? code : "");
}
