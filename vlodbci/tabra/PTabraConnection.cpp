/*
 * Holds the client environment and connection handles of one database session and creates the
 * statements, LOBs and result sets that work on it. The constructor allocates the environment,
 * open sets the attributes and connects, and close detaches dependents and frees kept statement
 * handles before it disconnects. Finished statements return their handles to a small store guarded
 * by a lock, from which new statements are served. Client failures pass through one diagnosis and
 * one error table to become exceptions. Cataloguing is separate from the session: it checks its
 * values, then runs an external command processor step by step.
 */
#include "PTabraConnection.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "PClsEnv.h"
#include "PCliConnectText.h"
#include "PCliDialect.h"
#include "PCliDiagnostic.h"
#include "PDriverErrors.h"
#include "PSqlText.h"
#include "PTabraCallableStatement.h"
#include "PTabraCommand.h"
#include "PTabraDateTime.h"
#include "PTabraLob.h"
#include "PTabraResultSet.h"
#include "PThrow.h"
#include "TQExceptionLocation.h"
#include "TQLogAccessor.h"
#include "tqLog.h"
#include "vloexport.h"
#include "os/OsWipe.h"

namespace KYT {

namespace {

constexpr size_t CONNECT_STRING_SIZE = 256;   // characters, terminator not counted
// Counts the terminator, unlike CONNECT_STRING_SIZE: the longest statement has 511 characters.
constexpr size_t SCHEMA_STATEMENT_SIZE = 512;
constexpr size_t MESSAGE_SIZE = 1025;   // of a record read for the log
constexpr size_t DIAGNOSTICS_LINE_SIZE = 2049;
constexpr size_t CATALOG_VALUE_LIMIT = 255;

// The SQL/CLI driver's own codes; the server's codes it hands on follow.
const PDriverError ERROR_ROWS[] = {
    {100, nullptr, &vloRaise<TQDataObjectNotFound>, 491, true, ""},
    {-1, nullptr, &vloRaise<TQDataObjectNotUnique>, 306, true, ""},
    {-942, nullptr, &vloRaise<TQDataObjectAlreadyExists>, 378, true, " View name already exist. "},
    {1000000, nullptr, &vloRaise<TQException>, 394, false, ""},
};
const PDriverErrorTable ERRORS = {ERROR_ROWS, &SERVER_ERRORS};

// Through a standard driver manager, one connect of the process at a time:
// the PostgreSQL ODBC driver sets the process's locale while it connects and
// reads the name it set, which another thread's connect frees meanwhile.
// (The stand-in client connects at once: its connect checks the password.)
std::mutex connecting;

// The CLI passes integer attributes in the pointer argument itself; nothing is dereferenced.
SQLPOINTER attributeValue(unsigned long value) { return reinterpret_cast<SQLPOINTER>(static_cast<uintptr_t>(value)); }

// Lets through only characters that cannot split or quote a word: "db-1.example" passes, "my host"
// fails on its space. Null is refused, an empty string is accepted, and 255 characters is the
// longest allowed.
bool isCatalogValue(const char* value) {
    if (!value || std::strlen(value) > CATALOG_VALUE_LIMIT) return false;
    for (const char* p = value; *p; ++p) {
        char c = *p;
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                  c == '-' || c == '_' || c == '@' || c == '#' || c == '$';
        if (!ok) return false;
    }
    return true;
}

void checkCatalogValue(const TQString& value, const char* field) {
    // The message names the field and not the rejected value.
    if (!isCatalogValue(value))
        throwUsageError(303, "KYT::PTabraConnection::catalogDatabase", TQString(" [") + field + "]");
}

// Runs one directory command; a command that fails stops the cataloguing.
void runCatalogCommand(const std::vector<std::string>& words, const std::string& directory, const char* logName) {
    std::vector<std::string> args = {"/c", "/w", "/i", "tabra"};
    args.insert(args.end(), words.begin(), words.end());
    std::string log = directory + "/" + logName;
    int status = PTabraCommand::run(args, log);
    if (status == 0) return;
    std::string command = std::string(PTabraCommand::PROGRAM);
    // Joined only for the error text; what ran was the argument vector.
    for (const std::string& w : args) command += " " + w;
    // What the command said goes into the text, which is where a user looks;
    // the temporary folder of its output is not left behind.
    std::string said;
    {
        std::ifstream output(log);
        // Only the first line of the output is quoted, cut to 512 characters. The block closes the
        // file before its folder is removed.
        std::getline(output, said);
    }
    if (said.size() > 512) said.resize(512);
    std::error_code ignored;
    // The error_code form does not throw on a file system error, which would hide the command's
    // own failure. The folder holds the logs of the earlier steps too, and they go with it; after
    // success it stays.
    std::filesystem::remove_all(directory, ignored);
    TQString appended = TQString(" [") + command.c_str() + "] exit status " + TQString(static_cast<long>(status));
    if (!said.empty()) appended += TQString(": ") + said.c_str();
    vloRaiseCore<TQDatastoreAccessError>(394, "KYT::PTabraConnection::catalogDatabase", appended);
}

}  // namespace

PTabraConnection::PTabraConnection(const char* dbName, const char* connString)
    : _cli(PTabraClient::get()), _henv(nullptr), _hdbc(nullptr), _autoCommit(false), _open(false), _log(nullptr),
      _accessMode(1) {
    initParams(dbName, connString);
    _trace("+PTabraConnection(const char* dbName, const char* connString)");
    // Must follow initParams, which sets both handles to null without freeing them.
    SQLRETURN rc = _cli.SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &_henv);
    handleStatus(rc, nullptr);
    _trace("+PTabraConnection(const char* dbName, const char* connString)");
}

