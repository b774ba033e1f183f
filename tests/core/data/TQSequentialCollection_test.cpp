#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CollFixture.h"
#include "PResultBlock.h"
#include "TQChildCollection.h"
#include "TQParts.h"
#include "TQResults.h"
#include "TQSequentialCollection.h"
#include "TQSequentialIterator.h"
#include "TQSortString.h"
#include "VtableSlot.h"

using namespace colltest;

namespace {

std::string textOf(const TQAny* value) {
    if (value == nullptr) return "null";
    return std::string(static_cast<const char*>(static_cast<TQString>(*value)));
}

// The elements, first to last, as one text.
std::string walk(TQSequentialCollection& c) {
    std::string out;
    std::unique_ptr<tqIterator> it(c.createIterator());
    while (it->more()) out += textOf(it->next());
    return out;
}

void fill(TQSequentialCollection& c, const char* letters) {
    for (const char* p = letters; *p; ++p) c.addElement(TQAny(TQString(std::string(1, *p).c_str())));
}

TQSequentialIterator on(TQSequentialCollection& c, const char* letter) {
    TQSequentialIterator it(c);
    while (TQAny* e = it.next())
        if (textOf(e) == letter) return it;
    return it;
}

}  // namespace

TEST(TQSequentialCollection, AFreshCollectionAndIterator) {
    TQSequentialCollection c;
    EXPECT_EQ(c.cardinality(), 0u);
    EXPECT_STREQ(c.getName(), "TQSequentialCollection");
    EXPECT_EQ(c.getOwner(), nullptr);
    EXPECT_STREQ(c.getAssociatedAttrName(), "");
    EXPECT_EQ(c.getSortFunction(), nullptr);
    TQSequentialIterator it(c);
    EXPECT_EQ(it.getType(), 1);
    EXPECT_EQ(it.more(), 0);
    EXPECT_EQ(it.at(), nullptr);
    EXPECT_EQ(it.next(), nullptr);  // past the end of an empty collection
    EXPECT_EQ(it.setToFirst(), 0);
}

TEST(TQSequentialCollection, IteratorStatesWalkBothWays) {
    TQSequentialCollection c;
    fill(c, "abc");
    TQSequentialIterator it(c);
    std::string seen;
    while (it.more()) seen += textOf(it.next());
    EXPECT_EQ(seen, "abc");
    EXPECT_EQ(it.more(), 0);
    EXPECT_EQ(textOf(it.at()), "c");
    EXPECT_EQ(it.next(), nullptr);         // past the end
    EXPECT_EQ(it.setToNext(), 0);          // stays past the end
    EXPECT_EQ(it.previous(), nullptr);     // and backward from there too
    EXPECT_EQ(textOf(it.next()), "a");     // the walk starts again

    EXPECT_EQ(it.setToLast(), 1);
    EXPECT_EQ(textOf(it.previous()), "b");
    EXPECT_EQ(textOf(it.previous()), "a");
    EXPECT_EQ(it.previous(), nullptr);     // before the first element now
    EXPECT_EQ(it.more(), 1);
    EXPECT_EQ(it.setToPrevious(), 0);
    EXPECT_EQ(textOf(it.next()), "a");

    TQSequentialIterator copy(it);
    EXPECT_EQ(textOf(copy.at()), "a");
    EXPECT_EQ(copy.setToNext(), 1);
    EXPECT_EQ(textOf(copy.at()), "b");
    EXPECT_EQ(textOf(it.at()), "a");       // copies move on their own
    it.reset();
    EXPECT_EQ(it.at(), nullptr);
    EXPECT_EQ(it.setToNext(), 1);
    EXPECT_EQ(textOf(it.at()), "a");
}

