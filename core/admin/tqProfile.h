#pragma once
#include "vloexport.h"

// The type of the optional profile argument of user and group additions;
// it carries nothing of its own.
class VLO_EXPORT tqProfile {
public:
    tqProfile();
    virtual ~tqProfile();
};
