// The records of a tracker live in the tracker's own blocks; whoever
// deletes one (the tracker, or a connector thinning the list) gives its
// room back, and a record a connector still holds outlives the tracker.
// Run under AddressSanitizer, a room given back twice, read after its
// block is gone, or never given back shows here.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "PItemTrack.h"
#include "TQAny.h"
#include "TQSequentialCollection.h"
#include "TQSequentialIterator.h"

namespace {

int copiesAlive = 0;

void destroyCopy(void* copy) {
    delete static_cast<int*>(copy);
    --copiesAlive;
}

void* newCopy() {
    ++copiesAlive;
    return new int(0);
}

std::vector<PItemTrack*> recordsOf(PItemTracker& tracker) {
    std::vector<PItemTrack*> out;
    TQSequentialIterator it(*static_cast<TQSequentialCollection*>(tracker.records()));
    while (TQAny* element = it.next()) out.push_back(static_cast<PItemTrack*>(element->value()));
    return out;
}

// Takes every `step`-th record out of the list and deletes it, and the
// copy of a removal with it, as a connector does once it has written those
// changes.
void thin(PItemTracker& tracker, unsigned step) {
    auto* list = static_cast<TQSequentialCollection*>(tracker.records());
    TQSequentialIterator it(*list);
    it.next();
    unsigned n = 0;
    while (TQAny* element = it.at()) {
        if (n++ % step == 0) {
            auto* track = static_cast<PItemTrack*>(element->value());
            list->removeElementAt(it);
            if (track->getAction() == 'r') destroyCopy(track->getObject());
            delete track;
        } else {
            it.next();
        }
    }
}

}  // namespace

TEST(PItemTracker, RecordsSurviveThinningClearingAndRecordingAgain) {
    std::vector<int> objects(1200);  // more than the first few blocks hold
    int removedObject = 0;
    PItemTracker tracker(&destroyCopy);
    for (int round = 0; round < 3; ++round) {
        tracker.record(&objects[0], TQString("pid text of an object, long enough for the heap"), 'a', newCopy);
        tracker.record(&removedObject, TQString("r"), 'r', newCopy);
        for (size_t k = 1; k < objects.size(); ++k) tracker.record(&objects[k], TQString("pid text"), 'a', newCopy);
        std::vector<PItemTrack*> records = recordsOf(tracker);
        ASSERT_EQ(records.size(), objects.size() + 1);
        EXPECT_EQ(records[0]->getObject(), &objects[0]);
        EXPECT_EQ(records[1]->getAction(), 'r');
        EXPECT_STREQ(records[1]->getKey(), "r");
        size_t sideBySide = 0;
        for (size_t k = 1; k < objects.size(); ++k) {
            ASSERT_EQ(records[k + 1]->getObject(), &objects[k]);
            ASSERT_EQ(records[k + 1]->getAction(), 'a');
            if (reinterpret_cast<char*>(records[k + 1]) - reinterpret_cast<char*>(records[k]) ==
                static_cast<std::ptrdiff_t>(sizeof(PItemTrack)))
                ++sideBySide;
        }
        // Made one after another, the records lie side by side, but where
        // one block ends.
        EXPECT_GT(sideBySide, objects.size() - 20);

        thin(tracker, 3);  // records 0, 3, 6, ... 1200 go
        records = recordsOf(tracker);
        ASSERT_EQ(records.size(), 800u);
        EXPECT_EQ(records[0]->getAction(), 'r');
        EXPECT_EQ(records[1]->getObject(), &objects[1]);
        EXPECT_EQ(copiesAlive, 1);
        // A cancelling change drops its record through the tracker.
        tracker.record(&objects[1], TQString("x"), 'r', newCopy);
        records = recordsOf(tracker);
        ASSERT_EQ(records.size(), 799u);
        EXPECT_EQ(records[1]->getObject(), &objects[3]);
        if (round == 1) tracker.clear();
        else thin(tracker, 1);
        EXPECT_TRUE(recordsOf(tracker).empty());
        EXPECT_EQ(copiesAlive, 0);
    }
}