TEST(TQSequentialCollection, PositionalOperations) {
    TQSequentialCollection c;
    fill(c, "abc");
    TQSequentialIterator it = on(c, "a");
    c.insertElementAt(TQAny(TQString("x")), it);  // after the element, iterator follows
    EXPECT_EQ(walk(c), "axbc");
    EXPECT_EQ(textOf(it.at()), "x");
    TQSequentialIterator back(c);
    back.setToLast();
    std::string reverse = textOf(back.at());
    while (TQAny* e = back.previous()) reverse += textOf(e);
    EXPECT_EQ(reverse, "cbxa");

    TQSequentialIterator last = on(c, "c");
    c.insertElementAt(TQAny(TQString("z")), last);  // after the tail: the new tail
    TQSequentialIterator tail(c);
    tail.setToLast();
    EXPECT_EQ(textOf(tail.at()), "z");

    TQAny* shown = it.at();
    c.replaceElementAt(TQAny(TQString("y")), it);
    EXPECT_EQ(shown, it.at());  // same copy, new value
    EXPECT_EQ(textOf(shown), "y");

    TQSequentialIterator b = on(c, "b");
    c.removeElementAt(b);
    EXPECT_EQ(walk(c), "aycz");
    EXPECT_EQ(textOf(b.at()), "c");
    TQSequentialIterator z = on(c, "z");
    c.removeElementAt(z);
    EXPECT_EQ(z.at(), nullptr);
    EXPECT_EQ(z.more(), 0);
    EXPECT_EQ(c.cardinality(), 3u);
}

TEST(TQSequentialCollection, PositionalOperationsNeedAnIteratorOnOneOfItsElements) {
    TQSequentialCollection c, other;
    fill(c, "ab");
    fill(other, "q");
    TQSequentialIterator fresh(c);
    TQSequentialIterator past(c);
    past.setToLast();
    past.next();
    TQSequentialIterator foreign(other);
    foreign.next();
    for (TQSequentialIterator* it : {&fresh, &past, &foreign}) {
        EXPECT_EQ(raised([&] { c.retrieveElementAt(*it); }).id, 382u);
        EXPECT_EQ(raised([&] { c.insertElementAt(TQAny(1L), *it); }).id, 382u);
        EXPECT_EQ(raised([&] { c.replaceElementAt(TQAny(1L), *it); }).id, 382u);
        EXPECT_EQ(raised([&] { c.removeElementAt(*it); }).id, 382u);
    }
    EXPECT_EQ(raised([&] { c.removeElementAt(fresh); }).text, "PAV0382A: Invalid iterator ");
    EXPECT_EQ(walk(c), "ab");
    EXPECT_EQ(walk(other), "q");
}

TEST(TQSequentialCollection, RemovingWhileWalkingSkipsTheFollowingElement) {
    TQSequentialCollection c;
    fill(c, "aabac");
    std::unique_ptr<tqIterator> it(c.createIterator());
    while (it->more())
        if (textOf(it->next()) == "a") c.removeElementAt(*it);
    EXPECT_EQ(walk(c), "abc");  // the second a followed a removed one
}

TEST(TQSequentialCollection, ApplyChangesElementsInPlace) {
    TQSequentialCollection c;
    for (long n : {1L, 2L, 3L}) c.addElement(TQAny(n));
    c.apply(nullptr);
    c.apply([](TQAny& e) { e = static_cast<long>(e) + 1; });
    std::vector<long> seen;
    std::unique_ptr<tqIterator> it(c.createIterator());
    while (it->more()) seen.push_back(*it->next());
    EXPECT_EQ(seen, (std::vector<long>{2, 3, 4}));
}

TEST(TQSequentialCollection, OwnerAndAttributeName) {
    TQSequentialCollection c;
    TQDDO owner;
    c.setOwner(&owner);
    c.setAssociatedAttrName("Notes");
    EXPECT_EQ(c.getOwner(), &owner);
    EXPECT_STREQ(c.getAssociatedAttrName(), "Notes");
}

TEST(TQSequentialCollection, SortWithoutSorterUsesTheFirstElement) {
    TQSequentialCollection c;
    fill(c, "bac");
    TQSequentialIterator it = on(c, "b");  // the node stays, its element changes
    c.sort(1);
    EXPECT_EQ(walk(c), "abc");
    EXPECT_EQ(textOf(it.at()), "a");
    c.sort(0);
    EXPECT_EQ(walk(c), "cba");

    TQSequentialCollection numbers;
    numbers.addElement(TQAny(2L));
    EXPECT_EQ(raised([&] { numbers.sort(1); }).id, 0u);  // one element: nothing to do
    numbers.addElement(TQAny(1L));
    Raised r = raised([&] { numbers.sort(1); });
    EXPECT_EQ(r.id, 416u);
    EXPECT_EQ(r.text, "PAV0416A: Sort function not specified nor set ");
    EXPECT_EQ(raised([&] { numbers.sort(nullptr, 1); }).id, 416u);
}

