// The workflow service's work-item listing of 5,000 items beside the same
// query and reads made directly on the engine stand-in's entries. The
// engine's client libraries are found through the library search path, so
// the program starts itself again with the stand-in's folder on it.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "RatioReporter.h"
#include "TQAny.h"
#include "TQHandle.h"
#include "TQWorkFlowServiceFed.h"
#include "TQWorkItemFed.h"
#include "os/OsProcess.h"
#include "tqCollection.h"
#include "tqDatastore.h"
#include "tqIterator.h"
#include "zpactl.h"

namespace {

// Matches the owner given to all 5,000 rows in Engine, so the whole table is listed.
const char* const FILTER = "OWNER = \"VLO_ADA\"";

// A datastore that reports itself connected without any connection being made, and carries the
// user name the service connects with.
class Connected : public tqDatastore {
public:
    Connected() : tqDatastore("Fed", "") { setUserName("ADA"); }
    int isConnected() override { return 1; }
};

struct Engine {
    Connected datastore;
    std::unique_ptr<TQWorkFlowServiceFed> service;
    ZpajHandle executionService = 0;

    // The state file carries the process id, so runs at the same time do not share one, and a
    // leftover with the same name is removed first.
    Engine() {
        const std::string state = "/tmp/vlo-wf-bench-" + std::to_string(getpid()) + ".db";
        unlink(state.c_str());
        setenv("ZPASTATE", state.c_str(), 1);
        setenv("ORVANELUWFLOGON", "Bq4x#_|120", 1);
        ZpaControl("reset", "", nullptr, 0);
        ZpaControl("account", "ADA", nullptr, 0);
        // The recursive query counts from 1 to 5000. Item 51 becomes node51 in process P1, so 50
        // process names each hold 100 items.
        ZpaControl("sql",
                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000)"
                   " INSERT INTO workitems(name, process_name, owner) SELECT 'node' || i, 'P' || (i % 50), 'VLO_ADA'"
                   " FROM n",
                   nullptr, 0);
        service = std::make_unique<TQWorkFlowServiceFed>();
        service->setDatastore(&datastore);
        service->connect("bench", "ADA", "", "");
        // Taken only after connect, from the service's own connection, so the direct calls run in
        // the same session as the listing.
        executionService = static_cast<ZpajHandle>(reinterpret_cast<uintptr_t>(service->connection()->handle()));
    }
};

// Built on first use, before the caller's timed loop, and never deleted, so no teardown runs at
// program exit.
Engine& engine() {
    static Engine* e = new Engine;
    return *e;
}

void BM_ServiceListWorkItems(benchmark::State& state) {
    TQWorkFlowServiceFed* service = engine().service.get();
    for (auto _ : state) {
        // Both benchmarks do this inside the timed loop, so its cost falls on both sides of the
        // ratio.
        ZpaControl("clearcalls", "", nullptr, 0);
        tqCollection* items = service->listWorkItems(FILTER, nullptr, -1);
        long n = 0;
        tqIterator* it = items->createIterator();
        while (it->more()) {
            // The caller deletes the items one by one; the iterator and then the collection follow
            // after the walk.
            delete static_cast<TQWorkItemFed*>(static_cast<void*>(*it->next()));
            ++n;
        }
        delete it;
        delete items;
        if (n != 5000) state.SkipWithError("not 5,000 items");
    }
}

// The reference: the listing's engine calls, made by hand.
void BM_EngineEntriesDirect(benchmark::State& state) {
    // The entries come from the service's own table, so both benchmarks call the same functions.
    ZpajApiTable* t = engine().service->getApiTable();
    const ZpajHandle es = engine().executionService;
    for (auto _ : state) {
        ZpaControl("clearcalls", "", nullptr, 0);
        ZpajHandle vector = 0;
        t->ZpajExecutionServiceQueryWorkitems(es, FILTER, nullptr, nullptr, &vector);
        const uint32_t count = t->ZpajWorkitemVectorSize(vector);
        for (uint32_t i = 0; i < count; ++i) {
            ZpajHandle item = t->ZpajWorkitemVectorNextElement(vector);
            // The buffers are cleared for each item, 12,291 bytes in all, so the first characters
            // read below are defined even when an entry writes nothing.
            char name[4097] = {}, process[4097] = {}, owner[4097] = {};
            t->ZpajItemName(item, name, sizeof name);
            t->ZpajItemProcessInstanceName(item, process, sizeof process);
            t->ZpajItemOwner(item, owner, sizeof owner);
            benchmark::DoNotOptimize(name[0] + process[0] + owner[0]);
            // Each item handle is given back on its own, before the vector it came from.
            t->ZpajWorkitemDeallocate(&item);
        }
        t->ZpajWorkitemVectorDeallocate(&vector);
        if (count != 5000) state.SkipWithError("not 5,000 items");
    }
}

BENCHMARK(BM_ServiceListWorkItems)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineEntriesDirect)->Unit(benchmark::kMillisecond);

}  // namespace

// The first pass finds no marker variable, sets it and replaces the process with itself. The
// second pass finds it and runs the benchmarks; without the marker the program would restart
// forever.
int main(int argc, char** argv) {
    std::string started;
    if (!os::findEnvironment("VLO_WF_BENCH_STARTED", started)) {
        setenv("VLO_WF_BENCH_STARTED", "1", 1);
        // The dynamic loader reads this variable when a program starts, so setting it has no
        // effect on the running process. execv hands the changed environment to the new one.
        setenv("LD_LIBRARY_PATH", VLO_ZPA_CLIENTS, 1);
        execv("/proc/self/exe", argv);
        // Reached only when execv fails, as it does not return on success.
        return 1;
    }
    return bench::runWithRatios(argc, argv, {{"BM_ServiceListWorkItems", "BM_EngineEntriesDirect", 1.5, true}},
                                {"--benchmark_repetitions=3"});
}
