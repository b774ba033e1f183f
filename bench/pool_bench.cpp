// The service registry at 10^2..10^5 services, and one datastore pool
// shared by 16 threads beside a bare mutex-guarded vector of datastores:
// the pool's cost over the bare lock is its bookkeeping (free entries by
// user, enciphered passwords, used records).
#include <benchmark/benchmark.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "PMutex.h"
#include "TQDatastorePool.h"
#include "TQServiceMgrImp.h"
#include "tqDatastore.h"
#include "tqService.h"

namespace {

class BenchService : public tqService {
public:
    explicit BenchService(int i) : tqService("WF", ("service" + std::to_string(i)).c_str()) {}
};

std::vector<std::unique_ptr<BenchService>> makeServices(long n) {
    std::vector<std::unique_ptr<BenchService>> services;
    for (long i = 0; i < n; ++i) services.emplace_back(new BenchService(static_cast<int>(i)));
    return services;
}

// Registers and unregisters one service in a registry of n.
void BM_ServiceRegisterUnregister(benchmark::State& state) {
    auto services = makeServices(state.range(0));
    TQServiceMgrImp manager;
    for (auto& s : services) manager.registerService(s.get());
    BenchService extra(-1);
    for (auto _ : state) {
        TQString id = manager.registerService(&extra);
        manager.unregisterService(id);
    }
    state.SetComplexityN(state.range(0));
}

void BM_ServiceGet(benchmark::State& state) {
    auto services = makeServices(state.range(0));
    TQServiceMgrImp manager;
    std::vector<TQString> ids;
    for (auto& s : services) ids.push_back(manager.registerService(s.get()));
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(manager.getService(ids[i]));
        i = (i * 7919 + 1) % ids.size();
    }
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_ServiceRegisterUnregister)->RangeMultiplier(10)->Range(100, 100000)->Complexity(benchmark::oLogN);
BENCHMARK(BM_ServiceGet)->RangeMultiplier(10)->Range(100, 100000)->Complexity(benchmark::oLogN);

// One pool for all threads, filled before the threads start; the test
// factory plug-in makes the datastores.
TQDatastorePool* sharedPool() {
    static TQDatastorePool* pool = [] {
        auto* p = new TQDatastorePool("TEST", "vlotestpoolfactory");
        p->setDatastoreName("BENCH");
        p->initConnections("user", "password", 32);
        return p;
    }();
    return pool;
}

void BM_PoolHandOutAndReturn(benchmark::State& state) {
    TQDatastorePool* pool = sharedPool();
    for (auto _ : state) {
        tqDatastore* ds = pool->getConnection("user", "password");
        benchmark::DoNotOptimize(ds);
        pool->returnConnection(ds);
    }
    state.SetItemsProcessed(state.iterations());
}

// The reference: the same hand-out and return with a vector and a mutex.
struct BarePool {
    std::mutex mutex;
    std::vector<void*> free;
    BarePool() {
        for (int i = 0; i < 32; ++i) free.push_back(new int(i));
    }
};

void BM_BareVectorPool(benchmark::State& state) {
    static BarePool bare;
    for (auto _ : state) {
        void* ds;
        {
            std::lock_guard<std::mutex> lock(bare.mutex);
            ds = bare.free.back();
            bare.free.pop_back();
        }
        benchmark::DoNotOptimize(ds);
        {
            std::lock_guard<std::mutex> lock(bare.mutex);
            bare.free.push_back(ds);
        }
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_PoolHandOutAndReturn)->Threads(1)->Threads(16)->UseRealTime();
BENCHMARK(BM_BareVectorPool)->Threads(1)->Threads(16)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
