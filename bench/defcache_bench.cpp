// The definition cache's attribute look-ups over 10,000 cached attributes,
// beside what they stand for: a std::map find under an uncontended mutex
// (the read-only form), and the same with a struct copy (the copying form).
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "PDatastoreDefCacheKYT.h"
#include "PDatastoreDefImpKYT.h"
#include "PDefCollectionKYT.h"
#include "PDefWorkerFactoryKYT.h"
#include "RatioReporter.h"
#include "TQAny.h"
#include "TQAttrDefKYT.h"
#include "TQSequentialCollection.h"
#include "tqDatastore.h"

namespace {

// Shared by the definitions served, the reference maps and the names looked up, so both sides of a
// ratio hold and search the same set. A new value must have no factor in common with the 37 in
// lookupNames.
constexpr int kAttrs = 10000;

std::string nameOf(int i) { return "Attr" + std::to_string(i); }

class BenchDatastore : public tqDatastore {
public:
    BenchDatastore() : tqDatastore("KYT", "BENCH") {}
    int isConnected() override { return 1; }
    // Every option reads as 1, whichever one is asked for.
    void getOption(long, TQAny& value) override { value = 1L; }
};

// Lists every attribute at once, as the server's one call does.
class BenchDefs : public PDatastoreDefImpKYT {
public:
    using PDatastoreDefImpKYT::PDatastoreDefImpKYT;
    void listAttrsByCaller(TQAny& out, const char*, short request, long) override {
        // Any other request returns with out untouched.
        if (request != 1) return;
        auto* c = new TQSequentialCollection();
        for (int i = 0; i < kAttrs; ++i) {
            auto* a = new TQAttrDefKYT();
            a->setName(nameOf(i).c_str());
            a->setGroupMemberId(i + 1);
            PDefCollectionKYT::add<tqAttrDef>(c, a);
        }
        // The collection travels as an untyped pointer, so whoever takes it out must cast it back
        // to the same type; nothing here deletes it.
        out = TQAny(static_cast<void*>(c));
    }
};

class BenchFactory : public PDefWorkerFactoryKYT {
public:
    PDatastoreDefImpKYT* makeDatastoreDefs(tqDatastore* ds, PDatastoreDefCacheKYT* cache) override {
        return new BenchDefs(ds, cache);
    }
};

std::vector<std::string> lookupNames() {
    std::vector<std::string> names;
    // 37 and 10,000 share no factor, so each name comes up exactly once, but out of index order: i
    // = 270 gives 9990, i = 271 gives 10027 % 10000 = 27.
    for (int i = 0; i < kAttrs; ++i) names.push_back(nameOf((i * 37) % kAttrs));
    return names;
}

// What the copying form stands for: a record of an attribute's size.
struct AttrRecord {
    std::string name;
    long id;
    long memberId;
    long flags[8];
};

void BM_RetrieveAttrInternalReadOnly(benchmark::State& state) {
    BenchDatastore ds;
    BenchFactory factory;
    PDatastoreDefCacheKYT cache(&ds, factory);
    const auto names = lookupNames();
    // One iteration is a pass over all 10,000 names, here and in the other three benchmarks, so
    // the times compare pass for pass.
    for (auto _ : state)
        for (const auto& name : names) benchmark::DoNotOptimize(cache.retrieveAttrInternal(name.c_str(), -1, 1));
}

void BM_GetAttrCopy(benchmark::State& state) {
    BenchDatastore ds;
    BenchFactory factory;
    PDatastoreDefCacheKYT cache(&ds, factory);
    const auto names = lookupNames();
    // The caller owns the copy; deleting it is part of the timed work, as freeing the unique_ptr
    // is in the reference.
    for (auto _ : state)
        for (const auto& name : names) delete cache.getAttr(name.c_str());
}

void BM_MapFindUnderMutex(benchmark::State& state) {
    std::map<std::string, AttrRecord> attrs;
    for (int i = 0; i < kAttrs; ++i) attrs[nameOf(i)] = AttrRecord{nameOf(i), i + 1, -1, {}};
    std::mutex mutex;
    const auto names = lookupNames();
    for (auto _ : state)
        for (const auto& name : names) {
            // Taken anew for each name, so every look-up pays for one lock and one unlock.
            std::lock_guard<std::mutex> lock(mutex);
            benchmark::DoNotOptimize(attrs.find(name));
        }
}

void BM_MapFindUnderMutexAndCopy(benchmark::State& state) {
    std::map<std::string, AttrRecord> attrs;
    for (int i = 0; i < kAttrs; ++i) attrs[nameOf(i)] = AttrRecord{nameOf(i), i + 1, -1, {}};
    std::mutex mutex;
    const auto names = lookupNames();
    for (auto _ : state)
        for (const auto& name : names) {
            std::lock_guard<std::mutex> lock(mutex);
            // The iterator is dereferenced without a check against end(), which holds only while
            // lookupNames yields nothing but names put in the map above.
            auto copy = std::make_unique<AttrRecord>(attrs.find(name)->second);
            benchmark::DoNotOptimize(copy.get());
        }
}

}  // namespace

BENCHMARK(BM_RetrieveAttrInternalReadOnly);
BENCHMARK(BM_GetAttrCopy);
BENCHMARK(BM_MapFindUnderMutex);
BENCHMARK(BM_MapFindUnderMutexAndCopy);
int main(int argc, char** argv) {
    // Subjects and references are paired by the names BENCHMARK registers, so renaming a function
    // means changing its string here too.
    return bench::runWithRatios(argc, argv,
                                {{"BM_RetrieveAttrInternalReadOnly", "BM_MapFindUnderMutex", 4.0},
                                 {"BM_GetAttrCopy", "BM_MapFindUnderMutexAndCopy", 4.0}});
}
