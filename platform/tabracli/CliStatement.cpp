#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <unordered_map>

#include "CliHandles.h"
#include "TabraFaults.h"
#include "TabraLocks.h"

namespace tabracli::detail {

Handle::~Handle() = default;

SQLRETURN Handle::error(const char* state, int native, const std::string& message) {
    diags.push_back(DiagRecord{state, native, "[tabracli] " + message});
    return SQL_ERROR;
}

void Handle::warn(const char* state, const std::string& message) {
    diags.push_back(DiagRecord{state, 0, "[tabracli] " + message});
}

std::string upperAscii(std::string s) {
    for (auto& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

SQLRETURN sqliteError(Handle& h, sqlite3* db, int rc, bool isDelete) {
    int ext = db ? sqlite3_extended_errcode(db) : rc;
    std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    switch (ext) {
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_UNIQUE: return h.error("23505", -803, "Duplicate key: " + msg);
    case SQLITE_CONSTRAINT_FOREIGNKEY:
        return isDelete ? h.error("23504", -532, "Delete restricted by a foreign key: " + msg)
                        : h.error("23503", -530, "Foreign key value not found: " + msg);
    case SQLITE_CONSTRAINT_NOTNULL: return h.error("23502", -407, "NULL assigned to a NOT NULL column: " + msg);
    case SQLITE_CONSTRAINT_CHECK: return h.error("23513", -545, "Check constraint violated: " + msg);
    default: break;
    }
    switch (ext & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return h.error("57033", -913, "Lock wait timed out: " + msg);
    case SQLITE_READONLY: return h.error("25006", -817, "The database is read-only: " + msg);
    case SQLITE_CONSTRAINT: return h.error("23000", -803, "Constraint violated: " + msg);
    case SQLITE_ERROR:
        if (msg.find("no such table") != std::string::npos) return h.error("42704", -204, msg);
        if (msg.find("no such column") != std::string::npos) return h.error("42703", -206, msg);
        if (msg.find("already exists") != std::string::npos) return h.error("42710", -601, msg);
        if (msg.find("no such function") != std::string::npos) return h.error("42884", -440, msg);
        if (msg.find("syntax error") != std::string::npos || msg.find("incomplete input") != std::string::npos)
            return h.error("42601", -104, msg);
        return h.error("42000", -901, msg);
    default: return h.error("HY000", -901, msg);
    }
}

// ---------------------------------------------------------------- connection

// BEGIN, COMMIT and ROLLBACK, which every unit of work runs, through the
// connection's kept statements.
int Conn::control(const char* sql) {
    sqlite3_stmt* st = catalogStatement(sql);
    if (st == nullptr) return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    const int stepped = sqlite3_step(st);
    const int rc = sqlite3_reset(st);
    return stepped == SQLITE_DONE ? SQLITE_OK : rc;
}

SQLRETURN Conn::beginIfNeeded(Handle& reporter) {
    if (autocommit || !sqlite3_get_autocommit(db)) return SQL_SUCCESS;
    int rc = control("BEGIN");
    return rc == SQLITE_OK ? SQL_SUCCESS : sqliteError(reporter, db, rc, false);
}

SQLRETURN Conn::endTransaction(bool commit, Handle& reporter) {
    if (!db) return reporter.error("08003", -900, "The connection is not open.");
    if (sqlite3_get_autocommit(db)) return SQL_SUCCESS;
    int rc = control(commit ? "COMMIT" : "ROLLBACK");
    if (!commit) schemaMayHaveChanged();  // a change of the schema may have been undone
    return rc == SQLITE_OK ? SQL_SUCCESS : sqliteError(reporter, db, rc, false);
}

// A unit of work that has only read holds a view of the database, which a
// commit of another connection outdates; SQLite then refuses the unit's
// first write at once (an outdated view cannot become a writer's), where a
// server at read-committed isolation writes on the rows as they now are.
// Having changed nothing and holding no cursor open, the unit loses nothing
// by ending its view and beginning again.
bool Conn::restartReadOnlyUnit() {
    if (autocommit || sqlite3_get_autocommit(db) || sqlite3_txn_state(db, "main") != SQLITE_TXN_READ) return false;
    if (isolation != SQL_TXN_READ_COMMITTED && isolation != SQL_TXN_READ_UNCOMMITTED) return false;
    for (sqlite3_stmt* p = sqlite3_next_stmt(db, nullptr); p; p = sqlite3_next_stmt(db, p))
        if (sqlite3_stmt_busy(p)) return false;
    return sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
}

void Conn::rolledBack(void* conn) {
    for (auto& kept : static_cast<Conn*>(conn)->procedureStates) kept.second->rolledBack();
}

void Conn::disconnect() {
    for (Stmt* s : stmts) s->finalize();
    dropQueries();
    for (auto& held : catalogStatements) sqlite3_finalize(held.second);
    catalogStatements.clear();
    procedureStates.clear();   // their statements go before the database
    if (db) {
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(db);
    }
    db = nullptr;
    locators.clear();
    locks.clear();
    path.clear();
    catalogReady = false;
}

// Schema names of tables live beside them: SQLite has one namespace per file.
static const char* kSchemaTable =
    "CREATE TABLE IF NOT EXISTS TABRACLI_SCHEMA(TABNAME TEXT PRIMARY KEY, TABSCHEMA TEXT NOT NULL)";

void Conn::noteCreated(const std::string& table, const std::string& tableSchema) {
    sqlite3_exec(db, kSchemaTable, nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO TABRACLI_SCHEMA VALUES(?, ?)", -1, &st, nullptr) == SQLITE_OK) {
        const std::string& sch = tableSchema.empty() ? schema : tableSchema;
        sqlite3_bind_text(st, 1, table.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, sch.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
    }
    sqlite3_finalize(st);
}

void Conn::noteDropped(const std::string& table) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "DELETE FROM TABRACLI_SCHEMA WHERE TABNAME = ?", -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, table.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
    }
    sqlite3_finalize(st);
}

sqlite3_stmt* Conn::catalogStatement(const char* sql) {
    auto held = catalogStatements.find(sql);
    if (held != catalogStatements.end()) return held->second;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return nullptr;  // tried again next time: the table it reads may come later
    }
    catalogStatements.emplace(sql, st);
    return st;
}

namespace {
std::atomic<uint64_t> generationNow{1};
}  // namespace

uint64_t schemaGeneration() { return generationNow.load(std::memory_order_acquire); }

void schemaMayHaveChanged() { generationNow.fetch_add(1, std::memory_order_acq_rel); }

bool Conn::takeQuery(const std::string& text, KeptQuery& taken) {
    if (keptQueries.empty()) return false;
    const uint64_t now = schemaGeneration();
    auto range = keptQueries.equal_range(text);
    for (auto it = range.first; it != range.second;) {
        KeptQuery& kept = it->second;
        if (kept.generation != now || sqlite3_expired(kept.st)) {
            sqlite3_finalize(kept.st);
            it = keptQueries.erase(it);
            continue;
        }
        taken = std::move(kept);
        keptQueries.erase(it);
        return true;
    }
    return false;
}

void Conn::keepQuery(const std::string& text, KeptQuery&& held) {
    sqlite3_reset(held.st);
    sqlite3_clear_bindings(held.st);
    if (held.generation != schemaGeneration()) {
        sqlite3_finalize(held.st);
        return;
    }
    if (keptQueries.size() >= kQueriesKept) {
        // The whole store goes when it is full: a program of ever new texts
        // keeps a bounded number, one of few texts keeps them all.
        dropQueries();
    }
    keptQueries.emplace(text, std::move(held));
}

void Conn::dropQueries() {
    for (auto& [text, kept] : keptQueries) sqlite3_finalize(kept.st);
    keptQueries.clear();
}

std::string Conn::schemaOf(const std::string& table) {
    std::string out = schema;
    CatalogQuery query(*this, "SELECT TABSCHEMA FROM TABRACLI_SCHEMA WHERE TABNAME = ?");
    if (query.st) {
        sqlite3_bind_text(query.st, 1, table.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(query.st) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(query.st, 0));
    }
    return out;
}

// ----------------------------------------------------------------- statement

Stmt::~Stmt() { finalize(); }

void Stmt::closeCursor() {
    current.reset();
    // Emptying a deque walks its blocks even when it holds nothing.
    if (!pending.empty()) pending.clear();
    onRow = false;
    gdColumn = 0;
    if (st) sqlite3_reset(st);
    for (auto it = conn->locators.begin(); it != conn->locators.end();) {
        if (it->second.owner == this) it = conn->locators.erase(it);
        else ++it;
    }
}

void Stmt::finalize() {
    closeCursor();
    if (st) {
        // Only queries are kept: what they give depends on the schema alone,
        // which the generation guards.
        if (prepared && analysis->kind == StatementKind::plain && conn->db && sqlite3_stmt_readonly(st) &&
            sqlite3_column_count(st) > 0)
            conn->keepQuery(sourceText, Conn::KeptQuery{st, hiddenRowid, std::move(preparedColumns), preparedGeneration});
        else
            sqlite3_finalize(st);
    }
    st = nullptr;
    prepared = false;
    hiddenRowid = false;
    preparedColumns.clear();
}

void Stmt::setResult(std::unique_ptr<ResultSource> r) {
    closeCursor();
    current = std::move(r);
    rowCount = -1;
}

const std::vector<ColumnInfo>* Stmt::columns() const {
    if (current) return &current->columns;
    if (prepared && analysis->kind == StatementKind::plain && st) return &preparedColumns;
    return nullptr;
}

SQLINTEGER Stmt::addLocator(SQLSMALLINT cType, std::string data) {
    SQLINTEGER id = conn->nextLocator++;
    conn->locators[id] = Locator{cType, std::move(data), this};
    return id;
}

SQLRETURN Stmt::_sqliteError(int rc) { return sqliteError(*this, conn->db, rc, analysis->isDelete); }

namespace {

// The reading of a text depends on the text alone, and programs prepare the
// same few texts again and again (every call of a catalogue lookup prepares
// its statements anew): each thread keeps what it read, so that only
// SQLite's own preparation is repeated. The store is emptied when full, so
// a program of ever new texts holds a bounded number.
std::shared_ptr<const Analysis> analysed(const std::string& text) {
    constexpr size_t kKept = 512;
    thread_local std::unordered_map<std::string, std::shared_ptr<const Analysis>> kept;
    auto it = kept.find(text);
    if (it != kept.end()) return it->second;
    if (kept.size() >= kKept) kept.clear();
    return kept.emplace(text, std::make_shared<const Analysis>(analyse(text))).first->second;
}

}  // namespace

const std::shared_ptr<const Analysis>& noAnalysis() {
    static const std::shared_ptr<const Analysis> none = std::make_shared<const Analysis>();
    return none;
}

SQLRETURN Stmt::prepare(std::string_view text) {
    // A call prepared again with the text it holds, or with the one it was
    // prepared for before (a statement handle kept for the same procedures)
    // has nothing to read again: it holds no SQLite statement, and its
    // analysis depends on the text alone.
    if (prepared && analysis->kind == StatementKind::call && !st) {
        closeCursor();
        if (sourceText == text) return SQL_SUCCESS;
        if (otherCall && otherCallText == text) {
            sourceText.swap(otherCallText);
            analysis.swap(otherCall);
            return SQL_SUCCESS;
        }
        otherCallText.swap(sourceText);
        otherCall = std::move(analysis);
        analysis = noAnalysis();
    }
    finalize();
    sourceText.assign(text);
    analysis = analysed(sourceText);
    if (!analysis->error.empty()) return error("42601", -104, analysis->error);
    if (analysis->kind == StatementKind::plain) {
        Conn::KeptQuery kept;
        if (conn->takeQuery(sourceText, kept)) {
            st = kept.st;
            hiddenRowid = kept.hiddenRowid;
            preparedColumns = std::move(kept.columns);
            preparedGeneration = kept.generation;
            prepared = true;
            return SQL_SUCCESS;
        }
        // Read before SQLite reads the schema: a change while it prepares
        // leaves the query unkept.
        preparedGeneration = schemaGeneration();
        if (!analysis->sqlWithRowid.empty() &&
            sqlite3_prepare_v3(conn->db, analysis->sqlWithRowid.c_str(), int(analysis->sqlWithRowid.size()),
                               SQLITE_PREPARE_PERSISTENT, &st, nullptr) == SQLITE_OK && st) {
            hiddenRowid = true;
        } else {
            if (st) sqlite3_finalize(st);
            st = nullptr;
            const char* tail = nullptr;
            int rc = sqlite3_prepare_v3(conn->db, analysis->sql.c_str(), int(analysis->sql.size()),
                                        SQLITE_PREPARE_PERSISTENT, &st, &tail);
            if (rc != SQLITE_OK) return _sqliteError(rc);
            while (tail && (*tail == ' ' || *tail == ';')) ++tail;
            if (!st || (tail && *tail)) {
                finalize();
                return error("42601", -104, "Exactly one statement is expected.");
            }
        }
        preparedColumns = describeColumns(conn->db, st, sqlite3_column_count(st) - (hiddenRowid ? 1 : 0), false);
    }
    prepared = true;
    return SQL_SUCCESS;
}

SQLRETURN Stmt::execute() {
    if (!prepared) return error("HY010", -99999, "Function sequence error: no statement prepared.");
    closeCursor();
    rowCount = -1;
    SQLRETURN rc = conn->beginIfNeeded(*this);
    if (rc != SQL_SUCCESS) return rc;
    // The texts of a fault are made only while a test has armed one.
    if (armedFaults.load(std::memory_order_relaxed) != 0) {
        std::string state, message;
        int native = 0;
        if (Faults::takeStatement(sourceText, state, native, message)) return error(state.c_str(), native, message);
    }
    switch (analysis->kind) {
    case StatementKind::plain: return _runPlain();
    case StatementKind::positioned: return _runPositioned();
    case StatementKind::call: {
        // A procedure may do anything with the database.
        const SQLRETURN called = _runCall();
        schemaMayHaveChanged();
        return called;
    }
    case StatementKind::setPath: conn->path = analysis->path; return SQL_SUCCESS;
    case StatementKind::lock:
        conn->locks.push_back(analysis->sql);
        Locks::record(sourceText);
        return SQL_SUCCESS;
    }
    return SQL_SUCCESS;
}

SQLRETURN Stmt::_bindAll(sqlite3_stmt* target) {
    int n = sqlite3_bind_parameter_count(target);
    std::string scratch;
    for (int i = 1; i <= n; ++i) {
        if (size_t(i) > params.size() || !params[size_t(i - 1)].bound)
            return error("07002", -313, "Parameter " + std::to_string(i) + " is not bound.");
        SQLRETURN rc = _bindOne(target, i, params[size_t(i - 1)], scratch);
        if (rc != SQL_SUCCESS) return rc;
    }
    return SQL_SUCCESS;
}

static std::string fileNameOf(SQLCHAR* name, SQLSMALLINT* length) {
    if (!name) return std::string();
    const char* p = reinterpret_cast<const char*>(name);
    if (!length || *length == SQL_NTS || *length < 0) return std::string(p);
    return std::string(p, size_t(*length));
}

SQLRETURN Stmt::_bindOne(sqlite3_stmt* target, int index, const ParamBinding& b, std::string& scratch) {
    bool binaryStore = isBinarySqlType(b.sqlType);
    if (b.file) {
        if (b.fileIndicator && *b.fileIndicator == SQL_NULL_DATA) {
            sqlite3_bind_null(target, index);
            return SQL_SUCCESS;
        }
        std::string name = fileNameOf(b.fileName, b.fileNameLength);
        std::ifstream in(name, std::ios::binary);
        if (!in) return error("HY000", -904, "Cannot read the file bound to parameter " + std::to_string(index) + ".");
        std::ostringstream content;
        content << in.rdbuf();
        scratch = content.str();
        if (binaryStore) sqlite3_bind_blob(target, index, scratch.data(), int(scratch.size()), SQLITE_TRANSIENT);
        else sqlite3_bind_text(target, index, scratch.data(), int(scratch.size()), SQLITE_TRANSIENT);
        return SQL_SUCCESS;
    }
    if ((b.indicator && *b.indicator == SQL_NULL_DATA) || !b.value) {
        sqlite3_bind_null(target, index);
        return SQL_SUCCESS;
    }
    SQLLEN ind = b.indicator ? *b.indicator : SQL_NTS;
    if (b.indicator && (ind == SQL_DATA_AT_EXEC || ind <= -100))
        return error("HYC00", -99999, "Data at execution time is not supported.");
    const char* p = static_cast<const char*>(b.value);
    switch (b.cType) {
    case SQL_C_CHAR:
    case SQL_C_BINARY: {
        size_t len;
        if (b.cType == SQL_C_BINARY && !b.indicator) len = size_t(b.capacity > 0 ? b.capacity : SQLLEN(b.columnSize));
        else if (ind == SQL_NTS || !b.indicator) len = b.capacity > 0 ? strnlen(p, size_t(b.capacity)) : std::strlen(p);
        else len = size_t(ind < 0 ? 0 : ind);
        if (binaryStore || (b.cType == SQL_C_BINARY && !isCharacterSqlType(b.sqlType)))
            sqlite3_bind_blob(target, index, p, int(len), SQLITE_STATIC);
        else
            sqlite3_bind_text(target, index, p, int(len), SQLITE_STATIC);
        return SQL_SUCCESS;
    }
    case SQL_C_DBCHAR: {
        size_t len;
        if (ind == SQL_NTS || !b.indicator) {
            len = 0;
            while ((b.capacity <= 0 || SQLLEN(len + 1) < b.capacity) && (p[len] || p[len + 1])) len += 2;
        } else {
            len = size_t(ind < 0 ? 0 : ind);
        }
        scratch = utf16ToUtf8(std::string_view(p, len));
        sqlite3_bind_text(target, index, scratch.data(), int(scratch.size()), SQLITE_TRANSIENT);
        return SQL_SUCCESS;
    }
    case SQL_C_SHORT:
    case SQL_C_SSHORT: sqlite3_bind_int64(target, index, *reinterpret_cast<const int16_t*>(p)); return SQL_SUCCESS;
    case SQL_C_USHORT: sqlite3_bind_int64(target, index, *reinterpret_cast<const uint16_t*>(p)); return SQL_SUCCESS;
    case SQL_C_LONG:
    case SQL_C_SLONG: sqlite3_bind_int64(target, index, *reinterpret_cast<const int32_t*>(p)); return SQL_SUCCESS;
    case SQL_C_ULONG: sqlite3_bind_int64(target, index, *reinterpret_cast<const uint32_t*>(p)); return SQL_SUCCESS;
    case SQL_C_SBIGINT:
    case SQL_C_UBIGINT: sqlite3_bind_int64(target, index, *reinterpret_cast<const int64_t*>(p)); return SQL_SUCCESS;
    case SQL_C_TINYINT:
    case SQL_C_STINYINT: sqlite3_bind_int64(target, index, *reinterpret_cast<const int8_t*>(p)); return SQL_SUCCESS;
    case SQL_C_UTINYINT:
    case SQL_C_BIT: sqlite3_bind_int64(target, index, *reinterpret_cast<const uint8_t*>(p)); return SQL_SUCCESS;
    case SQL_C_DOUBLE: sqlite3_bind_double(target, index, *reinterpret_cast<const double*>(p)); return SQL_SUCCESS;
    case SQL_C_FLOAT: sqlite3_bind_double(target, index, *reinterpret_cast<const float*>(p)); return SQL_SUCCESS;
    case SQL_C_DATE:
    case SQL_C_TYPE_DATE: scratch = formatDate(*reinterpret_cast<const DATE_STRUCT*>(p)); break;
    case SQL_C_TIME:
    case SQL_C_TYPE_TIME: scratch = formatTime(*reinterpret_cast<const TIME_STRUCT*>(p)); break;
    case SQL_C_TIMESTAMP:
    case SQL_C_TYPE_TIMESTAMP: {
        const auto& ts = *reinterpret_cast<const TIMESTAMP_STRUCT*>(p);
        if (b.sqlType == SQL_TYPE_DATE || b.sqlType == SQL_DATE) scratch = formatDate(DATE_STRUCT{ts.year, ts.month, ts.day});
        else if (b.sqlType == SQL_TYPE_TIME || b.sqlType == SQL_TIME) scratch = formatTime(TIME_STRUCT{ts.hour, ts.minute, ts.second});
        else scratch = formatTimestamp(ts);
        break;
    }
    case SQL_C_BLOB_LOCATOR:
    case SQL_C_CLOB_LOCATOR:
    case SQL_C_DBCLOB_LOCATOR: {
        auto it = conn->locators.find(*reinterpret_cast<const SQLINTEGER*>(p));
        if (it == conn->locators.end()) return error("0F001", -423, "The locator is not valid.");
        if (b.cType == SQL_C_BLOB_LOCATOR)
            sqlite3_bind_blob(target, index, it->second.data.data(), int(it->second.data.size()), SQLITE_TRANSIENT);
        else if (b.cType == SQL_C_DBCLOB_LOCATOR)
            scratch = utf16ToUtf8(it->second.data);
        else
            scratch = it->second.data;
        if (b.cType == SQL_C_BLOB_LOCATOR) return SQL_SUCCESS;
        break;
    }
    default: return error("HY003", -99999, "C type " + std::to_string(b.cType) + " is not supported.");
    }
    sqlite3_bind_text(target, index, scratch.data(), int(scratch.size()), SQLITE_TRANSIENT);
    return SQL_SUCCESS;
}

SQLRETURN Stmt::_runPlain() {
    SQLRETURN b = _bindAll(st);
    if (b != SQL_SUCCESS) return b;
    int count = sqlite3_column_count(st) - (hiddenRowid ? 1 : 0);
    if (count > 0) {
        auto r = std::make_unique<SqliteResult>(conn->db, st, hiddenRowid);
        int rc = r->prefetch();
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            SQLRETURN e = _sqliteError(rc);
            sqlite3_reset(st);
            return e;
        }
        r->columns = describeColumns(conn->db, st, count, rc == SQLITE_ROW);
        current = std::move(r);
        return SQL_SUCCESS;
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    if (rc == SQLITE_BUSY) {
        sqlite3_reset(st);
        if (conn->restartReadOnlyUnit())
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            }
    }
    if (rc != SQLITE_DONE) {
        SQLRETURN e = _sqliteError(rc);
        sqlite3_reset(st);
        return e;
    }
    rowCount = analysis->changesRows ? SQLLEN(sqlite3_changes64(conn->db)) : -1;
    sqlite3_reset(st);
    // What writes and changes no rows may have changed a schema (and a
    // rollback may have undone a change).
    if (!analysis->changesRows) schemaMayHaveChanged();
    if (!analysis->createdTable.empty()) conn->noteCreated(analysis->createdTable, analysis->createdSchema);
    if (!analysis->droppedTable.empty()) conn->noteDropped(analysis->droppedTable);
    if (analysis->searchedChange && rowCount == 0) return SQL_NO_DATA;
    return SQL_SUCCESS;
}

