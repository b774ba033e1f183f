// 100,000 rows of four columns (integer, text, decimal, date) read from one
// SQLite file three ways in one run: raw sqlite3 calls, SOCI's rowset<row>
// over its SQLite backend (what a user of SQLite in C++ would pick), and
// the relational connector over the SQL/CLI stand-in, each row a data
// object. Both ratios are printed; the connector's goal is at most twice
// SOCI. Without SOCI (VLO_HAVE_SOCI unset) the SOCI side is skipped with a
// message and only the raw ratio is printed.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "RatioReporter.h"
#include "TQHandle.h"
#include "TabraDataSources.h"
#include "tabracli.h"
#include "vlotabra.h"

#ifdef VLO_HAVE_SOCI
#include <soci/soci.h>
// The backend's own header puts sqlite3.h in a namespace of its own, which
// clashes with the raw calls here: only its factory is needed.
namespace soci {
extern "C" backend_factory const* factory_sqlite3();
}
#endif

namespace {

constexpr int kRows = 100000;
constexpr const char* kQuery = "SELECT ID, NAME, SALARY, HIRED FROM STAFF";

struct Data {
    std::string alias;  // the connector's data source
    std::string file;   // the SQLite file behind it
    std::string table;  // the table's name in that file
};

// One data source holding the filled table, made through the connector
// once for the whole run.
const Data& data() {
    static const Data made = [] {
        Data d;
        static char folder[] = "/tmp/vlo-peer-bench-XXXXXX";
        if (!mkdtemp(folder)) std::abort();
        tabracli::DataSources::setFolder(folder);
        tabracli::DataSources::create({"PEERDB", "peer.sqlite", {{"alice", "bench", false}}, true, "ALICE"});
        d.alias = "PEERDB";
        TQDatastoreTabra ds;
        ds.connect(d.alias.c_str(), "alice", "bench", "");
        ds.execute("CREATE TABLE STAFF(ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), SALARY DECIMAL(9,2), "
                   "HIRED DATE)",
                   4, nullptr);
        SQLHANDLE stmt = nullptr;
        SQLAllocHandle(SQL_HANDLE_STMT, ds.connection()->handle(), &stmt);
        std::string insert = "INSERT INTO STAFF(ID, NAME, SALARY, HIRED) VALUES(?, ?, ?, ?)";
        SQLPrepare(stmt, reinterpret_cast<SQLCHAR*>(insert.data()), SQL_NTS);
        int64_t id = 0;
        char name[41] = {0};
        char salary[16] = {0};
        char hired[11] = {0};
        SQLLEN nameLength = SQL_NTS, salaryLength = SQL_NTS, hiredLength = SQL_NTS;
        SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_INTEGER, 0, 0, &id, 0, nullptr);
        SQLBindParameter(stmt, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 40, 0, name, sizeof name, &nameLength);
        SQLBindParameter(stmt, 3, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_DECIMAL, 9, 2, salary, sizeof salary,
                         &salaryLength);
        SQLBindParameter(stmt, 4, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_TYPE_DATE, 10, 0, hired, sizeof hired,
                         &hiredLength);
        for (int i = 1; i <= kRows; ++i) {
            id = i;
            std::snprintf(name, sizeof name, "Staff member %d", i);
            std::snprintf(salary, sizeof salary, "%d.%02d", 1000 + i % 5000, i % 100);
            std::snprintf(hired, sizeof hired, "20%02d-%02d-%02d", 10 + i % 15, 1 + i % 12, 1 + i % 28);
            if (!SQL_SUCCEEDED(SQLExecute(stmt))) std::abort();
        }
        SQLFreeStmt(stmt, SQL_DROP);
        ds.commit();
        ds.disconnect();
        tabracli::DataSourceInfo info;
        if (!tabracli::DataSources::find(d.alias, info)) std::abort();
        d.file = info.file;
        // The stand-in may keep a schema's tables under names of its own.
        sqlite3* db = nullptr;
        sqlite3_open_v2(d.file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* find = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT name FROM sqlite_master WHERE type = 'table' AND upper(name) LIKE '%STAFF' "
                           "ORDER BY length(name)",
                           -1, &find, nullptr);
        if (sqlite3_step(find) == SQLITE_ROW) d.table = reinterpret_cast<const char*>(sqlite3_column_text(find, 0));
        sqlite3_finalize(find);
        sqlite3_close(db);
        if (d.table.empty()) std::abort();
        return d;
    }();
    return made;
}

