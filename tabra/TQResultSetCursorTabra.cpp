/*
 * Runs one prepared SQL statement through its CLI handle and steps forward through the rows. A
 * constructor takes over the statement handle, reads the options, executes unless told only to
 * prepare, and registers with the datastore. setToNext moves the position and asks for the row
 * object; fetchNext gives that object away and marks it as lent, and _current rebuilds it when a
 * read by name needs it. The connected, valid and end flags govern these calls. close allows
 * another open, while destroy and destroyByDS give up the statement for good.
 */
#include "TQResultSetCursorTabra.h"
#include "TQPid.h"

#include <cstring>
#include <memory>

#include "PCliTabra.h"
#include "PCursorColumnTabra.h"
#include "PParseTokenString.h"
#include "PSqlText.h"
#include "PThrow.h"
#include "TQCQExpr.h"
#include "TQDDO.h"
#include "TQDatastoreTabra.h"
#include "TQHandle.h"
#include "TQNVPair.h"
#include "TQQExpr.h"
#include "TQQSubExpr.h"
#include "TQSequentialCollection.h"
#include "tqCollection.h"
#include "tqIterator.h"
#include "tqXDO.h"

using PCliTabra::cli;

// The cursor's life, position and fetching. Binding its columns is in
// TQResultSetCursorTabra_bind.cpp, building row objects in
// TQResultSetCursorTabra_rows.cpp, the row count and positioned changes in
// TQResultSetCursorTabra_side.cpp.

namespace {

constexpr const char* CLASS = "TQResultSetCursorTabra";

// The table references of a statement as the cursor keeps them: a new
// collection of untyped pointers to new TQString objects, owned by the
// caller.
tqCollection* listTables(const char* statement) {
    std::unique_ptr<TQSequentialCollection> tables(new TQSequentialCollection());
    for (const TQString& table : PSqlText::fromTables(statement))
        tables->addElement(TQAny(static_cast<void*>(new TQString(table))));
    return tables.release();
}

void freeTables(tqCollection* tables) {
    if (!tables) return;
    std::unique_ptr<tqIterator> it(tables->createIterator());
    while (it->more()) delete static_cast<TQString*>(static_cast<void*>(*it->next()));
    delete tables;
}

}  // namespace

// ------------------------------------------------------------ construction

void TQResultSetCursorTabra::_init(TQDatastoreTabra* datastore, TQHandle* statement, unsigned short columnCount) {
    _datastore = datastore;
    _tables = nullptr;
    _primaryKeyNames = nullptr;
    _primaryKeyCount = 0;
    _open = 0;
    _updatable = 0;
    _datastoreConnected = datastore->isConnected();
    _connHandle = datastore->connection();
    _envHandle = datastore->environment();
    _stmtHandle = statement;
    _fetchContent = 1;
    _atEnd = 0;
    _valid = 1;
    _position = 0;
    // These two fields go together: a pointer with 0 is a row the cursor owns, null with 1 is a
    // row now owned by the caller, and null with 0 is no row.
    _currentDDO = nullptr;
    _currentLent = 0;
    _rowShape = nullptr;
    _rowPid = nullptr;
    _lobColumns = 0;
    _keyedCount = 0;
    _columnCount = columnCount;
    _columns = nullptr;
    _columnsBound = 0;
    _boundTyped = 1;
    _boundLocators = 1;
    _sqlCode = 0;
    _cardinalityKnown = 0;
    _cardinality = 0;
    _maxResults = 0;
    _combinedExpression = nullptr;
    _queryExpression = nullptr;
    _ownsExpression = 0;
    _tableParsed = 0;
    _blockSize = 1;
    _blockRows = 0;
    _blockNext = 0;
}

