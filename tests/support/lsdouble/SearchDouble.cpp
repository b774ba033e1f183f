/*
 * Stands in for KYTSEARCH: it records each call and answers with codes and rows that the test has
 * set, or with the result of running the sent query. For the latter, the handler joins the query
 * parts to one SQL text, loads the tables of an item store into a fresh in-memory SQLite database
 * and runs the text there. The settings, the recorded calls and the last statement belong to
 * SearchDouble and are used under its lock. The handler copies what it needs and lets the lock go
 * before it runs any SQL.
 */
#include "SearchDouble.h"

#include <sqlite3.h>

#include "ItemDouble.h"
#include "LibraryServerDouble.h"
#include "TabraProcedures.h"
#include "RecordedCalls.h"

namespace lsdouble {

namespace {

// The statement the query parts make: each text as sent, each marker that
// follows one as a condition that holds.
std::string joinedStatement(const std::vector<Element>& elements) {
    // Elements with other ids are passed over. The texts "WHERE " and " AND X=1" with a marker
    // between them give "WHERE 1=1 AND X=1".
    std::string sql;
    for (const Element& e : elements) {
        if (e.id == 166) {
            // Trailing zeros have to go: SQLite reads the statement up to its first zero, so one
            // left here would cut off all later parts.
            std::string text = e.value;
            while (!text.empty() && text.back() == '\0') text.pop_back();
            sql += text;
        } else if (e.id == 170) {
            sql += "1=1";
        }
    }
    return sql;
}

// Quotes a column name as an SQL identifier, so that a reserved word can be used too. A quote
// inside is doubled: A"B becomes "A""B".
std::string quotedName(const std::string& name) {
    std::string out = "\"";
    for (char c : name) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// A private database that exists for one search, so nothing carries over from one call to the
// next.
struct Database {
    sqlite3* db = nullptr;
    Database() { sqlite3_open(":memory:", &db); }
    ~Database() { sqlite3_close(db); }

    void run(const std::string& sql) {
        char* message = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) fail(message, sql);
    }
    [[noreturn]] void fail(char* message, const std::string& sql) {
        // The text is copied before the message is freed. A null message means that the caller had
        // none from sqlite3_exec, and the connection's last error is used; sqlite3_free accepts
        // null.
        std::string text = message != nullptr ? message : sqlite3_errmsg(db);
        sqlite3_free(message);
        throw tabracli::ProcedureError{-104, "42601", text + " in: " + sql};
    }

    // One table of the store; fixed-length texts lose their padding, as the
    // server compares them.
    void load(const std::string& name, const tabracli::ResultRows& table) {
        // A store table without columns still gets these four, so that a statement naming them can
        // be prepared and simply finds no rows.
        if (table.columns.empty()) {
            run("CREATE TABLE " + name + " (ITEMID, COMPONENTID, VERSIONID, PARENTCOMPID)");
            return;
        }
        std::string columns, marks;
        for (const tabracli::ResultColumn& c : table.columns) {
            columns += (columns.empty() ? "" : ", ") + quotedName(c.name);
            marks += marks.empty() ? "?" : ", ?";
        }
        // The columns are declared without a type, so SQLite keeps each value as it was bound and
        // does not convert between text and number.
        run("CREATE TABLE " + name + " (" + columns + ")");
        sqlite3_stmt* insert = nullptr;
        const std::string sql = "INSERT INTO " + name + " VALUES (" + marks + ")";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &insert, nullptr) != SQLITE_OK) fail(nullptr, sql);
        for (const auto& row : table.rows) {
            for (size_t i = 0; i < table.columns.size(); ++i) {
                const int n = static_cast<int>(i) + 1;
                // A row shorter than the column list is filled up with NULL. The conditional makes
                // a temporary value, which the reference keeps alive for the loop body.
                const tabracli::ResultValue& v = i < row.size() ? row[i] : tabracli::ResultValue{};
                switch (v.kind) {
                    case tabracli::ResultValue::integer: sqlite3_bind_int64(insert, n, v.i); break;
                    case tabracli::ResultValue::real: sqlite3_bind_double(insert, n, v.d); break;
                    case tabracli::ResultValue::text: {
                        std::string text = v.s;
                        // Only SQL_CHAR columns are trimmed: "AB  " is loaded as "AB" there but
                        // keeps its blanks in a variable-length column.
                        if (table.columns[i].sqlType == SQL_CHAR)
                            while (!text.empty() && text.back() == ' ') text.pop_back();
                        sqlite3_bind_text(insert, n, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
                        break;
                    }
                    case tabracli::ResultValue::bytes:
                        sqlite3_bind_blob(insert, n, v.s.data(), static_cast<int>(v.s.size()), SQLITE_TRANSIENT);
                        break;
                    default: sqlite3_bind_null(insert, n);
                }
            }
            sqlite3_step(insert);
            // Makes the statement ready for the next row. Old bindings survive a reset, but the
            // loop binds every column again.
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
    }
};

// Runs the statement over the named tables. `tables` maps a table name in the SQL to a view id in
// the store; an id that the store does not hold gives an empty table. The statement has to select
// five columns in the order of the fields of SearchRow.
std::vector<SearchRow> runJoined(const std::string& sql, const ItemStore& items,
                                 const std::map<std::string, long>& tables) {
    Database d;
    d.run("CREATE TABLE KYTFICTITIOUS (X); INSERT INTO KYTFICTITIOUS VALUES (1)");
    static const tabracli::ResultRows none;
    for (const auto& [name, viewId] : tables) {
        auto found = items.tables.find(viewId);
        d.load(name, found != items.tables.end() ? found->second : none);
    }
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(d.db, sql.c_str(), -1, &select, nullptr) != SQLITE_OK) d.fail(nullptr, sql);
    std::vector<SearchRow> rows;
    auto text = [&](int i) -> std::optional<std::string> {
        // NULL must be tested for first: a null text pointer cannot become a string, and
        // sqlite3_column_int64 would give 0 for it.
        if (sqlite3_column_type(select, i) == SQLITE_NULL) return std::nullopt;
        return std::string(reinterpret_cast<const char*>(sqlite3_column_text(select, i)));
    };
    auto number = [&](int i) -> std::optional<long> {
        if (sqlite3_column_type(select, i) == SQLITE_NULL) return std::nullopt;
        return static_cast<long>(sqlite3_column_int64(select, i));
    };
    int step;
    while ((step = sqlite3_step(select)) == SQLITE_ROW)
        rows.push_back({text(0), text(1), number(2), number(3), number(4)});
    // Finalized before the check, because fail throws and would otherwise leave the statement open
    // when the database is closed.
    sqlite3_finalize(select);
    if (step != SQLITE_DONE) d.fail(nullptr, sql);
    return rows;
}

}  // namespace

