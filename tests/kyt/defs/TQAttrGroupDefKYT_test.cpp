// The attribute group: its members as the selection codes pick them, reading
// through the datastore definition with caching on and off, a group not yet
// on the server, the reference group of kind 98 and the definition asked
// for at each use.
#include <memory>
#include <string>
#include <vector>

#include "DefsFixture.h"
#include "ErrorOf.h"
#include "PDefCollectionKYT.h"
#include "TQAttrDefKYT.h"
#include "TQAttrGroupDefKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQException.h"

using namespace defstest;
using vlotest::errorOf;

namespace {

// A datastore whose definition the test can replace, as a reconnect does.
class DefDatastore : public StubDatastore {
public:
    std::unique_ptr<TQDatastoreDefKYT> def;
    tqDatastoreDef* datastoreDef() override { return def.get(); }
};

TQAttrDefKYT* member(tqDatastore* ds, const char* name, long memberId, int rm = 0, int selectable = 0) {
    auto* a = new TQAttrDefKYT(ds);
    a->setName(name);
    a->setAttrGroupMemberName(name);
    a->setGroupMemberId(memberId);
    a->setRMAttr(rm);
    a->setUserFlag(selectable ? 0x1 : 0);
    return a;
}

std::vector<long> memberIds(tqCollection* list, bool owns) {
    std::vector<long> out;
    PDefCollectionKYT::forEach<tqAttrDef>(list, [&](tqAttrDef* a) {
        out.push_back(static_cast<TQAttrDefKYT*>(a)->getGroupMemberId());
        if (owns) delete a;
    });
    delete list;
    return out;
}

class AttrGroupTest : public DefsTest {
protected:
    DefDatastore dds;

    void SetUp() override {
        DefsTest::SetUp();
        store.attrs = {{100, "REFITEM", 100}, {105, "REFPART", 105}, {1100, "Amount", 1100}, {1101, "Payee", 1101}};
        store.groups = {{1201, "Contact"}};
        store.groupMembers = {{"Contact", "Amount", 1100}, {"Contact", "Payee", 1101}};
        dds.def = std::make_unique<TQDatastoreDefKYT>(&dds);
    }
};

}  // namespace

TEST_F(AttrGroupTest, SelectionCodesPickTheHeldMembers) {
    TQAttrGroupDefKYT group(&dds);
    group.setName("G");
    for (auto* a : {member(&dds, "Mark", 20), member(&dds, "Ref", 110), member(&dds, "Link", 250),
                    member(&dds, "Sys", 500, 0, 1), member(&dds, "Doc", 1005, 1), member(&dds, "Memo", 1006)})
        group.addAttr(a);
    const std::vector<std::pair<long, std::vector<long>>> table = {
        {90, {20, 110, 250, 500, 1005, 1006}}, {91, {1005}}, {92, {1005, 1006}}, {93, {1006}},
        {94, {20, 110, 250, 500}}, {105, {110}}, {106, {20, 110, 250, 1005, 1006}}, {109, {500, 1005, 1006}},
        {95, {}}};
    for (const auto& [code, ids] : table) EXPECT_EQ(memberIds(group.getAttrs(code), false), ids) << code;
    EXPECT_EQ(memberIds(group.getAttrs(), false), std::vector<long>{1006});
    EXPECT_EQ(group.getAttrCount(), 6);
    ASSERT_NE(group.getAttr(250L), nullptr);
    EXPECT_EQ(std::string(group.getAttr(250L)->getName()), "G.Link");
    EXPECT_EQ(std::string(group.getAttr("Link")->getAttrGroupName()), "G");
    EXPECT_EQ(group.getAttr(" Link"), nullptr);  // exact, no stripping

    long count = -1;
    TQString* names = group.listAttrNames(92, count);
    EXPECT_EQ(namesOf(names, count), (std::vector<std::string>{"G.Doc", "G.Memo"}));
    EXPECT_EQ(group.listAttrNames(95, count), nullptr);
    EXPECT_EQ(count, 0);
}

TEST_F(AttrGroupTest, AddingRemovingAndReplacingMembers) {
    TQAttrGroupDefKYT group(&dds);
    group.setName("G");
    group.removeAttr("G.None");  // no list yet: nothing happens
    group.addAttr(member(&dds, "A", 1005));
    group.addAttr(member(&dds, "B", 1005));   // same member id
    group.addAttr(member(&dds, " A ", -1));   // same member name once stripped
    group.addAttr(member(&dds, "", -1));      // no name at all
    group.addAttr(nullptr);
    TQAttrDefKYT* held = group.getAttr("A");
    group.addAttr(held);  // the held object again changes nothing
    EXPECT_EQ(group.getAttrCount(), 1);

    EXPECT_EQ(errorOf<TQException>([&] { group.removeAttr("A"); }), 3797);  // the member name alone is not the full name
    group.addAttr(member(&dds, "C", 1007));
    group.removeAttr("G.A");
    EXPECT_EQ(errorOf<TQException>([&] { group.removeAttr(1005L); }), 3797);
    group.removeAttr(1007L);
    EXPECT_EQ(group.getAttrCount(), 0);

    group.setID(3);
    group.updateAttr(member(&dds, "D", 1001));  // caching on: none matches, so it is added
    TQAttrDefKYT* replacement = member(&dds, "D", 1001);
    group.updateAttr(replacement);               // the one with the same composite id is replaced
    EXPECT_EQ(group.getAttrCount(), 1);
    EXPECT_EQ(group.getAttr(1001L), replacement);
    EXPECT_EQ(replacement->getIntId(), 3 * 65536 + 1001);
    dds.caching = 0;
    TQAttrDefKYT kept(&dds);
    kept.setAttrGroupMemberName("E");
    group.updateAttr(&kept);  // caching off: the caller keeps it
    EXPECT_EQ(std::string(kept.getName()), "G.E");
    EXPECT_EQ(group.getAttrCount(), 1);
    dds.caching = 2;
    EXPECT_EQ(errorOf<TQException>([&] { group.updateAttr(&kept); }), 313);
    EXPECT_EQ(errorOf<TQException>([&] { delete group.listAttrs(90); }), 313);
}

