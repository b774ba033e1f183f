/*
 * Answers questions about a database's tables, views, columns and keys through the client's
 * catalogue functions on the datastore's connection. The listings work alike: check the
 * connection, allocate a statement, bind buffers, fetch until no data is left, and copy each row
 * into definitions or names that the caller then owns. A column listing first resolves its table
 * through getEntity, which itself lists tables and picks the match, so it makes two catalogue
 * queries. Names without a schema fall back to the one kept by setSchemaName. Checked client
 * failures pass through _sqlErrorText before an error is raised.
 */
#include "TQDatastoreDefTabra.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "PCliTabra.h"
#include "PParseSeparatedString.h"
#include "PSqlText.h"
#include "PThrow.h"
#include "TQAny.h"
#include "TQColumnDefTabra.h"
#include "TQDatastoreTabra.h"
#include "TQException.h"
#include "TQHandle.h"
#include "TQSequentialCollection.h"
#include "TQTableDefTabra.h"
#include "tqIterator.h"

namespace {

// Rows fetched per block. The row buffers, the status array and SQL_ATTR_ROW_ARRAY_SIZE must agree
// on it, or the client would write beyond the buffers.
const SQLULEN BLOCK_ROWS = 50;

void* handleOf(TQHandle* handle) { return handle ? handle->handle() : nullptr; }

// The client functions take non-const pointers for their input names, hence the cast. The result
// points into s, which must live until the call has returned.
SQLCHAR* text(const TQString& s) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(static_cast<const char*>(s))); }

// Every definition in a listing (untyped pointers to T) is destroyed with
// the collection.
template <class T>
void destroyListing(tqCollection* listing) {
    // Elements are stored as void pointers, so T must be the class they were created as; another
    // type would run the wrong destructor. A null listing is ignored.
    if (!listing) return;
    std::unique_ptr<tqIterator> it(listing->createIterator());
    while (it->more()) delete static_cast<T*>(it->next()->value());
    delete listing;
}

// The statement handle of one catalogue operation: released in four steps
// (unbind, reset parameters, close, free) on every way out.
class Statement {
public:
    Statement() : handle(nullptr) {}
    ~Statement() {
        if (!handle) return;
        const PTabraClient& cli = PCliTabra::cli();
        cli.SQLFreeStmt(handle, SQL_UNBIND);
        cli.SQLFreeStmt(handle, SQL_RESET_PARAMS);
        cli.SQLFreeStmt(handle, SQL_CLOSE);
        cli.SQLFreeHandle(SQL_HANDLE_STMT, handle);
    }
    // Null means there is nothing to release. Callers set it back to null after a failed
    // allocation or before they free the handle themselves, and the destructor then does nothing.
    SQLHSTMT handle;
};

}  // namespace

TQDatastoreDefTabra::TQDatastoreDefTabra(tqDatastore* datastore) : tqDatastoreDef(datastore), _sqlCode(0) {}

TQDatastoreDefTabra::~TQDatastoreDefTabra() = default;

// Turns the SQL type of a catalogue row into an attribute type code: 12 becomes 1 and 93 becomes
// 9. An unlisted type gives 0, for which TYPES has no row, so createDDO with typed access raises
// 396 for such a column.
unsigned short TQDatastoreDefTabra::_mapSQLTypeToAttrType(short sqlType) {
    switch (sqlType) {
        case 1: return 2;
        case 2: return 12;
        case 3: return 6;
        case 4: return 4;
        case 5: return 3;
        case 6: return 5;
        case 7: return 15;
        case 8: return 10;
        case 12: return 1;
        case 91: return 7;
        case 92: return 8;
        case 93: return 9;
        case -1: return 119;
        case -2: return 16;
        case -3: return 17;
        case -4: return 118;
        case -95: return 23;
        case -96: return 24;
        case -97: return 125;
        case -98: return 18;
        case -99: return 19;
        case -350: return 25;
        default: return 0;
    }
}

