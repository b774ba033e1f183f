// A federated query over the relational members MEMBERA and MEMBERB, every
// row fetched as a data object through the federated cursor, beside the
// same two queries in native SQL run one after the other on two connected
// relational datastores. With 10,000 rows on each member the federated
// query should stay within 1.25 times the native pair; with 10 rows each
// the ratio is reported with the number of catalogue statements a query
// runs, which is where a small query's time goes. The catalogue and the
// members are the tests' stand-ins.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FedMappingCatalog.h"
#include "FedQueryMembers.h"
#include "RatioReporter.h"
#include "TQAny.h"
#include "TQDDO.h"
#include "TQDatastoreFed.h"
#include "TQDatastoreTabra.h"
#include "TQHandle.h"
#include "TabraFaults.h"
#include "tqResultSetCursor.h"

namespace {

constexpr int kLargeRows = 10000;
constexpr int kSmallRows = 10;

// The catalogue fixture's set-up outside a test run.
struct Catalogue : fedtest::FedCatalogTest {
    Catalogue() { SetUp(); }
    void TestBody() override {}
    using FedCatalogTest::writeServers;
};

struct Session {
    Catalogue catalogue;
    std::unique_ptr<TQDatastoreFed> ds;
    std::unique_ptr<TQDatastoreTabra> memberA;
    std::unique_ptr<TQDatastoreTabra> memberB;

    Session() {
        catalogue.writeServers(std::string("FEDSERVER=") + fedtest::DATA_SOURCE + ";FEDSCHEMA=" + fedtest::SCHEMA +
                               ";FEDDBAUTH=SERVER;FEDREMOTE=FALSE;FEDOSTYPE=LNX\n");
        fedtest::registerLogon();
        fedtest::seedServers();
        ds = std::make_unique<TQDatastoreFed>();
        ds->connect(fedtest::DATA_SOURCE, fedtest::USER, fedtest::PASSWORD, "");
        fedtest::seedRelationalMembers(ds.get(), fedtest::numberedRows("J", kLargeRows),
                                       fedtest::numberedRows("A", kLargeRows));
        // BRIEF: the same columns, 10 rows on each member.
        fedtest::addMemberTable("MEMBERA", "BRIEFJ", "J", fedtest::numberedRows("J", kSmallRows));
        fedtest::addMemberTable("MEMBERB", "BRIEFA", "A", fedtest::numberedRows("A", kSmallRows));
        fedtest::mapJournal(ds.get(), "MEMBERA", "BRIEFJ", "J", "BRIEF");
        fedtest::mapJournal(ds.get(), "MEMBERB", "BRIEFA", "A", "BRIEF");
        static_cast<tqDatastore*>(ds->connection()->handle())->commit();
        memberA = std::make_unique<TQDatastoreTabra>();
        memberA->connect("MEMBERA", fedtest::USER, fedtest::PASSWORD, "SCHEMA=MEMBA");
        memberB = std::make_unique<TQDatastoreTabra>();
        memberB->connect("MEMBERB", fedtest::USER, fedtest::PASSWORD, "SCHEMA=MEMBB");
    }
};

Session& session() {
    static Session* made = new Session();
    return *made;
}

std::string federatedQuery(int rows) {
    return std::string("PARAMETRIC_SEARCH=(ENTITY=") + (rows == kSmallRows ? "BRIEF" : "JOURNAL") +
           ",COND=(YEAR >= 0))";
}

// Fetches every row as a data object and deletes it; the number of rows.
long drain(tqResultSetCursor* cursor) {
    long n = 0;
    while (cursor != nullptr && cursor->isValid() != 0) {
        TQDDO* row = cursor->fetchNext();
        if (row == nullptr) break;
        benchmark::DoNotOptimize(row);
        delete row;
        ++n;
    }
    delete cursor;
    return n;
}

long federated(int rows) { return drain(session().ds->execute(federatedQuery(rows).c_str(), 6, nullptr)); }

long native(int rows) {
    const bool small = rows == kSmallRows;
    const std::string a = std::string("SELECT * FROM ") + (small ? "BRIEFJ" : "JOURNALS") + " WHERE JYEAR >= 0";
    const std::string b = std::string("SELECT * FROM ") + (small ? "BRIEFA" : "ARTICLES") + " WHERE AYEAR >= 0";
    return drain(session().memberA->execute(a.c_str(), 4, nullptr)) +
           drain(session().memberB->execute(b.c_str(), 4, nullptr));
}

template <long (*Run)(int)>
void measure(benchmark::State& state, int rows) {
    session();
    if (Run(rows) != 2L * rows) state.SkipWithError("unexpected row count");
    for (auto _ : state)
        if (Run(rows) != 2L * rows) state.SkipWithError("unexpected row count");
}

void BM_FederatedQuery(benchmark::State& state) { measure<federated>(state, kLargeRows); }
void BM_NativeQueries(benchmark::State& state) { measure<native>(state, kLargeRows); }
void BM_FederatedSmallQuery(benchmark::State& state) { measure<federated>(state, kSmallRows); }
void BM_NativeSmallQueries(benchmark::State& state) { measure<native>(state, kSmallRows); }

BENCHMARK(BM_FederatedQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NativeQueries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FederatedSmallQuery)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NativeSmallQueries)->Unit(benchmark::kMicrosecond);

// How many times one federated query calls `function`: the n-th call is made
// to fail until a query ends with the failure still pending. Every probe
// starts from a query that ran cleanly, so the members wait in the pool as
// they do between measured queries; failed members are skipped (option 16).
long callsPerQuery(const char* function) {
    TQAny skip(static_cast<unsigned short>(16));
    session().ds->setOption(300, skip);
    long n = 1;
    for (;; ++n) {
        federated(kSmallRows);
        tabracli::Faults::failNth(function, static_cast<unsigned long>(n), "58004", -1042, "counting calls");
        try {
            federated(kSmallRows);
        } catch (...) {
            // The counted call failed the query.
        }
        const bool pending = tabracli::Faults::pending() != 0;
        tabracli::Faults::clear();
        if (pending) break;
    }
    TQAny fail(static_cast<unsigned short>(32));
    session().ds->setOption(300, fail);
    return n - 1;
}

// The ratio report, followed by the 10-row pair's ratio, which has no goal.
class Reporter : public bench::RatioReporter {
public:
    Reporter() : RatioReporter({{"BM_FederatedQuery", "BM_NativeQueries", 1.25}}) {}
    void printRatios() override {
        RatioReporter::printRatios();
        double small = ratio("BM_FederatedSmallQuery", "BM_NativeSmallQueries", false);
        if (small > 0) GetOutputStream() << "\n10 rows on each member: federated / native " << small << "x (no goal)\n";
    }
};

}  // namespace

// Eleven rounds, each in random order: one run of each put the federated
// query between 0.97 and 1.4 times the members' own from one run of the
// program to the next.
int main(int argc, char** argv) {
    Reporter reporter;
    const int rc = bench::runWithReporter(argc, argv, reporter,
                                          {"--benchmark_repetitions=11", "--benchmark_enable_random_interleaving=true"});
    if (rc != 0) return rc;
    // Each member prepares and executes one statement; the rest are the
    // catalogue's.
    const long executed = callsPerQuery("SQLExecute");
    const long prepared = callsPerQuery("SQLPrepare");
    const long direct = callsPerQuery("SQLExecDirect");
    std::printf("\ncatalogue reads per federated query over 2 members of %d rows: %ld statement executions "
                "(%ld prepared) and %ld direct statements, beside the members' 2\n",
                kSmallRows, executed - 2, prepared - 2, direct);
    return 0;
}
