// TQResultSetCursorTabra's binding: each result column described and
// bound to a buffer of the C type the datastore's options ask for.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <new>
#include <vector>

#include "PCliTabra.h"
#include "PCursorColumnTabra.h"
#include "TQHandle.h"
#include "PThrow.h"
#include "TQDatastoreTabra.h"
#include "TQResultSetCursorTabra.h"

using PCliTabra::cli;

namespace {

// Located in the cursor's own file, as the system names its locations.
const char* const SOURCE = "tabra/TQResultSetCursorTabra.cpp";

// The C type a column is bound to, as text or by its kind, and the length
// of its buffer that the client is told about (`length`) and that is made
// (`bytes`, 0 when it is the same).
void chooseCType(PCursorColumnTabra& col, int typed, int locators, unsigned long long& length,
                 unsigned long long& bytes) {
    const unsigned long long s = col.size;
    switch (col.sqlType) {
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_LONGVARCHAR:
    case SQL_BIT:
    case SQL_TINYINT: col.cType = SQL_C_CHAR; length = s + 1; break;
    case SQL_NUMERIC:
    // A REAL's text: its seven digits with sign, point and exponent, as a
    // retrieve reads it, not the seven of its precision.
    case SQL_REAL: col.cType = SQL_C_CHAR; length = 14; break;
    // Every digit of the precision, a sign, a decimal point and the
    // terminator: a full negative value with decimals is not cut.
    case SQL_DECIMAL: col.cType = SQL_C_CHAR; length = s + 3; break;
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
}

}  // namespace

namespace {

// The most rows and bytes a block of rows may hold, and the fewest rows
// for which a block is worth its room.
constexpr unsigned long BLOCK_ROWS = 64;
constexpr unsigned long BLOCK_BYTES = 64 * 1024;
constexpr unsigned long BLOCK_LEAST = 8;

// Kinds whose values become large objects, or whose buffer is larger than
// the length the client is told about: their rows are read one at a time.
bool blockable(const PCursorColumnTabra& col, unsigned long long length, unsigned long long bytes) {
    switch (col.sqlType) {
    case SQL_LONGVARCHAR:
    case SQL_CLOB:
    case SQL_LONGVARBINARY:
    case SQL_BLOB:
    case SQL_LONGVARGRAPHIC:
    case SQL_DBCLOB: return false;
    default: return bytes == length;
    }
}

}  // namespace

void TQResultSetCursorTabra::bindCols() {
    const char* function = "TQResultSetCursorTabra::bindCols";
    if (_columnsBound) return;
    TQAny value;
    _datastore->getOption(TQDatastoreTabra::OPT_TYPED_ACCESS, value);
    int typed = static_cast<long>(value) == 1 ? 1 : 0;
    _datastore->getOption(TQDatastoreTabra::OPT_LOB_ACCESS, value);
    int locators = static_cast<long>(value) == 1 ? 1 : 0;
    const PTabraClient& c = cli();
    const PCliDialect& dialect = PCliTabra::dialect(_datastore->_connectionHandle ? _datastore->_connectionHandle->handle() : nullptr);
    std::vector<unsigned long long> bytesOf(_columnCount);
    // Rows are read ahead of the one asked for only where no statement can
    // name the row the database's cursor stands on: a read-only cursor, or
    // a database without positioned statements, whose changes reach a row
    // by the values its fetch left in the buffers, which show the row read.
    bool blocked = (!_updatable || (!dialect.positionedUpdate && !dialect.positionedDelete)) && _columnCount > 0;
    unsigned long long rowBytes = 0;
    for (unsigned short i = 0; i < _columnCount; ++i) {
        PCursorColumnTabra& col = _columns[i];
        delete[] col.name;
        col.name = new char[255]();
        col.freeBuffers();
        SQLSMALLINT nameLength = 0;
        SQLSMALLINT digits = 0;
        if (c.SQLDescribeCol(_stmt(), static_cast<SQLUSMALLINT>(i + 1), reinterpret_cast<SQLCHAR*>(col.name), 255,
                             &nameLength, &col.sqlType, &col.size, &digits, &col.nullable) != SQL_SUCCESS)
            _raiseSQL("[SQLDescribeCol]", function, __LINE__);
        col.name[254] = 0;
        PCliTabra::presentName(col.name, dialect);
        const unsigned long long s = col.size;
        unsigned long long length = 0;
        unsigned long long bytes = 0;
        chooseCType(col, typed, locators, length, bytes);
        if (bytes < length) bytes = length;
        // A buffer the client could not be told about, or one that cannot be
        // had, fails the open rather than bind less than it declares.
        if (length > static_cast<unsigned long long>(INT32_MAX) || s > static_cast<unsigned long long>(INT32_MAX))
            vloRaiseCore<TQDatastoreAccessError>(394, {SOURCE, function, __LINE__},
                                                 TQString("[SQLBindCol] [") + col.name + "]");
        col.bufferLength = static_cast<SQLLEN>(length);
        bytesOf[i] = bytes;
        blocked = blocked && blockable(col, length, bytes);
        rowBytes += bytes;
    }
    unsigned long rows = 1;
    if (blocked) {
        rows = static_cast<unsigned long>(rowBytes > 0 ? std::min<unsigned long long>(BLOCK_ROWS, BLOCK_BYTES / rowBytes)
                                                       : BLOCK_ROWS);
        if (_maxResults > 0 && _maxResults < rows) rows = _maxResults;
        if (rows < BLOCK_LEAST) rows = 1;
    }
    if (rows > 1) {
        _blockStatus.reset(new unsigned short[rows]());
        if (!PCliTabra::ok(c.SQLSetStmtAttr(_stmt(), SQL_ATTR_ROW_BIND_TYPE,
                                            reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0)) ||
            !PCliTabra::ok(c.SQLSetStmtAttr(_stmt(), SQL_ATTR_ROW_STATUS_PTR, _blockStatus.get(), 0)) ||
            !PCliTabra::ok(c.SQLSetStmtAttr(_stmt(), SQL_ATTR_ROWS_FETCHED_PTR, &_blockRows, 0)) ||
            !PCliTabra::ok(c.SQLSetStmtAttr(_stmt(), SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(rows), 0))) {
            // A client without blocks of rows reads them one at a time.
            c.SQLSetStmtAttr(_stmt(), SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(1), 0);
            c.SQLSetStmtAttr(_stmt(), SQL_ATTR_ROW_STATUS_PTR, nullptr, 0);
            c.SQLSetStmtAttr(_stmt(), SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
            _blockStatus.reset();
            rows = 1;
        }
    }
    _blockSize = rows;
    for (unsigned short i = 0; i < _columnCount; ++i) {
        PCursorColumnTabra& col = _columns[i];
        const unsigned long long bytes = bytesOf[i];
        try {
            if (rows > 1) {
                col.block = new char[rows * bytes]();
                col.indicators = new SQLLEN[rows]();
                col.buffer = col.block;
            } else {
                col.buffer = new char[bytes]();
            }
        } catch (const std::bad_alloc&) {
            vloRaiseCore<TQDatastoreAccessError>(394, {SOURCE, function, __LINE__},
                                                 TQString("[SQLBindCol] [") + col.name + "]");
        }
        col.bufferBytes = bytes;
        if (c.SQLBindCol(_stmt(), static_cast<SQLUSMALLINT>(i + 1), col.cType, col.buffer, col.bufferLength,
                         rows > 1 ? col.indicators : &col.indicator) != SQL_SUCCESS)
            _raiseSQL("[SQLBindCol]", function, __LINE__);
    }
    _boundTyped = typed;
    _boundLocators = locators;
    _columnsBound = 1;
}
