// The bridge's calls in the tests' own builds reach no server's tables:
// their handlers are the tests', which need none.
#include <array>

#include "PgBridge.h"
#include "TabraProcedures.h"

namespace libserver::pg {

void giveConnection(tabracli::ProcedureCall&) {}

void setUpInside(const VlolsValue*, int) {
    throw tabracli::ProcedureError{-99999, "0A000", "no library server is made here"};
}

std::array<long long, 2> settleInside() {
    throw tabracli::ProcedureError{-99999, "0A000", "no library server is settled here"};
}

}  // namespace libserver::pg