// On a connected datastore the statement handle is taken over even when construction fails: the
// catch blocks drop and delete it, so the caller must not free it again.
TQResultSetCursorTabra::TQResultSetCursorTabra(TQDatastoreTabra* datastore, const char* queryText,
                                               const TQNVPair* options, TQHandle* statement,
                                               unsigned short columnCount) {
    _init(datastore, statement, columnCount);
    _queryText = queryText;
    int prepareOnly = 0;
    try {
        _tables = listTables(_queryText);
        // The query becomes a derived table: SELECT A FROM T turns into SELECT COUNT(*) FROM
        // (SELECT A FROM T) AS ZVLO.
        _countStatement = TQString("SELECT COUNT(*) FROM (") + _queryText + ") AS ZVLO";
        TQAny mode;
        _datastore->getOption(TQDatastoreTabra::OPT_ACCESS_MODE, mode);
        if (options) {
            // The "End" pair stops the walk, so an options array without it would be read past its
            // bounds. MAX_RESULTS arrives as text, and 0 means no limit, as setToNext tests for a
            // value above 0.
            for (const TQNVPair* pair = options;; ++pair) {
                TQString name = pair->getName();
                if (name == "Prepare Query") prepareOnly = 1;
                else if (name == "MAX_RESULTS") _maxResults = pair->getValue().toString().asUnsigned();
                else if (name == "CONTENT" && pair->getValue().toString() == "NO") _fetchContent = 0;
                if (name == "End") break;
            }
        }
        long accessMode = static_cast<long>(mode);
        _updatable = accessMode == 62 ? 1 : 0;
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so what has been
        // taken over must be released by hand.
        _releaseColumns();
        throw;
    }
    _finishConstruction(prepareOnly);
}

TQResultSetCursorTabra::TQResultSetCursorTabra(TQDatastoreTabra* datastore, TQCQExpr* expression,
                                               int ownsExpression, TQHandle* statement,
                                               unsigned short columnCount) {
    _init(datastore, statement, columnCount);
    _combinedExpression = expression;
    _queryExpression = expression->getQueryExpr();
    _ownsExpression = ownsExpression;
    int prepareOnly = 0;
    try {
        _queryText = expression->toSQL();
        _tables = listTables(_queryText);
        _countStatement = TQString("SELECT COUNT(*) FROM (") + _queryText + ") AS ZVLO";
        TQAny mode;
        _datastore->getOption(TQDatastoreTabra::OPT_ACCESS_MODE, mode);
        if (_queryExpression) {
            std::unique_ptr<TQNVPair> pair(_queryExpression->getParameter("Prepare Query"));
            if (pair) prepareOnly = 1;
            long count = _queryExpression->subQueryCount();
            for (long i = 0; i < count; ++i) {
                std::unique_ptr<TQNVPair> max(_queryExpression->getSubQuery(i)->getOption("MAX_RESULTS"));
                // The last subquery that carries the option wins: limits of 50 and then 20 leave
                // 20.
                if (max) _maxResults = max->getValue().toString().asUnsigned();
            }
            std::unique_ptr<TQNVPair> content(_queryExpression->getOption("CONTENT"));
            if (content && content->getValue().toString() == "NO") _fetchContent = 0;
        }
        long accessMode = static_cast<long>(mode);
        _updatable = accessMode == 62 ? 1 : 0;
    } catch (...) {
        // The expression stays the caller's when no cursor is made.
        _ownsExpression = 0;
        _releaseColumns();
        throw;
    }
    _finishConstruction(prepareOnly);
}

void TQResultSetCursorTabra::_finishConstruction(int prepareOnly) {
    try {
        // open binds the columns, so their array must exist first. Registration comes last: a
        // cursor that failed to open is then unknown to the datastore, and the empty id tells
        // _releaseColumns that the statement still has to be dropped.
        _columns = new PCursorColumnTabra[_columnCount];
        if (!prepareOnly) open();
        _cursorId = _datastore->_registerCursor(this);
    } catch (...) {
        // No cursor is handed out: free what it took over, the statement
        // included. An owned expression stays with the caller.
        _ownsExpression = 0;
        _releaseColumns();
        throw;
    }
}

// Frees everything a cursor holds apart from its registration; used by the
// destructor and by constructors that fail.
void TQResultSetCursorTabra::_releaseColumns() {
    if (_columns) {
        for (unsigned short i = 0; i < _columnCount; ++i) {
            delete[] _columns[i].name;
            _columns[i].freeBuffers();
        }
        delete[] _columns;
        _columns = nullptr;
    }
    // An empty id means the cursor was not registered, so construction failed and the statement
    // has no other owner. SQL_DROP makes the CLI handle invalid, so the wrapper goes with it, and
    // the flag is cleared to prevent a second drop.
    if (_stmtHandle && _datastoreConnected && !_cursorId.length()) {
        cli().SQLFreeStmt(_stmtHandle->handle(), SQL_DROP);
        delete _stmtHandle;
        _stmtHandle = nullptr;
        _datastoreConnected = 0;
    }
    freeTables(_tables);
    _tables = nullptr;
}

