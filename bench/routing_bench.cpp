// The work packages of a work list of 1,000, read by the routing service
// into TQWorkPackageKYT objects (listWorkPackages), beside the same
// procedure's rows fetched with plain SQL/CLI calls into bound buffers
// (goal: under 4 times).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "DefStore.h"
#include "DocRoutingDouble.h"
#include "LibraryServerDouble.h"
#include "NLSDouble.h"
#include "RatioReporter.h"
#include "TQDatastoreKYT.h"
#include "TQDocRoutingServiceKYT.h"
#include "TQPidKYT.h"
#include "TQWorkPackageKYT.h"
#include "TabraDataSources.h"
#include "TabraProcedures.h"
#include "TempConfigTree.h"
#include "support/BenchSession.h"
#include "tabracli.h"
#include "tqCollection.h"
#include "tqIterator.h"

namespace {

constexpr int kPackages = 1000;

struct Session {
    vlotest::TempDir dir{"vloroutingbench"};
    defstore::DefStore store;
    TQDatastoreKYT* ds = nullptr;
    TQDocRoutingServiceKYT* service = nullptr;

    Session() {
        bench::prepareLibraryServer(dir);
        bench::addSessionDoubles();
        lsdouble::addNLS();
        store.itemTypes = {{1000, "Claim", 2}};
        store.views = {{1000, 1000, "Claim"}};
        store.compTypes = {{1000, 1000, "Claim"}};
        store.install();
        lsdouble::DocRoutingServer seed;
        seed.level = 2;
        seed.items["ROUTEDITEM0000000000000001"] = {1000, 1};
        seed.defineProcess("P", {{"START", "A", "go"}, {"A", "END", "done"}});
        seed.defineWorkList("WL", {"A"});
        lsdouble::addDocRouting(seed);
        ds = new TQDatastoreKYT("");
        ds->connect("VLOLIB", "alice", "secret1", "");
        service = new TQDocRoutingServiceKYT(ds);
        TQPidKYT item;
        item.setDatastoreName("VLOLIB");
        item.setObjectType("Claim");
        item.setItemId("ROUTEDITEM0000000000000001");
        item.setComponentId("ROUTEDCOMP00000001");
        item.setComponentTypeId("1000");
        const TQString pid = item.pidString();
        for (int i = 0; i < kPackages; ++i) service->startProcess("P", pid, i % 10, "");
        // The calls are not kept: they would grow with every iteration.
        tabracli::Procedures::clearCalls();
    }
};

Session& session() {
    static Session* made = new Session();
    return *made;
}

void BM_ListWorkPackages(benchmark::State& state) {
    TQDocRoutingServiceKYT* service = session().service;
    for (auto _ : state) {
        tqCollection* list = service->listWorkPackages("WL", nullptr);
        if (list->cardinality() != kPackages) std::abort();
        {
            std::unique_ptr<tqIterator> it(list->createIterator());
            while (it->more()) delete static_cast<TQWorkPackageKYT*>(it->next()->value());
        }
        delete list;
        tabracli::Procedures::clearCalls();
    }
}

// The reference: one CALL of the same procedure on a connection of its own,
// its 23-column rows fetched into bound buffers.
void BM_RawSQLCLI(benchmark::State& state) {
    session();
    SQLHANDLE env = nullptr, dbc = nullptr;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    std::string connect = "DSN=VLOLIB;UID=alice;PWD=secret1;";
    SQLCHAR out[256] = {};
    SQLSMALLINT outLength = 0;
    SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(connect.data()), SQL_NTS, out, sizeof out, &outLength,
                     SQL_DRIVER_NOPROMPT);
    for (auto _ : state) {
        SQLHANDLE stmt = nullptr;
        SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
        std::string call = "CALL KYTGETWORKLIST(?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
        SQLPrepare(stmt, reinterpret_cast<SQLCHAR*>(call.data()), SQL_NTS);
        int32_t codes[4] = {}, ninth = 0, count = 0, minusOne = -1;
        int16_t trace = 0, countFlag = 0;
        char client[256] = "", token[33] = "", listItem[27] = "", listName[33] = "WL", owner[33] = "";
        for (SQLUSMALLINT p = 1; p <= 4; ++p)
            SQLBindParameter(stmt, p, SQL_PARAM_OUTPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &codes[p - 1], 0, nullptr);
        SQLBindParameter(stmt, 5, SQL_PARAM_INPUT, SQL_C_SSHORT, SQL_SMALLINT, 0, 0, &trace, 0, nullptr);
        SQLBindParameter(stmt, 6, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &minusOne, 0, nullptr);
        SQLBindParameter(stmt, 7, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 255, 0, client, sizeof client, nullptr);
        SQLBindParameter(stmt, 8, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_CHAR, 32, 0, token, sizeof token, nullptr);
        SQLBindParameter(stmt, 9, SQL_PARAM_OUTPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &ninth, 0, nullptr);
        SQLBindParameter(stmt, 10, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_CHAR, 26, 0, listItem, sizeof listItem, nullptr);
        SQLBindParameter(stmt, 11, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_CHAR, 32, 0, listName, sizeof listName, nullptr);
        SQLBindParameter(stmt, 12, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_CHAR, 32, 0, owner, sizeof owner, nullptr);
        SQLBindParameter(stmt, 13, SQL_PARAM_INPUT, SQL_C_SSHORT, SQL_SMALLINT, 0, 0, &countFlag, 0, nullptr);
        SQLBindParameter(stmt, 14, SQL_PARAM_OUTPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &count, 0, nullptr);
        SQLExecute(stmt);
        char component[19], item[27], unused4[27], userMoved[33], owned[33], routedItem[27], routedComponent[19],
            process[33], node[33];
        int32_t priority = 0, unused14 = 0, routedType = 0;
        int16_t notify = 0, suspend = 0, routedVersion = 0, version = 0;
        TIMESTAMP_STRUCT created{}, moved{}, notifyTime{}, resumeTime{};
        SQLLEN ind[21];
        SQLBindCol(stmt, 1, SQL_C_CHAR, component, sizeof component, &ind[1]);
        SQLBindCol(stmt, 2, SQL_C_CHAR, item, sizeof item, &ind[2]);
        SQLBindCol(stmt, 3, SQL_C_SLONG, &priority, 0, &ind[3]);
        SQLBindCol(stmt, 4, SQL_C_CHAR, unused4, sizeof unused4, &ind[4]);
        SQLBindCol(stmt, 5, SQL_C_TYPE_TIMESTAMP, &created, sizeof created, &ind[5]);
        SQLBindCol(stmt, 6, SQL_C_CHAR, userMoved, sizeof userMoved, &ind[6]);
        SQLBindCol(stmt, 7, SQL_C_TYPE_TIMESTAMP, &moved, sizeof moved, &ind[7]);
        SQLBindCol(stmt, 8, SQL_C_SSHORT, &notify, 0, &ind[8]);
        SQLBindCol(stmt, 9, SQL_C_TYPE_TIMESTAMP, &notifyTime, sizeof notifyTime, &ind[9]);
        SQLBindCol(stmt, 10, SQL_C_SSHORT, &suspend, 0, &ind[10]);
        SQLBindCol(stmt, 11, SQL_C_TYPE_TIMESTAMP, &resumeTime, sizeof resumeTime, &ind[11]);
        SQLBindCol(stmt, 12, SQL_C_CHAR, owned, sizeof owned, &ind[12]);
        SQLBindCol(stmt, 13, SQL_C_CHAR, routedItem, sizeof routedItem, &ind[13]);
        SQLBindCol(stmt, 14, SQL_C_SLONG, &unused14, 0, &ind[14]);
        SQLBindCol(stmt, 15, SQL_C_CHAR, routedComponent, sizeof routedComponent, &ind[15]);
        SQLBindCol(stmt, 16, SQL_C_SLONG, &routedType, 0, &ind[16]);
        SQLBindCol(stmt, 17, SQL_C_SSHORT, &routedVersion, 0, &ind[17]);
        SQLBindCol(stmt, 18, SQL_C_CHAR, process, sizeof process, &ind[18]);
        SQLBindCol(stmt, 19, SQL_C_CHAR, node, sizeof node, &ind[19]);
        SQLBindCol(stmt, 20, SQL_C_SSHORT, &version, 0, &ind[20]);
        long rows = 0;
        while (SQLFetch(stmt) == SQL_SUCCESS) ++rows;
        SQLFreeStmt(stmt, SQL_DROP);
        SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_COMMIT);
        if (rows != kPackages) std::abort();
        tabracli::Procedures::clearCalls();
    }
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
}

BENCHMARK(BM_ListWorkPackages)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawSQLCLI)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // Eleven rounds, each in random order: a burst of load on a shared
    // machine otherwise falls on one side alone.
    int rc = bench::runWithRatios(argc, argv, {{"BM_ListWorkPackages", "BM_RawSQLCLI", 4.0}},
                                  {"--benchmark_repetitions=11", "--benchmark_enable_random_interleaving=true"});
    defstore::DefStore::uninstall();  // before the store's routing goes at exit
    return rc;
}
