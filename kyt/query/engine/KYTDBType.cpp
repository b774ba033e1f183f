#include "KYTDBType.h"

#include <cstdio>

#include "PQueryUtilKYT.h"

KYTDBType::KYTDBType(short driverDbType) : _type(0) {
    if (driverDbType == 0) {
        _type = Tabra;
    } else if (driverDbType == 1) {
        _type = Oracle;
    } else {
        char text[80];
        std::snprintf(text, sizeof text, "DBType::DBType unknown database type passed in: %d", driverDbType);
        PQueryUtilKYT::internalError(text);
    }
}
