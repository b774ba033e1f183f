// e2e_datasources: changes the SQL/CLI stand-in's registry (the folder
// TABRACLI_DATASOURCES names) from outside a test program, so that a
// program reaching its data sources through an ODBC driver manager links no
// SQL/CLI client of its own: the manager binds its own entry points by
// name, and a client in the program's global scope would take their place.
// Passwords come on standard input, one a line.
//
//   e2e_datasources create ALIAS FILE SCHEMA USER
//   e2e_datasources addlogin ALIAS USER
//   e2e_datasources remove ALIAS
#include <exception>
#include <iostream>
#include <string>

#include "TabraDataSources.h"

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    try {
        if (command == "create" && argc == 6) {
            std::string password;
            std::getline(std::cin, password);
            tabracli::DataSources::create({argv[2], argv[3], {{argv[5], password, false}}, true, argv[4]});
            return 0;
        }
        if (command == "addlogin" && argc == 4) {
            std::string password;
            std::getline(std::cin, password);
            return tabracli::DataSources::addLogin(argv[2], {argv[3], password, false}) ? 0 : 1;
        }
        if (command == "remove" && argc == 3) {
            tabracli::DataSources::remove(argv[2]);
            return 0;
        }
    } catch (const std::exception& e) {
        std::cerr << "e2e_datasources: " << e.what() << "\n";
        return 1;
    }
    std::cerr << "usage: e2e_datasources create ALIAS FILE SCHEMA USER | addlogin ALIAS USER | remove ALIAS\n";
    return 2;
}
