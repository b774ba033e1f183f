// The query entry points over the fake cursor: which manager each form
// uses and who frees it, the order of the checks, evaluate's block size and
// clean-up, executeCount's unopened cursor, and callback delivery.
#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "../session/ConnectFixture.h"
#include "../session/DatastoreAccess.h"
#include "ErrorOf.h"
#include "FakeCursorKYT.h"
#include "TQCQExpr.h"
#include "TQDatastoreKYT.h"
#include "TQNVPair.h"
#include "TQResults.h"
#include "tqCallback.h"
#include "tqIterator.h"

namespace {

using Access = TQDatastoreKYTTestAccess;

// For collections that do not own their elements: the DDOs are deleted first, then the collection.
// Do not use it on the TQResults from evaluate, which frees its DDOs itself.
void freeAll(tqCollection* results) {
    std::unique_ptr<tqIterator> it(results->createIterator());
    for (TQAny* e = it->next(); e != nullptr; e = it->next()) delete static_cast<tqDataObjectBase*>(e->value());
    delete results;
}

// Runs a connected datastore whose cursors are fakes. The maker notes each order and then builds a
// cursor from the current rows and failAt, so a test has to set both before the call that makes
// the cursor.
class QueryEntryTest : public kyttest::ConnectTest {
protected:
    std::unique_ptr<TQDatastoreKYT> ds;
    // Shared by the cursors of a test and still readable after they are gone. Values such as owner
    // describe the latest cursor, while deleted adds up over all of them.
    std::shared_ptr<vlotest::FakeCursorLog> log = std::make_shared<vlotest::FakeCursorLog>();
    long rows = 5;
    int failAt = 0;
    std::vector<Access::CursorOrder> orders;  // the command pointer lives only during the call
    std::vector<std::string> commands;
    // Cursors may be made on a callback thread as well as on the test's own, and both append to
    // the lists.
    std::mutex ordersMutex;

    void SetUp() override {
        kyttest::ConnectTest::SetUp();
        ds = std::make_unique<TQDatastoreKYT>();
        Access::setCursorMaker(*ds, [this](const Access::CursorOrder& order) {
            {
                std::lock_guard<std::mutex> lock(ordersMutex);
                orders.push_back(order);
                // The text is copied because the pointer in the stored order is no longer valid
                // after the call. An order without a command is noted as an empty string, which
                // keeps the two lists in step.
                commands.push_back(order.command != nullptr ? order.command : "");
            }
            return new vlotest::FakeCursorKYT(rows, log, failAt, order.tx, order.deleteTx, order.open, order.parms);
        });
        ds->connect("VLOLIB", "bob", "bobpw", "");
    }
    void TearDown() override {
        // Some tests disconnect themselves. The datastore is then released before the base fixture
        // is taken down.
        if (ds->isConnected()) ds->disconnect();
        ds.reset();
        kyttest::ConnectTest::TearDown();
    }
};

TEST_F(QueryEntryTest, EvaluateReadsEveryRowIn350RowBlocks) {
    rows = 12;
    TQAny answer = ds->evaluate("/Claim", 7, nullptr);
    ASSERT_EQ(answer.typeCode(), 15);
    auto* results = dynamic_cast<TQResults*>(static_cast<tqCollection*>(answer));
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->cardinality(), 12u);
    EXPECT_EQ(log->blockSize.load(), 350);
    EXPECT_EQ(log->opened.load(), 1);
    // An owner of 0 tells the cursor not to free the manager, which the datastore goes on using.
    EXPECT_EQ(log->owner.load(), 0);  // the datastore's own manager
    EXPECT_EQ(orders.at(0).tx, Access::ownTxManager(*ds));
    EXPECT_EQ(log->deleted.load(), 1);
    delete results;  // with its DDOs
}