PTabraConnection::~PTabraConnection() {
    _trace("+ PTabraConnection::~PTabraConnection() ");
    cleanup();
    _trace("- PTabraConnection::~PTabraConnection() ");
}

void PTabraConnection::_trace(const char* line) {
    if (_log && _log->isEnabled_trace()) _log->trace(line);
}

void PTabraConnection::initParams(const char* dbName, const char*) {
    // Set before the first trace, because _trace writes nothing while there is no logger.
    _log = TQLogAccessor::getInstance("PTabraConnection");
    _trace("+ void PTabraConnection::initParams(const char* dbName, const char* connString)");
    _henv = nullptr;
    _hdbc = nullptr;
    _autoCommit = false;
    _open = false;
    _dbName = dbName ? dbName : "";
    _schema = "";
    // Read-only unless setAccessMode is called before open: 1 is the value setPreConnectAttrInfo
    // turns into SQL_MODE_READ_ONLY.
    _accessMode = 1;
    _trace("- void PTabraConnection::initParams(const char* dbName, const char* connString)");
}

// Takes things down from the inside out: statements, then the connection handle, then the
// environment, since the CLI will not free an environment that still has a connection.
void PTabraConnection::cleanup() {
    _trace("+ void PTabraConnection::cleanup()");
    if (_open) close();
    // Also reaches dependents of a connection that never opened or failed to; after close there
    // are none left to detach.
    _registry.detachAll();
    if (_hdbc) {
        // A handle left by a failed open.
        _cli.SQLFreeHandle(SQL_HANDLE_DBC, _hdbc);
        _hdbc = nullptr;
    }
    if (_henv) _cli.SQLFreeHandle(SQL_HANDLE_ENV, _henv);
    _henv = nullptr;
    _schema = "";
    _dbName = "";
    _trace("- void PTabraConnection::cleanup()");
}

DBType PTabraConnection::getDBType() { return DB_TABRA; }

// Hands the remembered commit and access modes to the client. Only open calls it, so a change made
// on an open connection waits for the next open.
void PTabraConnection::setPreConnectAttrInfo() {
    _trace(_autoCommit ? "+ void PTabraConnection::setAutoCommit(bool commit) TRUE"
                       : "+ void PTabraConnection::setAutoCommit(bool commit) FALSE");
    SQLRETURN rc = _cli.SQLSetConnectAttr(_hdbc, SQL_ATTR_AUTOCOMMIT,
                                          attributeValue(_autoCommit ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF), SQL_NTS);
    handleStatus(rc, nullptr);
    // Any mode other than 0 or 1 leaves the client's default; the second check then sees the
    // status of the commit attribute again, which has already passed.
    if (_accessMode == 0)
        rc = _cli.SQLSetConnectAttr(_hdbc, SQL_ATTR_ACCESS_MODE, attributeValue(SQL_MODE_READ_WRITE), SQL_NTS);
    else if (_accessMode == 1)
        rc = _cli.SQLSetConnectAttr(_hdbc, SQL_ATTR_ACCESS_MODE, attributeValue(SQL_MODE_READ_ONLY), SQL_NTS);
    handleStatus(rc, nullptr);
}

