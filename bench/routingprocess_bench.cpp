// Reading a process of 200 steps over 1,000 work nodes: retrieveProcess
// answered by warm caches beside building the same TQProcessKYT from values
// kept in a std::unordered_map (goal: within 3 times), and the same read
// with datastore option 71 at 0, which asks the item store every time.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "DefStore.h"
#include "LibraryServerDouble.h"
#include "NLSDouble.h"
#include "PBase64.h"
#include "RatioReporter.h"
#include "TQDocRoutingServiceMgmtKYT.h"
#include "TQProcessKYT.h"
#include "TQRouteListEntryKYT.h"
#include "TQSequentialCollection.h"
#include "TQWorkNodeKYT.h"
#include "TabraDataSources.h"
#include "TempConfigTree.h"
#include "tqIterator.h"
#include "../tests/kyt/routing/DefinitionItemStore.h"

namespace {

// A shared Session adds the nodes and the process through the management service and mirrors them
// in its own map and step list. The map benchmark rebuilds the process from these mirrors alone,
// so it pays only for hash look-ups and object construction. The other two make the same
// retrieveProcess call and differ only in the option that caching() sets on the shared datastore.
// A benchmark that turns the option off must therefore turn it on again before it returns.
constexpr int kNodes = 1000;
constexpr int kSteps = 200;

std::string nodeName(int i) { return "N" + std::to_string(i); }

// What the map keeps of a work node: the values a read gives a node.
struct NodeValues {
    std::string name, description, acl, pid;
    int type = 0, timeLimit = 0, overloadLimit = 0;
};

// One step of the route by item id rather than by name, so that each end costs the rebuild one
// look-up in `nodes`.
struct StepValues {
    std::string fromItem, toItem, selection;   // empty item: START or END
};

struct Session {
    vlotest::TempDir dir{"vloroutingprocessbench"};
    defstore::DefStore store;
    defitems::ItemStoreDatastore* ds = nullptr;
    TQDocRoutingServiceMgmtKYT* mgmt = nullptr;
    std::unordered_map<std::string, NodeValues> nodes;   // by item id
    std::vector<StepValues> steps;

