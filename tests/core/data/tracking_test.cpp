// The change tracking and member operations that folders, parts, segmented
// parts, child and link collections share, run against each of them as
// they sit in a connector's item.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "ConnectorItem.h"
#include "TQLink.h"
#include "TQSequentialIterator.h"

using namespace colltest;

namespace {

class Harness {
public:
    explicit Harness(bool segmented = false) : ci(segmented) {}
    virtual ~Harness() = default;

    ConnectorItem ci;

    virtual tqCollection& c() = 0;
    // A new object as an element value; the test owns it until it is added.
    virtual TQAny make(const char* id) = 0;
    virtual void destroy(const TQAny& element) = 0;
    // The pid text a record keeps for a tracked object.
    virtual TQString keyOf(void* tracked) = 0;
    virtual void** added(long& n) = 0;
    virtual void** removed(long& n) = 0;
    virtual void clear() = 0;
    virtual void track(int on) = 0;
    virtual tqCollection* records() = 0;
    virtual void memberAdd(const TQAny& element) = 0;
    virtual void memberRemove(const TQAny& element) = 0;
    virtual std::string addFn() = 0;
    virtual std::string removeFn() = 0;
    virtual bool memberOpsRecord() { return false; }
    // What tracking raises for a value that is no object: parts read it
    // through the value's own conversion.
    virtual unsigned long notAnObject() { return 400; }

