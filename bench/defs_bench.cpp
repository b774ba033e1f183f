// Look-ups of the datastore definition with caching on, beside std::map
// look-ups of the same names: the read-only forms should stay within a small
// factor of a plain map because they hand out the cache's own objects.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PDatastoreDefImpKYT.h"
#include "PDefSourceKYT.h"
#include "PDefWorkerFactoryKYT.h"
#include "RatioReporter.h"
#include "TQAny.h"
#include "TQAttrDefKYT.h"
#include "TQAttrGroupDefKYT.h"
#include "TQComponentTypeDefKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQSequentialCollection.h"
#include "tqDatastore.h"

namespace {

constexpr int kNames = 200;
constexpr int kLookups = 10000;

std::string nameOf(int i) { return "Name" + std::to_string(i); }

class BenchDatastore : public tqDatastore {
public:
    BenchDatastore() : tqDatastore("KYT", "BENCH") {}
    int isConnected() override { return 1; }
    void getOption(long, TQAny& value) override { value = 1L; }
};

// Attributes and component types of the same names, from memory.
class BenchSource : public PDefSourceKYT {
public:
    tqCollection* readItemTypes() override { return new TQSequentialCollection(); }
    tqCollection* readItemTypeViews() override { return new TQSequentialCollection(); }
    tqCollection* readComponentTypes() override {
        auto* c = new TQSequentialCollection();
        for (int i = 0; i < kNames; ++i) {
            auto* d = new TQComponentTypeDefKYT();
            d->setName(nameOf(i).c_str());
            d->setComponentTypeId(1000 + i);
            c->addElement(TQAny(static_cast<void*>(static_cast<tqEntityDef*>(d))));
        }
        return c;
    }
    tqCollection* readAttrs() override {
        auto* c = new TQSequentialCollection();
        for (int i = 0; i < kNames; ++i) {
            auto* d = new TQAttrDefKYT();
            d->setName(nameOf(i).c_str());
            d->setGroupMemberId(1000 + i);
            c->addElement(TQAny(static_cast<void*>(static_cast<tqAttrDef*>(d))));
        }
        return c;
    }
    tqCollection* readAttrGroups() override { return new TQSequentialCollection(); }
    long readID(short, const char*) override { return -1; }
    TQString readName(short, long) override { return TQString(); }
    long defineAttr(TQAttrDefKYT*, short) override { return -1; }
    long defineAttrGroup(TQAttrGroupDefKYT*, short) override { return -1; }
    tqCollection* readComponentTypeAttrs(const char*) override { return new TQSequentialCollection(); }
    tqCollection* readComponentTypeAttrGroups(const char*) override { return new TQSequentialCollection(); }
    tqCollection* readComponentTypeViews() override { return new TQSequentialCollection(); }
    tqCollection* readComponentTypeViewAttrs(const char*) override { return new TQSequentialCollection(); }
    tqCollection* readComponentTypeViewAttrGroups(const char*) override { return new TQSequentialCollection(); }
    tqCollection* readForeignKeys(const char*) override { return new TQSequentialCollection(); }
    tqCollection* readItemTypeRelations() override { return new TQSequentialCollection(); }
    tqCollection* readXDOClasses() override { return new TQSequentialCollection(); }
    tqCollection* readSemanticTypes() override { return new TQSequentialCollection(); }
    tqCollection* readLinkTypes() override { return new TQSequentialCollection(); }
    tqCollection* readComponentTypeIndexes() override { return new TQSequentialCollection(); }
    short readAccessModuleStatus(long, long) override { return 0; }
    TQString readDescription(short, long, const char*) override { return TQString(); }
    void defineNLSKeyword(TQNLSKeywordDefKYT*, short) override {}
    void defineAutoLink(TQAutoLinkDefKYT*, short) override {}
    tqCollection* readEventTypes() override { return new TQSequentialCollection(); }
    tqCollection* readEvents(const char*, long, short) override { return new TQSequentialCollection(); }
    void defineEventType(TQEventTypeDefKYT*, short) override {}
    void writeEvent(TQEventDefKYT*) override {}
    long defineEntity(tqEntityDef*, short) override { return -1; }
    long defineLinkType(TQLinkTypeDefKYT*, short) override { return -1; }
    long defineSemanticType(TQSemanticTypeDefKYT*, short) override { return -1; }
    long defineComponentTypeIndex(TQComponentTypeIndexDefKYT*, short) override { return -1; }
    long defineXDOClass(TQXDOClassificationDefKYT*, short) override { return -1; }
    void maintainTextIndexes(long, short) override {}
    short generateAccessModule(long) override { return 0; }
    long defineItemTypeRelation(TQItemTypeRelationDefKYT*, short) override { return -1; }
};

// The attributes through the cache's worker, as the server lists them.
class BenchDefs : public PDatastoreDefImpKYT {
public:
    using PDatastoreDefImpKYT::PDatastoreDefImpKYT;
    void listAttrsByCaller(TQAny& out, const char*, short request, long) override {
        if (request == 1) out = TQAny(static_cast<void*>(BenchSource().readAttrs()));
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
    for (int i = 0; i < kLookups; ++i) names.push_back(nameOf((i * 37) % kNames));
    return names;
}

void BM_DefinitionLookups(benchmark::State& state) {
    PDefSourceKYT::install([](tqDatastore*) { return new BenchSource(); });
    PDefWorkerFactoryKYT::Scope workers(std::make_shared<BenchFactory>());
    BenchDatastore ds;
    TQDatastoreDefKYT def(&ds);
    const auto names = lookupNames();
    for (auto _ : state) {
        for (const auto& name : names) {
            int flag = 0;
            benchmark::DoNotOptimize(def.retrieveAttr_RO(name.c_str(), flag));
            benchmark::DoNotOptimize(def.getComponentType_RO(name.c_str(), flag));
        }
    }
    PDefSourceKYT::install(nullptr);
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
int main(int argc, char** argv) {
    return bench::runWithRatios(argc, argv, {{"BM_DefinitionLookups", "BM_StdMapLookups", 3.0}});
}