    Session() {
        setenv("TMPDIR", dir.path().c_str(), 1);
        tabracli::DataSources::setFolder(dir.path());
        setenv("TABRACLI_DATASOURCES", dir.path().c_str(), 1);
        tabracli::DataSources::create({"VLOLIB", "lib.sqlite", {{"alice", "secret1", false}}, true, "ALICE"});
        const std::string cfg = dir.file("cfg");
        // The configuration is found in stages: ORVANELUROOT names the root folder, the properties
        // file below it names cfg, and cfg holds the two ini files. All of it has to be written
        // before the connect.
        vlotest::writeFile(dir.file("root") + "/lugmt/vloluenv.properties", "LUCFGDIR=" + cfg + "\n");
        setenv("ORVANELUROOT", dir.file("root").c_str(), 1);
        vlotest::writeFile(cfg + "/vlokytsrvs.ini",
                           "KYTSERVER=VLOLIB;KYTSERVERREPTYPE=TABRA;KYTSCHEMA=KYTADMIN;KYTOSTYPE=LINUX\n");
        PBase64 encoder;
        vlotest::writeFile(cfg + "/vlokytenv.ini",
                           std::string("VLOLIB=(") + static_cast<const char*>(encoder.encode("alice;secret1")) + ")\n");
        lsdouble::LogonAnswer answer;
        answer.version = "8.3.0.0";
        lsdouble::addLogon(answer);
        lsdouble::addLogoff();
        lsdouble::addNLS();
        store.install();
        ds = new defitems::ItemStoreDatastore("");
        ds->connect("VLOLIB", "alice", "secret1", "");
        ds->install();
        mgmt = new TQDocRoutingServiceMgmtKYT(ds);
        for (int i = 0; i < kNodes; ++i) {
            TQWorkNodeKYT node;
            node.setName(nodeName(i).c_str());
            node.setDescription("a node of the benchmark");
            node.setTimeLimit(60);
            mgmt->add(&node);
            // Read only after the add, so that the pid and the item id used as key are those the
            // node carries once stored. The empty ACL name and the zeros stand for the values the
            // node was never given.
            NodeValues values{nodeName(i), "a node of the benchmark", "", static_cast<const char*>(node.getPidString()),
                              0, 60, 0};
            nodes[static_cast<const char*>(node.getItemID())] = values;
        }
        auto* route = new TQSequentialCollection();
        // The collection holds untyped pointers, so whoever reads an element must cast it back to
        // TQRouteListEntryKYT, as the loop over the route below does.
        auto addStep = [&](const std::string& from, const std::string& to, const std::string& selection) {
            auto* step = new TQRouteListEntryKYT();
            step->setFrom(from.c_str());
            step->setTo(to.c_str());
            step->setSelection(selection.c_str());
            route->addElement(TQAny(static_cast<void*>(step)));
        };
        addStep("START", nodeName(0), "go");
        // Runs for i = 0 to 197 and adds 198 steps, N0 to N1 up to N197 to N198. With the START
        // and END steps that makes 200. The route thus uses 199 nodes, and N199 to N999 only fill
        // out the store and the map.
        for (int i = 0; i + 1 < kSteps - 1; ++i) addStep(nodeName(i), nodeName(i + 1), "next");
        addStep(nodeName(kSteps - 2), "END", "done");
        TQProcessKYT process;
        process.setName("P");
        process.setDescription("two hundred steps");
        process.setRoute(route, nullptr);
        mgmt->add(&process);
        std::unique_ptr<tqIterator> it(route->createIterator());
        while (it->more()) {
            auto* step = static_cast<TQRouteListEntryKYT*>(it->next()->value());
            // Scans the whole map by value, which is affordable only because it happens in set-up.
            // START and END match no node and give the empty item that nodeFrom turns back into an
            // end.
            auto itemOf = [&](const TQString& name) -> std::string {
                for (auto& [item, values] : nodes)
                    if (values.name == static_cast<const char*>(name)) return item;
                return "";
            };
            steps.push_back({itemOf(step->getFrom()), itemOf(step->getTo()),
                             static_cast<const char*>(step->getSelection())});
        }
        // Warm: the process and every work node are cached.
        std::unique_ptr<TQProcessKYT> read(mgmt->retrieveProcess("P", 1));
        // Stops at once if the route came back with fewer or more than 200 steps, as the timings
        // would then compare unequal work.
        if (!read || read->getRoute()->cardinality() != kSteps) std::abort();
    }
};

Session& session() {
    static Session* made = new Session();
    return *made;
}

// Changes the datastore all benchmarks share, so the setting outlasts the caller.
void caching(long on) {
    TQAny value(on);
    session().ds->setOption(71, value);
}

// The process read is deleted within each iteration, so its destruction is timed too, as it is in
// BM_BuildProcessFromMap.
void BM_RetrieveProcessWarm(benchmark::State& state) {
    Session& s = session();
    for (auto _ : state) {
        std::unique_ptr<TQProcessKYT> read(s.mgmt->retrieveProcess("P", 1));
        if (!read) std::abort();
    }
}

// Returns a new node on each call. An item that is empty or not in the map gives a node with only
// the name `end`: the first step has an empty fromItem and so starts at a node named START.
TQWorkNodeKYT* nodeFrom(Session& s, const std::string& item, const char* end) {
    auto* node = new TQWorkNodeKYT();
    auto found = s.nodes.find(item);
    if (item.empty() || found == s.nodes.end()) {
        node->setName(end);
        return node;
    }
    const NodeValues& v = found->second;
    node->setName(v.name.c_str());
    node->setDescription(v.description.c_str());
    node->setACLName(v.acl.c_str());
    node->setType(v.type);
    node->setTimeLimit(v.timeLimit);
    node->setOverloadLimit(v.overloadLimit);
    return node;
}

// Each iteration makes 200 entries and 400 nodes, because a node between two steps is built twice:
// N0 once as the end of the first step and once as the start of the second.
void BM_BuildProcessFromMap(benchmark::State& state) {
    Session& s = session();
    for (auto _ : state) {
        auto process = std::make_unique<TQProcessKYT>();
        process->setName("P");
        process->setDescription("two hundred steps");
        auto* route = new TQSequentialCollection();
        for (const StepValues& step : s.steps) {
            auto* entry = new TQRouteListEntryKYT();
            entry->setFromNode(nodeFrom(s, step.fromItem, "START"));
            entry->setToNode(nodeFrom(s, step.toItem, "END"));
            entry->setSelection(step.selection.c_str());
            route->addElement(TQAny(static_cast<void*>(entry)));
        }
        process->setRoute(route, nullptr);
        benchmark::DoNotOptimize(process.get());
    }
}

void BM_RetrieveProcessOption71Off(benchmark::State& state) {
    Session& s = session();
    caching(0);
    for (auto _ : state) {
        std::unique_ptr<TQProcessKYT> read(s.mgmt->retrieveProcess("P", 1));
        if (!read) std::abort();
    }
    // Restores the option for whatever runs next; without this a later warm run would be measured
    // with it still off.
    caching(1);
}

BENCHMARK(BM_RetrieveProcessWarm);
BENCHMARK(BM_BuildProcessFromMap);
BENCHMARK(BM_RetrieveProcessOption71Off)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Only the warm read is held to a bound; the run with the option off is registered for its
    // time alone.
    int rc = bench::runWithRatios(argc, argv, {{"BM_RetrieveProcessWarm", "BM_BuildProcessFromMap", 3.0, true}});
    defstore::DefStore::uninstall();
    return rc;
}