    long addedCount() {
        long n = -1;
        delete[] added(n);
        return n;
    }
    long removedCount() {
        long n = -1;
        delete[] removed(n);
        return n;
    }
    void removeAt(const TQAny& element) {
        std::unique_ptr<tqIterator> it(c().createIterator());
        while (it->more()) {
            TQAny* e = it->next();
            if (e && e->value() == element.value()) {
                c().removeElementAt(*it);
                return;
            }
        }
        FAIL() << "element not found";
    }
    bool contains(const TQAny& element) {
        std::unique_ptr<tqIterator> it(c().createIterator());
        while (it->more()) {
            TQAny* e = it->next();
            if (e && e->value() == element.value()) return true;
        }
        return false;
    }
};

tqDataObjectBase* obj(const TQAny& e) { return static_cast<tqDataObjectBase*>(e.value()); }

// Folder, child and parts harnesses differ only in the collection and the
// kind of object; these two bases hold what data objects share.
template <class C>
class ItemHarness : public Harness {
public:
    using Harness::Harness;
    TQAny make(const char* id) override { return TQAny(static_cast<tqDataObjectBase*>(item(&ci.ds, id))); }
    void destroy(const TQAny& e) override { delete obj(e); }
    TQString keyOf(void* t) override { return pidText(dynamic_cast<tqDataObject*>(static_cast<tqDataObjectBase*>(t))); }
    void** added(long& n) override { return col().listAddedTracks(n); }
    void** removed(long& n) override { return col().listRemovedTracks(n); }
    void clear() override { col()._deleteItemList(); }
    void track(int on) override { col().setTracking(on); }
    tqCollection* records() override { return col().listTracking(); }
    tqCollection& c() override { return col(); }
    virtual C& col() = 0;
};

class FolderHarness : public ItemHarness<TQFolder> {
public:
    TQFolder& col() override { return *ci.folder; }
    void memberAdd(const TQAny& e) override { ci.folder->addMember(ci.item, dynamic_cast<TQDDO*>(obj(e))); }
    void memberRemove(const TQAny& e) override { ci.folder->removeMember(ci.item, dynamic_cast<TQDDO*>(obj(e))); }
    std::string addFn() override { return "addToFolder"; }
    std::string removeFn() override { return "removeFromFolder"; }
};

class ChildHarness : public ItemHarness<TQChildCollection> {
public:
    TQChildCollection& col() override { return *ci.children; }
    void memberAdd(const TQAny& e) override { ci.children->addMember(dynamic_cast<TQDDO*>(obj(e))); }
    void memberRemove(const TQAny& e) override { ci.children->removeMember(dynamic_cast<TQDDO*>(obj(e))); }
    std::string addFn() override { return "addChild"; }
    std::string removeFn() override { return "removeChild"; }
};

class PartsHarness : public ItemHarness<TQParts> {
public:
    explicit PartsHarness(bool segmented = false) : ItemHarness<TQParts>(segmented) {}
    TQParts& col() override { return *ci.parts; }
    TQAny make(const char* id) override { return TQAny(static_cast<tqDataObjectBase*>(new TestPart(id))); }
    TQString keyOf(void* t) override {
        return const_cast<TQPid*>(dynamic_cast<tqXDO*>(static_cast<tqDataObjectBase*>(t))->getPidObject())->pidString();
    }
    void memberAdd(const TQAny& e) override { ci.parts->addMember(ci.item, dynamic_cast<tqXDO*>(obj(e))); }
    void memberRemove(const TQAny& e) override { ci.parts->removeMember(ci.item, dynamic_cast<tqXDO*>(obj(e))); }
    std::string addFn() override { return "addPart"; }
    std::string removeFn() override { return "removePart"; }
    unsigned long notAnObject() override { return 418; }
};

class SegmentedHarness : public PartsHarness {
public:
    SegmentedHarness() : PartsHarness(true) {}
    bool memberOpsRecord() override { return true; }
};

// Links run from the item to a new target; the record key is the target's.
class LinkHarness : public Harness {
public:
    tqCollection& c() override { return *ci.links; }
    TQAny make(const char* id) override {
        return TQAny(static_cast<void*>(new TQLink("Ref", item(&ci.ds, "ITEM"), item(&ci.ds, id), 0, 0)));
    }
    void destroy(const TQAny& e) override { delete static_cast<TQLink*>(e.value()); }
    TQString keyOf(void* t) override { return pidText(static_cast<TQLink*>(t)->getTarget()); }
    void** added(long& n) override { return ci.links->listAddedTracks(n); }
    void** removed(long& n) override { return ci.links->listRemovedTracks(n); }
    void clear() override { ci.links->_deleteItemList(); }
    void track(int on) override { ci.links->setTracking(on); }
    tqCollection* records() override { return ci.links->listTracking(); }
    void memberAdd(const TQAny& e) override { ci.links->addMember(static_cast<TQLink*>(e.value())); }
    void memberRemove(const TQAny& e) override { ci.links->removeMember(static_cast<TQLink*>(e.value())); }
    std::string addFn() override { return "addLink"; }
    std::string removeFn() override { return "removeLink"; }
};

struct Kind {
    const char* name;
    std::function<std::unique_ptr<Harness>()> make;
};

void PrintTo(const Kind& kind, std::ostream* out) { *out << kind.name; }

class Tracked : public ::testing::TestWithParam<Kind> {
protected:
    std::unique_ptr<Harness> h = GetParam().make();
};

std::string keyText(Harness& h, const TQAny& e) { return std::string(static_cast<const char*>(h.keyOf(e.value()))); }

TEST_P(Tracked, AnAddThenRemoveOfOneObjectCancelsOut) {
    TQAny x = h->make("A");
    h->c().addElement(x);
    long n = 0;
    void** added = h->added(n);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(added[0], x.value());
    delete[] added;

    h->removeAt(x);
    EXPECT_EQ(h->addedCount(), 0);
    EXPECT_EQ(h->removedCount(), 0);
    EXPECT_EQ(h->records()->cardinality(), 0u);
    EXPECT_EQ(h->c().cardinality(), 0u);
    h->destroy(x);  // the removed object went back to the caller
}

TEST_P(Tracked, ARemovalKeepsACopyUntilTheListIsDeleted) {
    TQAny x = h->make("B");
    h->track(0);
    h->c().addElement(x);
    h->track(1);
    const std::string key = keyText(*h, x);

    h->removeAt(x);
    h->destroy(x);
    long n = 0;
    void** removed = h->removed(n);
    ASSERT_EQ(n, 1);
    EXPECT_NE(removed[0], x.value());
    EXPECT_EQ(std::string(static_cast<const char*>(h->keyOf(removed[0]))), key);  // readable after x is gone
    delete[] removed;

    TQAny y = h->make("C");
    h->c().addElement(y);
    EXPECT_EQ(h->addedCount(), 1);
    h->clear();
    EXPECT_EQ(h->addedCount(), 0);
    EXPECT_EQ(h->removedCount(), 0);
    EXPECT_EQ(h->records()->cardinality(), 0u);
    EXPECT_TRUE(h->contains(y));
}

TEST_P(Tracked, RemovingThenAddingBackRecordsBothAndAddingTheCopyCancels) {
    TQAny x = h->make("D");
    h->track(0);
    h->c().addElement(x);
    h->track(1);
    h->removeAt(x);
    h->c().addElement(x);
    EXPECT_EQ(h->removedCount(), 1);
    EXPECT_EQ(h->addedCount(), 1);

    h->removeAt(x);  // cancels the addition; the removal stays
    h->destroy(x);
    long n = 0;
    void** removed = h->removed(n);
    ASSERT_EQ(n, 1);
    TQAny copy = x;
    copy.replace(x.typeCode(), removed[0], 0);
    delete[] removed;
    h->c().addElement(copy);  // the copy itself comes back: no record left
    EXPECT_EQ(h->removedCount(), 0);
    EXPECT_EQ(h->addedCount(), 0);
    EXPECT_TRUE(h->contains(copy));
    copy.setNull();
}

TEST_P(Tracked, MemberOperationsGoThroughTheDatastoreExtension) {
    h->ci.ds.ext.supportAll();
    TQAny x = h->make("M");
    h->memberAdd(x);
    ASSERT_FALSE(h->ci.ds.ext.calls.empty());
    EXPECT_EQ(h->ci.ds.ext.calls.back().function, h->addFn());
    EXPECT_TRUE(h->contains(x));
    EXPECT_EQ(h->addedCount(), h->memberOpsRecord() ? 1 : 0);

    h->memberRemove(x);
    EXPECT_EQ(h->ci.ds.ext.calls.back().function, h->removeFn());
    EXPECT_FALSE(h->contains(x));
    EXPECT_EQ(h->addedCount(), 0);
    h->destroy(x);  // the member goes back to the caller
}

TEST_P(Tracked, AnUnsupportedExtensionRaises459AndChangesNothing) {
    TQAny x = h->make("U");
    Raised r = raised([&] { h->memberAdd(x); });
    EXPECT_EQ(r.id, 459u);
    EXPECT_EQ(r.text, "PAV0459A: Extension not supported : ");
    EXPECT_EQ(h->c().cardinality(), 0u);
    EXPECT_TRUE(h->ci.ds.ext.calls.empty());

    h->ci.ds.ext.supported = {h->addFn()};
    h->memberAdd(x);
    h->ci.ds.ext.supported.clear();
    EXPECT_EQ(raised([&] { h->memberRemove(x); }).id, 459u);
    EXPECT_TRUE(h->contains(x));  // still the collection's, not deleted

    h->ci.ds.nullExtension = true;  // no extension object counts as unsupported
    EXPECT_EQ(raised([&] { h->memberRemove(x); }).id, 459u);
    h->ci.ds.nullExtension = false;
    h->ci.ds.hasExtension = false;  // the datastore's own failure passes out
    EXPECT_EQ(raised([&] { h->memberRemove(x); }).id, 341u);
    EXPECT_TRUE(h->contains(x));
}

TEST_P(Tracked, AFailingServerCallChangesNothing) {
    TestExt& ext = h->ci.ds.ext;
    ext.supportAll();
    TQAny x = h->make("F");
    ext.failing = h->addFn();
    EXPECT_EQ(raised([&] { h->memberAdd(x); }).text, "server refused ");
    EXPECT_EQ(h->c().cardinality(), 0u);

    ext.failing.clear();
    h->memberAdd(x);
    ext.failing = h->removeFn();
    // The part or member is still in the collection while the server works.
    ext.onCall = [&](const Call&) { EXPECT_TRUE(h->contains(x)); };
    EXPECT_EQ(raised([&] { h->memberRemove(x); }).text, "server refused ");
    EXPECT_TRUE(h->contains(x));
    EXPECT_EQ(h->c().cardinality(), 1u);
    ext.onCall = nullptr;
}

TEST_P(Tracked, ARefusedInsertionLeavesNoRecord) {
    TQAny a = h->make("first");
    h->c().addElement(a);
    h->clear();
    TQAny x = h->make("X");
    std::unique_ptr<tqIterator> fresh(h->c().createIterator());  // stands on no element
    EXPECT_EQ(raised([&] { h->c().insertElementAt(x, *fresh); }).id, 382u);
    EXPECT_EQ(h->addedCount(), 0);
    EXPECT_EQ(h->c().cardinality(), 1u);
    h->destroy(x);
}

TEST_P(Tracked, AnObjectIsHeldOnce) {
    TQAny x = h->make("once");
    h->c().addElement(x);
    EXPECT_EQ(raised([&] { h->c().addElement(x); }).id, 306u);
    h->ci.ds.ext.supportAll();
    EXPECT_EQ(raised([&] { h->memberAdd(x); }).id, 306u);
    EXPECT_TRUE(h->ci.ds.ext.calls.empty());
    EXPECT_EQ(h->c().cardinality(), 1u);
    EXPECT_EQ(h->addedCount(), 1);
}

TEST_P(Tracked, ValuesThatAreNoObjectsAreReleasedAsValues) {
    h->track(0);
    h->c().addElement(TQAny(7L));
    h->c().addElement(TQAny(TQString("text")));
    TQAny x = h->make("kept");
    h->c().addElement(x);
    h->track(1);
    // Tracking cannot read such a value and refuses before removing anything.
    EXPECT_EQ(raised([&] { h->c().removeAllElements(); }).id, h->notAnObject());
    EXPECT_EQ(h->c().cardinality(), 3u);
    h->track(0);
    h->c().removeAllElements();  // deletes x only
    EXPECT_EQ(h->c().cardinality(), 0u);
}

const Kind kinds[] = {
    {"Folder", [] { return std::unique_ptr<Harness>(new FolderHarness()); }},
    {"Parts", [] { return std::unique_ptr<Harness>(new PartsHarness()); }},
    {"SegmentedParts", [] { return std::unique_ptr<Harness>(new SegmentedHarness()); }},
    {"Children", [] { return std::unique_ptr<Harness>(new ChildHarness()); }},
    {"Links", [] { return std::unique_ptr<Harness>(new LinkHarness()); }},
};

INSTANTIATE_TEST_SUITE_P(Collections, Tracked, ::testing::ValuesIn(kinds),
                         [](const ::testing::TestParamInfo<Kind>& info) { return std::string(info.param.name); });

}  // namespace
