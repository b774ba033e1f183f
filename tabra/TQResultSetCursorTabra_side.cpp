// TQResultSetCursorTabra's side statements, beside its own: the row count,
// and the positioned changes of the current row.
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PCliTabra.h"
#include "PCursorColumnTabra.h"
#include "PSqlText.h"
#include "PThrow.h"
#include "TQBlobTabra.h"
#include "TQColumnDefTabra.h"
#include "TQDDO.h"
#include "TQDatastoreDefTabra.h"
#include "TQDatastoreTabra.h"
#include "TQDate.h"
#include "TQPid.h"
#include "TQResultSetCursorTabra.h"
#include "TQTime.h"
#include "TQTimestamp.h"
#include "tqAttrMapping.h"
#include "tqCollection.h"
#include "tqIterator.h"
#include "tqSchemaMapping.h"
#include "tqXDO.h"

using PCliTabra::cli;

// Values of a positioned change, bound as parameters: the new values of an
// update, then those of a condition that reaches the row by its values.
struct PPositionedValues {
    struct Value {
        SQLSMALLINT cType;
        SQLSMALLINT sqlType;
        std::string bytes;
        SQLLEN length;
        SQLULEN size = 0;  // 0: the length of the bytes
        SQLSMALLINT digits = 0;
    };
    std::vector<Value> values;
};

namespace {

// Located in the cursor's own file, as the system names its locations.
const char* const SOURCE = "tabra/TQResultSetCursorTabra.cpp";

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
            PCliTabra::raise<TQDatastoreAccessError>(text, sqlCode, sqlState, {function, line});
        }
    }
    // The diagnostics are read before the statement is dropped: dropping it
    // loses them.
    [[noreturn]] void fail(const char* where, unsigned long line) {
        TQString text = errorText(stmt, where);
        c.SQLFreeStmt(stmt, SQL_DROP);
        PCliTabra::raise<TQDatastoreAccessError>(text, sqlCode, sqlState, {function, line});
    }
};

// The value a column's buffer holds for the row just fetched, as a
// parameter of the same kind; false when the buffer cannot give it whole (a
// locator, a large object, a value cut to fit the buffer, no length).
template <class Struct>
PPositionedValues::Value structValue(SQLSMALLINT cType, SQLSMALLINT sqlType, const Struct& value) {
    return {cType, sqlType, std::string(reinterpret_cast<const char*>(&value), sizeof value),
            static_cast<SQLLEN>(sizeof value)};
}

bool fetchedValue(const PCursorColumnTabra& col, PPositionedValues::Value& v) {
    if (col.lob || col.indicator < 0) return false;
    SQLLEN length = col.indicator;
    switch (col.cType) {
    case SQL_C_CHAR:
        if (length >= col.bufferLength) return false;
        break;
    case SQL_C_DBCHAR:
        if (length + 1 >= col.bufferLength) return false;
        break;
    case SQL_C_BINARY:
        if (length > col.bufferLength) return false;
        break;
    case SQL_C_BLOB_LOCATOR:
    case SQL_C_CLOB_LOCATOR:
    case SQL_C_DBCLOB_LOCATOR: return false;
    default: length = col.bufferLength; break;
    }
    v = {col.cType, col.sqlType, std::string(col.buffer, static_cast<size_t>(length)), length};
    v.size = col.size;
    if (col.sqlType == SQL_TYPE_TIMESTAMP && col.size > 20) v.digits = static_cast<SQLSMALLINT>(col.size - 20);
    if ((col.sqlType == SQL_DECIMAL || col.sqlType == SQL_NUMERIC) && col.cType == SQL_C_CHAR) {
        size_t point = v.bytes.find('.');
        if (point != std::string::npos) v.digits = static_cast<SQLSMALLINT>(v.bytes.size() - point - 1);
    }
    return true;
}

}  // namespace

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
        PCliTabra::raise<TQDatastoreAccessError>(text, _sqlCode, _sqlState, {SOURCE, function, __LINE__});
    }
    _cardinality = result;
    _cardinalityKnown = 1;
    return _cardinality;
}

void TQResultSetCursorTabra::addObject(TQDDO* ddo) {
    const char* function = "TQResultSetCursorTabra::addObject";
    _checkUpdatable(function, __LINE__);
    if (!ddo) throwUsageError(303, {SOURCE, function, __LINE__}, "");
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

namespace {

void bindValues(PSideStatement& side, PPositionedValues* values) {
    if (!values) return;
    SQLUSMALLINT number = 0;
    for (PPositionedValues::Value& v : values->values) {
        ++number;
        SQLSMALLINT digits = v.digits;
        const SQLULEN size =
            PCliTabra::parameterSize(v.sqlType, v.size ? v.size : static_cast<SQLULEN>(v.bytes.size()), digits);
        if (side.c.SQLBindParameter(side.stmt, number, SQL_PARAM_INPUT, v.cType, v.sqlType, size, digits,
                                    v.bytes.data(), static_cast<SQLLEN>(v.bytes.size()),
                                    &v.length) != SQL_SUCCESS)
            side.fail("[SQLBindParameter]", __LINE__);
    }
}

}  // namespace

void TQResultSetCursorTabra::_runPositioned(const TQString& text, const char* function, PPositionedValues* values) {
    PSideStatement side{cli(),
                        [&](void* s, const char* where) { return _getSQLErrorText(_env(), _dbc(), s, where, ""); },
                        _sqlCode, _sqlState, function};
    side.allocate(_dbc(), __LINE__);
    bindValues(side, values);
    std::string statement(static_cast<const char*>(text), text.length());
    SQLRETURN rc = side.c.SQLExecDirect(side.stmt, reinterpret_cast<SQLCHAR*>(statement.data()), SQL_NTS);
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO && rc != SQL_NO_DATA) side.fail("[SQLExecDirect]", __LINE__);
    side.c.SQLFreeStmt(side.stmt, SQL_DROP);
}

