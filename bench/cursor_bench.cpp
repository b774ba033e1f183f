// 10,000 search results read as DDOs through the result cursor (ids only,
// fetchNextN) beside the same KYTSEARCH rows read with the database call
// interface alone: the call, its parameter block and five bound columns
// (goal: under 8 times). Rows come from the library-server double's search
// procedure, definitions from the tests' definition store.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "DefStore.h"
#include "KYTResultSet.h"
#include "KYTStatement.h"
#include "LibraryServerDouble.h"
#include "PConnectHandleKYT.h"
#include "PDBCallSpecKYT.h"
#include "PSpParmKYT.h"
#include "RatioReporter.h"
#include "SearchDouble.h"
#include "TQAny.h"
#include "TQDDO.h"
#include "TQDatastoreKYT.h"
#include "TQHandle.h"
#include "TQNVPair.h"
#include "TQResultSetCursorKYT.h"
#include "TQSequentialCollection.h"
#include "TabraDataSources.h"
#include "TabraProcedures.h"
#include "TempConfigTree.h"
#include "support/BenchSession.h"
#include "tqIterator.h"

namespace {

constexpr long kRows = 10000;
constexpr const char* kQuery = "/ClaimShort";

struct Session {
    vlotest::TempDir dir{"vlocursorbench"};
    defstore::DefStore store;
    std::shared_ptr<lsdouble::SearchDouble> search;
    TQDatastoreKYT* ds = nullptr;

    Session() {
        bench::prepareLibraryServer(dir);
        bench::addSessionDoubles();
        store.install();
        store.itemTypes = {{1000, "Claim", 2}};
        store.views = {{1000, 1000, "Claim"}, {1003, 1000, "ClaimShort"}};
        store.compTypes = {{1000, 1000, "Claim"}};
        store.compViews = {{2000, 1000, 1003, "ClaimShort"}};
        search = lsdouble::SearchDouble::install();
        search->setPlainRows(kRows, 2000, 1000);
        ds = new TQDatastoreKYT("");
        ds->connect("VLOLIB", "alice", "secret1", "");
        tabracli::Procedures::clearCalls();
    }

    PConnectHandleKYT* handle() { return static_cast<PConnectHandleKYT*>(ds->handle("DSKYT")->handle()); }
};

Session& session() {
    static Session* made = new Session();
    return *made;
}

void BM_CursorDDOsIdsOnly(benchmark::State& state) {
    TQDatastoreKYT* ds = session().ds;
    TQNVPair options[] = {TQNVPair("RETRIEVE_OPTION", TQAny(TQString("4"))), TQNVPair("End")};
    for (auto _ : state) {
        std::unique_ptr<tqResultSetCursor> cursor(ds->execute(kQuery, 7, ds->getTxManagerKYT(), options, 1));
        TQSequentialCollection ddos;
        cursor->fetchNextN(0, ddos);
        if (ddos.cardinality() != static_cast<unsigned long>(kRows)) std::abort();
        std::unique_ptr<tqIterator> it(ddos.createIterator());
        while (it->more()) delete static_cast<tqDataObjectBase*>(*it->next());
        cursor.reset();
        tabracli::Procedures::clearCalls();
    }
}

// The same call and rows without the cursor: no compile, no DDOs.
void BM_RawSearchRows(benchmark::State& state) {
    PConnectHandleKYT* handle = session().handle();
    for (auto _ : state) {
        KYT::Statement statement(*handle->getConnection(), "KYTSEARCH", PDBCallSpecKYT::getInstance());
        PSpParmKYT parms(&statement, 1, handle, 1, 0);
        parms.store(static_cast<short>(163), kQuery);
        parms.bind(12, KYT::PARAM_IN);
        long countFlag = 0;
        statement.bind(10, countFlag, KYT::PARAM_IN, nullptr);
        KYT::Clob empty(statement, 0);
        statement.bind(11, empty, KYT::PARAM_IN, nullptr);
        KYT::ResultSet rows(5);
        KYT::ResultSetList list(rows);
        statement.bind(list);
        parms.callSP();
        list.next();
        char itemId[256];
        char componentId[256];
        short version = 0;
        long viewId = 0;
        long itemTypeId = 0;
        rows.bind(1, itemId, 255);
        rows.bind(2, componentId, 255);
        rows.bind(3, version);
        rows.bind(4, viewId);
        rows.bind(5, itemTypeId);
        long n = 0;
        while (rows.next()) ++n;
        if (n != kRows) std::abort();
        benchmark::DoNotOptimize(itemId);
        tabracli::Procedures::clearCalls();
    }
}

BENCHMARK(BM_CursorDDOsIdsOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawSearchRows)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // Eleven rounds, each in random order, so that a shared machine's load
    // falls on both: with five the ratio moved by a quarter from one run of
    // the program to the next.
    const int rc = bench::runWithRatios(argc, argv, {{"BM_CursorDDOsIdsOnly", "BM_RawSearchRows", 8.0}},
                                        {"--benchmark_repetitions=11", "--benchmark_enable_random_interleaving=true"});
    // The definition store's workers go before the library's statics do.
    defstore::DefStore::uninstall();
    return rc;
}