// Also fills _sqlCode and _sqlState, so it must run before these members are passed on to raise,
// and while the failing handle still exists.
TQString TQDatastoreDefTabra::_sqlErrorText(void* environment, void* connection, void* statement, const char* tag) {
    return PCliDiagnostic::errorText(environment, connection, statement, tag, "", _sqlCode, _sqlState);
}

void TQDatastoreDefTabra::_requireConnection(const char* function) {
    tqDatastore* datastore = getDatastore();
    if (!datastore || !datastore->isConnected()) vloRaiseCore<TQDatastoreError>(310, function, "");
}

void TQDatastoreDefTabra::_split(const char* name, TQString& schema, TQString& table, int& qualified,
                                 const char* bareSchema) {
    PParseSeparatedString parts(name ? name : "", '.', 1);
    unsigned long n = parts.numberOfStrings();
    if (n == 0) throwUsageError(303, "TQDatastoreDefTabra::_split", "");
    auto* datastore = static_cast<TQDatastoreTabra*>(getDatastore());
    const PCliDialect& dialect = PCliTabra::dialect(datastore ? handleOf(datastore->connection()) : nullptr);
    table = PCliTabra::catalogueName(parts.string(n), dialect);
    qualified = n >= 2 ? 1 : 0;
    if (qualified) schema = PCliTabra::catalogueName(parts.string(n - 1), dialect);
    else schema = bareSchema && *bareSchema ? TQString(bareSchema) : _schemaName;
}

tqEntityDef* TQDatastoreDefTabra::createEntity() { return new TQTableDefTabra(getDatastore()); }

