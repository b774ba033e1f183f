// The event log of 10,000 rows listed through the datastore definition
// (KYTLISTEVENT through the definition cache and its worker, one new event
// object per row) beside the same procedure's rows fetched with plain
// SQL/CLI calls into a vector of texts. Goal: under 4 times. The ratio is
// printed beside its goal after the run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "DataModelDouble.h"
#include "DefinitionDouble.h"
#include "LibraryServerDouble.h"
#include "NLSDouble.h"
#include "PPlainCollectionKYT.h"
#include "RatioReporter.h"
#include "TQDatastoreDefKYT.h"
#include "TQDatastoreKYT.h"
#include "TQEventDefKYT.h"
#include "TabraDataSources.h"
#include "TabraProcedures.h"
#include "TempConfigTree.h"
#include "support/BenchSession.h"
#include "tabracli.h"

namespace {

constexpr int kEvents = 10000;

SQLCHAR* sql(const char* text) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(text)); }

struct Session {
    vlotest::TempDir dir{"vloeventsbench"};
    TQDatastoreKYT* ds = nullptr;

    Session() {
        bench::prepareLibraryServer(dir);
        bench::addSessionDoubles();
        lsdouble::addNLS();
        std::vector<lsdouble::EventRow> rows;
        for (int i = 0; i < kEvents; ++i)
            rows.push_back({1000 + i % 7, i % 2 ? "2026-01-02-03.04.05.000006" : "", "ALICE",
                            "ITEM" + std::to_string(i), {"first text", i % 3 ? "second" : ""}});
        lsdouble::addEvents(rows);
        ds = new TQDatastoreKYT("");
        ds->connect("VLOLIB", "alice", "secret1", "LANG=ENU");
        // The first listing fills the log; the calls are not kept.
        release(definition().listEvents());
        tabracli::Procedures::clearCalls();
    }

    TQDatastoreDefKYT& definition() { return *static_cast<TQDatastoreDefKYT*>(ds->datastoreDef()); }
    static long release(tqCollection* events) {
        const long n = events->cardinality();
        PPlainCollectionKYT::forEach<TQEventDefKYT>(events, [](TQEventDefKYT* e) { delete e; });
        delete events;
        return n;
    }
};

Session& session() {
    static Session* made = new Session();
    return *made;
}

void BM_ListEvents(benchmark::State& state) {
    Session& s = session();
    for (auto _ : state) {
        if (Session::release(s.definition().listEvents()) != kEvents) std::abort();
        tabracli::Procedures::clearCalls();
    }
}

void BM_RawSQLCLIEvents(benchmark::State& state) {
    session();
    SQLHENV env;
    SQLHDBC dbc;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    if (!SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, sql("DSN=VLOLIB;UID=alice;PWD=secret1"), SQL_NTS, nullptr, 0,
                                        nullptr, SQL_DRIVER_NOPROMPT)))
        state.SkipWithError("connect");
    SQLHSTMT s;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &s);
    for (auto _ : state) {
        SQLINTEGER common[9] = {};
        SQLLEN lengths[11] = {};
        SQLINTEGER code = -1;
        char item[27] = {};
        SQLPrepare(s, sql("CALL KYTLISTEVENT(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"), SQL_NTS);
        for (SQLUSMALLINT p = 1; p <= 9; ++p)
            SQLBindParameter(s, p, SQL_PARAM_INPUT_OUTPUT, SQL_C_LONG, SQL_INTEGER, 0, 0, &common[p - 1], 0,
                             &lengths[p - 1]);
        SQLBindParameter(s, 10, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, 0, &code, 0, &lengths[9]);
        lengths[10] = SQL_NTS;
        SQLBindParameter(s, 11, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_CHAR, 26, 0, item, sizeof item, &lengths[10]);
        if (!SQL_SUCCEEDED(SQLExecute(s))) state.SkipWithError("call");
        SQLINTEGER rowCode = 0;
        TIMESTAMP_STRUCT created{};
        char user[33];
        char data[5][255];
        SQLLEN indicators[8];
        SQLBindCol(s, 1, SQL_C_LONG, &rowCode, 0, &indicators[0]);
        SQLBindCol(s, 2, SQL_C_TYPE_TIMESTAMP, &created, sizeof created, &indicators[1]);
        SQLBindCol(s, 3, SQL_C_CHAR, user, sizeof user, &indicators[2]);
        for (SQLUSMALLINT c = 0; c < 5; ++c)
            SQLBindCol(s, static_cast<SQLUSMALLINT>(4 + c), SQL_C_CHAR, data[c], sizeof data[c], &indicators[3 + c]);
        std::vector<std::string> texts;
        while (SQLFetch(s) == SQL_SUCCESS) texts.emplace_back(data[0]);
        SQLFreeStmt(s, SQL_CLOSE);
        SQLFreeStmt(s, SQL_UNBIND);
        SQLFreeStmt(s, SQL_RESET_PARAMS);
        SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_COMMIT);
        if (texts.size() != kEvents) state.SkipWithError("fetch");
        benchmark::DoNotOptimize(texts);
        tabracli::Procedures::clearCalls();
    }
    SQLFreeHandle(SQL_HANDLE_STMT, s);
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
}

BENCHMARK(BM_ListEvents)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawSQLCLIEvents)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithRatios(argc, argv, {{"BM_ListEvents", "BM_RawSQLCLIEvents", 4.0}});
}
