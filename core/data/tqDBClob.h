#pragma once
#include "tqXDO.h"
#include "vloexport.h"

// The interface of a double-byte character large object: a content object
// with nothing beyond tqXDO; connectors derive their classes from it.
class VLO_EXPORT tqDBClob : public tqXDO {
public:
    using tqXDO::operator=;

protected:
    tqDBClob();
    tqDBClob(tqDBClob& other);
    ~tqDBClob() override;
};
