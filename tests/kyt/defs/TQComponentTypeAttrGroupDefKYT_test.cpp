// The attribute group as a component type uses it: its own member list,
// searched from the end, read through the datastore definition for that
// component type or view, its name looked up by id, and copies.
#include <memory>
#include <string>
#include <vector>

#include "DefsFixture.h"
#include "ErrorOf.h"
#include "PDefCollectionKYT.h"
#include "TQAttrDefKYT.h"
#include "TQComponentTypeAttrGroupDefKYT.h"
#include "TQComponentTypeDefKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQException.h"

using namespace defstest;
using vlotest::errorOf;

namespace {

class DefDatastore : public StubDatastore {
public:
    std::unique_ptr<TQDatastoreDefKYT> def;
    tqDatastoreDef* datastoreDef() override { return def.get(); }
};

TQAttrDefKYT* member(tqDatastore* ds, const char* name, long memberId, long groupId = 0) {
    auto* a = new TQAttrDefKYT(ds);
    a->setAttrGroupMemberName(name);
    a->setGroupMemberId(memberId);
    a->setGroupId(groupId);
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

class CompGroupTest : public DefsTest {
protected:
    DefDatastore dds;

    void SetUp() override {
        DefsTest::SetUp();
        store.itemTypes = {{1000, "Claim"}};
        store.compTypes = {{1000, 1000, "Claim"}};
        store.views = {{1002, 1000, "ClaimShort"}};
        store.compGroups = {{"Claim", 1200, "Address"}};
        store.viewGroups = {{"ClaimShort", 1200, "Address"}};
        store.groupMembers = {{"Address", "Street", 3}, {"Address", "Box", 1004}, {"Address", "Ref", 110}};
        dds.def = std::make_unique<TQDatastoreDefKYT>(&dds);
    }
};

}  // namespace

TEST_F(CompGroupTest, ANewGroupAndItsHeldMembers) {
    TQComponentTypeAttrGroupDefKYT group(&dds);
    EXPECT_EQ(group.getType(), 2);
    EXPECT_EQ(group.getComponentTypeId(), -1);
    EXPECT_EQ(group.getEntityId(), 0);
    EXPECT_EQ(group.isView(), 0);
    EXPECT_EQ(group.getEntity(), nullptr);
    EXPECT_EQ(memberIds(group.getAttrs(90), false), std::vector<long>{});

    group.setName("G");
    group.setID(5);
    group.addAttr(member(&dds, "A", 0));
    group.addAttr(member(&dds, "B", 0));       // member id 0 is a real id: a duplicate
    group.addAttr(member(&dds, " A ", 7));     // the same name once stripped
    group.addAttr(member(&dds, "", 8));        // no member name
    group.addAttr(member(&dds, "C", 1001, 5));
    group.addAttr(member(&dds, "D", 110, 5));
    EXPECT_EQ(memberIds(group.getAttrs(90), false), (std::vector<long>{0, 1001, 110}));
    EXPECT_EQ(memberIds(group.getAttrs(105), false), std::vector<long>{110});
    EXPECT_EQ(std::string(group.getAttr(1001L)->getName()), "G.C");

    EXPECT_EQ(errorOf<TQException>([&] { group.removeAttr(1001L); }), 3797u);  // compared with 5 x 65536 + 1001
    group.removeAttr(5 * 65536 + 1001);
    group.removeAttr("  D ");
    EXPECT_EQ(errorOf<TQException>([&] { group.removeAttr("D"); }), 3797u);
    EXPECT_EQ(group.getAttrCount(), 0);  // the base's list is never used
    EXPECT_EQ(memberIds(group.getAttrs(90), false), std::vector<long>{0});

    group.setRetrieved(1);
    EXPECT_EQ(group.isRetrieved(), 1);
    group.clearCache();
    EXPECT_EQ(group.isRetrieved(), 0);
    EXPECT_EQ(memberIds(group.getAttrs(90), false), std::vector<long>{});
}

TEST_F(CompGroupTest, MembersAreReadForTheComponentTypeOrTheView) {
    TQComponentTypeAttrGroupDefKYT group(&dds);
    group.setName("Address");
    group.setComponentTypeId(1000);
    EXPECT_EQ(memberIds(group.listAttrs(92), true), std::vector<long>{1004});
    EXPECT_EQ(std::string(group.getComponentTypeName()), "Claim");  // looked up once by id
    EXPECT_EQ(group.isRetrieved(), 1);
    const long reads = store.calls("listCompTypeAttrGroups");
    EXPECT_EQ(memberIds(group.listAttrs(105), true), std::vector<long>{110});
    EXPECT_EQ(store.calls("listCompTypeAttrGroups"), reads);  // caching on: from the list

    TQComponentTypeAttrGroupDefKYT copy(group);
    group.clearCache();
    EXPECT_EQ(memberIds(copy.getAttrs(90), false), (std::vector<long>{3, 1004, 110}));

    dds.caching = 0;
    EXPECT_EQ(memberIds(copy.listAttrs(90), true), (std::vector<long>{3, 1004, 110}));
    EXPECT_EQ(memberIds(copy.listAttrs(90), true), (std::vector<long>{3, 1004, 110}));
    EXPECT_EQ(store.calls("listCompTypeAttrGroups"), reads + 2);  // caching off: every time

    TQComponentTypeAttrGroupDefKYT view(&dds);
    view.setName("Address");
    view.setComponentTypeName("ClaimShort");
    view.setIsView(1);
    EXPECT_EQ(memberIds(view.listAttrs(94), true), (std::vector<long>{3, 110}));

    TQComponentTypeAttrGroupDefKYT none(&dds);
    none.setName("Nothing");
    none.setComponentTypeName("Claim");
    EXPECT_EQ(none.listAttrs(90), nullptr);
    EXPECT_EQ(memberIds(none.listAttrs(93), true), std::vector<long>{});  // empty, not null
}

TEST_F(CompGroupTest, TheEntityIsCopiedOnEachAsk) {
    TQComponentTypeDefKYT claim(&dds);
    claim.setName("Claim");
    TQComponentTypeAttrGroupDefKYT group(&dds);
    group.setEntity(&claim);
    std::unique_ptr<tqEntityDef> first(group.getEntity());
    std::unique_ptr<tqEntityDef> second(group.getEntity());
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(std::string(first->getName()), "Claim");
}