// Elements live in blocks the collection allocates: a removed element's
// room goes to the next one added, also after a sort has moved the copies
// between nodes, and emptying the collection starts again from nothing.
TEST(TQSequentialCollection, ElementsStayIntactAsTheirRoomIsUsedAgain) {
    TQSequentialCollection c;
    std::string expected;
    for (int i = 0; i < 300; ++i) {  // past the largest block
        const char letter = static_cast<char>('a' + (i * 7) % 26);
        c.addElement(TQAny(TQString(std::string(1, letter).c_str())));
        expected += letter;
    }
    EXPECT_EQ(walk(c), expected);
    c.sort(1);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(walk(c), expected);
    {
        TQSequentialIterator it(c);
        it.next();
        for (int i = 0; i < 150; ++i) {  // every other element goes
            c.removeElementAt(it);
            if (it.at() != nullptr) it.next();
        }
    }
    std::string kept;
    for (size_t i = 1; i < expected.size(); i += 2) kept += expected[i];
    EXPECT_EQ(walk(c), kept);
    EXPECT_EQ(c.cardinality(), 150u);
    fill(c, "XYZ");
    TQSequentialIterator at = on(c, "X");
    c.insertElementAt(TQAny(TQString("W")), at);
    EXPECT_EQ(walk(c), kept + "XWYZ");
    c.removeAllElements();
    EXPECT_EQ(c.cardinality(), 0u);
    EXPECT_EQ(walk(c), "");
    fill(c, "cab");
    EXPECT_EQ(walk(c), "cab");
}

// Room made ahead for a known count changes nothing the collection
// answers: whatever cells the earlier blocks still have, freed or never
// used, each element keeps a room of its own, and a count too large to
// make room for at once still works.
TEST(TQSequentialCollection, RoomMadeAheadKeepsEveryElement) {
    struct Case { int before, removed; unsigned long reserved; int after; };
    const Case cases[] = {
        {0, 0, 50, 50}, {0, 0, 50, 120},  {3, 0, 350, 400},  {5, 2, 20, 30},
        {40, 0, 10, 5}, {7, 7, 7, 20},    {2, 0, 1UL << 40, 300},
    };
    for (const Case& k : cases) {
        TQSequentialCollection c;
        std::string expected;
        auto add = [&](int i) {
            const char letter = static_cast<char>('a' + (i * 11) % 26);
            c.addElement(TQAny(TQString(std::string(1, letter).c_str())));
            expected += letter;
        };
        for (int i = 0; i < k.before; ++i) add(i);
        for (int i = 0; i < k.removed; ++i) {
            TQSequentialIterator it(c);
            it.next();
            c.removeElementAt(it);
            expected.erase(0, 1);
        }
        c.reserve(k.reserved);
        EXPECT_EQ(walk(c), expected) << k.reserved;
        for (int i = 0; i < k.after; ++i) add(k.before + i);
        EXPECT_EQ(c.cardinality(), expected.size()) << k.reserved;
        EXPECT_EQ(walk(c), expected) << k.reserved;
        c.sort(1);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(walk(c), expected) << k.reserved;
        c.removeAllElements();
        c.reserve(3);
        fill(c, "cab");
        EXPECT_EQ(walk(c), "cab") << k.reserved;
    }
}

