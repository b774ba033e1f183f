// tabracmd: the database command processor stand-in. It is always started
// with an argument vector (never through a shell): leading switches (/c, /w,
// /i, ...) are ignored, then "tabra" and one command. It records every
// argument vector it receives in the data-source registry (passwords
// masked) and applies the directory commands to the registry that the client
// reads, so an alias catalogued here is known to the client at once.
//
//   catalog tcpip node <node> remote <host> server <port> [ostype <type>]
//   catalog dcs database <database> [as <target>]
//   catalog database <database> [as <alias>] [at node <node>] [authentication <kind>]
//   catalog system|user odbc data source <alias>
//   create database <alias> file <sqlite file> [schema <schema>] [user <name>]... [uncatalogued]
//       (one password per user clause is read from standard input, one a line)
//   list database directory

#include <iostream>
#include <string>
#include <vector>

#include "TabraDataSources.h"

using tabracli::DataSources;

namespace {

std::string upper(std::string s) {
    for (auto& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

std::vector<std::string> masked(const std::vector<std::string>& argv) {
    std::vector<std::string> out = argv;
    for (size_t i = 1; i < out.size(); ++i) {
        std::string prev = upper(out[i - 1]);
        if (prev == "USING" || prev == "PASSWORD" || prev == "PWD") out[i] = "********";
    }
    return out;
}

// Words after the command keywords: keyword -> value pairs.
bool valueAfter(const std::vector<std::string>& w, size_t from, const std::string& key, std::string& value) {
    for (size_t i = from; i + 1 < w.size(); ++i)
        if (upper(w[i]) == key) {
            value = w[i + 1];
            return true;
        }
    return false;
}

// Every failure names the registry the command worked on: a registry
// other than the one meant is the usual cause.
int fail(const std::string& message) {
    std::cout << "TABRACMD: " << message << " Used " << DataSources::describeFolder() << "." << std::endl;
    return 4;
}

int ok(const std::string& command) {
    std::cout << "TABRACMD: The " << command << " command completed successfully." << std::endl;
    return 0;
}

int run(const std::vector<std::string>& w) {
    auto is = [&](size_t i, const char* word) { return i < w.size() && upper(w[i]) == word; };
    if (is(0, "CATALOG") && is(1, "TCPIP") && is(2, "NODE") && w.size() > 3) {
        std::string host, port, osType;
        valueAfter(w, 4, "REMOTE", host);
        valueAfter(w, 4, "SERVER", port);
        valueAfter(w, 4, "OSTYPE", osType);
        if (host.empty() || port.empty()) return fail("CATALOG TCPIP NODE needs REMOTE and SERVER.");
        DataSources::catalogNode(w[3], host, port, osType);
        return ok("CATALOG TCPIP NODE");
    }
    if (is(0, "CATALOG") && is(1, "DCS") && is(2, "DATABASE") && w.size() > 3) {
        std::string target = w[3];
        valueAfter(w, 4, "AS", target);
        DataSources::catalogDcs(w[3], target);
        return ok("CATALOG DCS DATABASE");
    }
    if (is(0, "CATALOG") && is(1, "DATABASE") && w.size() > 2) {
        std::string alias = w[2], node;
        valueAfter(w, 3, "AS", alias);
        valueAfter(w, 3, "NODE", node);
        if (!DataSources::catalogDatabase(w[2], alias, node))
            return fail("The database " + upper(w[2]) + " is not known to this client's registry.");
        return ok("CATALOG DATABASE");
    }
    if (is(0, "CATALOG") && (is(1, "SYSTEM") || is(1, "USER")) && is(2, "ODBC") && is(3, "DATA") && is(4, "SOURCE") &&
        w.size() > 5) {
        if (!DataSources::catalogOdbc(w[5])) return fail("The alias " + upper(w[5]) + " is not catalogued.");
        return ok("CATALOG ODBC DATA SOURCE");
    }
    if (is(0, "CREATE") && is(1, "DATABASE") && w.size() > 2) {
        tabracli::DataSourceDefinition source;
        source.alias = w[2];
        valueAfter(w, 3, "FILE", source.file);
        valueAfter(w, 3, "SCHEMA", source.schema);
        if (source.file.empty()) return fail("CREATE DATABASE needs FILE.");
        for (size_t i = 3; i < w.size(); ++i) {
            if (upper(w[i]) == "UNCATALOGUED") source.catalogued = false;
            if (upper(w[i]) == "USER" && i + 1 < w.size()) {
                tabracli::Login login;
                login.user = w[++i];
                std::getline(std::cin, login.password);
                source.logins.push_back(login);
            }
        }
        DataSources::create(source);
        return ok("CREATE DATABASE");
    }
    if (is(0, "LIST") && is(1, "DATABASE") && is(2, "DIRECTORY")) {
        for (const auto& d : DataSources::list())
            std::cout << d.alias << " database=" << d.database << " file=" << d.file
                      << " catalogued=" << (d.catalogued ? "yes" : "no") << " node=" << d.node << std::endl;
        return 0;
    }
    return fail("Unknown command.");
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> all(argv, argv + argc);
    try {
        DataSources::recordCommand(masked(all));
        size_t i = 1;
        while (i < all.size() && (all[i][0] == '/' || all[i][0] == '-')) ++i;
        if (i < all.size() && upper(all[i]) == "TABRA") ++i;
        return run(std::vector<std::string>(all.begin() + long(i), all.end()));
    } catch (const std::exception& e) {
        return fail(e.what());
    }
}
