#include "Database.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <cstdint>
#include <string_view>

#include <sqlite3.h>

#include "Kept.h"
#include "TabraFrames.h"

namespace libserver {

Statement::~Statement() = default;

void Statement::readRow(Value* row, int count) const {
    for (int c = 0; c < count; ++c) row[c] = column(c);
}

Connection::~Connection() = default;

namespace {

// An INSERT of values alone (no SELECT): the engine plans no search by
// the values bound to it (an upsert's condition is tested on the row), and
// reads them only as it runs.
bool valuesOnly(const char* sql) {
    if (sql == nullptr) return false;
    const std::string_view text(sql);
    return text.starts_with("INSERT ") && text.find("SELECT") == std::string_view::npos &&
           text.find("select") == std::string_view::npos;
}

class SqliteStatement final : public Statement {
public:
    SqliteStatement(sqlite3_stmt* st, std::string& error)
        : _st(st),
          _error(error),
          _defines(sqlite3_sql(st) == nullptr || mayChangeSchema(sqlite3_sql(st))),
          _wide(sqlite3_bind_parameter_count(st) > 64),
          _markers(static_cast<unsigned>(std::min(sqlite3_bind_parameter_count(st), 64))),
          _valuesOnly(valuesOnly(sqlite3_sql(st))),
          _ints(std::make_unique<long long[]>(_markers)),
          _texts(_valuesOnly ? std::make_unique<BoundText[]>(_markers) : nullptr) {}
    ~SqliteStatement() override { sqlite3_finalize(_st); }