SQLRETURN Stmt::_runPositioned() {
    Stmt* cursor = nullptr;
    for (Stmt* s : conn->stmts)
        if (s != this && upperAscii(s->cursorName) == upperAscii(analysis->cursor)) cursor = s;
    if (!cursor) return error("34000", -504, "Cursor " + analysis->cursor + " is not defined.");
    int64_t rowid = 0;
    if (!cursor->current || !cursor->onRow) return error("24504", -508, "Cursor " + analysis->cursor + " is not on a row.");
    if (!cursor->current->rowid(rowid))
        return error("42828", -510, "Cursor " + analysis->cursor + " cannot be used to change rows.");
    std::string sql = analysis->sql + " WHERE _ROWID_ = " + std::to_string(rowid);
    sqlite3_stmt* change = nullptr;
    int rc = sqlite3_prepare_v2(conn->db, sql.c_str(), int(sql.size()), &change, nullptr);
    if (rc != SQLITE_OK) return _sqliteError(rc);
    SQLRETURN b = _bindAll(change);
    if (b != SQL_SUCCESS) {
        sqlite3_finalize(change);
        return b;
    }
    rc = sqlite3_step(change);
    if (rc != SQLITE_DONE) {
        SQLRETURN e = _sqliteError(rc);
        sqlite3_finalize(change);
        return e;
    }
    sqlite3_finalize(change);
    rowCount = SQLLEN(sqlite3_changes64(conn->db));
    if (rowCount == 0) return error("24504", -508, "Cursor " + analysis->cursor + " is not on a row.");
    if (analysis->isDelete) cursor->onRow = false;   // between rows until the next fetch
    return SQL_SUCCESS;
}

