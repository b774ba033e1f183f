// The row changes of TQDatastoreTabra: add, update and delete, each one
// statement over one row whose values are bound as parameters. Their plan
// is worked out in TQDatastoreCRUDTabra_plan.cpp; retrieval is in
// TQDatastoreCRUDTabra_retrieve.cpp.
#include <cstdint>
#include <string>
#include <vector>

#include "PRowPlanTabra.h"
#include "TQDate.h"
#include "TQHandle.h"
#include "TQPid.h"
#include "TQTime.h"
#include "TQTimestamp.h"
#include "tqXDO.h"

using PCliTabra::cli;

namespace {

constexpr const char* SAVEPOINT = "VLOROWOP";

template <class T>
PRowValueTabra rawBinding(SQLSMALLINT cType, SQLSMALLINT sqlType, const T& value) {
    PRowValueTabra b;
    b.cType = cType;
    b.sqlType = sqlType;
    b.buffer.assign(reinterpret_cast<const char*>(&value), sizeof value);
    b.length = static_cast<SQLLEN>(sizeof value);
    return b;
}

// A value of fixed size: a null keeps its types and binds no bytes, and its
// item is then never read, so `make` only runs for a set value.
template <class Make>
PRowValueTabra fixedBinding(SQLSMALLINT cType, SQLSMALLINT sqlType, bool null, Make make) {
    if (!null) return rawBinding(cType, sqlType, make());
    PRowValueTabra b;
    b.cType = cType;
    b.sqlType = sqlType;
    return b;
}

}  // namespace

PRowReportTabra TQDatastoreTabra::_rowReport(const char* function) {
    void* env = _environmentHandle->handle();
    void* dbc = _connectionHandle->handle();
    return PRowReportTabra{[this, env, dbc](void* s, const char* where, const char* extra) {
                               return _getSQLErrorText(env, dbc, s, where, extra);
                           },
                           _sqlCode, _sqlState, function};
}

void TQDatastoreTabra::_savepoint(const char* statement, const char* function) {
    const PTabraClient& c = cli();
    void* dbc = _connectionHandle->handle();
    const PRowReportTabra report = _rowReport(function);
    SQLHANDLE stmt = nullptr;
    report.allocate(c, dbc, stmt, __LINE__);
    std::string text = statement;
    SQLRETURN rc = c.SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS);
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO && rc != SQL_NO_DATA)
        report.raiseDropping(c, stmt, "[SQLExecDirect]", __LINE__);
    c.SQLFreeStmt(stmt, SQL_DROP);
}

void TQDatastoreTabra::_bindValue(PRowPlan& plan, size_t index, PRowValueTabra& out, const char* function) {
    const PRowPlan::Column& column = plan.columns[index];
    TQDDO* ddo = plan.ddo;
    unsigned short type = itemType(ddo, column.item);
    bool null = !hasValue(ddo, column.item);
    out = PRowValueTabra();
    switch (type) {
    case 1: {
        out.cType = SQL_C_CHAR;
        out.sqlType = _convertTQTypeToSQLType(column.type);
        if (column.type == 6) out.digits = static_cast<SQLSMALLINT>(column.scale);
        if (null) return;
        TQString text = static_cast<TQString>(ddo->getData(column.item));
        out.buffer.assign(static_cast<const char*>(text), text.length());
        out.length = static_cast<SQLLEN>(text.length());
        return;
    }
    case 3:
        out = fixedBinding(SQL_C_SHORT, SQL_SMALLINT, null, [&] {
            return static_cast<int16_t>(static_cast<short>(ddo->getData(column.item)));
        });
        return;
    case 4:
        // Bound at full width: a long of this platform does not fit SQL_C_LONG.
        out = fixedBinding(SQL_C_SBIGINT, SQL_INTEGER, null, [&] {
            return static_cast<int64_t>(static_cast<long>(ddo->getData(column.item)));
        });
        return;
    case 7:
        out = fixedBinding(SQL_C_DATE, SQL_TYPE_DATE, null, [&] {
            return PCliTabra::dateOf(static_cast<TQDate>(ddo->getData(column.item)));
        });
        return;
    case 8:
        out = fixedBinding(SQL_C_TIME, SQL_TYPE_TIME, null, [&] {
            return PCliTabra::timeOf(static_cast<TQTime>(ddo->getData(column.item)));
        });
        return;
    case 9:
        out = fixedBinding(SQL_C_TIMESTAMP, SQL_TYPE_TIMESTAMP, null, [&] {
            return PCliTabra::timestampOf(static_cast<TQTimestamp>(ddo->getData(column.item)));
        });
        return;
    case 10:
        out = fixedBinding(SQL_C_DOUBLE, _convertTQTypeToSQLType(column.type), null,
                           [&] { return static_cast<double>(ddo->getData(column.item)); });
        return;
    case 49: {
        short sqlType = _convertTQTypeToSQLType(column.type);
        if (sqlType == SQL_DBCLOB || sqlType == SQL_LONGVARGRAPHIC) out.cType = SQL_C_DBCHAR;
        else if (sqlType == SQL_CLOB || sqlType == SQL_LONGVARCHAR) out.cType = SQL_C_CHAR;
        else if (sqlType == SQL_BLOB || sqlType == SQL_LONGVARBINARY) out.cType = SQL_C_BINARY;
        else throwUsageError(396, function, TQString(" TABRA:XDO: ") + TQString(sqlType));
        out.sqlType = sqlType;
        if (null) return;
        TQAny value = ddo->getData(column.item);
        tqDataObjectBase* object = value.typeCode() == TQAny::tc_dobase ? static_cast<tqDataObjectBase*>(value) : nullptr;
        tqXDO* lob = object && object->protocol() == 12 ? static_cast<tqXDO*>(object) : nullptr;
        if (!lob) throwUsageError(396, function, TQString(" TABRA: ") + TQString(type));
        TQString content = lob->getContent();
        unsigned long length = static_cast<unsigned long>(lob->length());
        if (length > content.length()) length = content.length();
        out.buffer.assign(static_cast<const char*>(content), length);
        out.length = static_cast<SQLLEN>(length);
        return;
    }
    default: throwUsageError(396, function, TQString(" TABRA: ") + TQString(type));
    }
}

