// PLobImpTabra's work with the SQL/CLI client: its two statements on the
// datastore's connection, the key-predicate check, and moving a value
// between memory, locators, client files and the column.
#include <cstring>
#include <string>
#include <vector>

#include "PAnchorTabra.h"
#include "PCliTabra.h"
#include "PLobImpTabra.h"
#include "PLobSqlTabra.h"
#include "PThrow.h"
#include "TQDatastoreTabra.h"
#include "TQException.h"
#include "TQHandle.h"
#include "TQPidXDOTabra.h"

namespace {

// Located in the class's own file, as the system names its locations.
const char* const SOURCE = "tabra/PLobImpTabra.cpp";

// The client types that go with one kind of value: the form of its bytes in memory, the type of
// its column, and the type under which a locator to it is bound or passed.
struct KindTypes {
    SQLSMALLINT cType;
    SQLSMALLINT sqlType;
    SQLSMALLINT locatorType;
};

// Maps kind 1 to the BLOB types and kind 2 to the CLOB types; every other number, 3 included,
// takes the DBCLOB types, so no kind is refused here.
KindTypes typesOf(int kind) {
    switch (kind) {
        case 1: return {SQL_C_BINARY, SQL_BLOB, SQL_C_BLOB_LOCATOR};
        case 2: return {SQL_C_CHAR, SQL_CLOB, SQL_C_CLOB_LOCATOR};
        default: return {SQL_C_DBCHAR, SQL_DBCLOB, SQL_C_DBCLOB_LOCATOR};
    }
}

[[noreturn]] void raiseXdo(unsigned long id, const char* function, unsigned long line, const char* appended = "") {
    vloRaiseCore<TQXDOError>(id, {SOURCE, function, line}, appended);
}

// Lets a missing holder and a holder without a handle look alike to the callers: both give null.
void* raw(TQHandle* handle) { return handle ? handle->handle() : nullptr; }

}  // namespace

// --- statement handles and SQL/CLI errors -----------------------------------------------------

// The handles are the datastore's current ones, asked for at each use: the
// datastore replaces them at every connect.
void* PLobImpTabra::_env() const {
    TQDatastoreTabra* datastore = _store();
    return datastore ? raw(datastore->environment()) : nullptr;
}

void* PLobImpTabra::_dbc() const {
    TQDatastoreTabra* datastore = _store();
    return datastore ? raw(datastore->connection()) : nullptr;
}

// The anchor is locked only for the length of this call. The pointer returned does not keep the
// datastore alive, so callers ask again at each use and do not store it.
TQDatastoreTabra* PLobImpTabra::_store() const {
    std::shared_ptr<PAnchorTabra> anchor = _anchor.lock();
    return anchor ? anchor->datastore : nullptr;
}

// Compares session numbers, not handles. If the statements were made in session 3 and the anchor
// now says 4, they are stale even though the datastore is connected again.
bool PLobImpTabra::_statementsStale() const {
    std::shared_ptr<PAnchorTabra> anchor = _anchor.lock();
    return !anchor || anchor->session.load() != _session;
}

// Clears everything tied to the ended session together. A locator number left behind would be
// passed on the next connection, where it designates nothing of this value.
void PLobImpTabra::_forgetStatements() {
    delete _stmt;
    delete _llStmt;
    _stmt = nullptr;
    _llStmt = nullptr;
    _stmtAllocated = 0;
    _llStmtAllocated = 0;
    _locator = 0;
    _locatorFlag = 0;
}

// Stores the session along with the anchor, so that statements made from now on count as current.
// It does not drop existing statements itself.
void PLobImpTabra::_anchorTo(TQDatastoreTabra* datastore) {
    _anchor = datastore ? std::weak_ptr<PAnchorTabra>(datastore->_anchor) : std::weak_ptr<PAnchorTabra>();
    _session = datastore ? datastore->_anchor->session.load() : 0;
}

