#include "TQConfigurationMgmtKYT.h"

#include "TQLSConfigurationMgmtKYT.h"
#include "TQRMConfigurationMgmtKYT.h"

TQConfigurationMgmtKYT::TQConfigurationMgmtKYT(tqDatastore* ds) : _ls(nullptr), _rm(nullptr) { setDatastore(ds); }

TQConfigurationMgmtKYT::~TQConfigurationMgmtKYT() {
    delete _rm;
    delete _ls;
}

TQLSConfigurationMgmtKYT* TQConfigurationMgmtKYT::lsConfigurationMgmt() {
    std::lock_guard<std::mutex> lock(_makeLock);
    if (_ls == nullptr) _ls = new TQLSConfigurationMgmtKYT(getDatastore());
    return _ls;
}

TQRMConfigurationMgmtKYT* TQConfigurationMgmtKYT::rmConfigurationMgmt() {
    std::lock_guard<std::mutex> lock(_makeLock);
    if (_rm == nullptr) _rm = new TQRMConfigurationMgmtKYT(getDatastore());
    return _rm;
}

// The resource-manager configuration keeps its own cache and clears it
// through its own clearCache; the root reaches neither object.
void TQConfigurationMgmtKYT::clearCache() {}
