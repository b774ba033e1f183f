#pragma once
#include <cstdint>

#include "vloexport.h"

// A connector-neutral answer to what a user may do: for every privilege
// code from 1 to 2000, 0 (not reported), 1 (reported, not held) or
// 2 (held). A connector fills it and hands it to the caller, who asks about
// single codes or about administration rights. Only the administration
// codes have a meaning here; the connectors choose the rest.
class VLO_EXPORT TQCommonPrivilege {
public:
    static constexpr long FIRST_CODE = 1;
    static constexpr long LAST_CODE = 2000;
    static constexpr short NOT_REPORTED = 0;
    static constexpr short NOT_HELD = 1;
    static constexpr short HELD = 2;

    TQCommonPrivilege();
    virtual ~TQCommonPrivilege();

    // The value held for `code`; a code outside 1..2000 raises TQUsageError 303.
    virtual short checkAuthorization(long code);
    // A code outside 1..2000 or a value outside 0..2 raises TQUsageError 303
    // and stores nothing.
    void setAuthorization(long code, short value);
    // 1 when code 800 or one of the codes 101 to 109 is held, else 0.
    int hasAdminPrivilege();

private:
    int16_t _authorizations[LAST_CODE];  // index code - 1
};
