#include "TQTraceLogMgmtAPI.h"

#include "PTraceLogMgmtAPI.h"

TQTraceLogMgmtAPI::TQTraceLogMgmtAPI() : _api(new PTraceLogMgmtAPI()) {}

TQTraceLogMgmtAPI::~TQTraceLogMgmtAPI() { delete _api; }

void TQTraceLogMgmtAPI::setLogProperty(const TQString& key, const TQString& value) {
    _api->setLogProperty(key, value);
}

void TQTraceLogMgmtAPI::setAllLogProperties(const tqCollection& properties) {
    _api->setAllLogProperties(properties);
}

TQString TQTraceLogMgmtAPI::getLogProperty(const TQString& key) { return _api->getLogProperty(key); }

const tqCollection& TQTraceLogMgmtAPI::getAllLogProperties() const { return _api->getAllLogProperties(); }

int TQTraceLogMgmtAPI::isLogPropertySupported(const TQString& key) const {
    return _api->isLogPropertySupported(key);
}

int TQTraceLogMgmtAPI::isComponentAvailable() const { return 1; }
