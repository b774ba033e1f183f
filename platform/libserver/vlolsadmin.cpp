// Makes a library server on the embedded stand-ins, in one command, and
// keeps its users from a shell:
//
//   vlolsadmin create ALIAS [file F] admin USER rm HOST:PORT [rmuser U]
//              [collection NAME] [client DIR] [idle SECONDS] [domains]
//              [textsearch on|off] [kind tabra|oracle] [replace keep|FILE]
//   vlolsadmin create ALIAS postgres CONNINFO admin USER rm HOST:PORT
//              [rmuser U] [collection NAME] [client DIR] [idle SECONDS]
//              [domains] [textsearch on|off] [replace keep]
//   vlolsadmin adduser ALIAS USER [privset VLOALL|VLOWRITER|VLOREADER]
//   vlolsadmin passwd ALIAS USER
//   vlolsadmin deluser ALIAS USER
//   vlolsadmin listusers ALIAS
//
// The administrator's password is the first line of standard input; with
// rmuser, the manager's password is the second. adduser and passwd read the
// user's (new) password the same way. The data source is catalogued in the
// SQL/CLI stand-in's registry (TABRACLI_DATASOURCES); `client DIR` also lays
// out a client configuration tree for ORVANELUROOT; `domains` switches
// administration domains on. create refuses an alias that already names a
// data source, unless told to replace it: `replace keep` leaves the old
// server's file where it is, `replace FILE` moves it to FILE first; the
// other servers' lines of a client tree stay. deluser refuses the
// administrator the server was made with. `postgres CONNINFO` makes the
// server inside that PostgreSQL database instead (PostgresSetup.h),
// connecting as a superuser of the cluster (the one the connection string
// names), whose password (when libpq's own means do not
// give it) is the line after the others; an alias that names such a server
// is refused there too, and `replace keep` points it at the new database,
// the old one keeping what it holds. The user commands then work on
// its roles and read that password the same way. Everything else an administrator does goes through the
// connector's administration interface.
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "PostgresSetup.h"
#include "Setup.h"
#include "TabraDataSources.h"

