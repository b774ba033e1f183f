// TQDatastoreTabra's connection: the data sources the client knows,
// connect, disconnect and the transaction.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "PCliConnectText.h"
#include "PAnchorTabra.h"
#include "PCliTabra.h"
#include "PParseSeparatedString.h"
#include "PThrow.h"
#include "TQDatastoreDefTabra.h"
#include "TQDatastoreTabra.h"
#include "TQHandle.h"
#include "TQResultSetCursorEmptyTabra.h"
#include "TQResultSetCursorTabra.h"
#include "TQSequentialCollection.h"
#include "TQServerDefTabra.h"
#include "tqIterator.h"
#include "os/OsWipe.h"

using PCliTabra::cli;

namespace {

// Located in the class's own file, as the system names its locations.
const char* const SOURCE = "tabra/TQDatastoreTabra.cpp";

// Serves two purposes: connect refuses to run unless datastoreType() equals it, and both handle
// objects are labelled with it.
constexpr const char* TYPE_NAME = "TABRA";
// characters; a longer text is refused rather than cut.
constexpr size_t CONNECT_TEXT_MAX = 256;

// Answers null when there is no handle object, so error reporting can pass the result on without
// testing it first.
void* raw(TQHandle* handle) { return handle ? handle->handle() : nullptr; }

bool oneOf(const TQString& state, std::initializer_list<const char*> states) {
    for (const char* s : states)
        if (state == s) return true;
    return false;
}

// The schema a connection names unqualified tables in: the database's own
// answer where it has a statement for it, else the user's name as the
// database folds it.
TQString defaultSchemaOf(void* dbc, const char* userName, const PCliDialect& dialect) {
    // On PostgreSQL the current schema follows the session's search path, not necessarily the
    // user's name, so the server is asked. If any step of the question fails, control falls
    // through to the user name below.
    if (dialect.isPostgreSQL()) {
        const PTabraClient& c = cli();
        SQLHSTMT stmt = nullptr;
        char name[129] = {0};
        SQLLEN indicator = 0;
        bool found = false;
        if (c.SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt) == SQL_SUCCESS) {
            SQLCHAR text[] = "SELECT CURRENT_SCHEMA()";
            // The order matters: the fetch writes into the buffer bound just before it, and the
            // chain stops at the first failure. CURRENT_SCHEMA() can be NULL, which arrives as the
            // indicator and not as text, so it counts as not found.
            found = PCliTabra::ok(c.SQLExecDirect(stmt, text, SQL_NTS)) &&
                    PCliTabra::ok(c.SQLBindCol(stmt, 1, SQL_C_CHAR, name, sizeof name, &indicator)) &&
                    PCliTabra::ok(c.SQLFetch(stmt)) && indicator != SQL_NULL_DATA;
            // The result is closed and the statement freed before the transaction ends, so no
            // cursor is open on the connection at the commit.
            c.SQLFreeStmt(stmt, SQL_CLOSE);
            c.SQLFreeHandle(SQL_HANDLE_STMT, stmt);
            // The question leaves no transaction open behind it.
            c.SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_COMMIT);
        }
        if (found) return TQString(name);
    }
    // A null user name counts as empty, and the answer is then an empty schema name.
    std::string folded = dialect.folded(userName ? userName : "");
    // A dialect that keeps identifiers as written gives no folding of its own, so the name is put
    // in upper case here: "scott" becomes "SCOTT". The cast to unsigned char keeps toupper defined
    // for bytes above 127.
    if (dialect.identifierCase == PCliDialect::Case::asWritten)
        for (char& ch : folded) ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
    return TQString(folded.data(), folded.size());
}

