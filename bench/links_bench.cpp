// The link worker's batch writer beside the store it fills: 30,000 link
// additions through performLinkingOrUnlinking (11 KYTLINKITEMS calls, one
// transaction, the double's reader and link table) against raw SQLite
// inserting the same 30,000 rows in one transaction (goal: under 4 times).
// And reading a DDO's pending links (getLinkChanges) over 10,000 and
// 100,000 records beside the plainest reader of the same links, at the same
// size (goal: under 2 times at each), and clearing them (clearLinkChanges;
// goal: linear, 10 times the records in under 12 times the time). The
// records lie in link collections of 1,000 each, one per link type: the
// core collection checks every element it already holds at each add, so
// filling one collection with 100,000 links would take longer than the
// whole run.
//
// Reading is not set beside its own run at a tenth of the size: the links
// lie between the application's target objects, some 1.4 KB apart, so
// 10,000 of them stay in the shared cache and 100,000 do not, and the plain
// reader below grows far faster than ten times from one size to the other
// on this machine. Both scalings are printed, without a goal.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "DefStore.h"
#include "LibraryServerDouble.h"
#include "LinkDouble.h"
#include "PItemTrack.h"
#include "PLink.h"
#include "PLinkCRUDKYT.h"
#include "PVector.h"
#include "RatioReporter.h"
#include "TQAny.h"
#include "TQDDO.h"
#include "TQDatastoreKYT.h"
#include "TQLink.h"
#include "TQLinkCollection.h"
#include "TQPidKYT.h"
#include "TabraDataSources.h"
#include "TempConfigTree.h"
#include "support/BenchSession.h"
#include "tqIterator.h"

namespace {

constexpr int kLinks = 30000;
constexpr int kPerType = 1000;
constexpr long kTypes = 100;

struct Session {
    vlotest::TempDir dir{"vlolinksbench"};
    defstore::DefStore store;
    lsdouble::LinkServer server;
    TQDatastoreKYT* ds = nullptr;
    std::string file;

    Session() {
        bench::prepareLibraryServer(dir);
        tabracli::DataSourceInfo info;
        tabracli::DataSources::find("VLOLIB", info);
        file = info.file;
        bench::addSessionDoubles();
        lsdouble::addLinkProcedures(server);
        store.install();
        store.itemTypes = {{1000, "Claim"}};
        store.views = {{1000, 1000, "Claim"}};
        store.compTypes = {{1000, 1000, "Claim"}};
        store.linkTypes = {{1700, "Cites"}};
        for (long t = 0; t < kTypes; ++t) store.linkTypes.push_back({2000 + t, "L" + std::to_string(t)});
        ds = new TQDatastoreKYT("");
        ds->connect("VLOLIB", "alice", "secret1", "");
    }

    TQDDO* item(const std::string& id) {
        TQPidKYT pid;
        pid.setObjectType("Claim");
        pid.setItemId(id.c_str());
        return new TQDDO(ds, pid, 10);
    }