static std::string unquoteLiteral(const std::string& text) {
    if (text.size() < 2 || text.front() != '\'') return text;
    std::string out;
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        out += text[i];
        if (text[i] == '\'') ++i;
    }
    return out;
}

// A marker's parameter takes its binding's description and buffers.
static inline void takeBinding(ProcedureParam& p, const ParamBinding& b) {
    p.direction = b.direction;
    p.cType = b.cType;
    p.sqlType = b.sqlType;
    p.columnSize = b.columnSize;
    p.decimalDigits = b.digits;
    p.buffer = b.value;
    p.capacity = b.capacity;
    p.lengthOrIndicator = b.indicator;
}

// The call's parameters in the order of its arguments: a marker takes its
// binding, a literal is kept by the statement for the call's length.
SQLRETURN Stmt::_callParams(ProcedureCall& call) {
    // Emptying a deque walks its blocks even when it holds nothing, and
    // nearly every call has no literal.
    if (!literals.empty()) literals.clear();
    if (!literalLengths.empty()) literalLengths.clear();
    if (analysis->onlyMarkers) {
        // Argument k takes the binding of marker k + 1, written over the
        // list the kept record held (a statement runs the same call again
        // and again), field by field in one pass.
        const size_t n = analysis->arguments.size();
        if (call.params.size() != n) call.params.resize(n);
        ProcedureParam* const out = call.params.data();
        const ParamBinding* const bindings = params.data();
        const size_t bound = params.size();
        for (size_t k = 0; k < n; ++k) {
            if (k >= bound || !bindings[k].bound) [[unlikely]]
                return error("07002", -313, "Parameter " + std::to_string(k + 1) + " is not bound.");
            const ParamBinding& b = bindings[k];
            ProcedureParam& p = out[k];
            p.number = int(k + 1);
            takeBinding(p, b);
        }
        return SQL_SUCCESS;
    }
    // Room for every argument at once: a call's score of parameters were
    // copied at each growth.
    call.params.clear();
    call.params.reserve(analysis->arguments.size());
    int marker = 0;
    for (size_t k = 0; k < analysis->arguments.size(); ++k) {
        // Written in its place (a call that fails here is not run).
        ProcedureParam& p = call.params.emplace_back();
        p.number = int(k + 1);
        const std::string& arg = analysis->arguments[k];
        if (arg.size() == 1 && arg[0] == '?') {
            ++marker;
            if (size_t(marker) > params.size() || !params[size_t(marker - 1)].bound)
                return error("07002", -313, "Parameter " + std::to_string(marker) + " is not bound.");
            const ParamBinding& b = params[size_t(marker - 1)];
            takeBinding(p, b);
        } else {
            bool isNull = upperAscii(arg) == "NULL";
            literals.push_back(isNull ? std::string() : unquoteLiteral(arg));
            literalLengths.push_back(isNull ? SQL_NULL_DATA : SQLLEN(literals.back().size()));
            p.buffer = literals.back().data();
            p.capacity = SQLLEN(literals.back().size() + 1);
            p.lengthOrIndicator = &literalLengths.back();
            p.columnSize = literals.back().size();
        }
    }
    return SQL_SUCCESS;
}