// The connect string's native connect text (in parentheses) and schema.
// The native text may hold secrets of its own: every copy of it is wiped,
// and it is stored without an assignment, which answers one more copy.
void readConnectString(const char* connectString, TQString& native, TQString& schema, int& schemaGiven) {
    const char* function = "TQDatastoreTabra::connect";
    PParseSeparatedString tokens(connectString, ';', 1);
    // A token number of 0 means the key is absent, so real tokens count from 1.
    unsigned long i = tokens.tokenStringNumber("NATIVECONNECTSTRING");
    if (i) {
        TQString value = tokens.tokenString(i).value();
        const char* text = value;
        // An empty value is let through and leaves the native text empty. Any other must open and
        // close with a parenthesis; the length test refuses a lone "(", which would otherwise
        // reach the length minus 2 below as a negative count.
        if (value.length() > 0 && (text[0] != '(' || value.length() < 2 || text[value.length() - 1] != ')')) {
            TQString shown = TQString(" [") + value + "]";
            os::wipe(value);
            throwUsageError(303, {SOURCE, function, __LINE__}, shown);
        }
        // Drops the outer parentheses only: "(A=1)" has length 5, so 3 characters from the second
        // one on are stored, "A=1".
        if (value.length() > 0) native.SetString(text + 1, value.length() - 2);
        os::wipe(value);
    }
    i = tokens.tokenStringNumber("SCHEMA");
    if (i) {
        // The flag, not the text, records that the key was present, so that connect can tell an
        // explicit empty SCHEMA from none at all.
        schema = tokens.tokenString(i).value();
        schemaGiven = 1;
    }
}

}  // namespace

// ------------------------------------------------------------------ connect

void TQDatastoreTabra::connect(const char* datastoreName, const char* userName, const char* password,
                               const char* connectString) {
    const char* function = "TQDatastoreTabra::connect";
    // A second connect without a disconnect is refused here, before anything is allocated, so the
    // open connection and its handle objects stay untouched.
    if (datastoreType() != TYPE_NAME || _connected)
        vloRaiseCore<TQDatastoreError>(309, {SOURCE, function, __LINE__}, "");

    TQString native;
    TQString schema;
    int schemaGiven = 0;
    if (connectString && *connectString) readConnectString(connectString, native, schema, schemaGiven);

    // The password serves only this text, which is wiped once the client
    // has read it.
    std::string text = PCliConnectText::build({{"DSN", datastoreName},
                                               {"UID", userName},
                                               {"PWD", password},
                                               {nullptr, static_cast<const char*>(native), true}});
    // The native text has been copied into the connect text by now, so this copy goes first; from
    // here on each way out has only the one string to wipe.
    os::wipe(native);
    // The limit is inclusive: 256 characters pass and 257 are refused. The text is wiped before
    // the throw because nothing after it would run.
    if (text.size() > CONNECT_TEXT_MAX) {
        os::wipe(text);
        throwUsageError(303, {SOURCE, function, __LINE__}, " [connect string longer than 256 characters]");
    }
    void* env = nullptr;
    void* dbc = nullptr;
    _allocateHandles(text, env, dbc);
    // Only the option value 62 opens the connection for writing; with any other value it is
    // read-only. The same value later sets _readOnly and decides whether the session statement is
    // run.
    const uintptr_t accessMode = _optionLong(OPT_ACCESS_MODE) == 62 ? SQL_MODE_READ_WRITE : SQL_MODE_READ_ONLY;
    _driverConnect(text, env, dbc, accessMode, datastoreName, userName);

    // From here the client connection is open. The steps above clean up after themselves while
    // _connected is still 0; a later step that undoes the connect must also disconnect and set
    // _connected back to 0.
    setDatastoreName(datastoreName);
    setUserName(userName);
    _connected = 1;
    _readOnly = accessMode == SQL_MODE_READ_ONLY ? 1 : 0;
    // The definition is made once and disconnect leaves it in place, so the schema name it holds
    // carries over to the next connect.
    if (!_definition) _definition = new TQDatastoreDefTabra(this);

    // The client may hand out a handle value that an earlier connection used, so anything
    // remembered under that value is dropped before the dialect is looked up.
    PCliTabra::forgetDialect(dbc);
    const PCliDialect& dialect = PCliTabra::dialect(dbc);
    if (!dialect.schemas) {
        // Tables of a database without schemas are named by themselves.
        schema = TQString();
        _definition->setSchemaName(schema);
    } else if (!schemaGiven) {
        // Without a SCHEMA key the name already held by the definition is used. With the key, its
        // value replaces that name even when it is empty, and the next step then fills in the
        // default.
        schema = _definition->getSchemaName();
    } else {
        _definition->setSchemaName(schema);
    }
    if (schema.length() == 0 && dialect.schemas) {
        schema = defaultSchemaOf(dbc, userName, dialect);
        _definition->setSchemaName(schema);
    }
    // The schema question has ended its own transaction by now, which matters here: SQL/CLI does
    // not let the isolation level change while a transaction is open.
    _setIsolationLevel(env, dbc);
    // A driver that ignores the access mode leaves it to the database: the
    // session is made read-only in its own words, and the database refuses
    // every write.
    if (accessMode == SQL_MODE_READ_ONLY) _makeSessionReadOnly(env, dbc, dialect.readOnlyStatement());
}