TEST_F(AttrGroupTest, CachingOnReadsOnceAndAGroupNotOnTheServerKeepsItsMembers) {
    TQAttrGroupDefKYT fresh(&dds);
    fresh.setName("Fresh");
    fresh.addAttr(member(&dds, "Memo", 1300));
    const long before = store.totalCalls();
    EXPECT_EQ(memberIds(fresh.listAttrs(90), true), std::vector<long>{1300});
    EXPECT_EQ(memberIds(fresh.listAttrs(93), true), std::vector<long>{1300});
    EXPECT_EQ(fresh.getAttrCount(), 1);  // its members survive the listing
    EXPECT_EQ(store.totalCalls(), before);

    TQAttrGroupDefKYT contact(&dds);
    contact.setName("Contact");
    contact.setID(1201);
    contact.addAttr(member(&dds, "Stale", 1500));
    EXPECT_EQ(memberIds(contact.listAttrs(90), true), (std::vector<long>{1100, 1101}));
    EXPECT_EQ(contact.isRetrieved(), 1);
    EXPECT_EQ(contact.getAttr("Stale"), nullptr);
    const long loaded = store.totalCalls();
    EXPECT_EQ(memberIds(contact.listAttrs(92), true), (std::vector<long>{1100, 1101}));
    EXPECT_EQ(store.totalCalls(), loaded);
    contact.clearCache();
    EXPECT_EQ(contact.isRetrieved(), 0);
    EXPECT_EQ(memberIds(contact.listAttrs(93), true), (std::vector<long>{1100, 1101}));  // read again
    EXPECT_EQ(contact.isRetrieved(), 1);
}

TEST_F(AttrGroupTest, CachingOffAsksEachTimeAndReturnsAnEmptyListForNone) {
    dds.caching = 0;
    TQAttrGroupDefKYT contact(&dds);
    contact.setName("Contact");
    contact.setID(1201);
    EXPECT_EQ(memberIds(contact.listAttrs(90), true), (std::vector<long>{1100, 1101}));
    EXPECT_EQ(contact.isRetrieved(), 0);
    TQAttrGroupDefKYT empty(&dds);
    empty.setID(4000);
    tqCollection* none = empty.listAttrs(90);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->cardinality(), 0);
    delete none;
    EXPECT_EQ(empty.listAttrs(93), nullptr);
}

TEST_F(AttrGroupTest, ReferenceGroupHoldsTheKnownReferenceAttributesAndLetsErrorsPass) {
    TQAttrGroupDefKYT refs(&dds, 98);
    EXPECT_EQ(refs.isReferenceAttributeGroup(), 1);
    EXPECT_EQ(memberIds(refs.getAttrs(90), false), (std::vector<long>{100, 105}));  // 101, 110, 115, 120 unknown
    refs.setRefDeleteRule(2);
    EXPECT_EQ(refs.getRefDeleteRule(), 2);
    TQAttrGroupDefKYT plain(&dds);
    plain.setRefDeleteRule(2);
    EXPECT_EQ(plain.getRefDeleteRule(), 0);

    TQAttrGroupDefKYT copy(refs);
    EXPECT_EQ(copy.isReferenceAttributeGroup(), 1);
    EXPECT_NE(copy.getAttr(100L), refs.getAttr(100L));

    dds.def->clearCache();
    store.failOnce("listAttrsByCaller");
    EXPECT_NE(errorOf<TQException>([&] { TQAttrGroupDefKYT failing(&dds, 98); }), 0);
}

TEST_F(AttrGroupTest, TheDefinitionIsAskedForAtEachUse) {
    auto* group = new TQAttrGroupDefKYT(&dds);
    group->setName("Contact");
    group->setID(1201);
    std::unique_ptr<TQAttrGroupDefKYT> copy(group->clone());
    delete group;
    // A reconnect replaces the definition: the copy must not use the old one.
    dds.def = std::make_unique<TQDatastoreDefKYT>(&dds);
    EXPECT_EQ(memberIds(copy->listAttrs(90), true), (std::vector<long>{1100, 1101}));
    store.descriptions = {{"6/1201/FRA", "Contacts"}};
    EXPECT_EQ(std::string(copy->getDescription("FRA")), "Contacts");
    copy->setDescription("Kontakt", "DEU");
    EXPECT_EQ(std::string(copy->getDescription("DEU")), "Kontakt");
    EXPECT_TRUE(copy->isDescriptionChanged());
    // A copy carries the pending description in a keyword object of its own.
    std::unique_ptr<TQAttrGroupDefKYT> second(copy->clone());
    EXPECT_TRUE(second->isDescriptionChanged());
    EXPECT_EQ(std::string(second->getDescription("DEU")), "Kontakt");
    EXPECT_NE(second->getNLSKeywordObject(), copy->getNLSKeywordObject());

    dds.def.reset();
    EXPECT_EQ(errorOf<TQException>([&] { copy->add(); }), 310);
    TQAttrGroupDefKYT unbound;
    EXPECT_EQ(errorOf<TQException>([&] { unbound.del(); }), 458);
}
