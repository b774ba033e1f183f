// A callback thread reading the result cursor: the blocks arrive on the
// thread, which retrieves them and ends the search's transaction there.
// Runs under ThreadSanitizer too (scripts/tsan.sh).
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

#include "ResultCursorFixture.h"
#include "tqCallback.h"

using namespace cursortest;

namespace {

// The callback owns what it is handed: dataCallback deletes the block's elements and then the
// block, and reportException deletes the exception. Only plain numbers are kept, so the test body
// can read them after those objects are gone.
class CountingCallback : public tqCallback {
public:
    long getThreshold() override { return 40; }
    int dataCallback(tqCollection* block, int last) override {
        std::lock_guard<std::mutex> lock(mutex);
        sizes.push_back(static_cast<long>(block->cardinality()));
        lastSeen = last;
        std::unique_ptr<tqIterator> it(block->createIterator());
        for (TQAny* e = it->next(); e != nullptr; e = it->next()) delete static_cast<tqDataObjectBase*>(e->value());
        delete block;
        return 0;
    }
    void reportException(TQException* exception) override {
        std::lock_guard<std::mutex> lock(mutex);
        reported.push_back(static_cast<long>(exception->errorId()));
        delete exception;
    }
    std::mutex mutex;
    std::vector<long> sizes;
    std::vector<long> reported;
    int lastSeen = 0;
};

using ResultCursorCallback = ResultCursorTest;

}  // namespace

TEST_F(ResultCursorCallback, ACallbackThreadReadsEveryBlockOfTheCursor) {
    search->setPlainRows(130, kView, kItemType);
    // The callback lives in this stack frame while the thread uses it, so the disconnect below
    // must come before the test reads the results or returns.
    CountingCallback callback;
    ds().executeWithCallback(kQuery, 7, nullptr, &callback);
    ds().disconnect();  // waits for the thread
    std::lock_guard<std::mutex> lock(callback.mutex);
    // The sum is checked and not each block's size, so the test holds however the 130 rows are
    // split over the calls.
    long total = 0;
    for (long n : callback.sizes) total += n;
    EXPECT_EQ(total, 130);
    EXPECT_EQ(callback.lastSeen, 1);
    EXPECT_TRUE(callback.reported.empty());
    EXPECT_EQ(retrievals->calls(), 3u);
}