std::vector<std::string> TQResultSetCursorTabra::_firstTexts(const TQString& text, const char* function,
                                                          PPositionedValues* values, size_t limit) {
    PSideStatement side{cli(),
                        [&](void* s, const char* where) { return _getSQLErrorText(_env(), _dbc(), s, where, ""); },
                        _sqlCode, _sqlState, function};
    side.allocate(_dbc(), __LINE__);
    bindValues(side, values);
    std::string statement(static_cast<const char*>(text), text.length());
    SQLRETURN rc = side.c.SQLExecDirect(side.stmt, reinterpret_cast<SQLCHAR*>(statement.data()), SQL_NTS);
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO && rc != SQL_NO_DATA) side.fail("[SQLExecDirect]", __LINE__);
    // Counts and row identities are short texts.
    char buffer[128] = {0};
    SQLLEN indicator = 0;
    if (side.c.SQLBindCol(side.stmt, 1, SQL_C_CHAR, buffer, sizeof buffer, &indicator) != SQL_SUCCESS)
        side.fail("[SQLBindCol]", __LINE__);
    std::vector<std::string> texts;
    while (rc != SQL_NO_DATA && texts.size() < limit) {
        rc = side.c.SQLFetch(side.stmt);
        if (rc == SQL_NO_DATA) break;
        if (rc != SQL_SUCCESS) side.fail("[SQLFetch]", __LINE__);
        if (indicator == SQL_NULL_DATA || indicator >= static_cast<SQLLEN>(sizeof buffer))
            side.fail("[SQLFetch]", __LINE__);
        texts.emplace_back(buffer, static_cast<size_t>(indicator));
    }
    side.c.SQLFreeStmt(side.stmt, SQL_DROP);
    return texts;
}

namespace {

// The column names of a table, as the catalogue hands them out.
std::vector<TQString> tableColumns(TQDatastoreTabra* datastore, const TQString& table) {
    std::unique_ptr<tqCollection> columns(datastore->datastoreDef()->listEntityAttrs(table));
    std::vector<TQString> names;
    if (columns) {
        std::unique_ptr<tqIterator> it(columns->createIterator());
        while (it->more()) {
            TQColumnDefTabra* column = static_cast<TQColumnDefTabra*>(static_cast<void*>(*it->next()));
            names.push_back(column->getName());
            delete column;
        }
    }
    return names;
}

}  // namespace

