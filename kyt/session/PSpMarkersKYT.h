#pragma once
// The Oracle call texts of some stored procedures declare more parameter
// markers than their callers bind; every marker left unbound goes to the
// server as a NULL input.
#include "vloexport.h"

namespace KYT {
class Connection;
class Statement;
}

class VLO_EXPORT PSpMarkersKYT {
public:
    // On Oracle, binds markers lastBound + 1 up to the count the registry
    // declares for `procedure` as NULL inputs; on the Tabra database the
    // registry's count is the callers' and nothing is bound.
    static void bindRestAsNull(KYT::Statement& statement, KYT::Connection& connection, const char* procedure,
                               unsigned int lastBound);
};