// The name arguments are search patterns, with % for any run of characters and _ for any single
// one. A null pattern becomes an empty text, and an empty schema is passed to the client as null.
tqCollection* TQDatastoreDefTabra::_listEntities(const char* tablePattern, const char* schemaPattern,
                                                 const char* tableTypes) {
    const char* const function = "TQDatastoreDefTabra::_listEntities";
    _requireConnection(function);
    auto* datastore = static_cast<TQDatastoreTabra*>(getDatastore());
    const PTabraClient& cli = PCliTabra::cli();
    void* env = handleOf(datastore->environment());
    void* dbc = handleOf(datastore->connection());

    TQString table(tablePattern ? tablePattern : "");
    const char* lastDot = std::strrchr(table, '.');
    // A schema written into the table pattern is dropped: HR.ST% searches for ST%, and
    // schemaPattern alone restricts the schema.
    if (lastDot) table = TQString(lastDot + 1);
    TQString schema(schemaPattern ? schemaPattern : "");
    TQString types(tableTypes ? tableTypes : "");
    const PCliDialect& dialect = PCliTabra::dialect(dbc);

    // One fetched row, with each indicator next to its text. Binding is row-wise: the client is
    // given the addresses in rows[0] and sizeof(Row), and writes row i at those addresses plus i
    // times that size.
    struct Row {
        SQLLEN nameIndicator;
        char name[129];
        SQLLEN schemaIndicator;
        char schema[129];
        SQLLEN typeIndicator;
        char type[129];
        SQLLEN remarksIndicator;
        char remarks[255];
    };
    std::vector<Row> rows(BLOCK_ROWS);
    std::vector<SQLUSMALLINT> status(BLOCK_ROWS);
    SQLULEN fetched = 0;

    std::unique_ptr<TQSequentialCollection> listing(new TQSequentialCollection());
    // Declared after the buffers it is bound to, so its destructor unbinds them before they are
    // freed.
    Statement stmt;
    // Reads the diagnostics first, then destroys the definitions collected so far, then raises.
    // release() keeps the unique_ptr from deleting the collection a second time.
    auto fail = [&](const char* tag) {
        TQString message = _sqlErrorText(env, dbc, stmt.handle, tag);
        destroyListing<TQTableDefTabra>(listing.release());
        PCliTabra::raise<TQDatastoreAccessError>(message, _sqlCode, _sqlState, function);
    };
    if (cli.SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt.handle) != SQL_SUCCESS) {
        stmt.handle = nullptr;
        fail("[SQLAllocHandle]");
    }
    if (!PCliTabra::ok(cli.SQLSetStmtAttr(stmt.handle, SQL_ATTR_ROW_ARRAY_SIZE,
                                          reinterpret_cast<SQLPOINTER>(BLOCK_ROWS), 0)) ||
        !PCliTabra::ok(cli.SQLSetStmtAttr(stmt.handle, SQL_ATTR_ROW_BIND_TYPE,
                                          reinterpret_cast<SQLPOINTER>(sizeof(Row)), 0)) ||
        !PCliTabra::ok(cli.SQLSetStmtAttr(stmt.handle, SQL_ATTR_ROW_STATUS_PTR, status.data(), 0)) ||
        !PCliTabra::ok(cli.SQLSetStmtAttr(stmt.handle, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0)))
        fail("[SQLSetStmtAttr]");

    // A database without schemas is asked for its tables alone.
    cli.SQLTables(stmt.handle, nullptr, 0, schema.length() ? text(schema) : nullptr, SQL_NTS, text(table), SQL_NTS, text(types), SQL_NTS);
    cli.SQLBindCol(stmt.handle, 2, SQL_C_CHAR, rows[0].schema, sizeof rows[0].schema, &rows[0].schemaIndicator);
    cli.SQLBindCol(stmt.handle, 3, SQL_C_CHAR, rows[0].name, sizeof rows[0].name, &rows[0].nameIndicator);
    cli.SQLBindCol(stmt.handle, 4, SQL_C_CHAR, rows[0].type, sizeof rows[0].type, &rows[0].typeIndicator);
    cli.SQLBindCol(stmt.handle, 5, SQL_C_CHAR, rows[0].remarks, sizeof rows[0].remarks, &rows[0].remarksIndicator);

    for (;;) {
        SQLRETURN rc = cli.SQLFetchScroll(stmt.handle, SQL_FETCH_NEXT, 0);
        if (rc == SQL_NO_DATA) break;
        if (!PCliTabra::ok(rc)) fail("[SQLFetchScroll]");
        // The last block may be short: 120 tables arrive as 50, 50 and 20 rows, and entries beyond
        // fetched do not belong to the current block.
        for (SQLULEN i = 0; i < fetched && i < BLOCK_ROWS; ++i) {
            const Row& row = rows[i];
            auto* definition = new TQTableDefTabra(datastore);
            TQString rowSchema(row.schemaIndicator == SQL_NULL_DATA ? TQString()
                                                                    : PCliTabra::presentedName(row.schema, dialect));
            TQString rowName(row.nameIndicator == SQL_NULL_DATA ? TQString() : PCliTabra::presentedName(row.name, dialect));
            // The listed name carries its schema when there is one, as in HR.STAFF, and getEntity
            // relies on this form when it compares names.
            definition->setName(rowSchema.length() ? rowSchema + "." + rowName : rowName);
            definition->setSchemaName(rowSchema);
            if (row.remarksIndicator != SQL_NULL_DATA) definition->setDescription(row.remarks);
            TQString type(row.typeIndicator == SQL_NULL_DATA ? "" : row.type);
            if (type == "TABLE") definition->setType(1);
            else if (type == "VIEW") definition->setType(4098);
            listing->addElement(TQAny(static_cast<void*>(definition)));
        }
    }
    // Back to single rows, column-wise, before the handle is released.
    cli.SQLSetStmtAttr(stmt.handle, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(1), 0);
    cli.SQLSetStmtAttr(stmt.handle, SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0);
    cli.SQLSetStmtAttr(stmt.handle, SQL_ATTR_ROW_STATUS_PTR, nullptr, 0);
    cli.SQLSetStmtAttr(stmt.handle, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
    // The caller takes over the collection and the definitions in it and has to destroy both, as
    // destroyListing does.
    return listing.release();
}

