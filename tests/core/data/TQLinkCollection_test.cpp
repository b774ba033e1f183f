#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ConnectorItem.h"
#include "PItemTrack.h"
#include "TQLink.h"
#include "TQLinkIterator.h"
#include "VtableSlot.h"

using namespace colltest;

namespace {

// A link between two new items; the link owns both ends.
TQLink* link(tqDatastore* ds, const char* from, const char* to, const char* type = "Ref") {
    return new TQLink(type, item(ds, from), item(ds, to), 0, 0);
}

TQAny value(TQLink* l) { return TQAny(static_cast<void*>(l)); }

std::string walk(tqIterator* it) {
    std::string out;
    while (it->more()) {
        TQLink* l = static_cast<TQLink*>(it->next()->value());
        out += static_cast<const char*>(const_cast<TQPid*>(l->getTarget()->getPidObject())->getPrimaryId());
    }
    delete it;
    return out;
}

}  // namespace

TEST(TQLinkCollection, IteratorsWalkOutboundOrInboundLinks) {
    ConnectorItem ci;  // the owner has the pid of "ITEM"
    TQLinkCollection& links = *ci.links;
    EXPECT_STREQ(links.getName(), "TQLinkCollection");
    links.addElement(value(link(&ci.ds, "ITEM", "a")));
    links.addElement(value(link(&ci.ds, "b", "ITEM")));
    links.addElement(value(link(&ci.ds, "ITEM", "c")));
    EXPECT_EQ(walk(links.createOutboundIterator()), "ac");
    EXPECT_EQ(walk(links.createInboundIterator()), "ITEM");
    EXPECT_EQ(walk(links.createIterator()), "aITEMc");

    std::unique_ptr<TQLinkIterator> out(static_cast<TQLinkIterator*>(links.createOutboundIterator()));
    EXPECT_EQ(out->setToLast(), 1);
    EXPECT_EQ(out->more(), 0);
    ASSERT_NE(out->previous(), nullptr);
    EXPECT_EQ(out->previous(), nullptr);  // before the first now
    EXPECT_EQ(out->at(), nullptr);
    EXPECT_NE(out->next(), nullptr);
    TQLinkIterator copy(*out);
    EXPECT_EQ(copy.at(), out->at());
    // A link iterator keeps its own position: positional operations refuse it.
    EXPECT_EQ(raised([&] { links.removeElementAt(*out); }).id, 382u);
}

TEST(TQLinkCollection, RecordsAreKeyedByTheFarEnd) {
    ConnectorItem ci;
    TQLinkCollection& links = *ci.links;
    TQLink* in = link(&ci.ds, "b", "ITEM");
    TQLink* out = link(&ci.ds, "ITEM", "a");
    links.addElement(value(in));
    links.addElement(value(out));
    std::unique_ptr<tqIterator> records(links.listTracking()->createIterator());
    EXPECT_STREQ(static_cast<PItemTrack*>(records->next()->value())->getKey(), pidOf("b").pidString());
    EXPECT_STREQ(static_cast<PItemTrack*>(records->next()->value())->getKey(), pidOf("a").pidString());

    TestPart part("p");
    auto* toContent = new TQLink("Ref", item(&ci.ds, "ITEM"), nullptr, 0, 0);
    toContent->setTarget(reinterpret_cast<tqDataObject*>(0), 0);
    EXPECT_EQ(raised([&] { links.addElement(value(toContent)); }).id, 400u);  // no far end
    TQLinkCollection ownerless;
    ownerless.addElement(value(toContent));  // without an owner: recorded with an empty key
    std::unique_ptr<tqIterator> empty(ownerless.listTracking()->createIterator());
    EXPECT_STREQ(static_cast<PItemTrack*>(empty->next()->value())->getKey(), "");
}

TEST(TQLinkCollection, ARemovedLinkIsCopiedWithItsEnds) {
    ConnectorItem ci;
    TQLinkCollection& links = *ci.links;
    links.setTracking(0);
    TQLink* l = new TQLink("Ref", item(&ci.ds, "ITEM"), item(&ci.ds, "t"), item(&ci.ds, "li"), 0, 0, 0);
    links.addElement(value(l));
    links.setTracking(1);
    std::unique_ptr<tqIterator> it(links.createIterator());
    it->next();
    links.removeElementAt(*it);
    delete l;
    long n = 0;
    void** removed = links.listRemovedTracks(n);
    ASSERT_EQ(n, 1);
    TQLink* copy = static_cast<TQLink*>(removed[0]);
    delete[] removed;
    EXPECT_STREQ(copy->getTypeName(), "Ref");
    EXPECT_STREQ(pidText(copy->getTarget()), pidOf("t").pidString());
    EXPECT_STREQ(pidText(copy->getLinkItem()), pidOf("li").pidString());
    EXPECT_EQ(copy->isSourceShared(), 0);
    links._deleteItemList();  // the copy and its ends go (the sanitizer checks)
}

TEST(TQLinkCollection, MemberOperations) {
    ConnectorItem ci;
    TQLinkCollection& links = *ci.links;
    ci.ds.ext.supportAll();
    EXPECT_EQ(raised([&] { links.removeAllMembers(); }).id, 0u);  // empty: nothing asked
    EXPECT_TRUE(ci.ds.ext.calls.empty());

    TQLink* l1 = link(&ci.ds, "ITEM", "a");
    links.addElement(value(l1));
    TQLink lookalike("Other", item(&ci.ds, "ITEM"), item(&ci.ds, "a"), 0, 0);
    links.removeMember(&lookalike);  // matched by the pid texts of both ends
    EXPECT_EQ(ci.ds.ext.calls.back().first, &lookalike);
    EXPECT_EQ(links.cardinality(), 0u);
    // Removed, not destroyed: the caller who still holds l1 may read and delete it.
    EXPECT_STREQ(pidText(l1->getTarget()), pidOf("a").pidString());
    delete l1;

    TQLink* l2 = link(&ci.ds, "ITEM", "b");
    links.addMember(l2);
    links.removeAllMembers();
    EXPECT_EQ(ci.ds.ext.calls.back().function, "removeLinks");
    EXPECT_EQ(links.cardinality(), 0u);
    delete l2;

    TQLink orphan;
    EXPECT_EQ(raised([&] { links.addMember(&orphan); }).text, "PAV0303A: Invalid parameter ");
}

TEST(TQLinkCollection, SlotOrderOfAddedOperations) {
    EXPECT_EQ(vtableSlot(&TQLinkCollection::removeAllMembers), 22);
    EXPECT_EQ(vtableSlot(&TQLinkCollection::createInboundIterator), 30);
}
