// The bridge's calls in the tests' own builds reach no server's tables:
// their handlers are the tests', which need none.
#include "TabraProcedures.h"

namespace libserver::pg {

void giveConnection(tabracli::ProcedureCall&) {}

}  // namespace libserver::pg
