#include "TQEventMgmtKYT.h"

TQEventMgmtKYT::TQEventMgmtKYT(tqDatastore* ds) : _ds(ds) {}
TQEventMgmtKYT::~TQEventMgmtKYT() = default;
tqDatastore* TQEventMgmtKYT::getDatastore() { return _ds; }