void PTabraConnection::open(const char* userName, const char* password, const char* newPassword) {
    _trace("+PTabraConnection::open(const char* userName, const char* password, const char* newPassword)");
    // A handle left by a failed open is used again, so open can be retried without leaking one.
    if (!_hdbc) {
        SQLRETURN rc = _cli.SQLAllocHandle(SQL_HANDLE_DBC, _henv, &_hdbc);
        handleStatus(rc, nullptr);
    }
    setPreConnectAttrInfo();

    std::string connect = PCliConnectText::build(
        {{"DSN", _dbName}, {"UID", userName}, {"PWD", password}, {"NEWPWD", newPassword, true}});
    // Exactly 256 characters still fit, as the arrays below have one more place for the
    // terminator.
    if (connect.size() > CONNECT_STRING_SIZE) {
        // Never cut: a cut string could connect with other values. The text
        // names no value, as it would hold the password.
        os::wipe(connect);
        throwUsageError(303, "KYT::PTabraConnection::open", " [connect string too long]");
    }
    char in[CONNECT_STRING_SIZE + 1] = {};
    // The client wants a writable text. The size check above guarantees that the string and its
    // terminator fit.
    std::memcpy(in, connect.c_str(), connect.size() + 1);
    os::wipe(connect);
    SQLCHAR out[CONNECT_STRING_SIZE + 1] = {};
    SQLSMALLINT outLength = 0;
    SQLRETURN rc;
    {
        // Created unlocked and taken only for an emulated client; the block ends the lock as soon
        // as the connect returns.
        std::unique_lock<std::mutex> alone(connecting, std::defer_lock);
        if (_cli.emulated) alone.lock();
        rc = _cli.SQLDriverConnect(_hdbc, nullptr, reinterpret_cast<SQLCHAR*>(in), SQL_NTS, out,
                                   SQLSMALLINT(CONNECT_STRING_SIZE), &outLength, SQL_DRIVER_NOPROMPT);
    }
    // Wiped before the status is looked at, since handleStatus throws on failure and would leave
    // the password on the stack.
    os::wipe(in, sizeof in);
    // A failure leaves _hdbc allocated and _open false: a later open reuses the handle, otherwise
    // cleanup frees it.
    handleStatus(rc, nullptr);
    _open = true;
    _postgres = PCliDialect::of(_hdbc).isPostgreSQL();
    _trace("+PTabraConnection::open(const char* userName, const char* password, const char* newPassword)");
}

// May be called again: with _open false and nothing left to detach or free, it only traces.
void PTabraConnection::close() {
    _trace("+ void PTabraConnection::close()");
    // Both kinds of statement handle go before the disconnect: those in use through their
    // statements' _detach, then those in the store. They belong to _hdbc and would be invalid
    // after it.
    _registry.detachAll();
    _freeKeptStatements();
    if (_open) {
        _cli.SQLDisconnect(_hdbc);
        _cli.SQLFreeHandle(SQL_HANDLE_DBC, _hdbc);
        _hdbc = nullptr;
    }
    _open = false;
    _trace("- void PTabraConnection::close()");
}

bool PTabraConnection::isOpen() { return _open; }

// Prefers the newest handle kept under the same key, as its bindings are likeliest to match.
// Otherwise any will do, since the statement sends its own text at execute, so the newest is
// given. With keys A, B, A, C, asking for A gives the third and asking for D gives C. Null means
// the caller must allocate.
SQLHSTMT PTabraConnection::_takeStatement(const char* key, PTabraHandleBindings& bound) {
    std::lock_guard<std::mutex> guard(_keptLock);
    if (_kept.empty()) return nullptr;
    size_t at = _kept.size() - 1;
    // Counts down with the decrement inside the test, so that the unsigned index stops at 0 and
    // does not wrap.
    for (size_t i = _kept.size(); i-- > 0;)
        if (_kept[i].key == key) {
            at = i;
            break;
        }
    SQLHSTMT handle = _kept[at].handle;
    // The caller's record must come in empty: it is swapped into the entry, which is then erased.
    bound.swap(_kept[at].bound);
    // Erasing keeps the order, so the last entry remains the one most recently kept.
    _kept.erase(_kept.begin() + static_cast<std::ptrdiff_t>(at));
    return handle;
}

