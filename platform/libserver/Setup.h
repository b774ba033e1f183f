#pragma once
// Making a library server: a data source of the SQL/CLI stand-in that names
// this procedure library, its tables, one administrator, and one resource
// manager with one collection. vlolsadmin runs it; tests and samples call it
// directly.
#include <string>
#include <utility>
#include <vector>

namespace libserver {

struct SetUp {
    std::string alias;          // data source (and database) name
    std::string file;           // its SQLite file; relative to the registry folder
    std::string admin;          // the administrator's user id
    std::string adminPassword;
    std::string rmHost = "127.0.0.1";
    int rmPort = 0;
    std::string rmPath = "/vlorm/store";   // the manager's servlet path
    std::string rmName = "VLORM";
    std::string rmUser;                // the manager's account; empty: none
    std::string rmPassword;
    std::string collection = "VLO.DOCS";
    long idleTimeout = 0;   // seconds a connector may stay idle before it closes; 0: no limit
    // When not empty, a client configuration tree is laid out here: point
    // ORVANELUROOT at it and the main connector finds the server.
    std::string clientRoot;
    // Administration domains switched on: the server keeps domains of its
    // own and a user sees the definitions of his domain and the public one.
    bool domains = false;
    // Whether the server offers text search (the logon tells the client).
    bool textSearch = true;
    // The database kind the client's server list names: the connector then
    // reaches the server through the SQL/CLI client (Tabra) or the Oracle
    // Call Interface (Oracle); the procedures are the same.
    bool oracle = false;
    // A data source that `alias` already names is refused (its items would
    // be out of reach), unless it is replaced: its file then stays where it
    // is (`keepOld`; refused when the new server is to use that very file),
    // or is moved to `movedTo` first (`moveOld`; refused when something is
    // there).
    enum class Existing { refuse, keepOld, moveOld };
    Existing existing = Existing::refuse;
    std::string movedTo;
    // When not empty, the server is made inside the PostgreSQL database this
    // libpq connection string names (PostgresSetup.h), connecting as the
    // superuser it names with `ownerPassword` (empty: libpq's own means, such
    // as a password file); `file`, `kind` and `moveOld` do not apply, and
    // `keepOld` leaves the old server's database as it is.
    std::string postgres;
    std::string ownerPassword;
};

// Throws std::runtime_error with the reason when anything fails. The
// passwords are wiped from `setUp` once stored.
void setUpLibraryServer(SetUp& setUp);

class Connection;
// What a new server's database holds (its tables, system item types,
// administrator, resource manager and settings), written on `db` inside
// the caller's transaction: the SQLite file's setup above, and the setup
// inside PostgreSQL. Throws a ProcedureError.
void fillLibraryServer(Connection& db, const SetUp& setUp);

// Adds a user (or gives a user a new password and privilege set) to the
// library server of `alias`. The privilege sets of a new server are VLOALL
// (every privilege), VLOADMIN (the administrators'), VLOWRITER (read and
// write items), VLOREADER (retrieve and search only) and VLONONE. The
// password is wiped once stored.
void addLibraryServerUser(const std::string& alias, const std::string& user, std::string& password,
                          const std::string& privilegeSet);

// Gives a user of the library server of `alias` a new password (wiped once
// stored); throws std::runtime_error for an unknown server or user.
void setLibraryServerPassword(const std::string& alias, const std::string& user, std::string& password);
// Deletes a user with his group memberships, ACL rules and login; the
// administrator the server was made with is refused.
void deleteLibraryServerUser(const std::string& alias, const std::string& user);
// The users of the library server of `alias`, each with the name of his
// privilege set, in the order of their ids.
std::vector<std::pair<std::string, std::string>> listLibraryServerUsers(const std::string& alias);

}  // namespace libserver
