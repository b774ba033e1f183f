// 100,000 rows of STAFF read as data objects through TQDatastoreTabra::execute,
// beside the same rows read with plain SQL/CLI calls on the stand-in client:
// the figure that matters is the ratio of the two, printed at the end of the
// run beside the bound it must stay under.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "RatioReporter.h"
#include "TQHandle.h"
#include "TabraDataSources.h"
#include "tabracli.h"
#include "support/TabraFetch.h"
#include "vlotabra.h"

namespace {

constexpr int ROWS = 100000;
// Fetching rows as data objects may cost at most this many times the raw calls.
constexpr double BOUND = 2.0;
constexpr const char* QUERY = "SELECT ID, NAME, SALARY, HIRED FROM STAFF";

// The run's folder of data sources ("" until made): removed, with all it
// holds, once the run is over.
std::string runFolder;

// One data source with the filled table, made once for the whole run.
const char* dataSource() {
    static const bool made = [] {
        static char folder[] = "/tmp/vlo-tabra-bench-XXXXXX";
        if (!mkdtemp(folder)) return false;
        runFolder = folder;
        tabracli::DataSources::setFolder(folder);
        tabracli::DataSources::create({"BENCHDB", "bench.sqlite", {{"alice", "bench", false}}, true, "ALICE"});
        TQDatastoreTabra ds;
        ds.connect("BENCHDB", "alice", "bench", "");
        ds.execute("CREATE TABLE STAFF(ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), SALARY DECIMAL(9,2), "
                   "HIRED DATE, PHOTO BLOB)",
                   4, nullptr);
        SQLHANDLE stmt = nullptr;
        SQLAllocHandle(SQL_HANDLE_STMT, ds.connection()->handle(), &stmt);
        std::string insert = "INSERT INTO STAFF(ID, NAME, SALARY, HIRED) VALUES(?, ?, ?, '2020-01-02')";
        SQLPrepare(stmt, reinterpret_cast<SQLCHAR*>(insert.data()), SQL_NTS);
        int64_t id = 0;
        char name[41] = {0};
        char salary[16] = {0};
        SQLLEN nameLength = SQL_NTS, salaryLength = SQL_NTS;
        SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_INTEGER, 0, 0, &id, 0, nullptr);
        SQLBindParameter(stmt, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 40, 0, name, sizeof name, &nameLength);
        SQLBindParameter(stmt, 3, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_DECIMAL, 9, 2, salary, sizeof salary,
                         &salaryLength);
        for (int i = 1; i <= ROWS; ++i) {
            id = i;
            std::snprintf(name, sizeof name, "Staff member %d", i);
            std::snprintf(salary, sizeof salary, "%d.%02d", 1000 + i % 5000, i % 100);
            SQLExecute(stmt);
        }
        SQLFreeStmt(stmt, SQL_DROP);
        ds.commit();
        ds.disconnect();
        return true;
    }();
    return made ? "BENCHDB" : nullptr;
}

void BM_TabraExecuteDDOs(benchmark::State& state) {
    TQDatastoreTabra ds;
    ds.connect(dataSource(), "alice", "bench", "");
    bench::fetchAsDataObjects(state, ds, QUERY, ROWS);
    ds.disconnect();
}

// The reference: the same statement and columns with bound buffers only.
void BM_RawSQLCLI(benchmark::State& state) {
    TQDatastoreTabra ds;  // the same connection set-up; only its handle is used
    ds.connect(dataSource(), "alice", "bench", "");
    SQLHANDLE dbc = ds.connection()->handle();
    for (auto _ : state) {
        SQLHANDLE stmt = nullptr;
        SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
        std::string query = QUERY;
        SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(query.data()), SQL_NTS);
        int32_t id = 0;
        char name[41], salary[12];
        DATE_STRUCT hired{};
        SQLLEN indicators[4];
        SQLBindCol(stmt, 1, SQL_C_LONG, &id, sizeof id, &indicators[0]);
        SQLBindCol(stmt, 2, SQL_C_CHAR, name, sizeof name, &indicators[1]);
        SQLBindCol(stmt, 3, SQL_C_CHAR, salary, sizeof salary, &indicators[2]);
        SQLBindCol(stmt, 4, SQL_C_TYPE_DATE, &hired, sizeof hired, &indicators[3]);
        long rows = 0;
        while (SQLFetch(stmt) == SQL_SUCCESS) {
            ++rows;
            benchmark::DoNotOptimize(id);
            benchmark::DoNotOptimize(name[0]);
        }
        SQLFreeStmt(stmt, SQL_DROP);
        if (rows != ROWS) state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * ROWS);
    ds.disconnect();
}

}  // namespace

BENCHMARK(BM_TabraExecuteDDOs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSQLCLI)->Unit(benchmark::kMillisecond);

// Eleven runs of the two in random order by default, so that a change of
// load on the machine falls on both; flags given on the command line win.
int main(int argc, char** argv) {
    const int status =
        bench::runWithRatios(argc, argv, {{"BM_TabraExecuteDDOs", "BM_RawSQLCLI", BOUND, true}},
                             {"--benchmark_repetitions=11", "--benchmark_enable_random_interleaving=true"});
    std::error_code ignored;
    if (!runFolder.empty()) std::filesystem::remove_all(runFolder, ignored);
    return status;
}
