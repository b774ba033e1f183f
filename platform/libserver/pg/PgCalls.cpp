// The handlers' connection inside the server: the backend's own session,
// given to the calls of the backend once (the connection's kept states
// hold it from then on, as they do a SQLite connection's).
#include <memory>

#include "Database.h"
#include "PgConnection.h"

namespace libserver::pg {

void giveConnection(tabracli::ProcedureCall& call) {
    static bool given = false;
    if (given) return;
    useConnection(call, std::make_shared<PgConnection>());
    given = true;
}

}  // namespace libserver::pg