// Each piece of work on the column passes through here first. After a reconnect from session 3 to
// 4, the old statements are dropped, _session becomes 4 and the call goes on; with the anchor gone
// or the datastore not connected, it raises after the statements have been dropped.
TQDatastoreTabra* PLobImpTabra::_connectedStore(const char* function) {
    std::shared_ptr<PAnchorTabra> anchor = _anchor.lock();
    if (!anchor || anchor->session.load() != _session) {
        _forgetStatements();
        // Adopting the new number keeps the next call from dropping statements that are made in
        // this session.
        if (anchor) _session = anchor->session.load();
    }
    if (!anchor || !anchor->datastore->isConnected())
        vloRaiseCore<TQDatastoreError>(310, {SOURCE, function, __LINE__}, "");
    return anchor->datastore;
}

bool PLobImpTabra::_lowerCase() const {
    return PCliTabra::dialect(_dbc()).identifierCase == PCliDialect::Case::lower;
}

TQString PLobImpTabra::cliErrorText(void* environment, void* connection, void* statement, const char* call,
                                    const char* extra) {
    return PCliDiagnostic::errorText(environment, connection, statement, call, extra, _sqlCode, _sqlState);
}

void PLobImpTabra::_raiseCli(void* statement, const char* call, const char* extra, const char* function,
                             unsigned long line) {
    // The text must be built first: this call is given _sqlCode and _sqlState to fill from the
    // diagnostics, and the raise below reads them.
    TQString text = cliErrorText(_env(), _dbc(), statement, call, extra);
    PCliTabra::raise<TQDatastoreAccessError>(text, _sqlCode, _sqlState, {SOURCE, function, line});
}

// Makes a handle only when there is none. After a close the flag is 0 but the handle still exists,
// and this path then just sets the flag to 1 again.
void PLobImpTabra::_allocateStatement(TQHandle*& handle, int& allocated, const char* function) {
    _connectedStore(function);
    if (handle && handle->handle()) {
        allocated = 1;
        return;
    }
    SQLHSTMT made = nullptr;
    if (PCliTabra::cli().SQLAllocHandle(SQL_HANDLE_STMT, _dbc(), &made) != SQL_SUCCESS)
        _raiseCli(nullptr, "[SQLAllocHandle]", "", function, __LINE__);
    // The old holder goes only after the client has delivered a new handle, so a failed allocation
    // leaves holder and flag as they were.
    delete handle;
    handle = new TQHandle(made, "TABRA");
    allocated = 1;
}

void PLobImpTabra::allocateStmtHandler() {
    _allocateStatement(_stmt, _stmtAllocated, "PLobImpTabra::allocateStmtHandler");
}

void PLobImpTabra::allocateLLStmtHandler() {
    _allocateStatement(_llStmt, _llStmtAllocated, "PLobImpTabra::allocateLLStmtHandler");
}

// Brings the statement back to a blank state without freeing it, so the handle can serve the next
// statement. The flag drops to 0 only when all three steps succeed; after a failure it stays 1 and
// the next use tries the reset again.
void PLobImpTabra::closeStmtHandler() {
    if (_stmtAllocated != 1) return;
    const PTabraClient& cli = PCliTabra::cli();
    void* handle = _stmt->handle();
    if (!PCliTabra::ok(cli.SQLFreeStmt(handle, SQL_CLOSE)))
        _raiseCli(handle, "[SQLFreeStmt]", "SQL_CLOSE", "PLobImpTabra::closeStmtHandler", __LINE__);
    // Closing the cursor does not remove bindings. Those of columns and parameters point to local
    // variables of methods that have since returned, so both kinds must go before the handle runs
    // anything else.
    if (!PCliTabra::ok(cli.SQLFreeStmt(handle, SQL_UNBIND)))
        _raiseCli(handle, "[SQLFreeStmt]", "SQL_UNBIND", "PLobImpTabra::closeStmtHandler", __LINE__);
    if (!PCliTabra::ok(cli.SQLFreeStmt(handle, SQL_RESET_PARAMS)))
        _raiseCli(handle, "[SQLFreeStmt]", "SQL_RESET_PARAMS", "PLobImpTabra::closeStmtHandler", __LINE__);
    _stmtAllocated = 0;
}

