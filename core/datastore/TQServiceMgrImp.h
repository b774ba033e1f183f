#pragma once
#include "tqServiceMgr.h"
#include "vloexport.h"

// The registry class a datastore creates for itself; it adds nothing to
// tqServiceMgr, but connectors name it where they make a registry.
class VLO_EXPORT TQServiceMgrImp : public tqServiceMgr {
public:
    TQServiceMgrImp();
    ~TQServiceMgrImp() override;
};
