#pragma once
// Installing the library server into a PostgreSQL database: its schema,
// the connector's procedures (LANGUAGE C over the module, loaded by its
// absolute path, so nothing is written into the server's own folders), the
// setup function and the rights of the clients' role. Run as the role that
// is to own the server: the procedures run with its rights (SECURITY
// DEFINER), the clients' role gets the schema's use and EXECUTE on the
// procedures alone, no right on a table and no procedure for the public.
#include <string>

namespace libserver::pg {

// The channel the commits that leave work for after them notify, and the
// worker listens on.
constexpr const char* kSettleChannel = "vlols_settle";

// The statements, one text, to run in one transaction in the database, as
// a superuser (only one makes LANGUAGE C procedures). `modulePath` is the
// module's absolute path on the server's host, `schema` the schema that
// holds the server, `clientRole` the role every client logs on under (or a
// role they are members of); each client role finds the procedures through
// its search path in this database. `ownerRole`, when given, is made the
// owner of the schema, the procedures and the tables: the procedures then
// run with its rights, not the superuser's (what the procedures make later
// is its too). Give one: a procedure runs text a client sends (the search).
//
// The setup function it makes, callable by the owner alone:
//   <schema>.vlols_setup(admin text, rm_host text, rm_port integer,
//       rm_user text, rm_password text, collection text DEFAULT 'VLO.DOCS',
//       domains boolean DEFAULT false, text_search boolean DEFAULT true,
//       idle_timeout integer DEFAULT 0) RETURNS void
// makes the server's tables, its system item types, the administrator
// (library-server user `admin`, privilege set VLOALL) and resource manager 1
// with its collection, as a new server of the SQLite kind has them.
//
// The search runs the statement a client writes as `readerRole` (made here
// when missing, without logon, holding no right but the schema's use, the
// codes function of the row rules and, once the tables are made, reading
// the item data under row rules); "" names it `ownerRole`, or the
// clients' role, with "_reader" after it.
//
// `loginsRole`, when given (with `ownerRole`), is a role that may make
// roles (CREATEROLE) and cannot log on: it owns the two functions through
// which the procedures, and they alone (EXECUTE for `ownerRole`), give the
// server's users their logins, so that the procedures' own role never holds
// that right:
//   <schema>.vlols_put_login(wanted text, verifier text) RETURNS void
// gives the member of `clientRole` whose name is `wanted` without regard to
// case (the one of that very name first) the password of the SCRAM
// verifier, or makes the role `wanted` with it in `clientRole`: a role of the
// cluster outside `clientRole` is refused, never taken over;
//   <schema>.vlols_drop_login(wanted text) RETURNS void
// takes those members out of `clientRole` and drops each that holds
// nothing else in the cluster.
// And the worker's function, callable by the owner alone:
//   <schema>.vlols_settle(OUT settled integer, OUT waiting integer)
// settles, in the caller's transaction, a batch of what commits left for
// after them (manager transactions to end, contents to delete at their
// managers): the rows it takes stay locked to the caller until he commits,
// and a second caller takes others. The commits that leave such rows
// notify kSettleChannel.
std::string installSql(const std::string& modulePath, const std::string& schema, const std::string& clientRole,
                       const std::string& ownerRole = "", const std::string& readerRole = "",
                       const std::string& loginsRole = "");

// The module beside the library server's own library (libvlolspg.so in the
// same folder); "" when this library cannot tell where it is.
std::string defaultModulePath();

}  // namespace libserver::pg
