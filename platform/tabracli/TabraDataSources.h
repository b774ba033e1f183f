#pragma once
// The client's directory of data sources. An alias names a database (one
// SQLite file) and is usable only once it is catalogued; each database keeps
// its logins. Everything lives in one registry file, datasources.db, in the
// folder named by the setting TABRACLI_DATASOURCES (else $HOME/.tabracli), so
// the client, the command processor and test fixtures all see one directory.
// Passwords are kept only as salted, iterated hashes.

#include <string>
#include <vector>

#include "tabracli.h"

namespace tabracli {

struct Login {
    std::string user;
    std::string password;
    bool expired = false;
};

struct DataSourceDefinition {
    std::string alias;          // also the database name
    std::string file;           // SQLite file; relative to the registry folder
    std::vector<Login> logins;
    bool catalogued = true;     // false: connects fail as an unknown alias until catalogued
    std::string schema;         // schema of unqualified tables; default: upper-cased first user, else the alias
};

struct DataSourceInfo {
    std::string alias;
    std::string database;
    std::string file;           // absolute path
    bool catalogued = false;
    bool odbc = false;
    std::string node;
};

class TABRACLI_API DataSources {
public:
    // The registry folder: the override when set, else the setting, else
    // $HOME/.tabracli. The override serves tests in one process.
    static std::string folder();
    static void setFolder(const std::string& path);   // "" drops the override
    // Where the registry is and what chose it, for messages that send a
    // user to the setting: "the data-source registry in <folder> (from
    // TABRACLI_DATASOURCES)", or "... (TABRACLI_DATASOURCES is not set)".
    static std::string describeFolder();

    // Creates (or replaces) a database and its alias; throws
    // std::runtime_error when the registry cannot be written.
    static void create(const DataSourceDefinition& source);
    static void remove(const std::string& alias);
    static void setExpired(const std::string& alias, const std::string& user, bool expired);
    // Adds or replaces one login of the database behind `alias`; false when
    // the alias is unknown.
    static bool addLogin(const std::string& alias, const Login& login);
    // Removes one login of the database behind `alias`; false when the
    // alias is unknown.
    static bool removeLogin(const std::string& alias, const std::string& user);
    // A procedure library that serves the CALL statements of the database
    // behind `alias` (a bare name, opened as lib<name>.so beside the client,
    // else through the search path); its entry tabracliRegisterProcedures()
    // runs whenever a session of such a database opens.
    // "" names none. False when the alias is unknown. create() leaves none.
    static bool setProcedures(const std::string& alias, const std::string& library);
    static std::string proceduresOf(const std::string& alias);
    static std::vector<DataSourceInfo> list();
    static bool find(const std::string& alias, DataSourceInfo& info);

    // Directory commands, as the command processor issues them.
    static void catalogNode(const std::string& node, const std::string& host,
                            const std::string& port, const std::string& osType);
    static void catalogDcs(const std::string& database, const std::string& target);
    // Returns false when the database is unknown to the registry.
    static bool catalogDatabase(const std::string& database, const std::string& alias,
                                const std::string& node);
    static bool catalogOdbc(const std::string& alias);

    // The argument vectors the command processor received, passwords masked,
    // oldest first.
    static void recordCommand(const std::vector<std::string>& argv);
    static std::vector<std::vector<std::string>> recordedCommands();

    // For the client. Result of a logon check.
    enum class Logon { ok, unknownAlias, unknownDatabase, badPassword, expired };
    static Logon logon(const std::string& alias, const std::string& user,
                       const std::string& password, const std::string& newPassword,
                       std::string& file, std::string& schema);
};

}  // namespace tabracli
