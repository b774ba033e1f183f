#pragma once
// User management of the federated connector.
//
// Interface that federated user management completes (users, groups and
// their member-server mappings in the catalogue); today the one operation
// that connect uses: reading a password that the catalogue keeps scrambled.
#include "TQString.h"
#include "vloexport.h"

class VLO_EXPORT PUserMgmtImpFed {
public:
    // The plain text of a password kept in the core scrambler's form; the
    // caller wipes it once it has served.
    static TQString decryptPassword(const char* stored);
};
