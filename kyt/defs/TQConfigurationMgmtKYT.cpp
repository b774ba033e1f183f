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

void TQConfigurationMgmtKYT::clearCache() {
    TQRMConfigurationMgmtKYT* rm;
    {
        std::lock_guard<std::mutex> lock(_makeLock);
        rm = _rm;
    }
    if (rm != nullptr) rm->clearCache();
}
