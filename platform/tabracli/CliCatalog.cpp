// The catalogue functions: result sets built from SQLite's own catalogue,
// with the columns and column order of the standard call-level interface.

#include <algorithm>

#include "CliHandles.h"

namespace tabracli::detail {
namespace {

ResultColumn text(const char* name, SQLULEN size = 128) { return ResultColumn{name, SQL_VARCHAR, size, 0, SQL_NULLABLE}; }
ResultColumn small(const char* name) { return ResultColumn{name, SQL_SMALLINT, 5, 0, SQL_NULLABLE}; }
ResultColumn integer(const char* name) { return ResultColumn{name, SQL_INTEGER, 10, 0, SQL_NULLABLE}; }

ResultValue str(const std::string& s) { return ResultValue::ofText(s); }
ResultValue num(long long v) { return ResultValue::ofInteger(v); }

// A pattern argument: absent or empty matches every name.
bool matches(const char* pattern, const std::string& value) {
    return !pattern || !*pattern || likeMatch(pattern, value);
}

struct Table {
    std::string name, type;
};

// Reads the whole list before returning, so the shared cached statement is reset before callers
// run further queries for each table. When the query cannot be prepared the list is empty, and the
// calls built on it return no rows.
std::vector<Table> listTables(Conn& conn) {
    std::vector<Table> out;
    // An underscore is a wildcard in LIKE, hence the escapes: sqlite_sequence is left out, while a
    // user's table named sqliteX stays in. Sorting by type puts tables before views.
    CatalogQuery query(conn,
                       "SELECT name, type FROM sqlite_master WHERE type IN ('table', 'view')"
                       " AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' AND name NOT LIKE 'TABRACLI\\_%' ESCAPE '\\'"
                       " ORDER BY type, name");
    if (sqlite3_stmt* st = query.st) {
        while (sqlite3_step(st) == SQLITE_ROW)
            out.push_back(Table{reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                                upperAscii(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)))});
    }
    return out;
}

// One column as table_info reports it. pk is the column's 1-based place within the primary key, or
// 0 outside it; dflt means something only when hasDefault is set.
struct ColumnRow {
    std::string name, declared, dflt;
    bool notNull, hasDefault;
    int pk;
};

std::vector<ColumnRow> tableInfo(Conn& conn, const std::string& table) {
    std::vector<ColumnRow> out;
    CatalogQuery query(conn, "SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?)");
    if (sqlite3_stmt* st = query.st) {
        sqlite3_bind_text(st, 1, table.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(st) == SQLITE_ROW) {
            ColumnRow r;
            r.name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            const unsigned char* t = sqlite3_column_text(st, 1);
            r.declared = t ? reinterpret_cast<const char*>(t) : "";
            r.notNull = sqlite3_column_int(st, 2) != 0;
            r.hasDefault = sqlite3_column_type(st, 3) != SQLITE_NULL;
            // The default arrives as the SQL text of its expression, so a string default keeps its
            // quotes.
            if (r.hasDefault) r.dflt = reinterpret_cast<const char*>(sqlite3_column_text(st, 3));
            r.pk = sqlite3_column_int(st, 4);
            out.push_back(r);
        }
    }
    return out;
}

// One column pair of a foreign key. Pairs of one constraint share an id, and seq counts them from
// 0; to is empty when the constraint names no parent columns.
struct ForeignKey {
    int id, seq;
    std::string table, from, to, onUpdate, onDelete;
};

std::vector<ForeignKey> foreignKeyList(Conn& conn, const std::string& table) {
    std::vector<ForeignKey> out;
    CatalogQuery query(conn, "SELECT id, seq, \"table\", \"from\", \"to\", on_update, on_delete"
                             " FROM pragma_foreign_key_list(?) ORDER BY id, seq");
    if (sqlite3_stmt* st = query.st) {
        sqlite3_bind_text(st, 1, table.c_str(), -1, SQLITE_TRANSIENT);
        // Turns SQL NULL into an empty string, which foreignKeys relies on to recognise a
        // reference without parent columns.
        auto col = [&](int i) {
            const unsigned char* t = sqlite3_column_text(st, i);
            return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
        };
        while (sqlite3_step(st) == SQLITE_ROW)
            out.push_back(ForeignKey{sqlite3_column_int(st, 0), sqlite3_column_int(st, 1), col(2), col(3), col(4),
                                     col(5), col(6)});
    }
    return out;
}

// Maps SQLite's action words to the call-level interface's rule codes; any unrecognised word falls
// through to 3.
long long rule(const std::string& r) {
    std::string u = upperAscii(r);
    if (u == "CASCADE") return 0;
    if (u == "RESTRICT") return 1;
    if (u == "SET NULL") return 2;
    if (u == "SET DEFAULT") return 4;
    return 3;   // NO ACTION
}

