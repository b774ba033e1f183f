#include "TQLSConfigurationMgmtKYT.h"

TQLSConfigurationMgmtKYT::TQLSConfigurationMgmtKYT(tqDatastore* ds) : _ds(ds) {}
TQLSConfigurationMgmtKYT::~TQLSConfigurationMgmtKYT() = default;
tqDatastore* TQLSConfigurationMgmtKYT::getDatastore() { return _ds; }