// The options reach the cursor, which lowers evaluate's 350 to a smaller
// MAX_RESULTS; a larger one, or none, leaves 350.
TEST_F(QueryEntryTest, MaxResultsBelow350LowersEvaluatesBlock) {
    rows = 12;
    struct Case {
        long maxResults;  // 0: no option
        long block;
    } cases[] = {{20, 20}, {349, 349}, {350, 350}, {500, 350}, {0, 350}};
    for (const Case& c : cases) {
        TQNVPair options[] = {TQNVPair("MAX_RESULTS", TQAny(999L)), TQNVPair("MAX_RESULTS", TQAny(c.maxResults)),
                              TQNVPair("End")};
        // The starting pointer selects the case: options + 1 skips the 999 pair and begins at the
        // value under test, while options + 2 begins at the End pair, which means no option at
        // all.
        TQAny answer = ds->evaluate("/Claim", 7, c.maxResults != 0 ? options + 1 : options + 2);
        // evaluate asks for 350 in each case. The cursor does the lowering: 20 gives 20, 500 stays
        // at 350.
        EXPECT_EQ(log->blockSizeAsked.load(), 350) << c.maxResults;
        EXPECT_EQ(log->blockSize.load(), c.block) << c.maxResults;
        delete static_cast<tqCollection*>(answer);  // with its DDOs
    }
    // A later pair of the same name replaces an earlier one.
    TQNVPair both[] = {TQNVPair("MAX_RESULTS", TQAny(999L)), TQNVPair("MAX_RESULTS", TQAny(30L)), TQNVPair("End")};
    delete static_cast<tqCollection*>(ds->evaluate("/Claim", 7, both));
    EXPECT_EQ(log->blockSize.load(), 30);
}

TEST_F(QueryEntryTest, FailedEvaluateLeavesNothingBehind) {
    rows = 12;
    // The failure comes at the fourth row, when three DDOs have already been read and are waiting
    // in the unfinished result.
    failAt = 4;
    EXPECT_EQ(vlotest::errorOf<TQDatastoreError>([&] { ds->evaluate("/Claim", 7, nullptr); }), 7u);
    EXPECT_EQ(log->destroyed.load(), 1);
    EXPECT_EQ(log->deleted.load(), 1);  // and the three DDOs read before (ASan)
}

TEST_F(QueryEntryTest, ExecuteCountNeverOpens) {
    rows = 42;
    // The 42 comes from the cursor's count alone; the zero opens and fetches below show that no
    // row is read for it.
    EXPECT_EQ(ds->executeCount("/Claim", 7, nullptr), 42u);
    EXPECT_EQ(log->opened.load(), 0);
    EXPECT_EQ(log->fetches.load(), 0);
    EXPECT_EQ(log->destroyed.load(), 1);
    EXPECT_EQ(log->deleted.load(), 1);
}

TEST_F(QueryEntryTest, ExecuteTextHandsItsOwnManagerToTheCursor) {
    // The text form gives the cursor a new manager to own, so the result can outlive the call
    // without tying up the datastore's manager. The expression form below uses the datastore's
    // own, with owner 0.
    std::unique_ptr<tqResultSetCursor> cursor(ds->execute("/Claim", 7, nullptr));
    EXPECT_EQ(log->owner.load(), 1);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_NE(orders[0].tx, Access::ownTxManager(*ds));
    cursor.reset();  // frees that manager (ASan: nothing leaks)

    TQCQExpr expr;
    std::unique_ptr<tqResultSetCursor> byExpression(ds->execute(&expr));
    EXPECT_EQ(log->owner.load(), 0);
    EXPECT_TRUE(orders.at(1).expression);
    // execute writes the datastore type into the caller's expression object.
    EXPECT_EQ(expr.getDatastoreType(), TQString("KYT"));
}

TEST_F(QueryEntryTest, ChecksComeInTheirOrder) {
    try {
        ds->evaluate("/Claim", 3, nullptr);
        FAIL() << "no exception";
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 303u);
        EXPECT_NE(std::string(e.text(0)).find(" Invalid query type; has to be TQ_LU_XQPE_QL_TYPE"), std::string::npos);
    }
    // Connected, a null expression is 5268. The same call after the disconnect below gives 310, so
    // executeCount tests the connection first.
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { ds->executeCount(static_cast<TQCQExpr*>(nullptr)); }), 5268u);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { ds->execute(static_cast<const char*>(nullptr), 7, nullptr); }), 5265u);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { ds->executeWithCallback("/Claim", 7, nullptr, nullptr); }), 303u);
    // None of the refused calls got as far as making a cursor.
    EXPECT_TRUE(orders.empty());
    ds->disconnect();
    // execute tests the text first, evaluate the connection.
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { ds->execute("", 7, nullptr); }), 5265u);
    EXPECT_EQ(vlotest::errorOf<TQDatastoreError>([&] { ds->evaluate("", 7, nullptr); }), 310u);
    EXPECT_EQ(vlotest::errorOf<TQDatastoreError>([&] { ds->executeCount(static_cast<TQCQExpr*>(nullptr)); }), 310u);
}

