#include "TQResultSetCursorTabra.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PCliTabra.h"
#include "PClsEnv.h"
#include "PParseSeparatedString.h"
#include "PParseTokenString.h"
#include "PSqlText.h"
#include "PThrow.h"
#include "TQBlobTabra.h"
#include "TQCQExpr.h"
#include "TQClobTabra.h"
#include "TQColumnDefTabra.h"
#include "TQDBClobTabra.h"
#include "TQDDO.h"
#include "TQDatastoreDefTabra.h"
#include "TQDatastoreTabra.h"
#include "TQDate.h"
#include "TQHandle.h"
#include "TQNVPair.h"
#include "TQPid.h"
#include "TQPidXDOTabra.h"
#include "TQQExpr.h"
#include "TQQSubExpr.h"
#include "TQSequentialCollection.h"
#include "TQTime.h"
#include "TQTimestamp.h"
#include "tqAttrMapping.h"
#include "tqCollection.h"
#include "tqIterator.h"
#include "tqSchemaMapping.h"
#include "tqXDO.h"

using PCliTabra::cli;

// One result column: its description and the buffer it is bound to.
struct TQResultSetCursorTabra::PColumn {
    char* name = nullptr;  // 255 bytes once described
    SQLSMALLINT sqlType = 0;
    SQLULEN size = 0;
    SQLSMALLINT nullable = 0;
    SQLSMALLINT cType = 0;
    char* buffer = nullptr;
    size_t bufferBytes = 0;  // allocated
    SQLLEN bufferLength = 0;  // declared to the client
    SQLLEN indicator = 0;
    // Where the column goes in rows of the cursor's shared shape: its data
    // item (0 for none), whether it is a primary-key column, and whether the
    // item carries "primary key" in that shape.
    unsigned short item = 0;
    bool key = false;
    bool keyedItem = false;  // an item that carries "primary key" when the value is not NULL
    bool shapedKey = false;
    bool lob = false;  // its values are large objects
    // The column's predicate text and its owned value (text, date, time,
    // timestamp), kept from row to row and overwritten in place: the row
    // takes its own copy, so reading a value costs no other heap traffic.
    TQString text;
    TQAny value;
};

// Values of a positioned update, bound as parameters.
struct PPositionedValues {
    struct Value {
        SQLSMALLINT cType;
        SQLSMALLINT sqlType;
        std::string bytes;
        SQLLEN length;
    };
    std::vector<Value> values;
};

namespace {

constexpr const char* CLASS = "TQResultSetCursorTabra";

// `slot` holding a copy of `value`; an object of that kind already held is
// assigned in place.
template <class T>
const TQAny& reuse(TQAny& slot, TQAny::TypeCode code, const T& value) {
    if (slot.typeCode() == code && slot.value()) *static_cast<T*>(slot.value()) = value;
    else slot = value;
    return slot;
}

const TQAny& reuse(TQAny& slot, const TQString& text) {
    if (slot.typeCode() != TQAny::tc_string || !slot.value()) slot = TQString();
    static_cast<TQString*>(slot.value())->SetString(text, text.length());
    return slot;
}
constexpr unsigned short ROW_CAPACITY = 10;

bool isWordChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
           c == '#' || c == '@' || (c & 0x80);
}

// Position (0-based) of `word` as a whole word outside quotes in the
// upper-cased `text`, from `from`; npos when absent.
size_t findWord(const std::string& text, const char* word, size_t from = 0) {
    size_t n = std::strlen(word);
    char quote = 0;
    for (size_t i = from; i < text.size(); ++i) {
        char c = text[i];
        if (quote) {
            if (c == quote) quote = 0;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            continue;
        }
        if (text.compare(i, n, word) == 0 && (i == 0 || !isWordChar(text[i - 1])) &&
            (i + n >= text.size() || !isWordChar(text[i + n])))
            return i;
    }
    return std::string::npos;
}

// The table references named after the first FROM of a statement, upper
// case, each with its schema and alias as written: a new collection of
// untyped pointers to new TQString objects, owned by the caller.
tqCollection* listTables(const char* statement) {
    std::unique_ptr<TQSequentialCollection> tables(new TQSequentialCollection());
    std::string text = statement ? statement : "";
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    size_t from = findWord(text, "FROM");
    if (from == std::string::npos) return tables.release();
    std::string rest = text.substr(from + 4);
    size_t cut = std::string::npos;
    for (const char* word : {"WHERE", "GROUP", "HAVING", "ORDER"}) {
        size_t at = findWord(rest, word);
        if (at < cut) cut = at;
    }
    if (cut != std::string::npos) rest.resize(cut);
    PParseSeparatedString parts(rest.c_str(), ',', 1);
    for (unsigned long i = 1; i <= parts.numberOfStrings(); ++i)
        tables->addElement(TQAny(static_cast<void*>(new TQString(parts.string(i)))));
    return tables.release();
}

void freeTables(tqCollection* tables) {
    if (!tables) return;
    std::unique_ptr<tqIterator> it(tables->createIterator());
    while (it->more()) delete static_cast<TQString*>(static_cast<void*>(*it->next()));
    delete tables;
}

// The first piece of a text split at blanks.
TQString firstWord(const TQString& text) {
    PParseSeparatedString words(text, ' ', 1);
    return words.numberOfStrings() > 0 ? words.string(1) : TQString();
}

// A statement of its own beside the cursor's, for a count or a positioned
// change. Reading the client's diagnostics (for the statement, or for the
// connection when it is null) sets the cursor's code and state, so each
// failure reads them first and raises them after.
struct PSideStatement {
    const PTabraClient& c;
    std::function<TQString(void* stmt, const char* where)> errorText;
    const long& sqlCode;
    const TQString& sqlState;
    const char* function;
    SQLHANDLE stmt = nullptr;

    void allocate(void* dbc, unsigned long line) {
        if (c.SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt) != SQL_SUCCESS) {
            TQString text = errorText(nullptr, "[SQLAllocHandle]");
            PCliTabra::raise<TQDatastoreAccessError>(text, sqlCode, sqlState, __FILE__, function, line);
        }
    }
    // The diagnostics are read before the statement is dropped: dropping it
    // loses them.
    [[noreturn]] void fail(const char* where, unsigned long line) {
        TQString text = errorText(stmt, where);
        c.SQLFreeStmt(stmt, SQL_DROP);
        PCliTabra::raise<TQDatastoreAccessError>(text, sqlCode, sqlState, __FILE__, function, line);
    }
};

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
    _currentDDO = nullptr;
    _currentLent = 0;
    _rowShape = nullptr;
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
}