// On true the store owns the handle and `bound` comes back empty. On false, when the connection is
// closed or the store is full, both stay with the caller, who must free the handle.
bool PTabraConnection::_keepStatement(SQLHSTMT handle, const char* key, PTabraHandleBindings& bound) {
    std::lock_guard<std::mutex> guard(_keptLock);
    if (!_open || _kept.size() >= kStatementsKept) return false;
    // Reserved at the first use for the full limit, so later additions never reallocate under the
    // lock.
    if (_kept.capacity() == 0) _kept.reserve(kStatementsKept);
    _kept.push_back(KeptStatement{handle, key, {}});
    // Swapped in after the entry exists: if adding it throws, the caller's record is still whole.
    _kept.back().bound.swap(bound);
    return true;
}

void PTabraConnection::_freeKeptStatements() {
    std::vector<KeptStatement> kept;
    {
        std::lock_guard<std::mutex> guard(_keptLock);
        // The list is taken out under the lock and freed after it, so that no client call runs
        // while the lock is held.
        kept.swap(_kept);
    }
    for (const KeptStatement& k : kept) _cli.SQLFreeHandle(SQL_HANDLE_STMT, k.handle);
}

void PTabraConnection::commit() {
    _trace("+ void PTabraConnection::commit()");
    SQLRETURN rc = _cli.SQLEndTran(SQL_HANDLE_DBC, _hdbc, SQL_COMMIT);
    handleStatus(rc, nullptr);
    _trace("- void PTabraConnection::commit()");
}

void PTabraConnection::rollback() {
    _trace("+ void PTabraConnection::rollback()");
    SQLRETURN rc = _cli.SQLEndTran(SQL_HANDLE_DBC, _hdbc, SQL_ROLLBACK);
    handleStatus(rc, nullptr);
    _trace("- void PTabraConnection::rollback()");
}

void PTabraConnection::setAutoCommit(bool autoCommit) {
    _trace("+ void PTabraConnection::setAutoCommit(bool commit) ");
    // Only remembered here; the client is told at the next open.
    _autoCommit = autoCommit;
    _trace("- void PTabraConnection::setAutoCommit(bool commit) ");
}

bool PTabraConnection::getAutoCommit() const { return _autoCommit; }

void PTabraConnection::setSchema(const char* schema) {
    _trace("+ void PTabraConnection::setSchema(const char* schema)");
    // Only an ordinary identifier goes into the statement: anything else
    // could change what the statement does.
    if (!PSqlText::isPlainIdentifier(schema, PSqlText::Kind::tabra))
        throwUsageError(303, "KYT::PTabraConnection::setSchema", " [schema name]");
    // In the database's own words; a database without schemas has none.
    std::string text = PCliDialect::of(_open ? _hdbc : nullptr).schemaStatement(schema);
    // Checked before _schema changes, so a refused name leaves the former one in place.
    if (text.size() + 1 > SCHEMA_STATEMENT_SIZE)
        throwUsageError(303, "KYT::PTabraConnection::setSchema", " [schema name]");
    // Set even when the database has no schemas and the text is empty: getSchema then reports the
    // name although no statement ran.
    _schema = schema;
    if (text.empty()) {
        _trace("- void PTabraConnection::setSchema(const char* schema)");
        return;
    }
    char statement[SCHEMA_STATEMENT_SIZE] = {};
    std::snprintf(statement, sizeof statement, "%s", text.c_str());
    SQLHSTMT hstmt = nullptr;
    try {
        SQLRETURN rc = _cli.SQLAllocHandle(SQL_HANDLE_STMT, _hdbc, &hstmt);
        handleStatus(rc, hstmt);
        rc = _cli.SQLPrepare(hstmt, reinterpret_cast<SQLCHAR*>(statement), SQL_NTS);
        handleStatus(rc, hstmt);
        rc = _cli.SQLExecute(hstmt);
        handleStatus(rc, hstmt);
        // Ends the connection's whole transaction: work pending from other statements is committed
        // along with the schema change.
        commit();
        // SQL_DROP frees the handle itself, so no SQLFreeHandle follows.
        rc = _cli.SQLFreeStmt(hstmt, SQL_DROP);
        handleStatus(rc, hstmt);
    } catch (TQException& e) {
        // After any failure the connection is closed, not left with an uncertain schema. Its
        // statements are detached too, and the caller must open it again. The disconnect also
        // frees the statement handle allocated above.
        close();
        e.addLocation(TQExceptionLocation("PTabraConnection", "KYT::PTabraConnection::setSchema", __LINE__));
        TQExceptionBase::setThrown(1);
        throw;
    }
    _trace("- void PTabraConnection::setSchema(const char* schema)");
}

const char* PTabraConnection::getSchema() { return _schema; }

