// The check a new item-type view passes before it is sent: its component
// views against the component types of its item type, at most one compare
// value per component view, and SMALLINT and INTEGER compare values as
// digits in range. Row filters the check turned on are turned off again
// when it fails, so that the caller's view can be sent once mended.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CacheFixture.h"
#include "TQAttrDefKYT.h"
#include "TQComponentTypeAttrGroupDefKYT.h"
#include "TQComponentTypeDefKYT.h"
#include "TQComponentTypeViewDefKYT.h"
#include "TQException.h"
#include "TQItemTypeDefKYT.h"
#include "TQItemTypeViewDefKYT.h"

using namespace cachetest;

namespace {

struct Refusal {
    unsigned long id = 0;
    std::string text;
};

Refusal refusalOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const TQException& e) {
        return {e.errorId(), std::string(e.text(0))};
    }
    return {};
}

TQAttrDefKYT* attr(tqDatastore* ds, const char* name, long memberId, unsigned short type = 3,
                   const char* compareValue = "") {
    auto* a = new TQAttrDefKYT(ds);
    a->setAttrGroupMemberName(name);
    a->setGroupMemberId(memberId);
    a->setType(type);
    a->setViewCompareValue(compareValue);
    return a;
}

TQComponentTypeAttrGroupDefKYT* group(tqDatastore* ds, const char* name, long id, TQAttrDefKYT* member) {
    auto* g = new TQComponentTypeAttrGroupDefKYT(ds);
    g->setName(name);
    g->setID(id);
    member->setAttrGroupName(name);
    g->addAttr(member);
    return g;
}

class ViewCheckTest : public CacheTest {
protected:
    // Claim (1000) with attributes Amount and Count and group Addr; its
    // child Part (1010) with attribute Note.
    void SetUp() override {
        CacheTest::SetUp();
        claim = std::make_unique<TQItemTypeDefKYT>(&ds);
        claim->setName("Claim");
        claim->setIntId(1000);
        claim->setComponentTypeId(1000);
        claim->addAttr(attr(&ds, "Amount", 1100, 3));
        claim->addAttr(attr(&ds, "Count", 1101, 4));
        claim->addAttrGroup(group(&ds, "Addr", 1200, attr(&ds, "Zip", 1102, 4)));
        auto* part = new TQComponentTypeDefKYT(&ds);
        part->setName("Part");
        part->setComponentTypeId(1010);
        part->addAttr(attr(&ds, "Note", 1103, 3));
        claim->addSubEntity(part);

        view = std::make_unique<TQItemTypeViewDefKYT>(&ds);
        view->setName("ClaimShort");
        view->setComponentTypeId(1000);
        partView = new TQComponentTypeViewDefKYT(&ds);
        partView->setName("PartShort");
        partView->setComponentTypeId(1010);
        view->addSubEntity(partView);
    }

    Refusal check(TQItemTypeDefKYT* itemType) {
        return refusalOf([&] { cache->validateItemTypeView(view.get(), itemType, flagged); });
    }

    std::unique_ptr<TQItemTypeDefKYT> claim;
    std::unique_ptr<TQItemTypeViewDefKYT> view;
    TQComponentTypeViewDefKYT* partView = nullptr;
    std::vector<TQComponentTypeDefKYT*> flagged;
};

}  // namespace

TEST_F(ViewCheckTest, EveryComponentViewMustShowWhatItsComponentTypeHolds) {
    EXPECT_EQ(check(claim.get()).id, 0u);  // nothing shown: accepted

    Refusal r = check(nullptr);  // no such item type
    EXPECT_EQ(r.id, 303u);
    EXPECT_NE(r.text.find("Invalid parameter compType, Component Type View Name = ClaimShort"), std::string::npos)
        << r.text;

    partView->addAttr(attr(&ds, "Note", 1103));
    partView->addAttr(attr(&ds, "Amount", 1100));  // Claim's, not Part's
    r = check(claim.get());
    EXPECT_EQ(r.id, 3841u);
    EXPECT_NE(r.text.find(" Attribute name = Amount"), std::string::npos) << r.text;

    auto* unknown = new TQComponentTypeAttrGroupDefKYT(&ds);
    unknown->setName("Other");
    unknown->setID(1201);
    view->addAttrGroup(unknown);
    r = check(claim.get());
    EXPECT_EQ(r.id, 3841u);
    EXPECT_NE(r.text.find(" Attribute Group Name = Other"), std::string::npos) << r.text;
}