// The environment and connection handles of a connect; on a failure the
// connect text is wiped and what was allocated is freed.
void TQDatastoreTabra::_allocateHandles(std::string& text, void*& environment, void*& connection) {
    const char* function = "TQDatastoreTabra::connect";
    const PTabraClient& c = cli();
    SQLHANDLE env = nullptr;
    if (c.SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env) != SQL_SUCCESS) {
        os::wipe(text);
        // The error text is read before the raise because reading it also sets _sqlCode and
        // _sqlState, which the raise passes on. The other failure branches depend on the same
        // order.
        TQString error = _getSQLErrorText(env, nullptr, nullptr, "[SQLAllocHandle]", "");
        PCliTabra::raise<TQDatastoreAccessError>(error, _sqlCode, _sqlState, {SOURCE, function, __LINE__});
    }
    _environmentHandle = new TQHandle(env, TYPE_NAME);
    SQLHANDLE dbc = nullptr;
    if (c.SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc) != SQL_SUCCESS) {
        os::wipe(text);
        // The reason for the failure is kept on the environment handle, so it must be read before
        // that handle is freed.
        TQString error = _getSQLErrorText(env, nullptr, nullptr, "[SQLAllocHandle]", "");
        c.SQLFreeHandle(SQL_HANDLE_ENV, env);
        delete _environmentHandle;
        _environmentHandle = nullptr;
        PCliTabra::raise<TQDatastoreAccessError>(error, _sqlCode, _sqlState, {SOURCE, function, __LINE__});
    }
    _connectionHandle = new TQHandle(dbc, TYPE_NAME);
    // The caller's pointers are set only when both handles exist; after a failure they are never
    // read, since the function raises.
    environment = env;
    connection = dbc;
}

// The handles of a connect that failed, freed.
void TQDatastoreTabra::_freeConnectHandles(void* env, void* dbc) {
    const PTabraClient& c = cli();
    // The connection handle belongs to the environment and must go first. It must also be
    // disconnected already, as the client refuses to free an open one; callers read their error
    // text beforehand, since the diagnostics go with the handles.
    c.SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    c.SQLFreeHandle(SQL_HANDLE_ENV, env);
    // With the handle objects deleted and set to null, connection() and environment() answer null
    // again and a later connect can start afresh.
    delete _connectionHandle;
    delete _environmentHandle;
    _connectionHandle = nullptr;
    _environmentHandle = nullptr;
}

