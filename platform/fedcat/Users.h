#pragma once
// Users and user groups of a federated catalogue (Users.cpp).
#include <sqlite3.h>

#include <functional>

#include "Database.h"
#include "TabraProcedures.h"

namespace fedcat {

// The catalogue's own tables for what the library server does not keep of
// users and groups; made when missing.
void ensureCatalogueTables(libserver::Connection& db);

// Hands each procedure to `serve` (name, handler, whether it writes).
void addUserProcedures(const std::function<void(const char*, tabracli::ProcedureHandler, bool)>& serve);

}  // namespace fedcat