    void bind(int position, const Value& v) override {
        const unsigned place = static_cast<unsigned>(position) - 1;
        if (place < 64) {
            const uint64_t bit = uint64_t{1} << place;
            // A marker that holds the value already is not bound again: a
            // kept statement's next use binds most of its integers as the
            // last did (versions, types, codes), and each bind is a call
            // into the engine that takes the connection's lock. A marker
            // outside both masks holds null. A text is read where it lies
            // when the statement steps: one bound from the same place with
            // the same length is the binding there already, whatever the
            // bytes now hold (an add's ids and time stamps are written in
            // the room of the last add's). Only an INSERT of values is so
            // bound: the engine may plan a statement by the value of a
            // marker (a pattern, a range), and is told of each new one.
            if (v.kind == Value::text && _valuesOnly && place < _markers) {
                BoundText& last = _texts[place];
                const bool same = (_sameText & bit) != 0 && last.at == v.s.data() && last.size == v.s.size();
                _bound |= bit;
                _sameInt &= ~bit;
                if (same) return;
                _sameText |= bit;
                last = BoundText{v.s.data(), v.s.size()};
                sqlite3_bind_text(_st, position, v.s.data(), static_cast<int>(v.s.size()), SQLITE_STATIC);
                return;
            }
            _sameText &= ~bit;
            if (v.kind == Value::integer && place < _markers) {
                if ((_sameInt & bit) != 0 && _ints[place] == v.i) {
                    _bound |= bit;
                    return;
                }
                _bound |= bit;
                _sameInt |= bit;
                _ints[place] = v.i;
                sqlite3_bind_int64(_st, position, v.i);
                return;
            }
            _sameInt &= ~bit;
            if (v.kind == Value::null && ((_held | _bound) & bit) == 0) return;
            // Noted first: the bind is then the function's last call.
            _bound |= bit;
        }
        switch (v.kind) {
            case Value::integer: sqlite3_bind_int64(_st, position, v.i); break;
            case Value::real: sqlite3_bind_double(_st, position, v.d); break;
            // Read in place, without a copy: the caller keeps the value
            // until the statement is reset.
            case Value::text:
                sqlite3_bind_text(_st, position, v.s.data(), static_cast<int>(v.s.size()), SQLITE_STATIC);
                break;
            case Value::bytes:
                sqlite3_bind_blob(_st, position, v.s.data(), static_cast<int>(v.s.size()), SQLITE_STATIC);
                break;
            default: sqlite3_bind_null(_st, position);
        }
    }
    Step step() override {
        _error.clear();
        if (_held != 0) _unbindStale();
        // A statement run again once it has run needs no new preparation
        // when the schema stands: its run is what tells.
        if (_defines && sqlite3_stmt_readonly(_st) == 0) noteDefinitionRun();
        const int rc = sqlite3_step(_st);
        return rc == SQLITE_ROW ? Step::row : rc == SQLITE_DONE ? Step::done : Step::failed;
    }
    int columnCount() const override { return sqlite3_column_count(_st); }
    Value column(int c) const override {
        Value v;
        _read(c, v);
        return v;
    }
    void readRow(Value* row, int count) const override {
        for (int c = 0; c < count; ++c) _read(c, row[c]);
    }
    std::string columnName(int c) const override {
        const char* name = sqlite3_column_name(_st, c);
        return name != nullptr ? name : "";
    }
    std::string declaredType(int c) const override {
        const char* type = sqlite3_column_decltype(_st, c);
        return type != nullptr ? type : "";
    }
    void reset() override {
        sqlite3_reset(_st);
        if (_wide) {
            sqlite3_clear_bindings(_st);
            _bound = 0;
            _sameInt = 0;
            _sameText = 0;
            return;
        }
        // The markers are unbound at the next step, those the next use did
        // not bind again alone: nearly every use binds them all, and
        // unbinding each at every reset was a good part of what running a
        // kept statement again cost. Nothing reads a marker's value before
        // the step, so a value gone meanwhile is never read.
        _held |= _bound;
        _bound = 0;
    }
    bool readOnly() const override { return sqlite3_stmt_readonly(_st) != 0; }

private:
    // Column `c` into `v`, a null value. Each value made where it is kept:
    // a row's values were each made through the client's maker and their
    // texts moved twice. The column is found once, and read through its
    // value: each column call finds it again and checks the connection's
    // allocation state on its way out, three of them a text. The value is
    // read at once, by the one thread that uses the statement, before it
    // steps again. A text is appended to the value's empty text, in the room
    // it holds: an assignment makes ready for a text that overlaps its own,
    // a good part of what copying a short one takes.
    void _read(int c, Value& v) const {
        sqlite3_value* cell = sqlite3_column_value(_st, c);
        switch (sqlite3_value_type(cell)) {
            case SQLITE_INTEGER:
                v.kind = Value::integer;
                v.i = sqlite3_value_int64(cell);
                break;
            case SQLITE_FLOAT:
                v.kind = Value::real;
                v.d = sqlite3_value_double(cell);
                break;
            case SQLITE_TEXT: {
                const char* text = reinterpret_cast<const char*>(sqlite3_value_text(cell));
                v.kind = Value::text;
                v.s.clear();
                v.s.append(text, static_cast<size_t>(sqlite3_value_bytes(cell)));
                break;
            }
            case SQLITE_BLOB: {
                const char* p = static_cast<const char*>(sqlite3_value_blob(cell));
                v.kind = Value::bytes;
                v.s.clear();
                v.s.append(p ? p : "", static_cast<size_t>(sqlite3_value_bytes(cell)));
                break;
            }
            default: break;
        }
    }
    void _unbindStale() {
        const uint64_t stale = _held & ~_bound;
        for (uint64_t left = stale; left != 0; left &= left - 1) sqlite3_bind_null(_st, __builtin_ctzll(left) + 1);
        _sameInt &= ~stale;
        _sameText &= ~stale;
        _held = 0;
    }

    sqlite3_stmt* const _st;
    std::string& _error;   // the connection's
    const bool _defines;   // may change the schema when it runs
    // A statement of more markers than the masks hold unbinds them all at
    // its reset.
    const bool _wide;
    uint64_t _bound = 0;   // the markers bound since the last reset (bit 0: the first)
    uint64_t _held = 0;    // those bound before it, until the next step
    uint64_t _sameInt = 0;   // the markers that hold the integer in _ints
    uint64_t _sameText = 0;  // the markers bound to the text in _texts
    const unsigned _markers;   // those the masks hold, up to 64
    const bool _valuesOnly;
    const std::unique_ptr<long long[]> _ints;
    struct BoundText {
        const char* at;
        size_t size;
    };
    const std::unique_ptr<BoundText[]> _texts;   // only for a statement _valuesOnly
};

}  // namespace

std::unique_ptr<SqliteConnection> SqliteConnection::open(const std::string& file, bool create) {
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(file.c_str(), &db, flags, tabracli::wholeFramesVfs()) != SQLITE_OK) {
        const std::string text = db != nullptr ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw tabracli::ProcedureError{-902, "58004", text};
    }
    auto connection = std::make_unique<SqliteConnection>(db);
    connection->_owned = true;
    return connection;
}