// Closing is enough here: locLen and locToSubString pass their variables directly in the call and
// bind nothing to this statement.
void PLobImpTabra::closeLLStmtHandler() {
    if (_llStmtAllocated != 1) return;
    void* handle = _llStmt->handle();
    if (!PCliTabra::ok(PCliTabra::cli().SQLFreeStmt(handle, SQL_CLOSE)))
        _raiseCli(handle, "[SQLFreeStmt]", "SQL_CLOSE", "PLobImpTabra::closeLLStmtHandler", __LINE__);
    _llStmtAllocated = 0;
}

// Stale statements are let go before any client call, because their handles ended with the old
// connection. Otherwise each handle is freed in turn, and one that fails keeps its holder and flag
// while an earlier one is already gone.
void PLobImpTabra::freeStmtHandler() {
    if (_statementsStale()) {
        _forgetStatements();
        return;
    }
    TQHandle** handles[2] = {&_stmt, &_llStmt};
    int* flags[2] = {&_stmtAllocated, &_llStmtAllocated};
    for (int i = 0; i < 2; ++i) {
        TQHandle*& holder = *handles[i];
        if (!holder) continue;
        void* handle = holder->handle();
        if (handle && PCliTabra::cli().SQLFreeHandle(SQL_HANDLE_STMT, handle) != SQL_SUCCESS)
            _raiseCli(handle, "[SQLFreeHandle]", "", "PLobImpTabra::freeStmtHandler", __LINE__);
        delete holder;
        holder = nullptr;
        *flags[i] = 0;
    }
}

// Leaves the main statement blank and marked as allocated, whichever way it got there. The
// connection check comes first because it may drop the statements and clear the flag, which then
// leads to a new allocation instead of a reset of a dead handle.
void PLobImpTabra::_prepareMain() {
    _connectedStore("PLobImpTabra::_prepareMain");
    if (_stmtAllocated == 1) {
        closeStmtHandler();
        // closeStmtHandler has just cleared the flag although the handle lives on; without this
        // line the next call would skip the reset and meet leftover bindings.
        _stmtAllocated = 1;
    } else {
        allocateStmtHandler();
    }
}

// The same for the second statement. Work on a locator runs there, so an open cursor on the main
// statement is not disturbed.
void PLobImpTabra::_prepareLocator() {
    _connectedStore("PLobImpTabra::_prepareLocator");
    if (_llStmtAllocated == 1) {
        closeLLStmtHandler();
        _llStmtAllocated = 1;
    } else {
        allocateLLStmtHandler();
    }
}

// Resets the main statement and then zeroes the caller's variable. If the reset raises, the
// variable keeps its number. It needs a connected datastore, even for a locator that is already 0.
void PLobImpTabra::freeLocator(long& locator) {
    _prepareMain();
    locator = 0;
}

// --- the key-predicate check and the two statements ------------------------------------------

