#pragma once
// The client's handles. An environment owns connections, a connection owns
// its SQLite connection, its statements and the large-object locators they
// produced. Every call on a connection or one of its statements holds the
// connection's mutex, so one connection may be shared between threads; two
// connections to one file work side by side (WAL, busy time-out).

#include <linux/futex.h>
#include <pthread.h>
#include <sqlite3.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "CliSqlText.h"
#include "CliTypes.h"
#include "TabraProcedures.h"
#include "tabracli.h"

namespace tabracli::detail {

// A connection's lock: taken again by the thread that holds it (a
// procedure's handler calls back into its own connection), waited for by
// any other. Every call of the client takes it, most of them only a few
// hundred instructions of work: taken and given back without a call into
// the thread library while no other thread wants it.
class ConnMutex {
public:
    void lock() {
        const uintptr_t self = selfId();
        // Only this thread ever writes its own id here: seen, it holds the
        // lock already.
        if (_owner.load(std::memory_order_relaxed) == self) {
            ++_depth;
            return;
        }
        int idle = 0;
        if (!_state.compare_exchange_strong(idle, 1, std::memory_order_acquire, std::memory_order_relaxed))
            wait();
        _owner.store(self, std::memory_order_relaxed);
        _depth = 1;
    }
    bool try_lock() {
        const uintptr_t self = selfId();
        if (_owner.load(std::memory_order_relaxed) == self) {
            ++_depth;
            return true;
        }
        int idle = 0;
        if (!_state.compare_exchange_strong(idle, 1, std::memory_order_acquire, std::memory_order_relaxed))
            return false;
        _owner.store(self, std::memory_order_relaxed);
        _depth = 1;
        return true;
    }
    void unlock() {
        if (--_depth != 0) return;
        _owner.store(0, std::memory_order_relaxed);
        // 2: a thread may be waiting.
        if (_state.exchange(0, std::memory_order_release) == 2) futex(FUTEX_WAKE_PRIVATE, 1);
    }

private:
    static uintptr_t selfId() { return static_cast<uintptr_t>(pthread_self()); }
    void wait() {
        while (_state.exchange(2, std::memory_order_acquire) != 0) futex(FUTEX_WAIT_PRIVATE, 2);
    }
    // Sleeps while the state is still `value` (FUTEX_WAIT), or wakes `value`
    // threads sleeping on it (FUTEX_WAKE).
    void futex(int op, int value) {
        syscall(SYS_futex, reinterpret_cast<int*>(&_state), op, value, nullptr, nullptr, 0);
    }
    static_assert(sizeof(std::atomic<int>) == sizeof(int) && std::atomic<int>::is_always_lock_free);
    std::atomic<int> _state{0};   // 0 free, 1 held, 2 held with threads waiting
    std::atomic<uintptr_t> _owner{0};
    unsigned _depth = 0;
};

struct DiagRecord {
    std::string state;
    int native = 0;
    std::string message;
};

struct Handle {
    uint32_t magic;
    SQLSMALLINT type;
    std::vector<DiagRecord> diags;
    size_t nextError = 0;   // SQLError hands out each record once