// The access mode and autocommit set, then the connection made with the
// connect text, which is wiped as soon as the client has read it.
void TQDatastoreTabra::_driverConnect(std::string& text, void* env, void* dbc, uintptr_t accessMode,
                                      const char* datastoreName, const char* userName) {
    const char* function = "TQDatastoreTabra::connect";
    const PTabraClient& c = cli();
    // Only the option value 2 turns autocommit off; any other value leaves it on.
    uintptr_t autoCommit = _optionLong(OPT_AUTOCOMMIT) == 2 ? SQL_AUTOCOMMIT_OFF : SQL_AUTOCOMMIT_ON;
    // Both attributes are set before the connection is made, so that it opens with them. Unlike
    // the connect itself, a warning here counts as a failure.
    if (c.SQLSetConnectAttr(dbc, SQL_ATTR_ACCESS_MODE, reinterpret_cast<SQLPOINTER>(accessMode), SQL_IS_UINTEGER) !=
            SQL_SUCCESS ||
        c.SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(autoCommit), SQL_IS_UINTEGER) !=
            SQL_SUCCESS) {
        os::wipe(text);
        TQString error = _getSQLErrorText(env, dbc, nullptr, "[SQLSetConnectAttr]", "");
        _freeConnectHandles(env, dbc);
        PCliTabra::raise<TQDatastoreAccessError>(error, _sqlCode, _sqlState, {SOURCE, function, __LINE__});
    }

    // The client writes the completed connect string here, which can repeat the password, so the
    // buffer is wiped along with the text. It is one character larger than the length passed,
    // which leaves a zero at the end.
    SQLCHAR output[CONNECT_TEXT_MAX + 1] = {0};
    SQLSMALLINT outputLength = 0;
    // With no prompting, missing or wrong keywords end in an error code instead of a dialog.
    SQLRETURN rc = c.SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS, output,
                                      static_cast<SQLSMALLINT>(CONNECT_TEXT_MAX), &outputLength,
                                      SQL_DRIVER_NOPROMPT);
    os::wipe(text);
    os::wipe(output, sizeof output);
    // A connect that succeeded with a warning (a driver manager's notice
    // that the driver answers an older version, say) is open, as the pool
    // takes it: failing it would leave the connection open behind freed
    // handles.
    if (!PCliTabra::ok(rc)) {
        TQString error = _getSQLErrorText(env, dbc, nullptr, "[SQLDriverConnect]", "");
        _freeConnectHandles(env, dbc);
        // _sqlState was filled by the error text just read. These states tell of a refused logon
        // or an unreachable server, and the exception then names the server and user. Another
        // state, such as IM002 for an unknown data source, becomes a plain access error.
        if (oneOf(_sqlState, {"08004", "28000", "08001", "42602"})) {
            error += TQString("[SERVER=") + datastoreName + ":USERID=" + userName + "]";
            PCliTabra::raise<TQLogonFailure>(error, _sqlCode, _sqlState, {SOURCE, function, __LINE__});
        }
        PCliTabra::raise<TQDatastoreAccessError>(error, _sqlCode, _sqlState, {SOURCE, function, __LINE__});
    }
}

// The isolation level option, when one is set; a refusal undoes the
// connect.
void TQDatastoreTabra::_setIsolationLevel(void* env, void* dbc) {
    const char* function = "TQDatastoreTabra::connect";
    const PTabraClient& c = cli();
    // The option value is the index: 1 is read uncommitted and 4 is serializable. Place 0 only
    // fills the gap, since the range test below never lets it be used.
    static const long ISOLATION[] = {0, SQL_TXN_READ_UNCOMMITTED, SQL_TXN_READ_COMMITTED, SQL_TXN_REPEATABLE_READ,
                                     SQL_TXN_SERIALIZABLE};
    long isolation = _optionLong(OPT_ISOLATION);
    // A value outside 1 to 4 sets nothing, and the level stays as the driver or database has it.
    if (isolation >= 1 && isolation <= 4) {
        uintptr_t level = static_cast<uintptr_t>(ISOLATION[isolation]);
        if (c.SQLSetConnectAttr(dbc, SQL_ATTR_TXN_ISOLATION, reinterpret_cast<SQLPOINTER>(level), SQL_IS_UINTEGER) !=
            SQL_SUCCESS) {
            TQString error = _getSQLErrorText(env, dbc, nullptr, "[SQLSetConnectAttr]", "");
            // The rollback comes before the disconnect because the client refuses to disconnect
            // while a transaction is open.
            c.SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_ROLLBACK);
            c.SQLDisconnect(dbc);
            _freeConnectHandles(env, dbc);
            _connected = 0;
            PCliTabra::raise<TQDatastoreAccessError>(error, _sqlCode, _sqlState, {SOURCE, function, __LINE__});
        }
    }
}

