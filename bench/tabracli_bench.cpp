// 100,000 rows inserted with a prepared, bound statement and fetched with
// bound columns: through the SQL/CLI stand-in, and the same work through the
// sqlite3 C API as the reference.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "TabraDataSources.h"
#include "tabracli.h"

namespace {

// Rows per iteration for both benchmarks. The insert loops, the row checks and the
// items-per-second figures all use it, so the two results stay comparable when it changes.
const int kRows = 100000;

// The SQL/CLI prototypes take unsigned, non-const text. Callers pass SQL_NTS as the length, so the
// text must end in a null character.
SQLCHAR* sql(const char* text) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(text)); }

// The static's initialiser runs once, on the first call, so the folder and data source exist
// whichever benchmark runs first or alone. mkdtemp fills in the X's in place, which is why the
// template is a writable array.
std::string& folder() {
    static std::string f = [] {
        char templ[] = "/tmp/tabracli_bench_XXXXXX";
        std::string dir = mkdtemp(templ);
        tabracli::DataSources::setFolder(dir);
        tabracli::DataSources::create({"BENCH", "bench.sqlite", {{"bench", "bench", false}}, true, ""});
        return dir;
    }();
    return f;
}

// SQL_NO_DATA counts as success here. A failure marks the benchmark as skipped but does not leave
// the caller, whose remaining statements still run.
void check(SQLRETURN rc, benchmark::State& state, const char* what) {
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) state.SkipWithError(what);
}

void BM_StandInInsertFetch(benchmark::State& state) {
    // Called only for its effect: BENCH must be registered before the connect below names it.
    folder();
    SQLHENV env;
    SQLHDBC dbc;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    check(SQLDriverConnect(dbc, nullptr, sql("DSN=BENCH;UID=bench;PWD=bench"), SQL_NTS, nullptr, 0, nullptr,
                           SQL_DRIVER_NOPROMPT), state, "connect");
    // With autocommit off, all the inserts of an iteration share one transaction, ended by
    // SQLEndTran. Otherwise each SQLExecute would commit by itself and the commits would dominate
    // the time.
    SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), SQL_IS_UINTEGER);
    SQLHSTMT s;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &s);
    for (auto _ : state) {
        // Each iteration starts from an empty table, so the fetch finds exactly kRows rows and not
        // those of earlier iterations too.
        SQLExecDirect(s, sql("drop table if exists rows_cli"), SQL_NTS);
        check(SQLExecDirect(s, sql("create table rows_cli (id integer, name varchar(40), amount double)"), SQL_NTS),
              state, "create");
        SQLINTEGER id = 0;
        char name[41];
        double amount = 0;
        // SQL_NTS has the length of the name measured at each execution; zero simply marks the two
        // numbers as not null.
        SQLLEN nameInd = SQL_NTS, zero = 0;
        check(SQLPrepare(s, sql("insert into rows_cli values(?, ?, ?)"), SQL_NTS), state, "prepare");
        // Binding stores addresses, not values. Each SQLExecute reads the variables as they are
        // then, so one set of bindings serves every row.
        SQLBindParameter(s, 1, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, 0, &id, 0, &zero);
        SQLBindParameter(s, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 40, 0, name, sizeof name, &nameInd);
        SQLBindParameter(s, 3, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &amount, 0, &zero);
        // The counter is itself bound parameter 1. Row 3 sends 3, "name 3" and 1.5.
        for (id = 0; id < kRows; ++id) {
            std::snprintf(name, sizeof name, "name %d", id);
            amount = id * 0.5;
            if (SQLExecute(s) != SQL_SUCCESS) state.SkipWithError("insert");
        }
        SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_COMMIT);
        // Drops the parameter addresses before the same variables become fetch targets.
        SQLFreeStmt(s, SQL_RESET_PARAMS);

        SQLLEN idInd, amountInd;
        check(SQLExecDirect(s, sql("select id, name, amount from rows_cli"), SQL_NTS), state, "select");
        // Columns may be bound after the execute, since the bindings take effect at the next
        // fetch. The length 0 is ignored for fixed-size types.
        SQLBindCol(s, 1, SQL_C_LONG, &id, 0, &idInd);
        SQLBindCol(s, 2, SQL_C_CHAR, name, sizeof name, &nameInd);
        SQLBindCol(s, 3, SQL_C_DOUBLE, &amount, 0, &amountInd);
        long long sum = 0;
        int rows = 0;
        while (SQLFetch(s) == SQL_SUCCESS) {
            sum += id + name[0];
            ++rows;
        }
        if (rows != kRows) state.SkipWithError("fetch");
        benchmark::DoNotOptimize(sum);
        // SQL_CLOSE ends the cursor but keeps the handle for the next iteration. SQL_UNBIND
        // forgets the column addresses, which point at variables local to this one.
        SQLFreeStmt(s, SQL_CLOSE);
        SQLFreeStmt(s, SQL_UNBIND);
        SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_COMMIT);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    // Children go before parents: the statement, then the connection once disconnected, then the
    // environment.
    SQLFreeHandle(SQL_HANDLE_STMT, s);
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
}

// The reference: the same statements straight through SQLite, on the same
// file with the same settings the stand-in uses (WAL, foreign keys).
void BM_SqliteInsertFetch(benchmark::State& state) {
    // Both benchmarks share this file, so each has its own table: rows_raw here, rows_cli above.
    std::string file = folder() + "/bench.sqlite";
    sqlite3* db;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON;", nullptr, nullptr, nullptr);
    for (auto _ : state) {
        sqlite3_exec(db, "drop table if exists rows_raw", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "create table rows_raw (id integer, name varchar(40), amount double)", nullptr, nullptr, nullptr);
        // Matches the single transaction of the other benchmark; without it every step would
        // commit its own row.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* ins;
        sqlite3_prepare_v3(db, "insert into rows_raw values(?, ?, ?)", -1, SQLITE_PREPARE_PERSISTENT, &ins, nullptr);
        char name[41];
        for (int id = 0; id < kRows; ++id) {
            std::snprintf(name, sizeof name, "name %d", id);
            sqlite3_bind_int64(ins, 1, id);
            // SQLITE_STATIC makes SQLite read the buffer without copying it, so name must not
            // change until the step is done. The next snprintf comes only after that.
            sqlite3_bind_text(ins, 2, name, -1, SQLITE_STATIC);
            sqlite3_bind_double(ins, 3, id * 0.5);
            if (sqlite3_step(ins) != SQLITE_DONE) state.SkipWithError("insert");
            // A stepped statement must be reset before it can take new values.
            sqlite3_reset(ins);
        }
        sqlite3_finalize(ins);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);

        sqlite3_stmt* sel;
        sqlite3_prepare_v2(db, "select id, name, amount from rows_raw", -1, &sel, nullptr);
        long long sum = 0;
        int rows = 0;
        while (sqlite3_step(sel) == SQLITE_ROW) {
            int id = sqlite3_column_int(sel, 0);
            const unsigned char* text = sqlite3_column_text(sel, 1);
            int n = sqlite3_column_bytes(sel, 1);
            // Copies the text into a local buffer, as the bound character column does on the other
            // side.
            std::snprintf(name, sizeof name, "%.*s", n, text);
            double amount = sqlite3_column_double(sel, 2);
            benchmark::DoNotOptimize(amount);
            sum += id + name[0];
            ++rows;
        }
        sqlite3_finalize(sel);
        if (rows != kRows) state.SkipWithError("fetch");
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    sqlite3_close(db);
}

}  // namespace

BENCHMARK(BM_StandInInsertFetch)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SqliteInsertFetch)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_MAIN();
