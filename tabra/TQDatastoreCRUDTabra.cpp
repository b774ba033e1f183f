// The row operations of TQDatastoreTabra (add, retrieve, update, delete) and
// createDDO: one row of a table as one TQDDO.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "PCliTabra.h"
#include "PClsEnv.h"
#include "PSqlText.h"
#include "PThrow.h"
#include "TQBlobTabra.h"
#include "TQClobTabra.h"
#include "TQColumnDefTabra.h"
#include "TQDBClobTabra.h"
#include "TQDDO.h"
#include "TQDatastoreDefTabra.h"
#include "TQDatastoreTabra.h"
#include "TQDate.h"
#include "TQHandle.h"
#include "TQPid.h"
#include "TQPidXDOTabra.h"
#include "TQTime.h"
#include "TQTimestamp.h"
#include "tqAttrDef.h"
#include "tqAttrMapping.h"
#include "tqCollection.h"
#include "tqEntityDef.h"
#include "tqIterator.h"
#include "tqSchemaMapping.h"
#include "tqXDO.h"

using PCliTabra::cli;

// One value written by add or update, or one key value of a WHERE clause.
struct PRowValueTabra {
    SQLSMALLINT cType = 99;  // 99: not bound (a literal NULL or no item)
    SQLSMALLINT sqlType = 0;
    std::string buffer;
    SQLLEN length = SQL_NULL_DATA;
    SQLSMALLINT digits = 0;
};

// What the four operations work out before they write any SQL.
struct TQDatastoreTabra::PRowPlan {
    struct Column {
        TQString name;
        short type = 0;
        long scale = 0;
        int key = 0;
        TQString itemName;
        unsigned short item = 0;
    };
    tqDataObject* object = nullptr;
    TQDDO* ddo = nullptr;
    TQString operation;
    TQString objectType;
    TQString primaryId;
    TQString table;
    std::vector<Column> columns;
    int keyCount = 0;
    int complete = 0;
    TQString predicate;              // the row predicate, as stored in the pid
    std::vector<PRowValueTabra> keyValues;  // its values, in the order of its terms
    TQString where;                  // the WHERE clause, with markers
    std::vector<PRowValueTabra> whereValues;
};

namespace {

constexpr const char* SAVEPOINT = "VLOROWOP";

// How a row operation reports what the client said. Reading the client's
// diagnostics (for a statement, or for the connection when it is null)
// sets the datastore's code and state, so each report reads them first and
// uses the code and state after.
struct PClientReport {
    std::function<TQString(void* stmt, const char* where, const char* extra)> errorText;
    const long& sqlCode;
    const TQString& sqlState;
    const char* function;

    [[noreturn]] void raise(void* stmt, const char* where, const char* extra, unsigned long line) const {
        TQString error = errorText(stmt, where, extra);
        PCliTabra::raise<TQDatastoreAccessError>(error, sqlCode, sqlState, __FILE__, function, line);
    }
    // Success with information is shown, and the operation goes on.
    void show(void* stmt, const char* where) const {
        TQString info = errorText(stmt, where, "");
        std::cout << " *** " << info << ", SQLCode= " << sqlCode << ", SQLState= " << sqlState << " *** "
                  << std::endl;
    }
    // A refused handle is left null, so that no clean-up drops what the
    // client never gave.
    void allocate(const PTabraClient& c, void* dbc, SQLHANDLE& stmt, unsigned long line) const {
        if (c.SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt) != SQL_SUCCESS) {
            stmt = nullptr;
            raise(nullptr, "[SQLAllocHandle]", "", line);
        }
    }
    // The statement's diagnostics are read before it is dropped: dropping
    // it loses them.
    [[noreturn]] void raiseDropping(const PTabraClient& c, SQLHANDLE stmt, const char* where,
                                    unsigned long line) const {
        TQString error = errorText(stmt, where, "");
        c.SQLFreeStmt(stmt, SQL_DROP);
        PCliTabra::raise<TQDatastoreAccessError>(error, sqlCode, sqlState, __FILE__, function, line);
    }
    void drop(const PTabraClient& c, SQLHANDLE stmt, unsigned long line) const {
        if (c.SQLFreeStmt(stmt, SQL_DROP) != SQL_SUCCESS) raise(nullptr, "[SQLFreeStmt]", "", line);
    }
};

struct TypeRow {
    short code;
    short sqlType;  // 0: rejected
    short itemType;
};
constexpr TypeRow TYPES[] = {{1, 12, 1},     {2, 1, 1},      {3, 5, 3},     {4, 4, 4},       {5, 6, 5},
                             {6, 3, 1},      {7, 91, 7},     {8, 92, 8},    {9, 93, 9},      {10, 8, 10},
                             {11, 0, 1},     {12, 2, 1},     {13, 0, 1},    {14, 0, 1},      {15, 7, 1},
                             {16, -2, 1},    {17, -3, 1},    {18, -98, 49}, {19, -99, 49},   {23, -95, 1},
                             {24, -96, 1},   {25, -350, 49}, {118, -4, 49}, {119, -1, 49},   {125, -97, 49}};

