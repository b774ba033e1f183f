#pragma once
#include "TQDDO.h"
#include "tqXDO.h"
#include "vloexport.h"

// A resource object of the administration framework: a data object and a
// content object in one. Its TQDDO side (first base) carries the identifier,
// the datastore and the data items; its tqXDO side the content. Collections
// accept resources as members and parts and copy them through
// cloneSkeleton(), which each connector's resource class implements.
class VLO_EXPORT tqResource : public TQDDO, public tqXDO {
public:
    ~tqResource() override;

    using tqXDO::operator=;
    short protocol() const override;
    // A new object of the same class, owned by the caller, reached from
    // the tqXDO side; the caller converts it back to its TQDDO side.
    tqXDO* cloneSkeleton() override = 0;

protected:
    tqResource();
};
