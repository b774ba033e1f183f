#pragma once
// Moves items between item types for a main-connector datastore.
//
// Interface that the item creation and update code completes; the datastore
// today only owns and deletes it.
#include "vloexport.h"

class VLO_EXPORT PMoveObjectKYT {
public:
    PMoveObjectKYT();
    virtual ~PMoveObjectKYT();

private:
    PMoveObjectKYT(const PMoveObjectKYT&) = delete;
    PMoveObjectKYT& operator=(const PMoveObjectKYT&) = delete;
};
