// TQResultSetCursorTabra's side statements, beside its own: the row count,
// and the positioned changes of the current row.
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PCliTabra.h"
#include "PSqlText.h"
#include "PThrow.h"
#include "TQBlobTabra.h"
#include "TQColumnDefTabra.h"
#include "TQDDO.h"
#include "TQDatastoreDefTabra.h"
#include "TQDatastoreTabra.h"
#include "TQPid.h"
#include "TQResultSetCursorTabra.h"
#include "tqAttrMapping.h"
#include "tqCollection.h"
#include "tqIterator.h"
#include "tqSchemaMapping.h"
#include "tqXDO.h"

using PCliTabra::cli;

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
        PCliTabra::raise<TQDatastoreAccessError>(text, _sqlCode, _sqlState, SOURCE, function, __LINE__);
    }
    _cardinality = result;
    _cardinalityKnown = 1;
    return _cardinality;
}

void TQResultSetCursorTabra::addObject(TQDDO* ddo) {
    const char* function = "TQResultSetCursorTabra::addObject";
    _checkUpdatable(function, __LINE__);
    if (!ddo) throwUsageError(303, function, SOURCE, __LINE__, "");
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

TQString TQResultSetCursorTabra::_currentRowCondition(TQDDO* row, int update, const char* function) {
    const PCliDialect& dialect = PCliTabra::dialect(_dbc());
    if (update ? dialect.positionedUpdate : dialect.positionedDelete) return TQString(" WHERE CURRENT OF ") + _cursorName;
    // A database without positioned statements reaches the row by its key:
    // the predicate the cursor wrote over the row's primary-key columns.
    TQString predicate = row ? TQString(const_cast<TQPid*>(row->getPidObject())->getPrimaryId()) : TQString();
    if (predicate.length() == 0 || !_primaryKeyCount)
        throwUsageError(303, function, SOURCE, __LINE__, " [no primary key]");
    return TQString(" WHERE ") + predicate;
}

void TQResultSetCursorTabra::deleteObject() {
    const char* function = "TQResultSetCursorTabra::deleteObject";
    _checkUpdatable(function, __LINE__);
    if (!_current()) return;
    TQString table = _positionedTable(_currentDDO, 0);
    if (table.length() == 0) return;
    _runPositioned(TQString("DELETE FROM ") + table + _currentRowCondition(_currentDDO, 0, function), function,
                   nullptr);
    _dropCurrent();
}

void TQResultSetCursorTabra::updateObject(TQDDO* ddo) {
    const char* function = "TQResultSetCursorTabra::updateObject";
    _checkUpdatable(function, __LINE__);
    if (!ddo) throwUsageError(303, function, SOURCE, __LINE__, "");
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
    if (columnNames.empty()) throwUsageError(490, function, SOURCE, __LINE__, table);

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
        if (!known) throwUsageError(303, function, SOURCE, __LINE__, TQString(" [") + name + "]");
        if (assignments.length() > 0) assignments += ", ";
        assignments += PCliTabra::sqlName(name, dialect);
        if (isNullValue) {
            assignments += " = NULL";
        } else {
            assignments += " = ?";
            values.values.push_back(v);
        }
    }
    _runPositioned(TQString("UPDATE ") + table + " SET " + assignments + _currentRowCondition(ddo, 1, function), function,
                   &values);
}
