#include "TQPidXDO.h"

TQPidXDO::TQPidXDO() = default;

TQPidXDO::TQPidXDO(const char* pidString) : TQPid(pidString) {}

TQPidXDO::TQPidXDO(const TQPidXDO& other) : TQPid(other) {}

TQPidXDO& TQPidXDO::operator=(TQPidXDO& other) {
    TQPid::operator=(other);
    return *this;
}

TQPidXDO::~TQPidXDO() = default;

TQPid* TQPidXDO::clone() { return new TQPidXDO(*this); }

TQString TQPidXDO::pidType() const { return TQString("TQPidXDO"); }