// Lists tables and views of the current schema; with an empty schema name the search is not
// limited to one.
tqCollection* TQDatastoreDefTabra::listEntities() { return _listEntities("%", _schemaName, "TABLE,VIEW"); }

// The array comes from new[] and belongs to the caller. With no tables it has length 0 but is not
// null, unlike the result of _listKeys.
TQString* TQDatastoreDefTabra::listEntityNames(long& count) {
    tqCollection* listing = listEntities();
    unsigned long n = listing->cardinality();
    auto* names = new TQString[n];
    std::unique_ptr<tqIterator> it(listing->createIterator());
    unsigned long i = 0;
    while (it->more()) names[i++] = static_cast<TQTableDefTabra*>(it->next()->value())->getName();
    it.reset();
    destroyListing<TQTableDefTabra>(listing);
    count = static_cast<long>(n);
    return names;
}

tqEntityDef* TQDatastoreDefTabra::getEntity(const char* name) {
    TQString schema, table;
    int qualified = 0;
    _split(name, schema, table, qualified);
    // Table and schema act as patterns here, so asking for A_B may also list AXB; the exact
    // comparison below sorts such rows out.
    tqCollection* listing = _listEntities(table, schema, "TABLE,VIEW");
    TQString wanted = schema.length() ? schema + "." + table : table;
    wanted.upperCase();
    TQString wantedTable(table);
    wantedTable.upperCase();
    TQTableDefTabra* found = nullptr;
    std::unique_ptr<tqIterator> it(listing->createIterator());
    while (it->more()) {
        auto* definition = static_cast<TQTableDefTabra*>(it->next()->value());
        TQString listed = definition->getName();
        listed.upperCase();
        bool match;
        // A qualified name must match as a whole. An unqualified one is compared by its table part
        // alone, so a listed HR.STAFF matches staff, both sides being in upper case by now.
        if (qualified) {
            match = listed == wanted;
        } else {
            const char* dot = std::strrchr(listed, '.');
            match = TQString(dot ? dot + 1 : static_cast<const char*>(listed)) == wantedTable;
        }
        // When several rows match, the last one is kept and the earlier match is deleted. Rows
        // that do not match are deleted at once, which is why the collection alone is deleted
        // after the loop.
        if (match) {
            delete found;
            found = definition;
        } else {
            delete definition;
        }
    }
    it.reset();
    delete listing;
    if (!found)
        throwUsageError(303, "TQDatastoreDefTabra::getEntity", TQString(" [") + name + "]");
    return found;
}

