// Projection lists and retrieval for federated callers: the component
// projections the get-item request carries, the refusals of lists that do
// not fit the definitions, and federated DDOs filled under the names of
// their mapped attributes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "../defs/ConnectedDefsFixture.h"
#include "ItemDouble.h"
#include "PRetrieveFedItemKYT.h"
#include "PRetrieveProjectionUtilKYT.h"
#include "TQAny.h"
#include "TQAttrDefKYT.h"
#include "TQAttrMapDef.h"
#include "TQComponentTypeViewDefKYT.h"
#include "TQDDO.h"
#include "TQItemTypeViewDefKYT.h"
#include "TQNVPair.h"
#include "TQPidKYT.h"
#include "TQSequentialCollection.h"
#include "tqAttrMapping.h"
#include "tqIterator.h"
#include "tqSchemaMapping.h"

namespace {

using tabracli::ResultColumn;
using tabracli::ResultValue;

ResultColumn col(const char* name, SQLSMALLINT type, SQLULEN size = 0) { return {name, type, size, 0, SQL_NULLABLE}; }
ResultValue text(const char* v) { return ResultValue::ofText(v); }
ResultValue num(long long v) { return ResultValue::ofInteger(v); }

template <class F>
unsigned long errorOf(F&& call) {
    try {
        call();
    } catch (const TQExceptionBase& e) {
        return e.errorId();
    }
    return 0;
}

class AttrMapping : public tqAttrMapping {};
class SchemaMapping : public tqSchemaMapping {};

class ProjectionTest : public defstest::ConnectedDefsTest {
protected:
    std::shared_ptr<lsdouble::ItemStore> items = std::make_shared<lsdouble::ItemStore>();
    long rootViewId = 0;
    long lineViewId = 2100;

    template <class F>
    static void run(F&& call) {
        try {
            call();
        } catch (const TQExceptionBase& e) {
            FAIL() << e.name() << " " << e.errorId() << " " << e.text(0);
        }
    }

    void SetUp() override {
        kyttest::ConnectTest::SetUp();
        store.install();
        fillModel();
        store.itemTypes.push_back({1100, "Invoice", 0});
        store.views.push_back({1100, 1100, "Invoice", 0});
        store.compTypes.push_back({1100, 1100, "Invoice"});
        store.compTypes.push_back({1101, 1100, "Line", 1100});
        store.compTypes.push_back({1102, 1100, "LineTax", 1101});
        store.compViews.push_back({2100, 1101, 1100, "Line"});
        store.compViews.push_back({2101, 1102, 1100, "LineTax", 2100});
        store.attrs.push_back({1300, "Total", 1300});
        store.attrs.push_back({1301, "Note", 1301});
        store.attrs.push_back({1320, "Qty", 1320});
        store.attrs.push_back({1330, "Rate", 1330});
        dsHolder = std::make_unique<defstest::DefsDatastore>();
        dsRef = dsHolder.get();
        dsRef->connect("VLOLIB", "bob", "bobpw", "");
        caching(1);
        giveAttributes();
        lsdouble::addItemProcedures(items);
        fillItems();
    }

    static TQAttrDefKYT* attr(const char* name, unsigned short type, long id, const char* qualified, long viewId) {
        auto* a = new TQAttrDefKYT();
        a->setName(name);
        a->setType(type);
        a->setGroupMemberId(id);
        a->setQualifiedName(qualified);
        a->setComponentViewId(viewId);
        a->setNullable(1);
        return a;
    }

    void giveAttributes() {
        int mustDelete = 0;
        TQItemTypeViewDefKYT* root = def().retrieveItemTypeView_RO("Invoice", mustDelete);
        ASSERT_NE(root, nullptr);
        rootViewId = root->getComponentViewId();
        root->setCardinalityMax(1);
        root->addAttr(attr("Total", 4, 1300, "Total", rootViewId));
        root->addAttr(attr("Note", 1, 1301, "Note", rootViewId));
        TQComponentTypeViewDefKYT* line = def().getComponentTypeView_RO("Line", mustDelete);
        ASSERT_NE(line, nullptr);
        line->setCardinalityMax(0);
        line->addAttr(attr("Qty", 3, 1320, "Line/Qty", lineViewId));
        TQComponentTypeViewDefKYT* tax = def().getComponentTypeView_RO("LineTax", mustDelete);
        ASSERT_NE(tax, nullptr);
        tax->addAttr(attr("Rate", 10, 1330, "Line/LineTax/Rate", 2101));
    }

