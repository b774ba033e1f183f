// Building the create request of 1,000 items of 20 attributes and 5 new
// child components each, beside storing the same elements into a parameter
// block from a prepared list (goal: under 3 times).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "DefStore.h"
#include "LSBlock.h"
#include "LibraryServerDouble.h"
#include "PBuildCreateUpdateStructKYT.h"
#include "PSPBuilderKYT.h"
#include "PSpParmKYT.h"
#include "RatioReporter.h"
#include "TQAny.h"
#include "TQAttrDefKYT.h"
#include "TQChildCollection.h"
#include "TQComponentTypeViewDefKYT.h"
#include "TQDDO.h"
#include "TQDecimal.h"
#include "TQDatastoreDefKYT.h"
#include "TQDatastoreKYT.h"
#include "TQItemTypeViewDefKYT.h"
#include "TabraDataSources.h"
#include "TabraProcedures.h"
#include "TempConfigTree.h"
#include "support/BenchSession.h"

namespace {

constexpr int kItems = 1000;
constexpr int kAttributes = 20;
constexpr int kChildren = 5;
const unsigned short kTypes[] = {1, 4, 3, 10, 6};

TQAttrDefKYT* attr(const std::string& name, unsigned short type, long id) {
    auto* a = new TQAttrDefKYT();
    a->setName(name.c_str());
    a->setType(type);
    a->setScale(2);
    a->setGroupMemberId(id);
    return a;
}

TQAny valueOf(int item, int column) {
    switch (kTypes[column % 5]) {
        case 1: return TQAny(TQString(("text" + std::to_string(item + column)).c_str()));
        case 4: return TQAny(static_cast<long>(item * 7 + column));
        case 3: return TQAny(static_cast<short>((item + column) % 30000));
        case 10: return TQAny(item * 0.25 + column);
        default: {
            TQDecimal d(item * 0.5 + column);
            d.setScale(2);
            TQAny v;
            v = d;
            return v;
        }
    }
}

struct Session {
    vlotest::TempDir dir{"vloitemwritebench"};
    defstore::DefStore store;
    TQDatastoreKYT* ds = nullptr;
    std::vector<std::unique_ptr<TQDDO>> ddos;
    std::vector<lsdouble::Element> elements;

    Session() {
        bench::prepareLibraryServer(dir);
        bench::addSessionDoubles();
        store.install();
        store.itemTypes = {{5000, "Wide"}};
        store.views = {{5000, 5000, "Wide"}};
        store.compTypes = {{5000, 5000, "Wide"}, {5001, 5000, "Part", 5000}};
        store.compViews = {{6001, 5001, 5000, "Part"}};
        ds = new TQDatastoreKYT("");
        ds->connect("VLOLIB", "alice", "secret1", "");
        TQAny caching(1L);
        ds->setOption(71, caching);
        // The definition cache does not read a view's attributes yet: they
        // go onto the views it holds.
        int mustDelete = 0;
        auto* def = static_cast<TQDatastoreDefKYT*>(ds->datastoreDef());
        TQItemTypeViewDefKYT* view = def->retrieveItemTypeView_RO("Wide", mustDelete);
        for (int c = 0; c < kAttributes; ++c) view->addAttr(attr("C" + std::to_string(c), kTypes[c % 5], 1000 + c));
        TQComponentTypeViewDefKYT* part = def->getComponentTypeView_RO("Part", mustDelete);
        part->addAttr(attr("Label", 1, 1100));
        for (int i = 0; i < kItems; ++i) {
            ddos.emplace_back(ds->createDDO("Wide", 1));
            TQDDO* ddo = ddos.back().get();
            for (int c = 0; c < kAttributes; ++c)
                ddo->setData(ddo->dataId("ATTR", ("C" + std::to_string(c)).c_str()), valueOf(i, c));
            auto* parts = static_cast<tqCollection*>(ddo->getData(ddo->dataId("CHILD", "Part")));
            for (int k = 0; k < kChildren; ++k) {
                TQDDO* child = ds->createChildDDO(view, part);
                child->setData(child->dataId("ATTR", "Label"), TQAny(TQString(("part" + std::to_string(k)).c_str())));
                parts->addElement(TQAny(static_cast<tqDataObjectBase*>(child)));
            }
        }
        // The list: exactly the elements the builder writes, as the library
        // server receives them.
        lsdouble::Parts sent;
        tabracli::Procedures::add("KYTCREATEITEMS", [&sent](tabracli::ProcedureCall& call) {
            sent = lsdouble::receivedBlock(call, 12);
            lsdouble::answerCodes(call, 0);
        });
        {
            PSPBuilderKYT caller(ddos.front().get(), 1);
            std::unique_ptr<PSpParmKYT> parm(caller.createSpParm());
            caller.setSpParm(parm.get());
            caller.setNumOfItems(static_cast<short>(kItems));
            build(*parm);
            caller.execute();
            caller.closeStatement();
        }
        std::string error;
        if (!lsdouble::readBlock(sent.clob, sent.blob, elements, error)) std::abort();
    }

    void build(PSpParmKYT& parm) {
        PBuildCreateUpdateStructKYT builder;
        for (auto& ddo : ddos) builder.store(&parm, ddo.get(), 0, false, 1, 1);
    }
};

Session& session() {
    static Session* s = new Session();
    return *s;
}

void BM_BuildCreateRequest(benchmark::State& state) {
    Session& s = session();
    for (auto _ : state) {
        PSpParmKYT parm(nullptr, 1, nullptr, 0, 0);
        s.build(parm);
        benchmark::ClobberMemory();
    }
    state.counters["elements"] = static_cast<double>(s.elements.size());
}

// The same elements, stored one by one from the prepared list.
void BM_StoreElementsFromList(benchmark::State& state) {
    Session& s = session();
    for (auto _ : state) {
        PSpParmKYT parm(nullptr, 1, nullptr, 0, 0);
        for (const lsdouble::Element& e : s.elements) {
            switch (e.type) {
                case 1: parm.store(e.id, e.value.c_str()); break;
                case 2: parm.store(e.id, e.asShort()); break;
                case 3: parm.store(e.id, static_cast<long>(e.asLong())); break;
                case 5: parm.store(e.id, e.asDouble()); break;
                default:
                    parm.store(e.id, e.value.data(), static_cast<long>(e.value.size()), static_cast<short>(e.type));
                    break;
            }
        }
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_BuildCreateRequest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreElementsFromList)->Unit(benchmark::kMillisecond);

}  // namespace

// Eleven runs of the two in random order by default, so that a change of
// load on the machine falls on both (with five, the ratio moved between 2.4
// and 3.3 from one run of the program to the next); flags given on the
// command line win.
int main(int argc, char** argv) {
    int rc = bench::runWithRatios(argc, argv, {{"BM_BuildCreateRequest", "BM_StoreElementsFromList", 3.0, true}},
                                  {"--benchmark_repetitions=11", "--benchmark_enable_random_interleaving=true"});
    defstore::DefStore::uninstall();  // before the store's routing goes at exit
    return rc;
}