const TypeRow* typeRow(short code) {
    for (const TypeRow& row : TYPES)
        if (row.code == code) return &row;
    return nullptr;
}


PRowValueTabra textBinding(const TQString& text, SQLSMALLINT sqlType) {
    PRowValueTabra b;
    b.cType = SQL_C_CHAR;
    b.sqlType = sqlType;
    b.buffer.assign(static_cast<const char*>(text), text.length());
    b.length = static_cast<SQLLEN>(text.length());
    return b;
}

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

unsigned short itemType(TQDDO* ddo, unsigned short id) {
    unsigned short property = ddo->dataPropertyId(id, "type");
    if (!property || !ddo->isDataPropertySet(id, property)) return 0;
    TQAny value = ddo->getDataProperty(id, property);
    if (value.typeCode() != TQAny::tc_ushort && value.typeCode() != TQAny::tc_short) return 0;
    return static_cast<unsigned short>(static_cast<long>(value));
}

bool hasValue(TQDDO* ddo, unsigned short id) { return ddo->isDataSet(id) && !ddo->isNull(id); }

// Reads one term value of a row predicate: a character literal (quotes
// doubled inside) or a plain number, date or time text without blanks.
bool readLiteral(const char*& p, std::string& value) {
    value.clear();
    if (*p == '\'') {
        ++p;
        for (;;) {
            if (!*p) return false;
            if (*p == '\'') {
                if (p[1] == '\'') {
                    value += '\'';
                    p += 2;
                    continue;
                }
                ++p;
                return true;
            }
            value += *p++;
        }
    }
    while (*p && ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.' || *p == 'E' || *p == 'e' ||
                  *p == ':'))
        value += *p++;
    return !value.empty();
}

}  // namespace

// --------------------------------------------------------------- conversions

short TQDatastoreTabra::_convertTQTypeToSQLType(short code) {
    const TypeRow* row = typeRow(code);
    if (!row || row->sqlType == 0)
        throwUsageError(396, "TQDatastoreTabra::_convertTQTypeToSQLType", __FILE__, __LINE__,
                        TQString(" TQ_LU_TYPE : ") + TQString(code));
    return row->sqlType;
}

short TQDatastoreTabra::_convertTQTypeToDataItemType(short code) {
    const TypeRow* row = typeRow(code);
    if (!row)
        throwUsageError(396, "TQDatastoreTabra::_convertTQTypeToDataItemType", __FILE__, __LINE__,
                        TQString(" TQ_LU_TYPE : ") + TQString(code));
    return row->itemType;
}

// ------------------------------------------------------------------ checks

void TQDatastoreTabra::_verifyObject(tqDataObject* object) {
    const char* function = "TQDatastoreTabra::_verifyObject";
    if (!_connected) vloRaiseCore<TQDatastoreAccessError>(391, function, __FILE__, __LINE__, "");
    if (!object) throwUsageError(385, function, __FILE__, __LINE__, "");
    short protocol = object->protocol();
    if (protocol != 5 && protocol != 1) throwUsageError(386, function, __FILE__, __LINE__, "");
    TQPid pid(object->getPid());
    int filled = 0;
    if (pid.getDatastoreType().length() == 0) {
        pid.setDatastoreType(datastoreType());
        filled = 1;
    } else if (pid.getDatastoreType() != datastoreType()) {
        throwUsageError(387, function, __FILE__, __LINE__, "");
    }
    if (pid.getDatastoreName().length() == 0) {
        pid.setDatastoreName(datastoreName());
        filled = 1;
    } else if (pid.getDatastoreName() != datastoreName()) {
        throwUsageError(388, function, __FILE__, __LINE__, "");
    }
    if (pid.getObjectType().length() == 0) throwUsageError(389, function, __FILE__, __LINE__, "");
    if (filled) object->setPid(pid);
}

