// Query-callback threads: blocks by threshold, the last-block flag, a stop
// asked by the callback, a failure reported on the thread, the thread's
// manager slot per datastore, and start-then-disconnect loops.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "../session/ConnectFixture.h"
#include "../session/DatastoreAccess.h"
#include "FakeCursorKYT.h"
#include "PCallbackThreadKYT.h"
#include "TQDatastoreKYT.h"
#include "TQException.h"
#include "tqCallback.h"
#include "tqIterator.h"

namespace {

using Access = TQDatastoreKYTTestAccess;

// Records each block's size and last flag, frees what it is handed.
class RecordingCallback : public tqCallback {
public:
    // A stopAfter of 0 means the callback does not ask for a stop.
    explicit RecordingCallback(long threshold, int stopAfter = 0) : _threshold(threshold), _stopAfter(stopAfter) {}
    long getThreshold() override { return _threshold; }

    int dataCallback(tqCollection* block, int last) override {
        // The callback runs on the delivery thread, so the records are guarded against the test's
        // own thread.
        std::lock_guard<std::mutex> lock(mutex);
        blocks.push_back({static_cast<long>(block->cardinality()), last});
        std::unique_ptr<tqIterator> it(block->createIterator());
        // The elements hold bare pointers to the data objects, which must be freed while the block
        // can still be walked.
        for (TQAny* e = it->next(); e != nullptr; e = it->next()) delete static_cast<tqDataObjectBase*>(e->value());
        delete block;
        // Runs with the mutex held. A hook that locks it again would deadlock, as std::mutex is
        // not recursive.
        if (onData) onData();
        // Returning 1 asks for the stop: with stopAfter 1 that happens on the first block, which
        // is still recorded and freed.
        return _stopAfter != 0 && static_cast<int>(blocks.size()) >= _stopAfter ? 1 : 0;
    }
    void reportException(TQException* exception) override {
        std::lock_guard<std::mutex> lock(mutex);
        // Copies the id out first, because the exception belongs to the callback and is deleted on
        // the next line.
        reported.push_back(static_cast<long>(exception->errorId()));
        delete exception;
    }

    struct Block {
        long size;
        int last;
        bool operator==(const Block& o) const { return size == o.size && last == o.last; }
    };
    std::mutex mutex;
    std::vector<Block> blocks;
    std::vector<long> reported;
    std::function<void()> onData;

private:
    long _threshold;
    int _stopAfter;
};

class CallbackThreadTest : public kyttest::ConnectTest {
protected:
    std::unique_ptr<TQDatastoreKYT> ds;
    // Shared with the cursors, so the counts can still be read after the cursors have been
    // deleted.
    std::shared_ptr<vlotest::FakeCursorLog> log = std::make_shared<vlotest::FakeCursorLog>();

    void SetUp() override {
        kyttest::ConnectTest::SetUp();
        ds = std::make_unique<TQDatastoreKYT>();
        ds->connect("VLOLIB", "bob", "bobpw", "");
    }
    void TearDown() override {
        // Most tests have already disconnected through run or directly, so the state has to be
        // asked first.
        if (ds->isConnected()) ds->disconnect();
        ds.reset();
        kyttest::ConnectTest::TearDown();
    }

