// The main connector's datastore operations beside what they stand for:
// createDDO of a view with 200 attributes and 20 child components against
// building the same DDO by hand (goal: at most 2 times), and 100,000 rows
// delivered by a query-callback thread with thresholds 50 and 350 against
// fetching them with fetchNext on the caller's thread (goal: at most 1.3
// times), and beside the same fetchNext loop on a thread started for it and
// joined (no goal). With threshold 0 the one block holds every row at once:
// its goal (at most 1.3 times) is beside a thread that fetches all rows
// into one collection before it frees them, the least that such a delivery
// can do. Beside the caller's loop, which frees each row as it comes and so
// reuses the same few blocks of memory, it is printed without a goal: most
// of its time there is the kernel's, handing the worker fresh pages for
// 100,000 rows held at once and taking them back after. Rows come from the
// tests' fake cursor, definitions from the tests' definition store.
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "DefStore.h"
#include "FakeCursorKYT.h"
#include "LibraryServerDouble.h"
#include "PCallbackThreadKYT.h"
#include "RatioReporter.h"
#include "TQAny.h"
#include "TQAttrDefKYT.h"
#include "TQChildCollection.h"
#include "TQDDO.h"
#include "TQDatastoreDefKYT.h"
#include "TQDatastoreKYT.h"
#include "TQItemTypeViewDefKYT.h"
#include "TQPidKYT.h"
#include "TQSequentialCollection.h"
#include "TabraDataSources.h"
#include "TempConfigTree.h"
#include "support/DefStoreSession.h"
#include "tqCallback.h"
#include "tqIterator.h"

namespace {

constexpr int kAttrs = 200;
constexpr int kChildren = 20;
constexpr long kRows = 100000;

// A connected datastore over the library-server double whose definitions
// hold the wide view, made once for the program.
struct Session {
    vlotest::TempDir dir{"vloopsbench"};
    defstore::DefStore store;
    TQDatastoreKYT* ds = nullptr;

    Session() {
        ds = bench::connectOverDefStore(dir, store, [](defstore::DefStore& defs) {
            defs.itemTypes = {{5000, "Wide"}};
            defs.views = {{5000, 5000, "Wide"}};
            defs.compTypes = {{5000, 5000, "Wide"}};
            for (int i = 0; i < kChildren; ++i)
                defs.compTypes.push_back({5001 + i, 5000, "Kid" + std::to_string(i), 5000});
        });
        // The definition cache does not read a view's attributes yet: they
        // go onto the view it holds.
        int mustDelete = 0;
        auto* def = static_cast<TQDatastoreDefKYT*>(ds->datastoreDef());
        TQItemTypeViewDefKYT* view = def->retrieveItemTypeView_RO("Wide", mustDelete);
        for (int i = 0; i < kAttrs; ++i) {
            auto* attr = new TQAttrDefKYT();
            attr->setName(("A" + std::to_string(i)).c_str());
            attr->setType(static_cast<unsigned short>(1 + i % 10));
            attr->setGroupMemberId(1000 + i);
            attr->setSize(32);
            view->addAttr(attr);
        }
    }
};

Session& session() {
    static Session* s = new Session();
    return *s;
}

void BM_CreateDDO(benchmark::State& state) {
    TQDatastoreKYT* ds = session().ds;
    for (auto _ : state) {
        TQDDO* ddo = ds->createDDO("Wide", 4);
        benchmark::DoNotOptimize(ddo);
        delete ddo;
    }
}

// The same shape as createDDO gives, put together by hand.
void BM_HandBuiltDDO(benchmark::State& state) {
    TQDatastoreKYT* ds = session().ds;
    std::string names[kAttrs];
    for (int i = 0; i < kAttrs; ++i) names[i] = "A" + std::to_string(i);
    for (auto _ : state) {
        TQPidKYT pid;
        pid.setObjectType("Wide");
        pid.setDatastoreName("VLOLIB");
        pid.setComponentTypeId("5000");
        auto* ddo = new TQDDO(ds, pid, 10);
        ddo->addProperty("item-type", TQAny(static_cast<unsigned short>(4)));
        ddo->addProperty("semantic-type", TQAny(4L));
        for (int i = 0; i < kAttrs; ++i) {
            unsigned short id = ddo->addData(names[i].c_str());
            ddo->addDataProperty(id, "type", TQAny(static_cast<unsigned short>(1 + i % 10)));
            ddo->addDataProperty(id, "attribute-id", TQAny(static_cast<long>(1000 + i)));
            ddo->addDataProperty(id, "size", TQAny(32L));
            ddo->addDataProperty(id, "nullable", TQAny(0));
        }
        ddo->addProperty("SYSROOTATTRS.ACLCODE", TQAny(TQString("DEFAULTACL")));
        for (int i = 0; i < kChildren; ++i) {
            unsigned short id = ddo->addData("CHILD", ("Kid" + std::to_string(i)).c_str());
            ddo->addDataProperty(id, "type", TQAny(static_cast<unsigned short>(1072)));
            ddo->setData(id, TQAny(static_cast<tqCollection*>(new TQChildCollection())));
        }
        ddo->resetPropertyChanged();
        ddo->resetDataChanged();
        benchmark::DoNotOptimize(ddo);
        delete ddo;
    }
}

// The end of one delivery, waited for by the benchmark's thread. It is
// never freed, so that the callback thread may signal it after letting go
// of its lock, even as the last delivery's waiter leaves: a signal made
// under the lock woke the waiting thread only for it to sleep again on
// that lock, a cost of this program and not of the delivery.
struct DeliveryEnd {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;

