// How the federated callback object merges the members' blocks into blocks
// of the caller's size, driven here by hand as members would call it.
#include "PCallbackThreadFed.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TQAny.h"
#include "TQDDO.h"
#include "TQException.h"
#include "TQSequentialCollection.h"
#include "tqCallback.h"
#include "tqCollection.h"
#include "tqIterator.h"

namespace {

// What the caller receives: "<size>" per block, "L" added on the last one.
class Recorder : public tqCallback {
public:
    explicit Recorder(long threshold, int stopAfter = 0) : _threshold(threshold), _stopAfter(stopAfter) {}
    long getThreshold() override { return _threshold; }
    int dataCallback(tqCollection* block, int last) override {
        calls.push_back((block == nullptr ? std::string("null") : std::to_string(block->cardinality())) +
                        (last ? "L" : ""));
        if (block != nullptr) {
            std::unique_ptr<tqIterator> it(block->createIterator());
            while (it->more() != 0) delete static_cast<tqDataObjectBase*>(*it->next());
        }
        delete block;
        return _stopAfter != 0 && static_cast<int>(calls.size()) >= _stopAfter ? 1 : 0;
    }
    std::vector<std::string> calls;

private:
    long _threshold;
    int _stopAfter;
};

tqCollection* block(int size) {
    auto* b = new TQSequentialCollection();
    for (int i = 0; i < size; ++i) b->addElement(TQAny(static_cast<tqDataObjectBase*>(new TQDDO("ROW"))));
    return b;
}

// One step of a member: the block's size, its last flag, and the answer
// the member must get.
struct Step {
    int size;
    int last;
    int answer;
};

struct MergeCase {
    const char* name;
    long threshold;
    int members;
    long closeAfter;  // endRegistration after this many steps
    std::vector<Step> steps;
    std::vector<std::string> expected;
    int stopAfter = 0;
};

class CallbackMergeTest : public ::testing::TestWithParam<MergeCase> {};

TEST_P(CallbackMergeTest, HandsOnBlocksOfTheCallersSize) {
    const MergeCase& c = GetParam();
    Recorder caller(c.threshold, c.stopAfter);
    auto* object = new PCallbackThreadFed(nullptr, &caller);
    EXPECT_EQ(object->getThreshold(), c.threshold);
    for (int i = 0; i < c.members; ++i) object->addDatastore(nullptr);
    long done = 0;
    for (const Step& s : c.steps) {
        if (done++ == c.closeAfter) object->endRegistration();
        EXPECT_EQ(object->dataCallback(block(s.size), s.last), s.answer) << c.name << " step " << done;
    }
    if (done <= c.closeAfter) object->endRegistration();
    EXPECT_EQ(caller.calls, c.expected) << c.name;
    delete object;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CallbackMergeTest,
    ::testing::Values(
        // 30 pending plus a block of 40: one block of 50, 20 stay pending.
        MergeCase{"pendingPlusIntermediate", 50, 2, 3, {{30, 1, 0}, {40, 0, 0}, {10, 1, 0}}, {"50", "30L"}},
        // The last member's 10 on 30 pending: one block of 40, the last.
        MergeCase{"lastOnPending", 50, 2, 1, {{30, 1, 0}, {10, 1, 1}}, {"40L"}},
        // Full blocks pass as they come; an empty last block waits and
        // takes the next results in.
        MergeCase{"fullBlocks", 50, 2, 0, {{50, 0, 0}, {0, 1, 0}, {50, 0, 0}, {0, 1, 1}}, {"50", "50", "0L"}},
        // A last block above the block size is handed on unchanged, also
        // behind what is pending when it ends the query.
        MergeCase{"bigLast", 50, 2, 0, {{80, 1, 0}, {80, 1, 1}}, {"80", "80L"}},
        MergeCase{"bigLastBehindPending", 50, 2, 0, {{20, 1, 0}, {80, 1, 1}}, {"20", "80L"}},
        // The last member's block splits when it overflows the pending one.
        MergeCase{"splitOnLast", 50, 2, 0, {{30, 1, 0}, {40, 1, 1}}, {"50", "20L"}},
        // Every member ended before the registration closed: the close
        // delivers what is pending as the last block.
        MergeCase{"endedBeforeClose", 50, 2, 2, {{30, 1, 0}, {10, 1, 0}}, {"40L"}},
        MergeCase{"noMember", 50, 0, 0, {}, {"0L"}},
        // Without a block size everything piles up until the end.
        MergeCase{"noLimit", 0, 2, 0, {{30, 0, 0}, {40, 1, 0}, {70, 1, 1}}, {"30", "110L"}},
        MergeCase{"negativeLimit", -1, 2, 0, {{30, 1, 0}, {40, 1, 1}}, {"70L"}},
        // The caller stops after its first block: the next call is the last
        // one (its results held back go nowhere), and later calls reach
        // nobody.
        MergeCase{"stop", 50, 2, 0, {{50, 0, 0}, {20, 1, 1}, {50, 0, 1}}, {"50", "nullL"}, 1},
        MergeCase{"stopOnIntermediate", 50, 2, 0, {{50, 0, 0}, {50, 0, 1}, {10, 1, 1}}, {"50", "50L"}, 1}),
    [](const ::testing::TestParamInfo<MergeCase>& info) { return std::string(info.param.name); });

TEST(CallbackMergeOnce, MembersAreCountedFromOne) {
    Recorder caller(10);
    auto* object = new PCallbackThreadFed(nullptr, &caller);
    object->addDatastore(nullptr);
    object->endRegistration();
    for (long i : {0L, 2L}) {
        try {
            object->getDS(i);
            ADD_FAILURE() << i;
        } catch (const TQUsageError& e) {
            EXPECT_EQ(e.errorId(), 303u);
            EXPECT_EQ(std::string(static_cast<const char*>(e.text(0))).rfind("PAV0303A: Invalid parameter", 0), 0u);
        }
    }
    EXPECT_EQ(object->getDS(1), nullptr);
    object->cancelQuery();
    EXPECT_EQ(object->dataCallback(block(3), 0), 1);
    EXPECT_EQ(caller.calls, (std::vector<std::string>{"3L"}));
    delete object;
}

}  // namespace