namespace {

// Lends a statement's kept call record to the call that runs and takes it
// back, emptied of its results and found state, however the call ends; its
// texts and its list of parameters keep their room for the next call, which
// writes every field of them again before its handler runs.
class LentCall {
public:
    LentCall(ProcedureCall& kept, bool& lent) : _lent(lent ? nullptr : &lent) {
        if (_lent == nullptr) {
            _own.emplace();
            _call = &*_own;
            return;
        }
        lent = true;
        _call = &kept;
    }
    ~LentCall() {
        if (_lent == nullptr) return;
        if (!_call->results.empty()) _call->results.clear();
        _call->found = ProcedureCall::FoundState{};
        *_lent = false;
    }
    LentCall(const LentCall&) = delete;
    LentCall& operator=(const LentCall&) = delete;
    ProcedureCall& call() const { return *_call; }

private:
    bool* _lent;
    ProcedureCall* _call;
    std::optional<ProcedureCall> _own;
};

}  // namespace

SQLRETURN Stmt::_runCall() {
    if (!_keptCall) _keptCall = std::make_unique<ProcedureCall>();
    const LentCall lent(*_keptCall, _keptCallLent);
    ProcedureCall& call = lent.call();
    // The kept texts are nearly always the ones to set: compared, not copied
    // (the lengths inline, the bytes only when they agree).
    auto set = [](std::string& to, const std::string& from) {
        if (to.size() == from.size() && std::memcmp(to.data(), from.data(), to.size()) == 0) return;
        to = from;
    };
    set(call.name, analysis->procedure);
    call.kind = DatabaseKind::tabra;
    set(call.alias, conn->alias);
    set(call.user, conn->user);
    set(call.schema, conn->schema);
    set(call.path, conn->path);
    call.db = conn->db;
    call.states = &conn->procedureStates;
    if (SQLRETURN rc = _callParams(call); rc != SQL_SUCCESS) return rc;

    const bool recording = Procedures::recording();
    // A call is recorded only while someone records: otherwise the record
    // would hold no values and be dropped at once.
    std::optional<CallRecord> rec;
    if (recording) rec.emplace(recordOf(call, true));
    auto failed = [&] {
        if (rec) rec->failed = true;
    };
    auto keep = [&] {
        if (rec) Procedures::record(std::move(*rec));
    };
    // The fault's name is spelt out only while a test has armed one.
    if (detail::armedFaults.load(std::memory_order_relaxed) != 0) {
        std::string state, message;
        int native = 0;
        if (Faults::take(("CALL " + call.name).c_str(), state, native, message)) {
            failed();
            keep();
            return error(state.c_str(), native, message);
        }
    }
    // Read before the look-up: a change while it runs is found next time.
    const unsigned long long registry = registryChanges();
    Conn::CalledHandler* slot = &conn->called[0];
    for (Conn::CalledHandler& c : conn->called) {
        if (c.analysis == analysis) {
            slot = &c;
            break;
        }
        if (c.lastRun < slot->lastRun) slot = &c;
    }
    Conn::CalledHandler& called = *slot;
    called.lastRun = ++conn->callsRun;
    std::shared_ptr<const ProcedureHandler> handler;
    if (called.analysis == analysis && called.registryChanges == registry && called.library == conn->procedures)
        handler = called.handler.lock();
    if (handler == nullptr) {
        if (!analysis->procedureSchema.empty())
            handler = Procedures::handlerOf(analysis->procedureSchema + "." + call.name, conn->procedures);
        if (handler == nullptr) handler = Procedures::handlerOf(call.name, conn->procedures);
        if (handler != nullptr)
            called = Conn::CalledHandler{analysis, conn->procedures, registry, handler, conn->callsRun};
    }
    if (handler == nullptr) {
        failed();
        keep();
        return error("42884", -440, "No procedure " + call.name + " with " + std::to_string(call.params.size()) +
                                        " parameters was found.");
    }
    try {
        (*handler)(call);
    } catch (const ProcedureError& e) {
        failed();
        keep();
        return error(e.sqlState.c_str(), e.nativeError, e.message);
    } catch (const std::exception& e) {
        failed();
        keep();
        return error("38000", -443, "Procedure " + call.name + " failed: " + e.what());
    }
    if (recording) {
        for (size_t k = 0; k < call.params.size(); ++k) {
            const ProcedureParam& p = call.params[k];
            if (!p.isOutput()) continue;
            rec->params[k].outputNull = p.isNull();
            rec->params[k].output = p.bytes();
        }
    }
    keep();
    for (size_t i = 0; i < call.results.size(); ++i) {
        auto r = std::make_unique<RowsResult>(std::move(call.results[i]));
        if (i == 0) current = std::move(r);
        else pending.push_back(std::move(r));
    }
    return SQL_SUCCESS;
}

