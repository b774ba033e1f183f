// Join columns, view lookups, reference attributes, document and parts
// views and the access-control marker's item type, over the scripted
// catalogue.
#include <functional>

#include "EngineFixture.h"
#include "MarkerInfo.h"
#include "PDefCollectionKYT.h"
#include "TQAny.h"
#include "TQComponentTypeDefKYT.h"
#include "tqCollection.h"
#include "tqIterator.h"

using namespace enginetest;

namespace {
// A join list as text: numbers in decimal, strings in quotes.
std::vector<std::string> joinOf(PVector* list) {
    // Consumes its argument: each value and then the list are deleted, so a list can be turned
    // into text once only.
    std::vector<std::string> out;
    for (unsigned long i = 0; i < list->size(); ++i) {
        auto* value = static_cast<TQAny*>((*list)[i]);
        // The quotes keep a string constant apart from a number with the same digits, which
        // matters for joins that compare with constants, such as 4 and 'ENU' below.
        if (value->typeCode() == TQAny::tc_string) out.push_back("'" + str(value->toString()) + "'");
        else out.push_back(str(value->toString()));
        delete value;
    }
    delete list;
    return out;
}
using J = std::vector<std::string>;
}  // namespace

class EngineViews : public EngineTest {
protected:
    // One call yields one side of the join, so a full join takes two calls that differ only in
    // isRight.
    J join(long l, long r, int isRight, long leftAttr, long status, int force) {
        return joinOf(qe->getSysAttrID(l, r, isRight, leftAttr, status, force));
    }
};
VLO_ENGINE_SUITE(EngineViews);

