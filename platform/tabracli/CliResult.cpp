#include <cstring>

#include "CliHandles.h"

namespace tabracli::detail {

ResultSource::~ResultSource() = default;

SqliteResult::SqliteResult(sqlite3*, sqlite3_stmt* st, bool hiddenRowid) : _st(st), _hidden(hiddenRowid) {
    sqliteRows = true;
}

int SqliteResult::prefetch() {
    _pending = sqlite3_step(_st);
    return _pending;
}

[[gnu::hot]] int SqliteResult::step() {
    if (_done) return SQLITE_DONE;   // SQLite would run the statement again
    int rc;
    if (_pending >= 0) {
        rc = _pending;
        _pending = -1;
    } else {
        rc = sqlite3_step(_st);
    }
    if (rc != SQLITE_ROW) _done = true;
    return rc;
}

// The cell is read through the column's value, found once: each column
// call finds the column again and checks the connection's allocation state
// on its way out, and a text took three of them (type, text, length) for
// every row. The value is only read under the connection's lock, which
// every call of the client holds, and before the statement steps again.
Cell SqliteResult::cell(int i) { return liveCell(i); }

[[gnu::hot]] Cell SqliteResult::liveCell(int i) {
    Cell c;
    sqlite3_value* v = sqlite3_column_value(_st, i);
    c.kind = sqlite3_value_type(v);
    switch (c.kind) {
    case SQLITE_INTEGER: c.i = sqlite3_value_int64(v); break;
    case SQLITE_FLOAT: c.d = sqlite3_value_double(v); break;
    case SQLITE_TEXT:
        c.p = reinterpret_cast<const char*>(sqlite3_value_text(v));
        c.n = size_t(sqlite3_value_bytes(v));
        break;
    case SQLITE_BLOB:
        c.p = static_cast<const char*>(sqlite3_value_blob(v));
        c.n = size_t(sqlite3_value_bytes(v));
        if (!c.p) c.p = "";
        break;
    default: break;
    }
    return c;
}

bool SqliteResult::rowid(int64_t& out) {
    if (!_hidden) return false;
    int last = sqlite3_column_count(_st) - 1;
    if (sqlite3_column_type(_st, last) != SQLITE_INTEGER) return false;
    out = sqlite3_column_int64(_st, last);
    return true;
}

RowsResult::RowsResult(ResultRows rows) : _rows(std::move(rows)) {
    heldRows = true;
    // The rows' own columns are read here only: their names are taken over.
    // Each description is written in its place, with no copy to move in.
    columns.reserve(_rows.columns.size());
    for (ResultColumn& c : _rows.columns) {
        ColumnInfo& info = columns.emplace_back();
        info.name = std::move(c.name);
        info.type = TypeInfo{c.sqlType, c.size, c.scale};
        info.nullable = c.nullable;
    }
}

namespace {

using HeldRows = std::vector<std::vector<ResultValue>>;

// The thread's stock of rows let go. It is bounded: a few sets, none of
// thousands of rows, no text of more than a short value's room and some
// thousands of values in all, so that a large answer is freed as before.
struct RowStock {
    struct Set {
        HeldRows rows;
        size_t values = 0;
    };
    std::vector<Set> sets;
    size_t values = 0;
    ~RowStock();
};
constexpr size_t kSetsKept = 8, kRowsKept = 1024, kValuesKept = 16384, kTextKept = 512;

// Set once the thread's stock is gone (its end): a result set freed later
// frees its rows.
constinit thread_local bool stockGone = false;
thread_local RowStock stock;
RowStock::~RowStock() { stockGone = true; }

void keepRows(HeldRows& rows) {
    if (rows.empty() || rows.size() > kRowsKept || stockGone || stock.sets.size() >= kSetsKept) return;
    // One pass: rows that turn out too many are freed as they are.
    size_t values = stock.values;
    for (std::vector<ResultValue>& row : rows) {
        values += row.size();
        if (values > kValuesKept) return;
        for (ResultValue& v : row)
            if (v.s.capacity() > kTextKept) std::string().swap(v.s);
    }
    stock.sets.push_back(RowStock::Set{std::move(rows), values - stock.values});
    stock.values = values;
}

}  // namespace

RowsResult::~RowsResult() { keepRows(_rows.rows); }

}  // namespace tabracli::detail

