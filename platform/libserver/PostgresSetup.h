#pragma once
// Making a library server inside a PostgreSQL database, and keeping its
// users: what `vlolsadmin create ALIAS postgres CONNINFO ...` and the user
// commands do on such a server. The administration connects with libpq as
// a superuser (the procedures are the module's C functions); the server's
// schema, tables and procedures belong to a role of its own that cannot
// log on (`<database>_owner`). The clients reach the server through an ODBC
// driver manager and psqlODBC, each user as a database role of his own
// (SCRAM password) that holds EXECUTE on the procedures and nothing else.
// Built into vlolsadmin alone, so that the procedure library links no
// database client.
#include <string>
#include <utility>
#include <vector>

#include "Setup.h"

namespace libserver {

// The schema the procedures and tables live in; the client's server list
// names it, so the connector's search path finds the procedures.
constexpr const char* kPostgresSchema = "VLOLS";

// Makes the server `setUp.alias` in the database `setUp.postgres` names
// (a libpq connection string that holds no password, naming a superuser;
// his password, when one is needed, is `setUp.ownerPassword`), records the
// alias with
// the connection string in the registry folder (`postgres-servers`, mode
// 0600), and, with a client tree, writes the server's line, its ODBC data
// source and the settings to source. An alias that already names a data
// source or a PostgreSQL library server is refused, unless the latter is
// replaced (`keepOld`, another database). Throws std::runtime_error with
// the reason; every password is wiped once used.
void setUpPostgresLibraryServer(SetUp& setUp);

// The connection string `alias` was made with; false when `alias` names
// no PostgreSQL library server.
bool findPostgresServer(const std::string& alias, std::string& conninfo);

// The user commands on such a server; each connects as that superuser (the
// password, when not empty, is wiped once used) and works in one
// transaction. Users are database roles: a new user's role is made (an
// existing one gets the new password), and becomes a member of the
// server's callers' role.
void addPostgresUser(const std::string& conninfo, std::string& ownerPassword, const std::string& user,
                     std::string& password, const std::string& privilegeSet);
void setPostgresPassword(const std::string& conninfo, std::string& ownerPassword, const std::string& user,
                         std::string& password);
// Takes the user's rows, memberships and ACL rules, and his role out of the
// callers' role; the role itself is dropped unless it still holds anything
// (another server's rights in the same cluster). The administrator the
// server was made with is refused.
void deletePostgresUser(const std::string& conninfo, std::string& ownerPassword, const std::string& user);
std::vector<std::pair<std::string, std::string>> listPostgresUsers(const std::string& conninfo,
                                                                   std::string& ownerPassword);

}  // namespace libserver