void PLobImpTabra::_checkPredicate() {
    const char* const function = "PLobImpTabra::_checkPredicate";
    TQString table = _pid->getTable();
    TQString predicate = _pid->getDataPredicate();
    TQString place = table + "\n" + predicate;
    // Only a place that passed is remembered, so repeated work on one row costs a single catalogue
    // query, while a changed table or predicate is checked anew.
    if (place == _checkedPlace) return;

    std::vector<std::string> terms;
    // Terms that cannot be read as key terms skip the catalogue query and lead straight to the
    // usage error below.
    bool valid = PLobSqlTabra::readKeyTerms(predicate, terms);
    if (valid) {
        // The terms must name each primary-key column of the table once:
        // then the statement selects one row at most.
        std::string schemaName;
        std::string tableName;
        PLobSqlTabra::catalogueNames(table, schemaName, tableName, _lowerCase());
        const PTabraClient& cli = PCliTabra::cli();
        _connectedStore(function);
        // A statement of its own, so the check leaves the main statement's cursor and bindings
        // alone.
        SQLHSTMT stmt = nullptr;
        if (cli.SQLAllocHandle(SQL_HANDLE_STMT, _dbc(), &stmt) != SQL_SUCCESS)
            _raiseCli(nullptr, "[SQLAllocHandle]", "", function, __LINE__);
        std::vector<std::string> keys;
        // Room for a column name of 128 bytes and its terminator.
        char name[129] = {0};
        SQLLEN indicator = 0;
        SQLRETURN rc = cli.SQLPrimaryKeys(stmt, nullptr, 0,
                                          schemaName.empty() ? nullptr : reinterpret_cast<SQLCHAR*>(schemaName.data()),
                                          SQL_NTS, reinterpret_cast<SQLCHAR*>(tableName.data()), SQL_NTS);
        // Column 4 of the SQLPrimaryKeys result is the name of the key column.
        if (PCliTabra::ok(rc)) rc = cli.SQLBindCol(stmt, 4, SQL_C_CHAR, name, sizeof name, &indicator);
        // One loop condition covers three failures: if the query, the binding or a fetch fails, rc
        // keeps that code and the loop ends. Only SQL_NO_DATA means that all key columns were
        // read. For a key of two columns, two fetches fill keys and the third ends the loop.
        while (PCliTabra::ok(rc)) {
            rc = cli.SQLFetch(stmt);
            if (PCliTabra::ok(rc)) keys.emplace_back(indicator == SQL_NULL_DATA ? "" : name);
        }
        if (rc != SQL_NO_DATA) {
            // The diagnostics belong to the statement handle, so they are read before the handle
            // is freed.
            TQString text = cliErrorText(_env(), _dbc(), stmt, "[SQLPrimaryKeys]", "");
            cli.SQLFreeHandle(SQL_HANDLE_STMT, stmt);
            PCliTabra::raise<TQDatastoreAccessError>(text, _sqlCode, _sqlState, {SOURCE, function, __LINE__});
        }
        cli.SQLFreeStmt(stmt, SQL_CLOSE);
        cli.SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        valid = PLobSqlTabra::namesEachKeyOnce(terms, keys);
    }
    if (!valid) throwUsageError(303, {SOURCE, function, __LINE__}, TQString(" [") + predicate + "]");
    _checkedPlace = place;
}

// Builds the update text after the checks, in this order: connection, read-only datastore,
// predicate. A read-only datastore is thus dealt with before the catalogue is asked. Errors raised
// here name updateV, whichever method wanted the statement.
TQString PLobImpTabra::_writeStatement() {
    TQDatastoreTabra* datastore = _connectedStore("PLobImpTabra::updateV");
    if (datastore->_readOnly) datastore->_refuseWrite(0, "PLobImpTabra::updateV", __LINE__);
    _checkPredicate();
    return PLobSqlTabra::updateText(_pid->getTable(), _pid->getColumn(), _pid->getDataPredicate(), _lowerCase(),
                                   PCliTabra::dialect(_dbc()).quote);
}

TQString PLobImpTabra::_readStatement() {
    _connectedStore("PLobImpTabra::retrieveV");
    _checkPredicate();
    return PLobSqlTabra::selectText(_pid->getTable(), _pid->getColumn(), _pid->getDataPredicate(), _lowerCase(),
                                   PCliTabra::dialect(_dbc()).quote);
}

