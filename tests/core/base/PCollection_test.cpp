/*
 * Drives PCollection, a list of untyped pointers, and the cursors that walk over it. Elements are
 * made-up marker addresses, so each test can compare contents by pointer alone. Adding or removing
 * an element invalidates the cursors on the collection, while replacing one in place does not, so
 * the tests place a cursor anew after each structural change. PCollectionInspector lets them check
 * how the element array and the cursor table grow and shrink, and expectUsageError checks what
 * misuse raises.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PCollection.h"
#include "TQException.h"

// Reads the array sizes, which the public interface does not show.
struct PCollectionInspector {
    static unsigned long capacity(const PCollection& c) { return c._capacity; }
    static unsigned long cursorCount(const PCollection& c) { return c._cursorCount; }
    static unsigned long cursorCapacity(const PCollection& c) { return c._cursorCapacity; }
};

namespace {

// Makes a distinct non-null address, item(1) being 0x3001. Nothing lives there: the tests only
// compare these pointers, so they must never be dereferenced or freed.
void* item(int n) {
    return reinterpret_cast<void*>(static_cast<uintptr_t>(0x3000 + n));
}

// Reads through operator[], which counts from 0, whereas setToPosition counts from 1.
std::vector<void*> contents(PCollection& c) {
    std::vector<void*> out;
    for (unsigned long i = 0; i < c.numberOfElements(); ++i) out.push_back(c[i]);
    return out;
}

// Appends after whatever the collection holds and numbers from 1 each time. On an empty
// collection, index i therefore holds item(i + 1).
void fill(PCollection& c, int n) {
    for (int i = 1; i <= n; ++i) c.add(item(i));
}

// Passes only if the call raises TQUsageError with id 0, exactly this text, and this function as
// its first location. An exception of another type is not caught here and fails the running test.
void expectUsageError(const std::function<void()>& call, const char* text, const char* function) {
    try {
        call();
        ADD_FAILURE() << "no exception from " << function;
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 0u) << function;
        EXPECT_STREQ(e.text(0), text) << function;
        EXPECT_STREQ(e.locationAtIndex(0)->functionName(), function);
    }
}

// The trailing blank belongs to the text, which is compared whole.
const char* const kInvalidCursor = "PAV0304A: Invalid cursor ";

TEST(PCollection, MaximumIsReportedButNotEnforced) {
    PCollection unbounded;
    EXPECT_EQ(unbounded.isEmpty(), 1);
    EXPECT_EQ(unbounded.isFull(), 0);
    EXPECT_EQ(unbounded.maxNumberOfElements(), 0u);

    // isFull answers 1 just when the count equals the maximum. With 2 of 2 it is 1; the third add
    // still succeeds, and at 3 of 2 it is 0 again.
    PCollection two(2);
    fill(two, 2);
    EXPECT_EQ(two.isFull(), 1);
    EXPECT_EQ(two.isEmpty(), 0);
    two.add(item(3));
    EXPECT_EQ(two.numberOfElements(), 3u);
    EXPECT_EQ(two.isFull(), 0);
    EXPECT_EQ(contents(two), (std::vector<void*>{item(1), item(2), item(3)}));
}

TEST(PCollection, ElementArrayGrowsAndShrinksInStepsOf25) {
    PCollection c;
    EXPECT_EQ(PCollectionInspector::capacity(c), 25u);
    // The 26th element no longer fits the first 25 slots, so one more step of 25 makes 50.
    fill(c, 26);
    EXPECT_EQ(PCollectionInspector::capacity(c), 50u);
    {
        PCollection::Cursor cursor(&c);
        // Each removal invalidates the cursor, so it has to be set again in every round. Two
        // rounds take the count from 26 to 24 and drop item(1) and item(2), which leaves item(3)
        // at index 0.
        while (c.numberOfElements() > 24) {
            cursor.setToFirst();
            c.removeAt(cursor);
        }
    }
    EXPECT_EQ(PCollectionInspector::capacity(c), 25u);
    EXPECT_EQ(contents(c).size(), 24u);
    EXPECT_EQ(c[0], item(3));
    // A small maximum makes a small first array; shrinking goes back to it
    // without wrapping below zero.
    PCollection small(2);
    fill(small, 3);
    // The first array has 2 slots, and the third element adds a full step: 2 + 25 = 27.
    EXPECT_EQ(PCollectionInspector::capacity(small), 27u);
    // setToLast both renews the cursor after a removal and ends the loop, since it returns 0 once
    // the collection is empty.
    PCollection::Cursor last(&small);
    while (last.setToLast()) small.removeAt(last);
    EXPECT_EQ(PCollectionInspector::capacity(small), 2u);
    fill(small, 3);
    EXPECT_EQ(contents(small), (std::vector<void*>{item(1), item(2), item(3)}));
}

TEST(PCollection, RemoveAllEmptiesAndShrinksAsRepeatedRemovalWould) {
    struct Case {
        unsigned long max;
        int fill;
        unsigned long capacityAfter;
    };
    // The maximum decides the size to return to: 80 elements need 100 slots and fall back to 25,
    // while 3 elements under a maximum of 2 need 27 and fall back to 2. The last case clears a
    // collection that is already empty.
    const Case cases[] = {{0, 4, 25}, {0, 26, 25}, {0, 80, 25}, {2, 3, 2}, {0, 0, 25}};
    for (const Case& c : cases) {
        PCollection collection(c.max);
        fill(collection, c.fill);
        PCollection::Cursor cursor(&collection);
        cursor.setToFirst();
        collection.removeAll();
        EXPECT_EQ(collection.isEmpty(), 1);
        EXPECT_EQ(cursor.isValid(), 0);
        EXPECT_EQ(PCollectionInspector::capacity(collection), c.capacityAfter) << c.fill;
        // Thirty elements exceed every size in capacityAfter, so this also shows that the shrunken
        // array can grow again.
        fill(collection, 30);
        EXPECT_EQ(collection[29], item(30));
    }
}

TEST(PCollection, CursorWalksBothWays) {
    PCollection c;
    // A cursor may be attached while the collection is empty. Setting it then returns 0 and leaves
    // it invalid, without raising.
    PCollection::Cursor cursor(&c);
    EXPECT_EQ(cursor.setToFirst(), 0);
    EXPECT_EQ(cursor.setToLast(), 0);
    EXPECT_EQ(cursor.isValid(), 0);

    fill(c, 2);
    ASSERT_EQ(cursor.setToLast(), 1);
    EXPECT_EQ(cursor.element(), item(2));
    EXPECT_EQ(cursor.setToPrevious(), 1);
    EXPECT_EQ(c.elementAt(cursor), item(1));
    // Stepping off either end returns 0 and invalidates the cursor. One more step from there would
    // raise, as MisuseRaisesTheBareCatalogueText shows for an invalid cursor.
    EXPECT_EQ(cursor.setToPrevious(), 0);
    EXPECT_EQ(cursor.isValid(), 0);

    ASSERT_EQ(cursor.setToFirst(), 1);
    EXPECT_EQ(cursor.setToNext(), 1);
    EXPECT_EQ(cursor.element(), item(2));
    EXPECT_EQ(cursor.setToNext(), 0);
    EXPECT_EQ(cursor.isValid(), 0);
}

TEST(PCollection, InsertRemoveAndUpdateAtACursor) {
    PCollection c;
    fill(c, 3);
    PCollection::Cursor cursor(&c), other(&c);
    c.setToPosition(2, cursor);
    EXPECT_EQ(cursor.element(), item(2));
    other.setToLast();
    // The new element goes in front of the one under the cursor, so item(9) takes position 2 and
    // item(2) moves to 3. Both cursors become invalid, also the one that took no part in the call;
    // a sum of 0 proves it for the two at once.
    c.add(item(9), cursor);
    EXPECT_EQ(contents(c), (std::vector<void*>{item(1), item(9), item(2), item(3)}));
    EXPECT_EQ(cursor.isValid() + other.isValid(), 0);

    c.setToPosition(4, cursor);
    other.setToFirst();
    // Replacing the element at position 4 moves nothing, so both cursors stay valid and this one
    // reads the new value at once.
    c.updateAt(cursor, item(7));
    EXPECT_EQ(cursor.element(), item(7));
    EXPECT_EQ(other.isValid(), 1);

    c.setToPosition(2, cursor);
    EXPECT_EQ(c.removeAt(cursor), item(9));
    EXPECT_EQ(contents(c), (std::vector<void*>{item(1), item(2), item(7)}));
    EXPECT_EQ(cursor.isValid() + other.isValid(), 0);
}

TEST(PCollection, SetToPositionCountsFromOne) {
    PCollection c;
    fill(c, 3);
    PCollection::Cursor cursor(&c);
    for (unsigned long p = 1; p <= 3; ++p) {
        c.setToPosition(p, cursor);
        EXPECT_EQ(cursor.element(), item(static_cast<int>(p)));
    }
    // One past the last element is accepted and leaves the cursor invalid. Position 5 needs a
    // further step from that invalid cursor, which is why the error is located in setToNext. An
    // empty collection follows the same rule with positions 1 and 2.
    c.setToPosition(4, cursor);
    EXPECT_EQ(cursor.isValid(), 0);
    expectUsageError([&] { c.setToPosition(5, cursor); }, kInvalidCursor, "PCollection::Cursor::setToNext");
    expectUsageError([&] { c.setToPosition(0, cursor); }, "PAV0303A: Invalid parameter ",
                     "PCollection::setToPosition");
    PCollection empty;
    PCollection::Cursor onEmpty(&empty);
    empty.setToPosition(1, onEmpty);
    EXPECT_EQ(onEmpty.isValid(), 0);
    expectUsageError([&] { empty.setToPosition(2, onEmpty); }, kInvalidCursor,
                     "PCollection::Cursor::setToNext");
}

TEST(PCollection, MisuseRaisesTheBareCatalogueText) {
    PCollection c;
    fill(c, 2);
    // This cursor is never placed, so it is invalid for each call below that uses it.
    PCollection::Cursor cursor(&c);
    struct Case {
        std::function<void()> call;
        const char* text;
        const char* function;
    };
    // The last case needs no cursor: with two elements the valid indexes are 0 and 1, so 2 raises,
    // and the location names at rather than the operator.
    const Case cases[] = {
        {[&] { c.add(item(5), cursor); }, kInvalidCursor, "PCollection::add"},
        {[&] { c.removeAt(cursor); }, kInvalidCursor, "PCollection::removeAt"},
        {[&] { c.elementAt(cursor); }, kInvalidCursor, "PCollection::elementAt"},
        {[&] { c.updateAt(cursor, item(5)); }, kInvalidCursor, "PCollection::updateAt"},
        {[&] { cursor.setToNext(); }, kInvalidCursor, "PCollection::Cursor::setToNext"},
        {[&] { cursor.setToPrevious(); }, kInvalidCursor, "PCollection::Cursor::setToPrevious"},
        {[&] { cursor.element(); }, kInvalidCursor, "PCollection::Cursor::element"},
        {[&] { c[2]; }, "PAV0305A: Collection is full ", "PCollection::at"},
    };
    for (const Case& k : cases) expectUsageError(k.call, k.text, k.function);
    // The refused add and updateAt must not have changed anything before raising.
    EXPECT_EQ(contents(c), (std::vector<void*>{item(1), item(2)}));
}

TEST(PCollection, CursorTableFollowsItsCursors) {
    PCollection c;
    fill(c, 1);
    std::vector<std::unique_ptr<PCollection::Cursor>> cursors;
    // Held by pointer so that single cursors can be destroyed in a chosen order. Thirty entries
    // outgrow 25 slots, which makes the table 50 long.
    for (int i = 0; i < 30; ++i) cursors.emplace_back(new PCollection::Cursor(&c));
    EXPECT_EQ(PCollectionInspector::cursorCount(c), 30u);
    EXPECT_EQ(PCollectionInspector::cursorCapacity(c), 50u);
    for (auto& cursor : cursors) cursor->setToFirst();
    c.add(item(2));
    for (auto& cursor : cursors) EXPECT_EQ(cursor->isValid(), 0);
    // Destroyed out of order: every one leaves exactly its own entry.
    for (int i : {29, 0, 14, 3, 28, 1}) cursors[i].reset();
    // With six cursors gone, the add and the setToLast calls show that the collection still works
    // with the 24 that remain.
    c.add(item(3));
    for (auto& cursor : cursors)
        if (cursor) {
            EXPECT_EQ(cursor->setToLast(), 1);
        }
    cursors.clear();
    EXPECT_EQ(PCollectionInspector::cursorCount(c), 0u);
    EXPECT_EQ(PCollectionInspector::cursorCapacity(c), 25u);
    // Adding must also work with no cursor left. The count is 4: one element from fill and three
    // single adds.
    c.add(item(4));
    EXPECT_EQ(c.numberOfElements(), 4u);
}

}  // namespace
