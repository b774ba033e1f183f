/*
 * Pins down what the cursor base class answers when a derived class overrides nothing, and where
 * its virtual methods sit in the vtable. The first test goes through a base reference and expects
 * neutral results without any raise; the second compares slot numbers, which must stay put for
 * separately compiled callers.
 */
#include <gtest/gtest.h>

#include "TQAny.h"
#include "VectorCollection.h"
#include "VtableSlot.h"
#include "tqResultSetCursor.h"

namespace {
struct BareCursor : tqResultSetCursor {};
}  // namespace

TEST(tqResultSetCursor, DefaultsAreHarmless) {
    BareCursor cursor;
    tqResultSetCursor& c = cursor;
    for (int answer : {c.isScrollable(), c.isUpdatable(), c.isValid(), c.isOpen(), c.isBegin(), c.isEnd(),
                       c.isInBetween()})
        EXPECT_EQ(answer, 1);
    EXPECT_EQ(c.getPosition(), 0);
    EXPECT_EQ(c.cardinality(), 0u);
    EXPECT_EQ(c.fetchObject(), nullptr);
    EXPECT_EQ(c.fetchNext(), nullptr);
    EXPECT_EQ(c.findObject(1, "x"), nullptr);
    EXPECT_EQ(c.newObject(), nullptr);
    EXPECT_EQ(c.handle("DSKYT"), nullptr);
    EXPECT_EQ(c.handle(1L), nullptr);
    EXPECT_EQ(c.fetchObjectByName("a").typeCode(), TQAny::tc_null);
    EXPECT_EQ(c.fetchNextByName("a").typeCode(), TQAny::tc_null);
    EXPECT_STREQ(c.datastoreName(), "");
    EXPECT_STREQ(c.datastoreType(), "");
    EXPECT_STREQ(c.objectType(), "tqResultSetCursor");

    VectorCollection coll;
    // One element goes in first, so the count of 1 after fetchNextN shows that the collection was
    // neither filled nor cleared.
    coll.addElement(TQAny(3L));
    EXPECT_EQ(c.fetchNextN(5, coll), 0);
    EXPECT_EQ(coll.cardinality(), 1u);
    TQAny values[2] = {TQAny(1L), TQAny(2L)};
    EXPECT_EQ(c.fetchNextNByName("a", 2, values, 2), 0);
    // The second slot still holds its 2, so the caller's array was left alone.
    EXPECT_EQ(static_cast<long>(values[1]), 2);

    // These calls have nothing to return; they must merely not fail, null arguments included. The
    // cursor still answers open afterwards, although close was called.
    c.close();
    c.open();
    c.destroy();
    c.open(nullptr);
    c.close();
    c.setPosition(1, TQAny(1L));
    c.setToNext();
    c.deleteObject();
    c.updateObject(nullptr);
    c.addObject(nullptr);
    EXPECT_EQ(c.isOpen(), 1);
}

TEST(tqResultSetCursor, OperationsKeepTheirSlots) {
    using C = tqResultSetCursor;
    EXPECT_EQ(vtableSlot(&C::isScrollable), 1);
    EXPECT_EQ(vtableSlot(&C::getPosition), 8);
    EXPECT_EQ(vtableSlot(&C::fetchObject), 11);
    EXPECT_EQ(vtableSlot(&C::fetchNextNByName), 16);
    // open and handle are overloaded, so the cast selects the signature whose slot is looked up.
    EXPECT_EQ(vtableSlot(static_cast<void (C::*)(const TQNVPair*)>(&C::open)), 22);
    EXPECT_EQ(vtableSlot(static_cast<void (C::*)()>(&C::open)), 23);
    EXPECT_EQ(vtableSlot(static_cast<TQHandle* (C::*)(long)>(&C::handle)), 29);
    EXPECT_EQ(vtableSlot(&C::objectType), 31);
}
