/*
 * Builds the catalogue database that the federated connector's tests run against, and lets tests
 * seed and query it. Seeding and querying calls each open a Session of their own, run their SQL
 * and leave the commit to its destructor, so rows from one call are there for the next connection.
 * The add functions only compose INSERT text, which reaches the database through seed and
 * runStatements. SetUp has to run before the helpers that use FEDDB, because it creates that data
 * source and its tables.
 */
#include "FedCatalog.h"

#include <cstdlib>

#include "Catalogue.h"
#include "TabraDataSources.h"
#include "TabraFaults.h"
#include "TabraProcedures.h"
#include "tabracli.h"

namespace fedtest {
namespace {

SQLCHAR* sqlText(const std::string& text) {
    return reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.c_str()));
}

// Formats the first diagnostic record as state, native code and message: state 42000, native code
// -7 and message "bad" give "42000 -7 bad". The state must stay in front, because failureState
// keeps just the first five characters.
std::string diagnostics(SQLSMALLINT type, SQLHANDLE handle) {
    SQLCHAR state[6] = {0}, message[SQL_MAX_MESSAGE_LENGTH] = {0};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    if (SQLGetDiagRec(type, handle, 1, state, &native, message, sizeof message, &length) != SQL_SUCCESS) return "";
    return std::string(reinterpret_cast<char*>(state)) + " " + std::to_string(native) + " " +
           reinterpret_cast<char*>(message);
}

// One client connection for the life of a helper call.
class Session {
public:
    Session(const std::string& dataSource, const std::string& user, const std::string& password) {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &_env);
        SQLAllocHandle(SQL_HANDLE_DBC, _env, &_dbc);
        // With autocommit off, the statements of one session stay uncommitted until the destructor
        // ends the transaction.
        SQLSetConnectAttr(_dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
        const std::string text = "DSN=" + dataSource + ";UID=" + user + ";PWD=" + password;
        _open = SQLDriverConnect(_dbc, nullptr, sqlText(text), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT) ==
                SQL_SUCCESS;
        // EXPECT records the failure without leaving the constructor, so callers must ask open()
        // before they run a statement.
        EXPECT_TRUE(_open) << dataSource << ": " << diagnostics(SQL_HANDLE_DBC, _dbc);
    }
    ~Session() {
        if (_open) {
            SQLEndTran(SQL_HANDLE_DBC, _dbc, SQL_COMMIT);
            SQLDisconnect(_dbc);
        }
        SQLFreeHandle(SQL_HANDLE_DBC, _dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, _env);
    }
    bool open() const { return _open; }

    // The SQLSTATE of a failure, "" on success.
    std::string state(const std::string& statement) {
        SQLHSTMT s = nullptr;
        SQLAllocHandle(SQL_HANDLE_STMT, _dbc, &s);
        const SQLRETURN rc = SQLExecDirect(s, sqlText(statement), SQL_NTS);
        // SQL_NO_DATA counts as success, since a DELETE that matches no row answers it, as the one
        // in setOptions does on an empty table. The diagnostics must be read before the handle is
        // freed.
        const std::string out = rc == SQL_SUCCESS || rc == SQL_NO_DATA ? "" : diagnostics(SQL_HANDLE_STMT, s);
        SQLFreeHandle(SQL_HANDLE_STMT, s);
        return out;
    }

    void exec(const std::string& statement) { EXPECT_EQ(state(statement), "") << statement; }

    // Returns the first column of the first row. No row and a NULL both give an empty string, and
    // the buffer has room for 1023 characters and a terminator.
    std::string text(const std::string& query) {
        SQLHSTMT s = nullptr;
        SQLAllocHandle(SQL_HANDLE_STMT, _dbc, &s);
        std::string out;
        char buffer[1024] = {0};
        SQLLEN indicator = 0;
        EXPECT_EQ(SQLExecDirect(s, sqlText(query), SQL_NTS), SQL_SUCCESS) << query << ": "
                                                                           << diagnostics(SQL_HANDLE_STMT, s);
        SQLBindCol(s, 1, SQL_C_CHAR, buffer, sizeof buffer, &indicator);
        if (SQLFetch(s) == SQL_SUCCESS && indicator != SQL_NULL_DATA) out = buffer;
        SQLFreeHandle(SQL_HANDLE_STMT, s);
        return out;
    }

private:
    SQLHENV _env = nullptr;
    SQLHDBC _dbc = nullptr;
    bool _open = false;
};

// Makes an SQL literal by doubling each quote inside the text: O'Brien becomes 'O''Brien'.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out + "'";
}