// Compares whole names without regard to case. Unlike matches, it knows no wildcards, so an
// underscore in a key call's table name stands for itself.
bool sameName(const std::string& a, const std::string& b) { return upperAscii(a) == upperAscii(b); }

}  // namespace

SQLRETURN Stmt::tables(const char* schema, const char* table, const char* types) {
    std::vector<std::string> wanted;
    if (types && *types) {
        std::string cur;
        // The terminating zero is handled like a comma so that the last entry is stored too.
        // Quotes and spaces are dropped: 'TABLE', 'view' becomes TABLE and VIEW, the spelling
        // listTables produces. Empty entries are skipped, and a list with nothing else in it
        // filters nothing.
        for (const char* p = types;; ++p) {
            if (!*p || *p == ',') {
                if (!cur.empty()) wanted.push_back(upperAscii(cur));
                cur.clear();
                if (!*p) break;
            } else if (*p != '\'' && *p != ' ') {
                cur += *p;
            }
        }
    }
    ResultRows rows;
    rows.columns = {text("TABLE_CAT"), text("TABLE_SCHEM"), text("TABLE_NAME"), text("TABLE_TYPE"),
                    text("REMARKS", 254)};
    for (const Table& t : listTables(*conn)) {
        std::string sch = conn->schemaOf(t.name);
        if (!matches(schema, sch) || !matches(table, t.name)) continue;
        if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), t.type) == wanted.end()) continue;
        rows.rows.push_back({ResultValue{}, str(sch), str(t.name), str(t.type), ResultValue{}});
    }
    setResult(std::make_unique<RowsResult>(std::move(rows)));
    return SQL_SUCCESS;
}

SQLRETURN Stmt::columnsOf(const char* schema, const char* table, const char* column) {
    ResultRows rows;
    rows.columns = {text("TABLE_CAT"),       text("TABLE_SCHEM"),     text("TABLE_NAME"),  text("COLUMN_NAME"),
                    small("DATA_TYPE"),      text("TYPE_NAME"),       integer("COLUMN_SIZE"),
                    integer("BUFFER_LENGTH"), small("DECIMAL_DIGITS"), small("NUM_PREC_RADIX"), small("NULLABLE"),
                    text("REMARKS", 254),    text("COLUMN_DEF", 254), small("SQL_DATA_TYPE"),
                    small("SQL_DATETIME_SUB"), integer("CHAR_OCTET_LENGTH"), integer("ORDINAL_POSITION"),
                    text("IS_NULLABLE")};
    for (const Table& t : listTables(*conn)) {
        std::string sch = conn->schemaOf(t.name);
        if (!matches(schema, sch) || !matches(table, t.name)) continue;
        int position = 0;
        for (const ColumnRow& c : tableInfo(*conn, t.name)) {
            // Counted before the name filter, so a pattern that matches only the third column
            // still reports position 3.
            ++position;
            if (!matches(column, c.name)) continue;
            TypeInfo type;
            parseDeclaredType(c.declared.c_str(), type);
            bool numeric = type.sqlType == SQL_DECIMAL || type.sqlType == SQL_NUMERIC || type.sqlType == SQL_SMALLINT ||
                           type.sqlType == SQL_INTEGER || type.sqlType == SQL_BIGINT || type.sqlType == SQL_REAL ||
                           type.sqlType == SQL_FLOAT || type.sqlType == SQL_DOUBLE;
            bool datetime = type.sqlType == SQL_TYPE_DATE || type.sqlType == SQL_TYPE_TIME ||
                            type.sqlType == SQL_TYPE_TIMESTAMP;
            // A primary-key column is reported as not nullable even when it was declared without
            // NOT NULL, a case in which table_info leaves the notnull flag at 0.
            bool nullable = !(c.notNull || c.pk > 0);
            bool character = isCharacterSqlType(type.sqlType) && !numeric && !datetime;
            // Dates and times carry the general code 9 in SQL_DATA_TYPE and their own kind in
            // SQL_DATETIME_SUB: a timestamp, type 93, gives 9 and 3. Other types repeat their code
            // and leave the subcode NULL.
            rows.rows.push_back({
                ResultValue{}, str(sch), str(t.name), str(c.name), num(type.sqlType), str(typeName(type.sqlType)),
                num(static_cast<long long>(type.size)), num(octetLength(type)),
                (numeric || type.sqlType == SQL_TYPE_TIMESTAMP) ? num(type.scale) : ResultValue{},
                numeric ? num(10) : ResultValue{}, num(nullable ? SQL_NULLABLE : SQL_NO_NULLS), ResultValue{},
                c.hasDefault ? str(c.dflt) : ResultValue{}, num(datetime ? 9 : type.sqlType),
                datetime ? num(type.sqlType - 90) : ResultValue{},
                character || isBinarySqlType(type.sqlType) ? num(octetLength(type)) : ResultValue{}, num(position),
                str(nullable ? "YES" : "NO")});
        }
    }
    setResult(std::make_unique<RowsResult>(std::move(rows)));
    return SQL_SUCCESS;
}