// The handler holds a weak pointer, so being registered does not keep the double alive. Once the
// test has let go of it, a call returns without setting anything.
struct SearchHandler {
    std::weak_ptr<SearchDouble> search;

    void operator()(tabracli::ProcedureCall& call) const {
        std::shared_ptr<SearchDouble> self = search.lock();
        if (!self) return;
        SearchCall record;
        record.countFlag = static_cast<long>(call.param(10).integer());
        const Parts block = receivedBlock(call, 12);
        // A block that cannot be read does not stop the call: it is recorded with blockError and
        // without elements.
        if (!readBlock(block.clob, block.blob, record.elements, record.blockError)) record.elements.clear();
        long codes[4];
        std::vector<SearchRow> rows;
        long count = 0;
        std::shared_ptr<ItemStore> items;
        std::map<std::string, long> tables;
        {
            // Recording and choosing the codes happen under one lock, so parallel calls cannot use
            // up the same pending failure. Failing calls are recorded too.
            std::lock_guard<std::mutex> lock(self->_lock);
            self->_calls.push_back(record);
            if (self->_failCalls > 0) {
                --self->_failCalls;
                for (int i = 0; i < 4; ++i) codes[i] = self->_failCodes[i];
            } else {
                for (int i = 0; i < 4; ++i) codes[i] = self->_codes[i];
            }
            if (codes[0] == 0) {
                rows = self->_rows;
                count = self->_count;
            }
            items = self->_items;
            tables = self->_tables;
        }
        if (items != nullptr && codes[0] == 0) {
            const std::string sql = joinedStatement(record.elements);
            {
                // Stored before the statement runs, so a test can still read it when runJoined
                // throws.
                std::lock_guard<std::mutex> lock(self->_lock);
                self->_lastStatement = sql;
            }
            // With a store set, the result of the query takes the place of the rows and the count
            // set by the test.
            rows = runJoined(sql, *items, tables);
            count = static_cast<long>(rows.size());
        }
        answerCodes(call, codes[0], codes[1], codes[2], codes[3]);
        if (codes[0] != 0) return;
        tabracli::ResultRows result;
        // Count flag 1 asks for a single row with the number. Without a store this is the value
        // from setCount, which is independent of the rows that were set.
        if (record.countFlag == 1) {
            result.columns = {{"COUNT", SQL_INTEGER, 10, 0, SQL_NO_NULLS}};
            result.rows.push_back({tabracli::ResultValue::ofInteger(count)});
            call.addResultSet(result);
            return;
        }
        result.columns = {{"ITEMID", SQL_CHAR, 26, 0, SQL_NULLABLE},
                          {"COMPONENTID", SQL_CHAR, 18, 0, SQL_NULLABLE},
                          {"VERSIONID", SQL_SMALLINT, 5, 0, SQL_NULLABLE},
                          {"COMPONENTTYPEID", SQL_INTEGER, 10, 0, SQL_NULLABLE},
                          {"ITEMTYPEID", SQL_INTEGER, 10, 0, SQL_NULLABLE}};
        auto text = [](const std::optional<std::string>& v) {
            return v ? tabracli::ResultValue::ofText(*v) : tabracli::ResultValue{};
        };
        auto number = [](const std::optional<long>& v) {
            return v ? tabracli::ResultValue::ofInteger(*v) : tabracli::ResultValue{};
        };
        result.rows.reserve(rows.size());
        for (const SearchRow& r : rows)
            result.rows.push_back({text(r.itemId), text(r.componentId), number(r.versionId), number(r.componentTypeId),
                                   number(r.itemTypeId)});
        call.addResultSet(result);
    }
};