// The columns of the object's table, their data items, and the row
// predicate with its key values.
void TQDatastoreTabra::_planRow(tqDataObject* object, const char* operation, PRowPlan& plan) {
    TQString function = TQString("TQDatastoreTabra::") + operation;
    _verifyObject(object);
    plan.object = object;
    plan.ddo = dynamic_cast<TQDDO*>(object);
    if (!plan.ddo) throwUsageError(386, function, __FILE__, __LINE__, "");
    plan.operation = operation;
    TQPid* pid = const_cast<TQPid*>(object->getPidObject());
    plan.objectType = pid->getObjectType();
    plan.primaryId = pid->getPrimaryId();
    if (!_definition) datastoreDef();

    tqSchemaMapping* mapping = nullptr;
    if (!_mappings) {
        plan.table = plan.objectType;
    } else if ((mapping = getMapping(plan.objectType)) != nullptr) {
        plan.table = mapping->getEntityName();
    } else if (plan.objectType.indexOf(';') == 0) {
        delete _definition->getEntity(plan.objectType);
        plan.table = plan.objectType;
    } else {
        throwUsageError(476, function, __FILE__, __LINE__, plan.objectType);
    }

    std::unique_ptr<tqCollection> columns(_definition->listEntityAttrs(plan.table));
    std::vector<TQColumnDefTabra*> definitions;
    if (columns) {
        std::unique_ptr<tqIterator> it(columns->createIterator());
        while (it->more()) definitions.push_back(static_cast<TQColumnDefTabra*>(static_cast<void*>(*it->next())));
    }
    struct Owner {
        std::vector<TQColumnDefTabra*>& list;
        ~Owner() {
            for (TQColumnDefTabra* d : list) delete d;
        }
    } owner{definitions};
    if (definitions.empty()) throwUsageError(490, function, __FILE__, __LINE__, plan.table);

    TQDDO* ddo = plan.ddo;
    int allKeys = 1;
    for (TQColumnDefTabra* definition : definitions) {
        PRowPlan::Column column;
        column.name = definition->getName();
        column.type = static_cast<short>(definition->getType());
        column.scale = definition->getScale();
        column.key = definition->isPrimaryKey() ? 1 : 0;
        if (mapping) {
            tqAttrMapping* attr = mapping->getAttrMappingByMapToName(column.name);
            if (!attr) continue;
            if (attr->checkConversion() != 0)
                throwUsageError(341, function, __FILE__, __LINE__, function + "(with conversion)");
            column.itemName = attr->getMappedAttrName();
        } else {
            column.itemName = column.name;
        }
        column.item = ddo->dataId(column.itemName);
        if (column.key) {
            ++plan.keyCount;
            bool adding = plan.operation == "addObject" || plan.operation == "updateObject";
            if (!column.item && adding) throwUsageError(376, function, __FILE__, __LINE__, "");
            if (column.item && hasValue(ddo, column.item)) {
                TQAny value = ddo->getData(column.item);
                TQString text = value.toString();
                TQString literal;
                if (column.type == 3 || column.type == 4 || column.type == 5 || column.type == 6 ||
                    column.type == 10)
                    literal = text;
                else if (column.type == 7 || column.type == 8 || column.type == 9)
                    literal = TQString("'") + text + "'";
                else
                    literal = PSqlText::quoteLiteral(text, PSqlText::Kind::tabra);
                if (plan.predicate.length() > 0) plan.predicate += " AND ";
                plan.predicate += column.name + " = " + literal;
                const TypeRow* row = typeRow(column.type);
                plan.keyValues.push_back(textBinding(text, row && row->sqlType ? row->sqlType : SQL_VARCHAR));
            } else {
                allKeys = 0;
            }
        }
        plan.columns.push_back(column);
    }
    plan.complete = plan.keyCount > 0 && allKeys;

    if (plan.keyCount == 0 && plan.primaryId.length() == 0) {
        if (plan.operation == "addObject") {
            std::cerr << " *** warning : " << static_cast<const char*>(PClsEnv::gantryMsg(488)) << plan.objectType
                      << std::endl;
            throwUsageError(489, function, __FILE__, __LINE__, plan.objectType);
        }
        throwUsageError(488, function, __FILE__, __LINE__, plan.objectType);
    }
    if (plan.keyCount > 0 && !plan.complete && plan.primaryId.length() == 0)
        throwUsageError(489, function, __FILE__, __LINE__, plan.objectType);
}

// The WHERE clause of retrieve, update and delete. Key values always travel
// as parameters. A primary id set by the application is used only when it
// reads as this connector's own row predicate -- terms "column = literal"
// over columns of the table, joined by AND -- and its literals are bound
// as well, so no text of a pid ever becomes part of a statement.
void TQDatastoreTabra::_whereClause(PRowPlan& plan, int fromPrimaryId, const char* function) {
    plan.where = TQString();
    plan.whereValues.clear();
    if (!fromPrimaryId) {
        size_t k = 0;
        for (const PRowPlan::Column& column : plan.columns) {
            if (!column.key) continue;
            if (plan.where.length() > 0) plan.where += " AND ";
            plan.where += column.name + " = ?";
            plan.whereValues.push_back(plan.keyValues[k++]);
        }
        return;
    }
    const char* p = plan.primaryId;
    auto skipBlanks = [&]() {
        while (*p == ' ') ++p;
    };
    auto refuse = [&]() { throwUsageError(303, function, __FILE__, __LINE__, TQString(" [") + plan.primaryId + "]"); };
    skipBlanks();
    while (*p) {
        std::string name;
        if (*p == '"') {
            ++p;
            while (*p && !(*p == '"' && p[1] != '"')) {
                if (*p == '"') ++p;
                name += *p++;
            }
            if (*p != '"') refuse();
            ++p;
        } else {
            while ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z') || (*p >= '0' && *p <= '9') || *p == '_' ||
                   *p == '$' || *p == '#' || *p == '@')
                name += *p++;
        }
        const PRowPlan::Column* match = nullptr;
        for (const PRowPlan::Column& column : plan.columns)
            if (!name.empty() && column.name == name.c_str()) match = &column;
        if (!match) refuse();
        skipBlanks();
        if (*p != '=') refuse();
        ++p;
        skipBlanks();
        std::string literal;
        if (!readLiteral(p, literal)) refuse();
        if (plan.where.length() > 0) plan.where += " AND ";
        plan.where += match->name + " = ?";
        const TypeRow* row = typeRow(match->type);
        plan.whereValues.push_back(textBinding(TQString(literal.data(), literal.size()),
                                               row && row->sqlType ? row->sqlType : SQL_VARCHAR));
        skipBlanks();
        if (!*p) break;
        if (!((p[0] == 'A' || p[0] == 'a') && (p[1] == 'N' || p[1] == 'n') && (p[2] == 'D' || p[2] == 'd') &&
              p[3] == ' '))
            refuse();
        p += 4;
        skipBlanks();
        if (!*p) refuse();
    }
}