SqliteConnection::~SqliteConnection() {
    if (_owned) sqlite3_close(_db);
}

void SqliteConnection::use(sqlite3* handle) {
    if (!_owned) _db = handle;
}

std::unique_ptr<Statement> SqliteConnection::prepare(const std::string& sql) {
    _error.clear();
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(_db, sql.c_str(), static_cast<int>(sql.size()), &st, &tail) != SQLITE_OK) {
        sqlite3_finalize(st);
        return nullptr;
    }
    // A text of blanks alone prepares to no statement.
    if (st == nullptr) {
        _error = "the text holds no statement";
        return nullptr;
    }
    // One statement a text, as every engine prepares: what follows the
    // first (blanks and semicolons aside) is refused.
    for (; tail != nullptr && *tail != '\0'; ++tail)
        if (*tail != ';' && *tail != ' ' && *tail != '\t' && *tail != '\r' && *tail != '\n') {
            sqlite3_finalize(st);
            _error = "the text holds more than one statement";
            return nullptr;
        }
    return adopt(st);
}

std::unique_ptr<Statement> SqliteConnection::adopt(sqlite3_stmt* prepared) {
    return std::make_unique<SqliteStatement>(prepared, _error);
}

bool SqliteConnection::execute(const std::string& sql) {
    _error.clear();
    char* message = nullptr;
    if (sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return true;
    // The same as the connection's own text, which lastError() answers.
    sqlite3_free(message);
    return false;
}

bool SqliteConnection::begin() { return execute("BEGIN"); }
bool SqliteConnection::beginWrite() { return execute("BEGIN IMMEDIATE"); }
bool SqliteConnection::commit() { return execute("COMMIT"); }
bool SqliteConnection::rollback() { return execute("ROLLBACK"); }

void SqliteConnection::waitForLocks(int milliseconds) { sqlite3_busy_timeout(_db, milliseconds); }

long long SqliteConnection::changes() const { return sqlite3_changes64(_db); }
long long SqliteConnection::totalChanges() const { return sqlite3_total_changes64(_db); }

std::string SqliteConnection::lastError() const { return _error.empty() ? sqlite3_errmsg(_db) : _error; }

std::string SqliteConnection::identity() const {
    const char* file = sqlite3_db_filename(_db, "main");
    return file != nullptr ? file : "";
}

std::unique_ptr<Connection> SqliteConnection::openAnother() const {
    const std::string file = identity();
    if (file.empty()) return nullptr;
    try {
        return open(file, false);
    } catch (const tabracli::ProcedureError&) {
        return nullptr;
    }
}

Connection& database(tabracli::ProcedureCall& call) {
    if (Kept* k = kept(call)) return *k->db;
    if (call.db == nullptr)
        throw tabracli::ProcedureError{-902, "58004", call.name + ": the call reaches no database"};
    // A caller that keeps nothing for its connection: the handle alone,
    // which a connection that owns nothing only points at.
    thread_local SqliteConnection loose(nullptr);
    loose.use(call.db);
    return loose;
}

void useConnection(tabracli::ProcedureCall& call, std::shared_ptr<Connection> connection) {
    keepConnection(call, std::move(connection));
}

namespace {

std::atomic<pid_t> keptProcess{0};

void forgetProcess() { keptProcess.store(0, std::memory_order_relaxed); }

}  // namespace

int thisProcess() {
    pid_t id = keptProcess.load(std::memory_order_relaxed);
    if (id != 0) return id;
    // Kept once the handler that makes a child forget it is in place.
    static const bool forgotten = pthread_atfork(nullptr, nullptr, &forgetProcess) == 0;
    id = getpid();
    if (forgotten) keptProcess.store(id, std::memory_order_relaxed);
    return id;
}

}  // namespace libserver