    Handle(uint32_t m, SQLSMALLINT t) : magic(m), type(t) {}
    virtual ~Handle();
    void clearDiags() {
        diags.clear();
        nextError = 0;
    }
    // Failures and warnings are the rare way out of every call: kept out of
    // line, so that the code a fetched row runs through stays short.
    [[gnu::cold]] SQLRETURN error(const char* state, int native, const std::string& message);
    [[gnu::cold]] void warn(const char* state, const std::string& message);
};

const uint32_t kEnvMagic = 0x54454e56, kDbcMagic = 0x54444243, kStmtMagic = 0x5453544d;

struct Conn;
struct Stmt;

struct ColumnInfo {
    std::string name;
    TypeInfo type;
    SQLSMALLINT nullable = SQL_NULLABLE;
    std::string table;
};

struct Env : Handle {
    std::mutex mutex;
    std::vector<Conn*> conns;
    std::vector<std::string> sourceNames;   // SQLDataSources snapshot
    size_t nextSource = 0;
    bool listing = false;
    Env() : Handle(kEnvMagic, SQL_HANDLE_ENV) {}
};

struct Locator {
    SQLSMALLINT cType;
    std::string data;    // DBCLOB locators hold UTF-16
    Stmt* owner;
};

struct Conn : Handle {
    Env* env;
    ConnMutex mutex;
    sqlite3* db = nullptr;
    bool autocommit = true;
    SQLUINTEGER accessMode = SQL_MODE_READ_WRITE;
    SQLUINTEGER isolation = SQL_TXN_READ_COMMITTED;
    std::string alias, user, schema, path;
    std::string procedures;   // the procedure library the data source names, "" for none
    std::vector<std::string> locks;
    std::unordered_map<SQLINTEGER, Locator> locators;
    SQLINTEGER nextLocator = 1;
    std::vector<Stmt*> stmts;
    unsigned cursorSeq = 0;
    bool catalogReady = false;
    // What procedure libraries keep for this connection: destroyed before
    // the database closes, told of every rollback (see ConnectionState).
    ConnectionStates procedureStates;
    // The handlers its CALLs found last, each with the reading of the
    // call's text, the library and the count of the registry's changes it
    // was found for: a connection runs a few calls again and again, each
    // from a statement of its own, and finding the handler by name cost as
    // much as the call's other steps. A call found anew takes the place of
    // the one run longest ago (one taken by where its reading lies was
    // driven out at every call by another whose reading fell there too).
    struct CalledHandler {
        std::shared_ptr<const Analysis> analysis;
        std::string library;
        unsigned long long registryChanges = 0;
        std::weak_ptr<const ProcedureHandler> handler;
        unsigned long long lastRun = 0;   // the connection's count of calls then
    };
    CalledHandler called[8];
    unsigned long long callsRun = 0;
    // Installed on the database when it opens: tells the kept states.
    static void rolledBack(void* conn);

    explicit Conn(Env* e) : Handle(kDbcMagic, SQL_HANDLE_DBC), env(e) {}
    int control(const char* sql);   // an SQLite result code
    SQLRETURN beginIfNeeded(Handle& reporter);
    SQLRETURN endTransaction(bool commit, Handle& reporter);
    // Ends and begins again a unit of work that has only read, holds no
    // statement open and runs at read-committed isolation or below; false
    // (and nothing done) for any other.
    bool restartReadOnlyUnit();
    void disconnect();
    void noteCreated(const std::string& table, const std::string& schema);
    void noteDropped(const std::string& table);
    std::string schemaOf(const std::string& table);
    // The catalogue functions' own queries (static texts), prepared once for
    // the connection and finalized when it closes: preparing them was most
    // of the cost of a catalogue call. Null when `sql` cannot be prepared.
    sqlite3_stmt* catalogStatement(const char* sql);
    std::unordered_map<const char*, sqlite3_stmt*> catalogStatements;

    // Queries that their statements gave up (freed, or prepared again), kept
    // by their text as a client's statement cache keeps them: preparing the
    // same text again takes one, reset and unbound, where SQLite's own
    // preparation was most of the cost of a short query. A kept query is
    // used only under the schema generation it was prepared in (see
    // schemaMayHaveChanged), so that none outlives a change of the schema
    // made through this client, by any connection.
    struct KeptQuery {
        sqlite3_stmt* st = nullptr;
        bool hiddenRowid = false;
        std::vector<ColumnInfo> columns;
        uint64_t generation = 0;
    };
    static constexpr size_t kQueriesKept = 64;
    std::unordered_multimap<std::string, KeptQuery> keptQueries;
    // Hands over a query kept for `text` that is still valid; false when
    // there is none.
    bool takeQuery(const std::string& text, KeptQuery& taken);
    // Keeps the query `held` of `text`, or finalizes it.
    void keepQuery(const std::string& text, KeptQuery&& held);
    void dropQueries();
};

// The schema generation of the process: every statement run through this
// client that may change a schema (one that writes but changes no rows, a
// procedure, a rollback) starts a new one, which no query kept before may
// be used in.
uint64_t schemaGeneration();
void schemaMayHaveChanged();

// One use of a catalogue query of the connection: reset and unbound when
// the use ends, so that it holds no read transaction between calls.
class CatalogQuery {
public:
    CatalogQuery(Conn& conn, const char* sql) : st(conn.catalogStatement(sql)) {}
    ~CatalogQuery() {
        if (!st) return;
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    }
    CatalogQuery(const CatalogQuery&) = delete;
    CatalogQuery& operator=(const CatalogQuery&) = delete;

