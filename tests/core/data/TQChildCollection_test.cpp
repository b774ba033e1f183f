/*
 * Exercises a child collection's change records: what removing, adding and replacing elements
 * leaves behind, what gets copied for a removed child, and how members are matched and handed to
 * the datastore's extension. Starting elements go in with tracking off, and tracking is switched
 * on just before the operation under test, so the counts read afterwards belong to that operation.
 * The first two tests nest a second collection below a parent to see the copy go one level deeper.
 * Failures are compared by error id, and the state is then read again to show that a refused call
 * changed nothing.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ConnectorItem.h"
#include "TQSequentialIterator.h"
#include "VtableSlot.h"

using namespace colltest;

namespace {

TQAny child(TQDDOBase* d) { return TQAny(static_cast<tqDataObjectBase*>(d)); }

// A child collection stored in `parent` under CHILD/`name`.
TQChildCollection* holdChildren(TQDDOBase* parent, const char* name) {
    // No caller deletes the returned collection; the tests keep the pointer just to fill it.
    auto* children = new TQChildCollection();
    unsigned short id = parent->addData("CHILD", name);
    parent->addDataProperty(id, "type", TQAny(static_cast<unsigned short>(1072)));
    // Stored as a tqCollection pointer because that is the type the value is cast back to when it
    // is read from the copy.
    parent->setData(id, TQAny(static_cast<tqCollection*>(children)));
    return children;
}

}  // namespace

TEST(TQChildCollection, ARemovedChildIsCopiedWithItsOwnChildren) {
    TestDatastore ds;
    TQChildCollection top;
    EXPECT_STREQ(top.getName(), "TQChildCollection");
    // Off while P goes in, so that P itself leaves no added record.
    top.setTracking(0);
    TQDDO* parent = item(&ds, "P");
    parent->addData("ATTR", "Title");
    TQChildCollection* grand = holdChildren(parent, "Sections");
    grand->addElement(child(item(&ds, "S1")));
    grand->addElement(child(item(&ds, "S2")));
    grand->addElement(child(new TQDDOBase()));  // not a TQDDO: not copied
    top.addElement(child(parent));
    top.setTracking(1);

    TQSequentialIterator it(top);
    it.next();
    top.removeElementAt(it);
    // The parent is gone before the copy is read, so a copy that still leaned on the parent's data
    // would read freed memory here.
    delete parent;
    long n = 0;
    void** removed = top.listRemovedTracks(n);
    ASSERT_EQ(n, 1);
    TQDDO* copy = dynamic_cast<TQDDO*>(static_cast<tqDataObjectBase*>(removed[0]));
    // Frees the array of pointers; the object in removed[0] is still used below.
    delete[] removed;
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(pidText(copy), pidOf("P").pidString());
    ASSERT_EQ(copy->dataCount(), 1);  // only the child collection
    EXPECT_STREQ(copy->getDataNameSpace(1), "CHILD");
    EXPECT_STREQ(copy->getDataName(1), "Sections");
    EXPECT_EQ(static_cast<unsigned short>(copy->getDataPropertyByName(1, "type")), 1072);
    auto* copies = dynamic_cast<TQChildCollection*>(static_cast<tqCollection*>(copy->getData(1)));
    ASSERT_NE(copies, nullptr);
    // S1 and S2 arrive; the plain TQDDOBase, third in the source, is left out.
    EXPECT_EQ(copies->cardinality(), 2u);
    long added = 0;
    delete[] copies->listAddedTracks(added);
    EXPECT_EQ(added, 2);  // recorded as added in the new collection
}

TEST(TQChildCollection, AValueThatIsNoObjectInAChildCollectionFailsTheCopy) {
    TestDatastore ds;
    TQChildCollection top;
    top.setTracking(0);
    TQDDO* parent = item(&ds, "P");
    TQChildCollection* grand = holdChildren(parent, "Sections");
    // Untracked, so that a value holding no object can get in at all.
    grand->setTracking(0);
    grand->addElement(TQAny(5L));
    top.addElement(child(parent));
    top.setTracking(1);
    TQSequentialIterator it(top);
    it.next();
    EXPECT_EQ(raised([&] { top.removeElementAt(it); }).id, 418u);
    EXPECT_EQ(top.cardinality(), 1u);  // nothing removed, nothing recorded
    EXPECT_EQ(top.listTracking()->cardinality(), 0u);
}

TEST(TQChildCollection, ReplaceRecordsBothAndContentPartsAreRefused) {
    TestDatastore ds;
    TQChildCollection c;
    c.setTracking(0);
    TQDDO* y = item(&ds, "Y");
    c.addElement(child(y));
    c.setTracking(1);
    TQSequentialIterator it(c);
    it.next();
    TQDDO* x = item(&ds, "X");
    // One replacement counts twice: y as removed and x as added.
    c.replaceElementAt(child(x), it);
    long n = 0;
    delete[] c.listRemovedTracks(n);
    EXPECT_EQ(n, 1);
    delete[] c.listAddedTracks(n);
    EXPECT_EQ(n, 1);
    delete y;  // the replaced child went back to the caller

    TestPart part("p");
    TQAny content(static_cast<tqDataObjectBase*>(&part));
    EXPECT_EQ(raised([&] { c.replaceElementAt(content, it); }).id, 400u);
    EXPECT_EQ(c.listTracking()->cardinality(), 2u);  // no removal recorded for x
    c.setTracking(0);
    c.addElement(content);  // untracked, anything goes in
    // The refused replacement left x in place, so the part sits behind it and is reached from the
    // end. It has to leave again: part was declared after c and is destroyed first, which would
    // leave c holding a dead pointer.
    TQSequentialIterator last(c);
    last.setToLast();
    c.removeElementAt(last);
}

TEST(TQChildCollection, RemoveMemberMatchesByPidTextAndPassesTheOwner) {
    ConnectorItem ci;
    ci.ds.ext.supportAll();
    TQDDO* held = item(&ci.ds, "C");
    ci.children->addElement(child(held));
    // A second object with the same pid as held: removing through it works by matching pid text,
    // not addresses.
    TQDDO other(&ci.ds, pidOf("C"));
    ci.children->removeMember(&other);
    // Removed, not destroyed: the element's object stays with its holder.
    EXPECT_STREQ(pidText(held), pidOf("C").pidString());
    delete held;
    ASSERT_EQ(ci.ds.ext.calls.size(), 1u);
    EXPECT_EQ(ci.ds.ext.calls[0].first, static_cast<tqDataObject*>(ci.item));
    // The extension is given the object passed in, not the element that was stored.
    EXPECT_EQ(ci.ds.ext.calls[0].second, static_cast<tqDataObject*>(&other));
    EXPECT_EQ(ci.children->cardinality(), 0u);
    EXPECT_EQ(raised([&] { ci.children->removeMember(&other); }).id, 419u);
    EXPECT_EQ(ci.ds.ext.calls.size(), 1u);  // not asked for a missing child
    EXPECT_EQ(raised([&] { ci.children->addMember(nullptr); }).text,
              "PAV0303A: Invalid parameter: TQChildCollection::addMember()  ");
    TQDDO unbound;
    EXPECT_EQ(raised([&] { ci.children->addMember(&unbound); }).id, 422u);
}

TEST(TQChildCollection, SlotOrderOfAddedOperations) {
    // Slots follow the order in which virtual functions are declared. Inserting or moving one
    // ahead of these shifts the numbers, and callers built against the former order would reach
    // the wrong function.
    EXPECT_EQ(vtableSlot(&TQChildCollection::isTracking), 20);
    EXPECT_EQ(vtableSlot(&TQChildCollection::listRemovedTracks), 25);
}