// The dialect's statement that makes the session read-only, run where the
// dialect has one; a failure undoes the connect.
void TQDatastoreTabra::_makeSessionReadOnly(void* env, void* dbc, std::string readOnly) {
    const char* function = "TQDatastoreTabra::connect";
    const PTabraClient& c = cli();
    // An empty statement means the dialect has none; the session then relies on the access mode
    // and on _refuseWrite.
    if (!readOnly.empty()) {
        SQLHSTMT stmt = nullptr;
        SQLRETURN rc = c.SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
        if (rc == SQL_SUCCESS) rc = c.SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(readOnly.data()), SQL_NTS);
        // With autocommit off, the statement runs inside a transaction, and a later rollback could
        // take the setting back with it. The commit makes it last and leaves no transaction open.
        if (PCliTabra::ok(rc)) rc = c.SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_COMMIT);
        // Each step runs only if the one before it succeeded, so rc holds the first failure. stmt
        // is still null when its allocation was what failed, hence the test before it is freed.
        if (!PCliTabra::ok(rc)) {
            TQString error = _getSQLErrorText(env, dbc, stmt, "[SQLExecDirect]", "");
            if (stmt) c.SQLFreeHandle(SQL_HANDLE_STMT, stmt);
            c.SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_ROLLBACK);
            PCliTabra::forgetDialect(dbc);
            c.SQLDisconnect(dbc);
            _freeConnectHandles(env, dbc);
            _connected = 0;
            PCliTabra::raise<TQDatastoreAccessError>(error, _sqlCode, _sqlState, {SOURCE, function, __LINE__});
        }
        c.SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    }
}

void TQDatastoreTabra::_refuseWrite(int statement, const char* function, unsigned long line) {
    // No client call has failed here, so the code and state are set by hand; otherwise the
    // exception would carry those of an earlier error.
    _sqlCode = 0;
    _sqlState = "25006";
    TQString text = TQString("[read-only] The datastore ") + datastoreName() + " is connected read-only.";
    // _classify does not return, so a refused statement never reaches the raise below, which
    // serves row and large-object changes.
    if (statement) _classify(text, 1, 1, function, line);
    PCliTabra::raise<TQDatastoreAccessError>(text, _sqlCode, _sqlState, {SOURCE, function, line});
}

TQString TQDatastoreTabra::_getSQLErrorText(void* environment, void* connection, void* statement,
                                            const char* where, const char* extra) {
    // Besides answering the text, this overwrites _sqlCode and _sqlState, so it must run before a
    // raise or a test that uses them.
    return PCliDiagnostic::errorText(environment, connection, statement, where, extra, _sqlCode, _sqlState);
}

int TQDatastoreTabra::isConnected() { return _connected; }

// The pointer is good only until the connection ends: disconnect deletes the object, and a caller
// that kept it would hold a dangling pointer.
TQHandle* TQDatastoreTabra::connection() { return _connectionHandle; }

TQHandle* TQDatastoreTabra::environment() { return _environmentHandle; }

TQHandle* TQDatastoreTabra::handle(const char*) { return nullptr; }

// --------------------------------------------------------------- disconnect

void TQDatastoreTabra::_resetConnectionState() {
    _connected = 0;
    // The client has freed the statements of this connection with it.
    ++_anchor->session;
    // Only the handle objects are deleted here. The client's own handles are freed by disconnect,
    // which keeps their raw values for that.
    delete _connectionHandle;
    delete _environmentHandle;
    _connectionHandle = nullptr;
    _environmentHandle = nullptr;
    setDatastoreName("");
    setUserName("");
}