TQResultSetCursorTabra::TQResultSetCursorTabra(TQDatastoreTabra* datastore, const char* queryText,
                                               const TQNVPair* options, TQHandle* statement,
                                               unsigned short columnCount) {
    _init(datastore, statement, columnCount);
    _queryText = queryText;
    int prepareOnly = 0;
    try {
        _tables = listTables(_queryText);
        _countStatement = TQString("SELECT COUNT(*) FROM (") + _queryText + ") AS ZVLO";
        TQAny mode;
        _datastore->getOption(TQDatastoreTabra::OPT_ACCESS_MODE, mode);
        if (options) {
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
        _columns = new PColumn[_columnCount];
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
            delete[] _columns[i].buffer;
        }
        delete[] _columns;
        _columns = nullptr;
    }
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
    if (_datastoreConnected) {
        try {
            destroy();
        } catch (const TQException&) {
        }
    }
    if (_columns) {
        for (unsigned short i = 0; i < _columnCount; ++i) {
            delete[] _columns[i].name;
            delete[] _columns[i].buffer;
        }
        delete[] _columns;
        _columns = nullptr;
    }
    freeTables(_tables);
    _tables = nullptr;
    delete[] _primaryKeyNames;
    delete _currentDDO;
    delete _rowShape;
    if (_ownsExpression == 1) delete _combinedExpression;
}

// ------------------------------------------------------------- SQL/CLI use

void* TQResultSetCursorTabra::_env() const { return _envHandle ? _envHandle->handle() : nullptr; }
void* TQResultSetCursorTabra::_dbc() const { return _connHandle ? _connHandle->handle() : nullptr; }
void* TQResultSetCursorTabra::_stmt() const { return _stmtHandle ? _stmtHandle->handle() : nullptr; }

TQString TQResultSetCursorTabra::_getSQLErrorText(void* environment, void* connection, void* statement,
                                                  const char* where, const char* extra) {
    return PCliDiagnostic::errorText(environment, connection, statement, where, extra, _sqlCode, _sqlState);
}

void TQResultSetCursorTabra::_raiseSQL(const char* where, const char* function, unsigned long line) {
    TQString text = _getSQLErrorText(_env(), _dbc(), _stmt(), where, "");
    PCliTabra::raise<TQDatastoreAccessError>(text, _sqlCode, _sqlState, __FILE__, function, line);
}

void TQResultSetCursorTabra::_checkConnected(const char* function, unsigned long line) const {
    if (!_datastoreConnected) vloRaiseCore<TQDatastoreError>(310, function, __FILE__, line, "");
}

void TQResultSetCursorTabra::_checkUsable(const char* function, unsigned long line) const {
    _checkConnected(function, line);
    if (!_valid) throwUsageError(336, function, __FILE__, line, "");
}

void TQResultSetCursorTabra::_checkUpdatable(const char* function, unsigned long line) const {
    _checkUsable(function, line);
    if (!_updatable) throwUsageError(340, function, __FILE__, line, "");
}

// ------------------------------------------------------ opening and binding

void TQResultSetCursorTabra::open() {
    const char* function = "TQResultSetCursorTabra::open";
    _checkConnected(function, __LINE__);
    const PTabraClient& c = cli();
    SQLRETURN rc = c.SQLExecute(_stmt());
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO && rc != SQL_NO_DATA)
        _raiseSQL("[SQLExecute]", function, __LINE__);
    SQLCHAR name[50] = {0};
    SQLSMALLINT length = 0;
    rc = c.SQLGetCursorName(_stmt(), name, sizeof name, &length);
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO && rc != SQL_NO_DATA)
        _raiseSQL("[SQLGetCursorName]", function, __LINE__);
    name[sizeof name - 1] = 0;
    _cursorName = TQString(reinterpret_cast<const char*>(name));
    bindCols();
    _open = 1;
    _valid = 1;
}

void TQResultSetCursorTabra::open(const TQNVPair* parms) {
    if (parms)
        for (const TQNVPair* pair = parms; pair->getName() != "End"; ++pair) {
        }
    open();
}

