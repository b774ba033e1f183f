#include "TQCommonPrivilege.h"

#include "PThrow.h"

namespace {
bool validCode(long code) { return code >= TQCommonPrivilege::FIRST_CODE && code <= TQCommonPrivilege::LAST_CODE; }
}  // namespace

TQCommonPrivilege::TQCommonPrivilege() : _authorizations{} {}

TQCommonPrivilege::~TQCommonPrivilege() = default;

short TQCommonPrivilege::checkAuthorization(long code) {
    if (!validCode(code)) throwUsageError(303, "TQCommonPrivilege::checkAuthorization", "");
    return _authorizations[code - 1];
}

void TQCommonPrivilege::setAuthorization(long code, short value) {
    if (!validCode(code)) throwUsageError(303, "TQCommonPrivilege::setAuthorization", "");
    if (value < NOT_REPORTED || value > HELD)
        throwUsageError(303, "TQCommonPrivilege::setAuthorization", "");
    _authorizations[code - 1] = value;
}

int TQCommonPrivilege::hasAdminPrivilege() {
    if (_authorizations[800 - 1] == HELD) return 1;
    for (long code = 101; code <= 109; ++code)
        if (_authorizations[code - 1] == HELD) return 1;
    return 0;
}