tqCollection* TQDatastoreDefTabra::listEntityAttrs(const char* tableName) {
    const char* const function = "TQDatastoreDefTabra::listEntityAttrs";
    _requireConnection(function);
    // getEntity raises 303 for an unknown table and otherwise passes on ownership, which the
    // unique_ptr takes. The definition also supplies the schema and the listed spelling of the
    // name for the column query.
    std::unique_ptr<TQTableDefTabra> table(static_cast<TQTableDefTabra*>(getEntity(tableName)));
    if (!table) throwUsageError(303, function, TQString(" [") + tableName + "]");
    // The catalogue takes names as search patterns: the table that was
    // found is named exactly, so "_" or "%" in its name cannot pull in the
    // columns of other tables.
    TQString fullName = table->getName();
    const char* dot = std::strrchr(fullName, '.');
    TQString tablePart(dot ? dot + 1 : static_cast<const char*>(fullName));
    TQString schemaPattern = PCliTabra::literalPattern(table->getSchemaName());
    TQString tablePattern = PCliTabra::literalPattern(tablePart);

    auto* datastore = static_cast<TQDatastoreTabra*>(getDatastore());
    const PTabraClient& cli = PCliTabra::cli();
    void* env = handleOf(datastore->environment());
    void* dbc = handleOf(datastore->connection());
    std::unique_ptr<TQSequentialCollection> listing(new TQSequentialCollection());
    Statement stmt;
    auto fail = [&](const char* tag) {
        TQString message = _sqlErrorText(env, dbc, stmt.handle, tag);
        destroyListing<TQColumnDefTabra>(listing.release());
        PCliTabra::raise<TQDatastoreAccessError>(message, _sqlCode, _sqlState, function);
    };
    if (cli.SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt.handle) != SQL_SUCCESS) {
        stmt.handle = nullptr;
        fail("[SQLAllocHandle]");
    }
    const PCliDialect& dialect = PCliTabra::dialect(dbc);
    SQLCHAR all[] = "%";
    if (!PCliTabra::ok(cli.SQLColumns(stmt.handle, nullptr, 0,
                                      schemaPattern.length() ? text(schemaPattern) : nullptr, SQL_NTS, text(tablePattern),
                                      SQL_NTS, all, SQL_NTS)))
        fail("[SQLColumns]");

    char columnName[129] = {0};
    char typeName[129] = {0};
    char remarks[129] = {0};
    SQLSMALLINT dataType = 0, digits = 0, nullable = 0;
    SQLINTEGER columnSize = 0;  // the client writes 4 bytes for SQL_C_SLONG
    SQLLEN nameInd = 0, typeInd = 0, typeNameInd = 0, sizeInd = 0, digitsInd = 0, nullableInd = 0, remarksInd = 0;
    // The statement delivers one row at a time into these variables, and the numbers are column
    // positions of the SQLColumns result. Each fetch overwrites the row before, so the loop copies
    // what it needs.
    if (!PCliTabra::ok(cli.SQLBindCol(stmt.handle, 4, SQL_C_CHAR, columnName, sizeof columnName, &nameInd)) ||
        !PCliTabra::ok(cli.SQLBindCol(stmt.handle, 5, SQL_C_SSHORT, &dataType, sizeof dataType, &typeInd)) ||
        !PCliTabra::ok(cli.SQLBindCol(stmt.handle, 6, SQL_C_CHAR, typeName, sizeof typeName, &typeNameInd)) ||
        !PCliTabra::ok(cli.SQLBindCol(stmt.handle, 7, SQL_C_SLONG, &columnSize, sizeof columnSize, &sizeInd)) ||
        !PCliTabra::ok(cli.SQLBindCol(stmt.handle, 9, SQL_C_SSHORT, &digits, sizeof digits, &digitsInd)) ||
        !PCliTabra::ok(cli.SQLBindCol(stmt.handle, 11, SQL_C_SSHORT, &nullable, sizeof nullable, &nullableInd)) ||
        !PCliTabra::ok(cli.SQLBindCol(stmt.handle, 12, SQL_C_CHAR, remarks, sizeof remarks, &remarksInd)))
        fail("[SQLBindCol]");

    for (;;) {
        SQLRETURN rc = cli.SQLFetch(stmt.handle);
        if (rc == SQL_NO_DATA) break;
        if (!PCliTabra::ok(rc)) fail("[SQLFetch]");
        // Each column gets a table definition of its own, because table is destroyed when this
        // method returns while the columns live on in the listing.
        auto* copy = new TQTableDefTabra(datastore);
        copy->setName(table->getName());
        copy->setSchemaName(table->getSchemaName());
        copy->setDescription(table->getDescription());
        copy->setType(table->getType());
        auto* column = new TQColumnDefTabra(datastore);
        column->setEntity(copy);
        column->setName(nameInd == SQL_NULL_DATA ? TQString() : PCliTabra::presentedName(columnName, dialect));
        // What the driver names more precisely than its code says.
        long size = columnSize;
        short scale = digits;
        short type = PCliDialect::typeFromName(dataType, typeNameInd == SQL_NULL_DATA ? "" : typeName, size, scale);
        // A changed type brings its own size and scale. Setting both indicators to 0 makes sure
        // they are stored below even if the driver reported them as null.
        if (type != dataType) sizeInd = digitsInd = 0;
        column->setType(_mapSQLTypeToAttrType(type));
        if (remarksInd != SQL_NULL_DATA) column->setDescription(remarks);
        if (digitsInd != SQL_NULL_DATA) column->setScale(scale);
        if (sizeInd != SQL_NULL_DATA) column->setSize(size);
        // Just the value 1 counts as nullable; a null or unknown answer is recorded as 0.
        column->setNullable(nullableInd != SQL_NULL_DATA && nullable == 1 ? 1 : 0);
        column->setUpdatable(1);
        column->setQueryable(1);
        listing->addElement(TQAny(static_cast<void*>(column)));
    }
    // Released step by step on success, so that a failure is raised here; the destructor ignores
    // these results.
    for (SQLUSMALLINT option : {SQLUSMALLINT(SQL_UNBIND), SQLUSMALLINT(SQL_RESET_PARAMS), SQLUSMALLINT(SQL_CLOSE)})
        if (!PCliTabra::ok(cli.SQLFreeStmt(stmt.handle, option))) fail("[SQLFreeStmt]");
    // The handle is taken out of stmt first, so the destructor does not free it a second time,
    // whatever SQLFreeHandle returns.
    SQLHSTMT handle = stmt.handle;
    stmt.handle = nullptr;
    if (cli.SQLFreeHandle(SQL_HANDLE_STMT, handle) != SQL_SUCCESS) fail("[SQLFreeStmt]");
    return listing.release();
}