// The objects of one action's records, in record order, whether a few of
// them or more than one walk gathers on the stack.
TEST(PItemTracker, ListsTheObjectsOfAnActionInRecordOrder) {
    for (size_t additions : {0, 1, 8, 9, 30}) {
        std::vector<int> objects(additions + 3);
        PItemTracker tracker(&destroyCopy);
        for (size_t k = 0; k < objects.size(); ++k)
            tracker.record(&objects[k], TQString("k"), k % 4 == 3 || k >= additions + additions % 3 ? 'r' : 'a', newCopy);
        for (char action : {'a', 'r'}) {
            std::vector<void*> wanted;
            for (PItemTrack* track : recordsOf(tracker))
                if (track->getAction() == action) wanted.push_back(track->getObject());
            long count = -1;
            std::unique_ptr<void*[]> listed(tracker.list(action, count));
            ASSERT_EQ(count, static_cast<long>(wanted.size())) << additions << action;
            EXPECT_EQ(listed == nullptr, wanted.empty()) << additions << action;
            for (size_t k = 0; k < wanted.size(); ++k) EXPECT_EQ(listed[k], wanted[k]) << additions << action << k;
        }
        tracker.clear();
        EXPECT_EQ(copiesAlive, 0);
    }
}

// A record's key lies in its block beside the records: keys of every
// length, one longer than a block of the largest size among them, come
// back whole and in their places, through thinning and recording again.
TEST(PItemTracker, KeysOfAnyLengthComeBackWithTheirRecords) {
    const std::vector<std::string> keys = {"", "k", std::string(15, 'a'), std::string(16, 'b'), std::string(300, 'c'),
                                           std::string(40000, 'd'), std::string(70000, 'e'), "after"};
    std::vector<int> objects(keys.size() * 40);
    auto expected = [&](size_t k) { return keys[k % keys.size()] + std::to_string(k); };
    PItemTracker tracker(&destroyCopy);
    for (int round = 0; round < 2; ++round) {
        for (size_t k = 0; k < objects.size(); ++k) tracker.record(&objects[k], TQString(expected(k).c_str()), 'a', newCopy);
        std::vector<PItemTrack*> records = recordsOf(tracker);
        ASSERT_EQ(records.size(), objects.size());
        for (size_t k = 0; k < records.size(); ++k) {
            ASSERT_EQ(records[k]->getObject(), &objects[k]);
            ASSERT_EQ(std::string(records[k]->getKey()), expected(k)) << k;
        }
        thin(tracker, 2);
        records = recordsOf(tracker);
        ASSERT_EQ(records.size(), objects.size() / 2);
        for (size_t k = 0; k < records.size(); ++k) ASSERT_EQ(std::string(records[k]->getKey()), expected(2 * k + 1));
        if (round == 0) tracker.clear();
        else thin(tracker, 1);
    }
}