TEST_P(EngineViews, JoinColumnsOfBothSides) {
    // Left and right belong together by position, so both lists of a row have the same length. In
    // the last row -109 pairs with -111, the constant 4 with -112 and 'ENU' with -113. For 1001
    // and 1030 at status 1, force replaces the single pair by the two pairs that status 2 gives
    // without it.
    const struct {
        long l, r, leftAttr, status;
        int force;
        J left, right;
    } cases[] = {
        {1010, 1011, 0, 0, 0, {"-102", "-108"}, {"-103", "-108"}},          // parent and child
        {1001, 1011, 0, 0, 0, {"-104", "-108"}, {"-104", "-108"}},          // root and grandchild
        {1010, 1011, 0, 5, 0, {"-102", "-108"}, {"-103", "-108"}},          // status 5 as 0
        {1001, 1030, 0, 1, 0, {"-64"}, {"1030"}},                           // reference, not forced
        {1001, 1030, 0, 1, 1, {"-61", "-63"}, {"-104", "-108"}},            // reference, forced
        {1001, 1030, 0, 2, 0, {"-61", "-63"}, {"-104", "-108"}},
        {1001, -215, 0, 2, 0, {"-61", "-63"}, {"-106", "-56"}},
        {1001, -202, 0, 2, 0, {"-61"}, {"-105"}},
        {-215, 1001, 0, 3, 0, {"-51", "-52"}, {"-102", "-108"}},
        {-203, 1001, -107, 0, 0, {"-107"}, {"-104"}},                       // the link's own item
        {-203, 1001, -105, 0, 0, {"-105"}, {"-104"}},
        {-202, -211, 0, 0, 0, {"-106"}, {"-104"}},
        {1001, -204, 0, 0, 0, {"-104"}, {"-104"}},
        {-211, -215, 0, 0, 0, {"-102", "-108"}, {"-55", "-56"}},
        {-203, -213, 0, 0, 0, {"-109", "4", "'ENU'"}, {"-111", "-112", "-113"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(join(c.l, c.r, 0, c.leftAttr, c.status, c.force), c.left) << c.l << " " << c.r << " " << c.status;
        EXPECT_EQ(join(c.l, c.r, 1, c.leftAttr, c.status, c.force), c.right) << c.l << " " << c.r << " " << c.status;
    }
    // Only 1 selects the right side.
    EXPECT_EQ(join(1010, 1011, 2, 0, 0, 0), J({"-102", "-108"}));
}

TEST_P(EngineViews, JoinsThatNoRuleKnows) {
    // Direction matters: -204 is refused on the left here, although 1001 joins to it on the right
    // in the test above. Status matters too: 1001 with 1030 joins at 1 and 2 but not at 3.
    const struct {
        long l, r, status, id, reason;
    } cases[] = {
        {-204, 1001, 0, 5002, 0},  // the checked-out table never leads on
        {-204, -211, 0, 5002, 0}, {1011, 1030, 0, 7088, 7}, {1001, -216, 0, 7088, 7}, {-213, -211, 0, 7088, 7},
        {-213, -215, 0, 7092, 7}, {-215, 1030, 1, 7093, 0}, {1001, -213, 1, 7093, 0}, {-215, 1001, 2, 7094, 0},
        {1001, -213, 2, 7095, 0}, {1001, 1030, 3, 5270, 0}, {-215, -211, 3, 5270, 0},
    };
    for (const auto& c : cases) {
        const QueryError e = queryErrorOf([&] { join(c.l, c.r, 0, 0, c.status, 0); });
        EXPECT_EQ(e.id, c.id) << c.l << " " << c.r << " " << c.status;
        EXPECT_EQ(e.reason, c.reason) << c.l << " " << c.r;
    }
}

TEST_P(EngineViews, ItemIdentifierAndComponentTypeColumns) {
    EXPECT_EQ(qe->isPIDAttr(-104, 1), 1);
    EXPECT_EQ(qe->isPIDAttr(-106, 0), 0);
    // The last argument decides whether an id is translated: for component 17, 3 stays 3 at 0 and
    // becomes -61 at 2. Component -215 has columns of its own and translates even at 0.
    EXPECT_EQ(qe->getJoinColumnForPIDAttr(3, 0, 17, 0), 3);
    EXPECT_EQ(qe->getJoinColumnForPIDAttr(3, 0, 17, 2), -61);
    EXPECT_EQ(qe->getJoinColumnForPIDAttr(2, 0, 17, 2), -62);
    EXPECT_EQ(qe->getJoinColumnForPIDAttr(3, 0, -215, 0), -105);
    EXPECT_EQ(qe->getJoinColumnForPIDAttr(4, 0, -215, 0), -52);
    // Three kinds of refusal keep separate ids: a last argument of 1 gives 7103, a second argument
    // of 1 gives 7104, and an attribute with no counterpart gives 7105.
    EXPECT_EQ(queryErrorOf([&] { qe->getJoinColumnForPIDAttr(3, 0, 17, 1); }).id, 7103);
    EXPECT_EQ(queryErrorOf([&] { qe->getJoinColumnForPIDAttr(3, 1, 17, 0); }).id, 7104);
    EXPECT_EQ(queryErrorOf([&] { qe->getJoinColumnForPIDAttr(-104, 0, 17, 2); }).id, 7105);
    EXPECT_EQ(queryErrorOf([&] { qe->getJoinColumnForPIDAttr(-104, 0, -215, 0); }).id, 7105);

    EXPECT_EQ(qe->getJoinColumnForCompTypeIdAttr(-210, 0), -114);
    EXPECT_EQ(qe->getJoinColumnForCompTypeIdAttr(17, 2), -64);
    EXPECT_EQ(qe->getJoinColumnForCompTypeIdAttr(-215, 3), -53);
    EXPECT_EQ(queryErrorOf([&] { qe->getJoinColumnForCompTypeIdAttr(17, 0); }).id, 5002);
}

TEST_P(EngineViews, ViewLookupsAndMissingViews) {
    // A root answers 0 for its parent, which is a normal result; a view that does not exist throws
    // instead.
    EXPECT_EQ(qe->getParentCompId(1001), 0);
    EXPECT_EQ(qe->getParentCompId(1012), 1011);
    // The lookup climbs the whole chain, from 1012 over its parent 1011 up to 1001, rather than
    // stopping at the direct parent.
    EXPECT_EQ(qe->getRootCompTypeViewId(1012), 1001);
    EXPECT_EQ(qe->getRootCompTypeViewId(1011), qe->getRootCompTypeViewId(1012));
    EXPECT_EQ(qe->getCompTypeId(1013), 1010);

    // The remap rewrites the list in place and returns nothing, so the lambda hands the same list
    // on to be read. An empty list passes through unchanged.
    auto* list = new PVector(10);
    EXPECT_EQ(idsOf([&] {
                  qe->remapCompTypeViewIdsToCompTypeIds(list);
                  return list;
              }()),
              Ids{});
    list = new PVector(10);
    PQueryUtilKYT::PVectorAddLong(list, 1010);
    PQueryUtilKYT::PVectorAddLong(list, 1013);
    qe->remapCompTypeViewIdsToCompTypeIds(list);
    // 1010 maps to itself and 1013 to 1010. The duplicate is kept, so the list holds its length
    // and order.
    EXPECT_EQ(idsOf(list), Ids({1010, 1010}));

    // A view that is not there is a query error naming it, never a crash.
    EXPECT_EQ(queryErrorOf([&] { qe->getCompTypeId(5555); }).id, 7088);
    // This lookup reports reason 0 where the four below report 7, which is why it is checked
    // outside their loop.
    EXPECT_EQ(queryErrorOf([&] { qe->getCompTypeId(5555); }).reason, 0);
    const std::vector<std::function<void()>> lookups = {
        [&] { qe->getRootCompTypeViewId(5555); },
        [&] { qe->getParentCompId(5555); },
        [&] { delete[] qe->getItemIdInfo(5555); },
        [&] { qe->getKYTPARTSComponentTypeViewID(5555L); },
    };
    for (const auto& lookup : lookups) {
        const QueryError e = queryErrorOf(lookup);
        EXPECT_EQ(e.id, 7088);
        EXPECT_EQ(e.reason, 7);
        EXPECT_NE(e.text.find("5555"), std::string::npos) << e.text;
    }
    list = new PVector(10);
    PQueryUtilKYT::PVectorAddLong(list, 1010);
    PQueryUtilKYT::PVectorAddLong(list, 5555);
    EXPECT_EQ(queryErrorOf([&] { qe->remapCompTypeViewIdsToCompTypeIds(list); }).id, 7088);
    // After the failure the list keeps both entries and can still be read. 1010 maps to itself, so
    // it looks the same whether or not it had been rewritten before 5555 stopped the walk.
    EXPECT_EQ(idsOf(list), Ids({1010, 5555}));
}

TEST_P(EngineViews, ReferenceAndDereferenceAttributes) {
    // The two questions are independent: -72 answers yes only to the second, while 1100 below
    // answers yes to both.
    EXPECT_EQ(qe->isDereferenceAttr(-72), 1);
    EXPECT_EQ(qe->isReferenceAttr(-72), 0);
    EXPECT_EQ(qe->isDereferenceAttr("REFERENCER"), 1);
    EXPECT_EQ(qe->isReferenceAttr("REFERENCER"), 0);
    for (long id : {-104L, -108L, -110L}) EXPECT_EQ(qe->isLinkDereferenceAttr(id), 0) << id;
    for (long id : {-105L, -106L, -107L}) EXPECT_EQ(qe->isLinkDereferenceAttr(id), 1) << id;
    // Being a link attribute is the wider property: -110 has it, yet the loop above shows that it
    // is no link dereference.
    EXPECT_EQ(qe->isLinkAttr(-110), 1);
    // Names are matched with their case, so only the upper-case spelling is recognised.
    EXPECT_EQ(qe->isLinkDereferenceAttr("sourceitemref"), 0);
    EXPECT_EQ(qe->isLinkDereferenceAttr("SOURCEITEMREF"), 1);

    EXPECT_EQ(qe->isReferenceAttr(1100), 1);
    EXPECT_EQ(qe->isReferenceAttr("CitedWork"), 1);
    EXPECT_EQ(qe->isDereferenceAttr(1100), 1);
    EXPECT_EQ(qe->isReferenceAttr(1000), 0);
    EXPECT_EQ(qe->isReferenceAttr("Address"), 0);
    EXPECT_EQ(qe->containsReferenceAttr(view(1003)), 1);
    EXPECT_EQ(qe->containsReferenceAttr(view(1001)), 0);

    // The call reports through mustDelete whether the views are copies that the caller has to
    // free. The id is read before the view goes, and the list is freed in both cases. For a
    // refused selector the call throws before there is a list to free.
    auto idsOfViews = [&](long isRootOnly, long selector) {
        int mustDelete = 0;
        tqCollection* list = qe->listActiveCompTypeViewsWithReferences(static_cast<int>(isRootOnly), mustDelete, selector);
        Ids out;
        PDefCollectionKYT::forEach<tqEntityDef>(list, [&](tqEntityDef* e) {
            auto* v = dynamic_cast<TQComponentTypeDefKYT*>(e);
            out.push_back(v->getComponentViewId());
            if (mustDelete) delete v;
        });
        delete list;
        return out;
    };
    EXPECT_EQ(idsOfViews(0, -1), Ids({1003}));
    EXPECT_EQ(idsOfViews(1, -3), Ids({1003}));
    // A selector may be valid and still match nothing, which gives an empty list; only an unknown
    // one such as -7 is refused.
    EXPECT_EQ(idsOfViews(0, -2), Ids{});
    EXPECT_EQ(queryErrorOf([&] { idsOfViews(0, -7); }).id, 5002);
    EXPECT_EQ(idsOf(qe->getAllComponentsWithReferences(0, -1)), Ids({1003}));
}

TEST_P(EngineViews, DocumentsAndTheirPartsViews) {
    EXPECT_EQ(qe->isDocumentComponentTypeView(view(1002)), 1);
    EXPECT_EQ(qe->isDocumentComponentTypeView(view(1001)), 0);
    EXPECT_EQ(qe->isDocumentComponentTypeView(view(1020)), 0);
    EXPECT_EQ(qe->isKYTPARTSComponentTypeView(view(1021)), 1);
    EXPECT_EQ(qe->isKYTPARTSComponentTypeView(view(1020)), 0);
    // -1 means that the view exists but has no parts view, as for 1001 and for the parts view 1021
    // itself. An unknown id throws 7088 instead.
    EXPECT_EQ(qe->getKYTPARTSComponentTypeViewID(1002L), 1021);
    EXPECT_EQ(qe->getKYTPARTSComponentTypeViewID(1001L), -1);
    EXPECT_EQ(qe->getKYTPARTSComponentTypeViewID(view(1021)), -1);

    EXPECT_EQ(idsOf(qe->getAllKYTPARTSComponents(-6)), Ids({1021}));
    EXPECT_EQ(idsOf(qe->getAllKYTPARTSComponents(-5)), Ids{});
    EXPECT_EQ(idsOf(qe->getAllKYTPARTSComponents(-4)), Ids({1021}));
    EXPECT_EQ(queryErrorOf([&] { idsOf(qe->getAllKYTPARTSComponents(-3)); }).id, 5002);

    // The array is the caller's to free with delete[]. Both slots name the root's item type, not
    // the component asked for: 1011 gives 1001 twice.
    long* info = qe->getItemIdInfo(1011);
    EXPECT_EQ(info[0], 1001);
    EXPECT_EQ(info[1], 1001);
    delete[] info;
}

TEST_P(EngineViews, MarkersTakeTheItemTypeOfTheirTable) {
    MarkerInfo items("T1", "ITEMID", "ITEMTYPEID", "VERSIONID");
    items.setItemTypeInfo(-211, qe.get());
    EXPECT_EQ(items.itemTypeId, -214);
    EXPECT_EQ(items.itemTypeViewId, -214);
    EXPECT_EQ(items.hasACL, 1);
    EXPECT_EQ(qe->getSendAllItemTypes(), 1);

    // The marker takes access control only when the component is the root and the column is
    // ITEMID. Each of the last two rows breaks one of these conditions, and all three still
    // resolve to item type 1001.
    const struct {
        long component;
        const char* itemIdColumn;
        short acl;
    } cases[] = {{1001, "ITEMID", 1}, {1001, "RTARGETITEMID", 0}, {1011, "ITEMID", 0}};
    for (const auto& c : cases) {
        MarkerInfo m("T2", c.itemIdColumn, "ITEMTYPEID", "VERSIONID");
        m.setItemTypeInfo(c.component, qe.get());
        EXPECT_EQ(m.itemTypeId, 1001);
        EXPECT_EQ(m.itemTypeViewId, 1001);
        // The column name given to the constructor is replaced by a single blank once the item
        // type is known.
        EXPECT_EQ(str(m.itemTypeIdColumn), " ");
        EXPECT_EQ(m.hasACL, c.acl) << c.component << c.itemIdColumn;
    }
}
