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
#include "PBase64.h"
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

#ifndef VLO_BENCH_BIN_DIR
#define VLO_BENCH_BIN_DIR ""
#endif

namespace {

constexpr long kItemType = 1000;
constexpr long kComponents = 10;
constexpr long kAttrs = 20;

class UncachedDatastore : public TQDatastoreKYT {
public:
    UncachedDatastore() : TQDatastoreKYT("") {}
    void getOption(long option, TQAny& value) override {
        if (option == 71) value = 0L;
        else TQDatastoreKYT::getOption(option, value);
    }
};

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
        setenv("TMPDIR", dir.path().c_str(), 1);
        setenv("PATH", (std::string(VLO_BENCH_BIN_DIR) + ":" + getenv("PATH")).c_str(), 1);
        tabracli::DataSources::setFolder(dir.path());
        setenv("TABRACLI_DATASOURCES", dir.path().c_str(), 1);
        tabracli::DataSources::create({"VLOLIB", "lib.sqlite", {{"alice", "secret1", false}}, true, "ALICE"});
        const std::string cfg = dir.file("cfg");
        vlotest::writeFile(dir.file("root") + "/lugmt/vloluenv.properties", "LUCFGDIR=" + cfg + "\n");
        setenv("ORVANELUROOT", dir.file("root").c_str(), 1);
        vlotest::writeFile(cfg + "/vlokytsrvs.ini",
                           "KYTSERVER=VLOLIB;KYTSERVERREPTYPE=TABRA;KYTSCHEMA=KYTADMIN;KYTOSTYPE=LINUX\n");
        PBase64 encoder;
        vlotest::writeFile(cfg + "/vlokytenv.ini",
                           std::string("VLOLIB=(") + static_cast<const char*>(encoder.encode("alice;secret1")) + ")\n");
        lsdouble::addLogon(lsdouble::LogonAnswer());
        lsdouble::addLogoff();
        lsdouble::addNLS();
        std::vector<lsdouble::AttrRow> attrs;
        for (long a = 0; a < kAttrs; ++a) attrs.push_back({1100 + a, 496, 4, 0, 0, "Attr" + std::to_string(a), ""});
        lsdouble::addAttributes(attrs);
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

int main(int argc, char** argv) {
    return bench::runWithRatios(argc, argv, {{"BM_UpdateUnchangedItemType", "BM_ItemTypeAndRuleReads", 1.3}});
}