    // Only the mapped attributes are columns: what a projected call returns.
    void fillItems() {
        tabracli::ResultRows root;
        root.columns = {col("ITEMID", SQL_CHAR, 26), col("COMPONENTID", SQL_CHAR, 18), col("VERSIONID", SQL_SMALLINT),
                        col("Total", SQL_INTEGER)};
        root.rows.push_back({text("A1"), text("C1"), num(1), num(42)});
        root.rows.push_back({text("A2"), text("C2"), num(1), num(7)});
        items->tables[rootViewId] = root;
        tabracli::ResultRows line;
        line.columns = {col("ITEMID", SQL_CHAR, 26), col("COMPONENTID", SQL_CHAR, 18), col("VERSIONID", SQL_SMALLINT),
                        col("PARENTCOMPID", SQL_CHAR, 18), col("Qty", SQL_SMALLINT)};
        line.rows.push_back({text("A1"), text("L1"), num(1), text("C1"), num(3)});
        line.rows.push_back({text("A1"), text("L2"), num(1), text("C1"), num(4)});
        items->tables[lineViewId] = line;
        items->below[rootViewId] = {{lineViewId}};
    }

    std::unique_ptr<TQDDO> invoice(const char* itemId, const char* objectType = nullptr) {
        std::unique_ptr<TQDDO> ddo(ds().createDDO("Invoice", 4));
        TQPidKYT pid(*static_cast<const TQPidKYT*>(ddo->getPidObject()));
        pid.setItemId(itemId);
        pid.setComponentId((std::string("C") + (itemId + 1)).c_str());
        pid.setVersionNumber("1");
        if (objectType != nullptr) pid.setObjectType(objectType);
        ddo->setPidObject(&pid);
        return ddo;
    }

    // Retrieves with one projection pair for the view of `names`.
    void retrieveProjected(TQDDO* ddo, const std::vector<const char*>& names, int isFed = 0) {
        TQSequentialCollection list;
        for (const char* n : names) list.addElement(TQAny(TQString(n)));
        TQNVPair projection("Invoice", TQAny(static_cast<tqCollection*>(&list)));
        TQNVPair options[] = {TQNVPair("RETRIEVE_OPTION", TQAny(0x20L)), TQNVPair("PROJECTION_LIST_SIZE", TQAny(1L)),
                              TQNVPair("PROJECTION_LIST", TQAny(static_cast<void*>(&projection))),
                              TQNVPair("isFed", TQAny(isFed))};
        ds().retrieveObject(ddo, options, 4);
    }

    const lsdouble::RequestedView& lastView() { return items->requests.back().views.at(0); }

