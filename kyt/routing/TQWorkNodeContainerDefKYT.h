#pragma once
// One container-data definition of a work node. Placeholder: only the
// lifetime a work node relies on (deleted through the virtual destructor)
// is here; the fields, getters and checked setters arrive with the
// definition side's container definitions.
#include "vloexport.h"

class VLO_EXPORT TQWorkNodeContainerDefKYT {
public:
    TQWorkNodeContainerDefKYT();
    virtual ~TQWorkNodeContainerDefKYT();
};