std::string peerQuery() { return "SELECT ID, NAME, SALARY, HIRED FROM \"" + data().table + "\""; }

// Each way reads every column of every row into values of its own; the
// checksum keeps the reads from being optimised away.
void BM_RawSqlite(benchmark::State& state) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(data().file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) std::abort();
    const std::string query = peerQuery();
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, query.c_str(), -1, &stmt, nullptr);
        long rows = 0;
        long long sum = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            sum += sqlite3_column_int64(stmt, 0);
            std::string name(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)),
                             static_cast<size_t>(sqlite3_column_bytes(stmt, 1)));
            const double salary = sqlite3_column_double(stmt, 2);
            std::tm hired{};
            const char* date = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3));
            if (date != nullptr && std::sscanf(date, "%d-%d-%d", &hired.tm_year, &hired.tm_mon, &hired.tm_mday) == 3) {
                hired.tm_year -= 1900;
                hired.tm_mon -= 1;
            }
            sum += static_cast<long long>(name.size()) + static_cast<long long>(salary) + hired.tm_mday;
            ++rows;
        }
        sqlite3_finalize(stmt);
        benchmark::DoNotOptimize(sum);
        if (rows != kRows) state.SkipWithError("wrong row count");
    }
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kRows);
}

#ifdef VLO_HAVE_SOCI
// A number column in the type the backend gives it from its declared type.
double number(const soci::row& r, std::size_t i) {
    switch (r.get_properties(i).get_data_type()) {
        case soci::dt_integer: return r.get<int>(i);
        case soci::dt_long_long: return static_cast<double>(r.get<long long>(i));
        case soci::dt_unsigned_long_long: return static_cast<double>(r.get<unsigned long long>(i));
        case soci::dt_string: return std::strtod(r.get<std::string>(i).c_str(), nullptr);
        default: return r.get<double>(i);
    }
}
#endif

void BM_SociRowset(benchmark::State& state) {
#ifdef VLO_HAVE_SOCI
    soci::session sql(*soci::factory_sqlite3(), "db=" + data().file);
    const std::string query = peerQuery();
    for (auto _ : state) {
        soci::rowset<soci::row> rs = (sql.prepare << query);
        long rows = 0;
        long long sum = 0;
        for (const soci::row& r : rs) {
            sum += number(r, 0);
            const std::string name = r.get<std::string>(1);
            const double salary = number(r, 2);
            const std::tm hired = r.get<std::tm>(3);
            sum += static_cast<long long>(name.size()) + static_cast<long long>(salary) + hired.tm_mday;
            ++rows;
        }
        benchmark::DoNotOptimize(sum);
        if (rows != kRows) state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
#else
    state.SkipWithError("SOCI is not installed (scripts/deps.sh installs it)");
    for (auto _ : state) {
    }
#endif
}

void BM_ConnectorDDOs(benchmark::State& state) {
    TQDatastoreTabra ds;
    ds.connect(data().alias.c_str(), "alice", "bench", "");
    for (auto _ : state) {
        std::unique_ptr<tqResultSetCursor> cursor(ds.execute(kQuery, 4, nullptr));
        long rows = 0;
        while (TQDDO* row = cursor->fetchNext()) {
            ++rows;
            delete row;
        }
        if (rows != kRows) state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    ds.disconnect();
}

BENCHMARK(BM_RawSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SociRowset)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConnectorDDOs)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
#ifndef VLO_HAVE_SOCI
    std::printf("SOCI is not installed: its row set is skipped (scripts/deps.sh installs it)\n");
#endif
    data();
    // Against SOCI the goal is twice; against raw sqlite3 the ratio is
    // printed without one. Eleven rounds, each in random order: each run
    // takes well under a second, and on a shared machine a burst of load that
    // doubles all three sides for seconds at a time moved a median of five by
    // half.
    return bench::runWithRatios(argc, argv,
                                {{"BM_ConnectorDDOs", "BM_SociRowset", 2.0, true},
                                 {"BM_ConnectorDDOs", "BM_RawSqlite", 0.0, true}},
                                {"--benchmark_repetitions=11", "--benchmark_enable_random_interleaving=true"});
}