TQString* TQDatastoreDefTabra::listEntityAttrNames(const char* table, long& count) {
    tqCollection* listing = listEntityAttrs(table);
    unsigned long n = listing->cardinality();
    auto* names = new TQString[n];
    std::unique_ptr<tqIterator> it(listing->createIterator());
    unsigned long i = 0;
    while (it->more()) names[i++] = static_cast<TQColumnDefTabra*>(it->next()->value())->getName();
    it.reset();
    destroyListing<TQColumnDefTabra>(listing);
    count = static_cast<long>(n);
    return names;
}

// Finds the key column names of one table, foreign or primary as the flag says. bareSchema applies
// when tableName carries no schema of its own. The array belongs to the caller; without keys it is
// nullptr and count is 0.
TQString* TQDatastoreDefTabra::_listKeys(const char* bareSchema, const char* tableName, long& count, int foreign,
                                         const char* function) {
    _requireConnection(function);
    TQString schema, table;
    int qualified = 0;
    _split(tableName, schema, table, qualified, bareSchema);
    auto* datastore = static_cast<TQDatastoreTabra*>(getDatastore());
    const PTabraClient& cli = PCliTabra::cli();
    void* env = handleOf(datastore->environment());
    void* dbc = handleOf(datastore->connection());

    const PCliDialect& dialect = PCliTabra::dialect(dbc);
    struct Row {
        SQLLEN indicator;
        char name[129];
    };
    std::vector<Row> rows(BLOCK_ROWS);
    std::vector<SQLUSMALLINT> status(BLOCK_ROWS);
    SQLULEN fetched = 0;
    std::vector<TQString> names;
    Statement stmt;
    auto fail = [&](const char* tag) {
        TQString message = _sqlErrorText(env, dbc, stmt.handle, tag);
        PCliTabra::raise<TQDatastoreAccessError>(message, _sqlCode, _sqlState, function);
    };
    if (cli.SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt.handle) != SQL_SUCCESS) {
        stmt.handle = nullptr;
        fail("[SQLAllocHandle]");
    }
    if (!PCliTabra::ok(cli.SQLSetStmtAttr(stmt.handle, SQL_ATTR_ROW_ARRAY_SIZE,
                                          reinterpret_cast<SQLPOINTER>(BLOCK_ROWS), 0)) ||
        !PCliTabra::ok(cli.SQLSetStmtAttr(stmt.handle, SQL_ATTR_ROW_BIND_TYPE,
                                          reinterpret_cast<SQLPOINTER>(sizeof(Row)), 0)) ||
        !PCliTabra::ok(cli.SQLSetStmtAttr(stmt.handle, SQL_ATTR_ROW_STATUS_PTR, status.data(), 0)) ||
        !PCliTabra::ok(cli.SQLSetStmtAttr(stmt.handle, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0)))
        fail("[SQLSetStmtAttr]");
    // The table is passed as the referencing side and the referenced side is left null, so column
    // 8 gives the table's own columns that form foreign keys. A column taking part in two foreign
    // keys is listed twice, as duplicates are not removed.
    if (foreign) {
        cli.SQLForeignKeys(stmt.handle, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0,
                           schema.length() ? text(schema) : nullptr, SQL_NTS,
                           text(table), SQL_NTS);
        cli.SQLBindCol(stmt.handle, 8, SQL_C_CHAR, rows[0].name, sizeof rows[0].name, &rows[0].indicator);
    } else {
        cli.SQLPrimaryKeys(stmt.handle, nullptr, 0, schema.length() ? text(schema) : nullptr, SQL_NTS, text(table),
                           SQL_NTS);
        cli.SQLBindCol(stmt.handle, 4, SQL_C_CHAR, rows[0].name, sizeof rows[0].name, &rows[0].indicator);
    }
    for (;;) {
        SQLRETURN rc = cli.SQLFetchScroll(stmt.handle, SQL_FETCH_NEXT, 0);
        if (rc == SQL_NO_DATA) break;
        if (!PCliTabra::ok(rc)) fail("[SQLFetchScroll]");
        // Names are copied before the next fetch reuses the block; a null name becomes an empty
        // string and still counts.
        for (SQLULEN i = 0; i < fetched && i < BLOCK_ROWS; ++i)
            names.emplace_back(rows[i].indicator == SQL_NULL_DATA ? TQString()
                                                                  : PCliTabra::presentedName(rows[i].name, dialect));
    }
    cli.SQLSetStmtAttr(stmt.handle, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(1), 0);
    cli.SQLSetStmtAttr(stmt.handle, SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0);
    cli.SQLSetStmtAttr(stmt.handle, SQL_ATTR_ROW_STATUS_PTR, nullptr, 0);
    cli.SQLSetStmtAttr(stmt.handle, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
    count = static_cast<long>(names.size());
    if (names.empty()) return nullptr;
    auto* out = new TQString[names.size()];
    for (size_t i = 0; i < names.size(); ++i) out[i] = names[i];
    return out;
}