    // Runs one callback thread over `rows` results and waits for its end.
    void run(tqCallback& callback, long rows, int failAt = 0) {
        // The callback is passed by address and is a local of the calling test; it has to live
        // until the disconnect below has waited for the thread.
        auto* record = new PCallbackThreadKYT(ds.get(), new vlotest::FakeCursorKYT(rows, log, failAt), &callback, nullptr);
        record->start();
        ds->disconnect();  // waits for the thread, frees the record and its cursor
    }
    using Blocks = std::vector<RecordingCallback::Block>;
};

TEST_F(CallbackThreadTest, BlocksFollowTheThreshold) {
    // A full block does not show that the rows have run out, so 20 rows at a threshold of 10 give
    // two full blocks and then an empty one with the last flag. 25 rows give 10, 10 and a last
    // block of 5. A threshold of 0 puts all rows into a single block.
    struct Case {
        long threshold, rows;
        Blocks blocks;
    } cases[] = {{10, 25, {{10, 0}, {10, 0}, {5, 1}}}, {10, 20, {{10, 0}, {10, 0}, {0, 1}}}, {0, 7, {{7, 1}}}};
    for (const Case& c : cases) {
        // Each run ends with a disconnect, so every case after the first needs a new connection.
        if (!ds->isConnected()) ds->connect("VLOLIB", "bob", "bobpw", "");
        RecordingCallback callback(c.threshold);
        run(callback, c.rows);
        EXPECT_EQ(callback.blocks, c.blocks) << c.threshold << " over " << c.rows;
        EXPECT_TRUE(callback.reported.empty());
    }
    EXPECT_EQ(log->deleted.load(), 3);
}

TEST_F(CallbackThreadTest, StopAskedByTheCallbackEndsTheDelivery) {
    RecordingCallback callback(10, 1);
    run(callback, 25);
    // After a stop no closing block follows, so the last flag is never seen here.
    EXPECT_EQ(callback.blocks, (Blocks{{10, 0}}));
    EXPECT_EQ(log->fetches.load(), 1);  // one fetchNextN for the block
}

TEST_F(CallbackThreadTest, FailureInTheSecondBlockIsReportedOnTheThread) {
    RecordingCallback callback(10);
    run(callback, 25, 2);  // the fetch of the second block
    // The closing block comes in spite of the failure, empty and flagged as last, so a callback
    // that waits for the flag is not left hanging. The failure itself arrives separately through
    // reportException.
    EXPECT_EQ(callback.blocks, (Blocks{{10, 0}, {0, 1}}));
    EXPECT_EQ(callback.reported, (std::vector<long>{7}));
    EXPECT_EQ(log->destroyed.load(), 1);
    EXPECT_EQ(log->deleted.load(), 1);
}

// A thread that ends on its own takes its record out of the list; the
// manager slot answers only for the record's own datastore.
TEST_F(CallbackThreadTest, EndedThreadLeavesTheListAndSlotIsPerDatastore) {
    RecordingCallback callback(0);
    int token = 0;
    // Only the address matters: it serves as a mark that can be recognised when the slot hands it
    // back.
    auto* tx = reinterpret_cast<PTxManagerKYT*>(&token);  // never used through
    TQDatastoreKYT other;
    std::atomic<int> mine{0}, others{0}, isCallback{0};
    // Set before the thread starts. With a threshold of 0 there is a single block, so the hook
    // runs once, on the callback thread, and leaves its answers in atomics.
    callback.onData = [&] {
        mine = PCallbackThreadKYT::getTxManagerForCurrentThread(ds.get()) == tx;
        others = PCallbackThreadKYT::getTxManagerForCurrentThread(&other) == nullptr;
        isCallback = ds->isCallbackThread(nullptr);
    };
    auto* record = new PCallbackThreadKYT(ds.get(), new vlotest::FakeCursorKYT(3, log), &callback, tx);
    EXPECT_EQ(Access::callbackThreadCount(*ds), 1);
    record->start();
    // Waits by polling, at most 400 times 5 ms or two seconds for each condition. A disconnect
    // would not do here, since it frees the record itself and would hide whether the thread
    // removed it.
    for (int i = 0; i < 400 && log->deleted.load() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    for (int i = 0; i < 400 && Access::callbackThreadCount(*ds) != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(Access::callbackThreadCount(*ds), 0);
    EXPECT_EQ(log->deleted.load(), 1);
    EXPECT_EQ(mine.load(), 1);
    EXPECT_EQ(others.load(), 1);
    EXPECT_EQ(isCallback.load(), 1);
    // Asked from the test's own thread, which has no slot even for the right datastore.
    EXPECT_EQ(PCallbackThreadKYT::getTxManagerForCurrentThread(ds.get()), nullptr);
}

TEST_F(CallbackThreadTest, RegistryKeysWrapAfterNinetyMillion) {
    // One below the limit: the next key is 90000000, and the one after it starts again at 1, not
    // at 0.
    Access::setRscCount(*ds, 89999999);
    vlotest::FakeCursorKYT a(0, log), b(0, log);
    EXPECT_EQ(ds->addCursor(&a), TQString("90000000"));
    EXPECT_EQ(ds->addCursor(&b), TQString("1"));
    EXPECT_EQ(Access::cursorCount(*ds), 2);
    ds->disconnect();  // detaches both before they go
    EXPECT_EQ(Access::cursorCount(*ds), 0);
}

TEST_F(CallbackThreadTest, StartThenDisconnectLoops) {
    for (int i = 0; i < 200; ++i) {
        if (!ds->isConnected()) ds->connect("VLOLIB", "bob", "bobpw", "");
        // Every third round takes all rows in one block; the others split them, 12 rows at a
        // threshold of 5 making 5, 5 and 2.
        RecordingCallback callback(i % 3 == 0 ? 0 : 5);
        auto* record = new PCallbackThreadKYT(ds.get(), new vlotest::FakeCursorKYT(12, log, i % 7 == 3 ? 7 : 0),
                                              &callback, nullptr);
        record->start();
        // Comes right after the start, so it can meet the thread at any stage. It must still let
        // the delivery finish, which the last flag shows.
        ds->disconnect();
        // Has to stop the test when no block came, because back() on an empty vector is undefined.
        ASSERT_FALSE(callback.blocks.empty()) << i;
        EXPECT_EQ(callback.blocks.back().last, 1) << i;
    }
    EXPECT_EQ(log->deleted.load(), 200);
}

}  // namespace
