// The full read of 200 item types of 5 component types with 20 attributes
// each, with definition caching off, through the item-type worker, beside
// the same KYTGETITEMTYPE result sets fetched through KYT::ResultSet
// without building objects (goal: under 3 times).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "DefinitionDouble.h"
#include "ItemTypeDouble.h"
#include "KYTConnection.h"
#include "KYTResultSet.h"
#include "KYTStatement.h"
#include "LibraryServerDouble.h"
#include "NLSDouble.h"
#include "PConnectHandleKYT.h"
#include "PDBCallSpecKYT.h"
#include "PDatastoreDefCacheKYT.h"
#include "PDefManagementImpKYT.h"
#include "PKeyCollection.h"
#include "PSpParmKYT.h"
#include "RatioReporter.h"
#include "TQAny.h"
#include "TQDatastoreKYT.h"
#include "TQHandle.h"
#include "TQItemTypeDefKYT.h"
#include "TabraDataSources.h"
#include "TabraProcedures.h"
#include "TempConfigTree.h"
#include "support/BenchSession.h"
#include "support/ItemTypeBench.h"

namespace {

constexpr long kItemTypes = 200;
constexpr long kComponents = 5;
// With 5 components in each of 200 types, a full read brings 200 * 5 * 20 = 20,000 attribute rows.
constexpr long kAttrs = 20;

using bench::UncachedDatastore;

// Fills three sets, with a row for each item type, component and attribute, each tagged with its
// item type's ID. Values stand by column position, so an added value shifts those after it.
lsdouble::ItemTypeCatalog catalogue() {
    using lsdouble::num;
    using lsdouble::txt;
    lsdouble::ItemTypeCatalog c;
    for (long t = 0; t < kItemTypes; ++t) {
        const long id = 1000 + t;
        const std::string name = "Type" + std::to_string(t);
        std::vector<tabracli::ResultValue> row = {txt(name), txt(""), num(id)};
        while (row.size() < 23) row.push_back(num(0));
        // The row has been padded with zeros to 23 columns; this text and the number after it make
        // 25.
        row.push_back(txt(""));
        row.push_back(num(0));
        c.sets[0].push_back({id, row});
        for (long k = 0; k < kComponents; ++k) {
            // The first component shares the item type's ID. The others get their own: type 3,
            // component 2 has 10000 + 3 * 5 + 2 = 10017. Item type IDs end at 1199, so the two
            // ranges don't meet.
            const long comp = k == 0 ? id : 10000 + t * kComponents + k;
            c.sets[1].push_back({id,
                                 {txt(k == 0 ? name : name + "C" + std::to_string(k)), txt(""), num(comp), num(id),
                                  num(k == 0 ? 0 : id), num(0), num(10), num(0), num(0)}});
            // Each component uses the same 20 attribute IDs, 1100 to 1119, and a + 1 numbers them
            // from 1.
            for (long a = 0; a < kAttrs; ++a)
                c.sets[2].push_back({id,
                                     {num(id), num(comp), num(1100 + a), num(0), num(a + 1), num(0), num(0), num(0),
                                      num(0), txt(""), num(3)}});
        }
    }
    return c;
}

struct Session {
    vlotest::TempDir dir{"vloitembench"};
    UncachedDatastore* ds = nullptr;
    PDatastoreDefCacheKYT* cache = nullptr;
    PItemTypeDefImpKYT* worker = nullptr;

    // The procedures are registered before the connect, and the cache and worker are made on the
    // connected datastore. Clearing the recorded calls last keeps those of the setup out of the
    // first pass.
    Session() {
        bench::prepareLibraryServer(dir);
        bench::addSessionDoubles();
        lsdouble::addNLS();
        bench::addBenchAttributes(kAttrs);
        lsdouble::addGetItemType(catalogue());
        ds = new UncachedDatastore();
        ds->connect("VLOLIB", "alice", "secret1", "");
        cache = new PDatastoreDefCacheKYT(ds);
        worker = new PItemTypeDefImpKYT(ds, cache);
        tabracli::Procedures::clearCalls();
    }