// Numbers and data objects are copied into the next cell never used
// without a call; texts, rooms freed by a removal and new blocks take the
// longer way. Mixed in any order, every element keeps its value and its
// place both ways, and its count.
TEST(TQSequentialCollection, PlainAndHeldElementsKeepTheirPlaceBothWays) {
    struct Case { int count, textEvery; unsigned long reserved; int removed; };
    const Case cases[] = {
        {5, 0, 0, 0},   {9, 1, 0, 0},    {300, 0, 0, 0},  {300, 3, 0, 0},
        {50, 0, 50, 0}, {50, 7, 50, 10}, {20, 2, 0, 20},  {200, 0, 0, 130},
    };
    for (const Case& k : cases) {
        TQSequentialCollection c;
        tqDataObjectBase* objects = reinterpret_cast<tqDataObjectBase*>(&c);  // only compared, never used
        std::vector<std::string> expected;
        auto add = [&](int i) {
            if (k.textEvery != 0 && i % k.textEvery == 0) {
                c.addElement(TQAny(TQString(("t" + std::to_string(i)).c_str())));
                expected.push_back("t" + std::to_string(i));
            } else if (i % 2 == 0) {
                c.addElement(TQAny(static_cast<long>(i)));
                expected.push_back(std::to_string(i));
            } else {
                c.addElement(TQAny(objects + i));
                expected.push_back("o" + std::to_string(i));
            }
        };
        auto describe = [&](const TQAny* e) -> std::string {
            if (e == nullptr) return "null";
            switch (e->typeCode()) {
                case TQAny::tc_string: return textOf(e);
                case TQAny::tc_long: return std::to_string(static_cast<long>(*e));
                case TQAny::tc_dobase: return "o" + std::to_string(static_cast<tqDataObjectBase*>(*e) - objects);
                default: return "?";
            }
        };
        c.reserve(k.reserved);
        for (int i = 0; i < k.count; ++i) add(i);
        for (int i = 0; i < k.removed; ++i) {
            TQSequentialIterator it(c);
            it.next();
            c.removeElementAt(it);
            expected.erase(expected.begin());
        }
        for (int i = 0; i < k.count; ++i) add(k.count + i);
        EXPECT_EQ(c.cardinality(), expected.size()) << k.count << "/" << k.textEvery;
        std::vector<std::string> forward, backward;
        TQSequentialIterator it(c);
        for (TQAny* e = it.next(); e != nullptr; e = it.next()) forward.push_back(describe(e));
        EXPECT_EQ(forward, expected) << k.count << "/" << k.textEvery;
        if (it.setToLast()) {
            backward.push_back(describe(it.at()));
            for (TQAny* e = it.previous(); e != nullptr; e = it.previous()) backward.push_back(describe(e));
        }
        std::reverse(backward.begin(), backward.end());
        EXPECT_EQ(backward, expected) << k.count << "/" << k.textEvery;
    }
}

// A cursor's block of results takes each data object as addElement would:
// into a plain collection's next cell, a room freed by a removal or a new
// block, between elements added the usual way, in its place both ways; a
// derived collection gets every object through its own addElement.
TEST(TQSequentialCollection, ResultBlockAddsObjectsAsAddElementDoes) {
    struct Counting : TQSequentialCollection {
        int added = 0;
        void addElement(const TQAny& element) override {
            ++added;
            TQSequentialCollection::addElement(element);
        }
    };
    struct Case { bool derived; int count; unsigned long reserved; int removed; };
    const Case cases[] = {
        {false, 5, 0, 0},  {false, 300, 0, 0}, {false, 50, 50, 0}, {false, 50, 50, 10},
        {false, 20, 0, 20}, {true, 40, 0, 5},
    };
    for (const Case& k : cases) {
        Counting counting;
        TQSequentialCollection plain;
        TQSequentialCollection& c = k.derived ? counting : plain;
        tqDataObjectBase* objects = reinterpret_cast<tqDataObjectBase*>(&c);  // only compared, never used
        std::vector<long> expected;  // an object as its index, a number as -1 - itself
        PResultBlock block(c);
        auto add = [&](int i) {
            if (i % 3 == 0) {
                c.addElement(TQAny(static_cast<long>(i)));
                expected.push_back(-1 - i);
            } else {
                block.add(objects + i);
                expected.push_back(i);
            }
        };
        auto describe = [&](const TQAny* e) -> long {
            if (e->typeCode() == TQAny::tc_dobase) return static_cast<tqDataObjectBase*>(*e) - objects;
            return e->typeCode() == TQAny::tc_long ? -1 - static_cast<long>(*e) : 1L << 40;
        };
        c.reserve(k.reserved);
        for (int i = 0; i < k.count; ++i) add(i);
        const TQAny* freed = nullptr;  // the room of the element removed last
        for (int i = 0; i < k.removed; ++i) {
            TQSequentialIterator it(c);
            freed = it.next();
            c.removeElementAt(it);
            expected.erase(expected.begin());
        }
        for (int i = 0; i < k.count; ++i) {
            add(k.count + i);
            if (i == 0 && freed != nullptr) {  // an object, as every case's count is no multiple of 3
                TQSequentialIterator last(c);
                last.setToLast();
                EXPECT_EQ(last.at(), freed) << "a freed room is used again first";
            }
        }
        EXPECT_EQ(c.cardinality(), expected.size()) << k.count << "/" << k.removed;
        std::vector<long> forward, backward;
        TQSequentialIterator it(c);
        for (TQAny* e = it.next(); e != nullptr; e = it.next()) forward.push_back(describe(e));
        EXPECT_EQ(forward, expected) << k.count << "/" << k.removed;
        if (it.setToLast()) {
            backward.push_back(describe(it.at()));
            for (TQAny* e = it.previous(); e != nullptr; e = it.previous()) backward.push_back(describe(e));
        }
        std::reverse(backward.begin(), backward.end());
        EXPECT_EQ(backward, expected) << k.count << "/" << k.removed;
        if (k.derived) {
            EXPECT_EQ(counting.added, 2 * k.count);
        }
    }
}

