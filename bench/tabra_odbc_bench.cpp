// 100,000 rows of STAFF on a PostgreSQL server read as data objects through
// TQDatastoreTabra::execute over the ODBC driver manager, beside the same
// rows read with plain ODBC calls of the same driver manager: the ratio of
// the two is printed at the end of the run beside the bound it must stay
// under. The server is one of the run's own (scripts/odbc-databases.sh),
// stopped at the end; without the driver manager, the driver and the server
// installed (scripts/deps.sh) the benchmark says so and measures nothing.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <stdlib.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "RatioReporter.h"
#include "TQHandle.h"
#include "os/OsSpawn.h"
#include "tabracli.h"
#include "support/TabraFetch.h"
#include "vlotabra.h"

namespace {

constexpr int ROWS = 100000;
// Fetching rows as data objects may cost at most this many times the raw calls.
constexpr double BOUND = 1.5;
constexpr const char* QUERY = "SELECT ID, NAME, SALARY, HIRED FROM STAFF";
constexpr const char* DSN = "PGLIB";

// The driver manager's own functions, for the reference.
struct Odbc {
    decltype(&::SQLAllocHandle) allocHandle = nullptr;
    decltype(&::SQLExecDirect) execDirect = nullptr;
    decltype(&::SQLBindCol) bindCol = nullptr;
    decltype(&::SQLFetch) fetch = nullptr;
    decltype(&::SQLFreeStmt) freeStmt = nullptr;
    decltype(&::SQLEndTran) endTran = nullptr;

    bool load() {
        void* library = dlopen("libodbc.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!library) return false;
        allocHandle = reinterpret_cast<decltype(allocHandle)>(dlsym(library, "SQLAllocHandle"));
        execDirect = reinterpret_cast<decltype(execDirect)>(dlsym(library, "SQLExecDirect"));
        bindCol = reinterpret_cast<decltype(bindCol)>(dlsym(library, "SQLBindCol"));
        fetch = reinterpret_cast<decltype(fetch)>(dlsym(library, "SQLFetch"));
        freeStmt = reinterpret_cast<decltype(freeStmt)>(dlsym(library, "SQLFreeStmt"));
        endTran = reinterpret_cast<decltype(endTran)>(dlsym(library, "SQLEndTran"));
        return allocHandle && execDirect && bindCol && fetch && freeStmt && endTran;
    }
};

Odbc odbc;
std::string folder;

bool run(const std::vector<std::string>& argv) {
    pid_t child = 0;
    os::ProgramStreams streams;
    streams.output = folder + ".log";
    streams.errorToOutput = true;
    return os::startProgram(argv, streams, child) == 0 && os::waitProgram(child) == 0;
}

// The server, the data source files and the filled table; false, with the
// reason printed, when any is missing.
bool setUp() {
    char made[] = "/tmp/vlo-odbc-bench-XXXXXX";
    if (!mkdtemp(made)) return false;
    folder = made;
    if (!run({VLO_SOURCE_DIR "/scripts/odbc-databases.sh", "start", folder})) {
        std::fprintf(stderr, "no PostgreSQL server or ODBC driver (see %s.log)\n", folder.c_str());
        return false;
    }
    setenv("ODBCSYSINI", folder.c_str(), 1);
    setenv("ODBCINI", (folder + "/odbc.ini").c_str(), 1);
    setenv("VLO_SQLCLI_LIBRARY", "libodbc.so.2", 1);
    if (!odbc.load()) return false;
    TQDatastoreTabra ds;
    ds.connect(DSN, "bob", "bobpw", "");
    delete ds.execute("CREATE TABLE STAFF(ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), SALARY DECIMAL(9,2), "
                      "HIRED DATE, PHOTO BLOB)",
                      4, nullptr);
    delete ds.execute("INSERT INTO STAFF(ID, NAME, SALARY, HIRED) SELECT i, 'Staff member ' || i, "
                      "(1000 + i % 5000) + (i % 100) / 100.0, DATE '2020-01-02' FROM generate_series(1, 100000) i",
                      4, nullptr);
    ds.commit();
    ds.disconnect();
    return true;
}

void tearDown() {
    if (folder.empty()) return;
    run({VLO_SOURCE_DIR "/scripts/odbc-databases.sh", "stop", folder});
    std::remove((folder + ".log").c_str());
}

void BM_TabraExecuteDDOsPostgreSQL(benchmark::State& state) {
    TQDatastoreTabra ds;
    ds.connect(DSN, "bob", "bobpw", "");
    bench::fetchAsDataObjects(state, ds, QUERY, ROWS);
    ds.disconnect();
}

// The reference: the same statement and columns with bound buffers only,
// on a connection made the same way.
void BM_RawODBCPostgreSQL(benchmark::State& state) {
    TQDatastoreTabra ds;
    ds.connect(DSN, "bob", "bobpw", "");
    SQLHANDLE dbc = ds.connection()->handle();
    for (auto _ : state) {
        SQLHANDLE stmt = nullptr;
        odbc.allocHandle(SQL_HANDLE_STMT, dbc, &stmt);
        std::string query = QUERY;
        odbc.execDirect(stmt, reinterpret_cast<SQLCHAR*>(query.data()), SQL_NTS);
        int32_t id = 0;
        char name[41], salary[12];
        DATE_STRUCT hired{};
        SQLLEN indicators[4];
        odbc.bindCol(stmt, 1, SQL_C_LONG, &id, sizeof id, &indicators[0]);
        odbc.bindCol(stmt, 2, SQL_C_CHAR, name, sizeof name, &indicators[1]);
        odbc.bindCol(stmt, 3, SQL_C_CHAR, salary, sizeof salary, &indicators[2]);
        odbc.bindCol(stmt, 4, SQL_C_TYPE_DATE, &hired, sizeof hired, &indicators[3]);
        long rows = 0;
        while (odbc.fetch(stmt) == SQL_SUCCESS) {
            ++rows;
            benchmark::DoNotOptimize(id);
            benchmark::DoNotOptimize(name[0]);
        }
        odbc.freeStmt(stmt, SQL_DROP);
        odbc.endTran(SQL_HANDLE_DBC, dbc, SQL_COMMIT);
        if (rows != ROWS) state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * ROWS);
    ds.disconnect();
}

}  // namespace

BENCHMARK(BM_TabraExecuteDDOsPostgreSQL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawODBCPostgreSQL)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (!setUp()) {
        std::printf("skipped: PostgreSQL through the ODBC driver manager is not available\n");
        tearDown();
        return 0;
    }
    int rc = 1;
    try {
        rc = bench::runWithRatios(argc, argv,
                                  {{"BM_TabraExecuteDDOsPostgreSQL", "BM_RawODBCPostgreSQL", BOUND, true}},
                                  {"--benchmark_repetitions=5", "--benchmark_enable_random_interleaving=true"});
    } catch (const TQException& e) {
        std::fprintf(stderr, "failed: %s\n", static_cast<const char*>(e.text(0)));
    }
    tearDown();
    return rc;
}
