#include <gtest/gtest.h>

#include <memory>

#include "ConnectorItem.h"
#include "PItemTrack.h"
#include "TQLogAccessor.h"
#include "TQSequentialIterator.h"
#include "VtableSlot.h"

using namespace colltest;

namespace {

TQAny member(TQDDO* d) { return TQAny(static_cast<tqDataObjectBase*>(d)); }

PItemTrack* recordAt(tqCollection* records, unsigned long index) {
    std::unique_ptr<tqIterator> it(records->createIterator());
    TQAny* e = nullptr;
    for (unsigned long k = 0; k <= index; ++k) e = it->next();
    return e ? static_cast<PItemTrack*>(e->value()) : nullptr;
}

}  // namespace

TEST(TQFolder, ANewFolder) {
    TQFolder f;
    EXPECT_STREQ(f.getName(), "TQFolder");
    EXPECT_EQ(f.isTracking(), 1);
    long n = -1;
    EXPECT_EQ(f.listAddedTracks(n), nullptr);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(f.listRemovedTracks(n), nullptr);
    EXPECT_EQ(f.listTracking()->cardinality(), 0u);
}

TEST(TQFolder, RecordsKeyActionAndObject) {
    TestDatastore ds;
    TQFolder f;
    TQDDO* m = item(&ds, "M");
    f.addElement(member(m));
    PItemTrack* r = recordAt(f.listTracking(), 0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->getAction(), 'a');
    EXPECT_EQ(r->getObject(), static_cast<void*>(static_cast<tqDataObjectBase*>(m)));
    EXPECT_STREQ(r->getKey(), pidText(m));

    // Two objects with one pid text are two records; a repeated change of
    // one object is recorded once.
    TQDDO* twin = item(&ds, "M");
    f.addElement(member(twin));
    EXPECT_EQ(f.listTracking()->cardinality(), 2u);

    f.setTracking(0);
    f.addElement(member(item(&ds, "quiet")));
    EXPECT_EQ(f.listTracking()->cardinality(), 2u);  // nothing new, nothing lost
}

TEST(TQFolder, RemovalCopyCarriesPidAndPropertiesOnly) {
    TestDatastore ds;
    TQFolder f;
    f.setTracking(0);
    TQDDO* n = item(&ds, "N");
    n->addData("Title", TQAny(TQString("t")));
    f.addElement(member(n));
    f.setTracking(1);
    TQSequentialIterator it(f);
    it.next();
    f.removeElementAt(it);
    long count = 0;
    void** removed = f.listRemovedTracks(count);
    ASSERT_EQ(count, 1);
    TQDDO* copy = dynamic_cast<TQDDO*>(static_cast<tqDataObjectBase*>(removed[0]));
    delete[] removed;
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, n);
    EXPECT_STREQ(pidText(copy), pidText(n));
    EXPECT_EQ(copy->getDatastore(), &ds);
    EXPECT_EQ(copy->propertyCount(), 1);
    EXPECT_STREQ(static_cast<TQString>(copy->getProperty(1)), "N");
    EXPECT_EQ(copy->dataCount(), 0);
    delete n;
    EXPECT_STREQ(pidText(copy), pidOf("N").pidString());
}

TEST(TQFolder, RemoveAllRecordsMembersNotAddedAndDeletesThemAll) {
    TestDatastore ds;
    TQFolder f;
    f.setTracking(0);
    f.addElement(member(item(&ds, "old")));
    f.setTracking(1);
    f.addElement(member(item(&ds, "new")));
    f.removeAllElements();
    long n = 0;
    delete[] f.listAddedTracks(n);
    EXPECT_EQ(n, 0);
    void** removed = f.listRemovedTracks(n);
    ASSERT_EQ(n, 1);
    EXPECT_STREQ(pidText(dynamic_cast<tqDataObject*>(static_cast<tqDataObjectBase*>(removed[0]))),
                 pidOf("old").pidString());
    delete[] removed;
    EXPECT_EQ(f.cardinality(), 0u);
}