void TQDatastoreTabra::_savepoint(const char* statement, const char* function) {
    const PTabraClient& c = cli();
    void* env = _environmentHandle->handle();
    void* dbc = _connectionHandle->handle();
    const PClientReport report{[&](void* s, const char* where, const char* extra) {
                                   return _getSQLErrorText(env, dbc, s, where, extra);
                               },
                               _sqlCode, _sqlState, function};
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
            TQDate d = static_cast<TQDate>(ddo->getData(column.item));
            return DATE_STRUCT{static_cast<SQLSMALLINT>(d.getYear()), static_cast<SQLUSMALLINT>(d.getMonth()),
                               static_cast<SQLUSMALLINT>(d.getDay())};
        });
        return;
    case 8:
        out = fixedBinding(SQL_C_TIME, SQL_TYPE_TIME, null, [&] {
            TQTime t = static_cast<TQTime>(ddo->getData(column.item));
            return TIME_STRUCT{static_cast<SQLUSMALLINT>(t.getHours()), static_cast<SQLUSMALLINT>(t.getMinutes()),
                               static_cast<SQLUSMALLINT>(t.getSeconds())};
        });
        return;
    case 9:
        out = fixedBinding(SQL_C_TIMESTAMP, SQL_TYPE_TIMESTAMP, null, [&] {
            TQTimestamp t = static_cast<TQTimestamp>(ddo->getData(column.item));
            return TIMESTAMP_STRUCT{static_cast<SQLSMALLINT>(t.getYear()),     static_cast<SQLUSMALLINT>(t.getMonth()),
                                    static_cast<SQLUSMALLINT>(t.getDay()),     static_cast<SQLUSMALLINT>(t.getHours()),
                                    static_cast<SQLUSMALLINT>(t.getMinutes()), static_cast<SQLUSMALLINT>(t.getSeconds()),
                                    static_cast<SQLUINTEGER>(t.getNanos())};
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
        else throwUsageError(396, function, __FILE__, __LINE__, TQString(" TABRA:XDO: ") + TQString(sqlType));
        out.sqlType = sqlType;
        if (null) return;
        TQAny value = ddo->getData(column.item);
        tqDataObjectBase* object = value.typeCode() == TQAny::tc_dobase ? static_cast<tqDataObjectBase*>(value) : nullptr;
        tqXDO* lob = object && object->protocol() == 12 ? static_cast<tqXDO*>(object) : nullptr;
        if (!lob) throwUsageError(396, function, __FILE__, __LINE__, TQString(" TABRA: ") + TQString(type));
        TQString content = lob->getContent();
        unsigned long length = static_cast<unsigned long>(lob->length());
        if (length > content.length()) length = content.length();
        out.buffer.assign(static_cast<const char*>(content), length);
        out.length = static_cast<SQLLEN>(length);
        return;
    }
    default: throwUsageError(396, function, __FILE__, __LINE__, TQString(" TABRA: ") + TQString(type));
    }
}