TQResultSetCursorTabra::~TQResultSetCursorTabra() {
    // destroy comes first so that the statement is gone before the buffers bound to its columns
    // are freed. Its errors are swallowed because an exception must not leave a destructor.
    if (_datastoreConnected) {
        try {
            destroy();
        } catch (const TQException&) {
        }
    }
    if (_columns) {
        for (unsigned short i = 0; i < _columnCount; ++i) {
            delete[] _columns[i].name;
            _columns[i].freeBuffers();
        }
        delete[] _columns;
        _columns = nullptr;
    }
    freeTables(_tables);
    _tables = nullptr;
    delete[] _primaryKeyNames;
    delete _currentDDO;
    delete _rowShape;
    delete _rowPid;
    if (_ownsExpression == 1) delete _combinedExpression;
}

// ------------------------------------------------------------- SQL/CLI use

void* TQResultSetCursorTabra::_env() const { return _envHandle ? _envHandle->handle() : nullptr; }
void* TQResultSetCursorTabra::_dbc() const { return _connHandle ? _connHandle->handle() : nullptr; }
[[gnu::hot]] void* TQResultSetCursorTabra::_stmt() const { return _stmtHandle ? _stmtHandle->handle() : nullptr; }

TQString TQResultSetCursorTabra::_getSQLErrorText(void* environment, void* connection, void* statement,
                                                  const char* where, const char* extra) {
    return PCliDiagnostic::errorText(environment, connection, statement, where, extra, _sqlCode, _sqlState);
}

void TQResultSetCursorTabra::_raiseSQL(const char* where, const char* function, unsigned long line) {
    // The diagnostics are fetched before anything else is called on the handle, since a later
    // SQL/CLI call on it discards them.
    TQString text = _getSQLErrorText(_env(), _dbc(), _stmt(), where, "");
    PCliTabra::raise<TQDatastoreAccessError>(text, _sqlCode, _sqlState, {function, line});
}

[[gnu::hot]] void TQResultSetCursorTabra::_checkConnected(const char* function, unsigned long line) const {
    if (!_datastoreConnected) vloRaiseCore<TQDatastoreError>(310, {function, line}, "");
}

[[gnu::hot]] void TQResultSetCursorTabra::_checkUsable(const char* function, unsigned long line) const {
    // The guards build on each other: 310 for no connection, then 336 for an invalid cursor, then
    // 340 from _checkUpdatable for a read-only one. The first that fails decides the error.
    _checkConnected(function, line);
    if (!_valid) throwUsageError(336, {function, line}, "");
}

void TQResultSetCursorTabra::_checkUpdatable(const char* function, unsigned long line) const {
    _checkUsable(function, line);
    if (!_updatable) throwUsageError(340, {function, line}, "");
}

// ------------------------------------------------------ opening and binding

void TQResultSetCursorTabra::open() {
    const char* function = "TQResultSetCursorTabra::open";
    _checkConnected(function, __LINE__);
    const PTabraClient& c = cli();
    SQLRETURN rc = c.SQLExecute(_stmt());
    // SQL_NO_DATA is accepted because a searched UPDATE or DELETE that touches no row returns it.
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO && rc != SQL_NO_DATA)
        _raiseSQL("[SQLExecute]", function, __LINE__);
    SQLCHAR name[50] = {0};
    SQLSMALLINT length = 0;
    rc = c.SQLGetCursorName(_stmt(), name, sizeof name, &length);
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO && rc != SQL_NO_DATA)
        _raiseSQL("[SQLGetCursorName]", function, __LINE__);
    name[sizeof name - 1] = 0;
    _cursorName = TQString(reinterpret_cast<const char*>(name));
    _blockRows = 0;
    _blockNext = 0;
    bindCols();
    // Set only when execution and binding have succeeded. The position and the end flag are not
    // assigned in this method; close resets them for the next opening.
    _open = 1;
    _valid = 1;
}

void TQResultSetCursorTabra::open(const TQNVPair* parms) {
    if (parms)
        for (const TQNVPair* pair = parms; pair->getName() != "End"; ++pair) {
        }
    open();
}

