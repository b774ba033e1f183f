#include "TQConfigurationMgmtKYT.h"

#include "PMadeOnceKYT.h"
#include "TQLSConfigurationMgmtKYT.h"
#include "TQRMConfigurationMgmtKYT.h"

TQConfigurationMgmtKYT::TQConfigurationMgmtKYT(tqDatastore* ds) : _ls(nullptr), _rm(nullptr) { setDatastore(ds); }

TQConfigurationMgmtKYT::~TQConfigurationMgmtKYT() {
    delete _rm;
    delete _ls;
}

// Made once and kept until the root goes: read without the lock once made.
TQLSConfigurationMgmtKYT* TQConfigurationMgmtKYT::lsConfigurationMgmt() {
    return madeOnceKYT(_ls, _makeLock, [&] { return new TQLSConfigurationMgmtKYT(getDatastore()); });
}

TQRMConfigurationMgmtKYT* TQConfigurationMgmtKYT::rmConfigurationMgmt() {
    return madeOnceKYT(_rm, _makeLock, [&] { return new TQRMConfigurationMgmtKYT(getDatastore()); });
}

// The resource-manager configuration keeps its own cache and clears it
// through its own clearCache; the root reaches neither object.
void TQConfigurationMgmtKYT::clearCache() {}
