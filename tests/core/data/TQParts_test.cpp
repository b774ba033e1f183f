#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ConnectorItem.h"
#include "TQSequentialIterator.h"
#include "VtableSlot.h"

using namespace colltest;

namespace {

TQAny part(tqXDO* p) { return TQAny(static_cast<tqDataObjectBase*>(p)); }

}  // namespace

TEST(TQParts, ANewCollectionAndItsAffiliatedTypes) {
    const int before = TestPart::live;
    TQParts parts;
    EXPECT_STREQ(parts.getName(), "TQParts");
    EXPECT_EQ(parts.isTracking(), 1);
    TestDatastore ds;
    auto* a = new TestPart("a", 7);
    auto* b = new TestPart("b", 8);
    auto* c = new TestPart("c", 7);
    for (TestPart* p : {a, b, c}) parts.addElement(part(p));
    parts.addElement(TQAny(static_cast<tqDataObjectBase*>(static_cast<TQDDO*>(new TestResource(&ds, "r")))));
    std::unique_ptr<tqCollection> sevens(parts.getAffiliatedTypes(7));
    ASSERT_EQ(sevens->cardinality(), 2u);
    std::unique_ptr<tqIterator> it(sevens->createIterator());
    EXPECT_EQ(static_cast<tqDataObjectBase*>(*it->next()), static_cast<tqDataObjectBase*>(a));
    EXPECT_EQ(static_cast<tqDataObjectBase*>(*it->next()), static_cast<tqDataObjectBase*>(c));
    it.reset();
    sevens.reset();
    EXPECT_EQ(TestPart::live, before + 3);  // the selection did not own them
}

TEST(TQParts, TrackingAcceptsContentPartsOnly) {
    TQParts parts;
    TQDDO d;
    EXPECT_EQ(raised([&] { parts._updateItemList(TQAny(static_cast<tqDataObjectBase*>(&d)), 'a'); }).text,
              "PAV0400A: Invalid object type : ");
    Raised r = raised([&] { parts._updateItemList(TQAny(5L), 'a'); });
    EXPECT_EQ(r.id, 418u);
    EXPECT_EQ(r.name, "TQException");
    EXPECT_EQ(parts.listTracking()->cardinality(), 0u);
}

TEST(TQParts, ARemovedPartIsRecordedAsItsSkeleton) {
    TQParts parts;
    parts.setTracking(0);
    auto* p = new TestPart("p");
    parts.addElement(part(p));
    parts.setTracking(1);
    TQSequentialIterator it(parts);
    it.next();
    parts.removeElementAt(it);
    delete p;
    long n = 0;
    void** removed = parts.listRemovedTracks(n);
    ASSERT_EQ(n, 1);
    EXPECT_STREQ(dynamic_cast<TestPart*>(static_cast<tqDataObjectBase*>(removed[0]))->id(), "p");
    delete[] removed;
}

TEST(TQParts, RemoveMemberMatchesByIdentity) {
    ConnectorItem ci;
    ci.ds.ext.supportAll();
    auto* a = new TestPart("a");
    auto* b = new TestPart("b");
    ci.parts->addElement(part(a));
    ci.parts->addElement(part(b));
    TestPart lookalike("b");
    EXPECT_EQ(raised([&] { ci.parts->removeMember(ci.item, &lookalike); }).id, 419u);
    EXPECT_TRUE(ci.ds.ext.calls.empty());

    ci.parts->removeMember(ci.item, b);  // the last of several
    ASSERT_EQ(ci.ds.ext.calls.size(), 1u);
    EXPECT_EQ(ci.ds.ext.calls[0].second, static_cast<tqXDO*>(b));
    EXPECT_EQ(ci.parts->cardinality(), 1u);
    delete b;
}

// A resource is one part whichever of its faces an element holds, also when
// the faces and other classes of parts come by in turn.
TEST(TQParts, AResourceIsOnePartThroughEitherFace) {
    TestDatastore ds;
    TQParts parts;
    auto* r = new TestResource(&ds, "r");
    auto* p = new TestPart("p");
    const TQAny itemFace(static_cast<tqDataObjectBase*>(static_cast<TQDDO*>(r)));
    const TQAny contentFace(static_cast<tqDataObjectBase*>(static_cast<tqXDO*>(r)));
    const TQAny partFace = part(p);
    parts.addElement(contentFace);
    parts.addElement(partFace);
    for (int round = 0; round < 2; ++round)
        for (const TQAny* again : {&itemFace, &contentFace, &itemFace, &partFace})
            EXPECT_EQ(raised([&] { parts.addElement(*again); }).id, 306u) << round;
    EXPECT_EQ(parts.cardinality(), 2u);
    long n = 0;
    void** added = parts.listAddedTracks(n);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(added[0], static_cast<void*>(static_cast<tqDataObjectBase*>(static_cast<TQDDO*>(r))));
    EXPECT_EQ(added[1], static_cast<void*>(static_cast<tqDataObjectBase*>(p)));
    delete[] added;
}

TEST(TQParts, MemberOperationsCheckTheDocumentItem) {
    ConnectorItem ci;
    ci.ds.ext.supportAll();
    TestPart p("p");
    TQParts stray;
    EXPECT_EQ(raised([&] { ci.parts->addMember(ci.item, nullptr); }).text,
              "PAV0303A: Invalid parameter: TQParts::addMember()  ");
    EXPECT_EQ(raised([&] { stray.addMember(ci.item, &p); }).text,
              "PAV0420A: This parts object is not an attribute of the input DDO ");
    ci.item->setDatastore(nullptr);
    EXPECT_EQ(raised([&] { ci.parts->removeMember(ci.item, &p); }).text,
              "PAV0422A: DDO is not associated with any datastore ");
    EXPECT_TRUE(ci.ds.ext.calls.empty());
}

TEST(TQParts, SlotOrderOfAddedOperations) {
    EXPECT_EQ(vtableSlot(&TQParts::getAffiliatedTypes), 22);
    EXPECT_EQ(vtableSlot(&TQParts::listRemovedTracks), 28);
}