static SQLSMALLINT defaultCType(SQLSMALLINT sqlType) {
    switch (sqlType) {
    case SQL_SMALLINT: return SQL_C_SHORT;
    case SQL_INTEGER: return SQL_C_LONG;
    case SQL_BIGINT: return SQL_C_SBIGINT;
    case SQL_REAL: return SQL_C_FLOAT;
    case SQL_FLOAT:
    case SQL_DOUBLE: return SQL_C_DOUBLE;
    case SQL_TYPE_DATE: return SQL_C_TYPE_DATE;
    case SQL_TYPE_TIME: return SQL_C_TYPE_TIME;
    case SQL_TYPE_TIMESTAMP: return SQL_C_TYPE_TIMESTAMP;
    default:
        if (isBinarySqlType(sqlType)) return SQL_C_BINARY;
        if (isGraphicSqlType(sqlType)) return SQL_C_DBCHAR;
        return SQL_C_CHAR;
    }
}

static bool isLocatorCType(SQLSMALLINT c) {
    return c == SQL_C_BLOB_LOCATOR || c == SQL_C_CLOB_LOCATOR || c == SQL_C_DBCLOB_LOCATOR;
}

// A column bound to a file: its value written there, or its indicator set
// for NULL.
[[gnu::noinline, gnu::cold]] SQLRETURN Stmt::_writeToFile(const Cell& cell, const ColumnInfo& info,
                                                          const ColBinding& b) {
    if (cell.kind == SQLITE_NULL) {
        if (b.fileIndicator) *b.fileIndicator = SQL_NULL_DATA;
        return SQL_SUCCESS;
    }
    std::string_view data = charForm(cell, info.type, _fetchScratch);
    std::string name = fileNameOf(b.fileName, b.fileNameLength);
    SQLUINTEGER options = b.fileOptions ? *b.fileOptions : SQL_FILE_OVERWRITE;
    int flags = O_WRONLY | O_CREAT | (options == SQL_FILE_CREATE ? O_EXCL : options == SQL_FILE_APPEND ? O_APPEND : O_TRUNC);
    int fd = ::open(name.c_str(), flags, 0644);
    if (fd < 0) return error("HY000", -904, "Cannot write the file bound to a column.");
    ssize_t written = ::write(fd, data.data(), data.size());
    ::close(fd);
    if (written != ssize_t(data.size())) return error("HY000", -904, "Cannot write the file bound to a column.");
    if (b.fileLength) *b.fileLength = SQLINTEGER(data.size());
    if (b.fileIndicator) *b.fileIndicator = SQLINTEGER(data.size());
    return SQL_SUCCESS;
}

