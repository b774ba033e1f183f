#include "Catalogue.h"

#include <sqlite3.h>

#include <cctype>
#include <sstream>
#include <stdexcept>

#include "CatalogueScript.h"
#include "ClientConfig.h"
#include "FedCatText.h"
#include "LibraryServer.h"
#include "TabraDataSources.h"
#include "Users.h"
#include "Workflow.h"
#include "tabracli.h"

namespace fedcat {

namespace {

// The federated administrator's privilege: the connector lets a user whose
// privilege set holds it (or one of 900 to 908) administer the catalogue.
constexpr long kPrivFedAdmin = 800;
// A catalogue name goes into configuration lines (";", "=" and "(" are
// their separators) and becomes the data source's name: letters, digits
// and "_", starting with a letter.
bool plainName(const std::string& name) {
    if (name.empty() || name.size() > 32 || !std::isalpha(static_cast<unsigned char>(name[0]))) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

SQLCHAR* sqlText(const std::string& text) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.c_str())); }

std::string diagnostics(SQLSMALLINT type, SQLHANDLE handle) {
    SQLCHAR state[6] = {0}, message[SQL_MAX_MESSAGE_LENGTH] = {0};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    if (SQLGetDiagRec(type, handle, 1, state, &native, message, sizeof message, &length) != SQL_SUCCESS) return "";
    return std::string(reinterpret_cast<char*>(state)) + " " + reinterpret_cast<char*>(message);
}

// Runs the catalogue's statements through the SQL/CLI client, as the
// connector's own statements will run on them, in one transaction.
void runThroughClient(const std::string& alias, const std::string& user, const std::string& password,
                      const std::vector<std::string>& statements) {
    SQLHENV env = nullptr;
    SQLHDBC dbc = nullptr;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    struct Release {
        SQLHENV env;
        SQLHDBC dbc;
        bool open = false;
        ~Release() {
            if (open) SQLDisconnect(dbc);
            SQLFreeHandle(SQL_HANDLE_DBC, dbc);
            SQLFreeHandle(SQL_HANDLE_ENV, env);
        }
    } release{env, dbc};
    SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
    std::string text = "DSN=" + alias + ";UID=" + user + ";PWD=" + password;
    const SQLRETURN connected =
        SQLDriverConnect(dbc, nullptr, sqlText(text), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    wipe(text);
    if (connected != SQL_SUCCESS)
        throw std::runtime_error("cannot connect to " + alias + ": " + diagnostics(SQL_HANDLE_DBC, dbc));
    release.open = true;
    for (const std::string& statement : statements) {
        SQLHSTMT s = nullptr;
        SQLAllocHandle(SQL_HANDLE_STMT, dbc, &s);
        const SQLRETURN rc = SQLExecDirect(s, sqlText(statement), SQL_NTS);
        const std::string failure = rc == SQL_SUCCESS || rc == SQL_NO_DATA ? "" : diagnostics(SQL_HANDLE_STMT, s);
        SQLFreeHandle(SQL_HANDLE_STMT, s);
        if (!failure.empty()) {
            SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_ROLLBACK);
            throw std::runtime_error("the catalogue's tables cannot be made: " + failure);
        }
    }
    if (SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_COMMIT) != SQL_SUCCESS)
        throw std::runtime_error("the catalogue's tables cannot be kept: " + diagnostics(SQL_HANDLE_DBC, dbc));
}

class Database {
public:
    explicit Database(const std::string& file) {
        try {
            _db = libserver::SqliteConnection::open(file, true);
        } catch (const tabracli::ProcedureError& e) {
            throw std::runtime_error("cannot open " + file + ": " + e.message);
        }
        _db->waitForLocks(10000);
    }
    void run(const std::string& sql, const std::vector<libserver::Value>& args = {}) {
        try {
            libserver::query(*_db, sql, args);
        } catch (const tabracli::ProcedureError& e) {
            throw std::runtime_error(e.message);
        }
    }
    libserver::Connection& db() { return *_db; }

private:
    std::unique_ptr<libserver::SqliteConnection> _db;
};

}  // namespace