void TQDatastoreTabra::_runChange(PRowPlan& plan, const TQString& text, std::vector<PRowValueTabra>& values,
                                  const char* function, int underSavepoint) {
    const PTabraClient& c = cli();
    void* env = _environmentHandle->handle();
    void* dbc = _connectionHandle->handle();
    const PClientReport report{[&](void* s, const char* where, const char* extra) {
                                   return _getSQLErrorText(env, dbc, s, where, extra);
                               },
                               _sqlCode, _sqlState, function};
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
            if (c.SQLBindParameter(stmt, ++number, SQL_PARAM_INPUT, v.cType, v.sqlType,
                                   static_cast<SQLULEN>(v.length), v.digits, v.buffer.data(), v.length,
                                   &v.length) != SQL_SUCCESS)
                report.raise(stmt, "[SQLBindParameter]",
                             (TQString(", param no: ") + TQString(static_cast<unsigned long>(i))), __LINE__);
        }
        rc = c.SQLExecute(stmt);
        if (rc == SQL_SUCCESS_WITH_INFO) {
            report.show(stmt, "[SQLExecute:SQL_SUCCESS_WITH_INFO]");
        } else if (rc == SQL_NO_DATA) {
            vloRaiseCore<TQDataObjectNotFound>(491, function, __FILE__, __LINE__, pidString);
        } else if (rc != SQL_SUCCESS) {
            TQString error = _getSQLErrorText(env, dbc, stmt, "[SQLExecute]", "");
            if (!isDelete && _sqlState == "23505")
                vloRaise<TQDataObjectAlreadyExists>(error, 306, PThrowSite{__FILE__, function, __LINE__});
            PCliTabra::raise<TQDatastoreAccessError>(error, _sqlCode, _sqlState, __FILE__, function, __LINE__);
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
            vloRaiseCore<TQDataObjectNotUnique>(306, function, __FILE__, __LINE__, pidString);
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
        names += column.name;
        if (!column.item) {
            markers += "NULL";
            continue;
        }
        PRowValueTabra value;
        _bindValue(plan, i, value, function);
        markers += value.length == SQL_NULL_DATA ? "NULL" : "?";
        values.push_back(value);
    }
    if (plan.complete && plan.predicate != plan.primaryId) {
        TQPid pid(object->getPid());
        pid.setPrimaryId(plan.predicate);
        object->setPidObject(&pid);
    }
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
        assignments += column.name;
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
    if (plan.complete && plan.predicate != plan.primaryId) {
        TQPid pid(object->getPid());
        pid.setPrimaryId(plan.predicate);
        object->setPidObject(&pid);
    }
}

void TQDatastoreTabra::deleteObject(tqDataObject* object) {
    const char* function = "TQDatastoreTabra::deleteObject";
    PRowPlan plan;
    _planRow(object, "deleteObject", plan);
    _whereClause(plan, plan.complete ? 0 : 1, function);
    if (plan.complete && plan.predicate != plan.primaryId) {
        TQPid pid(object->getPid());
        pid.setPrimaryId(plan.predicate);
        object->setPidObject(&pid);
    }
    std::vector<PRowValueTabra> values = plan.whereValues;
    _runChange(plan, TQString("DELETE FROM ") + plan.table + " WHERE " + plan.where, values, function, 1);
}

// ----------------------------------------------------------------- retrieve

namespace {

struct PResultColumn {
    char name[171] = {0};
    SQLSMALLINT sqlType = 0;
    SQLULEN size = 0;
    SQLSMALLINT nullable = 0;
    SQLSMALLINT cType = SQL_C_CHAR;
    unsigned short itemType = 1;
    std::vector<char> buffer;
    SQLLEN bufferLength = 0;
    SQLLEN indicator = 0;
};

// C type, data-item type and buffer of one result column of retrieve.
void chooseBinding(PResultColumn& col, bool textMode, bool locators) {
    const unsigned long long s = col.size;
    unsigned long long length = s + 1;
    unsigned long long bytes = 0;
    col.cType = SQL_C_CHAR;
    col.itemType = 1;
    // Typed access reads a large object as one; with locators on, it is
    // fetched as a four-byte locator instead of its bytes.
    auto largeObject = [&](SQLSMALLINT locatorType) {
        if (!textMode) {
            col.itemType = 49;
            if (locators) col.cType = locatorType, length = 4;
        }
    };
    switch (col.sqlType) {
    case SQL_NUMERIC:
    case SQL_DECIMAL: length = s + 3; break;
    case SQL_INTEGER:
        if (textMode) length = 12;
        else col.cType = SQL_C_LONG, col.itemType = 4, length = 4;
        break;
    case SQL_SMALLINT:
        if (textMode) length = 7;
        else col.cType = SQL_C_SHORT, col.itemType = 3, length = 2;
        break;
    case SQL_FLOAT:
    case SQL_DOUBLE:
        if (textMode) length = 23;
        else col.cType = SQL_C_DOUBLE, col.itemType = 10, length = 8;
        break;
    case SQL_REAL: length = 14; break;
    case SQL_TYPE_DATE:
        if (!textMode) col.cType = SQL_C_DATE, col.itemType = 7, length = sizeof(DATE_STRUCT);
        break;
    case SQL_TYPE_TIME:
        if (!textMode) col.cType = SQL_C_TIME, col.itemType = 8, length = sizeof(TIME_STRUCT);
        break;
    case SQL_TYPE_TIMESTAMP:
        if (!textMode) col.cType = SQL_C_TIMESTAMP, col.itemType = 9, length = sizeof(TIMESTAMP_STRUCT);
        break;
    case SQL_DBCLOB:
        col.cType = SQL_C_DBCHAR, length = 2 * s;
        largeObject(SQL_C_DBCLOB_LOCATOR);
        break;
    case SQL_CLOB: largeObject(SQL_C_CLOB_LOCATOR); break;
    case SQL_BLOB:
        col.cType = SQL_C_BINARY, length = 2 * s;
        largeObject(SQL_C_BLOB_LOCATOR);
        break;
    case SQL_LONGVARGRAPHIC:
        col.cType = SQL_C_DBCHAR, length = 2 * s;
        if (!textMode) col.itemType = 49;
        break;
    case SQL_VARGRAPHIC:
    case SQL_GRAPHIC: col.cType = SQL_C_DBCHAR, length = 2 * s, bytes = 4 * s; break;
    case SQL_LONGVARBINARY:
        col.cType = SQL_C_BINARY, length = 2 * s;
        if (!textMode) col.itemType = 49;
        break;
    case SQL_VARBINARY:
    case SQL_BINARY: col.cType = SQL_C_BINARY, length = 2 * s; break;
    case SQL_LONGVARCHAR:
        if (!textMode) col.itemType = 49;
        break;
    default: break;
    }
    if (bytes < length) bytes = length;
    col.bufferLength = static_cast<SQLLEN>(length);
    col.buffer.assign(static_cast<size_t>(bytes) + 1, 0);
}

}  // namespace

