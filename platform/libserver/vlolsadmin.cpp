// Makes a library server on the embedded stand-ins, in one command:
//
//   vlolsadmin create ALIAS [file F] admin USER rm HOST:PORT [rmuser U]
//              [collection NAME] [client DIR]
//   vlolsadmin adduser ALIAS USER [privset VLOALL|VLOREADER]
//
// The administrator's password is the first line of standard input; with
// rmuser, the manager's password is the second. adduser reads the user's
// password the same way. The data source is
// catalogued in the SQL/CLI stand-in's registry (TABRACLI_DATASOURCES);
// `client DIR` also lays out a client configuration tree for ORVANELUROOT.
#include <unistd.h>

#include <iostream>
#include <string>

#include "Setup.h"

namespace {

int usage() {
    std::cerr << "usage: vlolsadmin create ALIAS [file F] admin USER rm HOST:PORT [rmuser U] [collection NAME]"
                 " [client DIR]\n       vlolsadmin adduser ALIAS USER [privset VLOALL|VLOREADER]\n"
                 "       passwords on standard input, one a line\n";
    return 2;
}

}  // namespace

int addUser(int argc, char** argv) {
    if (argc != 4 && !(argc == 6 && std::string(argv[4]) == "privset")) return usage();
    std::string password;
    if (!std::getline(std::cin, password) || password.empty()) {
        std::cerr << "vlolsadmin: the user's password is read from standard input\n";
        return 2;
    }
    try {
        libserver::addLibraryServerUser(argv[2], argv[3], password, argc == 6 ? argv[5] : "VLOALL");
    } catch (const std::exception& e) {
        std::cerr << "vlolsadmin: " << e.what() << "\n";
        return 1;
    }
    std::cout << "user " << argv[3] << " added to " << argv[2] << "\n";
    return 0;
}

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "adduser") return addUser(argc, argv);
    if (argc < 3 || std::string(argv[1]) != "create") return usage();
    libserver::SetUp s;
    s.alias = argv[2];
    s.file = s.alias + ".sqlite";
    std::string rm;
    for (int i = 3; i + 1 < argc; i += 2) {
        const std::string key = argv[i], value = argv[i + 1];
        if (key == "file") s.file = value;
        else if (key == "admin") s.admin = value;
        else if (key == "rm") rm = value;
        else if (key == "rmuser") s.rmUser = value;
        else if (key == "collection") s.collection = value;
        else if (key == "client") s.clientRoot = value;
        else return usage();
    }
    if ((argc - 3) % 2 != 0 || s.admin.empty() || rm.empty()) return usage();
    const size_t colon = rm.rfind(':');
    if (colon == std::string::npos) return usage();
    s.rmHost = rm.substr(0, colon);
    s.rmPort = std::stoi(rm.substr(colon + 1));
    if (!std::getline(std::cin, s.adminPassword) || s.adminPassword.empty()) {
        std::cerr << "vlolsadmin: the administrator's password is read from standard input\n";
        return 2;
    }
    if (!s.rmUser.empty() && !std::getline(std::cin, s.rmPassword)) {
        std::cerr << "vlolsadmin: the manager's password is read from standard input\n";
        return 2;
    }
    try {
        libserver::setUpLibraryServer(s);
    } catch (const std::exception& e) {
        std::cerr << "vlolsadmin: " << e.what() << "\n";
        return 1;
    }
    std::cout << "library server " << s.alias << " ready\n";
    return 0;
}