void TQResultSetCursorTabra::bindCols() {
    const char* function = "TQResultSetCursorTabra::bindCols";
    if (_columnsBound) return;
    TQAny value;
    _datastore->getOption(TQDatastoreTabra::OPT_TYPED_ACCESS, value);
    int typed = static_cast<long>(value) == 1 ? 1 : 0;
    _datastore->getOption(TQDatastoreTabra::OPT_LOB_ACCESS, value);
    int locators = static_cast<long>(value) == 1 ? 1 : 0;
    const PTabraClient& c = cli();
    for (unsigned short i = 0; i < _columnCount; ++i) {
        PColumn& col = _columns[i];
        delete[] col.name;
        col.name = new char[255]();
        delete[] col.buffer;
        col.buffer = nullptr;
        SQLSMALLINT nameLength = 0;
        SQLSMALLINT digits = 0;
        if (c.SQLDescribeCol(_stmt(), static_cast<SQLUSMALLINT>(i + 1), reinterpret_cast<SQLCHAR*>(col.name), 255,
                             &nameLength, &col.sqlType, &col.size, &digits, &col.nullable) != SQL_SUCCESS)
            _raiseSQL("[SQLDescribeCol]", function, __LINE__);
        col.name[254] = 0;
        const unsigned long long s = col.size;
        unsigned long long length = 0;
        unsigned long long bytes = 0;
        switch (col.sqlType) {
        case SQL_CHAR:
        case SQL_VARCHAR:
        case SQL_LONGVARCHAR:
        case SQL_REAL:
        case SQL_BIT:
        case SQL_TINYINT: col.cType = SQL_C_CHAR; length = s + 1; break;
        case SQL_NUMERIC:
        case SQL_DECIMAL: col.cType = SQL_C_CHAR; length = s + 2; break;
        case SQL_INTEGER:
            if (typed) col.cType = SQL_C_LONG, length = 4;
            else col.cType = SQL_C_CHAR, length = s + 1;
            break;
        case SQL_SMALLINT:
            if (typed) col.cType = SQL_C_SHORT, length = 2;
            else col.cType = SQL_C_CHAR, length = s + 1;
            break;
        case SQL_FLOAT:
        case SQL_DOUBLE:
            if (typed) col.cType = SQL_C_DOUBLE, length = 8;
            else col.cType = SQL_C_CHAR, length = s + 1;
            break;
        case SQL_TYPE_DATE:
            if (typed) col.cType = SQL_C_TYPE_DATE, length = sizeof(DATE_STRUCT);
            else col.cType = SQL_C_CHAR, length = s + 1;
            break;
        case SQL_TYPE_TIME:
            if (typed) col.cType = SQL_C_TYPE_TIME, length = sizeof(TIME_STRUCT);
            else col.cType = SQL_C_CHAR, length = s + 1;
            break;
        case SQL_TYPE_TIMESTAMP:
            if (typed) col.cType = SQL_C_TYPE_TIMESTAMP, length = sizeof(TIMESTAMP_STRUCT);
            else col.cType = SQL_C_CHAR, length = s + 1;
            break;
        case SQL_CLOB:
            if (typed && locators) col.cType = SQL_C_CLOB_LOCATOR, length = 4;
            else col.cType = SQL_C_CHAR, length = s + 1;
            break;
        case SQL_BLOB:
            if (typed && locators) col.cType = SQL_C_BLOB_LOCATOR, length = 4;
            else col.cType = SQL_C_BINARY, length = 2 * s + 2;
            break;
        case SQL_DBCLOB:
            if (typed && locators) col.cType = SQL_C_DBCLOB_LOCATOR, length = 4;
            else col.cType = SQL_C_DBCHAR, length = 2 * s + 2, bytes = 4 * s + 4;
            break;
        case SQL_GRAPHIC:
        case SQL_VARGRAPHIC:
        case SQL_LONGVARGRAPHIC: col.cType = SQL_C_DBCHAR; length = 2 * s + 2; bytes = 4 * s + 4; break;
        case SQL_BINARY:
        case SQL_VARBINARY:
        case SQL_LONGVARBINARY: col.cType = SQL_C_BINARY; length = 2 * s + 2; break;
        default: col.cType = SQL_C_CHAR; length = 2 * s + 2; break;
        }
        if (bytes < length) bytes = length;
        // A buffer the client could not be told about, or one that cannot be
        // had, fails the open rather than bind less than it declares.
        if (length > static_cast<unsigned long long>(INT32_MAX) || s > static_cast<unsigned long long>(INT32_MAX))
            vloRaiseCore<TQDatastoreAccessError>(394, function, __FILE__, __LINE__,
                                                 TQString("[SQLBindCol] [") + col.name + "]");
        try {
            col.buffer = new char[bytes]();
        } catch (const std::bad_alloc&) {
            vloRaiseCore<TQDatastoreAccessError>(394, function, __FILE__, __LINE__,
                                                 TQString("[SQLBindCol] [") + col.name + "]");
        }
        col.bufferBytes = bytes;
        col.bufferLength = static_cast<SQLLEN>(length);
        if (c.SQLBindCol(_stmt(), static_cast<SQLUSMALLINT>(i + 1), col.cType, col.buffer, col.bufferLength,
                         &col.indicator) != SQL_SUCCESS)
            _raiseSQL("[SQLBindCol]", function, __LINE__);
    }
    _boundTyped = typed;
    _boundLocators = locators;
    _columnsBound = 1;
}

void TQResultSetCursorTabra::setToNext() {
    const char* function = "TQResultSetCursorTabra::setToNext";
    _checkConnected(function, __LINE__);
    if (!isValid()) throwUsageError(336, function, __FILE__, __LINE__, "");
    ++_position;
    if (isEnd()) {
        _valid = 0;
        return;
    }
    if (_maxResults > 0 && _position > _maxResults) {
        _atEnd = 1;
        _dropCurrent();
        return;
    }
    getDDO();
}

// ------------------------------------------------------------ row objects

int TQResultSetCursorTabra::_isPrimaryKeyColumn(const char* name) {
    TQString wanted(name);
    for (long i = 0; i < _primaryKeyCount; ++i)
        if (_primaryKeyNames[i] == wanted) return 1;
    return 0;
}

void TQResultSetCursorTabra::getDDO() {
    const char* function = "TQResultSetCursorTabra::getDDO";
    SQLRETURN rc = cli().SQLFetch(_stmt());
    if (rc == SQL_NO_DATA) {
        _atEnd = 1;
        _dropCurrent();
        return;
    }
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) _raiseSQL("[SQLFetch]", function, __LINE__);
    _buildCurrent(1);
}