TQString* TQDatastoreDefTabra::listPrimaryKeyNames(const char* table, long& count) {
    return _listKeys(nullptr, table, count, 0, "TQDatastoreDefTabra::listPrimaryKeyNames");
}

// The schema argument is a fallback: a table given as HR.STAFF is looked up in HR whatever schema
// says.
TQString* TQDatastoreDefTabra::listPrimaryKeyNames(const char* schema, const char* table, long& count) {
    return _listKeys(schema, table, count, 0, "TQDatastoreDefTabra::listPrimaryKeyNames");
}

TQString* TQDatastoreDefTabra::listForeignKeyNames(const char* table, long& count) {
    return _listKeys(nullptr, table, count, 1, "TQDatastoreDefTabra::listForeignKeyNames");
}

// A null or nameless entity is refused with 303; the work itself is done by the entity's own
// add().
void TQDatastoreDefTabra::add(tqEntityDef* entity) {
    if (!entity || entity->getName().length() == 0)
        throwUsageError(303, "TQDatastoreDefTabra::add");
    entity->add();
}

void TQDatastoreDefTabra::del(tqEntityDef* entity) {
    if (!entity || entity->getName().length() == 0)
        throwUsageError(303, "TQDatastoreDefTabra::del");
    entity->del();
}

// There is no administration object here, so callers must be ready for null.
tqDatastoreAdmin* TQDatastoreDefTabra::datastoreAdmin() { return nullptr; }

TQString TQDatastoreDefTabra::getSchemaName() { return _schemaName; }

// Null clears the name. The change affects listEntities and later lookups of unqualified names,
// not definitions already handed out.
void TQDatastoreDefTabra::setSchemaName(const char* schema) { _schemaName = schema ? schema : ""; }
