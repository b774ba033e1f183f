#pragma once
// Making a library server: a data source of the SQL/CLI stand-in that names
// this procedure library, its tables, one administrator, and one resource
// manager with one collection. vlolsadmin runs it; tests and samples call it
// directly.
#include <string>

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
    // When not empty, a client configuration tree is laid out here: point
    // ORVANELUROOT at it and the main connector finds the server.
    std::string clientRoot;
};

// Throws std::runtime_error with the reason when anything fails. The
// passwords are wiped from `setUp` once stored.
void setUpLibraryServer(SetUp& setUp);

// Adds a user (or gives a user a new password and privilege set) to the
// library server of `alias`. The privilege sets of a new server are VLOALL
// (every privilege) and VLOREADER (retrieve and search only). The password
// is wiped once stored.
void addLibraryServerUser(const std::string& alias, const std::string& user, std::string& password,
                          const std::string& privilegeSet);

}  // namespace libserver