// Emptied with its room kept, a collection answers as an empty one and
// takes any number of elements again, after a sort or removals too; the
// first element added takes the room the first one removed held, and the
// elements that held texts of their own have released them (seen by the
// sanitizer).
TEST(TQSequentialCollection, EmptiedWithItsRoomKeptFillsAgain) {
    struct Case { int before, removed; bool sorted; int after; };
    const Case cases[] = {
        {0, 0, false, 5}, {1, 0, false, 1}, {300, 0, false, 300}, {300, 0, false, 700},
        {40, 10, false, 20}, {200, 0, true, 250}, {60, 60, false, 3},
    };
    for (const Case& k : cases) {
        TQSequentialCollection c;
        auto letters = [](int n, int from) {
            std::string out;
            for (int i = 0; i < n; ++i) out += static_cast<char>('a' + (from + i * 5) % 26);
            return out;
        };
        const std::string first = letters(k.before, 0);
        fill(c, first.c_str());
        // A text too long to be held inline: its release shows.
        c.addElement(TQAny(TQString("a text longer than any inline room")));
        for (int i = 0; i < k.removed; ++i) {
            TQSequentialIterator it(c);
            it.next();
            c.removeElementAt(it);
        }
        if (k.sorted) c.sort(1);
        const TQAny* firstRoom = nullptr;
        {
            TQSequentialIterator it(c);
            firstRoom = it.next();
        }
        c.removeAllElementsKeepingRoom();
        EXPECT_EQ(c.cardinality(), 0u) << k.before;
        EXPECT_EQ(walk(c), "") << k.before;
        EXPECT_EQ(TQSequentialIterator(c).more(), 0) << k.before;
        const std::string again = letters(k.after, 3);
        fill(c, again.c_str());
        EXPECT_EQ(c.cardinality(), again.size()) << k.before;
        EXPECT_EQ(walk(c), again) << k.before;
        if (k.after > 0) {
            TQSequentialIterator it(c);
            EXPECT_EQ(it.next(), firstRoom) << k.before;
        }
        c.removeAllElementsKeepingRoom();
        fill(c, "cab");
        EXPECT_EQ(walk(c), "cab") << k.before;
    }
}

