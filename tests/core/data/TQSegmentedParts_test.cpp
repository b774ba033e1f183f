/*
 * A TQSegmentedParts holds its parts in numbered segments starting at 0, and these tests reach
 * them by number, through iterators and through the datastore extension. Segments may be empty, so
 * the count and the filled parts are checked separately, mostly with ids(), which prints the whole
 * layout as one text. Change tracking runs through many of the cases: it decides whether a
 * replaced or removed part is recorded, handed back or destroyed. TestPart::live shows which parts
 * still exist, and raised() captures the error id of a refused call.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ConnectorItem.h"
#include "TQSortDDORank.h"
#include "VtableSlot.h"

using namespace colltest;

namespace {

// The cast fixes which base address goes into the TQAny. The tracking lists return that address as
// void*, so readers must cast back to tqDataObjectBase* before any dynamic_cast.
TQAny part(tqXDO* p) { return TQAny(static_cast<tqDataObjectBase*>(p)); }

std::string ids(TQSegmentedParts& s) {
    std::string out;
    for (long k = 0; k < s.getSegmentCount(); ++k) {
        // An empty segment casts to null just as a foreign type does, so both print as "-": "-ab"
        // means segment 0 is empty and 1 and 2 are filled.
        TestPart* p = dynamic_cast<TestPart*>(s.getSegment(k));
        out += p ? std::string(static_cast<const char*>(p->id())) : std::string("-");
    }
    return out;
}

// An iterator standing on segment `index`.
std::unique_ptr<tqIterator> at(TQSegmentedParts& s, long index) {
    // A new iterator stands before segment 0, so reaching index 1 takes two next() calls.
    std::unique_ptr<tqIterator> it(s.createIterator());
    for (long k = 0; k <= index; ++k) it->next();
    return it;
}

long addedCount(TQSegmentedParts& s) {
    long n = 0;
    // The caller frees the returned array but not the parts it points to.
    delete[] s.listAddedTracks(n);
    return n;
}

}  // namespace

TEST(TQSegmentedParts, SegmentsByNumber) {
    TQSegmentedParts s;
    EXPECT_STREQ(s.getName(), "TQSegmentedParts");
    EXPECT_EQ(s.cardinality(), 0u);
    EXPECT_EQ(raised([&] { s.getSegment(0); }).text, "PAV0303A: Invalid parameter: TQSegmentedParts::getSegment()  ");

    s.setSegmentCount(3);
    EXPECT_EQ(s.cardinality(), 3u);
    EXPECT_EQ(s.getSegment(1), nullptr);
    long returned = 0;
    std::unique_ptr<tqXDO*[]> range(s.getSegmentRange(0, 3, returned));
    EXPECT_EQ(returned, 3);
    EXPECT_EQ(range[2], nullptr);
    // Starting at 1, three segments would end at index 3, one beyond the last index, 2.
    EXPECT_EQ(raised([&] { s.getSegmentRange(1, 3, returned); }).id, 303u);

    // Negative numbers are outside every range.
    for (auto call : std::initializer_list<std::function<void()>>{
             [&] { s.getSegment(-1); }, [&] { s.setSegment(-1, nullptr); },
             [&] { s.getSegmentRange(-1, 1, returned); }, [&] { s.getSegmentRange(0, -1, returned); },
             [&] { s.setSegmentRange(0, range.get(), -1); }, [&] { s.setSegmentCount(-2); }})
        EXPECT_EQ(raised(call).id, 303u);
    EXPECT_EQ(s.getSegmentCount(), 3);

    auto* a = new TestPart("a");
    auto* b = new TestPart("b");
    tqXDO* parts[] = {a, b};
    s.setSegmentRange(1, parts, 2);
    EXPECT_EQ(ids(s), "-ab");
    EXPECT_EQ(addedCount(s), 2);
    // The call would write segments 0 and 1. a already stands inside that range, but b stands in
    // segment 2, outside it; the refusal must come before anything is moved.
    EXPECT_EQ(raised([&] { s.setSegmentRange(0, parts, 2); }).id, 306u);  // b stands elsewhere
    EXPECT_EQ(ids(s), "-ab");
}

TEST(TQSegmentedParts, ReplacingASegmentLeavesNoRecordOfTheDestroyedPart) {
    const int before = TestPart::live;
    TQSegmentedParts s;
    s.setSegmentCount(2);
    auto* x = new TestPart("x");
    s.setSegment(1, x);
    long n = 0;
    void** added = s.listAddedTracks(n);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(added[0], static_cast<void*>(static_cast<tqDataObjectBase*>(x)));
    delete[] added;

    s.setSegment(1, new TestPart("y"));  // x was only added: both records cancel
    added = s.listAddedTracks(n);
    ASSERT_EQ(n, 1);
    EXPECT_STREQ(dynamic_cast<TestPart*>(static_cast<tqDataObjectBase*>(added[0]))->id(), "y");
    delete[] added;
    EXPECT_EQ(TestPart::live, before + 1);

    // Clearing the records makes y count as stored, so replacing it now leaves a removal record
    // instead of cancelling an addition.
    s._deleteItemList();
    s.setSegment(1, new TestPart("z"));  // y came from the server: recorded as removed
    void** removed = s.listRemovedTracks(n);
    ASSERT_EQ(n, 1);
    EXPECT_STREQ(dynamic_cast<TestPart*>(static_cast<tqDataObjectBase*>(removed[0]))->id(), "y");
    delete[] removed;

    // Destroying the old occupant before storing the new one would leave a dangling pointer here.
    s.setSegment(1, s.getSegment(1));  // the part already there stays
    EXPECT_EQ(ids(s), "-z");
    s.setTracking(0);
    s.setSegment(1, nullptr);
    s.setSegment(0, new TestPart("w"));
    EXPECT_EQ(ids(s), "w-");
}

TEST(TQSegmentedParts, IteratorWalksSegmentsAndRaises383BeyondTheEnds) {
    TQSegmentedParts s;
    for (const char* id : {"a", "b", "c"}) s.addElement(part(new TestPart(id)));
    std::unique_ptr<tqIterator> it(s.createIterator());
    std::string seen;
    while (it->more()) seen += static_cast<const char*>(dynamic_cast<TestPart*>(static_cast<tqDataObjectBase*>(*it->next()))->id());
    EXPECT_EQ(seen, "abc");
    Raised r = raised([&] { it->next(); });
    EXPECT_EQ(r.id, 383u);
    EXPECT_EQ(r.text, "PAV0383A: Invalid position ");

    TQSegmentedParts one;
    one.setSegmentCount(1);
    std::unique_ptr<TQSequentialIterator> walk(static_cast<TQSequentialIterator*>(one.createIterator()));
    EXPECT_EQ(walk->setToNext(), 1);
    EXPECT_EQ(walk->at(), nullptr);  // the one segment is empty
    EXPECT_EQ(walk->setToNext(), 0);
    // Stepping past the end is one position beyond the last segment, so one step back lands on
    // segment 0 again and a second one stands before it.
    EXPECT_EQ(walk->setToPrevious(), 1);
    EXPECT_EQ(walk->setToPrevious(), 0);
    EXPECT_EQ(raised([&] { walk->at(); }).id, 383u);
}

TEST(TQSegmentedParts, InsertRemoveAndReplaceAtAnIterator) {
    const int before = TestPart::live;
    TQSegmentedParts s;
    for (const char* id : {"a", "b", "c"}) s.addElement(part(new TestPart(id)));
    auto it = at(s, 1);
    // A plain TQSequentialCollection inserts after the iterator's element; here the new part takes
    // index 1 itself and b moves to 2.
    s.insertElementAt(part(new TestPart("e")), *it);  // before b; the iterator is on e
    EXPECT_EQ(ids(s), "aebc");
    EXPECT_STREQ(dynamic_cast<TestPart*>(static_cast<tqDataObjectBase*>(*s.retrieveElementAt(*it)))->id(), "e");

    s._deleteItemList();
    // Fetched before the removal, as the test must delete b itself afterwards.
    TestPart* b = dynamic_cast<TestPart*>(s.getSegment(2));
    auto onB = at(s, 2);
    s.removeElementAt(*onB);  // tracking on: b goes back to the caller, a copy is recorded
    EXPECT_EQ(ids(s), "aec");
    long n = 0;
    delete[] s.listRemovedTracks(n);
    EXPECT_EQ(n, 1);
    delete b;

    s.setTracking(0);
    auto onE = at(s, 1);
    s.removeElementAt(*onE);  // tracking off: the part is destroyed
    EXPECT_EQ(ids(s), "ac");
    // Four parts were made and one copy: 5, less the deleted b and the destroyed e, leaves 3.
    EXPECT_EQ(TestPart::live, before + 3);  // a, c and the removal copy of b

    std::unique_ptr<tqIterator> stale(s.createIterator());
    stale->next();
    s.addElement(part(new TestPart("d")));  // a new array: older iterators are refused
    EXPECT_EQ(raised([&] { s.removeElementAt(*stale); }).id, 382u);
    EXPECT_EQ(raised([&] { stale->next(); }).id, 382u);
}

TEST(TQSegmentedParts, ASmallerArrayIsNeverOverrun) {
    const int before = TestPart::live;
    TQSegmentedParts s;
    s.setTracking(0);
    for (const char* id : {"a", "b", "c", "d", "e"}) s.addElement(part(new TestPart(id)));
    s.removeAllElements();
    s.setSegmentCount(2);  // a new array of two
    auto it = at(s, 0);
    s.insertElementAt(part(new TestPart("x")), *it);
    // Unlike addElement with other iterators, an insertion keeps the iterator passed to it usable:
    // "--" becomes "x--", then "yx--".
    s.insertElementAt(part(new TestPart("y")), *it);
    EXPECT_EQ(ids(s), "yx--");
    s.setSegmentCount(1);  // the segments cut off are given up
    EXPECT_EQ(ids(s), "y");
    EXPECT_EQ(TestPart::live, before + 1);
}

TEST(TQSegmentedParts, SortsSegmentsAndRefusesUnsortableOnes) {
    TQSegmentedParts s;
    s.setTracking(0);
    s.addElement(TQAny(TQString("b")));
    s.addElement(TQAny(TQString("a")));
    s.sort(1);
    EXPECT_STREQ(static_cast<TQString>(*s.retrieveElementAt(*at(s, 0))), "a");

    TQSegmentedParts numbers;
    numbers.setTracking(0);
    // Leaves segment 0 empty, so choosing a sorter has to skip it and look at the number 3, for
    // which there is none.
    numbers.setSegmentCount(1);
    numbers.addElement(TQAny(3L));
    numbers.addElement(TQAny(1L));
    EXPECT_EQ(raised([&] { numbers.sort(1); }).id, 416u);  // the first filled segment decides
    numbers.setSortFunction(new TQSortDDORank());
    numbers.sort(1);  // nothing here has a rank: no failure
}

TEST(TQSegmentedParts, MembersAreAddedAndRemovedThroughTheExtension) {
    ConnectorItem ci(true);
    auto& s = static_cast<TQSegmentedParts&>(*ci.parts);
    ci.ds.ext.supportAll();
    for (const char* id : {"a", "b"}) s.addElement(part(new TestPart(id)));
    auto* p = new TestPart("p");
    s.addMember(ci.item, p);
    // Set only after addMember, so the check sees just the calls made by the removal.
    ci.ds.ext.onCall = [&](const Call& call) {
        EXPECT_STREQ(dynamic_cast<TestPart*>(const_cast<tqXDO*>(static_cast<const tqXDO*>(call.second)))->id(), "p");
    };
    s.setTracking(0);
    // removeElementAt destroys the part when tracking is off; removeMember leaves it to the
    // caller, hence the delete below.
    s.removeMember(ci.item, p);  // the last of three; never destroyed
    EXPECT_EQ(ids(s), "ab");
    EXPECT_STREQ(p->id(), "p");
    delete p;

    std::unique_ptr<tqCollection> none(s.getAffiliatedTypes(9));
    EXPECT_EQ(none->cardinality(), 0u);
}

TEST(TQSegmentedParts, SlotOrderOfAddedOperations) {
    // Virtual calls are bound to slot numbers at compile time, so adding or reordering virtual
    // methods ahead of these would misdirect callers built against the old layout.
    EXPECT_EQ(vtableSlot(&TQSegmentedParts::getSegment), 29);
    EXPECT_EQ(vtableSlot(&TQSegmentedParts::addAllElements), 35);
}
