/*
 * Runs PCallbackDelivery::deliver against a scripted source and a recording callback, then checks
 * which calls arrived, in what order and with how many elements. The source adds one element per
 * fetch until its total is used up or a chosen fetch raises; the callback logs what it gets and
 * can answer non-zero or throw. Both are set up before deliver starts, and the logs are read as
 * soon as it returns, so delivery has to be complete by then. The last test covers copying an
 * exception through a base reference.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "PCallbackDelivery.h"
#include "PCoreStatics.h"
#include "TQAny.h"
#include "TQException.h"
#include "VectorCollection.h"
#include "tqCallback.h"

namespace {

// Results 1..total; the fetch numbered `failAt` (from 1) raises.
class CountingSource : public PCallbackSource {
public:
    // With failAt left at 0 no fetch fails, because the counter is raised before the comparison
    // and so starts at 1.
    explicit CountingSource(long total, long failAt = 0) : _total(total), _failAt(failAt) {}
    tqCollection* newBlock() override { return new VectorCollection; }
    // Returns the number of elements added: 1 for a result, 0 once the total is used up. The
    // failure check comes first, so a failing fetch leaves the block as it was.
    int fetchInto(tqCollection& block) override {
        if (++_fetches == _failAt) throw TQXDOError("fetch failed", 77, "HY000", -1, PCoreStatics::emptyInserts());
        if (_next > _total) return 0;
        // The tests look at cardinality and not at content, so a null pointer will do as an
        // element.
        block.addElement(TQAny(static_cast<void*>(nullptr)));
        ++_next;
        return 1;
    }

private:
    long _total, _failAt, _fetches = 0, _next = 1;
};

// Records every call; owns and frees what it is handed.
class RecordingCallback : public tqCallback {
public:
    struct Block {
        unsigned long size;
        int last;
    };
    long threshold = 0;
    int answer = 0;
    int throwOnCall = 0;      // the dataCallback call numbered so (from 1) raises
    bool throwForeign = false;
    std::vector<Block> blocks;
    std::vector<std::string> events;
    std::vector<std::string> reported;

    long getThreshold() override {
        events.push_back("threshold");
        return threshold;
    }
    int dataCallback(tqCollection* block, int last) override {
        // The size has to be noted here, because the block is freed two lines further down.
        blocks.push_back({block->cardinality(), last});
        events.push_back(last ? "final" : "block");
        // Freed before the throw below, so a call that fails still releases its block and the
        // caller must not use it afterwards.
        delete block;
        // This call is already in blocks, so its size is the call's number counted from 1, and a
        // throwOnCall of 0 never matches.
        if (static_cast<int>(blocks.size()) == throwOnCall) {
            if (throwForeign) throw std::runtime_error("application failure");
            throw TQUsageError("callback failed", 303, "", 0, PCoreStatics::emptyInserts());
        }
        return answer;
    }
    // Takes ownership of e, which must not be null here. Name and text are joined, as in
    // TQXDOError:fetch failed, so one prefix check covers both.
    void reportException(TQException* e) override {
        events.push_back("report");
        reported.push_back(std::string(e->name()) + ":" + e->text(0));
        delete e;
    }
    std::vector<unsigned long> sizes() const {
        std::vector<unsigned long> s;
        for (const Block& b : blocks) s.push_back(b.size);
        return s;
    }
    // Adds up the flags themselves, which counts final calls as long as last is 0 or 1.
    int finals() const {
        int n = 0;
        for (const Block& b : blocks) n += b.last;
        return n;
    }
};

// Overrides nothing, so calls on it reach the defaults of tqCallback.
struct BaseCallback : tqCallback {};

}  // namespace

TEST(PCallbackDelivery, ThresholdsGiveTheRightBlocksAndOneFinalCall) {
    struct Case {
        long threshold, results;
        std::vector<unsigned long> sizes;
    };
    // With threshold 4, ten results go out as 4, 4 and a final call with the remaining 2. Eight
    // results fill two blocks exactly, so the final call carries an empty one. Threshold 0 puts
    // everything into the single final call.
    const Case cases[] = {
        {0, 10, {10}},          {0, 0, {0}},          {1, 3, {1, 1, 1, 0}}, {4, 10, {4, 4, 2}},
        {4, 8, {4, 4, 0}},      {4, 3, {3}},          {-5, 6, {6}},  // negative counts as 0
    };
    for (const Case& c : cases) {
        RecordingCallback cb;
        cb.threshold = c.threshold;
        CountingSource source(c.results);
        PCallbackDelivery::deliver(cb, source);
        EXPECT_EQ(cb.sizes(), c.sizes) << "threshold " << c.threshold << ", " << c.results << " results";
        ASSERT_FALSE(cb.blocks.empty());
        EXPECT_EQ(cb.finals(), 1);
        EXPECT_EQ(cb.blocks.back().last, 1);
        EXPECT_EQ(cb.events.front(), "threshold");
        // The threshold is asked for once, before any block, so a value changed during a delivery
        // would not be seen.
        EXPECT_EQ(std::count(cb.events.begin(), cb.events.end(), "threshold"), 1);
    }
}

TEST(PCallbackDelivery, ANonZeroAnswerEndsTheDelivery) {
    RecordingCallback cb;
    cb.threshold = 2;
    cb.answer = 1;
    CountingSource source(10);
    PCallbackDelivery::deliver(cb, source);
    // The first full block of 2 is answered with 1, which stops the delivery: no more blocks and
    // no final call either.
    EXPECT_EQ(cb.sizes(), std::vector<unsigned long>{2});
    EXPECT_EQ(cb.finals(), 0);

    BaseCallback base;  // answers 1: at most one block
    EXPECT_EQ(base.getThreshold(), 0);
    VectorCollection local;
    // The block lives on the stack, so this holds only while the default dataCallback does not
    // free its argument.
    EXPECT_EQ(base.dataCallback(&local, 0), 1);
    base.setThreshold(9);
    EXPECT_EQ(base.getThreshold(), 0);
    base.cancelQuery();
    base.reportException(nullptr);
    base.reportException(new TQUsageError("x", 1, "", 0, PCoreStatics::emptyInserts()));
}

TEST(PCallbackDelivery, AFailedFetchIsReportedBeforeOneEmptyFinalCall) {
    // With threshold 3 these fetches fail right after 0, 1 and 2 full blocks, so no partly filled
    // block is pending.
    for (long failAt : {1L, 4L, 7L}) {
        RecordingCallback cb;
        cb.threshold = 3;
        CountingSource source(10, failAt);
        PCallbackDelivery::deliver(cb, source);
        ASSERT_EQ(cb.reported.size(), 1u) << failAt;
        EXPECT_EQ(cb.reported[0].rfind("TQXDOError:fetch failed", 0), 0u) << cb.reported[0];
        ASSERT_GE(cb.events.size(), 2u);
        EXPECT_EQ(cb.events[cb.events.size() - 2], "report");
        EXPECT_EQ(cb.events.back(), "final");
        EXPECT_EQ(cb.blocks.back().size, 0u);
        EXPECT_EQ(cb.finals(), 1);
        // The full blocks plus the empty final one: failAt 7 gives (7 - 1) / 3 + 1 = 3 calls.
        EXPECT_EQ(cb.blocks.size(), static_cast<size_t>((failAt - 1) / 3 + 1)) << failAt;
    }
}

TEST(PCallbackDelivery, ACallbackThatThrowsGetsItsFailureAndOneFinalCall) {
    // A full block's call throws: reported, then the empty final call.
    RecordingCallback mid;
    mid.threshold = 2;
    mid.throwOnCall = 2;
    CountingSource source(10);
    PCallbackDelivery::deliver(mid, source);
    EXPECT_EQ(mid.sizes(), (std::vector<unsigned long>{2, 2, 0}));
    EXPECT_EQ(mid.finals(), 1);
    ASSERT_EQ(mid.reported.size(), 1u);
    EXPECT_EQ(mid.reported[0].rfind("TQUsageError:callback failed", 0), 0u);

    // The final call itself throws: reported, and never made a second time.
    RecordingCallback last;
    last.threshold = 4;
    last.throwOnCall = 2;
    // Five results at threshold 4 make call 2, the one that throws, the final call with the single
    // remaining element.
    CountingSource few(5);
    PCallbackDelivery::deliver(last, few);
    EXPECT_EQ(last.sizes(), (std::vector<unsigned long>{4, 1}));
    EXPECT_EQ(last.finals(), 1);
    EXPECT_EQ(last.events.back(), "report");

    // An exception outside the tree: the final call still comes, then it
    // goes on to the worker's thread body.
    RecordingCallback foreign;
    foreign.threshold = 1;
    foreign.throwOnCall = 1;
    foreign.throwForeign = true;
    CountingSource one(3);
    EXPECT_THROW(PCallbackDelivery::deliver(foreign, one), std::runtime_error);
    EXPECT_EQ(foreign.sizes(), (std::vector<unsigned long>{1, 0}));
    EXPECT_EQ(foreign.finals(), 1);
    // std::runtime_error is no TQException, so there is nothing reportException could be handed.
    EXPECT_TRUE(foreign.reported.empty());
}

TEST(PCallbackDelivery, CopiesKeepTheirExceptionClass) {
    TQPasswordExpiredException expired("expired", 5, "", 0, PCoreStatics::emptyInserts());
    TQXDOError xdo("xdo", 6, "", 0, PCoreStatics::emptyInserts());
    for (const TQException* e : {static_cast<const TQException*>(&expired), static_cast<const TQException*>(&xdo)}) {
        // The static type here is the base class, so a plain copy would slice; the class has to be
        // found at run time. The caller owns the result.
        TQException* copy = PCallbackDelivery::copyException(*e);
        EXPECT_STREQ(copy->name(), e->name());
        EXPECT_EQ(copy->errorId(), e->errorId());
        EXPECT_EQ(copy->exceptionId(), e->exceptionId());
        delete copy;
    }
}