namespace tabracli {

std::vector<std::vector<ResultValue>> takeKeptRows(size_t rows) {
    using detail::stock;
    if (detail::stockGone || stock.sets.empty()) return {};
    // Rows past the answer are freed: the set that fits best is taken.
    auto best = stock.sets.begin();
    for (auto s = best + 1; s != stock.sets.end(); ++s) {
        const size_t have = s->rows.size(), bestHave = best->rows.size();
        if (bestHave >= rows ? have >= rows && have < bestHave : have > bestHave) best = s;
    }
    stock.values -= best->values;
    detail::HeldRows taken = std::move(best->rows);
    if (best != stock.sets.end() - 1) *best = std::move(stock.sets.back());
    stock.sets.pop_back();
    return taken;
}

}  // namespace tabracli

namespace tabracli::detail {

int RowsResult::step() {
    if (_next >= _rows.rows.size()) {
        _next = _rows.rows.size() + 1;
        return SQLITE_DONE;
    }
    ++_next;
    return SQLITE_ROW;
}

Cell RowsResult::cell(int column) {
    const std::vector<ResultValue>* row = currentRow();
    if (!row || size_t(column) >= row->size()) return Cell{};
    return cellOf((*row)[size_t(column)]);
}

std::vector<ColumnInfo> describeColumns(sqlite3* db, sqlite3_stmt* st, int count, bool haveRow) {
    std::vector<ColumnInfo> out;
    out.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        ColumnInfo c;
        const char* name = sqlite3_column_name(st, i);
        c.name = name ? name : "";
        if (!parseDeclaredType(sqlite3_column_decltype(st, i), c.type) && haveRow) {
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_INTEGER: {
                sqlite3_int64 v = sqlite3_column_int64(st, i);
                c.type = v >= INT32_MIN && v <= INT32_MAX ? TypeInfo{SQL_INTEGER, 10, 0} : TypeInfo{SQL_BIGINT, 19, 0};
                break;
            }
            case SQLITE_FLOAT: c.type = TypeInfo{SQL_DOUBLE, 15, 0}; break;
            case SQLITE_BLOB: c.type = TypeInfo{SQL_BLOB, SQLULEN(sqlite3_column_bytes(st, i)), 0}; break;
            default: break;
            }
        }
        const char* table = sqlite3_column_table_name(st, i);
        const char* origin = sqlite3_column_origin_name(st, i);
        const char* dbName = sqlite3_column_database_name(st, i);
        if (table && origin) {
            c.table = table;
            int notNull = 0, primaryKey = 0, autoinc = 0;
            if (sqlite3_table_column_metadata(db, dbName, table, origin, nullptr, nullptr, &notNull, &primaryKey,
                                              &autoinc) == SQLITE_OK)
                c.nullable = (notNull || primaryKey) ? SQL_NO_NULLS : SQL_NULLABLE;
        }
        out.push_back(std::move(c));
    }
    return out;
}

ResultRows materialise(sqlite3* db, const std::string& select, std::string& error) {
    ResultRows rows;
    Analysis a = analyse(select);
    if (!a.error.empty()) {
        error = a.error;
        return rows;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, a.sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db);
        return rows;
    }
    int count = sqlite3_column_count(st);
    int rc;
    bool described = false;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        if (!described) {
            for (const ColumnInfo& c : describeColumns(db, st, count, true))
                rows.columns.push_back(ResultColumn{c.name, c.type.sqlType, c.type.size, c.type.scale, c.nullable});
            described = true;
        }
        std::vector<ResultValue> row;
        for (int i = 0; i < count; ++i) {
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_INTEGER: row.push_back(ResultValue::ofInteger(sqlite3_column_int64(st, i))); break;
            case SQLITE_FLOAT: row.push_back(ResultValue::ofReal(sqlite3_column_double(st, i))); break;
            case SQLITE_TEXT:
                row.push_back(ResultValue::ofText(std::string(
                    reinterpret_cast<const char*>(sqlite3_column_text(st, i)), size_t(sqlite3_column_bytes(st, i)))));
                break;
            case SQLITE_BLOB: {
                const char* p = static_cast<const char*>(sqlite3_column_blob(st, i));
                row.push_back(ResultValue::ofBytes(std::string(p ? p : "", size_t(sqlite3_column_bytes(st, i)))));
                break;
            }
            default: row.push_back(ResultValue{}); break;
            }
        }
        rows.rows.push_back(std::move(row));
    }
    if (!described)
        for (const ColumnInfo& c : describeColumns(db, st, count, false))
            rows.columns.push_back(ResultColumn{c.name, c.type.sqlType, c.type.size, c.type.scale, c.nullable});
    if (rc != SQLITE_DONE) error = sqlite3_errmsg(db);
    sqlite3_finalize(st);
    return rows;
}

}  // namespace tabracli::detail
