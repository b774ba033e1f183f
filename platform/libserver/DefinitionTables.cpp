// The tables of the definitions the administration procedures keep
// (attribute groups, XDO compile options, the event log, component-type
// indexes, workflow actions, the control parameters): made with the
// server's own tables, and by the first call on a data source made before
// they existed.
#include "LibraryServer.h"

namespace libserver {

void ensureDefinitionTables(Connection& db) {
    makeTables(db, sql(db.dialect(), Sql::definitionTables), "the library server's definition tables");
}

}  // namespace libserver