void TQDatastoreTabra::disconnect() {
    const char* function = "TQDatastoreTabra::disconnect";
    // Disconnecting twice is an error, except while another exception is under way, when a second
    // one could end the program. In that case only the mappings are removed.
    if (!_connected) {
        if (!_exceptionPending()) vloRaiseCore<TQDatastoreError>(310, {SOURCE, function, __LINE__}, "");
        _removeAllMappings();
        return;
    }

    // Workers end on their own: each removes itself from the table and
    // frees itself (with its cursor) when its run ends. Wait for all of
    // them, so that none reads a cursor or the connection we release below.
    {
        // The wait releases the mutex, so ending workers can take it to remove themselves. There
        // is no time limit, and a callback must not call disconnect from its own worker, which
        // would then wait for itself.
        std::unique_lock<std::mutex> lock(_registryMutex);
        // Both tests are needed: a worker that has left the table may still be finishing, and only
        // the count shows it.
        _workersEnded.wait(lock, [this] { return _callbackThreads->isEmpty() && _workersEnding == 0; });
        _callbackThreads->removeAll();
    }

    // The pointers are copied out and the registry emptied under the lock, but the cursors are
    // destroyed after it is released. The mutex is not recursive, so cursor code that takes it
    // would otherwise block.
    std::vector<tqResultSetCursor*> cursors;
    {
        std::lock_guard<std::mutex> lock(_registryMutex);
        PKeyStringCollection::Cursor cursor(*_cursors);
        for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext())
            cursors.push_back(static_cast<tqResultSetCursor*>(cursor.element()));
        _cursors->removeAll();
    }
    for (tqResultSetCursor* cursor : cursors) {
        try {
            // The type name decides the cast, so a new cursor class that needs destroyByDS must be
            // added here; a cursor of another type is just deleted.
            TQString type = cursor->objectType();
            if (type == "TQResultSetCursorTabra")
                static_cast<TQResultSetCursorTabra*>(cursor)->destroyByDS();
            else if (type == "TQResultSetCursorEmptyTabra")
                static_cast<TQResultSetCursorEmptyTabra*>(cursor)->destroyByDS();
        } catch (const TQException&) {
            // The statement could not be dropped; the cursor goes anyway.
        }
        // Cursors still registered are deleted here, so pointers to them that the application
        // holds are no longer valid after disconnect.
        delete cursor;
    }

    // Pending changes are kept, not rolled back, and the client can then disconnect, which it
    // refuses with a transaction open. If the commit raises, disconnect stops here with _connected
    // still set and the cursors already gone.
    commit();

    const PTabraClient& c = cli();
    // The raw values are copied out because fail deletes the handle objects, while the calls after
    // it may still need the handles.
    void* env = raw(_environmentHandle);
    void* dbc = raw(_connectionHandle);
    // Reads the error text while the handles still exist, then resets the state, then raises.
    // While another exception is under way it returns instead, and the remaining handles are still
    // tried.
    auto fail = [&](const char* where, void* envArg, void* dbcArg) {
        TQString error = _getSQLErrorText(envArg, dbcArg, nullptr, where, "");
        _resetConnectionState();
        if (!_exceptionPending())
            PCliTabra::raise<TQDatastoreAccessError>(error, _sqlCode, _sqlState, {SOURCE, function, __LINE__});
    };
    PCliTabra::forgetDialect(dbc);
    if (c.SQLDisconnect(dbc) != SQL_SUCCESS) fail("[SQLDisconnect]", env, dbc);
    if (c.SQLFreeHandle(SQL_HANDLE_DBC, dbc) != SQL_SUCCESS) fail("[SQLFreeHandle]", env, dbc);
    SQLRETURN rc = c.SQLFreeHandle(SQL_HANDLE_ENV, env);
    // A warning is accepted for the environment, unlike for the two calls above. No connection is
    // passed to the error text, since that handle is already freed.
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) fail("[SQLFreeHandle]", env, nullptr);
    _resetConnectionState();
    _removeAllMappings();
}

// ------------------------------------------------------------ transactions

void TQDatastoreTabra::commit() {
    const char* function = "TQDatastoreTabra::commit";
    if (!_connected) vloRaiseCore<TQDatastoreError>(310, {SOURCE, function, __LINE__}, "");
    // Naming the connection handle limits the commit to this connection and not the whole
    // environment. Anything but plain success raises, a warning included, and _connected stays as
    // it was.
    if (cli().SQLEndTran(SQL_HANDLE_DBC, raw(_connectionHandle), SQL_COMMIT) != SQL_SUCCESS) {
        TQString error = _getSQLErrorText(raw(_environmentHandle), raw(_connectionHandle), nullptr, "[SQLEndTran]", "");
        PCliTabra::raise<TQDatastoreAccessError>(error, _sqlCode, _sqlState, {SOURCE, function, __LINE__});
    }
}

void TQDatastoreTabra::rollback() {
    const char* function = "TQDatastoreTabra::rollback";
    // The same rule as for commit: without a connection this raises error 310 and does not
    // silently do nothing.
    if (!_connected) vloRaiseCore<TQDatastoreError>(310, {SOURCE, function, __LINE__}, "");
    if (cli().SQLEndTran(SQL_HANDLE_DBC, raw(_connectionHandle), SQL_ROLLBACK) != SQL_SUCCESS) {
        TQString error = _getSQLErrorText(raw(_environmentHandle), raw(_connectionHandle), nullptr, "[SQLEndTran]", "");
        PCliTabra::raise<TQDatastoreAccessError>(error, _sqlCode, _sqlState, {SOURCE, function, __LINE__});
    }
}