void TQDatastoreTabra::_runChange(PRowPlan& plan, const TQString& text, std::vector<PRowValueTabra>& values,
                                  const char* function, int underSavepoint) {
    if (_readOnly) _refuseWrite(0, function, __LINE__);
    const PTabraClient& c = cli();
    void* dbc = _connectionHandle->handle();
    const PRowReportTabra report = _rowReport(function);
    const bool isDelete = plan.operation == "deleteObject";
    TQString pidString = const_cast<TQPid*>(plan.object->getPidObject())->pidString();
    if (underSavepoint) _savepoint((std::string("SAVEPOINT ") + SAVEPOINT).c_str(), function);
    SQLHANDLE stmt = nullptr;
    auto undo = [&]() {
        if (!underSavepoint) return;
        try {
            _savepoint((std::string("ROLLBACK TO SAVEPOINT ") + SAVEPOINT).c_str(), function);
            _savepoint((std::string("RELEASE SAVEPOINT ") + SAVEPOINT).c_str(), function);
        } catch (const TQException&) {
        }
    };
    try {
        report.allocate(c, dbc, stmt, __LINE__);
        std::string statement(static_cast<const char*>(text), text.length());
        SQLRETURN rc = c.SQLPrepare(stmt, reinterpret_cast<SQLCHAR*>(statement.data()), SQL_NTS);
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) report.raise(stmt, "[SQLPrepare]", "", __LINE__);
        SQLUSMALLINT number = 0;
        for (size_t i = 0; i < values.size(); ++i) {
            PRowValueTabra& v = values[i];
            if (v.length == SQL_NULL_DATA || v.cType == 99) continue;
            if (v.buffer.empty()) v.buffer.push_back(0), v.buffer.pop_back();
            v.buffer.reserve(v.buffer.size() + 1);
            SQLSMALLINT digits = v.digits;
            const SQLULEN size = PCliTabra::parameterSize(v.sqlType, static_cast<SQLULEN>(v.length), digits);
            if (c.SQLBindParameter(stmt, ++number, SQL_PARAM_INPUT, v.cType, v.sqlType, size, digits,
                                   v.buffer.data(), v.length, &v.length) != SQL_SUCCESS)
                report.raise(stmt, "[SQLBindParameter]",
                             (TQString(", param no: ") + TQString(static_cast<unsigned long>(i))), __LINE__);
        }
        rc = c.SQLExecute(stmt);
        if (rc == SQL_SUCCESS_WITH_INFO) {
            report.show(stmt, "[SQLExecute:SQL_SUCCESS_WITH_INFO]");
        } else if (rc == SQL_NO_DATA) {
            vloRaiseCore<TQDataObjectNotFound>(491, function, pidString);
        } else if (rc != SQL_SUCCESS) {
            TQString error = report.errorText(stmt, "[SQLExecute]", "");
            const PCliDialect& dialect = PCliTabra::dialect(dbc);
            if (!isDelete && PCliTabra::failureOf(dialect, _sqlCode, _sqlState, error) == PCliTabra::Failure::duplicate) {
                // A driver of another database keeps its own code and state.
                if (dialect.product.empty()) vloRaise<TQDataObjectAlreadyExists>(error, 306, PThrowSite{function});
                vloRaise<TQDataObjectAlreadyExists>(error, 306, PThrowSite{function}, PCoreStatics::emptyInserts(),
                                                    _sqlCode, _sqlState);
            }
            PCliTabra::raise<TQDatastoreAccessError>(error, _sqlCode, _sqlState, function);
        }
        SQLLEN count = 0;
        if (c.SQLRowCount(stmt, &count) != SQL_SUCCESS) {
            if (isDelete)
                report.raise(stmt, " [SQLRowCount]", TQString(", RowCount=") + TQString(static_cast<long>(count)),
                             __LINE__);
            report.raise(stmt, "[SQLRowCount]", "", __LINE__);
        }
        if (count != 1) {
            // Never leave a change of several rows behind: it is undone
            // before the failure is reported.
            vloRaiseCore<TQDataObjectNotUnique>(306, function, pidString);
        }
        SQLHANDLE done = stmt;
        stmt = nullptr;
        report.drop(c, done, __LINE__);
    } catch (...) {
        if (stmt) c.SQLFreeStmt(stmt, SQL_DROP);
        undo();
        throw;
    }
    if (underSavepoint) _savepoint((std::string("RELEASE SAVEPOINT ") + SAVEPOINT).c_str(), function);
}

