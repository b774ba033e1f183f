// An update of an unchanged item type of 10 component types with 20
// attributes each, through the item-type worker against the double, beside
// the two reads such an update cannot avoid: the stored item type and its
// auto-link rules (goal: under 1.3 times).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "DefinitionDouble.h"
#include "ItemTypeDouble.h"
#include "LibraryServerDouble.h"
#include "NLSDouble.h"
#include "PDatastoreDefCacheKYT.h"
#include "PDefManagementImpKYT.h"
#include "RatioReporter.h"
#include "TQAny.h"
#include "TQDatastoreKYT.h"
#include "TQItemTypeDefKYT.h"
#include "TQSequentialCollection.h"
#include "TabraDataSources.h"
#include "TabraProcedures.h"
#include "TempConfigTree.h"
#include "support/BenchSession.h"
#include "support/ItemTypeBench.h"

namespace {

constexpr long kItemType = 1000;
constexpr long kComponents = 10;
constexpr long kAttrs = 20;

using bench::UncachedDatastore;

lsdouble::ItemTypeCatalog catalogue() {
    using lsdouble::num;
    using lsdouble::txt;
    lsdouble::ItemTypeCatalog c;
    std::vector<tabracli::ResultValue> row = {txt("Bench"), txt(""), num(kItemType)};
    while (row.size() < 23) row.push_back(num(0));
    row.push_back(txt(""));
    row.push_back(num(0));
    c.sets[0].push_back({kItemType, row});
    for (long k = 0; k < kComponents; ++k) {
        const long comp = k == 0 ? kItemType : 2000 + k;
        c.sets[1].push_back({kItemType,
                             {txt(k == 0 ? "Bench" : "BenchC" + std::to_string(k)), txt(""), num(comp), num(kItemType),
                              num(k == 0 ? 0 : kItemType), num(0), num(10), num(0), num(0)}});
        for (long a = 0; a < kAttrs; ++a)
            c.sets[2].push_back({kItemType,
                                 {num(kItemType), num(comp), num(1100 + a), num(0), num(a + 1), num(0), num(0), num(0),
                                  num(0), txt(""), num(3)}});
    }
    return c;
}

struct Session {
    vlotest::TempDir dir{"vloitemupdbench"};
    UncachedDatastore* ds = nullptr;
    PDatastoreDefCacheKYT* cache = nullptr;
    PItemTypeDefImpKYT* worker = nullptr;
    TQItemTypeDefKYT* submitted = nullptr;

    Session() {
        bench::prepareLibraryServer(dir);
        bench::addSessionDoubles();
        lsdouble::addNLS();
        bench::addBenchAttributes(kAttrs);
        lsdouble::addItemTypeProcedures(catalogue());
        ds = new UncachedDatastore();
        ds->connect("VLOLIB", "alice", "secret1", "");
        cache = new PDatastoreDefCacheKYT(ds);
        worker = new PItemTypeDefImpKYT(ds, cache);
        submitted = worker->getItemType(kItemType);
        if (submitted == nullptr) std::abort();
        tabracli::Procedures::clearCalls();
    }
};

Session& session() {
    static Session* made = new Session();
    return *made;
}

void BM_UpdateUnchangedItemType(benchmark::State& state) {
    Session& s = session();
    for (auto _ : state) {
        s.worker->updateItemType(s.submitted);
        tabracli::Procedures::clearCalls();
    }
}

// The stored item type and one read of its auto-link rules.
void BM_ItemTypeAndRuleReads(benchmark::State& state) {
    Session& s = session();
    for (auto _ : state) {
        std::unique_ptr<TQItemTypeDefKYT> stored(s.worker->getItemType(kItemType));
        if (stored == nullptr) std::abort();
        TQSequentialCollection* rules = s.worker->listAutoLinks("Bench", kItemType);
        if (rules == nullptr) std::abort();
        benchmark::DoNotOptimize(rules->cardinality());
        delete rules;   // the catalogue holds no rules
        tabracli::Procedures::clearCalls();
    }
}

BENCHMARK(BM_UpdateUnchangedItemType)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ItemTypeAndRuleReads)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// Eleven rounds, each in random order: the two sides are compared by real
// time, and on a shared machine a burst of load otherwise falls on whichever
// of them happens to run while it lasts. With five, a burst that covered four
// runs of one side moved the ratio from 1.1 to 1.8.
int main(int argc, char** argv) {
    return bench::runWithRatios(argc, argv, {{"BM_UpdateUnchangedItemType", "BM_ItemTypeAndRuleReads", 1.3}},
                                {"--benchmark_repetitions=11", "--benchmark_enable_random_interleaving=true"});
}
