// Makes a federated catalogue on the embedded stand-ins, in one command:
//
//   vlofedadmin create CATALOG [file F] admin USER [schema S] [client DIR]
//
// The administrator's password is the first line of standard input. The
// data source is catalogued in the SQL/CLI stand-in's registry
// (TABRACLI_DATASOURCES); `client DIR` also writes the federated
// connector's configuration there (ORVANELUROOT), beside what vlolsadmin
// writes for a library server in the same tree.
#include <iostream>
#include <string>

#include "Catalogue.h"

namespace {

int usage() {
    std::cerr << "usage: vlofedadmin create CATALOG [file F] admin USER [schema S] [client DIR]\n"
                 "       the administrator's password on standard input\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || std::string(argv[1]) != "create" || (argc - 3) % 2 != 0) return usage();
    fedcat::SetUp s;
    s.alias = argv[2];
    s.file = s.alias + ".sqlite";
    for (int i = 3; i + 1 < argc; i += 2) {
        const std::string key = argv[i], value = argv[i + 1];
        if (key == "file") s.file = value;
        else if (key == "admin") s.admin = value;
        else if (key == "schema") s.schema = value;
        else if (key == "client") s.clientRoot = value;
        else return usage();
    }
    if (s.admin.empty()) return usage();
    if (!std::getline(std::cin, s.adminPassword) || s.adminPassword.empty()) {
        std::cerr << "vlofedadmin: the administrator's password is read from standard input\n";
        return 2;
    }
    try {
        fedcat::setUpCatalogue(s);
    } catch (const std::exception& e) {
        std::cerr << "vlofedadmin: " << e.what() << "\n";
        return 1;
    }
    std::cout << "federated catalogue " << s.alias << " ready\n";
    return 0;
}