    // Registers a mapping of the federated entity onto Invoice: Total as
    // "Amount", Line/Qty as "Quantity".
    void registerMapping(const char* name) {
        auto* mapping = new SchemaMapping();
        mapping->setName(name);
        const std::pair<const char*, const char*> pairs[] = {{"Amount", "Total"}, {"Quantity", "Line/Qty"}};
        for (const auto& [fedName, native] : pairs) {
            auto* one = new AttrMapping();
            auto* fed = new TQAttrMapDef();
            fed->setName(fedName);
            one->addMappedAttr(fed);
            auto* to = new TQAttrDefKYT();
            to->setName(native);
            to->setQualifiedName(native);
            one->addMapToAttr(to);
            mapping->addAttrMapping(one);
        }
        TQNVPair pair("SCHEMA", TQAny(static_cast<void*>(mapping)));
        ds().registerMapping(&pair);
    }
};

TEST_F(ProjectionTest, OneRootAttributeIsOneProjection) {
    auto ddo = invoice("A1");
    run([&] { retrieveProjected(ddo.get(), {"Total"}); });
    const lsdouble::RequestedView& v = lastView();
    EXPECT_EQ(v.projections, 1);
    ASSERT_EQ(v.projectionList.size(), 1u);
    EXPECT_EQ(v.projectionList[0].compViewId, rootViewId);
    EXPECT_EQ(v.projectionList[0].attrCount, 1);
    ASSERT_EQ(v.projectionList[0].attrs.size(), 1u);
    EXPECT_EQ(v.projectionList[0].attrs[0], std::make_pair(int32_t{1300}, int32_t{0}));
    EXPECT_EQ(static_cast<long>(ddo->getData(ddo->dataId("ATTR", "Total"))), 42);
}

TEST_F(ProjectionTest, MarkersAndRepeatsGiveTheAttributeCount) {
    struct Case {
        std::vector<const char*> names;
        int16_t count;
    } cases[] = {{{"TQ_KYT_ALL_ATTRS"}, 0},
                 {{"TQ_KYT_SYSTEM_ATTRS"}, 0},
                 {{"TQ_KYT_SYSTEM_ATTRS", "Total"}, 1},
                 {{"Total", "TQ_KYT_ALL_ATTRS", "Note"}, 0},
                 {{"Total", "Total"}, 1},
                 {{"Note", "Total"}, 2}};
    for (const Case& c : cases) {
        auto ddo = invoice("A1");
        run([&] { retrieveProjected(ddo.get(), c.names); });
        ASSERT_EQ(lastView().projectionList.size(), 1u);
        EXPECT_EQ(lastView().projectionList[0].attrCount, c.count) << c.names[0];
    }
    // Attributes go in the order of their names.
    EXPECT_EQ(lastView().projectionList[0].attrs[0].first, 1301);
}

TEST_F(ProjectionTest, MissingParentIsRefusedUnlessFederated) {
    auto ddo = invoice("A1");
    EXPECT_EQ(errorOf([&] { retrieveProjected(ddo.get(), {"Line/Qty"}); }), 5130u);
    EXPECT_TRUE(items->requests.empty());

    run([&] { retrieveProjected(ddo.get(), {"Line/Qty"}, 1); });
    const lsdouble::RequestedView& v = lastView();
    ASSERT_EQ(v.projections, 2);
    // "Invoice" comes before "Line": the root holds system attributes only.
    EXPECT_EQ(v.projectionList[0].compViewId, rootViewId);
    EXPECT_EQ(v.projectionList[0].attrCount, 0);
    EXPECT_EQ(v.projectionList[1].compViewId, lineViewId);
    ASSERT_EQ(v.projectionList[1].attrs.size(), 1u);
    EXPECT_EQ(v.projectionList[1].attrs[0].first, 1320);
}

TEST_F(ProjectionTest, ListsThatDoNotFitTheDefinitionsAreRefused) {
    struct Case {
        std::vector<const char*> names;
        unsigned long message;
    } cases[] = {{{"Nothing"}, 5131u},         {{"Qty"}, 5131u},           {{"Nowhere/Qty"}, 3898u},
                 {{"//"}, 7159u},              {{"Invoice/Line/Qty"}, 7159u}};
    for (const Case& c : cases) {
        auto ddo = invoice("A1");
        EXPECT_EQ(errorOf([&] { retrieveProjected(ddo.get(), c.names); }), c.message) << c.names[0];
    }
    EXPECT_TRUE(items->requests.empty());
}

TEST_F(ProjectionTest, AMarkerPathThroughAnUnknownComponentIsPassedOver) {
    // With four components the first names no component of the list: the
    // walk over the path must skip it.
    auto ddo = invoice("A1");
    run([&] { retrieveProjected(ddo.get(), {"Total", "Line/Qty", "Elsewhere/Line/LineTax/TQ_KYT_ALL_ATTRS"}); });
    EXPECT_EQ(lastView().projections, 3);
}

TEST_F(ProjectionTest, ALaterListForAViewReplacesItsTable) {
    PRetrieveProjectionUtilKYT util(&def());
    TQSequentialCollection first, second;
    first.addElement(TQAny(TQString("Total")));
    second.addElement(TQAny(TQString("Note")));
    TQNVPair one("Invoice", TQAny(static_cast<tqCollection*>(&first)));
    TQNVPair two("Invoice", TQAny(static_cast<tqCollection*>(&second)));
    run([&] { util.processProjectionList(&one, 1, 0); });
    run([&] { util.processProjectionList(&two, 1, 0); });
    PProjectionTableKYT* table = util.getProjectionTable(TQString("Invoice"));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->size(), 1u);
    EXPECT_EQ(table->begin()->second->attributes, (std::set<std::string>{"Note"}));
    EXPECT_EQ(util.getNumOfProjections(1100, lineViewId), 0);
    EXPECT_EQ(util.getNumOfProjections(1100, rootViewId), 1);

    TQNVPair unknown("NoSuchView", TQAny(static_cast<tqCollection*>(&first)));
    EXPECT_EQ(errorOf([&] { util.processProjectionList(&unknown, 1, 0); }), 7134u);
    TQNVPair notList("Invoice", TQAny(5L));
    EXPECT_EQ(errorOf([&] { util.processProjectionList(&notList, 1, 0); }), 7137u);
}

// ---------------------------------------------------------------- federated