[[gnu::noinline, gnu::cold]] SQLRETURN Stmt::_writeLocator(const Cell& cell, const ColumnInfo& info,
                                                           SQLSMALLINT cType, char* base, SQLLEN* indicator) {
    std::string_view data = charForm(cell, info.type, _fetchScratch);
    SQLINTEGER loc = addLocator(cType, cType == SQL_C_DBCLOB_LOCATOR ? utf8ToUtf16(data) : std::string(data));
    if (base) std::memcpy(base, &loc, sizeof loc);
    if (indicator) *indicator = sizeof loc;
    return SQL_SUCCESS;
}

[[gnu::noinline, gnu::cold]] SQLRETURN Stmt::_writeWide(const Cell& cell, const ColumnInfo& info,
                                                        const ColBinding& b, char* base, SQLLEN* indicator) {
    std::string wide = utf8ToUtf16(charForm(cell, info.type, _fetchScratch));
    return _writeOutcome(writeVariable(wide, 0, base, b.capacity, indicator, 2, nullptr));
}

[[gnu::noinline]] SQLRETURN Stmt::_writeOutcome(const Outcome& o) {
    if (o.rc == SQL_ERROR) return error(o.state, -302, o.message);
    if (o.rc == SQL_SUCCESS_WITH_INFO) warn(o.state, o.message);
    return o.rc;
}

