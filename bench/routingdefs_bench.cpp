// Look-ups in the routing-definition caches: a workflow action retrieved by
// name from a complete cache of 10,000 beside a std::unordered_map find and
// a copy of the action (goal: within 3 times), and definition DDOs found by
// name and by item id among 10,000 beside std::unordered_map finds (goal:
// within 2 times).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "DefStore.h"
#include "DocRoutingDouble.h"
#include "LibraryServerDouble.h"
#include "NLSDouble.h"
#include "RatioReporter.h"
#include "TQDatastoreKYT.h"
#include "TQPidKYT.h"
#include "TabraDataSources.h"
#include "TempConfigTree.h"
#include "support/BenchSession.h"
#include "../tests/kyt/routing/RoutingDefsAccess.h"

namespace {

// A Session, built on first use, fills the caches directly and mirrors their contents in hash
// maps, so both sides of a pair answer from equal data. The benchmarks then ask cache and map for
// the same keys in the same order, and a failed check aborts the run rather than letting a wrong
// answer be timed. All four share the one Session and only read from it, so the order they run in
// does not change what they find.
constexpr int kObjects = 10000;
using Access = PRoutingDefsAccessKYT;

std::string nameOf(int i) { return "action" + std::to_string(i); }
// Pads the number with zeros to 18 digits, so each item id has 8 + 18 = 26 characters: 42 gives
// NODEITEM, sixteen zeros, then 42. With i below 10,000 two ids differ only in their last four
// characters.
std::string itemOf(int i) { return "NODEITEM" + std::string(18 - std::to_string(i).size(), '0') + std::to_string(i); }

struct Session {
    vlotest::TempDir dir{"vloroutingdefsbench"};
    defstore::DefStore store;
    TQDatastoreKYT* ds = nullptr;
    TQDocRoutingServiceMgmtKYT* mgmt = nullptr;
    std::unordered_map<std::string, TQWorkFlowActionKYT*> actions;
    std::unordered_map<std::string, TQDDO*> byName;
    std::unordered_map<std::string, TQDDO*> byItemId;

    Session() {
        // False leaves PATH as it is. The logon double must be registered before the connect
        // below, which is answered by it.
        bench::prepareLibraryServer(dir, false);
        lsdouble::LogonAnswer answer;
        answer.version = "8.3.0.0";
        bench::addSessionDoubles(answer);
        lsdouble::addNLS();
        store.install();
        lsdouble::addDocRouting();
        ds = new TQDatastoreKYT("");
        ds->connect("VLOLIB", "alice", "secret1", "");
        mgmt = new TQDocRoutingServiceMgmtKYT(ds);
        PDocRoutingCacheHandleKYT& caches = Access::record(*mgmt);
        for (int i = 0; i < kObjects; ++i) {
            auto* action = new TQWorkFlowActionKYT();
            action->setName(nameOf(i).c_str());
            action->setDescription("an action of the benchmark");
            action->setPrompt("Go?");
            Access::setCode(*action, 1000 + i);
            caches.actionCache->add(action, nameOf(i).c_str());
            // The map gets its own clone, so the reference side never touches the object handed to
            // the cache.
            actions[nameOf(i)] = Access::clone(*mgmt, action);
            TQPidKYT pid;
            pid.setDatastoreName("VLOLIB");
            pid.setObjectType("WORKNODE");
            pid.setItemId(itemOf(i).c_str());
            pid.setComponentId("C1");
            pid.setComponentTypeId("300");
            auto* node = new TQDDO(pid);
            node->addData("WORKNODENAME", TQAny(TQString(("node" + std::to_string(i)).c_str())));
            node->addData("WORKNODETYPE", TQAny(static_cast<short>(i % 7)));
            caches.workNodeCache->adjustCache(node, 1);
            // Both maps hold the same node pointer, which lets BM_MapLookups check its two finds
            // against each other by address.
            byName["node" + std::to_string(i)] = node;
            byItemId[itemOf(i)] = node;
        }
        caches.actionCache->setComplete(true);
    }
};

// Built by the first benchmark that asks, before its timed loop starts, and never deleted, so the
// raw pointers in the maps stay valid until the process ends.
Session& session() {
    static Session* made = new Session();
    return *made;
}

void BM_RetrieveCachedAction(benchmark::State& state) {
    Session& s = session();
    int i = 0;
    for (auto _ : state) {
        std::unique_ptr<TQWorkFlowActionKYT> found(s.mgmt->retrieveWorkFlowAction(nameOf(i).c_str()));
        if (!found) std::abort();
        // 7919 shares no factor with 10,000, so the walk 0, 7919, 5838, 3757 and so on visits
        // every index once before it repeats, without running through neighbours in order.
        i = (i + 7919) % kObjects;
    }
}

void BM_MapFindAndCopy(benchmark::State& state) {
    Session& s = session();
    int i = 0;
    for (auto _ : state) {
        auto found = s.actions.find(nameOf(i));
        if (found == s.actions.end()) std::abort();
        // The copy is made and destroyed inside the loop, as the action returned by
        // retrieveWorkFlowAction is, so both sides pay for an object's whole life.
        std::unique_ptr<TQWorkFlowActionKYT> copy(Access::clone(*s.mgmt, found->second));
        i = (i + 7919) % kObjects;
    }
}

// The keys are built before the loop, so only the two look-ups and the check are timed.
void BM_DDOCacheLookups(benchmark::State& state) {
    Session& s = session();
    PTQDDOCache& nodes = *Access::record(*s.mgmt).workNodeCache;
    std::vector<std::string> names, items;
    for (int i = 0; i < kObjects; ++i) {
        names.push_back("node" + std::to_string(i));
        items.push_back(itemOf(i));
    }
    int i = 0;
    for (auto _ : state) {
        TQDDO* a = nodes.getByName(names[i].c_str());
        TQDDO* b = nodes.getByItemId(items[i].c_str());
        if (a == nullptr || a != b) std::abort();
        i = (i + 7919) % kObjects;
    }
}

void BM_MapLookups(benchmark::State& state) {
    Session& s = session();
    std::vector<std::string> names, items;
    for (int i = 0; i < kObjects; ++i) {
        names.push_back("node" + std::to_string(i));
        items.push_back(itemOf(i));
    }
    int i = 0;
    for (auto _ : state) {
        // Found by the same C strings the cache is asked with.
        auto a = s.byName.find(names[i].c_str());
        auto b = s.byItemId.find(items[i].c_str());
        if (a == s.byName.end() || a->second != b->second) std::abort();
        i = (i + 7919) % kObjects;
    }
}

BENCHMARK(BM_RetrieveCachedAction);
BENCHMARK(BM_MapFindAndCopy);
BENCHMARK(BM_DDOCacheLookups);
BENCHMARK(BM_MapLookups);

}  // namespace

// Eleven rounds, each in random order: a burst of load on a shared machine
// otherwise falls on one side alone.
int main(int argc, char** argv) {
    int rc = bench::runWithRatios(argc, argv,
                                  {{"BM_RetrieveCachedAction", "BM_MapFindAndCopy", 3.0, true},
                                   {"BM_DDOCacheLookups", "BM_MapLookups", 2.0, true}},
                                  {"--benchmark_repetitions=11", "--benchmark_enable_random_interleaving=true"});
    // Runs after the last benchmark, since the shared Session works over the store until then.
    defstore::DefStore::uninstall();
    return rc;
}