// The text is built before the main statement is reset, so a refused predicate leaves that
// statement as it was. The caller still has to bind parameter 1 and execute.
void* PLobImpTabra::_preparedWrite(const char* function) {
    TQString statement = _writeStatement();
    _prepareMain();
    void* stmt = _stmt->handle();
    if (!PCliTabra::ok(PCliTabra::cli().SQLPrepare(stmt, reinterpret_cast<SQLCHAR*>(static_cast<char*>(statement)),
                                                   SQL_NTS)))
        _raiseCli(stmt, "[SQLPrepare]", "", function, __LINE__);
    return stmt;
}

// Returns with the cursor open and no column bound. The caller binds column 1 and then fetches, in
// that order, since a fetch delivers only into bindings that exist.
void* PLobImpTabra::_executedRead(const char* function) {
    TQString statement = _readStatement();
    _prepareMain();
    void* stmt = _stmt->handle();
    if (!PCliTabra::ok(PCliTabra::cli().SQLExecDirect(
            stmt, reinterpret_cast<SQLCHAR*>(static_cast<char*>(statement)), SQL_NTS)))
        _raiseCli(stmt, "[SQLExecDirect]", "", function, __LINE__);
    return stmt;
}

int PLobImpTabra::strToDb() {
    const char* const function = "PLobImpTabra::strToDb";
    void* stmt = _preparedWrite(function);
    const PTabraClient& cli = PCliTabra::cli();
    KindTypes types = typesOf(_kind);
    // The client reads this variable and _content when the statement is executed, not when they
    // are bound, so both must stay in place until SQLExecute returns.
    SQLLEN indicator = _length;
    // The size given is one more than the length, so an empty value is bound with size 1 and
    // indicator 0: it is written as an empty value, not as null.
    if (!PCliTabra::ok(cli.SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, types.cType, types.sqlType,
                                            static_cast<SQLULEN>(_length + 1), 0,
                                            static_cast<char*>(_content), _length, &indicator)))
        _raiseCli(stmt, "[SQLBindParameter]", "", function, __LINE__);
    if (!PCliTabra::ok(cli.SQLExecute(stmt))) _raiseCli(stmt, "[SQLExcute]", "", function, __LINE__);
    return 1;
}

// The client reads the file itself while the statement runs; the bytes do not pass through
// _content, and _length is left alone.
int PLobImpTabra::strToDb(const char* fileName) {
    const char* const function = "PLobImpTabra::strToDb";
    std::string name = fileName ? fileName : "";
    if (name.size() > 255) throwUsageError(303, {SOURCE, function, __LINE__}, (" [" + name + "]").c_str());
    void* stmt = _preparedWrite(function);
    const PTabraClient& cli = PCliTabra::cli();
    // A writable copy with a terminator, as SQL_NTS requires. It is bound by address and must
    // outlive the execute below.
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    SQLSMALLINT nameLength = SQL_NTS;
    SQLUINTEGER options = SQL_FILE_READ;
    SQLINTEGER indicator = 0;
    if (!PCliTabra::ok(cli.SQLBindFileToParam(stmt, 1, typesOf(_kind).sqlType,
                                              reinterpret_cast<SQLCHAR*>(buffer.data()), &nameLength, &options,
                                              255, &indicator)))
        _raiseCli(stmt, "[SQLBindFileToParam]", "", function, __LINE__);
    if (!PCliTabra::ok(cli.SQLExecute(stmt))) _raiseCli(stmt, "[SQLExcute]", "", function, __LINE__);
    return 1;
}