TQString TQResultSetCursorTabra::_currentRowCondition(const TQString& table, int update, const char* function,
                                                      PPositionedValues& values) {
    // The statement names the table of the row the cursor stands on, never
    // another that the object handed in names.
    if (!_current()) throwUsageError(337, {SOURCE, function, __LINE__}, "");
    if (_positionedTable(_currentDDO, 0) != table) throwUsageError(303, {SOURCE, function, __LINE__}, TQString(" [") + table + "]");
    const PCliDialect& dialect = PCliTabra::dialect(_dbc());
    if (update ? dialect.positionedUpdate : dialect.positionedDelete) return TQString(" WHERE CURRENT OF ") + _cursorName;
    // A database without positioned statements reaches the row the cursor
    // stands on by the values its fetch left in the buffers, bound as
    // parameters, never by the identifier the row object carries (which
    // its holder may have changed): by the row's key when every key column
    // was fetched; else by the database's own identity of the one row that
    // holds the row's values in every column of the table that it can be
    // compared on. Rows that agree in every column of the table cannot be
    // told apart, and any one of them is this row; rows that agree only in
    // what the cursor read can, and the change is refused.
    PPositionedValues::Value v{SQL_C_CHAR, SQL_VARCHAR, std::string(), 0};
    long keys = 0;
    for (unsigned short i = 0; i < _columnCount; ++i)
        if (_columns[i].key && fetchedValue(_columns[i], v)) ++keys;
    const bool byKey = _primaryKeyCount > 0 && keys >= _primaryKeyCount;
    std::vector<TQString> columnNames;
    if (!byKey) columnNames = tableColumns(_datastore, table);
    PPositionedValues own;
    TQString condition;
    std::vector<TQString> compared;
    for (unsigned short i = 0; i < _columnCount; ++i) {
        const PCursorColumnTabra& col = _columns[i];
        if (byKey && !col.key) continue;
        const bool isNull = col.indicator == SQL_NULL_DATA;
        if (!isNull && !fetchedValue(col, v)) continue;
        if (!byKey) {
            bool known = false;
            for (const TQString& name : columnNames) known = known || name == col.name;
            if (!known) continue;
        }
        bool again = false;
        for (const TQString& name : compared) again = again || name == col.name;
        if (!again) compared.push_back(col.name);
        condition += condition.length() == 0 ? " WHERE " : " AND ";
        condition += PCliTabra::sqlName(TQString(col.name), dialect);
        if (isNull) {
            condition += " IS NULL";
        } else {
            condition += " = ?";
            own.values.push_back(v);
        }
    }
    if (condition.length() == 0) throwUsageError(303, {SOURCE, function, __LINE__}, " [no primary key]");
    if (byKey) {
        values.values.insert(values.values.end(), own.values.begin(), own.values.end());
        return condition;
    }
    // Rows that agree in every column of the table are alike (a column
    // read twice counts once).
    const bool wholeRow = compared.size() >= columnNames.size();
    const std::string identity = dialect.rowIdentity();
    if (identity.empty()) {
        // Without an identity only a condition that selects this row alone
        // reaches it.
        std::vector<std::string> count = _firstTexts(TQString("SELECT COUNT(*) FROM ") + table + condition, function, &own, 1);
        if (count.size() != 1 || count[0] != "1")
            throwUsageError(303, {SOURCE, function, __LINE__}, " [no primary key, not one row alike]");
        values.values.insert(values.values.end(), own.values.begin(), own.values.end());
        return condition;
    }
    std::vector<std::string> rows =
        _firstTexts(TQString("SELECT ") + identity.c_str() + " FROM " + table + condition, function, &own, 2);
    if (rows.empty() || (rows.size() > 1 && !wholeRow))
        throwUsageError(303, {SOURCE, function, __LINE__}, " [no primary key, not one row alike]");
    PPositionedValues::Value id{SQL_C_CHAR, SQL_VARCHAR, rows[0], static_cast<SQLLEN>(rows[0].size())};
    values.values.push_back(id);
    return TQString(" WHERE ") + identity.c_str() + " = " + dialect.rowIdentityParameter().c_str();
}

void TQResultSetCursorTabra::deleteObject() {
    const char* function = "TQResultSetCursorTabra::deleteObject";
    _checkUpdatable(function, __LINE__);
    if (!_current()) return;
    TQString table = _positionedTable(_currentDDO, 0);
    if (table.length() == 0) return;
    PPositionedValues values;
    TQString condition = _currentRowCondition(table, 0, function, values);
    _runPositioned(TQString("DELETE FROM ") + table + condition, function, &values);
    _dropCurrent();
}

void TQResultSetCursorTabra::updateObject(TQDDO* ddo) {
    const char* function = "TQResultSetCursorTabra::updateObject";
    _checkUpdatable(function, __LINE__);
    if (!ddo) throwUsageError(303, {SOURCE, function, __LINE__}, "");
    TQString table = _positionedTable(ddo, 1);
    if (table.length() == 0) return;

    // Item names become column names only when the table has a column of
    // exactly that name, and they are written delimited; values go in as
    // parameters, never as text of the statement.
    const std::vector<TQString> columnNames = tableColumns(_datastore, table);
    if (columnNames.empty()) throwUsageError(490, {SOURCE, function, __LINE__}, table);

    const PCliDialect& dialect = PCliTabra::dialect(_dbc());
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
            case TQAny::tc_string: {
                TQString text = static_cast<TQString>(value);
                v = {SQL_C_CHAR, SQL_VARCHAR, std::string(static_cast<const char*>(text), text.length()),
                     static_cast<SQLLEN>(text.length())};
                bound = true;
                break;
            }
            // Dates and times go in as the client's structures: their text
            // here is the connector's own form, which another database
            // takes for a different value or none.
            case TQAny::tc_date:
                v = structValue(SQL_C_DATE, SQL_TYPE_DATE, PCliTabra::dateOf(static_cast<TQDate>(value)));
                bound = true;
                break;
            case TQAny::tc_time:
                v = structValue(SQL_C_TIME, SQL_TYPE_TIME, PCliTabra::timeOf(static_cast<TQTime>(value)));
                bound = true;
                break;
            case TQAny::tc_timestamp:
                v = structValue(SQL_C_TIMESTAMP, SQL_TYPE_TIMESTAMP,
                                PCliTabra::timestampOf(static_cast<TQTimestamp>(value)));
                bound = true;
                break;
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
        if (!known) throwUsageError(303, {SOURCE, function, __LINE__}, TQString(" [") + name + "]");
        if (assignments.length() > 0) assignments += ", ";
        assignments += PCliTabra::sqlName(name, dialect);
        if (isNullValue) {
            assignments += " = NULL";
        } else {
            assignments += " = ?";
            values.values.push_back(v);
        }
    }
    TQString condition = _currentRowCondition(table, 1, function, values);
    _runPositioned(TQString("UPDATE ") + table + " SET " + assignments + condition, function, &values);
}