    // Empties the link table between runs, outside the timing.
    void emptyStore() {
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        sqlite3_exec(db, "DELETE FROM lsd_links", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        server.calls.clear();
    }
};

Session& session() {
    static Session* s = new Session();
    return *s;
}

std::string idOf(const char* prefix, int n) {
    char text[32];
    std::snprintf(text, sizeof text, "%s%06d", prefix, n);
    return text;
}

void BM_PerformLinking(benchmark::State& state) {
    Session& s = session();
    PLinkCRUDKYT worker(s.ds, 0, nullptr);
    std::unique_ptr<TQDDO> source(s.item("SRC"));
    std::vector<std::unique_ptr<TQDDO>> targets;
    PVector list(kLinks, kLinks);
    for (int n = 0; n < kLinks; ++n) {
        targets.emplace_back(s.item(idOf("T", n)));
        list.addLast(new PLink(source.get(), targets.back().get(), nullptr, "Cites", 1));
    }
    for (auto _ : state) {
        worker.performLinkingOrUnlinking(&list);
        state.PauseTiming();
        s.emptyStore();
        state.ResumeTiming();
    }
    for (unsigned long i = 0; i < list.size(); ++i) delete static_cast<PLink*>(list[i]);
}
BENCHMARK(BM_PerformLinking)->Unit(benchmark::kMillisecond);

// The reference: the same rows into the same kind of table, one prepared
// insert, one transaction.
void BM_RawSQLiteInsert(benchmark::State& state) {
    Session& s = session();
    const std::string file = s.dir.file("raw.sqlite");
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS lsd_links(source TEXT, target TEXT, linkitem TEXT, code INTEGER)",
                 nullptr, nullptr, nullptr);
    std::vector<std::string> targets;
    for (int n = 0; n < kLinks; ++n) targets.push_back(idOf("T", n));
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO lsd_links VALUES(?, ?, ?, ?)", -1, &insert, nullptr);
        for (int n = 0; n < kLinks; ++n) {
            sqlite3_bind_text(insert, 1, "SRC", -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, 2, targets[n].c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, 3, "", -1, SQLITE_STATIC);
            sqlite3_bind_int64(insert, 4, 1700);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        state.PauseTiming();
        sqlite3_exec(db, "DELETE FROM lsd_links", nullptr, nullptr, nullptr);
        state.ResumeTiming();
    }
    sqlite3_close(db);
}
BENCHMARK(BM_RawSQLiteInsert)->Unit(benchmark::kMillisecond);

// A DDO with `count` pending additions.
struct Pending {
    std::unique_ptr<TQDDO> owner;
    std::vector<std::unique_ptr<TQDDO>> targets;
    Pending(PLinkCRUDKYT& worker, int count) : owner(session().item("SRC")) {
        for (int n = 0; n < count; ++n) {
            targets.emplace_back(session().item(idOf("T", n)));
            const std::string type = "L" + std::to_string(n / kPerType);
            worker.addLinkToDDO(owner.get(),
                                new TQLink(type.c_str(), owner.get(), targets.back().get(), nullptr, 1, 1, 1));
        }
    }
};

void getChanges(benchmark::State& state, int count) {
    PLinkCRUDKYT worker(session().ds, 0, nullptr);
    Pending pending(worker, count);
    for (auto _ : state) {
        PVector* records = worker.getLinkChanges(pending.owner.get(), PLinkCRUDKYT::DIRECTION_ALL, PLinkCRUDKYT::CHANGE_ADDED);
        for (unsigned long i = 0; i < records->size(); ++i) delete static_cast<PLink*>((*records)[i]);
        delete records;
    }
}

// The reference: the least that reading the pending additions asks, by
// hand. One pass over each link collection's records; for each added link
// a record holding what a PLink holds (action, the three ends, the link
// and its type name), kept in one list and freed after, as the caller of
// getLinkChanges frees its records.
struct PlainRecord {
    short action;
    tqDataObject* source;
    tqDataObject* target;
    tqDataObject* linkItem;
    TQLink* link;
    TQString typeName;
};

void plainReads(benchmark::State& state, int count) {
    PLinkCRUDKYT worker(session().ds, 0, nullptr);
    Pending pending(worker, count);
    TQDDO* owner = pending.owner.get();
    std::vector<std::string> types;
    for (long t = 0; t < kTypes; ++t) types.push_back("L" + std::to_string(t));
    for (auto _ : state) {
        std::vector<PlainRecord*> records;
        for (const std::string& type : types) {
            unsigned short id = owner->dataId("LINK", type.c_str());
            if (id == 0) continue;
            TQAny value = owner->getData(id);
            auto* links = static_cast<TQLinkCollection*>(static_cast<tqCollection*>(value));
            std::unique_ptr<tqIterator> it(links->listTracking()->createIterator());
            while (it->more()) {
                auto* track = static_cast<PItemTrack*>(static_cast<void*>(*it->next()));
                if (track->getAction() != 'a') continue;
                auto* link = static_cast<TQLink*>(track->getObject());
                records.push_back(new PlainRecord{1, link->getSource(), link->getTarget(), link->getLinkItem(), link,
                                                  link->getTypeName()});
            }
        }
        benchmark::DoNotOptimize(records.data());
        for (PlainRecord* record : records) delete record;
    }
}

void clearChanges(benchmark::State& state, int count) {
    PLinkCRUDKYT worker(session().ds, 0, nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        auto pending = std::make_unique<Pending>(worker, count);
        state.ResumeTiming();
        worker.clearLinkChanges(pending->owner.get(), PLinkCRUDKYT::CHANGE_ADDED);
        state.PauseTiming();
        pending.reset();
        state.ResumeTiming();
    }
}

void BM_GetLinkChanges_10000(benchmark::State& state) { getChanges(state, 10000); }
void BM_GetLinkChanges_100000(benchmark::State& state) { getChanges(state, 100000); }
void BM_PlainReads_10000(benchmark::State& state) { plainReads(state, 10000); }
void BM_PlainReads_100000(benchmark::State& state) { plainReads(state, 100000); }
void BM_ClearLinkChanges_10000(benchmark::State& state) { clearChanges(state, 10000); }
void BM_ClearLinkChanges_100000(benchmark::State& state) { clearChanges(state, 100000); }
// Five rounds, each in random order (the writer and its reference too): the
// readers and their sizes run apart in time, and a burst of load on a shared
// machine otherwise falls on one of them alone. Clearing makes its records
// again, untimed, at every iteration, so both sizes clear twenty times a run
// (the same count, so that the two pair up by name): left to the library's
// half second, one run of the pair took over three minutes.
BENCHMARK(BM_GetLinkChanges_10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetLinkChanges_100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainReads_10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainReads_100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClearLinkChanges_10000)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ClearLinkChanges_100000)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    int rc = bench::runWithRatios(argc, argv,
                                  {{"BM_PerformLinking", "BM_RawSQLiteInsert", 4.0, true},
                                   {"BM_GetLinkChanges_10000", "BM_PlainReads_10000", 2.0, true},
                                   {"BM_GetLinkChanges_100000", "BM_PlainReads_100000", 2.0, true},
                                   {"BM_GetLinkChanges_100000", "BM_GetLinkChanges_10000", 0.0, true},
                                   {"BM_PlainReads_100000", "BM_PlainReads_10000", 0.0, true},
                                   {"BM_ClearLinkChanges_100000", "BM_ClearLinkChanges_10000", 12.0, true}},
                                  {"--benchmark_repetitions=5", "--benchmark_enable_random_interleaving=true"});
    defstore::DefStore::uninstall();
    return rc;
}