std::vector<std::string> scriptStatements(const std::string& script) {
    std::istringstream lines(script);
    std::string line, current;
    std::vector<std::string> out;
    auto keep = [&] {
        if (current.find_first_not_of(" \t\r\n") != std::string::npos) out.push_back(current);
        current.clear();
    };
    while (std::getline(lines, line)) {
        const size_t comment = line.find("--");
        if (comment != std::string::npos) line.erase(comment);
        size_t semicolon;
        while ((semicolon = line.find(';')) != std::string::npos) {
            current += line.substr(0, semicolon);
            keep();
            line.erase(0, semicolon + 1);
        }
        current += line + "\n";
    }
    keep();
    return out;
}

std::vector<std::string> catalogueStatements() { return scriptStatements(kCatalogueScript); }

void setUpCatalogue(SetUp& s) {
    if (!plainName(s.alias)) throw std::runtime_error("a catalogue name is a letter and up to 31 letters, digits or _");
    if (s.file.empty() || s.admin.empty() || s.adminPassword.empty())
        throw std::runtime_error("a catalogue needs a file, an administrator and the administrator's password");
    if (!plainName(s.schema)) throw std::runtime_error("the schema name is a letter and up to 31 letters, digits or _");
    tabracli::DataSources::create({s.alias, s.file, {{s.admin, s.adminPassword, false}}, true, s.schema});
    tabracli::DataSources::setProcedures(s.alias, "vlofedcat");
    tabracli::DataSourceInfo info;
    if (!tabracli::DataSources::find(s.alias, info)) {
        wipe(s.adminPassword);
        throw std::runtime_error("the data source was not catalogued");
    }
    {
        // The library server's tables, the federated administrator's
        // privilege in the set of every privilege, and the administrator.
        Database d(info.file);
        try {
            libserver::ensureSchema(d.db());
        } catch (const tabracli::ProcedureError& e) {
            wipe(s.adminPassword);
            throw std::runtime_error(e.message);
        }
        d.run("BEGIN IMMEDIATE");
        d.run("INSERT OR IGNORE INTO LS_PRIVILEGE VALUES (?, 'VLOFEDADMIN', 'administer the federated catalogue')",
              {libserver::num(kPrivFedAdmin)});
        d.run("INSERT OR IGNORE INTO LS_PRIVSETMEMBER VALUES (1, ?)", {libserver::num(kPrivFedAdmin)});
        d.run("INSERT OR REPLACE INTO LS_USER VALUES (?, ?, 1)",
              {libserver::txt(upper(s.admin)), libserver::txt(s.admin)});
        // The system's two administration domains are keywords of class 17,
        // which the connector looks their codes up by.
        for (const char* domain : {"1 PublicDomain", "2 DefaultDomain"}) {
            const std::string text = domain;
            const long code = std::stol(text.substr(0, 1));
            d.run("INSERT INTO NLSKEYWORD SELECT 'ENU', 17, ?, ?, '' WHERE NOT EXISTS"
                  " (SELECT 1 FROM NLSKEYWORD WHERE KWCLASS = 17 AND CODE = ?)",
                  {libserver::num(code), libserver::txt(text.substr(2)), libserver::num(code)});
        }
        ensureCatalogueTables(d.db());
        // Made here, so that a listing never has to make them without the
        // write lock a define takes.
        ensureWorkflowTables(d.db());
        d.run("COMMIT");
    }
    std::vector<std::string> statements = catalogueStatements();
    // One language, and user mapping on: a member is logged on to with the
    // account mapped for it, else with the federated user's own.
    statements.push_back("INSERT INTO FANLSLANGUAGE VALUES ('ENU')");
    statements.push_back("INSERT INTO FAOPTIONS VALUES (1)");
    try {
        runThroughClient(s.alias, s.admin, s.adminPassword, statements);
    } catch (...) {
        wipe(s.adminPassword);
        throw;
    }
    wipe(s.adminPassword);

    if (s.clientRoot.empty()) return;
    // The catalogue's lines; those of the other servers of the tree stay.
    // The shared connect login: the catalogue's repository type has the
    // connector open the database with it, and the library server's logon
    // judges the user.
    const std::string config = libserver::clientConfigFolder(s.clientRoot);
    const std::string key = "FEDSERVER=" + upper(s.alias) + ";";
    libserver::putConfigLine(config + "/vlods.ini", key,
                             key + "FEDSCHEMA=" + upper(s.schema) +
                                 ";FEDSERVERREPTYPE=TABRACON;FEDDBAUTH=SERVER;FEDREMOTE=FALSE;FEDOSTYPE=LNX",
                             0644);
    libserver::putConnectLogin(s.alias, config + "/vlofedenv.ini");
}

}  // namespace fedcat