// Delivers to a test's hook, frees what it is handed, signals the end.
class HookCallback : public tqCallback {
public:
    explicit HookCallback(long threshold) : _threshold(threshold) {}
    long getThreshold() override { return _threshold; }
    // The callback owns the block. Its size has to be read before freeAll, and the end is
    // signalled last, so a waiting test sees the complete list of sizes.
    int dataCallback(tqCollection* block, int last) override {
        if (onBlock) onBlock();
        sizes.push_back(static_cast<long>(block->cardinality()) * 10 + last);
        freeAll(block);
        if (last) {
            std::lock_guard<std::mutex> lock(_mutex);
            _done = true;
            _ended.notify_all();
        }
        return 0;
    }
    void wait() {
        std::unique_lock<std::mutex> lock(_mutex);
        // The predicate covers both a spurious wake-up and a last block that arrived before the
        // test began to wait.
        _ended.wait(lock, [&] { return _done; });
    }
    std::function<void()> onBlock;
    // A block of 10 rows that is not the last is stored as 100, and a last block of 5 rows as 51.
    std::vector<long> sizes;  // size * 10 + last

private:
    long _threshold;
    std::mutex _mutex;
    std::condition_variable _ended;
    bool _done = false;
};

// A cursor made on a callback thread works on the thread's manager and
// must not free it: the thread's own cursor still needs it.
TEST_F(QueryEntryTest, CallbackDeliversAndInnerCursorsLeaveTheThreadsManager) {
    rows = 25;
    HookCallback callback(10);
    // -1 means that the hook has not run yet, so the inner count is made only on the first block.
    // Atomics, because the hook runs on the callback thread and the test reads them.
    std::atomic<int> innerOwner{-1};
    std::atomic<int> firstOwner{-1};
    callback.onBlock = [&] {
        if (innerOwner.load() != -1) return;
        // Read before executeCount, whose cursor writes its own owner into the same log.
        firstOwner = log->owner.load();
        ds->executeCount("/Claim", 7, nullptr);
        innerOwner = log->owner.load();
    };
    ds->executeWithCallback("/Claim", 7, nullptr, &callback);
    callback.wait();
    // wait returns when the last block arrives, at which point the callback's cursor may still
    // exist. The two deletions, inner and outer, are therefore counted only after disconnect.
    ds->disconnect();
    EXPECT_EQ(callback.sizes, (std::vector<long>{100, 100, 51}));
    EXPECT_EQ(firstOwner.load(), 1);  // the callback's cursor owns its new manager
    EXPECT_EQ(innerOwner.load(), 0);
    EXPECT_EQ(log->deleted.load(), 2);
}

TEST_F(QueryEntryTest, DisconnectOnACallbackThreadIsRefused) {
    rows = 3;
    HookCallback callback(0);
    std::atomic<unsigned long> refused{0};
    // The exception is caught inside the hook, so it does not leave the callback. The same
    // disconnect succeeds afterwards from the test's thread.
    callback.onBlock = [&] { refused = vlotest::errorOf<TQUsageError>([&] { ds->disconnect(); }); };
    ds->executeWithCallback("/Claim", 7, nullptr, &callback);
    callback.wait();
    ds->disconnect();
    EXPECT_EQ(refused.load(), 5262u);
}

TEST_F(QueryEntryTest, FormOverlayNameStaysOneValue) {
    rows = 1;
    EXPECT_EQ(ds->retrieveFormOverlay("  Claim \"A\" form "), nullptr);  // a plain DDO is no overlay
    ASSERT_EQ(orders.size(), 1u);
    // Outer blanks are trimmed and each quote inside the name is doubled. Otherwise the quote
    // before A would end the literal and the rest of the name would be read as query text.
    EXPECT_EQ(commands.at(0), "/KYTFORMS[@KYTFORMNAME=\"Claim \"\"A\"\" form\"]");
    EXPECT_EQ(log->owner.load(), 1);
    EXPECT_EQ(log->deleted.load(), 1);
    rows = 0;
    // No matching form gives null, not an exception.
    EXPECT_EQ(ds->retrieveFormOverlay("None"), nullptr);
    ds->disconnect();
    // Without a connection this call answers 391 with an access error, unlike the 310 of evaluate
    // and executeCount.
    EXPECT_EQ(vlotest::errorOf<TQDatastoreAccessError>([&] { ds->retrieveFormOverlay("x"); }), 391u);
}

}  // namespace
