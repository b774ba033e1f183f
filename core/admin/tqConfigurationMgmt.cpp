#include "tqConfigurationMgmt.h"

#include "PThrow.h"

tqConfigurationMgmt::tqConfigurationMgmt() : _datastore(nullptr) {}

tqConfigurationMgmt::~tqConfigurationMgmt() = default;

tqDatastore* tqConfigurationMgmt::getDatastore() { return _datastore; }

void tqConfigurationMgmt::setDatastore(tqDatastore* datastore) { _datastore = datastore; }

void tqConfigurationMgmt::clearCache() { throwUsageError(341, "tqConfigurationMgmt::clearCache"); }