TEST_F(ProjectionTest, FederatedBatchesOfOneViewAllSucceed) {
    registerMapping("FedInv;srv;Invoice");
    std::vector<std::unique_ptr<TQDDO>> held;
    TQSequentialCollection coll;
    for (int i = 0; i < 351; ++i) {
        held.push_back(invoice(i == 0 ? "A1" : i == 350 ? "A2" : ("B" + std::to_string(i)).c_str(), "FedInv;srv;Invoice"));
        coll.addElement(TQAny(static_cast<tqDataObjectBase*>(held.back().get())));
    }
    TQNVPair noOption("NO_SUCH_OPTION", TQAny(1L));
    run([&] { ds().retrieveObjects(&coll, &noOption, 1, nullptr); });
    ASSERT_EQ(items->requests.size(), 2u);
    // Mapped attributes only; the root with its mapped attribute, the child
    // view with its own.
    const lsdouble::RequestedView& v = items->requests[1].views.at(0);
    ASSERT_EQ(v.projections, 2);
    EXPECT_EQ(v.projectionList[0].attrs.at(0).first, 1300);
    EXPECT_EQ(v.projectionList[1].attrs.at(0).first, 1320);
    // Option pairs without "RETRIEVE_OPTION" retrieve with 33: level 3.
    EXPECT_EQ(items->requests[0].level, 3);

    TQDDO& first = *held[0];
    const unsigned short amount = first.dataId("Amount");
    ASSERT_NE(amount, 0);
    EXPECT_EQ(static_cast<long>(first.getData(amount)), 42);
    const unsigned short quantity = first.dataId("Quantity");
    ASSERT_NE(quantity, 0);
    EXPECT_EQ(static_cast<unsigned short>(first.getDataPropertyByName(quantity, "type")), 1024);
    auto* values = static_cast<tqCollection*>(first.getData(quantity));
    ASSERT_NE(values, nullptr);
    ASSERT_EQ(values->cardinality(), 2u);
    std::unique_ptr<tqIterator> it(values->createIterator());
    EXPECT_EQ(static_cast<short>(*it->next()), 3);
    EXPECT_EQ(static_cast<short>(*it->next()), 4);
    EXPECT_EQ(static_cast<long>(held[350]->getData(held[350]->dataId("Amount"))), 7);
}

TEST_F(ProjectionTest, FederatedOptionPairsReduceToOneWord) {
    PRetrieveFedItemKYT retriever(&ds(), ds().getTxManagerKYT());
    TQNVPair other("NO_SUCH_OPTION", TQAny(1L));
    EXPECT_EQ(retriever.parseTQNVPair(&other, 1), 33);
    TQNVPair zero[] = {TQNVPair("RETRIEVE_OPTION", TQAny(0L)), TQNVPair("RETRIEVE_OPTION", TQAny(4L))};
    EXPECT_EQ(retriever.parseTQNVPair(zero, 2), 33);
    TQNVPair four[] = {other, TQNVPair("RETRIEVE_OPTION", TQAny(4L))};
    EXPECT_EQ(retriever.parseTQNVPair(four, 2), 4);
    EXPECT_EQ(retriever.parseTQNVPair(nullptr, 0), 33);

    // Exactly one of system attributes (4) and mapped attributes (2).
    PRetrieveFedOptionsKYT options;
    for (const auto& [word, system, mapped] : {std::tuple{6L, 1, 0}, {0L, 0, 1}, {4L, 1, 0}, {2L, 0, 1}}) {
        options.parseOptions(word);
        EXPECT_EQ(options.isSet(4), system) << word;
        EXPECT_EQ(options.isSet(2), mapped) << word;
        EXPECT_EQ(options.isSet(32), 1);
        EXPECT_EQ(options.getLevel(), 3);
    }
}

TEST_F(ProjectionTest, FederatedTypeWithoutMappingIs476) {
    auto ddo = invoice("A1", "Unmapped;srv;Invoice");
    EXPECT_EQ(errorOf([&] { ds().retrieveObject(ddo.get(), 0L); }), 476u);
    EXPECT_TRUE(items->requests.empty());

    // System attributes only (bit 4) need no mapping.
    items->tables[rootViewId].columns.resize(3);
    for (auto& row : items->tables[rootViewId].rows) row.resize(3);
    items->below.clear();
    run([&] { ds().retrieveObject(ddo.get(), 4L); });
    ASSERT_EQ(items->requests.size(), 1u);
    EXPECT_EQ(items->requests[0].views.at(0).projectionList.at(0).attrCount, 0);
}

}  // namespace
