// A federated query over the relational members MEMBERA and MEMBERB, 10,000
// rows each, delivered to a callback in blocks of 100 beside the same query
// run with execute and every row fetched through the federated cursor. The
// callback form should stay within 1.5 times the cursor (real time: its
// work runs on the members' threads). The catalogue and the members are the
// tests' stand-ins.
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "FedMappingCatalog.h"
#include "FedQueryMembers.h"
#include "RatioReporter.h"
#include "TQAny.h"
#include "TQDDO.h"
#include "TQDatastoreFed.h"
#include "TQHandle.h"
#include "tqCallback.h"
#include "tqCollection.h"
#include "tqIterator.h"
#include "tqResultSetCursor.h"

namespace {

constexpr int kRows = 10000;
const char* const QUERY = "PARAMETRIC_SEARCH=(ENTITY=JOURNAL,COND=(YEAR >= 0))";

struct Catalogue : fedtest::FedCatalogTest {
    Catalogue() { SetUp(); }
    void TestBody() override {}
    using FedCatalogTest::writeServers;
};

struct Session {
    Catalogue catalogue;
    std::unique_ptr<TQDatastoreFed> ds;

    Session() {
        catalogue.writeServers(std::string("FEDSERVER=") + fedtest::DATA_SOURCE + ";FEDSCHEMA=" + fedtest::SCHEMA +
                               ";FEDDBAUTH=SERVER;FEDREMOTE=FALSE;FEDOSTYPE=LNX\n");
        fedtest::registerLogon();
        fedtest::seedServers();
        ds = std::make_unique<TQDatastoreFed>();
        ds->connect(fedtest::DATA_SOURCE, fedtest::USER, fedtest::PASSWORD, "");
        fedtest::seedRelationalMembers(ds.get(), fedtest::numberedRows("J", kRows), fedtest::numberedRows("A", kRows));
        static_cast<tqDatastore*>(ds->connection()->handle())->commit();
    }
};

Session& session() {
    static Session* made = new Session();
    return *made;
}

// Counts and frees the rows it receives; the caller waits for the last call.
class Counter : public tqCallback {
public:
    long getThreshold() override { return 100; }
    int dataCallback(tqCollection* block, int last) override {
        {
            std::unique_ptr<tqIterator> it(block != nullptr ? block->createIterator() : nullptr);
            while (it != nullptr && it->more() != 0) {
                delete static_cast<tqDataObjectBase*>(*it->next());
                ++_rows;
            }
        }
        delete block;
        if (last) {
            std::lock_guard<std::mutex> lock(_mutex);
            _done = true;
            _changed.notify_all();
        }
        return 0;
    }
    long waitForLast() {
        std::unique_lock<std::mutex> lock(_mutex);
        _changed.wait(lock, [this] { return _done; });
        return _rows;
    }

private:
    std::mutex _mutex;
    std::condition_variable _changed;
    bool _done = false;
    long _rows = 0;  // written under the callback object's lock
};

long callback() {
    Counter counter;
    session().ds->executeWithCallback(QUERY, 6, nullptr, &counter);
    return counter.waitForLast();
}

long cursor() {
    std::unique_ptr<tqResultSetCursor> c(session().ds->execute(QUERY, 6, nullptr));
    long n = 0;
    while (c != nullptr && c->isValid() != 0) {
        std::unique_ptr<TQDDO> row(c->fetchNext());
        if (row == nullptr) break;
        benchmark::DoNotOptimize(row.get());
        ++n;
    }
    return n;
}

template <long (*Run)()>
void measure(benchmark::State& state) {
    session();
    if (Run() != 2L * kRows) state.SkipWithError("unexpected row count");
    for (auto _ : state)
        if (Run() != 2L * kRows) state.SkipWithError("unexpected row count");
}

void BM_FederatedCallback(benchmark::State& state) { measure<callback>(state); }
void BM_FederatedCursor(benchmark::State& state) { measure<cursor>(state); }

BENCHMARK(BM_FederatedCallback)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FederatedCursor)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithRatios(argc, argv, {{"BM_FederatedCallback", "BM_FederatedCursor", 1.5}},
                                {"--benchmark_repetitions=3", "--benchmark_enable_random_interleaving=true"});
}