// The caller must keep the returned pointer, because the registered handler does not own the
// double.
std::shared_ptr<SearchDouble> SearchDouble::install() {
    auto search = std::make_shared<SearchDouble>();
    tabracli::Procedures::add("KYTSEARCH", SearchHandler{search});
    return search;
}

void SearchDouble::setRows(std::vector<SearchRow> rows) {
    std::lock_guard<std::mutex> lock(_lock);
    _rows = std::move(rows);
}

// Makes numbered rows: a count of 2 gives I1 with C1 and I2 with C2, both of version 1. The lock
// is left to setRows, since std::mutex cannot be locked twice by the same thread.
void SearchDouble::setPlainRows(long count, long viewId, long itemTypeId) {
    std::vector<SearchRow> rows;
    rows.reserve(static_cast<size_t>(count));
    for (long i = 1; i <= count; ++i)
        rows.push_back({"I" + std::to_string(i), "C" + std::to_string(i), 1L, viewId, itemTypeId});
    setRows(std::move(rows));
}

void SearchDouble::setCount(long count) {
    std::lock_guard<std::mutex> lock(_lock);
    _count = count;
}

// These codes stay in force until they are set again; a return code other than 0 also holds back
// the rows.
void SearchDouble::setCodes(long returnCode, long reasonCode, long sqlCode, long sqlState) {
    std::lock_guard<std::mutex> lock(_lock);
    _codes[0] = returnCode;
    _codes[1] = reasonCode;
    _codes[2] = sqlCode;
    _codes[3] = sqlState;
}

// Takes precedence over setCodes for the given number of calls. After failNext(2, ...) the first
// two calls get these codes and the third gets those of setCodes again.
void SearchDouble::failNext(long calls, long returnCode, long reasonCode, long sqlCode, long sqlState) {
    std::lock_guard<std::mutex> lock(_lock);
    _failCalls = calls;
    _failCodes[0] = returnCode;
    _failCodes[1] = reasonCode;
    _failCodes[2] = sqlCode;
    _failCodes[3] = sqlState;
}

// The store is shared, not copied, and is loaded anew for each search, so later changes to it show
// up in the next one. A null store brings back the rows and count set by the test.
void SearchDouble::joinOver(std::shared_ptr<ItemStore> items, std::map<std::string, long> tables) {
    std::lock_guard<std::mutex> lock(_lock);
    _items = std::move(items);
    _tables = std::move(tables);
}

// Only a search over a store changes this text; a failed or plain one leaves the earlier
// statement.
std::string SearchDouble::lastStatement() const {
    std::lock_guard<std::mutex> lock(_lock);
    return _lastStatement;
}

// Returns a copy, so the caller can go through it while further calls are being recorded.
std::vector<SearchCall> SearchDouble::calls() const {
    std::lock_guard<std::mutex> lock(_lock);
    return _calls;
}

size_t SearchDouble::callCount() const {
    std::lock_guard<std::mutex> lock(_lock);
    return _calls.size();
}

}  // namespace lsdouble
