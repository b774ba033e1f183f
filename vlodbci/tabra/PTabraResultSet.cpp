/*
 * Binds caller variables to the columns of a statement's result and fetches rows into them through
 * the CLI client. An object starts without a handle, gets one from _attach, takes its column
 * bindings, and is then read by repeated next calls until the data runs out and it closes itself.
 * The bind overloads lead to one helper that ties a column to the caller's buffer and to an entry
 * of _slots, where the driver writes the fetched length or null mark. That array links binding,
 * fetching and null tests, so it has to stay in place while columns are bound.
 */
#include "PTabraResultSet.h"

#include <cstring>

#include "PClsEnv.h"
#include "PTabraCallableStatement.h"
#include "PTabraConnection.h"
#include "PTabraDateTime.h"
#include "PTabraLob.h"
#include "PThrow.h"

namespace KYT {

namespace {

// One byte is kept for the terminator, so a column name can have up to 256 characters here.
constexpr SQLSMALLINT NAME_BUFFER = 257;

// Being noreturn, this lets the default branch of the type switch end without setting a type.
[[noreturn]] void describeError(unsigned long id, const char* text) {
    vloRaise<TQException>(text, id, PThrowSite{"PTabraResultSet", "KYT::PTabraResultSet::describeColumn", __LINE__});
}

}  // namespace

// A count of zero or less falls back to DEFAULT_SLOTS, so 0 gives 1012 slots. The slots start at
// zero, which makes isNull answer false before a first fetch.
PTabraResultSet::PTabraResultSet(int columnSlots)
    : _hstmt(nullptr), _statement(nullptr), _connection(nullptr), _detached(false), _slots(nullptr),
      _slotCount(columnSlots > 0 ? columnSlots : DEFAULT_SLOTS), _current(false), _moved(false) {
    _slots = new SQLLEN[size_t(_slotCount)]();
}

PTabraResultSet::~PTabraResultSet() {
    try {
        // close can raise a driver error, and an exception must not leave a destructor.
        close();
    } catch (...) {
    }
    // After _detach the connection pointer is null, so a connection that has let go of this object
    // is not called again.
    if (_connection) _connection->_dependents().forget(this);
}

const PTabraClient& PTabraResultSet::_cli() const { return PTabraClient::get(); }

// Registration follows the connection, not the statement: attaching to another statement of the
// same connection leaves it as it is, while a new connection replaces the old one.
void PTabraResultSet::_attach(PTabraCallableStatement* statement, SQLHSTMT handle, bool current) {
    _checkAttached("KYT::PTabraResultSet::bind");
    PTabraConnection* connection = statement->_tabraConnection();
    if (connection != _connection) {
        if (_connection) _connection->_dependents().forget(this);
        connection->_dependents().adopt(this);
        _connection = connection;
    }
    _statement = statement;
    _hstmt = handle;
    _current = current;
}

void PTabraResultSet::_detach() {
    // Clearing the handle first makes close skip its driver calls and only release the slots and
    // length entries.
    _hstmt = nullptr;
    _statement = nullptr;
    _connection = nullptr;
    _detached = true;
    close();
}

void PTabraResultSet::_checkAttached(const char* function) const {
    if (_detached) throwUsageError(341, function);
}

IStatement* PTabraResultSet::getStatement() { return _statement; }

void PTabraResultSet::close() {
    if (_hstmt) {
        SQLHSTMT h = _hstmt;
        // Unbinding comes before the slots are deleted, because the driver holds their addresses
        // from SQLBindCol.
        SQLRETURN rc = _cli().SQLFreeStmt(h, SQL_UNBIND);
        PTabraCallableStatement* statement = _statement;
        // The members are cleared before the status is handled, so if that raises, the object is
        // already closed and a second close finds nothing to unbind.
        _hstmt = nullptr;
        _statement = nullptr;
        delete[] _slots;
        _slots = nullptr;
        _slotCount = 0;
        _byteLengths.clear();
        if (rc != SQL_SUCCESS && rc != SQL_NO_DATA && statement)
            statement->_tabraConnection()->handleStatus(rc, h);
        return;
    }
    delete[] _slots;
    _slots = nullptr;
    _slotCount = 0;
    _byteLengths.clear();
}

// Success with information is success: the call did its work, and the
// result set stays open. Only a failure closes it, once raised.
void PTabraResultSet::_check(SQLRETURN rc) {
    if (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO || rc == SQL_NO_DATA) return;
    if (_statement && _hstmt) _statement->_tabraConnection()->handleStatus(rc, _hstmt);
    close();
}

void PTabraResultSet::_checkColumn(unsigned int column) {
    // Columns count from 1: with 3 slots, 1 to 3 pass while 0 and 4 raise error 303. A closed
    // result set has 0 slots, so column 1 fails too.
    if (column < 1 || int(column) > _slotCount)
        throwUsageError(303, "KYT::PTabraResultSet::bind", TQString(" [column ") + TQString(column) + "]");
}

bool PTabraResultSet::next() {
    _checkAttached("KYT::PTabraResultSet::next");
    if (!_hstmt) return false;
    const PTabraClient& cli = _cli();
    // A failed move to this result set is reported, not read as its rows.
    if (!_current && !_moved) _check(cli.SQLMoreResults(_hstmt));
    // _check may have closed the result set, so the handle is tested again before the fetch.
    if (!_hstmt) return false;
    _moved = true;
    SQLRETURN rc = cli.SQLFetch(_hstmt);
    if (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) {
        // A negative slot, such as SQL_NULL_DATA (-1), becomes length 0, and a slot of 12 becomes
        // 12. Callers tell null from empty with isNull.
        for (auto& [column, target] : _byteLengths) {
            SQLLEN fetched = _slots[column - 1];
            *target = fetched < 0 ? 0u : static_cast<unsigned int>(fetched);
        }
        return true;
    }
    if (rc == SQL_NO_DATA) {
        close();
        return false;
    }
    PTabraConnection* connection = _statement->_tabraConnection();
    // The diagnosis is taken before close, whose unbind call on the same handle would replace the
    // driver's error records and which also clears _statement.
    PTabraConnection::Failure f = connection->_diagnose(rc, _hstmt);
    close();
    connection->throwException(f.code, f.sqlState, f.text);
}

void PTabraResultSet::_bindColumn(unsigned int column, SQLSMALLINT cType, void* buffer, SQLLEN capacity,
                                  const SQLLEN* start) {
    _checkAttached("KYT::PTabraResultSet::bind");
    _checkColumn(column);
    _slots[column - 1] = start ? *start : 0;
    // The driver keeps both addresses and writes to them at each fetch, so the caller's buffer
    // must outlive the binding.
    SQLRETURN rc = _cli().SQLBindCol(_hstmt, SQLUSMALLINT(column), cType, buffer, capacity, &_slots[column - 1]);
    _check(rc);
}

void PTabraResultSet::bind(unsigned int column, IClob* lob) {
    _checkAttached("KYT::PTabraResultSet::bind");
    PTabraClob* l = static_cast<PTabraClob*>(lob);
    // The locator is fetched into the object itself, which also gets the statement handle it
    // belongs to. The cast is unchecked, so the argument must be a PTabraClob.
    l->_hstmt = _hstmt;
    _bindColumn(column, SQL_C_CLOB_LOCATOR, &l->_locator, sizeof l->_locator, nullptr);
}

void PTabraResultSet::bind(unsigned int column, IBlob* lob) {
    _checkAttached("KYT::PTabraResultSet::bind");
    PTabraBlob* l = static_cast<PTabraBlob*>(lob);
    l->_hstmt = _hstmt;
    _bindColumn(column, SQL_C_BLOB_LOCATOR, &l->_locator, sizeof l->_locator, nullptr);
}

void PTabraResultSet::bind(unsigned int column, ITime* time) {
    PTabraTime* t = static_cast<PTabraTime*>(time);
    _bindColumn(column, SQL_C_TYPE_TIME, t->_buffer, t->_bufferLength, &t->_indicator);
}

void PTabraResultSet::bind(unsigned int column, ITimestamp* ts) {
    PTabraTimestamp* t = static_cast<PTabraTimestamp*>(ts);
    _bindColumn(column, SQL_C_TYPE_TIMESTAMP, t->_buffer, t->_bufferLength, &t->_indicator);
}

void PTabraResultSet::bind(unsigned int column, IDate* date) {
    PTabraDate* d = static_cast<PTabraDate*>(date);
    _bindColumn(column, SQL_C_TYPE_DATE, d->_buffer, d->_bufferLength, &d->_indicator);
}

void PTabraResultSet::bind(unsigned int column, char* buffer, unsigned int& length, unsigned int size) {
    SQLLEN start = SQLLEN(length);
    // The capacity includes the terminator, so the buffer needs size + 1 bytes: size 10 binds 11.
    _bindColumn(column, SQL_C_CHAR, buffer, SQLLEN(size) + 1, &start);
}

void PTabraResultSet::bind(unsigned int column, char* buffer, unsigned int size) {
    _bindColumn(column, SQL_C_CHAR, buffer, SQLLEN(size) + 1, nullptr);
}

// Capacity 0 is enough for fixed-size types, since the driver takes their size from the C type.
void PTabraResultSet::bind(unsigned int column, double& value) { _bindColumn(column, SQL_C_DOUBLE, &value, 0, nullptr); }
void PTabraResultSet::bind(unsigned int column, float& value) { _bindColumn(column, SQL_C_FLOAT, &value, 0, nullptr); }
void PTabraResultSet::bind(unsigned int column, unsigned short& value) {
    _bindColumn(column, SQL_C_SHORT, &value, 0, nullptr);
}
void PTabraResultSet::bind(unsigned int column, short& value) { _bindColumn(column, SQL_C_SHORT, &value, 0, nullptr); }
// 64-bit long variables are bound as 8-byte integers, so that a fetch sets
// the whole variable.
void PTabraResultSet::bind(unsigned int column, unsigned long& value) {
    _bindColumn(column, SQL_C_SBIGINT, &value, 0, nullptr);
}
void PTabraResultSet::bind(unsigned int column, long& value) { _bindColumn(column, SQL_C_SBIGINT, &value, 0, nullptr); }
void PTabraResultSet::bind(unsigned int column, unsigned int& value) {
    _bindColumn(column, SQL_C_LONG, &value, 0, nullptr);
}
void PTabraResultSet::bind(unsigned int column, int& value) { _bindColumn(column, SQL_C_LONG, &value, 0, nullptr); }

void PTabraResultSet::bindBytes(unsigned int column, char* buffer, unsigned int& length, unsigned int size) {
    // Binary data has no terminator: the capacity is the buffer's size.
    _bindColumn(column, SQL_C_BINARY, buffer, SQLLEN(size), nullptr);
    // A failed bind may have closed the result set and emptied the list, so no length target is
    // recorded then.
    if (!_hstmt) return;
    for (auto& entry : _byteLengths)
        if (entry.first == column) {
            // Binding a column again redirects its entry, which keeps one length target per
            // column.
            entry.second = &length;
            return;
        }
    _byteLengths.emplace_back(column, &length);
}

bool PTabraResultSet::isNull(unsigned int column) {
    _checkAttached("KYT::PTabraResultSet::isNull");
    if (column < 1 || int(column) > _slotCount) return false;
    // This reflects the latest fetch. Once closed, the slot count is 0 and the range test above
    // answers false.
    return _slots[column - 1] == SQL_NULL_DATA;
}

short PTabraResultSet::getColumnCount() {
    _checkAttached("KYT::PTabraResultSet::getColumnCount");
    if (!_hstmt) return -1;
    if (!_current && !_moved) {
        _check(_cli().SQLMoreResults(_hstmt));
        // Recording the move keeps next from advancing again and skipping this result.
        _moved = true;
    }
    SQLSMALLINT count = -1;
    // The move may have closed the result set. A lost handle counts as an error and yields -1.
    SQLRETURN rc = _hstmt ? _cli().SQLNumResultCols(_hstmt, &count) : SQL_ERROR;
    return SQL_SUCCEEDED(rc) ? count : -1;
}

void PTabraResultSet::describeColumn(short column, char* name, DataType& type, long& size) {
    _checkAttached("KYT::PTabraResultSet::describeColumn");
    char local[NAME_BUFFER] = {};
    SQLSMALLINT nameLength = 0, sqlType = 0;
    SQLULEN columnSize = 0;
    SQLSMALLINT digits = 0;
    SQLRETURN rc = _cli().SQLDescribeCol(_hstmt, SQLUSMALLINT(column), reinterpret_cast<SQLCHAR*>(local), NAME_BUFFER,
                                         &nameLength, &sqlType, &columnSize, &digits, nullptr);
    // On failure the caller's name, type and size stay unchanged.
    if (!SQL_SUCCEEDED(rc)) return;
    local[NAME_BUFFER - 1] = 0;
    // The caller's name buffer must have room for up to 257 bytes, as its size is not passed in.
    std::memcpy(name, local, std::strlen(local) + 1);
    size = 0;
    switch (sqlType) {
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_LONGVARCHAR:
    case SQL_NUMERIC:
    case SQL_DECIMAL:
    case SQL_DATE:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_TYPE_TIMESTAMP: {
        SQLLEN display = 0;
        rc = _cli().SQLColAttribute(_hstmt, SQLUSMALLINT(column), SQL_DESC_DISPLAY_SIZE, nullptr, 0, nullptr, &display);
        if (!SQL_SUCCEEDED(rc)) describeError(0, "[SQLColAttribute] Fails....");
        long nameChars = long(std::strlen(local));
        // The size fits the wider of value and heading, plus a terminator: display size 5 under an
        // 11-character name gives 12, and 10 under "ID" gives 11. Types outside this list keep
        // size 0.
        size = (display > nameChars ? long(display) : nameChars) + 1;
        break;
    }
    default: break;
    }
    switch (sqlType) {
    case SQL_CHAR:
    case SQL_NUMERIC:
    case SQL_VARCHAR:
    case SQL_LONGVARCHAR: type = DT_CHAR; break;
    case SQL_DECIMAL: type = DT_DECIMAL; break;
    case SQL_INTEGER: type = DT_LONG; break;
    case SQL_SMALLINT: type = DT_SHORT; break;
    case SQL_FLOAT: type = DT_FLOAT; break;
    case SQL_DOUBLE: type = DT_DOUBLE; break;
    case SQL_TYPE_DATE: type = DT_DATE; break;
    case SQL_TYPE_TIME: type = DT_TIME; break;
    case SQL_TYPE_TIMESTAMP: type = DT_TIMESTAMP; break;
    case SQL_CLOB: type = DT_CLOB; break;
    case SQL_BLOB:
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY: type = DT_BLOB; break;
    default: describeError(395, PClsEnv::gantryMsg(395));
    }
}

}  // namespace KYT
