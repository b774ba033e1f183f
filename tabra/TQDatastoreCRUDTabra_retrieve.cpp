// TQDatastoreTabra::retrieveObject: one row read by its key into the
// object's data items.
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "PCliTabra.h"
#include "PResultColumnTabra.h"
#include "PRowPlanTabra.h"
#include "TQHandle.h"
#include "TQPid.h"

using PCliTabra::cli;

namespace {

// Located in the row operations' own file, as the system names its locations.
const char* const SOURCE = "tabra/TQDatastoreCRUDTabra.cpp";

}  // namespace

// The row is found by the key items when the plan is complete, else by the primary id. The steps
// depend on their order: plan and clause first, then prepare, bind parameters, execute, bind
// result columns, fetch, and store the values once the statement is dropped.
void TQDatastoreTabra::retrieveObject(tqDataObject* object) {
    const char* function = "TQDatastoreTabra::retrieveObject";
    PRowPlan plan;
    _planRow(object, "retrieveObject", plan);
    _whereClause(plan, plan.complete ? 0 : 1, function);
    plan.givePredicate();
    // Taken from the same source as the WHERE clause and handed with the table name to each
    // column's value().
    TQString lobPredicate = plan.complete ? plan.predicate : plan.primaryId;
    TQString names;
    // The select list keeps the order of plan.columns, and both helpers below pair result column i
    // with planned column i.
    for (const PRowPlan::Column& column : plan.columns) {
        if (names.length() > 0) names += ", ";
        names += column.sqlName;
    }
    TQString text = TQString("SELECT ") + names + " FROM " + plan.table + " WHERE " + plan.where;
    TQString pidString = const_cast<TQPid*>(object->getPidObject())->pidString();

    const PTabraClient& c = cli();
    void* dbc = _connectionHandle->handle();
    const PRowReportTabra report = _rowReport(function);
    SQLHANDLE stmt = nullptr;
    // Allocation stands before the try because the catch block drops stmt, which must hold a
    // handle by then.
    report.allocate(c, dbc, stmt, __LINE__);
    std::vector<PResultColumnTabra> columns;
    try {
        std::string statement(static_cast<const char*>(text), text.length());
        SQLRETURN rc = c.SQLPrepare(stmt, reinterpret_cast<SQLCHAR*>(statement.data()), SQL_NTS);
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) report.raise(stmt, "[SQLPrepare]", "", __LINE__);
        SQLUSMALLINT number = 0;
        // The client keeps the addresses of buffer and length and reads them at SQLExecute, so
        // whereValues must not change in between; the loop takes references for that reason.
        // Markers count from 1, but the error text gives a number counted from 0.
        for (PRowValueTabra& v : plan.whereValues)
            if (c.SQLBindParameter(stmt, ++number, SQL_PARAM_INPUT, v.cType, v.sqlType,
                                   static_cast<SQLULEN>(v.length), 0, v.buffer.data(), v.length, &v.length) !=
                SQL_SUCCESS)
                report.raise(stmt, "[SQLBindParameter]",
                             TQString(", param no: ") + TQString(static_cast<long>(number - 1)), __LINE__);
        SQLSMALLINT count = 0;
        // Both helpers index plan.columns by result column, so a differing count must end the
        // retrieve here.
        if (c.SQLNumResultCols(stmt, &count) != SQL_SUCCESS || static_cast<size_t>(count) != plan.columns.size())
            report.raise(stmt, "[SQLNumResultCols]", TQString(", numCols=") + TQString(static_cast<long>(count)),
                         __LINE__);
        rc = c.SQLExecute(stmt);
        if (rc == SQL_SUCCESS_WITH_INFO) {
            report.show(stmt, "[SQLExecute:SQL_SUCCESS_WITH_INFO]");
        } else if (rc == SQL_NO_DATA) {
            vloRaiseCore<TQDataObjectNotFound>(491, {SOURCE, function, __LINE__}, pidString);
        } else if (rc != SQL_SUCCESS) {
            report.raise(stmt, "[SQLExecute]", "", __LINE__);
        }
        _bindRetrievedColumns(stmt, report, plan, count, columns);
        rc = c.SQLFetch(stmt);
        if (rc == SQL_SUCCESS_WITH_INFO) {
            // Shown before readCut, since further calls on the statement replace its diagnostics.
            report.show(stmt, "[SQLFetch:SQL_SUCCESS_WITH_INFO]");
            // A value the client cut to its buffer is read whole, or the
            // retrieve fails naming its column: never a part of it as all.
            for (size_t i = 0; i < columns.size(); ++i)
                if (!columns[i].readCut(stmt, static_cast<SQLUSMALLINT>(i + 1)))
                    report.raise(stmt, "[SQLGetData]", TQString(" [") + columns[i].name + "]", __LINE__);
        } else if (rc == SQL_NO_DATA) {
            vloRaiseCore<TQDataObjectNotFound>(491, {SOURCE, function, __LINE__}, pidString);
        } else if (rc != SQL_SUCCESS) {
            report.raise(stmt, "[SQLFetch]", "", __LINE__);
        }
    } catch (...) {
        // Dropped by a plain call whose result is ignored, so the error already under way is the
        // one that reaches the caller.
        c.SQLFreeStmt(stmt, SQL_DROP);
        throw;
    }
    report.drop(c, stmt, __LINE__);

    _storeRetrievedValues(plan, columns, lobPredicate);
}