void TQResultSetCursorTabra::_buildCurrent(int lookUpKeys) {
    // A row whose key columns are NULL where those of the shared shape are
    // takes that shape; any other is built item by item, and its shape is
    // shared from then on.
    bool shaped = _rowShape != nullptr;
    for (unsigned short i = 0; shaped && i < _columnCount; ++i)
        shaped = _columns[i].shapedKey == (_columns[i].keyedItem && _columns[i].indicator != SQL_NULL_DATA);
    auto newRow = [&] {
        _dropCurrent();
        _currentDDO = shaped ? new TQDDO(_datastore, "", *_rowShape) : new TQDDO(_datastore, "", ROW_CAPACITY);
        if (!shaped) {
            delete _rowShape;
            _rowShape = nullptr;
        }
        return _currentDDO;
    };
    TQDDO* row = newRow();

    TQString tableText;
    if (_tables && _tables->cardinality() == 1) {
        // The table reference is the same for every row: split it once.
        if (!_tableParsed) {
            std::unique_ptr<tqIterator> it(_tables->createIterator());
            TQString reference = *static_cast<TQString*>(static_cast<void*>(*it->next()));
            _qualifiedTable = firstWord(reference);
            PParseSeparatedString parts(_qualifiedTable, '.', 1);
            _plainTable = _qualifiedTable;
            _tableSchema = TQString();
            unsigned long n = parts.numberOfStrings();
            if (n > 1) {
                _plainTable = parts.string(n);
                _tableSchema = parts.string(n - 1);
            }
            // The table text and the schema of the key lookup, in upper case.
            _qualifiedTable.upperCase();
            _tableSchema.upperCase();
            _tableParsed = 1;
        }
        if (_primaryKeyCount == 0 && lookUpKeys) {
            // The definition is shared with every other user of the datastore,
            // callback workers included: the schema goes to the lookup, never
            // into the definition.
            TQDatastoreDefTabra* definition = static_cast<TQDatastoreDefTabra*>(_datastore->datastoreDef());
            long count = 0;
            TQString* names = definition->listPrimaryKeyNames(_tableSchema, _plainTable, count);
            delete[] _primaryKeyNames;
            _primaryKeyNames = names;
            _primaryKeyCount = names ? count : 0;
            // Keys found now change the shape of the rows.
            if (names && shaped) {
                shaped = false;
                row = newRow();
            }
        }
        tableText = _qualifiedTable;
    }
    TQString objectType = tableText;

    const int typed = _boundTyped;
    const int locators = _boundLocators;
    row->addProperty("item-type", TQAny(static_cast<unsigned short>(4)));

    // Mapped data items come first when the cursor runs a query expression.
    TQQSubExpr* sub = nullptr;
    if (_queryExpression) {
        long count = _queryExpression->subQueryCount();
        for (long i = 0; i < count; ++i) {
            TQQSubExpr* candidate = _queryExpression->getSubQuery(i);
            if (TQString(candidate->getEntityName()).upperCase() == tableText) {
                sub = candidate;
                break;
            }
        }
        if (sub) {
            TQString mappingName = sub->getMappingName();
            tqSchemaMapping* mapping = mappingName.length() ? _datastore->getMapping(mappingName) : nullptr;
            if (mapping) objectType = mappingName;
            long displayCount = 0;
            std::unique_ptr<TQString[]> display(mapping && !shaped ? sub->getDisplayList(displayCount) : nullptr);
            if (mapping && !shaped) {
                if (displayCount > 0) {
                    for (long d = 0; d < displayCount; ++d) {
                        tqAttrMapping* attr = mapping->getAttrMappingByMapToName(display[d]);
                        TQString itemName = attr ? attr->getMappedAttrName() : TQString();
                        if (_fetchContent) row->addData(itemName);
                    }
                } else {
                    std::unique_ptr<tqCollection> attrs(mapping->listAttrMappings());
                    std::unique_ptr<tqIterator> it(attrs->createIterator());
                    while (it->more()) {
                        tqAttrMapping* attr = static_cast<tqAttrMapping*>(static_cast<void*>(*it->next()));
                        if (_fetchContent) row->addData(attr->getMappedAttrName());
                    }
                }
            }
        }
    }
    // The sub-query that selects columns (compared without upper-casing).
    TQQSubExpr* selecting = nullptr;
    if (_queryExpression && !shaped) {
        long count = _queryExpression->subQueryCount();
        for (long i = 0; i < count && !selecting; ++i)
            if (_queryExpression->getSubQuery(i)->getEntityName() == tableText)
                selecting = _queryExpression->getSubQuery(i);
    }

    std::string terms;
    auto addTerm = [&](const char* name, const TQString& text) {
        if (!terms.empty()) terms += " AND ";
        terms += name;
        terms += " = ";
        const TQString literal = PSqlText::quoteLiteral(text, PSqlText::Kind::tabra);
        terms.append(static_cast<const char*>(literal), literal.length());
    };

    std::unique_ptr<TQPidXDOTabra> lobPid;

    for (unsigned short i = 0; i < _columnCount; ++i) {
        PColumn& col = _columns[i];
        const char* name = col.name;
        // Which data item the column fills; the shared shape knows it.
        if (!shaped) {
            col.item = 0;
            if (!_queryExpression) {
                if (_fetchContent) col.item = row->addData(name);
            } else if (selecting) {
                long displayCount = 0;
                std::unique_ptr<TQString[]> display(selecting->getDisplayList(displayCount));
                bool selected = displayCount == 0;
                for (long d = 0; d < displayCount && !selected; ++d) selected = display[d] == name;
                TQString mappingName = selecting->getMappingName();
                if (selected && mappingName.length() > 0) {
                    tqSchemaMapping* mapping = _datastore->getMapping(mappingName);
                    tqAttrMapping* attr = mapping ? mapping->getAttrMappingByMapToName(name) : nullptr;
                    if (attr) {
                        if (_fetchContent) col.item = row->dataId(attr->getMappedAttrName());
                    }
                } else if (selected && _fetchContent) {
                    col.item = row->addData(name);
                }
            }
        }
        const unsigned short id = col.item;

        // The value, its data-item type and its text for the row predicate.
        const bool isNull = col.indicator == SQL_NULL_DATA;
        SQLLEN reported = col.indicator < 0 ? 0 : col.indicator;
        const size_t binaryLength = static_cast<size_t>(reported) < col.bufferBytes
                                        ? static_cast<size_t>(reported)
                                        : col.bufferBytes;
        const size_t doubleLength = 2 * static_cast<size_t>(reported) < col.bufferBytes
                                        ? 2 * static_cast<size_t>(reported)
                                        : col.bufferBytes;
        if (!shaped) col.key = _primaryKeyCount > 0 && _isPrimaryKeyColumn(name) != 0;
        const bool key = col.key;
        // Only a column bound as text is read up to its terminator.
        const size_t textLength = col.cType == SQL_C_CHAR ? strnlen(col.buffer, col.bufferBytes) : 0;
        // L bytes of a column bound as text never run past its terminator.
        const size_t lLength = col.cType == SQL_C_CHAR && binaryLength > textLength ? textLength : binaryLength;
        auto text = [&]() { return TQString(col.buffer, textLength); };
        unsigned short type = 1;
        TQAny value;
        const TQAny* stored = &value;
        TQString& predicateText = col.text;
        auto setText = [&](size_t length) { predicateText.SetString(col.buffer, length); };
        setText(0);
        bool hasTerm = true;
        int lobKind = 0;  // 1 blob, 2 clob, 3 dbclob
        TQString lobContent;
        bool lobHasContent = false;
        auto binary = [&]() { return TQString(col.buffer, binaryLength); };
        auto graphic = [&]() { return TQString(col.buffer, doubleLength); };
        // A large object fetched as a locator has no content here, so it
        // gives no search term; otherwise its content is the term.
        auto largeObject = [&](int kind, bool asLocator, auto content) {
            type = 49, lobKind = kind;
            if (asLocator) hasTerm = false;
            else lobHasContent = true, lobContent = content(), predicateText.SetString(lobContent, lobContent.length());
        };
        if (!typed) {
            switch (col.sqlType) {
            case SQL_CHAR:
            case SQL_NUMERIC:
            case SQL_DECIMAL:
            case SQL_REAL:
            case SQL_INTEGER:
            case SQL_SMALLINT:
            case SQL_FLOAT:
            case SQL_DOUBLE:
            case SQL_TYPE_DATE:
            case SQL_TYPE_TIME:
            case SQL_TYPE_TIMESTAMP:
            case SQL_LONGVARCHAR:
            case SQL_CLOB: setText(textLength); break;
            case SQL_GRAPHIC:
            case SQL_VARGRAPHIC:
            case SQL_LONGVARGRAPHIC:
            case SQL_DBCLOB: setText(doubleLength); break;
            default: setText(lLength); break;
            }
            if (!isNull) stored = &reuse(col.value, predicateText);
        } else {
            switch (col.sqlType) {
            case SQL_CHAR:
            case SQL_NUMERIC:
            case SQL_DECIMAL:
            case SQL_REAL: setText(textLength); break;
            case SQL_VARCHAR: setText(lLength); break;
            case SQL_INTEGER: {
                int32_t v;
                std::memcpy(&v, col.buffer, sizeof v);
                type = 4;
                value = static_cast<long>(v);
                if (key) predicateText = TQString(static_cast<long>(v));
                break;
            }
            case SQL_SMALLINT: {
                int16_t v;
                std::memcpy(&v, col.buffer, sizeof v);
                type = 3;
                value = static_cast<short>(v);
                if (key) predicateText = TQString(static_cast<short>(v));
                break;
            }
            case SQL_FLOAT:
            case SQL_DOUBLE: {
                double v;
                std::memcpy(&v, col.buffer, sizeof v);
                type = 10;
                value = v;
                if (key) predicateText = TQString(v);
                break;
            }
            case SQL_TYPE_DATE: {
                DATE_STRUCT d;
                std::memcpy(&d, col.buffer, sizeof d);
                type = 7;
                if (!isNull) {
                    TQDate date(d.year, d.month, d.day);
                    stored = &reuse(col.value, TQAny::tc_date, date);
                    if (key) predicateText = date.asString();
                }
                break;
            }
            case SQL_TYPE_TIME: {
                TIME_STRUCT t;
                std::memcpy(&t, col.buffer, sizeof t);
                type = 8;
                if (!isNull) {
                    TQTime time(t.hour, t.minute, t.second, -1);
                    stored = &reuse(col.value, TQAny::tc_time, time);
                    if (key) predicateText = time.asString();
                }
                break;
            }
            case SQL_TYPE_TIMESTAMP: {
                TIMESTAMP_STRUCT t;
                std::memcpy(&t, col.buffer, sizeof t);
                type = 9;
                if (!isNull) {
                    TQTimestamp stamp(t.year, t.month, t.day, t.hour, t.minute, t.second,
                                      static_cast<int>(t.fraction), -1, '-');
                    stored = &reuse(col.value, TQAny::tc_timestamp, stamp);
                    if (key) predicateText = stamp.asString();
                }
                break;
            }
            case SQL_LONGVARCHAR: largeObject(2, false, text); break;
            case SQL_CLOB: largeObject(2, locators, text); break;
            case SQL_LONGVARBINARY: largeObject(1, false, binary); break;
            case SQL_BLOB: largeObject(1, locators, binary); break;
            case SQL_LONGVARGRAPHIC: largeObject(3, false, graphic); break;
            case SQL_DBCLOB: largeObject(3, locators, graphic); break;
            case SQL_GRAPHIC:
            case SQL_VARGRAPHIC: setText(doubleLength); break;
            default: setText(lLength); break;
            }
            if (type == 1 && !isNull) stored = &reuse(col.value, predicateText);
        }

        if (!shaped) {
            col.keyedItem = id != 0 && key && hasTerm;
            col.lob = lobKind != 0;
        }
        if (id == 0) {
            if (key && !isNull && hasTerm) addTerm(name, predicateText);
            continue;
        }
        if (!shaped) {
            row->addDataProperty(id, "nullable", TQAny(static_cast<int>(col.nullable == SQL_NULLABLE ? 1 : 0)));
            row->addDataProperty(id, "type", TQAny(static_cast<unsigned short>(type)));
        }
        if (isNull) {
            row->setNull(id);
            continue;
        }
        if (lobKind) {
            static const char* const CLASS_NAMES[] = {"", "TQBlobTabra", "TQClobTabra", "TQDBClobTabra"};
            if (!lobPid) {
                lobPid.reset(new TQPidXDOTabra());
                lobPid->setDatastoreType(_datastore->datastoreType());
                lobPid->setDatastoreName(_datastore->datastoreName());
                lobPid->setTable(tableText);
            }
            lobPid->setObjectType(CLASS_NAMES[lobKind]);
            lobPid->setColumn(name);
            tqXDO* lob = nullptr;
            if (lobKind == 1)
                lob = lobHasContent ? new TQBlobTabra(_datastore, lobContent) : new TQBlobTabra(_datastore);
            else if (lobKind == 2)
                lob = lobHasContent ? new TQClobTabra(_datastore, lobContent) : new TQClobTabra(_datastore);
            else
                lob = lobHasContent ? new TQDBClobTabra(_datastore, lobContent) : new TQDBClobTabra(_datastore);
            lob->setPidObject(lobPid.get());
            value = static_cast<tqDataObjectBase*>(lob);
            stored = &value;
        }
        if (key && hasTerm) {
            if (!shaped) row->addDataProperty(id, "primary key", TQAny(1L));
            addTerm(name, predicateText);
        }
        row->setData(id, *stored);
    }

    const TQString predicate(terms.data(), terms.size());

    // Every large-object value of the row learns which row it belongs to.
    // Only this function stores values in the row, and it stores data
    // objects only for large objects: without one there is nothing to visit.
    for (unsigned short id = 1; lobPid && id <= row->dataCount(); ++id) {
        TQAny item = row->getData(id);
        if (item.typeCode() != TQAny::tc_dobase) continue;
        tqDataObjectBase* object = static_cast<tqDataObjectBase*>(item);
        if (!object || object->protocol() != 12) continue;
        tqXDO* lob = static_cast<tqXDO*>(object);
        std::unique_ptr<TQPid> clone(const_cast<TQPid*>(lob->getPidObject())->clone());
        if (TQPidXDOTabra* lobId = dynamic_cast<TQPidXDOTabra*>(clone.get())) lobId->setDataPredicate(predicate);
        else clone->setPrimaryId(predicate);
        lob->setPidObject(clone.get());
    }

    // The row's identifier is still the fresh one it was made with: it is
    // filled in place rather than replaced by a copy.
    TQPid* pid = const_cast<TQPid*>(row->getPidObject());
    pid->setObjectType(objectType);
    pid->setDatastoreType(_datastore->datastoreType());
    pid->setDatastoreName(_datastore->datastoreName());
    pid->setPrimaryId(predicate);

    if (!shaped) {
        for (unsigned short i = 0; i < _columnCount; ++i)
            _columns[i].shapedKey = _columns[i].keyedItem && _columns[i].indicator != SQL_NULL_DATA;
        _rowShape = new TQDDO(_datastore, "", *row);
    }
}

