#pragma once
// Making a federated catalogue from a program: runs vlofedadmin (installed
// in bin/ beside vlolsadmin) with an argument vector and the
// administrator's password on standard input. Header only, like the
// library-server helpers it builds on.
#include <string>

#include "../libserver/VloStandIns.h"

namespace vlostandins {

struct FederatedCatalogue {
    std::string registry;     // the SQL/CLI stand-in's registry folder (TABRACLI_DATASOURCES)
    std::string alias;
    std::string file;         // the SQLite file
    std::string admin;
    std::string adminPassword;
    std::string clientRoot;   // the client configuration tree (ORVANELUROOT); may be a library server's
};

// Runs vlofedadmin create; throws when it fails. Answers what it printed.
inline std::string makeFederatedCatalogue(const std::string& binFolder, const FederatedCatalogue& c) {
    int out = -1;
    const pid_t pid = spawn({binFolder + "/vlofedadmin", "create", c.alias, "file", c.file, "admin", c.admin, "client",
                             c.clientRoot},
                            {"TABRACLI_DATASOURCES=" + c.registry}, c.adminPassword + "\n", &out);
    std::string printed, line;
    while (!(line = readLine(out)).empty()) printed += line + "\n";
    close(out);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("vlofedadmin failed");
    return printed;
}

}  // namespace vlostandins