TEST(TQFolder, TrackingRefusesWhatIsNoMemberItem) {
    TQFolder f;
    TestPart part("P1");
    Raised r = raised([&] { f._updateItemList(TQAny(static_cast<tqDataObjectBase*>(&part)), 'a'); });
    EXPECT_EQ(r.id, 400u);
    EXPECT_EQ(r.text, "PAV0400A: Invalid object type :: TestPart, protocol : 12 ");
    EXPECT_EQ(raised([&] { f.addElement(TQAny(static_cast<tqDataObjectBase*>(nullptr))); }).text,
              "PAV0400A: Invalid object type :: TQFolder element  ");
    EXPECT_EQ(raised([&] { f.addElement(TQAny(3L)); }).id, 400u);
    EXPECT_EQ(f.cardinality(), 0u);
    EXPECT_EQ(f.listTracking()->cardinality(), 0u);
}

TEST(TQFolder, ResourcesAreMembersThroughTheirItemSide) {
    TestDatastore ds;
    TQFolder f;
    f.setTracking(0);
    auto* res = new TestResource(&ds, "R");
    f.addElement(TQAny(static_cast<tqDataObjectBase*>(static_cast<TQDDO*>(res))));
    f.setTracking(1);
    TQSequentialIterator it(f);
    it.next();
    f.removeElementAt(it);
    delete res;
    long n = 0;
    void** removed = f.listRemovedTracks(n);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(static_cast<tqDataObjectBase*>(removed[0])->protocol(), 13);
    EXPECT_STREQ(pidText(dynamic_cast<TQDDO*>(static_cast<tqDataObjectBase*>(removed[0]))),
                 pidOf("R", "Res").pidString());
    delete[] removed;
    f._deleteItemList();
    EXPECT_EQ(TestResource::live, 0);
}

TEST(TQFolder, MemberOperationsCheckTheFolderItem) {
    ConnectorItem ci;
    ci.ds.ext.supportAll();
    TQDDO* m = item(&ci.ds, "M");
    TQFolder stray;
    struct Case {
        std::function<void()> call;
        unsigned long id;
        const char* text;
    } cases[] = {
        {[&] { ci.folder->addMember(nullptr, m); }, 303, "PAV0303A: Invalid parameter: TQFolder::addMember()  "},
        {[&] { ci.folder->removeMember(ci.item, nullptr); }, 303,
         "PAV0303A: Invalid parameter: TQFolder::removeMember()  "},
        {[&] { stray.addMember(ci.item, m); }, 417, "PAV0417A: This folder object is not an attribute of the input DDO "},
        {[&] { ci.folder->removeMember(ci.item, m); }, 419, "PAV0419A: Member not found "},
    };
    for (const Case& c : cases) {
        Raised r = raised(c.call);
        EXPECT_EQ(r.id, c.id) << c.text;
        EXPECT_EQ(r.text, c.text);
    }
    ci.item->setDatastore(nullptr);
    EXPECT_EQ(raised([&] { ci.folder->addMember(ci.item, m); }).id, 422u);
    EXPECT_TRUE(ci.ds.ext.calls.empty());
    delete m;
}

TEST(TQFolder, RemoveMemberMatchesByPidTextAndDeletesTheElementsObject) {
    ConnectorItem ci;
    ci.ds.ext.supportAll();
    TQDDO* element = item(&ci.ds, "S");
    ci.folder->addElement(member(element));
    TQDDO other(&ci.ds, pidOf("S"));  // same pid text, another object
    ci.ds.ext.onCall = [&](const Call& call) { EXPECT_EQ(call.second, &other); };
    ci.folder->removeMember(ci.item, &other);
    EXPECT_EQ(ci.folder->cardinality(), 0u);
    long n = 0;
    delete[] ci.folder->listAddedTracks(n);
    EXPECT_EQ(n, 0);  // the element's record left with it
}

TEST(TQFolder, TraceLinesNameTheOperations) {
    // The default log writes nothing at these levels; this only runs the
    // paths that format the lines.
    ConnectorItem ci;
    ci.ds.ext.supportAll();
    TQDDO* m = item(&ci.ds, "T");
    ci.folder->addMember(ci.item, m);
    ci.folder->removeMember(ci.item, m);
    delete m;
}

TEST(TQFolder, SlotOrderOfAddedOperations) {
    EXPECT_EQ(vtableSlot(&TQFolder::addMember), 20);
    EXPECT_EQ(vtableSlot(&TQFolder::_deleteItemList), 24);
    EXPECT_EQ(vtableSlot(&TQFolder::listRemovedTracks), 27);
}