void seed(const std::string& statement) { runStatements(DATA_SOURCE, USER, PASSWORD, {statement}); }

}  // namespace

void runStatements(const std::string& dataSource, const std::string& user, const std::string& password,
                   const std::vector<std::string>& statements) {
    Session session(dataSource, user, password);
    if (!session.open()) return;
    for (const std::string& statement : statements) session.exec(statement);
}

std::string failureState(const std::string& statement) {
    Session session(DATA_SOURCE, USER, PASSWORD);
    return session.open() ? session.state(statement).substr(0, 5) : std::string("no connection");
}

std::string queryText(const std::string& query) {
    Session session(DATA_SOURCE, USER, PASSWORD);
    return session.open() ? session.text(query) : std::string();
}

void addWord(int type, long nlsId, const std::string& name, const std::string& description) {
    // The INSERT statements name no columns, so the values must keep the order and number of the
    // table's columns.
    seed("INSERT INTO FANLSWORD VALUES (" + std::to_string(type) + ", " + std::to_string(nlsId) + ", " +
         quoted(name) + ", " + quoted(description) + ", 'ENU')");
}

void addServerType(long serverType, const std::string& datastoreType, long descNlsId) {
    seed("INSERT INTO FASERVERTYPES VALUES (" + std::to_string(serverType) + ", " + std::to_string(descNlsId) +
         ", " + quoted(datastoreType) + ", '', '', '', '')");
}

void addServer(long serverId, const std::string& name, long serverType, const std::string& connectString,
               long descNlsId) {
    seed("INSERT INTO FASERVERS VALUES (" + std::to_string(serverId) + ", " + quoted(name) + ", " +
         std::to_string(serverType) + ", '', 0, '', '', '', " + quoted(connectString) + ", " +
         std::to_string(descNlsId) + ", null, '')");
}

void addUser(const std::string& longName, const std::string& userName, const std::string& storedPassword,
             int authority) {
    // The authority is the second value of the row although it is the last parameter.
    seed("INSERT INTO FAUSERS VALUES (" + quoted(longName) + ", " + std::to_string(authority) + ", " +
         quoted(userName) + ", " + quoted(storedPassword) + ")");
}

void setOptions(long control) {
    // Emptying the table first leaves one row however often this is called, and both statements
    // share one commit.
    runStatements(DATA_SOURCE, USER, PASSWORD,
                  {"DELETE FROM FAOPTIONS", "INSERT INTO FAOPTIONS VALUES (" + std::to_string(control) + ")"});
}

void FedCatalogTest::SetUp() {
    const char* root = std::getenv("ORVANELUROOT");
    _hadRoot = root != nullptr;
    // Copied at once, because a later setenv may invalidate the pointer that getenv returned.
    if (_hadRoot) _savedRoot = root;
    tabracli::DataSources::setFolder(dir.path());
    setenv("TABRACLI_DATASOURCES", dir.path().c_str(), 1);
    tabracli::Procedures::clear();
    tabracli::Faults::clear();
    // The registry folder is set by now, and the data source must exist before the next line
    // connects to it to make the tables.
    tabracli::DataSources::create({DATA_SOURCE, "feddb.sqlite", {{USER, PASSWORD, false}}, true, SCHEMA});
    runStatements(DATA_SOURCE, USER, PASSWORD, fedcat::catalogueStatements());
    tree.writeEnvironmentFile("LUCFGDIR=" + configDirectory() + "\n");
    vlotest::makeDirectories(configDirectory());
    tree.exportRoot();
}

void FedCatalogTest::TearDown() {
    tabracli::Procedures::clear();
    tabracli::Faults::clear();
    tabracli::DataSources::setFolder("");
    // _hadRoot tells a variable that was unset from one that was empty, so either is put back as
    // it was.
    if (_hadRoot) setenv("ORVANELUROOT", _savedRoot.c_str(), 1);
    else unsetenv("ORVANELUROOT");
}

std::string FedCatalogTest::configDirectory() const { return tree.base().file("cfg"); }

void FedCatalogTest::writeServers(const std::string& content) const {
    vlotest::writeFile(configDirectory() + "/vlods.ini", content);
}

void FedCatalogTest::writeFedEnvironment(const std::string& content) const {
    vlotest::writeFile(configDirectory() + "/vlofedenv.ini", content);
}

std::string FedCatalogTest::localServerLine() {
    return std::string("FEDSERVER=") + DATA_SOURCE + ";FEDSCHEMA=" + SCHEMA +
           ";FEDSERVERREPTYPE=TABRACON;FEDDBAUTH=CLIENT;FEDREMOTE=FALSE;FEDOSTYPE=LNX\n";
}

}  // namespace fedtest