// ------------------------------------------------------------ add, update

void TQDatastoreTabra::addObject(tqDataObject* object) {
    const char* function = "TQDatastoreTabra::addObject";
    PRowPlan plan;
    _planRow(object, "addObject", plan);
    std::vector<PRowValueTabra> values;
    TQString names;
    TQString markers;
    for (size_t i = 0; i < plan.columns.size(); ++i) {
        const PRowPlan::Column& column = plan.columns[i];
        if (i > 0) names += ",", markers += ",";
        names += column.sqlName;
        if (!column.item) {
            markers += "NULL";
            continue;
        }
        PRowValueTabra value;
        _bindValue(plan, i, value, function);
        markers += value.length == SQL_NULL_DATA ? "NULL" : "?";
        values.push_back(value);
    }
    plan.givePredicate();
    _runChange(plan, TQString("INSERT INTO ") + plan.table + "(" + names + " ) VALUES (" + markers + ")", values,
               function, 0);
}

void TQDatastoreTabra::updateObject(tqDataObject* object) {
    const char* function = "TQDatastoreTabra::updateObject";
    PRowPlan plan;
    _planRow(object, "updateObject", plan);
    std::vector<PRowValueTabra> values;
    TQString assignments;
    for (size_t i = 0; i < plan.columns.size(); ++i) {
        const PRowPlan::Column& column = plan.columns[i];
        if (i > 0) assignments += ",";
        assignments += column.sqlName;
        if (!column.item) {
            // A column the object does not carry is set to NULL.
            assignments += "=NULL";
            continue;
        }
        PRowValueTabra value;
        _bindValue(plan, i, value, function);
        assignments += value.length == SQL_NULL_DATA ? "=NULL" : "=?";
        values.push_back(value);
    }
    // The row is found by the primary id it had; its new key values only
    // become its primary id once it has been changed.
    if (plan.primaryId.length() > 0) _whereClause(plan, 1, function);
    for (PRowValueTabra& v : plan.whereValues) values.push_back(v);
    _runChange(plan, TQString("UPDATE ") + plan.table + " SET " + assignments + " WHERE " + plan.where, values,
               function, 1);
    plan.givePredicate();
}

void TQDatastoreTabra::deleteObject(tqDataObject* object) {
    const char* function = "TQDatastoreTabra::deleteObject";
    PRowPlan plan;
    _planRow(object, "deleteObject", plan);
    _whereClause(plan, plan.complete ? 0 : 1, function);
    plan.givePredicate();
    std::vector<PRowValueTabra> values = plan.whereValues;
    _runChange(plan, TQString("DELETE FROM ") + plan.table + " WHERE " + plan.where, values, function, 1);
}
