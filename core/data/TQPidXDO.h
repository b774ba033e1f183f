#pragma once
#include "TQPid.h"
#include "vloexport.h"

// The persistent identifier of a content object: a TQPid under its own
// type name, so that clones keep the class.
class VLO_EXPORT TQPidXDO : public TQPid {
public:
    TQPidXDO();
    TQPidXDO(const char* pidString);
    TQPidXDO(const TQPidXDO& other);
    TQPidXDO& operator=(TQPidXDO& other);
    ~TQPidXDO() override;

    TQPid* clone() override;
    TQString pidType() const override;
};