[[gnu::hot]] void TQResultSetCursorTabra::setToNext() {
    const char* function = "TQResultSetCursorTabra::setToNext";
    _checkConnected(function, __LINE__);
    // The flags are read directly: with the connection checked, isValid and
    // isEnd would only check it again.
    if (!_valid) throwUsageError(336, function, "");
    // The position is raised before the tests. With a limit of 2 and enough rows, the first two
    // calls ask for rows, the third makes it 3 and sets the end without asking for one, the fourth
    // invalidates the cursor, and a fifth raises 336.
    ++_position;
    if (_atEnd) {
        _valid = 0;
        return;
    }
    if (_maxResults > 0 && _position > _maxResults) {
        _atEnd = 1;
        // fetchNext judges by _currentDDO whether there is a row, so a leftover one would be
        // returned past the limit.
        _dropCurrent();
        return;
    }
    getDDO();
}

// -------------------------------------------------------------- state queries

int TQResultSetCursorTabra::isScrollable() const {
    _checkUsable("TQResultSetCursorTabra::isScrollable", __LINE__);
    return 0;
}

int TQResultSetCursorTabra::isUpdatable() const {
    _checkUsable("TQResultSetCursorTabra::isUpdatable", __LINE__);
    return _updatable;
}

int TQResultSetCursorTabra::isValid() const {
    _checkConnected("TQResultSetCursorTabra::isValid", __LINE__);
    return _valid;
}

int TQResultSetCursorTabra::isOpen() const {
    _checkConnected("TQResultSetCursorTabra::isOpen", __LINE__);
    return _open;
}

int TQResultSetCursorTabra::isBegin() const {
    _checkUsable("TQResultSetCursorTabra::isBegin", __LINE__);
    return _position == 0 ? 1 : 0;
}

int TQResultSetCursorTabra::isEnd() const {
    _checkUsable("TQResultSetCursorTabra::isEnd", __LINE__);
    return _atEnd;
}

int TQResultSetCursorTabra::isInBetween() const {
    _checkUsable("TQResultSetCursorTabra::isInBetween", __LINE__);
    // A lent row still counts as the current one, so handing it out through fetchNext does not put
    // the cursor in between.
    return (!_currentDDO && !_currentLent && !isBegin() && !isEnd()) ? 1 : 0;
}

long TQResultSetCursorTabra::getPosition() const {
    _checkUsable("TQResultSetCursorTabra::getPosition", __LINE__);
    return static_cast<long>(_position);
}

void TQResultSetCursorTabra::setPosition(long posType, const TQAny& val) {
    const char* function = "TQResultSetCursorTabra::setPosition";
    _checkUsable(function, __LINE__);
    if (posType == 7) {
        setToNext();
        return;
    }
    // Type 2 counts forward from the current position, so a count of 2 at position 3 leads to 5.
    // The value must be a long; a short is refused. The loop does not stop at the end: the next
    // step invalidates the cursor and the one after that raises 336.
    if (posType != 2 || val.typeCode() != TQAny::tc_long) throwUsageError(303, function, "");
    long count = static_cast<long>(val);
    if (count < 0) throwUsageError(337, function, "");
    for (long i = 0; i < count; ++i) setToNext();
}

// ------------------------------------------------------------------ fetching

TQDDO* TQResultSetCursorTabra::fetchObject() {
    _checkUsable("TQResultSetCursorTabra::fetchObject", __LINE__);
    if (_atEnd || _position == 0) return nullptr;
    return _copyDDO(nullptr);
}

// The caller receives the current row object itself, in the form a copy of
// it has (large-object values without their content, as _copyDDO makes
// them): building a second object for every row was half the cost of a
// fetch. The cursor rebuilds its own from the bound buffers only when it is
// asked for it before the next fetch.
[[gnu::hot]] TQDDO* TQResultSetCursorTabra::fetchNext() {
    _checkUsable("TQResultSetCursorTabra::fetchNext", __LINE__);
    setToNext();
    if (!_currentDDO) return nullptr;
    // Holds the row while its large objects are replaced, so a raise in the loop frees it; the
    // cursor lets go of it before the loop starts.
    std::unique_ptr<TQDDO> row(_currentDDO);
    _currentDDO = nullptr;
    _currentLent = 1;
    for (unsigned short i = 0; _lobColumns != 0 && i < _columnCount; ++i) {
        const unsigned short id = _columns[i].item;
        if (!_columns[i].lob || id == 0 || !row->isDataSet(id) || row->isNull(id)) continue;
        TQAny value = row->getData(id);
        if (value.typeCode() != TQAny::tc_dobase) continue;
        tqDataObjectBase* object = static_cast<tqDataObjectBase*>(value);
        // The cast to tqXDO below relies on this protocol test. A null copy leaves the value as it
        // is.
        if (!object || object->protocol() != 12) continue;
        if (tqXDO* made = _contentlessCopy(static_cast<tqXDO*>(object)))
            row->setData(id, TQAny(static_cast<tqDataObjectBase*>(made)));
    }
    return row.release();
}

