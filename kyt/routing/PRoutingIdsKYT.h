#pragma once
// The two ids a routing procedure takes from a caller's pid string. The
// procedures receive them in fixed fields (26 and 18 characters); an id
// that does not fit is refused here rather than cut, since a cut id could
// name another work package.
#include "PThrow.h"
#include "TQString.h"

namespace routing {

constexpr unsigned ITEM_ID_SIZE = 27;        // 26 characters and the terminator
constexpr unsigned COMPONENT_ID_SIZE = 19;   // 18 characters and the terminator

struct WorkIds {
    char itemId[ITEM_ID_SIZE] = {};
    char componentId[COMPONENT_ID_SIZE] = {};
};

// Parses `pid` (TQUsageError 303 from the parser when it is none) and
// copies its item and component ids; TQUsageError 303 carrying the pid when
// one of them is too long.
WorkIds workIdsOf(const char* pid, const PThrowSite& site);

// Copies `text` into a zero-filled buffer; the caller has checked that it
// fits (size - 1 bytes), anything longer is refused with TQUsageError 303.
void copyField(char* buffer, unsigned size, const char* text, const PThrowSite& site);

}  // namespace routing