TQDDO* TQResultSetCursorTabra::_copyDDO(tqDataObjectBase* source) {
    TQDDO* from = source ? static_cast<TQDDO*>(source) : _current();
    if (!from) return nullptr;
    // A copy of the cursor's own row takes the row's shape as it is, shared;
    // any other object is copied item by item.
    const bool shaped = from == _currentDDO;
    std::unique_ptr<TQDDO> copy(shaped ? new TQDDO(_datastore, "", *from) : new TQDDO(_datastore, "", ROW_CAPACITY));
    copy->setPidObject(from->getPidObject());
    for (unsigned short k = 1; k <= from->propertyCount(); ++k)
        copy->addProperty(from->getPropertyName(k), from->getProperty(k));
    for (unsigned short id = 1; id <= from->dataCount(); ++id) {
        unsigned short to = id;
        if (!shaped) {
            to = copy->addData(from->getDataName(id));
            for (unsigned short j = 1; j <= from->dataPropertyCount(id); ++j)
                copy->addDataProperty(to, from->getDataPropertyName(id, j), from->getDataProperty(id, j));
        }
        if (!from->isDataSet(id)) continue;
        if (from->isNull(id)) {
            copy->setNull(to);
            continue;
        }
        TQAny value = from->getData(id);
        if (value.typeCode() == TQAny::tc_dobase) {
            tqDataObjectBase* object = static_cast<tqDataObjectBase*>(value);
            if (object && object->protocol() == 5) {
                copy->setData(to, TQAny(static_cast<tqDataObjectBase*>(_copyDDO(object))));
            } else if (object && object->protocol() == 12) {
                if (tqXDO* made = _contentlessCopy(static_cast<tqXDO*>(object)))
                    copy->setData(to, TQAny(static_cast<tqDataObjectBase*>(made)));
                // Any other content object cannot be copied here and is left
                // out, so that no object is owned by two rows.
            }
            continue;
        }
        copy->setData(to, value);
    }
    return copy.release();
}