TQDDO* TQResultSetCursorTabra::_current() {
    if (_currentLent) {
        // Cleared before the rebuild, which makes the row the cursor's own again. Callers still
        // test the result for null, which they get when there is no current row.
        _currentLent = 0;
        _buildCurrent(0);
    }
    return _currentDDO;
}

[[gnu::hot]] void TQResultSetCursorTabra::_dropCurrent() {
    delete _currentDDO;
    _currentDDO = nullptr;
    _currentLent = 0;
}

int TQResultSetCursorTabra::fetchNextN(long howMany, tqCollection& coll) {
    _checkUsable("TQResultSetCursorTabra::fetchNextN", __LINE__);
    if (howMany == 0) {
        while (TQDDO* row = fetchNext()) coll.addElement(TQAny(static_cast<tqDataObjectBase*>(row)));
        return 0;
    }
    // 1 means that all the rows asked for were delivered. With three rows left, asking for 3
    // returns 1, while asking for 5 adds three and returns 0; a negative count returns 0 without
    // reading.
    int last = 0;
    for (long i = 0; i < howMany; ++i) {
        TQDDO* row = fetchNext();
        if (!row) return 0;
        coll.addElement(TQAny(static_cast<tqDataObjectBase*>(row)));
        last = 1;
    }
    return last;
}

TQAny TQResultSetCursorTabra::fetchObjectByName(const char* name) {
    _checkUsable("TQResultSetCursorTabra::fetchObjectByName", __LINE__);
    if (_atEnd || _position == 0 || !_current()) return TQAny();
    return _currentDDO->getDataByName(name);
}

TQAny TQResultSetCursorTabra::fetchNextByName(const char* name) {
    _checkUsable("TQResultSetCursorTabra::fetchNextByName", __LINE__);
    if (_atEnd) {
        _valid = 0;
        _dropCurrent();
        return TQAny();
    }
    setToNext();
    if (!_current()) return TQAny();
    return _currentDDO->getDataByName(name);
}

int TQResultSetCursorTabra::fetchNextNByName(const char* name, long howMany, TQAny* array, long arraySize) {
    const char* function = "TQResultSetCursorTabra::fetchNextNByName";
    _checkUsable(function, __LINE__);
    if (howMany > 0) {
        if (arraySize < howMany) throwUsageError(303, function, "");
        int result = 0;
        for (long i = 0; i < howMany; ++i) {
            TQAny value = fetchNextByName(name);
            // The end is tested before storing, so the empty value that comes with it does not
            // overwrite an element. With three rows left and howMany 5, elements 0 to 2 are filled
            // and the result is 0.
            if (isEnd()) return 0;
            array[i] = value;
            result = 1;
        }
        return result;
    }
    if (howMany == 0) {
        if (arraySize <= 0) throwUsageError(303, function, "");
        // Every remaining row is read; the first arraySize values are kept,
        // one element each.
        for (long i = 0;; ++i) {
            TQAny value = fetchNextByName(name);
            if (isEnd()) break;
            if (i < arraySize) array[i] = value;
        }
    }
    return 0;
}

