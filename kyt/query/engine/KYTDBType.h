#pragma once
// The database kind of a compile. The datastore reports its driver's kind
// as 0 (Tabra) or 1 (Oracle); the query side numbers them 1 and 2.
#include "vloexport.h"

class VLO_EXPORT KYTDBType {
public:
    static constexpr short Tabra = 1;
    static constexpr short Oracle = 2;

    // 0 gives Tabra, 1 Oracle; any other value is an internal error (5002).
    explicit KYTDBType(short driverDbType);
    short getType() const { return _type; }

private:
    short _type;
};