// Emptied keeping its room, a collection gives every room of its elements
// back in their order, however the elements came to lie in memory: added
// in order over many blocks, sorted, with one put in between, after a
// reserve, after a removal, emptied and filled again.
TEST(TQSequentialCollection, EmptiedWithItsRoomKeptGivesItBackInOrder) {
    enum How { kAdded, kSorted, kInserted, kReserved, kRemoved, kRefilled };
    for (How how : {kAdded, kSorted, kInserted, kReserved, kRemoved, kRefilled}) {
        for (int count : {1, 2, 7, 1000, 3000}) {
            TQSequentialCollection c;
            if (how == kReserved) c.reserve(static_cast<unsigned long>(count) / 2 + 1);
            auto text = [](int n) { return TQAny(TQString(std::to_string(n).c_str())); };
            for (int i = 0; i < count; ++i) c.addElement(text((i * 7919) % count));
            if (how == kRefilled) {
                c.removeAllElementsKeepingRoom();
                for (int i = 0; i < count; ++i) c.addElement(text(i));
            }
            if (how == kSorted) c.sort(1);
            if (how == kInserted) {
                TQSequentialIterator first(c);
                first.next();
                c.insertElementAt(text(-1), first);
            }
            if (how == kRemoved) {
                TQSequentialIterator first(c);
                first.next();
                c.removeElementAt(first);
            }
            std::vector<const TQAny*> rooms;
            for (TQSequentialIterator it(c); const TQAny* value = it.next();) rooms.push_back(value);
            c.removeAllElementsKeepingRoom();
            EXPECT_EQ(c.cardinality(), 0u);
            EXPECT_EQ(walk(c), "");
            for (size_t i = 0; i < rooms.size() + 3; ++i) c.addElement(TQAny(TQString("y")));
            std::vector<const TQAny*> again;
            for (TQSequentialIterator it(c); const TQAny* value = it.next();) again.push_back(value);
            ASSERT_EQ(again.size(), rooms.size() + 3) << how << " " << count;
            EXPECT_TRUE(std::equal(rooms.begin(), rooms.end(), again.begin())) << how << " " << count;
        }
    }
}

// Emptied keeping its room again while part of the kept room is still
// unused, a collection still hands out its rooms in their first order; a
// reserve counts the kept room, and the elements stay whole through it all.
TEST(TQSequentialCollection, RoomKeptTwiceComesBackInItsFirstOrder) {
    for (int count : {3, 1000, 3000}) {
        TQSequentialCollection c;
        auto rooms = [&c] {
            std::vector<const TQAny*> out;
            for (TQSequentialIterator it(c); const TQAny* value = it.next();) out.push_back(value);
            return out;
        };
        for (int i = 0; i < count; ++i) c.addElement(TQAny(TQString(std::to_string(i).c_str())));
        const std::vector<const TQAny*> first = rooms();
        c.removeAllElementsKeepingRoom();
        fill(c, "ab");
        c.removeAllElementsKeepingRoom();
        c.reserve(static_cast<unsigned long>(count));
        std::string expected;
        for (int i = 0; i < count + 2; ++i) {
            const char letter = static_cast<char>('a' + i % 26);
            c.addElement(TQAny(TQString(std::string(1, letter).c_str())));
            expected += letter;
        }
        EXPECT_EQ(walk(c), expected) << count;
        const std::vector<const TQAny*> again = rooms();
        ASSERT_EQ(again.size(), first.size() + 2) << count;
        EXPECT_TRUE(std::equal(first.begin(), first.end(), again.begin())) << count;
        c.sort(1);
        c.removeAllElementsKeepingRoom();
        fill(c, "zy");
        EXPECT_EQ(walk(c), "zy") << count;
    }
}

// The memory of an emptied collection may serve the next one the thread
// fills, and never two live collections at once: collections emptied,
// grown and made anew in turn, on two threads, each keep their own
// elements.
TEST(TQSequentialCollection, EmptiedRoomServesOneCollectionAtATime) {
    auto letters = [](int n, int from) {
        std::string out;
        for (int i = 0; i < n; ++i) out += static_cast<char>('a' + (from + i * 7) % 26);
        return out;
    };
    auto run = [&] {
        const int sizes[] = {50, 50, 350, 350, 20, 1500, 1, 50};
        TQSequentialCollection a, b, c;
        std::string inA, inB, inC;
        int turn = 0;
        for (int n : sizes) {
            // Two collections grown side by side, element by element, take
            // their blocks of every size from those the last ones freed.
            c.removeAllElements();
            inC = letters(n, turn++);
            {
                TQSequentialCollection grown;
                const std::string mine = letters(n, turn++);
                for (int i = 0; i < n; ++i) {
                    fill(grown, mine.substr(static_cast<size_t>(i), 1).c_str());
                    fill(c, inC.substr(static_cast<size_t>(i), 1).c_str());
                }
                EXPECT_EQ(walk(grown), mine) << n;
            }
            a.removeAllElements();  // its blocks are free for the next ones made
            b.reserve(b.cardinality() + static_cast<unsigned long>(n));
            const std::string more = letters(n, turn++);
            fill(b, more.c_str());
            inB += more;
            inA = letters(n / 2 + 1, turn++);
            a.reserve(inA.size());
            fill(a, inA.c_str());
            auto block = std::make_unique<TQSequentialCollection>();
            block->reserve(static_cast<unsigned long>(n));
            const std::string own = letters(n, turn++);
            fill(*block, own.c_str());
            EXPECT_EQ(walk(*block), own) << n;
            EXPECT_EQ(walk(a), inA) << n;
            EXPECT_EQ(walk(b), inB) << n;
            EXPECT_EQ(walk(c), inC) << n;
        }
    };
    run();
    std::thread other(run);
    run();
    other.join();
}