    sqlite3_stmt* const st;
};

// A result set being read: rows of a query still stepping in SQLite, or rows
// already held (procedure results, catalogue listings).
class ResultSource {
public:
    virtual ~ResultSource();
    std::vector<ColumnInfo> columns;
    virtual int step() = 0;                 // SQLITE_ROW, SQLITE_DONE or an error code
    virtual Cell cell(int column) = 0;      // 0-based, on the current row
    virtual bool rowid(int64_t&) { return false; }
    // Rows still stepping in SQLite (a SqliteResult): a fetch reads their
    // cells without the virtual call, four of them a row.
    bool sqliteRows = false;
    // Rows already held (a RowsResult): a fetch finds the row once and
    // reads its cells without the virtual call either.
    bool heldRows = false;
};

class SqliteResult : public ResultSource {
public:
    SqliteResult(sqlite3* db, sqlite3_stmt* st, bool hiddenRowid);
    int prefetch();                          // steps once; the first step() hands that row out
    int step() override;
    Cell cell(int column) override;
    bool rowid(int64_t& out) override;
    Cell liveCell(int column);   // cell() without the virtual call

private:
    sqlite3_stmt* _st;
    bool _hidden;
    int _pending = -1;
    bool _done = false;
};

class RowsResult : public ResultSource {
public:
    explicit RowsResult(ResultRows rows);
    // Gives its rows to the thread's stock (takeKeptRows).
    ~RowsResult() override;
    int step() override;
    Cell cell(int column) override;
    // The current row, nullptr off the rows.
    const std::vector<ResultValue>* currentRow() const {
        return _next == 0 || _next > _rows.rows.size() ? nullptr : &_rows.rows[_next - 1];
    }
    // The cell of a held value, as cell() gives it.
    static Cell cellOf(const ResultValue& v) {
        Cell c;
        switch (v.kind) {
        case ResultValue::integer: c.kind = SQLITE_INTEGER; c.i = v.i; break;
        case ResultValue::real: c.kind = SQLITE_FLOAT; c.d = v.d; break;
        case ResultValue::text: c.kind = SQLITE_TEXT; c.p = v.s.data(); c.n = v.s.size(); break;
        case ResultValue::bytes: c.kind = SQLITE_BLOB; c.p = v.s.data(); c.n = v.s.size(); break;
        default: break;
        }
        return c;
    }

private:
    ResultRows _rows;
    size_t _next = 0;
};

// Column information of a prepared SQLite statement; with a row at hand,
// columns without a declared type are typed from their values.
std::vector<ColumnInfo> describeColumns(sqlite3* db, sqlite3_stmt* st, int count, bool haveRow);
ResultRows materialise(sqlite3* db, const std::string& select, std::string& error);

// What a parameter or column bound to a file (SQLBindFileToParam,
// SQLBindFileToCol) keeps of the call.
struct FileBinding {
    bool file = false;
    SQLCHAR* fileName = nullptr;
    SQLSMALLINT* fileNameLength = nullptr;
    SQLUINTEGER* fileOptions = nullptr;
    SQLINTEGER* fileIndicator = nullptr;
};

struct ParamBinding : FileBinding {
    bool bound = false;
    SQLSMALLINT direction = SQL_PARAM_INPUT;
    SQLSMALLINT cType = SQL_C_CHAR;
    SQLSMALLINT sqlType = SQL_VARCHAR;
    SQLULEN columnSize = 0;
    SQLSMALLINT digits = 0;
    void* value = nullptr;
    SQLLEN capacity = 0;
    SQLLEN* indicator = nullptr;
};

struct ColBinding : FileBinding {
    bool bound = false;
    SQLSMALLINT cType = SQL_C_CHAR;
    void* buffer = nullptr;
    SQLLEN capacity = 0;
    SQLLEN* indicator = nullptr;
    SQLINTEGER* fileLength = nullptr;   // SQLBindFileToCol
};

// The reading of no text, a statement's before it is first prepared.
const std::shared_ptr<const Analysis>& noAnalysis();

struct Stmt : Handle {
    Conn* conn;
    std::string sourceText;   // as the caller prepared it
    // Shared with the thread's store of texts read: a statement prepared
    // again takes the reading without copying it.
    std::shared_ptr<const Analysis> analysis = noAnalysis();
    bool prepared = false;
    sqlite3_stmt* st = nullptr;
    bool hiddenRowid = false;
    std::vector<ColumnInfo> preparedColumns;
    uint64_t preparedGeneration = 0;  // the schema generation `st` was prepared in
    std::vector<ParamBinding> params;     // index = number - 1
    std::vector<ColBinding> cols;         // index = column - 1
    std::unique_ptr<ResultSource> current;
    std::deque<std::unique_ptr<ResultSource>> pending;
    bool onRow = false;
    SQLLEN rowCount = -1;
    std::string cursorName;
    // block fetch
    SQLULEN rowArraySize = 1;
    SQLULEN bindType = SQL_BIND_BY_COLUMN;
    SQLUSMALLINT* rowStatus = nullptr;
    SQLULEN* rowsFetched = nullptr;
    SQLLEN* bindOffset = nullptr;
    // SQLGetData progress
    int gdColumn = 0;
    SQLLEN gdOffset = 0;
    bool gdDone = false;
    // The call the statement was prepared for before its current one, with
    // its reading: a handle that a connector keeps runs its few calls in
    // turn, and each came back to a text looked up again.
    std::string otherCallText;
    std::shared_ptr<const Analysis> otherCall;
    // literal arguments of a CALL, kept while the handler runs
    std::deque<std::string> literals;
    std::deque<SQLLEN> literalLengths;