// The level is an index from 0 (read uncommitted) to 3 (serializable), so 1 gives
// SQL_TXN_READ_COMMITTED. From 4 on no client call is made, and the initial SQL_ERROR makes
// handleStatus raise.
void PTabraConnection::setIsolationLevel(unsigned int level) {
    static const unsigned long values[] = {SQL_TXN_READ_UNCOMMITTED, SQL_TXN_READ_COMMITTED,
                                           SQL_TXN_REPEATABLE_READ, SQL_TXN_SERIALIZABLE};
    SQLRETURN rc = SQL_ERROR;
    if (level < 4) rc = _cli.SQLSetConnectAttr(_hdbc, SQL_ATTR_TXN_ISOLATION, attributeValue(values[level]), SQL_NTS);
    handleStatus(rc, nullptr);
}

// 0 is read-write and 1 read-only; like the commit mode, it reaches the client at the next open.
void PTabraConnection::setAccessMode(unsigned int mode) { _accessMode = mode; }

IStatement* PTabraConnection::createStatement(const char* sql, const StatementCallSpec* spec) {
    if (spec) return new PTabraCallableStatement(this, spec->getCallText(), spec->getParamCount(),
                                                 spec->getCursorParamCount());
    // Plain SQL has no known parameter count: 0 makes the statement fall back to its default
    // number of records.
    return new PTabraCallableStatement(this, sql, 0, 0);
}

ITimestamp* PTabraConnection::createTimestamp() { return new PTabraTimestamp(); }
IDate* PTabraConnection::createDate() { return new PTabraDate(); }
ITime* PTabraConnection::createTime() { return new PTabraTime(); }
IBlob* PTabraConnection::createBlob(short column) { return new PTabraBlob(this, _hdbc, column); }
IClob* PTabraConnection::createClob(short column) { return new PTabraClob(this, _hdbc, column); }
IResultSet* PTabraConnection::createResultSet(int columnSlots) { return new PTabraResultSet(columnSlots); }

// Only these two codes mean that the database is not catalogued; every other code, 0 included,
// counts as catalogued.
bool PTabraConnection::isDBCataloged(long returnCode) { return returnCode != -1013 && returnCode != -1031; }

namespace {

std::string logDirectory() {
    std::string directory = PTabraCommand::makeLogDirectory();
    // Raised here so that no command starts without a place for its output.
    if (directory.empty())
        vloRaiseCore<TQSystemError>(301, {"KYT::PTabraConnection::catalogDatabase"}, " [tabracmd log directory]");
    tqLog* log = TQLogAccessor::getInstance();
    if (log->isEnabled_info()) log->info((std::string("tabracmd output is kept in ") + directory).c_str());
    return directory;
}

std::string text(const TQString& s) { return std::string(static_cast<const char*>(s)); }

}  // namespace

void PTabraConnection::catalogDatabase(void* catalogInfo) {
    CatalogInfo* info = static_cast<CatalogInfo*>(catalogInfo);
    // All six values are checked before the folder is made or a command runs, so a refused value
    // leaves nothing behind.
    checkCatalogValue(info->serverName, "serverName");
    checkCatalogValue(info->hostName, "hostName");
    checkCatalogValue(info->port, "port");
    checkCatalogValue(info->remoteDatabase, "remoteDatabase");
    checkCatalogValue(info->nodeName, "nodeName");
    checkCatalogValue(info->osType, "osType");
    // Both steps below read this member for their log files, so it must be set first.
    _catalogLogs = logDirectory();
    // The node comes first, because the database entry made next refers to it by name. A failing
    // command throws, and the later ones do not run.
    catalogNode(info);
    catalogDB(info);
}


void PTabraConnection::catalogNode(CatalogInfo* info) {
    const std::string& directory = _catalogLogs;
    runCatalogCommand({"catalog", "tcpip", "node", text(info->nodeName), "remote", text(info->hostName), "server",
                       text(info->port), "ostype", text(info->osType)},
                      directory, "vlodcat1.log");
    // This system type needs one more entry, for the remote database under its own name; catalogDB
    // adds the matching authentication words.
    if (info->osType == "QOR")
        runCatalogCommand({"catalog", "dcs", "database", text(info->remoteDatabase), "as", text(info->remoteDatabase)},
                          directory, "vlodcat2.log");
}