TQDDO* TQResultSetCursorTabra::findObject(long pos, const char* predicate) {
    const char* function = "TQResultSetCursorTabra::findObject";
    _checkUsable(function, __LINE__);
    if (pos != 7) throwUsageError(303, function, "");
    PParseTokenString parts;
    parts.setString(predicate);
    TQString name = parts.name();
    TQString op = parts.op();
    TQString wanted = parts.value();
    unsigned short id = 0;
    for (;;) {
        // The search starts at the row after the current one. Rows that do not match are freed at
        // each turn, and the match is released to the caller with the cursor standing on it.
        std::unique_ptr<TQDDO> row(fetchNext());
        if (!row) return nullptr;
        if (id == 0) {
            // Looked up once, on the first row, and reused for the later rows of the same query.
            // An unknown name raises 338, but an empty result returns null before the name is
            // checked.
            id = row->dataId(name);
            if (id == 0) throwUsageError(338, function, "");
        }
        // A null value matches no operator, not even the one for unequal.
        if (row->isNull(id) || !row->isDataSet(id)) continue;
        TQAny value = row->getData(id);
        int order;
        if (value.typeCode() == TQAny::tc_string) {
            // Strings are ordered by their bytes: "10" sorts before "9" here, while the numeric
            // branch puts 9 before 10.
            int c = std::strcmp(static_cast<TQString>(value), wanted);
            order = c < 0 ? -1 : (c > 0 ? 1 : 0);
        } else if (value.typeCode() == TQAny::tc_long || value.typeCode() == TQAny::tc_short) {
            long have = static_cast<long>(value);
            long want = wanted.asInt();
            order = have < want ? -1 : (have > want ? 1 : 0);
        } else {
            continue;
        }
        // An unknown operator leaves this false for each row, so the search runs to the end and
        // returns null.
        bool match = false;
        if (op == "==" || op == "=") match = order == 0;
        else if (op == "<>") match = order != 0;
        else if (op == "<") match = order < 0;
        else if (op == ">") match = order > 0;
        else if (op == "<=") match = order <= 0;
        else if (op == ">=") match = order >= 0;
        if (match) return row.release();
    }
}

// ------------------------------------------------------------ open, close

void TQResultSetCursorTabra::close() {
    const char* function = "TQResultSetCursorTabra::close";
    _checkConnected(function, __LINE__);
    if (!_open) throwUsageError(336, function, "");
    // SQL_CLOSE discards the open result set but keeps the prepared statement, so open can execute
    // it again. A failure raises before the flags change, and the cursor still counts as open.
    if (cli().SQLFreeStmt(_stmt(), SQL_CLOSE) != SQL_SUCCESS) _raiseSQL("[SQLFreeStmt]", function, __LINE__);
    _open = 0;
    _atEnd = 0;
    _valid = 0;
    _position = 0;
    _blockRows = 0;
    _blockNext = 0;
    _dropCurrent();
    _cardinalityKnown = 0;
    _cardinality = 0;
}

void TQResultSetCursorTabra::destroy() {
    const char* function = "TQResultSetCursorTabra::destroy";
    _checkConnected(function, __LINE__);
    // close needs the connection flag and the statement handle, so it comes before both are given
    // up. Unregistering follows a successful drop, and a second call to destroy raises 310.
    if (_open) close();
    if (cli().SQLFreeStmt(_stmt(), SQL_DROP) != SQL_SUCCESS) _raiseSQL("[SQLFreeStmt]", function, __LINE__);
    _datastore->_unregisterCursor(this);
    _datastoreConnected = 0;
    delete _stmtHandle;
    _stmtHandle = nullptr;
}

void TQResultSetCursorTabra::destroyByDS() {
    const char* function = "TQResultSetCursorTabra::destroyByDS";
    if (_open) close();
    if (_stmtHandle && cli().SQLFreeStmt(_stmt(), SQL_DROP) != SQL_SUCCESS) {
        // The text is read while the handle wrapper still exists. The flag and the wrapper are
        // cleared before raising, so the destructor will not try to drop the statement again.
        TQString text = _getSQLErrorText(_env(), _dbc(), _stmt(), "[SQLFreeStmt]", "");
        _datastoreConnected = 0;
        delete _stmtHandle;
        _stmtHandle = nullptr;
        PCliTabra::raise<TQDatastoreAccessError>(text, _sqlCode, _sqlState, function);
    }
    _datastoreConnected = 0;
    delete _stmtHandle;
    _stmtHandle = nullptr;
}

TQString TQResultSetCursorTabra::cursorId() { return _cursorId; }

TQString TQResultSetCursorTabra::datastoreName() const { return _datastore->datastoreName(); }

TQString TQResultSetCursorTabra::datastoreType() const { return _datastore->datastoreType(); }

TQHandle* TQResultSetCursorTabra::handle(const char* handleType) {
    // The wrapper stays the cursor's property and is deleted by destroy, so the caller must not
    // free it or use it after that. Another type name, or a null one, gives null.
    return handleType && TQString(handleType) == "HSTMT" ? _stmtHandle : nullptr;
}

TQString TQResultSetCursorTabra::objectType() { return CLASS; }