    explicit Stmt(Conn* c) : Handle(kStmtMagic, SQL_HANDLE_STMT), conn(c) {}
    ~Stmt() override;

    SQLRETURN prepare(std::string_view text);
    SQLRETURN execute();
    void closeCursor();
    void finalize();
    SQLRETURN fetch(SQLULEN rows);
    SQLRETURN getData(SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER buffer, SQLLEN capacity, SQLLEN* ind);
    SQLRETURN moreResults();
    const std::vector<ColumnInfo>* columns() const;
    void setResult(std::unique_ptr<ResultSource> r);

    // catalogue functions
    SQLRETURN tables(const char* schema, const char* table, const char* types);
    SQLRETURN columnsOf(const char* schema, const char* table, const char* column);
    SQLRETURN primaryKeys(const char* schema, const char* table);
    SQLRETURN foreignKeys(const char* pkSchema, const char* pkTable, const char* fkSchema, const char* fkTable);

    // large objects
    SQLINTEGER addLocator(SQLSMALLINT cType, std::string data);

private:
    SQLRETURN _bindAll(sqlite3_stmt* target);
    SQLRETURN _bindOne(sqlite3_stmt* target, int index, const ParamBinding& b, std::string& scratch);
    SQLRETURN _runPlain();
    SQLRETURN _runPositioned();
    SQLRETURN _runCall();
    SQLRETURN _callParams(ProcedureCall& call);
    // `offset`: the caller's offset of its buffers (SQL_ATTR_ROW_BIND_OFFSET_PTR).
    SQLRETURN _writeColumn(const Cell& cell, const ColumnInfo& info, const ColBinding& b, SQLULEN row,
                           SQLLEN offset);
    // _writeColumn's kinds that few results bind (a file, a locator, wide
    // text) and its outcomes other than success.
    SQLRETURN _writeToFile(const Cell& cell, const ColumnInfo& info, const ColBinding& b);
    SQLRETURN _writeLocator(const Cell& cell, const ColumnInfo& info, SQLSMALLINT cType, char* base,
                            SQLLEN* indicator);
    SQLRETURN _writeWide(const Cell& cell, const ColumnInfo& info, const ColBinding& b, char* base,
                         SQLLEN* indicator);
    SQLRETURN _writeOutcome(const Outcome& o);
    // The number and date texts a fetch makes, kept for the statement's
    // life so that converting a column makes no string of its own.
    std::string _fetchScratch;
    // The last call's record, lent whole to the next call with the room of
    // its list of parameters and its texts: each call made and freed them.
    // A call run while another holds it (one nested in a handler) makes its
    // own. Held apart, made at the first call: a statement that only
    // queries carries none in its layout.
    std::unique_ptr<ProcedureCall> _keptCall;
    bool _keptCallLent = false;
    SQLRETURN _sqliteError(int rc);
};

SQLRETURN sqliteError(Handle& h, sqlite3* db, int rc, bool isDelete);
// Moves whenever a handler is added to the registry of procedures or taken
// from it.
unsigned long long registryChanges();
std::string upperAscii(std::string s);

}  // namespace tabracli::detail