void PTabraConnection::catalogDB(CatalogInfo* info) {
    const std::string& directory = _catalogLogs;
    std::vector<std::string> words = {"catalog", "database", text(info->remoteDatabase), "as", text(info->serverName),
                                      "at",      "node",     text(info->nodeName)};
    if (info->osType == "QOR") {
        words.push_back("AUTHENTICATION");
        words.push_back("DCS");
    }
    runCatalogCommand(words, directory, "vlodcat3.log");
    // Runs after the database entry, whose alias, serverName, it registers as the data source.
    runCatalogCommand({"catalog", "system", "odbc", "data", "source", text(info->serverName)}, directory,
                      "vlodcat4.log");
}

// Reads without raising, so that a statement can collect the failure while its handle exists,
// release the handle, and only then throw.
PTabraConnection::Failure PTabraConnection::_diagnose(short status, void* statementHandle) {
    // SQLError's own return is not examined: when it finds nothing the code
    // stays 0 and the text holds the status alone.
    PCliDiagnostic d = PCliDiagnostic::read(_henv, _hdbc, statementHandle);
    Failure f;
    f.code = d.nativeCode;
    std::memcpy(f.sqlState, d.sqlState, sizeof f.sqlState);
    // Only these four statuses put a line before the client's text; any other adds nothing.
    switch (status) {
    case SQL_STILL_EXECUTING: f.text = "Error - SQL_STILL_EXECUTING. "; break;
    case SQL_NEED_DATA: f.text = "Error - SQL_NEED_DATA. "; break;
    case SQL_INVALID_HANDLE: f.text = "Error - SQL_INVALID_HANDLE\n"; break;
    case SQL_ERROR: f.text = "Error - SQL_ERROR\n"; break;
    default: break;
    }
    f.text += d.text();
    return f;
}

void PTabraConnection::handleStatus(short status, void* statementHandle) {
    // SQL_NO_DATA is no error here: a caller for whom it matters must test it first, as
    // getNextResultSet does to end its results.
    if (status == SQL_SUCCESS || status == SQL_SUCCESS_WITH_INFO || status == SQL_NO_DATA) return;
    _trace("+ void PTabraConnection::handleStatus(SQLRETURN status, void* errhp)");
    Failure f = _diagnose(status, statementHandle);
    throwException(f.code, f.sqlState, f.text);
}

void PTabraConnection::throwException(long code, const char* sqlState, const char* text) {
    // The code selects the exception through ERRORS. Statements arrive here from _check as well,
    // so both paths map a code alike.
    raiseDriverError(ERRORS, code, sqlState, text,
                     PThrowSite{"PTabraConnection", "KYT::PTabraConnection::throwException", __LINE__});
}

void PTabraConnection::getDiagnosticsInfo(short handleType, long handle) {
    SQLHANDLE h = reinterpret_cast<SQLHANDLE>(handle);
    tqLog* log = TQLogAccessor::getInstance();
    // Records are numbered from 1. SQL_NO_DATA after the last one ends the loop, as does any
    // status other than SQL_SUCCESS.
    for (SQLSMALLINT record = 1;; ++record) {
        SQLCHAR state[SQL_SQLSTATE_SIZE + 1] = {};
        SQLINTEGER native = 0;
        SQLCHAR message[MESSAGE_SIZE] = {};
        SQLSMALLINT length = 0;
        SQLRETURN rc = _cli.SQLGetDiagRec(handleType, h, record, state, &native, message, SQLSMALLINT(MESSAGE_SIZE),
                                          &length);
        if (rc != SQL_SUCCESS) break;
        // Large enough for a full message of 1024 characters with its state, code and fixed words;
        // snprintf would cut anything longer.
        char line[DIAGNOSTICS_LINE_SIZE];
        std::snprintf(line, sizeof line, " Diagnostics message = %s;\n SQLSTATE = %s; SQLCODE=%d\n",
                      reinterpret_cast<char*>(message), reinterpret_cast<char*>(state), static_cast<int>(native));
        log->info(line);
    }
}

const PTabraClient& PTabraConnection::_client() const { return _cli; }
SQLHDBC PTabraConnection::_connectionHandle() const { return _hdbc; }

}  // namespace KYT

// Entry points of the plug-in.
extern "C" VLO_EXPORT KYT::IConnection* createObject(const char* dbName, const char* connectString) {
    // Null is returned only when the object's own memory cannot be had. What the constructor
    // raises, such as a client library that will not load, still reaches the caller as an
    // exception.
    return new (std::nothrow) KYT::PTabraConnection(dbName, connectString);
}

extern "C" VLO_EXPORT void createObjectWithConfig() {}