// Every fetched row runs through here for each of its bound columns: the
// kinds most results bind are written in line, the others apart.
[[gnu::hot]] SQLRETURN Stmt::_writeColumn(const Cell& cell, const ColumnInfo& info, const ColBinding& b,
                                          SQLULEN row, SQLLEN offset) {
    SQLSMALLINT cType = b.cType == SQL_C_DEFAULT ? defaultCType(info.type.sqlType) : b.cType;
    char* base = static_cast<char*>(b.buffer);
    char* ind = reinterpret_cast<char*>(b.indicator);
    if (row == 0) {
        // The first row of a block lies at the start of its buffers, bound
        // by column or by row: one row per fetch needs no element size.
    } else if (bindType == SQL_BIND_BY_COLUMN) {
        size_t element = fixedSize(cType);
        if (!element) element = size_t(b.capacity);
        if (base) base += row * element;
        if (ind) ind += row * sizeof(SQLLEN);
    } else {
        if (base) base += row * bindType;
        if (ind) ind += row * bindType;
    }
    if (offset != 0) {
        if (base) base += offset;
        if (ind) ind += offset;
    }
    SQLLEN* indicator = reinterpret_cast<SQLLEN*>(ind);

    if (b.file) [[unlikely]]
        return _writeToFile(cell, info, b);
    if (cell.kind == SQLITE_NULL) {
        if (!indicator) [[unlikely]]
            return error("22002", -305, "A NULL value needs an indicator variable.");
        *indicator = SQL_NULL_DATA;
        return SQL_SUCCESS;
    }
    Outcome o;
    // Text kinds first, the kind most bound columns are: the kinds tested
    // here are distinct, so the order changes no outcome.
    if (cType == SQL_C_CHAR || cType == SQL_C_BINARY) {
        o = writeVariable(charForm(cell, info.type, _fetchScratch), 0, base, b.capacity, indicator,
                          cType == SQL_C_CHAR ? 1 : 0, nullptr);
    } else if (isLocatorCType(cType)) [[unlikely]] {
        return _writeLocator(cell, info, cType, base, indicator);
    } else if (cType == SQL_C_DBCHAR) [[unlikely]] {
        return _writeWide(cell, info, b, base, indicator);
    } else {
        if (!base) return SQL_SUCCESS;
        o = writeFixed(cell, cType, base, indicator);
    }
    if (o.rc != SQL_SUCCESS) [[unlikely]]
        return _writeOutcome(o);
    return SQL_SUCCESS;
}