// Returns 1 with a locator, or 0 with locator set to 0 when the column is null. The cursor stays
// open on the main statement until its next reset.
int PLobImpTabra::dbToLoc(long& locator) {
    const char* const function = "PLobImpTabra::dbToLoc";
    void* stmt = _executedRead(function);
    const PTabraClient& cli = PCliTabra::cli();
    // Locators are 4 bytes: bound to a 4-byte variable, never to a long.
    SQLINTEGER value = 0;
    SQLLEN indicator = 0;
    if (!PCliTabra::ok(cli.SQLBindCol(stmt, 1, typesOf(_kind).locatorType, &value, 4, &indicator)))
        _raiseCli(stmt, "[SQLBindCol]", "", function, __LINE__);
    SQLRETURN rc = cli.SQLFetch(stmt);
    // The binding names a local variable: it goes before anything else
    // could fetch on this handle again.
    cli.SQLFreeStmt(stmt, SQL_UNBIND);
    // A row that does not exist gives SQL_NO_DATA, which counts as a failure here; it is not
    // reported as a null value.
    if (!PCliTabra::ok(rc)) _raiseCli(stmt, "[SQLFetch]", "", function, __LINE__);
    if (indicator == SQL_NULL_DATA) {
        locator = 0;
        return 0;
    }
    locator = value;
    return 1;
}

// Writes the column from a locator without bringing the bytes to this process. Locator 0 stands
// for null, matching what dbToLoc hands out for a null column.
int PLobImpTabra::locToDb(long locator) {
    const char* const function = "PLobImpTabra::locToDb";
    TQString statement = _writeStatement();
    _prepareMain();
    const PTabraClient& cli = PCliTabra::cli();
    void* stmt = _stmt->handle();
    KindTypes types = typesOf(_kind);
    // Starts as null for the case of locator 0; the other branch must replace it, or the column
    // would be set to null despite a valid locator.
    SQLLEN indicator = SQL_NULL_DATA;
    SQLINTEGER value = static_cast<SQLINTEGER>(locator);
    SQLRETURN rc;
    if (locator == 0) {
        rc = cli.SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, types.cType, types.sqlType, static_cast<SQLULEN>(-1), 0,
                                  &value, -1, &indicator);
    } else {
        // The column takes the value the locator designates.
        indicator = 0;
        rc = cli.SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, types.locatorType, types.sqlType, 0, 0, &value, 4,
                                  &indicator);
    }
    if (!PCliTabra::ok(rc)) _raiseCli(stmt, "[SQLBindParameter]", "", function, __LINE__);
    if (!PCliTabra::ok(cli.SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(static_cast<char*>(statement)), SQL_NTS)))
        _raiseCli(stmt, "[SQLExecDirect]", "", function, __LINE__);
    return 1;
}

long PLobImpTabra::locLen(const long& locator) {
    _prepareLocator();
    // Locator 0 designates no value, so its length is 0 without asking the client. The statement
    // has been prepared by then, so a lost connection raises even in this case.
    if (locator == 0) return 0;
    SQLINTEGER length = 0;
    SQLINTEGER indicator = 0;
    void* stmt = _llStmt->handle();
    if (!PCliTabra::ok(PCliTabra::cli().SQLGetLength(stmt, typesOf(_kind).locatorType,
                                                     static_cast<SQLINTEGER>(locator), &length, &indicator)))
        _raiseCli(stmt, "[SQLGetLength]", "", "PLobImpTabra::locLen", __LINE__);
    return length;
}

// Turns the client's buffer and reported length into a string, never reading past capacity even
// when the reported length is larger because the value was cut.
TQString PLobImpTabra::_bytesOf(const char* buffer, long returned, long capacity) {
    if (returned <= 0) return TQString();
    switch (_kind) {
        case 1: {
            long n = returned < capacity ? returned : capacity;
            return TQString(buffer, static_cast<unsigned long>(n));
        }
        case 2: {
            // Starts at the index just past the reported bytes and steps back over zeros. With 10
            // bytes returned in a buffer of 15, it starts at 10, finds the zero there, stops at 9
            // and yields 10 bytes; with 20 reported it starts at 14.
            long last = returned < capacity ? returned : capacity - 1;
            while (last >= 0 && buffer[last] == 0) --last;
            if (last < 0) return TQString();
            return TQString(buffer, static_cast<unsigned long>(last + 1));
        }
        default: {
            // Two bytes a character; the client's length counts characters.
            long n = returned * 2;
            // Keeps the two-byte terminator out and the count even, so no character is split. With
            // capacity 13, 4 characters give 8 bytes; 9 would give 18 and are cut to 11, then to
            // 10.
            if (n > capacity - 2) n = (capacity - 2) & ~1L;
            return TQString(buffer, static_cast<unsigned long>(n > 0 ? n : 0));
        }
    }
}