// Many small collections alive at once, as the found documents of a block
// of results hold, emptied in one order and made again more than a thread
// keeps the blocks of, some filled past their first blocks: each holds only
// its own elements, on a thread that freed others' blocks too.
TEST(TQSequentialCollection, ManySmallCollectionsEmptiedAndMadeAgainKeepTheirOwnElements) {
    auto letters = [](int n, int from) {
        std::string out;
        for (int i = 0; i < n; ++i) out += static_cast<char>('a' + (from + i * 5) % 26);
        return out;
    };
    using Made = std::vector<std::unique_ptr<TQSequentialCollection>>;
    auto make = [&](Made& made, int count, int from) {
        for (int k = 0; k < count; ++k) {
            made.push_back(std::make_unique<TQSequentialCollection>());
            fill(*made.back(), letters(1 + k % 20, from + k).c_str());
        }
    };
    auto check = [&](Made& made, int from) {
        for (size_t k = 0; k < made.size(); ++k)
            EXPECT_EQ(walk(*made[k]), letters(1 + static_cast<int>(k) % 20, from + static_cast<int>(k))) << k;
    };
    auto run = [&] {
        Made made;
        for (int round = 0; round < 3; ++round) {
            make(made, 300, round * 1000);
            check(made, round * 1000);
            // Emptied from the back, the newest blocks first, then dropped.
            for (size_t k = made.size(); k-- > 0;) made[k]->removeAllElements();
            made.clear();
        }
        Made kept;
        make(kept, 200, 7);
        std::thread([&] { kept.clear(); }).join();
        make(made, 400, 9);
        check(made, 9);
    };
    run();
    std::thread other(run);
    run();
    other.join();
}

// Blocks of results come and go as new collections walked by new
// iterators, each in the room of the last one freed: what one holds or
// where one stands must not carry over into the next, made by any form of
// new, nor into a derived collection of another size made among them, and
// rooms that a thread left at its end serve the next thread the same way.
TEST(TQSequentialCollection, CollectionsAndIteratorsMadeInFreedRoomsStartAfresh) {
    struct Wider : TQSequentialCollection {
        long extra[4] = {1, 2, 3, 4};
    };
    auto run = [] {
        for (int round = 0; round < 6; ++round) {
            const std::string letters = std::string("abcdefghij").substr(0, 1 + round % 4);
            alignas(TQSequentialCollection) unsigned char room[sizeof(TQSequentialCollection)];
            TQSequentialCollection* made;
            switch (round % 3) {
            case 0: made = new TQSequentialCollection(); break;
            case 1: made = new (std::nothrow) TQSequentialCollection(); break;
            default: made = new (room) TQSequentialCollection(); break;
            }
            ASSERT_NE(made, nullptr);
            EXPECT_EQ(made->cardinality(), 0u) << round;
            EXPECT_EQ(walk(*made), "") << round;
            fill(*made, letters.c_str());
            std::unique_ptr<TQSequentialCollection> derived(new Wider());
            derived->addElement(TQAny(TQString("z")));
            // A data object's part list and child collection, each in a
            // room of its own class's size.
            std::unique_ptr<TQSequentialCollection> parts(new TQParts());
            std::unique_ptr<TQSequentialCollection> children(new TQChildCollection());
            std::unique_ptr<tqIterator> it(made->createIterator());
            auto* fresh = new (std::nothrow) TQSequentialIterator(*made);
            EXPECT_EQ(textOf(fresh->next()), "a") << round;
            for (char expected : letters) EXPECT_EQ(textOf(it->next()), std::string(1, expected)) << round;
            EXPECT_EQ(it->next(), nullptr) << round;
            delete fresh;
            it.reset();
            EXPECT_EQ(walk(*derived), "z") << round;
            EXPECT_EQ(static_cast<Wider&>(*derived).extra[3], 4) << round;
            EXPECT_EQ(std::string(parts->getName()), "TQParts") << round;
            EXPECT_EQ(std::string(children->getName()), "TQChildCollection") << round;
            EXPECT_EQ(parts->cardinality() + children->cardinality(), 0u) << round;
            if (round % 3 == 2) made->~TQSequentialCollection();
            else delete made;
        }
    };
    run();
    std::thread other(run);
    other.join();
    run();
}

