#pragma once
// Making a federated catalogue: a data source of the SQL/CLI stand-in that
// is a library server (the federated connector logs on to it and reads its
// privileges, users and groups through the library server's procedures)
// and holds the catalogue's own tables (servers, entities, mappings, user
// mappings, inventories, the error log). vlofedadmin runs it; tests and
// samples call it directly or through the program.
#include <string>
#include <vector>

namespace fedcat {

struct SetUp {
    std::string alias;          // data source (and catalogue) name
    std::string file;           // its SQLite file; relative to the registry folder
    std::string schema = "VLOFED";
    std::string admin;          // the administrator's user id
    std::string adminPassword;
    // When not empty, the federated connector's client configuration is
    // written here (the same layout as vlolsadmin's, so that one tree may
    // name a library server and a catalogue): point ORVANELUROOT at it.
    std::string clientRoot;
};

// Throws std::runtime_error with the reason when anything fails. The
// password is wiped from `setUp` once stored.
void setUpCatalogue(SetUp& setUp);

// The statements that make the catalogue's tables, from the one definition
// (vlofedcat.sql): ";"-separated, "--" comments dropped.
std::vector<std::string> catalogueStatements();
std::vector<std::string> scriptStatements(const std::string& script);

}  // namespace fedcat