TQString PLobImpTabra::locToSubString(long from, long length, const long& locator) {
    _prepareLocator();
    if (locator == 0) return TQString();
    // A double-byte value needs two bytes a character.
    long capacity = (_kind == 3 ? 2 * length : length) + 5;
    // For a length of 100 this is 205 bytes for kind 3 and 105 otherwise; the extra five leave
    // room for a terminator. The zero fill lets _bytesOf find the end of character data.
    std::vector<char> buffer(static_cast<size_t>(capacity), 0);
    SQLINTEGER returned = 0;
    SQLINTEGER indicator = 0;
    KindTypes types = typesOf(_kind);
    void* stmt = _llStmt->handle();
    if (!PCliTabra::ok(PCliTabra::cli().SQLGetSubString(
            stmt, types.locatorType, static_cast<SQLINTEGER>(locator), static_cast<SQLUINTEGER>(from),
            static_cast<SQLUINTEGER>(length), types.cType, buffer.data(), static_cast<SQLINTEGER>(capacity), &returned,
            &indicator)))
        _raiseCli(stmt, "[SQLGetSubString]", "", "PLobImpTabra::locToSubString", __LINE__);
    return _bytesOf(buffer.data(), returned, capacity);
}

void PLobImpTabra::locToString(long from, long length, const long& locator) {
    TQString bytes = locToSubString(from, length, locator);
    // An empty result leaves _content as it was, and _length is not set here in either case.
    if (bytes.length() != 0) _content = bytes;
}

// Lets the client write the column straight to a file. Name and option are checked before the read
// is run, so a bad argument costs no statement and leaves the main statement untouched.
void PLobImpTabra::colToFile(const char* fileName, int option) {
    const char* const function = "PLobImpTabra::colToFile";
    std::string name = fileName ? fileName : "";
    if (name.size() > 255) throwUsageError(303, {SOURCE, function, __LINE__}, (" [" + name + "]").c_str());
    SQLUINTEGER options;
    switch (option) {
        case 1: options = SQL_FILE_OVERWRITE; break;
        case 2: options = SQL_FILE_CREATE; break;
        case 3: options = SQL_FILE_APPEND; break;
        default: raiseXdo(363, function, __LINE__);
    }
    void* stmt = _executedRead(function);
    const PTabraClient& cli = PCliTabra::cli();
    char buffer[256] = {0};
    // The name has at most 255 bytes and the buffer is zeroed, so the last byte remains as the
    // terminator that SQL_NTS relies on.
    std::memcpy(buffer, name.data(), name.size());
    SQLSMALLINT nameLength = SQL_NTS;
    SQLINTEGER length = 0;
    SQLINTEGER indicator = 0;
    if (!PCliTabra::ok(cli.SQLBindFileToCol(stmt, 1, reinterpret_cast<SQLCHAR*>(buffer), &nameLength, &options, 256,
                                            &length, &indicator)))
        _raiseCli(stmt, "[SQLBindFileToCol]", "", function, __LINE__);
    // The file is written during this fetch. Afterwards the binding is removed at once, because it
    // points to the local variables above.
    SQLRETURN rc = cli.SQLFetch(stmt);
    cli.SQLFreeStmt(stmt, SQL_UNBIND);
    if (!PCliTabra::ok(rc)) _raiseCli(stmt, "[SQLFetch]", "", function, __LINE__);
    // Both sizes take the length the client reports for the file; _content is not filled, so the
    // bytes are in the file only.
    _size = length;
    _length = length;
}