tqXDO* TQResultSetCursorTabra::_contentlessCopy(tqXDO* lob) {
    TQString type = lob->getObjectType();
    std::unique_ptr<tqXDO> made;
    if (type == "TQBlobTabra") made.reset(new TQBlobTabra(_datastore));
    else if (type == "TQClobTabra") made.reset(new TQClobTabra(_datastore));
    else if (type == "TQDBClobTabra") made.reset(new TQDBClobTabra(_datastore));
    if (made) made->setPidObject(lob->getPidObject());
    return made.release();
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
    if (posType != 2 || val.typeCode() != TQAny::tc_long) throwUsageError(303, function, __FILE__, __LINE__, "");
    long count = static_cast<long>(val);
    if (count < 0) throwUsageError(337, function, __FILE__, __LINE__, "");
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
TQDDO* TQResultSetCursorTabra::fetchNext() {
    _checkUsable("TQResultSetCursorTabra::fetchNext", __LINE__);
    setToNext();
    if (!_currentDDO) return nullptr;
    std::unique_ptr<TQDDO> row(_currentDDO);
    _currentDDO = nullptr;
    _currentLent = 1;
    for (unsigned short i = 0; i < _columnCount; ++i) {
        const unsigned short id = _columns[i].item;
        if (!_columns[i].lob || id == 0 || !row->isDataSet(id) || row->isNull(id)) continue;
        TQAny value = row->getData(id);
        if (value.typeCode() != TQAny::tc_dobase) continue;
        tqDataObjectBase* object = static_cast<tqDataObjectBase*>(value);
        if (!object || object->protocol() != 12) continue;
        if (tqXDO* made = _contentlessCopy(static_cast<tqXDO*>(object)))
            row->setData(id, TQAny(static_cast<tqDataObjectBase*>(made)));
    }
    return row.release();
}

TQDDO* TQResultSetCursorTabra::_current() {
    if (_currentLent) {
        _currentLent = 0;
        _buildCurrent(0);
    }
    return _currentDDO;
}

void TQResultSetCursorTabra::_dropCurrent() {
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
        if (arraySize < howMany) throwUsageError(303, function, __FILE__, __LINE__, "");
        int result = 0;
        for (long i = 0; i < howMany; ++i) {
            TQAny value = fetchNextByName(name);
            if (isEnd()) return 0;
            array[i] = value;
            result = 1;
        }
        return result;
    }
    if (howMany == 0) {
        if (arraySize <= 0) throwUsageError(303, function, __FILE__, __LINE__, "");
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
    if (pos != 7) throwUsageError(303, function, __FILE__, __LINE__, "");
    PParseTokenString parts;
    parts.setString(predicate);
    TQString name = parts.name();
    TQString op = parts.op();
    TQString wanted = parts.value();
    unsigned short id = 0;
    for (;;) {
        std::unique_ptr<TQDDO> row(fetchNext());
        if (!row) return nullptr;
        if (id == 0) {
            id = row->dataId(name);
            if (id == 0) throwUsageError(338, function, __FILE__, __LINE__, "");
        }
        if (row->isNull(id) || !row->isDataSet(id)) continue;
        TQAny value = row->getData(id);
        int order;
        if (value.typeCode() == TQAny::tc_string) {
            int c = std::strcmp(static_cast<TQString>(value), wanted);
            order = c < 0 ? -1 : (c > 0 ? 1 : 0);
        } else if (value.typeCode() == TQAny::tc_long || value.typeCode() == TQAny::tc_short) {
            long have = static_cast<long>(value);
            long want = wanted.asInt();
            order = have < want ? -1 : (have > want ? 1 : 0);
        } else {
            continue;
        }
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

// -------------------------------------------------------------- row count

unsigned long TQResultSetCursorTabra::cardinality() {
    const char* function = "TQResultSetCursorTabra::cardinality";
    _checkConnected(function, __LINE__);
    if (_cardinalityKnown) return _cardinality;
    PSideStatement side{cli(),
                        [&](void* s, const char* where) { return _getSQLErrorText(_env(), _dbc(), s, where, ""); },
                        _sqlCode, _sqlState, function};
    side.allocate(_dbc(), __LINE__);
    const PTabraClient& c = side.c;
    SQLHANDLE& stmt = side.stmt;
    // A count that cannot be had is reported as a failure, never as a
    // number of rows.
    std::string query(static_cast<const char*>(_countStatement), _countStatement.length());
    SQLRETURN rc = c.SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(query.data()), SQL_NTS);
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO && rc != SQL_NO_DATA) side.fail("[SQLExecDirect]", __LINE__);
    int32_t count = 0;
    SQLLEN indicator = 0;
    if (c.SQLBindCol(stmt, 1, SQL_C_LONG, &count, sizeof count, &indicator) != SQL_SUCCESS)
        side.fail("[SQLBindCol]", __LINE__);
    rc = c.SQLFetch(stmt);
    if (rc != SQL_SUCCESS && rc != SQL_NO_DATA) side.fail("[SQLFetch]", __LINE__);
    unsigned long result = 0;
    if (rc == SQL_SUCCESS && indicator != SQL_NULL_DATA && count > 0) result = static_cast<unsigned long>(count);
    if (_maxResults > 0 && result > _maxResults) result = _maxResults;
    if (c.SQLFreeStmt(stmt, SQL_DROP) != SQL_SUCCESS) {
        TQString text = _getSQLErrorText(_env(), _dbc(), nullptr, "[SQLFreeStmt]", "");
        PCliTabra::raise<TQDatastoreAccessError>(text, _sqlCode, _sqlState, __FILE__, function, __LINE__);
    }
    _cardinality = result;
    _cardinalityKnown = 1;
    return _cardinality;
}

// ------------------------------------------------------- objects and changes

TQDDO* TQResultSetCursorTabra::newObject() {
    _checkUsable("TQResultSetCursorTabra::newObject", __LINE__);
    TQPid pid;
    pid.setDatastoreType(_datastore->datastoreType());
    pid.setDatastoreName(_datastore->datastoreName());
    if (_tables && _tables->cardinality() == 1) {
        std::unique_ptr<tqIterator> it(_tables->createIterator());
        TQString reference = *static_cast<TQString*>(static_cast<void*>(*it->next()));
        pid.setObjectType(firstWord(reference).upperCase());
    }
    return new TQDDO(_datastore, pid, ROW_CAPACITY);
}

void TQResultSetCursorTabra::addObject(TQDDO* ddo) {
    const char* function = "TQResultSetCursorTabra::addObject";
    _checkUpdatable(function, __LINE__);
    if (!ddo) throwUsageError(303, function, __FILE__, __LINE__, "");
    ddo->add();
}

TQString TQResultSetCursorTabra::_positionedTable(TQDDO* object, int renameItems) {
    TQString table = object->getPidObject()->getObjectType();
    if (table.length() == 0 || table.indexOf(';') != 0) return table;
    tqSchemaMapping* mapping = _datastore->getMapping(table);
    if (!mapping) return table;
    if (renameItems) {
        for (unsigned short id = 1; id <= object->dataCount(); ++id) {
            tqAttrMapping* attr = mapping->getAttrMappingByMappedName(object->getDataName(id));
            if (attr) object->setDataName(id, attr->getMapToAttrName());
        }
    }
    return mapping->getEntityName();
}

void TQResultSetCursorTabra::_runPositioned(const TQString& text, const char* function, PPositionedValues* values) {
    PSideStatement side{cli(),
                        [&](void* s, const char* where) { return _getSQLErrorText(_env(), _dbc(), s, where, ""); },
                        _sqlCode, _sqlState, function};
    side.allocate(_dbc(), __LINE__);
    const PTabraClient& c = side.c;
    SQLHANDLE& stmt = side.stmt;
    if (values) {
        SQLUSMALLINT number = 0;
        for (PPositionedValues::Value& v : values->values) {
            ++number;
            if (c.SQLBindParameter(stmt, number, SQL_PARAM_INPUT, v.cType, v.sqlType,
                                   static_cast<SQLULEN>(v.bytes.size()), 0, v.bytes.data(),
                                   static_cast<SQLLEN>(v.bytes.size()), &v.length) != SQL_SUCCESS)
                side.fail("[SQLBindParameter]", __LINE__);
        }
    }
    std::string statement(static_cast<const char*>(text), text.length());
    SQLRETURN rc = c.SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(statement.data()), SQL_NTS);
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO && rc != SQL_NO_DATA) side.fail("[SQLExecDirect]", __LINE__);
    c.SQLFreeStmt(stmt, SQL_DROP);
}

