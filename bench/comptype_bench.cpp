// The definition cache's component-type look-ups over 1,000 item types of 5
// component types with 20 attributes each, beside what they stand for: a
// std::map find (the read-only form) and a find with a plain deep copy of a
// record holding the same attributes and children (the copying form: a copy
// of an item type copies its four child types with theirs, so the record of
// an item type holds its children's records); and installing the item types
// from one worker read beside std::map inserts of such records.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PDatastoreDefCacheKYT.h"
#include "PDefManagementImpKYT.h"
#include "PDefWorkerFactoryKYT.h"
#include "PKeyCollection.h"
#include "RatioReporter.h"
#include "TQAny.h"
#include "TQAttrDefKYT.h"
#include "TQComponentTypeDefKYT.h"
#include "TQItemTypeDefKYT.h"
#include "tqDatastore.h"

namespace {

constexpr int kItemTypes = 1000;
constexpr int kPerItemType = 5;
constexpr int kAttrsPer = 20;

long compId(int itemType, int part) { return 1000 + itemType * kPerItemType + part; }
std::string nameOf(const char* head, long id) { return head + std::to_string(id); }

class BenchDatastore : public tqDatastore {
public:
    BenchDatastore() : tqDatastore("KYT", "BENCH") {}
    int isConnected() override { return 1; }
    void getOption(long, TQAny& value) override { value = 1L; }
};

void addAttrs(TQComponentTypeDefKYT* c, tqDatastore* ds, long id) {
    for (int a = 0; a < kAttrsPer; ++a) {
        auto* attr = new TQAttrDefKYT(ds);
        attr->setName(nameOf("A", id * 100 + a).c_str());
        attr->setGroupMemberId(1000 + a);
        c->addAttr(attr);
    }
}

// Reads every item type with its component types at once, as the server's
// one call does.
class BenchItemTypes : public PItemTypeDefImpKYT {
public:
    using PItemTypeDefImpKYT::PItemTypeDefImpKYT;
    TQAny* retrieveCompTypeColls() override {
        auto* types = new PKeyLongCollection(0, 1);
        auto* comps = new PKeyLongCollection(0, 1);
        for (int t = 0; t < kItemTypes; ++t) {
            const long id = compId(t, 0);
            auto* root = new TQItemTypeDefKYT(_datastore);
            root->setName(nameOf("T", id).c_str());
            root->setIntId(id);
            root->setComponentTypeId(id);
            addAttrs(root, _datastore, id);
            for (int p = 1; p < kPerItemType; ++p) {
                auto* child = new TQComponentTypeDefKYT(_datastore);
                child->setName(nameOf("C", compId(t, p)).c_str());
                child->setComponentTypeId(compId(t, p));
                child->setItemTypeId(id);
                child->setParentId(id);
                addAttrs(child, _datastore, compId(t, p));
                root->addSubEntity(child);
                comps->add(child, compId(t, p));
            }
            types->add(root, id);
            comps->add(root, id);
        }
        auto* out = new TQAny[2];
        out[0] = TQAny(static_cast<void*>(types));
        out[1] = TQAny(static_cast<void*>(comps));
        return out;
    }
};

class BenchFactory : public PDefWorkerFactoryKYT {
public:
    PItemTypeDefImpKYT* makeItemTypes(tqDatastore* ds, PDatastoreDefCacheKYT* cache) override {
        return new BenchItemTypes(ds, cache);
    }
};

std::vector<long> lookupIds() {
    std::vector<long> ids;
    const int all = kItemTypes * kPerItemType;
    for (int i = 0; i < all; ++i) ids.push_back(1000 + (i * 37L) % all);
    return ids;
}

// What a component type stands for: its fields, its attributes and the
// child types it holds.
struct AttrRecord {
    std::string name;
    long id;
    long memberId;
    long flags[8];
};
struct CompRecord {
    std::string name;
    long id;
    long itemTypeId;
    std::vector<AttrRecord> attrs;
    std::vector<CompRecord> children;
};

CompRecord recordOf(long id) {
    CompRecord r{nameOf("C", id), id, id, {}, {}};
    for (int a = 0; a < kAttrsPer; ++a) r.attrs.push_back(AttrRecord{nameOf("A", id * 100 + a), 1000 + a, 1000 + a, {}});
    return r;
}

// Ids as the cache holds them: the item type's own component type first,
// then its children.
std::map<long, CompRecord> records() {
    std::map<long, CompRecord> out;
    for (int t = 0; t < kItemTypes; ++t) {
        CompRecord root = recordOf(compId(t, 0));
        for (int p = 1; p < kPerItemType; ++p) {
            root.children.push_back(recordOf(compId(t, p)));
            out.emplace(compId(t, p), recordOf(compId(t, p)));
        }
        out.emplace(compId(t, 0), std::move(root));
    }
    return out;
}

void BM_GetCompTypeReadOnly(benchmark::State& state) {
    BenchDatastore ds;
    BenchFactory factory;
    PDatastoreDefCacheKYT cache(&ds, factory);
    cache.loadItemTypeCache();
    const auto ids = lookupIds();
    for (auto _ : state)
        for (long id : ids) benchmark::DoNotOptimize(cache.getCompType(id, 1));
}

void BM_GetCompTypeCopy(benchmark::State& state) {
    BenchDatastore ds;
    BenchFactory factory;
    PDatastoreDefCacheKYT cache(&ds, factory);
    cache.loadItemTypeCache();
    const auto ids = lookupIds();
    for (auto _ : state)
        for (long id : ids) delete cache.getCompType(id, 0);
}

void BM_MapFind(benchmark::State& state) {
    const auto comps = records();
    const auto ids = lookupIds();
    for (auto _ : state)
        for (long id : ids) benchmark::DoNotOptimize(comps.find(id));
}

void BM_MapFindAndDeepCopy(benchmark::State& state) {
    const auto comps = records();
    const auto ids = lookupIds();
    for (auto _ : state)
        for (long id : ids) {
            auto copy = std::make_unique<CompRecord>(comps.find(id)->second);
            benchmark::DoNotOptimize(copy.get());
        }
}

void BM_InstallItemTypes(benchmark::State& state) {
    BenchDatastore ds;
    BenchFactory factory;
    PDatastoreDefCacheKYT cache(&ds, factory);
    for (auto _ : state) {
        cache.loadItemTypeCache();
        state.PauseTiming();
        cache.clear();
        state.ResumeTiming();
    }
}

void BM_MapInserts(benchmark::State& state) {
    for (auto _ : state) {
        std::map<long, CompRecord> comps;
        std::map<std::string, long> byName;
        for (int i = 0; i < kItemTypes * kPerItemType; ++i) {
            CompRecord r = recordOf(1000 + i);
            byName.emplace(r.name, r.id);
            comps.emplace(1000 + i, std::move(r));
        }
        benchmark::DoNotOptimize(comps.size());
        state.PauseTiming();
        comps.clear();
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_GetCompTypeReadOnly);
BENCHMARK(BM_GetCompTypeCopy);
BENCHMARK(BM_MapFind);
BENCHMARK(BM_MapFindAndDeepCopy);
BENCHMARK(BM_InstallItemTypes);
BENCHMARK(BM_MapInserts);
// Eleven rounds, each in random order: the install reference alone moved by a
// third between runs of one binary on a shared machine, and a single run
// charges passing load to whichever row it meets. Within one run its five
// repetitions took 6.4 ms to 11.0 ms, so a median of five still followed the
// load.
int main(int argc, char** argv) {
    return bench::runWithRatios(argc, argv,
                                {{"BM_GetCompTypeReadOnly", "BM_MapFind", 4.0},
                                 {"BM_GetCompTypeCopy", "BM_MapFindAndDeepCopy", 4.0},
                                 {"BM_InstallItemTypes", "BM_MapInserts", 4.0}},
                                {"--benchmark_repetitions=11", "--benchmark_enable_random_interleaving=true"});
}