// Additions dropped all at once leave the list empty and their rooms to
// the next records; while a removal may be in the list, or a record is
// alive outside it, nothing is dropped and the walk stays the caller's.
TEST(PItemTracker, AdditionsAloneAreDroppedAtOnce) {
    enum Other { kNone, kRemoval, kRemovalThinned, kHeldOutside };
    struct Case {
        Other other;
        bool dropped;
        std::size_t records;  // 1500 take many blocks, 3 the first alone
    };
    const Case cases[] = {{kNone, true, 1500},          {kRemoval, false, 1500}, {kRemovalThinned, false, 1500},
                          {kHeldOutside, false, 1500},  {kNone, true, 3},        {kRemoval, false, 3},
                          {kHeldOutside, false, 3}};
    int removedObject = 0;
    for (const Case& c : cases) {
        std::vector<int> objects(c.records);
        PItemTracker tracker(&destroyCopy);
        for (int round = 0; round < 2; ++round) {
            if (c.other == kRemovalThinned) tracker.record(&removedObject, TQString("r"), 'r', newCopy);
            for (int& object : objects) tracker.record(&object, TQString("pid text of an added object"), 'a', newCopy);
            PItemTrack* held = nullptr;
            if (c.other == kRemoval) tracker.record(&removedObject, TQString("r"), 'r', newCopy);
            // A connector took the removal out: only additions are left, but
            // the tracker cannot know it without reading them.
            if (c.other == kRemovalThinned) thin(tracker, 2000);
            if (c.other == kHeldOutside) {
                auto* list = static_cast<TQSequentialCollection*>(tracker.records());
                TQSequentialIterator it(*list);
                it.next();
                held = static_cast<PItemTrack*>(it.at()->value());
                list->removeElementAt(it);
            }
            const std::vector<PItemTrack*> before = recordsOf(tracker);
            EXPECT_EQ(tracker.dropAdditions(), c.dropped) << c.other << " " << c.records;
            if (c.dropped) {
                EXPECT_TRUE(recordsOf(tracker).empty());
                EXPECT_EQ(tracker.addedCount(), 0);
                // The next record takes the room of one dropped.
                tracker.record(&removedObject, TQString("next"), 'a', newCopy);
                EXPECT_NE(std::find(before.begin(), before.end(), recordsOf(tracker).front()), before.end());
                EXPECT_STREQ(recordsOf(tracker).front()->getKey(), "next");
            } else {
                EXPECT_EQ(recordsOf(tracker), before) << c.other << " " << c.records;
                if (held != nullptr) {
                    EXPECT_EQ(held->getObject(), &objects.front());
                }
            }
            delete held;
            tracker.clear();
            EXPECT_EQ(copiesAlive, 0);
        }
    }
}

// Ten records take two blocks, two the first alone.
// A tracker that has recorded nothing answers every question as an empty
// one, and its list, asked for, is an empty list that records then fill.
TEST(PItemTracker, OneThatRecordedNothingIsAnEmptyTracker) {
    int object = 0;
    for (int asked = 0; asked < 2; ++asked) {
        PItemTracker tracker(&destroyCopy);
        long count = -1;
        EXPECT_EQ(tracker.list('a', count), nullptr);
        EXPECT_EQ(count, 0);
        tracker.forget(&object);
        EXPECT_TRUE(tracker.dropAdditions());
        tracker.clear();
        EXPECT_EQ(tracker.addedCount() + tracker.removedCount(), 0);
        if (asked == 0) continue;
        EXPECT_EQ(tracker.records()->cardinality(), 0u);
        tracker.record(&object, "k", 'a', &newCopy);
        ASSERT_EQ(recordsOf(tracker).size(), 1u);
        EXPECT_EQ(recordsOf(tracker)[0]->getObject(), &object);
    }
}

TEST(PItemTracker, ARecordTakenOutOfTheListOutlivesItsTracker) {
    for (std::size_t records : {10, 2}) {
        std::vector<int> objects(records);
        PItemTrack* first = nullptr;
        PItemTrack* last = nullptr;
        {
            PItemTracker tracker(&destroyCopy);
            for (int& object : objects) tracker.record(&object, TQString("key"), 'a', newCopy);
            auto* list = static_cast<TQSequentialCollection*>(tracker.records());
            TQSequentialIterator it(*list);
            it.next();
            first = static_cast<PItemTrack*>(it.at()->value());
            list->removeElementAt(it);
            it.setToLast();
            last = static_cast<PItemTrack*>(it.at()->value());
            list->removeElementAt(it);
            EXPECT_EQ(recordsOf(tracker).size(), records - 2);
        }
        EXPECT_EQ(first->getObject(), &objects.front());
        EXPECT_EQ(last->getObject(), &objects.back());
        EXPECT_STREQ(last->getKey(), "key");
        delete first;
        delete last;
    }
}

TEST(PItemTrack, ARecordMadeOnItsOwnIsAPlainObject) {
    int object = 0;
    std::unique_ptr<PItemTrack> onHeap(new PItemTrack("k", 'r', &object));
    PItemTrack onStack("s", 'a', &object);
    EXPECT_STREQ(onHeap->getKey(), "k");
    EXPECT_EQ(onHeap->getAction(), 'r');
    EXPECT_EQ(onStack.getObject(), &object);
}