SQLRETURN Stmt::primaryKeys(const char* schema, const char* table) {
    ResultRows rows;
    rows.columns = {text("TABLE_CAT"), text("TABLE_SCHEM"), text("TABLE_NAME"),
                    text("COLUMN_NAME"), small("KEY_SEQ"),    text("PK_NAME")};
    // The name is compared first: a table's schema costs a query of its own.
    for (const Table& t : listTables(*conn)) {
        // Without a table name no table qualifies, and the result is empty rather than an error.
        if (!table || !sameName(table, t.name)) continue;
        std::string sch = conn->schemaOf(t.name);
        if (schema && *schema && !sameName(schema, sch)) continue;
        std::vector<ColumnRow> cols = tableInfo(*conn, t.name);
        // table_info lists columns in table order, but the key may order them differently. For
        // columns a, b with PRIMARY KEY (b, a), pk is 2 and 1, so b comes out first with KEY_SEQ
        // 1. Columns outside the key sort to the front and are skipped below.
        std::sort(cols.begin(), cols.end(), [](const ColumnRow& a, const ColumnRow& b) { return a.pk < b.pk; });
        for (const ColumnRow& c : cols)
            if (c.pk > 0) rows.rows.push_back({ResultValue{}, str(sch), str(t.name), str(c.name), num(c.pk), ResultValue{}});
    }
    setResult(std::make_unique<RowsResult>(std::move(rows)));
    return SQL_SUCCESS;
}

// Works from the referencing side: every table that passes the foreign-key filter has its
// constraints read, and the parent filter is applied to each. With only a parent named, this scans
// all tables for references to it; with both named, only keys between the two remain.
SQLRETURN Stmt::foreignKeys(const char* pkSchema, const char* pkTable, const char* fkSchema, const char* fkTable) {
    ResultRows rows;
    rows.columns = {text("PKTABLE_CAT"), text("PKTABLE_SCHEM"), text("PKTABLE_NAME"), text("PKCOLUMN_NAME"),
                    text("FKTABLE_CAT"), text("FKTABLE_SCHEM"), text("FKTABLE_NAME"), text("FKCOLUMN_NAME"),
                    small("KEY_SEQ"),    small("UPDATE_RULE"),  small("DELETE_RULE"),  text("FK_NAME"),
                    text("PK_NAME"),     small("DEFERRABILITY")};
    bool byFk = fkTable && *fkTable;
    bool byPk = pkTable && *pkTable;
    if (!byFk && !byPk) return error("HY009", -99999, "A primary-key or a foreign-key table must be named.");
    for (const Table& t : listTables(*conn)) {
        if (t.type != "TABLE") continue;
        std::string sch = conn->schemaOf(t.name);
        if (byFk && (!sameName(fkTable, t.name) || (fkSchema && *fkSchema && !sameName(fkSchema, sch)))) continue;
        for (const ForeignKey& fk : foreignKeyList(*conn, t.name)) {
            if (byPk && !sameName(pkTable, fk.table)) continue;
            std::string pkSch = conn->schemaOf(fk.table);
            if (pkSchema && *pkSchema && !sameName(pkSchema, pkSch)) continue;
            std::string to = fk.to;
            // A reference without columns means the parent's primary key. After sorting by pk, n
            // counts key columns only, since the left side of the condition stops it elsewhere.
            // With a parent key (x, y), seq 1 passes over x at n = 0 and takes y at n = 1. If the
            // parent has no such key column, the name stays empty.
            if (to.empty()) {
                int n = 0;
                std::vector<ColumnRow> cols = tableInfo(*conn, fk.table);
                std::sort(cols.begin(), cols.end(), [](const ColumnRow& a, const ColumnRow& b) { return a.pk < b.pk; });
                for (const ColumnRow& c : cols)
                    if (c.pk > 0 && n++ == fk.seq) to = c.name;
            }
            // The parent's name comes as the REFERENCES clause spells it and is upper-cased here,
            // while the child's is given as stored. KEY_SEQ starts at 1, hence seq + 1.
            // foreign_key_list reports neither constraint names nor deferrability, so the names
            // are NULL and the last cell is the same for every key.
            rows.rows.push_back({ResultValue{}, str(pkSch), str(upperAscii(fk.table)), str(to), ResultValue{}, str(sch),
                                 str(t.name), str(fk.from), num(fk.seq + 1), num(rule(fk.onUpdate)),
                                 num(rule(fk.onDelete)), ResultValue{}, ResultValue{}, num(7)});
        }
    }
    setResult(std::make_unique<RowsResult>(std::move(rows)));
    return SQL_SUCCESS;
}

}  // namespace tabracli::detail