void TQResultSetCursorTabra::deleteObject() {
    const char* function = "TQResultSetCursorTabra::deleteObject";
    _checkUpdatable(function, __LINE__);
    if (!_current()) return;
    TQString table = _positionedTable(_currentDDO, 0);
    if (table.length() == 0) return;
    _runPositioned(TQString("DELETE FROM ") + table + " WHERE CURRENT OF " + _cursorName, function, nullptr);
    _dropCurrent();
}

void TQResultSetCursorTabra::updateObject(TQDDO* ddo) {
    const char* function = "TQResultSetCursorTabra::updateObject";
    _checkUpdatable(function, __LINE__);
    if (!ddo) throwUsageError(303, function, __FILE__, __LINE__, "");
    TQString table = _positionedTable(ddo, 1);
    if (table.length() == 0) return;

    // Item names become column names only when the table has a column of
    // exactly that name, and they are written delimited; values go in as
    // parameters, never as text of the statement.
    std::unique_ptr<tqCollection> columns(_datastore->datastoreDef()->listEntityAttrs(table));
    std::vector<TQString> columnNames;
    if (columns) {
        std::unique_ptr<tqIterator> it(columns->createIterator());
        while (it->more()) {
            TQColumnDefTabra* column = static_cast<TQColumnDefTabra*>(static_cast<void*>(*it->next()));
            columnNames.push_back(column->getName());
            delete column;
        }
    }
    if (columnNames.empty()) throwUsageError(490, function, __FILE__, __LINE__, table);

    PPositionedValues values;
    TQString assignments;
    for (unsigned short id = 1; id <= ddo->dataCount(); ++id) {
        TQString name = ddo->getDataName(id);
        PPositionedValues::Value v{SQL_C_CHAR, SQL_VARCHAR, std::string(), 0};
        bool isNullValue = ddo->isNull(id) != 0;
        TQAny value;
        if (!isNullValue) {
            value = ddo->getData(id);
            if (value.typeCode() == TQAny::tc_null) isNullValue = true;
        }
        bool bound = false;
        if (!isNullValue) {
            switch (value.typeCode()) {
            case TQAny::tc_short: {
                int16_t s = static_cast<short>(value);
                v = {SQL_C_SHORT, SQL_SMALLINT, std::string(reinterpret_cast<char*>(&s), sizeof s), 2};
                bound = true;
                break;
            }
            case TQAny::tc_long: {
                int64_t l = static_cast<long>(value);
                v = {SQL_C_SBIGINT, SQL_BIGINT, std::string(reinterpret_cast<char*>(&l), sizeof l), 8};
                bound = true;
                break;
            }
            case TQAny::tc_double: {
                double d = static_cast<double>(value);
                v = {SQL_C_DOUBLE, SQL_DOUBLE, std::string(reinterpret_cast<char*>(&d), sizeof d), 8};
                bound = true;
                break;
            }
            case TQAny::tc_string:
            case TQAny::tc_date:
            case TQAny::tc_time:
            case TQAny::tc_timestamp: {
                TQString text = value.typeCode() == TQAny::tc_string ? static_cast<TQString>(value) : value.toString();
                v = {SQL_C_CHAR, SQL_VARCHAR, std::string(static_cast<const char*>(text), text.length()),
                     static_cast<SQLLEN>(text.length())};
                bound = true;
                break;
            }
            case TQAny::tc_dobase: {
                tqDataObjectBase* object = static_cast<tqDataObjectBase*>(value);
                if (!object || object->protocol() != 12) break;
                tqXDO* lob = static_cast<tqXDO*>(object);
                if (lob->isContentChanged() != 1) break;
                TQString content = lob->getContent();
                bool binary = lob->getObjectType() == "TQBlobTabra";
                v = {static_cast<SQLSMALLINT>(binary ? SQL_C_BINARY : SQL_C_CHAR),
                     static_cast<SQLSMALLINT>(binary ? SQL_BLOB : SQL_CLOB),
                     std::string(static_cast<const char*>(content), content.length()),
                     static_cast<SQLLEN>(content.length())};
                bound = true;
                break;
            }
            default: break;
            }
            if (!bound) continue;
        }
        bool known = false;
        for (const TQString& column : columnNames) known = known || column == name;
        if (!known) throwUsageError(303, function, __FILE__, __LINE__, TQString(" [") + name + "]");
        if (assignments.length() > 0) assignments += ", ";
        assignments += PSqlText::quoteIdentifier(name, PSqlText::Kind::tabra);
        if (isNullValue) {
            assignments += " = NULL";
        } else {
            assignments += " = ?";
            values.values.push_back(v);
        }
    }
    _runPositioned(TQString("UPDATE ") + table + " SET " + assignments + " WHERE CURRENT OF " + _cursorName,
                   function, &values);
}