    PConnectHandleKYT* handle() { return static_cast<PConnectHandleKYT*>(ds->handle("DSKYT")->handle()); }
};

Session& session() {
    static Session* made = new Session();
    return *made;
}

void BM_ReadAllItemTypes(benchmark::State& state) {
    PItemTypeDefImpKYT* worker = session().worker;
    for (auto _ : state) {
        // Hands back an array of two boxed maps that the caller must free: first the item types
        // held in the first map, then both maps, then the array with delete[]. All of this counts
        // towards the measured time.
        TQAny* maps = worker->retrieveCompTypeColls();
        auto* types = static_cast<PKeyLongCollection*>(maps[0].value());
        if (types->numberOfElements() != kItemTypes) std::abort();
        {
            // The block ends the cursor's life before the map it walks is deleted.
            PKeyLongCollection::Cursor c(*types);
            for (c.setToFirst(); c.isValid(); c.setToNext()) delete static_cast<TQItemTypeDefKYT*>(c.element());
        }
        delete types;
        delete static_cast<PKeyLongCollection*>(maps[1].value());
        delete[] maps;
        tabracli::Procedures::clearCalls();
    }
}

void BM_RawItemTypeRows(benchmark::State& state) {
    PConnectHandleKYT* handle = session().handle();
    for (auto _ : state) {
        KYT::Statement statement(*handle->getConnection(), "KYTGETITEMTYPE", PDBCallSpecKYT::getInstance());
        // Two parameter blocks share the statement: first goes in as parameter 12 and makes the
        // call, while second only supplies parameter 16.
        PSpParmKYT first(&statement, 1, handle, 1, 0);
        PSpParmKYT second(&statement, 1, handle, 0, 0);
        // Exactly four characters with no terminator, so the length is passed along as sizeof
        // language.
        char language[4] = {'E', 'N', 'U', ' '};
        long idFlag = 0, count = 0;
        short option = 1;
        second.store(static_cast<short>(85), 0L);
        statement.bindChar(10, language, sizeof language, KYT::PARAM_IN, nullptr);
        statement.bind(11, idFlag, KYT::PARAM_IN, nullptr);
        first.bind(12, KYT::PARAM_IN);
        statement.bind(14, option, KYT::PARAM_IN, nullptr);
        statement.bind(15, count, KYT::PARAM_IN, nullptr);
        second.bind(16, KYT::PARAM_IN);
        KYT::ResultSet rows(0);
        // The list is built on rows: each sets.next() moves to another result set, which rows then
        // reads. Columns differ from set to set, so the loop describes and binds them anew each
        // time.
        KYT::ResultSetList sets(rows);
        statement.bind(sets);
        first.callSP();
        long rowCount = 0;
        // Every column bound as the readers bind it: numbers to longs, texts
        // to buffers, timestamps skipped.
        std::vector<long> numbers(32);
        // Columns count from 1, so entry 0 stays unused and 32 entries serve columns 1 to 31; the
        // widest row in the catalogue has 25.
        std::vector<std::vector<char>> texts(32, std::vector<char>(512));
        while (sets.next()) {
            const short columns = rows.getColumnCount();
            for (short col = 1; col <= columns && col < 32; ++col) {
                char name[64] = {};
                KYT::DataType type = KYT::DT_UNKNOWN;
                long size = 0;
                rows.describeColumn(col, name, type, size);
                if (type == KYT::DT_CHAR || type == KYT::DT_VARCHAR)
                    rows.bind(static_cast<unsigned>(col), texts[col].data(), static_cast<unsigned>(texts[col].size()));
                else if (type != KYT::DT_TIMESTAMP)
                    rows.bind(static_cast<unsigned>(col), numbers[col]);
            }
            while (rows.next()) ++rowCount;
            rows.close();
        }
        // Attribute rows alone make 20,000, and item type and component rows are counted too, so
        // the check is a lower bound and not an exact count.
        if (rowCount < kItemTypes * kComponents * kAttrs) std::abort();
        benchmark::DoNotOptimize(rowCount);
        tabracli::Procedures::clearCalls();
    }
}

BENCHMARK(BM_ReadAllItemTypes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawItemTypeRows)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return bench::runWithRatios(argc, argv, {{"BM_ReadAllItemTypes", "BM_RawItemTypeRows", 3.0}});
}
