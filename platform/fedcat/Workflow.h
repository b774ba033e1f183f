#pragma once
// The routing definitions of a federated catalogue (work lists, workflow
// actions, action lists, workflow diagrams with their prompt variables and
// check-out state), kept in tables of the catalogue's database.
#include <sqlite3.h>

#include <functional>

#include "Database.h"
#include "TabraProcedures.h"

namespace fedcat {

void ensureWorkflowTables(libserver::Connection& db);
// Hands each procedure to `serve` (name, handler, whether it writes).
void addWorkflowProcedures(const std::function<void(const char*, tabracli::ProcedureHandler, bool)>& serve);

}  // namespace fedcat