TEST_F(ViewCheckTest, OneCompareValuePerComponentViewTurnsOnItsRowFilter) {
    view->addAttr(attr(&ds, "Amount", 1100, 3, "5"));
    partView->addAttr(attr(&ds, "Note", 1103, 3, "7"));
    EXPECT_EQ(check(claim.get()).id, 0u);
    EXPECT_EQ(view->isRowBasedFilterSet(), 1);
    EXPECT_EQ(partView->isRowBasedFilterSet(), 1);
    EXPECT_EQ(flagged.size(), 2u);

    // Checked again as it stands (the server call failed, nothing reset):
    // its own flag refuses the first compare value.
    Refusal r = check(claim.get());
    EXPECT_EQ(r.id, 4010u);
    EXPECT_NE(r.text.find("Amount, Attribute Compare Value = 5 ,Component Type View Name = ClaimShort"),
              std::string::npos)
        << r.text;
    // A caller whose server call failed turns off what the check turned on.
    PDatastoreDefCacheKYT::resetViewFlags(flagged);
    EXPECT_EQ(view->isRowBasedFilterSet(), 0);
    EXPECT_EQ(check(claim.get()).id, 0u);
}

TEST_F(ViewCheckTest, ASecondCompareValueIsRefusedAndTheFlagsOfTheFailedCheckGo) {
    partView->addAttr(attr(&ds, "Note", 1103, 3, "1"));  // checked after the root
    view->addAttr(attr(&ds, "Amount", 1100, 3, "5"));
    view->addAttrGroup(group(&ds, "Addr", 1200, attr(&ds, "Zip", 1102, 4, "9")));
    Refusal r = check(claim.get());
    EXPECT_EQ(r.id, 4010u);
    EXPECT_NE(r.text.find("Zip, Attribute Compare Value = 9"), std::string::npos) << r.text;
    EXPECT_EQ(view->isRowBasedFilterSet(), 0);
    EXPECT_EQ(partView->isRowBasedFilterSet(), 0);
    EXPECT_TRUE(flagged.empty());

    // A flag the caller set stays, and still refuses a compare value.
    std::unique_ptr<TQItemTypeViewDefKYT> own(new TQItemTypeViewDefKYT(&ds));
    own->setName("ClaimOwn");
    own->setComponentTypeId(1000);
    own->setRowBasedFilter(1);
    own->addAttr(attr(&ds, "Count", 1101, 4, "3"));
    r = refusalOf([&] { cache->validateItemTypeView(own.get(), claim.get(), flagged); });
    EXPECT_EQ(r.id, 4010u);
    EXPECT_EQ(own->isRowBasedFilterSet(), 1);
}

TEST_F(ViewCheckTest, SmallintAndIntegerCompareValuesAreDigitsInRange) {
    struct Case {
        unsigned short type;
        const char* value;
        unsigned long id;
    };
    const Case cases[] = {
        {3, "32767", 0},     {3, "0032767", 0},     {3, "32768", 3992},         {3, "-1", 5220},
        {3, "12a", 5220},    {3, " 1", 5220},       {4, "2147483647", 0},       {4, "2147483648", 3993},
        {4, "1.5", 5219},    {4, "+1", 5219},       {4, "99999999999999999999999", 3993},
        {5, "1.5", 0},       {1, "abc", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(refusalOf([&] { cache->validateCompareValue(static_cast<short>(c.type), c.value); }).id, c.id)
            << c.type << " " << c.value;
}