namespace {

struct CountingSort : TQSortString {
    int* destroyed;
    explicit CountingSort(int* counter) : destroyed(counter) {}
    ~CountingSort() override { ++*destroyed; }
};

// Fails on its second comparison, when part of the order is already done.
struct FailingSort : TQSortString {
    mutable int compared = 0;
    int compare(const TQAny* a, const TQAny* b) const override {
        if (++compared == 2) vloRaise<TQUsageError>("boom", 999, PThrowSite{"FailingSort"});
        return TQSortString::compare(a, b);
    }
};

}  // namespace

TEST(TQSequentialCollection, SortFunctionsAreOwnedAndFailuresKeepTheOrder) {
    int destroyed = 0;
    {
        TQSequentialCollection c;
        c.setSortFunction(new CountingSort(&destroyed));
        c.setSortFunction(new CountingSort(&destroyed));
        EXPECT_EQ(destroyed, 1);
        fill(c, "ca");
        c.sort(1);  // the held sorter decides
        EXPECT_EQ(walk(c), "ac");
    }
    EXPECT_EQ(destroyed, 2);

    TQSequentialCollection c;
    fill(c, "dcba");
    FailingSort failing;
    try {
        c.sort(&failing, 1);
        ADD_FAILURE() << "no exception";
    } catch (TQUsageError&) {
        ADD_FAILURE() << "passed on as its own class";
    } catch (TQException& e) {
        EXPECT_EQ(e.errorId(), 999u);
        ASSERT_GE(e.locationCount(), 2u);
        EXPECT_STREQ(e.locationAtIndex(e.locationCount() - 1)->functionName(), "TQSequentialCollection::sort");
    }
    EXPECT_EQ(walk(c), "dcba");
}

TEST(TQResults, OwnsItsObjectsAndPassesQueriesOn) {
    TestDatastore ds;
    {
        TQResults results(ds);
        EXPECT_STREQ(results.getName(), "TQResults");
        EXPECT_EQ(results.evaluate("/Doc", 7, nullptr).typeCode(), TQAny::tc_null);
        EXPECT_EQ(ds.evaluations, 0);
        results.addElement(TQAny(static_cast<tqDataObjectBase*>(item(&ds, "R1"))));
        results.addElement(TQAny(5L));  // not an object: released as a value
        EXPECT_EQ(static_cast<long>(results.evaluate("/Doc", 7, nullptr)), 42L);
        EXPECT_EQ(ds.evaluations, 1);
    }  // the item is deleted with the results (the sanitizer checks)
}

TEST(TQSequentialCollection, SlotOrderOfAddedOperations) {
    EXPECT_EQ(vtableSlot(static_cast<void (TQSequentialCollection::*)(tqSort*, int)>(&TQSequentialCollection::sort)), 16);
    EXPECT_EQ(vtableSlot(static_cast<void (TQSequentialCollection::*)(int)>(&TQSequentialCollection::sort)), 17);
    EXPECT_EQ(vtableSlot(&TQSequentialCollection::getSortFunction), 19);
    EXPECT_EQ(vtableSlot(&TQSequentialIterator::at), 10);
}