// ------------------------------------------------------------ open, close

void TQResultSetCursorTabra::close() {
    const char* function = "TQResultSetCursorTabra::close";
    _checkConnected(function, __LINE__);
    if (!_open) throwUsageError(336, function, __FILE__, __LINE__, "");
    if (cli().SQLFreeStmt(_stmt(), SQL_CLOSE) != SQL_SUCCESS) _raiseSQL("[SQLFreeStmt]", function, __LINE__);
    _open = 0;
    _atEnd = 0;
    _valid = 0;
    _position = 0;
    _dropCurrent();
    _cardinalityKnown = 0;
    _cardinality = 0;
}

void TQResultSetCursorTabra::destroy() {
    const char* function = "TQResultSetCursorTabra::destroy";
    _checkConnected(function, __LINE__);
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
        TQString text = _getSQLErrorText(_env(), _dbc(), _stmt(), "[SQLFreeStmt]", "");
        _datastoreConnected = 0;
        delete _stmtHandle;
        _stmtHandle = nullptr;
        PCliTabra::raise<TQDatastoreAccessError>(text, _sqlCode, _sqlState, __FILE__, function, __LINE__);
    }
    _datastoreConnected = 0;
    delete _stmtHandle;
    _stmtHandle = nullptr;
}

TQString TQResultSetCursorTabra::cursorId() { return _cursorId; }

TQString TQResultSetCursorTabra::datastoreName() const { return _datastore->datastoreName(); }

TQString TQResultSetCursorTabra::datastoreType() const { return _datastore->datastoreType(); }

TQHandle* TQResultSetCursorTabra::handle(const char* handleType) {
    return handleType && TQString(handleType) == "HSTMT" ? _stmtHandle : nullptr;
}

TQString TQResultSetCursorTabra::objectType() { return CLASS; }
