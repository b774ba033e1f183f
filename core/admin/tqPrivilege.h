#pragma once
#include "PBoundDescribedDef.h"
#include "vloexport.h"

// One named right of a datastore's access control. Connectors derive their
// privilege classes from it and keep this order of operations; the
// datastore is not owned.
class VLO_EXPORT tqPrivilege : public PBoundDescribedDef {
public:
    tqPrivilege();
    ~tqPrivilege() override;
};