// The columns of the read row described and bound: as text or by their
// kinds, as the options and the declared types of the key items say.
void TQDatastoreTabra::_bindRetrievedColumns(void* stmt, const PRowReportTabra& report, const PRowPlan& plan,
                                             short count, std::vector<PResultColumnTabra>& columns) {
    const PTabraClient& c = cli();
    TQAny option;
    getOption(OPT_TYPED_ACCESS, option);
    const bool typed = static_cast<long>(option) == 1;
    getOption(OPT_LOB_ACCESS, option);
    const bool locators = static_cast<long>(option) == 1;
    // Sized before the loop: SQLBindCol stores the addresses of each column's buffer and
    // indicator, and a later resize could move the elements and leave the client writing to freed
    // memory.
    columns.resize(static_cast<size_t>(count));
    const PCliDialect& dialect = PCliTabra::dialect(_connectionHandle ? _connectionHandle->handle() : nullptr);
    for (SQLSMALLINT i = 0; i < count; ++i) {
        PResultColumnTabra& col = columns[static_cast<size_t>(i)];
        const PRowPlan::Column& planned = plan.columns[static_cast<size_t>(i)];
        SQLSMALLINT nameLength = 0;
        SQLSMALLINT digits = 0;
        if (c.SQLDescribeCol(stmt, static_cast<SQLUSMALLINT>(i + 1), reinterpret_cast<SQLCHAR*>(col.name),
                             sizeof col.name, &nameLength, &col.sqlType, &col.size, &digits,
                             &col.nullable) != SQL_SUCCESS)
            report.raise(stmt, "[SQLDescribeCol]", "", __LINE__);
        PCliTabra::presentName(col.name, dialect);
        bool textMode = !typed;
        // A key item's declared type outranks the option: 1 means text, another nonzero type means
        // typed, and 0 leaves the option in force. With typed access on, a key declared as 1 is
        // still read as text.
        if (planned.key && planned.item) {
            unsigned short declared = itemType(plan.ddo, planned.item);
            if (declared == 1) textMode = true;
            else if (declared != 0) textMode = false;
        }
        // INT32_MAX / 4 is 536870911, and four times that, 2147483644, still fits 32 bits. A
        // column described as 2147483647 long is given the smaller size.
        if (col.size > static_cast<SQLULEN>(INT32_MAX / 4))
            col.size = INT32_MAX / 4;  // a buffer the client can be told about
        // Sets up the type and buffer that SQLBindCol is given next, so it must follow the size
        // limit and precede the binding.
        col.chooseBinding(textMode, locators);
        if (c.SQLBindCol(stmt, static_cast<SQLUSMALLINT>(i + 1), col.cType, col.buffer.data(), col.bufferLength,
                         &col.indicator) != SQL_SUCCESS)
            report.raise(stmt, "[SQLBindCol]", "", __LINE__);
    }
}

// The read values stored in the object's data items; an item the object
// lacks is added with its type, nullability and key mark.
void TQDatastoreTabra::_storeRetrievedValues(PRowPlan& plan, std::vector<PResultColumnTabra>& columns,
                                             const TQString& lobPredicate) {
    TQDDO* ddo = plan.ddo;
    for (size_t i = 0; i < columns.size(); ++i) {
        PResultColumnTabra& col = columns[i];
        const PRowPlan::Column& planned = plan.columns[i];
        TQAny value = col.value(this, plan.table, lobPredicate);
        unsigned short id = ddo->dataId(planned.itemName);
        // A missing item is added with its properties, one without a value gets the properties it
        // lacks and keeps a type it already has, and one with a value keeps its properties as they
        // are. In each case the value read, or null, replaces what was there.
        if (!id) {
            id = ddo->addData(planned.itemName);
            ddo->addDataProperty(id, "type", TQAny(col.itemType));
            ddo->addDataProperty(id, "nullable", TQAny(static_cast<int>(col.nullable == SQL_NULLABLE ? 1 : 0)));
            if (planned.key) ddo->addDataProperty(id, "primary key", TQAny(1L));
        } else if (!ddo->isDataSet(id)) {
            if (!ddo->dataPropertyId(id, "type")) ddo->addDataProperty(id, "type", TQAny(col.itemType));
            if (planned.key && !ddo->dataPropertyId(id, "primary key"))
                ddo->addDataProperty(id, "primary key", TQAny(1L));
        }
        if (col.indicator == SQL_NULL_DATA) ddo->setNull(id);
        else ddo->setData(id, value);
    }
    if (!ddo->propertyId("item-type")) ddo->addProperty("item-type", TQAny(static_cast<unsigned short>(4)));
}