void TQDatastoreTabra::retrieveObject(tqDataObject* object) {
    const char* function = "TQDatastoreTabra::retrieveObject";
    PRowPlan plan;
    _planRow(object, "retrieveObject", plan);
    _whereClause(plan, plan.complete ? 0 : 1, function);
    if (plan.complete && plan.predicate != plan.primaryId) {
        TQPid pid(object->getPid());
        pid.setPrimaryId(plan.predicate);
        object->setPidObject(&pid);
    }
    TQString lobPredicate = plan.complete ? plan.predicate : plan.primaryId;
    TQString names;
    for (const PRowPlan::Column& column : plan.columns) {
        if (names.length() > 0) names += ", ";
        names += column.name;
    }
    TQString text = TQString("SELECT ") + names + " FROM " + plan.table + " WHERE " + plan.where;
    TQString pidString = const_cast<TQPid*>(object->getPidObject())->pidString();

    const PTabraClient& c = cli();
    void* env = _environmentHandle->handle();
    void* dbc = _connectionHandle->handle();
    const PClientReport report{[&](void* s, const char* where, const char* extra) {
                                   return _getSQLErrorText(env, dbc, s, where, extra);
                               },
                               _sqlCode, _sqlState, function};
    SQLHANDLE stmt = nullptr;
    report.allocate(c, dbc, stmt, __LINE__);
    std::vector<PResultColumn> columns;
    try {
        std::string statement(static_cast<const char*>(text), text.length());
        SQLRETURN rc = c.SQLPrepare(stmt, reinterpret_cast<SQLCHAR*>(statement.data()), SQL_NTS);
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) report.raise(stmt, "[SQLPrepare]", "", __LINE__);
        SQLUSMALLINT number = 0;
        for (PRowValueTabra& v : plan.whereValues)
            if (c.SQLBindParameter(stmt, ++number, SQL_PARAM_INPUT, v.cType, v.sqlType,
                                   static_cast<SQLULEN>(v.length), 0, v.buffer.data(), v.length, &v.length) !=
                SQL_SUCCESS)
                report.raise(stmt, "[SQLBindParameter]",
                             TQString(", param no: ") + TQString(static_cast<long>(number - 1)), __LINE__);
        SQLSMALLINT count = 0;
        if (c.SQLNumResultCols(stmt, &count) != SQL_SUCCESS || static_cast<size_t>(count) != plan.columns.size())
            report.raise(stmt, "[SQLNumResultCols]", TQString(", numCols=") + TQString(static_cast<long>(count)),
                         __LINE__);
        rc = c.SQLExecute(stmt);
        if (rc == SQL_SUCCESS_WITH_INFO) {
            report.show(stmt, "[SQLExecute:SQL_SUCCESS_WITH_INFO]");
        } else if (rc == SQL_NO_DATA) {
            vloRaiseCore<TQDataObjectNotFound>(491, function, __FILE__, __LINE__, pidString);
        } else if (rc != SQL_SUCCESS) {
            report.raise(stmt, "[SQLExecute]", "", __LINE__);
        }
        TQAny option;
        getOption(OPT_TYPED_ACCESS, option);
        const bool typed = static_cast<long>(option) == 1;
        getOption(OPT_LOB_ACCESS, option);
        const bool locators = static_cast<long>(option) == 1;
        columns.resize(static_cast<size_t>(count));
        for (SQLSMALLINT i = 0; i < count; ++i) {
            PResultColumn& col = columns[static_cast<size_t>(i)];
            const PRowPlan::Column& planned = plan.columns[static_cast<size_t>(i)];
            SQLSMALLINT nameLength = 0;
            SQLSMALLINT digits = 0;
            if (c.SQLDescribeCol(stmt, static_cast<SQLUSMALLINT>(i + 1), reinterpret_cast<SQLCHAR*>(col.name),
                                 sizeof col.name, &nameLength, &col.sqlType, &col.size, &digits,
                                 &col.nullable) != SQL_SUCCESS)
                report.raise(stmt, "[SQLDescribeCol]", "", __LINE__);
            bool textMode = !typed;
            if (planned.key && planned.item) {
                unsigned short declared = itemType(plan.ddo, planned.item);
                if (declared == 1) textMode = true;
                else if (declared != 0) textMode = false;
            }
            if (col.size > static_cast<SQLULEN>(INT32_MAX / 4))
                col.size = INT32_MAX / 4;  // a buffer the client can be told about
            chooseBinding(col, textMode, locators);
            if (c.SQLBindCol(stmt, static_cast<SQLUSMALLINT>(i + 1), col.cType, col.buffer.data(), col.bufferLength,
                             &col.indicator) != SQL_SUCCESS)
                report.raise(stmt, "[SQLBindCol]", "", __LINE__);
        }
        rc = c.SQLFetch(stmt);
        if (rc == SQL_SUCCESS_WITH_INFO) {
            report.show(stmt, "[SQLFetch:SQL_SUCCESS_WITH_INFO]");
        } else if (rc == SQL_NO_DATA) {
            vloRaiseCore<TQDataObjectNotFound>(491, function, __FILE__, __LINE__, pidString);
        } else if (rc != SQL_SUCCESS) {
            report.raise(stmt, "[SQLFetch]", "", __LINE__);
        }
    } catch (...) {
        c.SQLFreeStmt(stmt, SQL_DROP);
        throw;
    }
    report.drop(c, stmt, __LINE__);

    TQDDO* ddo = plan.ddo;
    for (size_t i = 0; i < columns.size(); ++i) {
        PResultColumn& col = columns[i];
        const PRowPlan::Column& planned = plan.columns[i];
        const char* buffer = col.buffer.data();
        // Binary and graphic values are exactly as long as the client says,
        // zero bytes included; text ends at its terminator.
        size_t length = col.indicator < 0 ? 0 : static_cast<size_t>(col.indicator);
        if (length > static_cast<size_t>(col.bufferLength)) length = static_cast<size_t>(col.bufferLength);
        TQAny value;
        if (col.indicator != SQL_NULL_DATA) {
            switch (col.itemType) {
            case 1:
                if (col.cType == SQL_C_BINARY || col.cType == SQL_C_DBCHAR) value = TQString(buffer, length);
                else value = TQString(buffer);
                break;
            case 3: {
                int16_t v;
                std::memcpy(&v, buffer, sizeof v);
                value = static_cast<short>(v);
                break;
            }
            case 4: {
                int32_t v;
                std::memcpy(&v, buffer, sizeof v);
                value = static_cast<long>(v);
                break;
            }
            case 7: {
                DATE_STRUCT d;
                std::memcpy(&d, buffer, sizeof d);
                value = TQDate(d.year, d.month, d.day);
                break;
            }
            case 8: {
                TIME_STRUCT t;
                std::memcpy(&t, buffer, sizeof t);
                value = TQTime(t.hour, t.minute, t.second, -1);
                break;
            }
            case 9: {
                TIMESTAMP_STRUCT t;
                std::memcpy(&t, buffer, sizeof t);
                value = TQTimestamp(t.year, t.month, t.day, t.hour, t.minute, t.second, static_cast<int>(t.fraction),
                                    -1, '-');
                break;
            }
            case 10: {
                double v;
                std::memcpy(&v, buffer, sizeof v);
                value = v;
                break;
            }
            case 49: {
                tqXDO* lob = nullptr;
                const char* className = "TQClobTabra";
                switch (col.cType) {
                case SQL_C_CHAR: lob = new TQClobTabra(this, TQString(buffer)); break;
                case SQL_C_CLOB_LOCATOR: lob = new TQClobTabra(this); break;
                case SQL_C_DBCHAR:
                    lob = new TQDBClobTabra(this, TQString(buffer, length)), className = "TQDBClobTabra";
                    break;
                case SQL_C_DBCLOB_LOCATOR: lob = new TQDBClobTabra(this), className = "TQDBClobTabra"; break;
                case SQL_C_BINARY:
                    lob = new TQBlobTabra(this, TQString(buffer, length)), className = "TQBlobTabra";
                    break;
                default: lob = new TQBlobTabra(this), className = "TQBlobTabra"; break;
                }
                TQPidXDOTabra lobPid;
                lobPid.setDatastoreType(datastoreType());
                lobPid.setDatastoreName(datastoreName());
                lobPid.setObjectType(className);
                lobPid.setTable(plan.table);
                lobPid.setColumn(col.name);
                lobPid.setDataPredicate(lobPredicate);
                lob->setPidObject(&lobPid);
                value = static_cast<tqDataObjectBase*>(lob);
                break;
            }
            default: break;
            }
        }
        unsigned short id = ddo->dataId(planned.itemName);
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

// ---------------------------------------------------------------- createDDO

TQDDO* TQDatastoreTabra::createDDO(const char* objectType, long flags) {
    const char* function = "TQDatastoreTabra::createDDO";
    TQString entity(objectType);
    if (entity.length() == 0) throwUsageError(389, function, __FILE__, __LINE__, "");
    long low = flags & 0xFFFF;
    if (low != 0 && low != 4)
        throwUsageError(303, function, __FILE__, __LINE__,
                        TQString(" TQDatastoreTabra::createDDO() Flags = ") + TQString(flags));
    if (!_definition) datastoreDef();

    TQPid pid;
    pid.setDatastoreType("TABRA");
    pid.setDatastoreName(datastoreName());
    pid.setObjectType(entity);

    std::unique_ptr<TQDDO> ddo;
    if (_mappings && entity.indexOf(';') != 0) {
        tqSchemaMapping* mapping = getMapping(entity);
        if (!mapping) vloRaiseCore<TQException>(476, function, __FILE__, __LINE__, entity);
        TQString native = mapping->getEntityName();
        if (native.length() == 0) throwUsageError(470, function, __FILE__, __LINE__, "");
        {
            std::unique_ptr<tqCollection> columns(_definition->listEntityAttrs(native));
            unsigned long n = columns ? columns->cardinality() : 0;
            if (columns) {
                std::unique_ptr<tqIterator> it(columns->createIterator());
                while (it->more()) delete static_cast<TQColumnDefTabra*>(static_cast<void*>(*it->next()));
            }
            if (n == 0) throwUsageError(490, function, __FILE__, __LINE__, entity);
        }
        ddo.reset(new TQDDO(this, pid, 10));
        std::unique_ptr<tqCollection> attrs(mapping->listAttrMappings());
        std::unique_ptr<tqIterator> it(attrs->createIterator());
        while (it->more()) {
            tqAttrMapping* attr = static_cast<tqAttrMapping*>(static_cast<void*>(*it->next()));
            if (attr->numberOfMappedAttr() != 1) continue;
            tqAttrDef* def = attr->getMappedAttr();
            short code = static_cast<short>(def->getType());
            short type;
            switch (code) {
            case 1: case 2: case 5: case 6: type = 1; break;
            case 3: type = 3; break;
            case 4: type = 4; break;
            case 7: case 8: case 9: case 10: type = code; break;
            case 18: case 19: case 25: type = 49; break;
            case 0: throwUsageError(396, function, __FILE__, __LINE__, "");
            default: throwUsageError(396, function, __FILE__, __LINE__, TQString(code));
            }
            unsigned short id = ddo->addData(def->getName());
            ddo->addDataProperty(id, "type", TQAny(type));
            ddo->addDataProperty(id, "nullable", TQAny(static_cast<int>(def->isNullable() ? 1 : 0)));
        }
    } else {
        if (entity.indexOf(';') != 0) throwUsageError(400, function, __FILE__, __LINE__, entity);
        std::unique_ptr<tqCollection> columns(_definition->listEntityAttrs(entity));
        std::vector<TQColumnDefTabra*> definitions;
        if (columns) {
            std::unique_ptr<tqIterator> it(columns->createIterator());
            while (it->more()) definitions.push_back(static_cast<TQColumnDefTabra*>(static_cast<void*>(*it->next())));
        }
        struct Owner {
            std::vector<TQColumnDefTabra*>& list;
            ~Owner() {
                for (TQColumnDefTabra* d : list) delete d;
            }
        } owner{definitions};
        if (definitions.empty()) throwUsageError(490, function, __FILE__, __LINE__, entity);
        ddo.reset(new TQDDO(this, pid, 10));
        TQAny option;
        getOption(OPT_TYPED_ACCESS, option);
        const bool text = static_cast<long>(option) == 0;
        for (TQColumnDefTabra* column : definitions) {
            unsigned short id = ddo->addData(column->getName());
            unsigned short type =
                text ? 1 : static_cast<unsigned short>(_convertTQTypeToDataItemType(static_cast<short>(column->getType())));
            ddo->addDataProperty(id, "type", TQAny(type));
            if (column->isNullable()) ddo->addDataProperty(id, "nullable", TQAny(1));
            if (column->isPrimaryKey()) ddo->addDataProperty(id, "primary key", TQAny(1));
        }
    }
    ddo->addProperty("item-type", TQAny(static_cast<unsigned short>(4)));
    return ddo.release();
}