namespace {

int usage() {
    std::cerr << "usage: vlolsadmin create ALIAS [file F] admin USER rm HOST:PORT [rmuser U] [collection NAME]"
                 " [client DIR] [idle SECONDS] [domains]"
                 " [textsearch on|off] [kind tabra|oracle] [replace keep|FILE]\n"
                 "       vlolsadmin create ALIAS postgres CONNINFO admin USER rm HOST:PORT [rmuser U] [collection NAME]"
                 " [client DIR] [idle SECONDS] [domains] [textsearch on|off] [replace keep]\n       vlolsadmin adduser ALIAS USER [privset VLOALL|VLOWRITER|VLOREADER]\n"
                 "       vlolsadmin passwd ALIAS USER\n       vlolsadmin deluser ALIAS USER\n"
                 "       vlolsadmin listusers ALIAS\n"
                 "       passwords on standard input, one a line\n";
    return 2;
}

// Runs one step, telling the reason of a failure.
template <class F>
int guarded(F&& step) {
    try {
        step();
    } catch (const std::exception& e) {
        std::cerr << "vlolsadmin: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

bool passwordFromInput(std::string& password, const char* whose) {
    if (std::getline(std::cin, password) && !password.empty()) return true;
    std::cerr << "vlolsadmin: " << whose << " password is read from standard input\n";
    return false;
}

// The password of the account that administers a PostgreSQL server (a
// superuser of its cluster): the next line of standard
// input when there is one ("" leaves it to libpq: a password file, or a
// server that asks none). A terminal is not waited on.
std::string ownerPasswordFromInput() {
    std::string password;
    if (!isatty(0)) std::getline(std::cin, password);
    return password;
}

// The PostgreSQL server `alias` names: its connection string and the
// administering account's password; false for another kind of server.
bool postgresServer(const char* alias, std::string& conninfo, std::string& ownerPassword) {
    if (!libserver::findPostgresServer(alias, conninfo)) return false;
    ownerPassword = ownerPasswordFromInput();
    return true;
}

// Runs `inPostgres` with the connection string and the owner's password
// when `alias` names a PostgreSQL server, `inFile` otherwise; guarded's
// exit code.
template <class P, class F>
int onServer(const char* alias, P&& inPostgres, F&& inFile) {
    std::string conninfo, owner;
    return guarded([&] {
        if (postgresServer(alias, conninfo, owner)) inPostgres(conninfo, owner);
        else inFile();
    });
}

int addUser(int argc, char** argv) {
    if (argc != 4 && !(argc == 6 && std::string(argv[4]) == "privset")) return usage();
    std::string password;
    if (!passwordFromInput(password, "the user's")) return 2;
    const std::string privilegeSet = argc == 6 ? argv[5] : "VLOALL";
    if (const int rc = onServer(
            argv[2],
            [&](const std::string& conninfo, std::string& owner) {
                libserver::addPostgresUser(conninfo, owner, argv[3], password, privilegeSet);
            },
            [&] { libserver::addLibraryServerUser(argv[2], argv[3], password, privilegeSet); }))
        return rc;
    std::cout << "user " << argv[3] << " added to " << argv[2] << "\n";
    return 0;
}

int changePassword(int argc, char** argv) {
    if (argc != 4) return usage();
    std::string password;
    if (!passwordFromInput(password, "the new")) return 2;
    if (const int rc = onServer(
            argv[2],
            [&](const std::string& conninfo, std::string& owner) {
                libserver::setPostgresPassword(conninfo, owner, argv[3], password);
            },
            [&] { libserver::setLibraryServerPassword(argv[2], argv[3], password); }))
        return rc;
    std::cout << "password of " << argv[3] << " changed on " << argv[2] << "\n";
    return 0;
}

int deleteUser(int argc, char** argv) {
    if (argc != 4) return usage();
    if (const int rc = onServer(
            argv[2],
            [&](const std::string& conninfo, std::string& owner) {
                libserver::deletePostgresUser(conninfo, owner, argv[3]);
            },
            [&] { libserver::deleteLibraryServerUser(argv[2], argv[3]); }))
        return rc;
    std::cout << "user " << argv[3] << " deleted from " << argv[2] << "\n";
    return 0;
}

int listUsers(int argc, char** argv) {
    if (argc != 3) return usage();
    std::string conninfo, owner;
    return guarded([&] {
        const bool postgres = postgresServer(argv[2], conninfo, owner);
        for (const auto& [user, privilegeSet] : postgres ? libserver::listPostgresUsers(conninfo, owner)
                                                         : libserver::listLibraryServerUsers(argv[2]))
            std::cout << user << " " << privilegeSet << "\n";
    });
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc >= 2 ? argv[1] : "";
    if (command == "adduser") return addUser(argc, argv);
    if (command == "passwd") return changePassword(argc, argv);
    if (command == "deluser") return deleteUser(argc, argv);
    if (command == "listusers") return listUsers(argc, argv);
    if (argc < 3 || command != "create") return usage();
    libserver::SetUp s;
    s.alias = argv[2];
    s.file = s.alias + ".sqlite";
    std::string rm;
    for (int i = 3; i < argc; i += 2) {
        const std::string key = argv[i];
        if (key == "domains") {
            s.domains = true;
            --i;
            continue;
        }
        if (i + 1 >= argc) return usage();
        const std::string value = argv[i + 1];
        if (key == "postgres" && !value.empty()) s.postgres = value;
        else if (key == "file") s.file = value;
        else if (key == "admin") s.admin = value;
        else if (key == "rm") rm = value;
        else if (key == "rmuser") s.rmUser = value;
        else if (key == "collection") s.collection = value;
        else if (key == "client") s.clientRoot = value;
        else if (key == "idle") s.idleTimeout = std::atol(value.c_str());
        else if (key == "textsearch" && (value == "on" || value == "off")) s.textSearch = value == "on";
        else if (key == "kind" && (value == "tabra" || value == "oracle")) s.oracle = value == "oracle";
        else if (key == "replace" && value == "keep") s.existing = libserver::SetUp::Existing::keepOld;
        else if (key == "replace" && !value.empty()) {
            s.existing = libserver::SetUp::Existing::moveOld;
            s.movedTo = value;
        } else return usage();
    }
    if (s.admin.empty() || rm.empty()) return usage();
    // The database decides where the server lives and what it is.
    const bool fileGiven = s.file != s.alias + ".sqlite";
    if (!s.postgres.empty() && (fileGiven || s.oracle || s.existing == libserver::SetUp::Existing::moveOld))
        return usage();
    const size_t colon = rm.rfind(':');
    if (colon == std::string::npos) return usage();
    s.rmHost = rm.substr(0, colon);
    try {
        s.rmPort = std::stoi(rm.substr(colon + 1));
    } catch (const std::exception&) {
        return usage();
    }
    if (!passwordFromInput(s.adminPassword, "the administrator's")) return 2;
    if (!s.rmUser.empty() && !std::getline(std::cin, s.rmPassword)) {
        std::cerr << "vlolsadmin: the manager's password is read from standard input\n";
        return 2;
    }
    if (!s.postgres.empty()) {
        s.ownerPassword = ownerPasswordFromInput();
        if (const int rc = guarded([&] { libserver::setUpPostgresLibraryServer(s); })) return rc;
        std::cout << "library server " << s.alias << " ready in the PostgreSQL database, catalogued in "
                  << tabracli::DataSources::describeFolder() << "\n";
        return 0;
    }
    std::string conninfo;
    if (libserver::findPostgresServer(s.alias, conninfo)) {
        std::cerr << "vlolsadmin: " << s.alias << " names a PostgreSQL library server: give another name\n";
        return 1;
    }
    if (const int rc = guarded([&] { libserver::setUpLibraryServer(s); })) return rc;
    // Says where the alias went, so a program looking in another registry
    // is found out at once.
    std::cout << "library server " << s.alias << " ready in " << tabracli::DataSources::describeFolder() << "\n";
    if (s.existing == libserver::SetUp::Existing::moveOld)
        std::cout << "the server it replaced is in " << s.movedTo << "\n";
    return 0;
}