// ------------------------------------------------------------ data sources

tqCollection* TQDatastoreTabra::listDataSources() {
    const char* function = "TQDatastoreTabra::listDataSources";
    const PTabraClient& c = cli();
    std::unique_ptr<TQSequentialCollection> sources(new TQSequentialCollection());
    // The collection holds the server definitions as untyped pointers, so they are deleted one by
    // one through their real type; the collection itself goes with its unique_ptr.
    auto discard = [&]() {
        std::unique_ptr<tqIterator> it(sources->createIterator());
        while (it->more()) delete static_cast<TQServerDefTabra*>(static_cast<void*>(*it->next()));
    };
    // A separate environment is used, so the list can be read without a connection. As the handle
    // is new, the first fetch starts at the first data source.
    SQLHANDLE env = nullptr;
    if (c.SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env) != SQL_SUCCESS) {
        TQString error = _getSQLErrorText(env, nullptr, nullptr, "[SQLAllocHandle]", "");
        PCliTabra::raise<TQDatastoreAccessError>(error, _sqlCode, _sqlState, {SOURCE, function, __LINE__});
    }
    for (;;) {
        // Holds the longest data source name of the client interface, 32 characters, and its
        // closing zero.
        SQLCHAR name[33] = {0};
        SQLCHAR description[255] = {0};
        SQLSMALLINT nameLength = 0;
        SQLSMALLINT descriptionLength = 0;
        SQLRETURN rc = c.SQLDataSources(env, SQL_FETCH_NEXT, name, sizeof name, &nameLength, description,
                                        sizeof description, &descriptionLength);
        // A warning still delivers an entry, for example when a long description was cut to fit;
        // the description is not used.
        if (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) {
            TQServerDefTabra* server = new TQServerDefTabra(this);
            server->setName(reinterpret_cast<const char*>(name));
            sources->addElement(TQAny(static_cast<void*>(server)));
            continue;
        }
        // The end of the list is the only way out with a result. A failure to free the environment
        // still discards everything collected.
        if (rc == SQL_NO_DATA) {
            if (c.SQLFreeHandle(SQL_HANDLE_ENV, env) != SQL_SUCCESS) {
                TQString error = _getSQLErrorText(env, nullptr, nullptr, "[SQLFreeHandle]", "");
                discard();
                PCliTabra::raise<TQDatastoreAccessError>(error, _sqlCode, _sqlState, {SOURCE, function, __LINE__});
            }
            // The caller takes over both the collection and the server definitions in it, and must
            // delete the definitions separately, as listDataSourceNames does.
            return sources.release();
        }
        TQString error = _getSQLErrorText(env, nullptr, nullptr, "[SQLDataSources]", "");
        c.SQLFreeHandle(SQL_HANDLE_ENV, env);
        discard();
        PCliTabra::raise<TQDatastoreAccessError>(error, _sqlCode, _sqlState, {SOURCE, function, __LINE__});
    }
}

TQString* TQDatastoreTabra::listDataSourceNames(long& arraySize) {
    // Set first, so the caller sees 0 both when there are no data sources and when listDataSources
    // raises.
    arraySize = 0;
    std::unique_ptr<tqCollection> sources(listDataSources());
    if (!sources) return nullptr;
    TQString* names = nullptr;
    if (sources->cardinality() > 0) {
        arraySize = static_cast<long>(sources->cardinality());
        // The caller owns the array and frees it with delete[]. With no data sources the answer is
        // null, not an empty array.
        names = new TQString[arraySize];
        std::unique_ptr<tqIterator> it(sources->createIterator());
        for (long i = 0; it->more(); ++i) {
            TQServerDefTabra* server = static_cast<TQServerDefTabra*>(static_cast<void*>(*it->next()));
            names[i] = server->getName();
            // The name has been copied into the array, so the definition can go; the emptied shell
            // of a collection is freed by its unique_ptr on return.
            delete server;
        }
    }
    return names;
}
