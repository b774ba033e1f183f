// Look-ups of the datastore definition with caching on, beside std::map
// look-ups of the same names: the read-only forms should stay within a small
// factor of a plain map because they hand out the cache's own objects.
// Attributes and component types come from the tests' definition store
// through a datastore connected to the library-server double, as the
// connector's other benchmarks make theirs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "DefStore.h"
#include "LibraryServerDouble.h"
#include "RatioReporter.h"
#include "TQAttrDefKYT.h"
#include "TQComponentTypeDefKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQDatastoreKYT.h"
#include "TabraDataSources.h"
#include "TempConfigTree.h"
#include "support/DefStoreSession.h"

namespace {

constexpr int kNames = 200;
constexpr int kLookups = 10000;

std::string nameOf(int i) { return "Name" + std::to_string(i); }

// A connected datastore whose definitions hold attributes and component
// types of the same names (each component type the root of an item type of
// its name), made once for the program.
struct Session {
    vlotest::TempDir dir{"vlodefsbench"};
    defstore::DefStore store;
    TQDatastoreKYT* ds = nullptr;

    Session() {
        ds = bench::connectOverDefStore(dir, store, [](defstore::DefStore& defs) {
            for (int i = 0; i < kNames; ++i) {
                defs.attrs.push_back({1000 + i, nameOf(i)});
                defs.itemTypes.push_back({1000 + i, nameOf(i)});
                defs.compTypes.push_back({1000 + i, 1000 + i, nameOf(i)});
            }
        });
        // The look-ups measure the read-only forms handing out the cache's
        // own objects: caching must be on and every name found.
        auto* def = static_cast<TQDatastoreDefKYT*>(ds->datastoreDef());
        for (int i = 0; i < kNames; ++i) {
            int attrCopy = 1, compCopy = 1;
            if (def->retrieveAttr_RO(nameOf(i).c_str(), attrCopy) == nullptr ||
                def->getComponentType_RO(nameOf(i).c_str(), compCopy) == nullptr || attrCopy != 0 || compCopy != 0) {
                std::fprintf(stderr, "defs_bench: %s is not served from the cache\n", nameOf(i).c_str());
                std::exit(1);
            }
        }
    }
};

Session& session() {
    static Session* s = new Session();
    return *s;
}

std::vector<std::string> lookupNames() {
    std::vector<std::string> names;
    for (int i = 0; i < kLookups; ++i) names.push_back(nameOf((i * 37) % kNames));
    return names;
}

void BM_DefinitionLookups(benchmark::State& state) {
    auto* def = static_cast<TQDatastoreDefKYT*>(session().ds->datastoreDef());
    const auto names = lookupNames();
    for (auto _ : state) {
        for (const auto& name : names) {
            int flag = 0;
            benchmark::DoNotOptimize(def->retrieveAttr_RO(name.c_str(), flag));
            benchmark::DoNotOptimize(def->getComponentType_RO(name.c_str(), flag));
        }
    }
}

// The reference: two std::map look-ups of the same names.
void BM_StdMapLookups(benchmark::State& state) {
    std::map<std::string, int> attrs, comps;
    for (int i = 0; i < kNames; ++i) attrs[nameOf(i)] = comps[nameOf(i)] = i;
    const auto names = lookupNames();
    for (auto _ : state) {
        for (const auto& name : names) {
            benchmark::DoNotOptimize(attrs.find(name));
            benchmark::DoNotOptimize(comps.find(name));
        }
    }
}

}  // namespace

BENCHMARK(BM_DefinitionLookups);
BENCHMARK(BM_StdMapLookups);

// Repeated runs of the two in random order by default, so that a change of
// load on the machine falls on both; flags given on the command line win.
int main(int argc, char** argv) {
    int rc = bench::runWithRatios(argc, argv, {{"BM_DefinitionLookups", "BM_StdMapLookups", 3.0}},
                                  {"--benchmark_repetitions=5", "--benchmark_enable_random_interleaving=true"});
    defstore::DefStore::uninstall();  // before the store's routing goes at exit
    return rc;
}
