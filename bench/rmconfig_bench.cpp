// Resource-manager look-ups by code with caching on: 10,000 read-only
// look-ups through _getResourceMgrDefById_RO, and 10,000 through
// retrieveResourceMgrByID (a copy each), beside std::map::find over the
// same definitions. Goal: the read-only form under 3 times the map. The
// ratios are printed beside their goals after the run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "DefinitionDouble.h"
#include "LibraryServerDouble.h"
#include "RatioReporter.h"
#include "TQDatastoreKYT.h"
#include "TQRMConfigurationMgmtKYT.h"
#include "TQResourceMgrDefKYT.h"
#include "TabraDataSources.h"
#include "TabraProcedures.h"
#include "TempConfigTree.h"
#include "support/BenchSession.h"
#include "tqCollection.h"
#include "tqIterator.h"

namespace {

constexpr int kManagers = 20;
constexpr int kLookUps = 10000;

// A library-server data source with kManagers resource managers, a
// connected datastore and its configuration object with every manager
// cached; and the same definitions in a std::map.
struct Session {
    vlotest::TempDir dir{"vlormcfgbench"};
    TQDatastoreKYT* ds = nullptr;
    TQRMConfigurationMgmtKYT* config = nullptr;
    std::map<short, std::unique_ptr<TQResourceMgrDefKYT>> plain;

    Session() {
        bench::prepareLibraryServer(dir);
        bench::addSessionDoubles();
        lsdouble::addResourceManagers();
        ds = new TQDatastoreKYT("");
        ds->connect("VLOLIB", "alice", "secret1", "LANG=ENU");
        config = new TQRMConfigurationMgmtKYT(ds);
        for (int i = 0; i < kManagers; ++i) {
            TQResourceMgrDefKYT rm(("RM" + std::to_string(i)).c_str());
            auto* http = new TQAccessTypeDef(1, "http", "", "/rm");
            http->setPortNumber(80 + i);
            rm.addAccessType(http);
            config->addResourceMgr(&rm);
        }
        std::unique_ptr<tqCollection> list(config->listResourceMgrs());
        std::unique_ptr<tqIterator> it(list->createIterator());
        while (it->more()) {
            auto* rm = static_cast<TQResourceMgrDefKYT*>(it->next()->value());
            plain[rm->getRMCode()].reset(rm);
        }
    }
};

Session& session() {
    static Session* made = new Session();
    return *made;
}

void BM_MapFind(benchmark::State& state) {
    auto& plain = session().plain;
    for (auto _ : state)
        for (int i = 0; i < kLookUps; ++i) {
            auto found = plain.find(static_cast<short>(1 + i % kManagers));
            benchmark::DoNotOptimize(found->second->getRMCode());
        }
}

void BM_ReadOnlyById(benchmark::State& state) {
    TQRMConfigurationMgmtKYT* config = session().config;
    for (auto _ : state)
        for (int i = 0; i < kLookUps; ++i) {
            int owns = 0;
            TQResourceMgrDefKYT* rm = config->_getResourceMgrDefById_RO(static_cast<short>(1 + i % kManagers), &owns);
            benchmark::DoNotOptimize(rm->getRMCode());
            if (owns) delete rm;
        }
}

void BM_RetrieveById(benchmark::State& state) {
    TQRMConfigurationMgmtKYT* config = session().config;
    for (auto _ : state)
        for (int i = 0; i < kLookUps; ++i) {
            std::unique_ptr<TQResourceMgrDefKYT> rm(config->retrieveResourceMgrByID(static_cast<short>(1 + i % kManagers)));
            benchmark::DoNotOptimize(rm->getRMCode());
        }
}

BENCHMARK(BM_MapFind);
BENCHMARK(BM_ReadOnlyById);
BENCHMARK(BM_RetrieveById);

}  // namespace

// Five runs of each, interleaved in random order, so that a burst of load
// on a shared machine falls on both sides alike.
int main(int argc, char** argv) {
    return bench::runWithRatios(argc, argv, {{"BM_ReadOnlyById", "BM_MapFind", 3.0, true}},
                                {"--benchmark_repetitions=5", "--benchmark_enable_random_interleaving=true"});
}