[[gnu::hot]] SQLRETURN Stmt::fetch(SQLULEN rows) {
    if (!current) [[unlikely]] return error("24000", -501, "The cursor is not open.");
    gdColumn = 0;
    if (rows == 0) rows = 1;
    SQLULEN fetched = 0;
    SQLRETURN result = SQL_SUCCESS;
    size_t bound = std::min(cols.size(), current->columns.size());
    SqliteResult* const live = current->sqliteRows ? static_cast<SqliteResult*>(current.get()) : nullptr;
    RowsResult* const held = current->heldRows ? static_cast<RowsResult*>(current.get()) : nullptr;
    // The caller's offset of its buffers, read once: it cannot move while
    // the fetch runs.
    const SQLLEN offset = bindOffset ? *bindOffset : 0;
    for (SQLULEN r = 0; r < rows; ++r) {
        int rc = current->step();
        if (rc == SQLITE_ROW) {
            onRow = true;
            SQLUSMALLINT status = SQL_ROW_SUCCESS;
            // A held row is found once, not again for each of its cells.
            const std::vector<ResultValue>* heldRow = held ? held->currentRow() : nullptr;
            const size_t heldCells = heldRow ? heldRow->size() : 0;
            for (size_t c = 0; c < bound; ++c) {
                if (!cols[c].bound) continue;
                const Cell cell = live     ? live->liveCell(int(c))
                                  : held ? (c < heldCells ? RowsResult::cellOf((*heldRow)[c]) : Cell{})
                                         : current->cell(int(c));
                SQLRETURN w = _writeColumn(cell, current->columns[c], cols[c], r, offset);
                if (w == SQL_ERROR) status = SQL_ROW_ERROR;
                else if (w == SQL_SUCCESS_WITH_INFO && status == SQL_ROW_SUCCESS) status = SQL_ROW_SUCCESS_WITH_INFO;
            }
            if (rowStatus) rowStatus[r] = status;
            if (status == SQL_ROW_ERROR) result = rows == 1 ? SQL_ERROR : SQL_SUCCESS_WITH_INFO;
            else if (status == SQL_ROW_SUCCESS_WITH_INFO && result == SQL_SUCCESS) result = SQL_SUCCESS_WITH_INFO;
            ++fetched;
            continue;
        }
        onRow = false;
        if (rc != SQLITE_DONE) {
            SQLRETURN e = _sqliteError(rc);
            if (fetched == 0) {
                if (rowsFetched) *rowsFetched = 0;
                return e;
            }
            result = SQL_SUCCESS_WITH_INFO;
        }
        break;
    }
    if (rowStatus)
        for (SQLULEN r = fetched; r < rows; ++r) rowStatus[r] = SQL_ROW_NOROW;
    if (rowsFetched) *rowsFetched = fetched;
    if (fetched == 0) return SQL_NO_DATA;
    return result;
}

SQLRETURN Stmt::getData(SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER buffer, SQLLEN capacity, SQLLEN* ind) {
    if (!current || !onRow) return error("24000", -501, "The cursor is not on a row.");
    if (column < 1 || column > current->columns.size()) return error("07009", -99999, "Invalid column number.");
    if (column != gdColumn) {
        gdColumn = column;
        gdOffset = 0;
        gdDone = false;
    }
    if (gdDone) return SQL_NO_DATA;
    const ColumnInfo& info = current->columns[column - 1];
    Cell cell = current->cell(column - 1);
    if (cType == SQL_C_DEFAULT) cType = defaultCType(info.type.sqlType);
    if (cell.kind == SQLITE_NULL) {
        gdDone = true;
        if (!ind) return error("22002", -305, "A NULL value needs an indicator variable.");
        *ind = SQL_NULL_DATA;
        return SQL_SUCCESS;
    }
    std::string scratch;
    if (isLocatorCType(cType)) {
        std::string_view data = charForm(cell, info.type, scratch);
        SQLINTEGER loc = addLocator(cType, cType == SQL_C_DBCLOB_LOCATOR ? utf8ToUtf16(data) : std::string(data));
        if (buffer) std::memcpy(buffer, &loc, sizeof loc);
        if (ind) *ind = sizeof loc;
        gdDone = true;
        return SQL_SUCCESS;
    }
    Outcome o;
    if (cType == SQL_C_CHAR || cType == SQL_C_BINARY || cType == SQL_C_DBCHAR) {
        std::string_view data = charForm(cell, info.type, scratch);
        std::string wide;
        if (cType == SQL_C_DBCHAR) {
            wide = utf8ToUtf16(data);
            data = wide;
        }
        SQLLEN consumed = 0;
        o = writeVariable(data, gdOffset, buffer, capacity, ind, cType == SQL_C_CHAR ? 1 : cType == SQL_C_DBCHAR ? 2 : 0,
                          &consumed);
        gdOffset += consumed;
    } else {
        if (!buffer) return error("HY009", -99999, "No buffer given.");
        o = writeFixed(cell, cType, buffer, ind);
    }
    if (o.rc == SQL_ERROR) return error(o.state, -302, o.message);
    if (o.rc == SQL_SUCCESS_WITH_INFO) warn(o.state, o.message);
    else gdDone = true;
    return o.rc;
}

SQLRETURN Stmt::moreResults() {
    current.reset();
    onRow = false;
    gdColumn = 0;
    if (pending.empty()) {
        if (st) sqlite3_reset(st);
        return SQL_NO_DATA;
    }
    current = std::move(pending.front());
    pending.pop_front();
    return SQL_SUCCESS;
}

}  // namespace tabracli::detail