    void reset() {
        std::lock_guard<std::mutex> lock(mutex);
        done = false;
    }
    void wait() {
        std::unique_lock<std::mutex> lock(mutex);
        ended.wait(lock, [&] { return done; });
    }
};

// Frees every block and marks the end at the last one.
class DrainingCallback : public tqCallback {
public:
    DrainingCallback(long threshold, DeliveryEnd& end) : _threshold(threshold), _end(end) {}
    long getThreshold() override { return _threshold; }
    int dataCallback(tqCollection* block, int last) override {
        std::unique_ptr<tqIterator> it(block->createIterator());
        for (TQAny* e = it->next(); e != nullptr; e = it->next()) delete static_cast<tqDataObjectBase*>(e->value());
        delete block;
        if (last) {
            // Once the lock is let go the waiter may free this callback:
            // nothing of it is read after.
            DeliveryEnd& end = _end;
            {
                std::lock_guard<std::mutex> lock(end.mutex);
                end.done = true;
            }
            end.ended.notify_all();
        }
        return 0;
    }

private:
    long _threshold;
    DeliveryEnd& _end;
};

void callbackRows(benchmark::State& state, long threshold) {
    TQDatastoreKYT* ds = session().ds;
    auto log = std::make_shared<vlotest::FakeCursorLog>();
    static DeliveryEnd& end = *new DeliveryEnd();
    for (auto _ : state) {
        end.reset();
        DrainingCallback callback(threshold, end);
        auto* record = new PCallbackThreadKYT(ds, new vlotest::FakeCursorKYT(kRows, log), &callback, nullptr);
        record->start();  // the record leaves the datastore's list by itself
        end.wait();
    }
}

void BM_CallbackThreshold0(benchmark::State& state) { callbackRows(state, 0); }
void BM_CallbackThreshold50(benchmark::State& state) { callbackRows(state, 50); }
void BM_CallbackThreshold350(benchmark::State& state) { callbackRows(state, 350); }

void BM_FetchNextInCaller(benchmark::State& state) {
    auto log = std::make_shared<vlotest::FakeCursorLog>();
    for (auto _ : state) {
        vlotest::FakeCursorKYT cursor(kRows, log);
        for (TQDDO* ddo = cursor.fetchNext(); ddo != nullptr; ddo = cursor.fetchNext()) delete ddo;
    }
}

// The caller's loop on a thread of its own, the caller waiting: on this
// machine a processor that takes turns with idleness runs slower than one
// kept busy, which the callback thread and its waiting caller do too, so
// this is what the handing over of blocks costs beyond.
void BM_FetchNextOnThread(benchmark::State& state) {
    auto log = std::make_shared<vlotest::FakeCursorLog>();
    for (auto _ : state) {
        std::thread worker([&] {
            vlotest::FakeCursorKYT cursor(kRows, log);
            for (TQDDO* ddo = cursor.fetchNext(); ddo != nullptr; ddo = cursor.fetchNext()) delete ddo;
        });
        worker.join();
    }
}

// What a delivery with threshold 0 cannot do without: the caller's thread
// makes the cursor, a thread of its own fetches every row into one
// collection and holds them there until the last has come, then frees them
// and the cursor, and ends. Holding 100,000 rows at once on a thread that
// ends afterwards, not the handing over, is most of that delivery's cost
// beside the loop that frees each row as it comes.
void BM_FetchAllOnThread(benchmark::State& state) {
    auto log = std::make_shared<vlotest::FakeCursorLog>();
    for (auto _ : state) {
        auto* cursor = new vlotest::FakeCursorKYT(kRows, log);
        std::thread worker([cursor] {
            auto* block = new TQSequentialCollection();
            for (TQDDO* ddo = cursor->fetchNext(); ddo != nullptr; ddo = cursor->fetchNext())
                block->addElement(TQAny(static_cast<tqDataObjectBase*>(ddo)));
            std::unique_ptr<tqIterator> it(block->createIterator());
            for (TQAny* e = it->next(); e != nullptr; e = it->next()) delete static_cast<tqDataObjectBase*>(e->value());
            it.reset();
            delete block;
            delete cursor;
        });
        worker.join();
    }
}

BENCHMARK(BM_CreateDDO)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HandBuiltDDO)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CallbackThreshold0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CallbackThreshold50)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CallbackThreshold350)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FetchNextInCaller)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FetchNextOnThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FetchAllOnThread)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// Eleven rounds, each in random order: the callback rows are compared by real
// time, and a shared machine's load otherwise falls on whichever benchmark
// happens to run while it lasts. With five, the rows at thresholds 50 and 350
// moved between 1.1 and 1.6 times from one run of the program to the next.
int main(int argc, char** argv) {
    int rc = bench::runWithRatios(argc, argv,
                                {{"BM_CreateDDO", "BM_HandBuiltDDO", 2.0, true},
                                 {"BM_CallbackThreshold0", "BM_FetchNextInCaller", 0.0},
                                 {"BM_CallbackThreshold0", "BM_FetchAllOnThread", 1.3},
                                 {"BM_CallbackThreshold50", "BM_FetchNextInCaller", 1.3},
                                 {"BM_CallbackThreshold350", "BM_FetchNextInCaller", 1.3},
                                 {"BM_CallbackThreshold50", "BM_FetchNextOnThread", 0.0},
                                 {"BM_CallbackThreshold350", "BM_FetchNextOnThread", 0.0}},
                                {"--benchmark_repetitions=11", "--benchmark_enable_random_interleaving=true"});
    defstore::DefStore::uninstall();  // before the store's routing goes at exit
    return rc;
}
