// Item retrieval end to end: the datastore's retrieve operations, the
// get-item request the library server receives, and the DDOs filled from its
// result sets, children, system properties and parts included.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../defs/ConnectedDefsFixture.h"
#include "../session/DatastoreAccess.h"
#include "TQItemTypeDefKYT.h"
#include "PResourceMetaKYT.h"
#include "TQRMInfoKYT.h"
#include "TQReplicaInfoKYT.h"
#include "TQComponentTypeAttrGroupDefKYT.h"
#include "ItemDouble.h"
#include "LinkDouble.h"
#include "PLink.h"
#include "PLinkCRUDKYT.h"
#include "PVector.h"
#include "TQLink.h"
#include "PRetrieveCastsKYT.h"
#include "PRetrieveItemKYT.h"
#include "TQAny.h"
#include "TQAttrDefKYT.h"
#include "TQByteArray.h"
#include "TQChildCollection.h"
#include "TQComponentTypeViewDefKYT.h"
#include "TQDDO.h"
#include "TQDate.h"
#include "TQDecimal.h"
#include "TQImageKYT.h"
#include "TQItemTypeViewDefKYT.h"
#include "TQLobKYT.h"
#include "TQNVPair.h"
#include "TQParts.h"
#include "TQPidKYT.h"
#include "TQSequentialCollection.h"
#include "TQStreamKYT.h"
#include "TQTextKYT.h"
#include "TQTime.h"
#include "TQTimestamp.h"
#include "TQVideoStreamKYT.h"
#include "tqXDO.h"
#include "tqIterator.h"

namespace {

using tabracli::ResultColumn;
using tabracli::ResultValue;

// Size and scale default to 0 for the types that are named without them here, such as SQL_INTEGER
// or SQL_DOUBLE. Each column is described as nullable, so any cell of a row may be null(), as most
// cells of the A1002 row in fillItems() are.
ResultColumn col(const char* name, SQLSMALLINT type, SQLULEN size = 0, SQLSMALLINT scale = 0) {
    return {name, type, size, scale, SQL_NULLABLE};
}
ResultValue text(const char* v) { return ResultValue::ofText(v); }
ResultValue num(long long v) { return ResultValue::ofInteger(v); }
ResultValue real(double v) { return ResultValue::ofReal(v); }
// A default-made ResultValue stands for an SQL NULL. That differs from text(""), a value that is
// present but empty; the tests below use both.
ResultValue null() { return ResultValue{}; }

// What failure() caught. An errorId of 0 with an empty className means that the call returned
// without a TQExceptionBase.
struct Failure {
    unsigned long errorId = 0;
    std::string className;
};
// Turns a TQExceptionBase into plain values that can be compared. The class name is copied into a
// string while the exception is still alive, since the Failure outlives the catch block. A call
// that does not throw gives errorId 0, so a check such as errorId == 491 also fails when nothing
// was raised. Exceptions of other kinds pass through to the test framework.
template <class F>
Failure failure(F&& call) {
    try {
        call();
    } catch (const TQExceptionBase& e) {
        return {e.errorId(), std::string(e.name())};
    }
    return {};
}

// Base fixture of the retrieval tests. SetUp() fills the definition store, connects a datastore,
// puts attributes on the cached views and then gives the library server result sets keyed by
// component view id. A test changes the rows or the return codes in items, calls
// ds().retrieveObject() or retrieveObjects(), and looks both at the DDOs and at the requests that
// items recorded. The fixtures further down derive from it and rely on the whole set-up having
// run.
class RetrieveItemTest : public defstest::ConnectedDefsTest {
protected:
    // A failure shows the system's exception text rather than an unknown one.
    template <class F>
    static void run(F&& call) {
        try {
            call();
        } catch (const TQExceptionBase& e) {
            // FAIL() returns from the function it stands in, which is run() and not the test.
            // After a failed run() the test body therefore goes on, and the checks that follow may
            // report further failures caused by the first.
            FAIL() << e.name() << " " << e.errorId() << " " << e.text(0);
        }
    }

    // Shared with the procedures that addItemProcedures() registers. A test can therefore change
    // tables, parts or returnCode after SetUp() and the next call sees the change, and it can read
    // back the requests the calls left here.
    std::shared_ptr<lsdouble::ItemStore> items = std::make_shared<lsdouble::ItemStore>();
    // The component view id of Invoice, read from the definition cache by giveAttributes(). It is
    // the key of the root result set in items->tables, so it stays 0 and useless until that
    // function has run.
    long rootViewId = 0;

    void SetUp() override {
        // ConnectTest's set-up is called by name and not ConnectedDefsTest's, so this function
        // does its own installing, filling of the model and connecting. The rows for Invoice,
        // Folio and Photo go into the store before giveAttributes(), which asserts that the views
        // of Invoice, Line, LineTax and Folio can be found.
        kyttest::ConnectTest::SetUp();
        store.install();
        fillModel();
        store.itemTypes.push_back({1100, "Invoice", 0});
        store.itemTypes.push_back({1150, "Folio", 2});
        store.itemTypes.push_back({1200, "Photo", 1});
        store.views.push_back({1100, 1100, "Invoice", 0});
        store.views.push_back({1150, 1150, "Folio", 2});
        store.views.push_back({1200, 1200, "Photo", 1});
        store.compTypes.push_back({1100, 1100, "Invoice"});
        store.compTypes.push_back({1101, 1100, "Line", 1100});
        store.compTypes.push_back({1102, 1100, "LineTax", 1101});
        store.compTypes.push_back({1150, 1150, "Folio"});
        store.compTypes.push_back({1200, 1200, "Photo"});
        store.compViews.push_back({2100, 1101, 1100, "Line"});
        store.compViews.push_back({2101, 1102, 1100, "LineTax", 2100});
        // The names behind the ACLCODE cells. A code with no entry here, such as 1699 in the
        // hardening tests, has no name and is expected to give an empty one.
        store.acls[1600] = "Ledger";
        store.acls[1601] = "Archive";
        store.attrs.push_back({1300, "Total", 1300});
        dsHolder = std::make_unique<defstest::DefsDatastore>();
        dsRef = dsHolder.get();
        dsRef->connect("VLOLIB", "bob", "bobpw", "");
        caching(1);
        // Has to come before fillItems(), which stores the root rows under the rootViewId found
        // here. With the id still 0 the rows would lie under a key that a retrieve of Invoice does
        // not ask for, and each item would count as not found.
        giveAttributes();
        lsdouble::addItemProcedures(items);
        fillItems();
    }

    // Makes a new attribute definition that each caller passes straight on to addAttr(). The type
    // number shows up again on a filled DDO: Total is made with type 4, and the data item's "type"
    // property is later expected to be 4. The scale and the null setting can be left out for
    // attributes that are nullable and have no decimal places.
    static TQAttrDefKYT* attr(const char* name, unsigned short type, long id, short scale = 0, int nullable = 1) {
        auto* a = new TQAttrDefKYT();
        a->setName(name);
        a->setType(type);
        a->setGroupMemberId(id);
        a->setScale(scale);
        a->setNullable(nullable);
        return a;
    }

    // The definition cache does not read a view's attributes yet: the test
    // puts them on the views the cache holds.
    void giveAttributes() {
        int mustDelete = 0;
        // mustDelete reports whether the caller has to delete the view. The assertion on 0
        // matters: the view then belongs to the cache, and the attributes added below are still
        // there when a later retrieve asks the cache for Invoice. On a copy of the caller's own
        // they would be lost.
        TQItemTypeViewDefKYT* root = def().retrieveItemTypeView_RO("Invoice", mustDelete);
        ASSERT_NE(root, nullptr);
        ASSERT_EQ(mustDelete, 0);
        rootViewId = root->getComponentViewId();
        // The last argument makes Total the one attribute here that is not nullable, which the
        // first test reads back through the "nullable" property.
        root->addAttr(attr("Total", 4, 1300, 0, 0));
        root->addAttr(attr("Note", 1, 1301));
        root->addAttr(attr("Price", 6, 1302, 2));
        root->addAttr(attr("Rate", 10, 1303));
        root->addAttr(attr("Born", 7, 1304));
        root->addAttr(attr("At", 8, 1305));
        root->addAttr(attr("Stamp", 9, 1306));
        root->addAttr(attr("Count", 3, 1307));
        root->addAttr(attr("Scan", 18, 1308));
        root->addAttr(attr("Body", 19, 1309));
        root->addAttr(attr("Ratio", 5, 1310));
        TQComponentTypeViewDefKYT* line = def().getComponentTypeView_RO("Line", mustDelete);
        ASSERT_NE(line, nullptr);
        line->addAttr(attr("Qty", 3, 1320));
        TQComponentTypeViewDefKYT* tax = def().getComponentTypeView_RO("LineTax", mustDelete);
        ASSERT_NE(tax, nullptr);
        // The root has an attribute named Rate as well, with the id 1303. The rows hold 2.25 for
        // the root and 0.19 for the tax line, so the checks also show that a column is matched
        // against the attributes of its own view.
        tax->addAttr(attr("Rate", 10, 1330));
        TQItemTypeViewDefKYT* folio = def().retrieveItemTypeView_RO("Folio", mustDelete);
        ASSERT_NE(folio, nullptr);
        folio->addAttr(attr("Title", 1, 1340));
    }

    // Stores one result set for each component view: the root, Line and LineTax. Calling it again
    // puts back the normal rows and the child views after rootTable() has replaced them, which the
    // hardening tests use to show that the datastore still works.
    void fillItems() {
        tabracli::ResultRows root;
        // Total's column is named ATTR0000001300 after its id 1300, while the other attribute
        // columns carry the attribute's own name. Both ways of naming a column must lead to the
        // right data item. The columns up to CREATED are not attributes of the view: they feed the
        // pid and the system properties.
        root.columns = {col("ITEMID", SQL_CHAR, 26),        col("COMPONENTID", SQL_CHAR, 18),
                        col("VERSIONID", SQL_SMALLINT),     col("SEMANTICTYPE", SQL_INTEGER),
                        col("ACLCODE", SQL_INTEGER),        col("CREATETS", SQL_TYPE_TIMESTAMP, 26, 6),
                        col("CREATEUSERID", SQL_CHAR, 32),  col("LASTCHANGEDTS", SQL_TYPE_TIMESTAMP, 26, 6),
                        col("LASTCHANGEDUSERID", SQL_CHAR, 32), col("USERID", SQL_CHAR, 32),
                        col("CREATED", SQL_TYPE_TIMESTAMP, 26, 6), col("ATTR0000001300", SQL_INTEGER),
                        col("Note", SQL_VARCHAR, 40),       col("Price", SQL_DECIMAL, 9, 2),
                        col("Rate", SQL_DOUBLE),            col("Born", SQL_TYPE_DATE),
                        col("At", SQL_TYPE_TIME),           col("Stamp", SQL_TYPE_TIMESTAMP, 26, 6),
                        col("Count", SQL_SMALLINT),         col("Scan", SQL_BLOB),
                        col("Body", SQL_CLOB),              col("Ratio", SQL_FLOAT)};
        // The cells stand in the order of the columns above, so a cell added or left out would
        // shift the rest of the row. The bytes for Scan are given with an explicit length of 3,
        // because the middle byte is zero and a plain C string would end there; the first test
        // expects a length of 3 back.
        root.rows.push_back({text("A1001"), text("C1001"), num(1), num(1), num(1600),
                             text("2026-01-02 03:04:05.000006"), text("ada"), text("2026-02-03 04:05:06.000007"),
                             text("bob"), text("carl"), text("2026-03-04 05:06:07.000008"), num(42), text("first"),
                             real(12.5), real(2.25), text("2026-04-05"), text("10:11:12"),
                             text("2026-05-06 07:08:09.000010"), num(7), ResultValue::ofBytes(std::string("\x01\x00\x02", 3)),
                             text("body text"), real(0.5)});
        // A row with the identifying cells, the semantic type, the ACL and Total filled and the
        // rest null. NullDateAndTimeReplaceEarlierValues uses it to check what null cells do to a
        // DDO that already holds values.
        root.rows.push_back({text("A1002"), text("C1002"), num(1), num(4), num(1600), null(), null(), null(), null(),
                             null(), null(), num(5), null(), null(), null(), null(), null(), null(), null(), null(),
                             null(), null()});
        items->tables[rootViewId] = root;
        tabracli::ResultRows line;
        line.columns = {col("ITEMID", SQL_CHAR, 26), col("COMPONENTID", SQL_CHAR, 18), col("VERSIONID", SQL_SMALLINT),
                        col("PARENTCOMPID", SQL_CHAR, 18), col("Qty", SQL_SMALLINT)};
        // PARENTCOMPID ties a child row to the component id of its parent row. Both lines name
        // C1001, the root's component; the tax row below names L2, so T1 belongs to the second
        // line and the first has no tax.
        line.rows.push_back({text("A1001"), text("L1"), num(1), text("C1001"), num(3)});
        line.rows.push_back({text("A1001"), text("L2"), num(1), text("C1001"), num(4)});
        items->tables[2100] = line;
        tabracli::ResultRows tax;
        tax.columns = {col("ITEMID", SQL_CHAR, 26), col("COMPONENTID", SQL_CHAR, 18), col("VERSIONID", SQL_SMALLINT),
                       col("PARENTCOMPID", SQL_CHAR, 18), col("Rate", SQL_DOUBLE)};
        tax.rows.push_back({text("A1001"), text("T1"), num(1), text("L2"), real(0.19)});
        items->tables[2101] = tax;
        // The views below the root, one list for each level: Line first, then LineTax. The order
        // matters because a LineTax row can only be hung under a Line that has already been read.
        items->below[rootViewId] = {{2100}, {2101}};
    }

    // Makes an unread Invoice DDO whose pid names the item. The component id is derived from the
    // item id when that begins with A: "A1001" gives "C1001", which matches the rows in
    // fillItems(). Any other id, such as "B7" or "B12", gets "C0" and stands for an item the
    // server does not have. The pid is copied, changed and set again because getPidObject() gives
    // const access.
    std::unique_ptr<TQDDO> invoice(const char* itemId) {
        std::unique_ptr<TQDDO> ddo(ds().createDDO("Invoice", 4));
        TQPidKYT pid(*static_cast<const TQPidKYT*>(ddo->getPidObject()));
        pid.setItemId(itemId);
        pid.setComponentId(itemId[0] == 'A' ? (std::string("C") + (itemId + 1)).c_str() : "C0");
        pid.setVersionNumber("1");
        ddo->setPidObject(&pid);
        return ddo;
    }

    static TQAny item(TQDDO& ddo, const char* name) { return ddo.getData(ddo.dataId("ATTR", name)); }
    // Gives null when the DDO has no child data item of that name, so a test can tell a missing
    // collection from an empty one. Ask for it again after another retrieve, because that replaces
    // the children.
    static TQChildCollection* children(TQDDO& ddo, const char* name) {
        const unsigned short id = ddo.dataId("CHILD", name);
        if (id == 0) return nullptr;
        return dynamic_cast<TQChildCollection*>(static_cast<tqCollection*>(ddo.getData(id)));
    }
    // Lists the members in the collection's order. A member that is not a TQDDO becomes a null
    // entry, so the size still counts it. The collection must not be null.
    static std::vector<TQDDO*> members(tqCollection* coll) {
        std::vector<TQDDO*> out;
        std::unique_ptr<tqIterator> it(coll->createIterator());
        while (it->more()) out.push_back(dynamic_cast<TQDDO*>(static_cast<tqDataObjectBase*>(it->next()->value())));
        return out;
    }
    // The property holds a name and value pair; the two are joined with a slash, giving for
    // example "RETRIEVE/SUCCESS" or "RETRIEVE/FAIL". The text is copied into the result within the
    // same expression, before the temporaries it is read from are gone.
    static std::string lastOperation(TQDDO& ddo) {
        const TQNVPair pair = static_cast<TQNVPair>(ddo.getPropertyByName("last_operation"));
        return std::string(static_cast<const char*>(pair.getName())) + "/" +
               static_cast<const char*>(pair.getValue().toString());
    }
};

TEST_F(RetrieveItemTest, FillsValuesChildrenPidAndSystemProperties) {
  // The whole body is inside a lambda so that an exception from one of the getters or casts is
  // reported with its own text. An ASSERT leaves the lambda, which here amounts to leaving the
  // test.
  run([&] {
    auto ddo = invoice("A1001");
    // Level 3 without links: every depth with its values.
    run([&] { ds().retrieveObject(ddo.get(), 0x20); });

    EXPECT_EQ(lastOperation(*ddo), "RETRIEVE/SUCCESS");
    EXPECT_EQ(static_cast<long>(item(*ddo, "Total")), 42);
    EXPECT_EQ(static_cast<TQString>(item(*ddo, "Note")), TQString("first"));
    // The column is a decimal with two places and the attribute has scale 2. The comparison goes
    // through a double, so it checks the value and not the number of places; the decimal tests at
    // the end do that.
    EXPECT_DOUBLE_EQ(static_cast<TQDecimal>(item(*ddo, "Price")).toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(static_cast<double>(item(*ddo, "Rate")), 2.25);
    EXPECT_EQ(item(*ddo, "Born").toString(), TQAny(TQDate::fromString("2026-04-05")).toString());
    // The row writes the time with colons, 10:11:12, and the expected value is built from the
    // dotted form. Comparing the texts of two values, and not the input, keeps the check
    // independent of how the server writes a time.
    EXPECT_EQ(item(*ddo, "At").toString(), TQAny(TQTime::fromString("10.11.12")).toString());
    EXPECT_FALSE(item(*ddo, "Stamp").isNull());
    EXPECT_FLOAT_EQ(static_cast<float>(item(*ddo, "Ratio")), 0.5f);
    EXPECT_EQ(static_cast<short>(item(*ddo, "Count")), 7);
    EXPECT_EQ(static_cast<TQByteArray>(item(*ddo, "Scan")).length(), 3);
    EXPECT_EQ(static_cast<TQString>(item(*ddo, "Body")), TQString("body text"));
    const unsigned short total = ddo->dataId("ATTR", "Total");
    EXPECT_EQ(static_cast<unsigned short>(ddo->getDataPropertyByName(total, "type")), 4);
    EXPECT_EQ(static_cast<int>(ddo->getDataPropertyByName(total, "nullable")), 0);

    // The DDO was made with 4 as its semantic type, while the row says 1. The expected 1 shows
    // that the server's value has replaced the one chosen when the DDO was created.
    EXPECT_EQ(static_cast<long>(ddo->getPropertyByName("semantic-type")), 1);
    EXPECT_EQ(static_cast<unsigned short>(ddo->getPropertyByName("item-type")), 1);
    // The row carries the code 1600; the property holds the name that the ACL store gives for it.
    EXPECT_EQ(static_cast<TQString>(ddo->getPropertyByName("SYSROOTATTRS.ACLCODE")), TQString("Ledger"));
    EXPECT_EQ(static_cast<TQString>(ddo->getPropertyByName("SYSROOTATTRS.CREATEUSERID")), TQString("ada"));
    EXPECT_EQ(static_cast<TQString>(ddo->getPropertyByName("SYSROOTATTRS.LASTCHANGEDUSERID")), TQString("bob"));
    EXPECT_EQ(ddo->getPropertyByName("SYSROOTATTRS.CREATETS").typeCode(), TQAny(TQTimestamp()).typeCode());
    // The time stamps hold the rows' times to the microsecond.
    auto stamp = [&](const char* name) {
        return std::string(static_cast<const char*>(static_cast<TQTimestamp>(ddo->getPropertyByName(name)).asString()));
    };
    EXPECT_EQ(stamp("SYSROOTATTRS.CREATETS"), "2026-01-02-03.04.05.000006");
    EXPECT_EQ(stamp("SYSROOTATTRS.LASTCHANGEDTS"), "2026-02-03-04.05.06.000007");
    EXPECT_EQ(static_cast<TQString>(ddo->getPropertyByName("Checked_Out_UserID")), TQString("carl"));
    EXPECT_FALSE(ddo->getPropertyByName("Checked_Out_TS").isNull());
    // The option word is kept on the DDO as it was passed. DatastoreDefaultsTheOptionWord shows
    // what is kept when the caller passes none or 0.
    EXPECT_EQ(static_cast<long>(ddo->getPropertyByName("last-retrieve-opt")), 0x20);

    TQChildCollection* lines = children(*ddo, "Line");
    ASSERT_NE(lines, nullptr);
    auto lineDDOs = members(lines);
    ASSERT_EQ(lineDDOs.size(), 2u);
    EXPECT_EQ(static_cast<short>(item(*lineDDOs[0], "Qty")), 3);
    auto* linePid = static_cast<const TQPidKYT*>(lineDDOs[1]->getPidObject());
    EXPECT_EQ(const_cast<TQPidKYT*>(linePid)->getComponentId(), TQString("L2"));
    // A child's pid carries the component view id 2100 as its component type id, not the id 1101
    // of the component type itself.
    EXPECT_EQ(const_cast<TQPidKYT*>(linePid)->getComponentTypeId(), TQString("2100"));
    EXPECT_EQ(lineDDOs[1]->getParent(), ddo.get());
    TQChildCollection* taxes = children(*lineDDOs[1], "LineTax");
    ASSERT_NE(taxes, nullptr);
    auto taxDDOs = members(taxes);
    ASSERT_EQ(taxDDOs.size(), 1u);
    EXPECT_DOUBLE_EQ(static_cast<double>(item(*taxDDOs[0], "Rate")), 0.19);
    // The first line has no tax row, yet the collection has to exist and be empty: members() would
    // not survive a null one.
    EXPECT_EQ(members(children(*lineDDOs[0], "LineTax")).size(), 0u);

    // A second retrieval replaces the children instead of adding to them;
    // at level 4 the children come without values and the grandchildren
    // find no parent.
    run([&] { ds().retrieveObject(ddo.get()); });
    auto again = members(children(*ddo, "Line"));
    ASSERT_EQ(again.size(), 2u);
    EXPECT_TRUE(item(*again[0], "Qty").isNull());
    EXPECT_EQ(members(children(*again[1], "LineTax")).size(), 0u);
  });
}

// One item with the default options must give one get-item request with one view holding one item.
// The server side has already taken the request apart into fields, so a value written in the wrong
// place shows up as a wrong field here. Level 4 follows from the default option word of 64.
TEST_F(RetrieveItemTest, RequestCarriesTheViewsAndItemsInOrder) {
    auto ddo = invoice("A1001");
    ds().retrieveObject(ddo.get());
    ASSERT_EQ(items->requests.size(), 1u);
    const lsdouble::GetItemRequest& r = items->requests[0];
    EXPECT_EQ(r.release, "8.3.0.00");
    EXPECT_TRUE(r.hasFlags);
    EXPECT_EQ(r.flags, 0);
    EXPECT_EQ(r.viewCount, 1);
    EXPECT_EQ(r.level, 4);
    ASSERT_EQ(r.views.size(), 1u);
    EXPECT_EQ(r.views[0].itemTypeViewId, 1100);
    EXPECT_EQ(r.views[0].compViewId, rootViewId);
    // The request names the component view in two places, and both have to carry the root view's
    // id when the root itself is asked for.
    EXPECT_EQ(r.views[0].compViewIdAgain, rootViewId);
    EXPECT_EQ(r.views[0].child, 0);
    EXPECT_EQ(r.views[0].projections, 0);
    ASSERT_EQ(r.views[0].items.size(), 1u);
    EXPECT_EQ(r.views[0].items[0].marker, 1051);
    EXPECT_EQ(r.views[0].items[0].version, 1);
    EXPECT_EQ(r.views[0].items[0].itemId, "A1001");
    EXPECT_EQ(r.views[0].items[0].compId, "C1001");
    EXPECT_EQ(r.views[0].items[0].itemRequest, 1);
}

TEST_F(RetrieveItemTest, FlagsFollowTheOptions) {
    auto ddo = invoice("A1001");
    // The word 0x40 on its own gives flags of 0, as the previous test shows with the default word
    // 64, which is 0x40. The expected 5 therefore comes from the bits 0x8000 and 0x20000 together.
    ds().retrieveObject(ddo.get(), 0x8000 | 0x20000 | 0x40);
    ASSERT_EQ(items->requests.size(), 1u);
    EXPECT_EQ(items->requests[0].flags, 5);
}

// One call carries up to 350 items of a view, so 351 items need a second call with a single one.
// The first and the last DDO both name A1001, which puts a findable item into each call; those
// between name B1 to B349, for which there is no row. Some items found is enough for the retrieve
// not to raise an error, and the missing ones are told apart by their own last operation.
TEST_F(RetrieveItemTest, ThreeHundredFiftyOneMakeTwoCalls) {
    std::vector<std::unique_ptr<TQDDO>> held;
    TQSequentialCollection coll;
    for (int i = 0; i < 351; ++i) {
        // held owns the DDOs, and the collection gets plain pointers to them. held is declared
        // first, so at the end of the test the collection goes before the objects it points to.
        held.push_back(invoice(i == 0 || i == 350 ? "A1001" : ("B" + std::to_string(i)).c_str()));
        coll.addElement(TQAny(static_cast<tqDataObjectBase*>(held.back().get())));
    }
    run([&] { ds().retrieveObjects(&coll, 0, nullptr); });
    ASSERT_EQ(items->requests.size(), 2u);
    EXPECT_EQ(items->requests[0].views[0].items.size(), 350u);
    EXPECT_EQ(items->requests[1].views[0].items.size(), 1u);
    EXPECT_EQ(lastOperation(*held[0]), "RETRIEVE/SUCCESS");
    EXPECT_EQ(lastOperation(*held[1]), "RETRIEVE/FAIL");
    EXPECT_EQ(lastOperation(*held[350]), "RETRIEVE/SUCCESS");
}

TEST_F(RetrieveItemTest, NothingFoundIs491UnlessAsked) {
    auto ddo = invoice("A9999");
    // When none of the requested items is found the retrieve raises 491, but the DDO is marked as
    // failed all the same, so the state can be read after the exception.
    auto e = failure([&] { ds().retrieveObject(ddo.get()); });
    EXPECT_EQ(e.errorId, 491u);
    EXPECT_EQ(lastOperation(*ddo), "RETRIEVE/FAIL");

    // The same missing item with the option set raises nothing. The option word is passed as a
    // pair too, here 64, the value a call without options uses.
    TQNVPair options[] = {TQNVPair("NO_ERROR_IF_NOT_FOUND", TQAny(1L)), TQNVPair("RETRIEVE_OPTION", TQAny(64L))};
    run([&] { ds().retrieveObject(ddo.get(), options, 2); });
    // The array belongs to the caller, and the call must leave its entries as they were.
    EXPECT_EQ(static_cast<TQString>(options[0].getName()), TQString("NO_ERROR_IF_NOT_FOUND"));

    // A null option array parses nothing: level 0, no result set, 491.
    auto none = failure([&] { ds().retrieveObject(ddo.get(), nullptr, 0); });
    EXPECT_EQ(none.errorId, 491u);
    EXPECT_EQ(items->requests.back().level, 0);
}

// The return code chooses the message, and for 7001 the SQL code then chooses the exception class:
// both rows give 3602, but -433 raises a plain TQException and -1 a TQDatastoreAccessError.
// Callers that catch by class depend on this distinction.
TEST_F(RetrieveItemTest, ServerErrorsMapByReturnAndSqlCode) {
    struct Case {
        long rc, sql;
        unsigned long message;
        const char* kind;
    } cases[] = {{7023, -803, 3609, "TQDataObjectAlreadyExists"},
                 {7105, 100, 3601, "TQDataObjectNotFound"},
                 {7001, -433, 3602, "TQException"},
                 {7001, -1, 3602, "TQDatastoreAccessError"}};
    for (const Case& c : cases) {
        items->returnCode = c.rc;
        items->sqlCode = c.sql;
        auto ddo = invoice("A1001");
        auto e = failure([&] { ds().retrieveObject(ddo.get()); });
        EXPECT_EQ(e.errorId, c.message) << c.rc;
        EXPECT_EQ(e.className, c.kind) << c.rc;
    }
    // The datastore is usable afterwards: the failed calls rolled back.
    items->returnCode = 0;
    auto ddo = invoice("A1001");
    ds().retrieveObject(ddo.get());
    EXPECT_EQ(lastOperation(*ddo), "RETRIEVE/SUCCESS");
}

TEST_F(RetrieveItemTest, DatastoreChecksItsArguments) {
    TQSequentialCollection coll;
    // The null is cast so that TQAny holds an object pointer that happens to be null, and not some
    // other kind of value. A null member gives 5240, a null collection 385.
    coll.addElement(TQAny(static_cast<tqDataObjectBase*>(nullptr)));
    EXPECT_EQ(failure([&] { ds().retrieveObjects(&coll); }).errorId, 5240u);
    EXPECT_EQ(failure([&] { ds().retrieveObjects(static_cast<tqCollection*>(nullptr)); }).errorId, 385u);
}

TEST_F(RetrieveItemTest, DocumentGetsItsParts) {
    items->tables[1150] = tabracli::ResultRows{
        {col("ITEMID", SQL_CHAR, 26), col("COMPONENTID", SQL_CHAR, 18), col("VERSIONID", SQL_SMALLINT),
         col("Title", SQL_VARCHAR, 40)},
        {{text("D1"), text("DC1"), num(1), text("annual")}}};
    int mustDelete = 0;
    TQItemTypeViewDefKYT* folio = def().retrieveItemTypeView_RO("Folio", mustDelete);
    items->tables.erase(1150);
    // Result sets are looked up by component view id, so the id has to be read from the view in
    // the cache before the rows can be stored.
    items->tables[folio->getComponentViewId()] = tabracli::ResultRows{
        {col("ITEMID", SQL_CHAR, 26), col("COMPONENTID", SQL_CHAR, 18), col("VERSIONID", SQL_SMALLINT),
         col("Title", SQL_VARCHAR, 40)},
        {{text("D1"), text("DC1"), num(1), text("annual")}}};
    // D1 has two parts, both content items of Photo (1200). The last number of an entry counts the
    // parts, and the test expects the first one, P1, to report part number 1.
    items->parts["D1"] = {{1200, 1200, "P1", "PC1", 1, 1}, {1200, 1200, "P2", "PC2", 1, 2}};
    auto* photo = dynamic_cast<TQItemTypeDefKYT*>(def().retrieveEntity_RO("Photo", mustDelete));
    ASSERT_NE(photo, nullptr);
    // Photo's content class is set and the datastore gets a factory library before the document is
    // created and read. The parts are then expected to be TQLobKYT objects, which the cast of the
    // first part below checks.
    photo->setXDOClassName("TQLobKYT");
    TQDatastoreKYTTestAccess::setFactoryLibrary(ds(), "vlotestkytfac");
    std::unique_ptr<TQDDO> doc(ds().createDDO("Folio", 1));
    TQPidKYT pid(*static_cast<const TQPidKYT*>(doc->getPidObject()));
    pid.setItemId("D1");
    pid.setComponentId("DC1");
    pid.setVersionNumber("1");
    doc->setPidObject(&pid);
    run([&] { ds().retrieveObject(doc.get()); });
    // The parts arrive as one more data item of the document, named TQParts, although the view has
    // no attribute of that name. A document whose parts were not listed has no such item and
    // dataId() gives 0.
    const unsigned short id = doc->dataId("ATTR", "TQParts");
    ASSERT_NE(id, 0);
    EXPECT_EQ(static_cast<unsigned short>(doc->getDataPropertyByName(id, "type")), 1073);
    auto* parts = dynamic_cast<TQParts*>(static_cast<tqCollection*>(doc->getData(id)));
    ASSERT_NE(parts, nullptr);
    EXPECT_EQ(parts->cardinality(), 2u);
    std::unique_ptr<tqIterator> it(parts->createIterator());
    auto* first = dynamic_cast<TQLobKYT*>(static_cast<tqDataObjectBase*>(it->next()->value()));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getPartNumber(), 1);
    EXPECT_EQ(const_cast<TQPidKYT*>(first->getPidObject())->getItemId(), TQString("P1"));
    // Filling the parts during a retrieve must not mark the data item as changed, or a document
    // that was merely read would look edited.
    EXPECT_FALSE(doc->isDataChanged(id));
    ASSERT_EQ(items->tocRequests.size(), 1u);
    EXPECT_EQ(items->tocRequests[0][0].second, "D1");
}

}  // namespace

namespace {

// Documents D1, D2 and D3 of the item type Folio, whose parts P1, P2 and P3
// (one each) are content objects of Photo.
class RetrievePartsTest : public RetrieveItemTest {
protected:
    std::vector<std::unique_ptr<TQDDO>> held;
    // Holds plain pointers to the DDOs that held owns, in the order D1, D2, D3. The two are filled
    // and emptied together by freshDocuments() and TearDown(), the pointers first and then the
    // objects.
    TQSequentialCollection documents;

    // Builds on the base set-up. Number 2, for example, gives the document row D2/DC2, the parts
    // row P2/PC2 and a listing that says D2 has the one part P2. Documents and parts go under
    // different component views, since a retrieve reads the documents first and the parts'
    // metadata in a call of its own.
    void SetUp() override {
        RetrieveItemTest::SetUp();
        int mustDelete = 0;
        TQItemTypeViewDefKYT* folio = def().retrieveItemTypeView_RO("Folio", mustDelete);
        TQItemTypeViewDefKYT* photoView = def().retrieveItemTypeView_RO("Photo", mustDelete);
        auto* photo = dynamic_cast<TQItemTypeDefKYT*>(def().retrieveEntity_RO("Photo", mustDelete));
        // A failed assertion ends SetUp() here, and the framework then skips the test body but
        // still runs TearDown(). The two containers are empty at that point, so clearing them does
        // no harm.
        ASSERT_TRUE(folio != nullptr && photoView != nullptr && photo != nullptr);
        photo->setXDOClassName("TQLobKYT");
        TQDatastoreKYTTestAccess::setFactoryLibrary(ds(), "vlotestkytfac");
        tabracli::ResultRows docs{{col("ITEMID", SQL_CHAR, 26), col("COMPONENTID", SQL_CHAR, 18),
                                   col("VERSIONID", SQL_SMALLINT), col("Title", SQL_VARCHAR, 40)},
                                  {}};
        tabracli::ResultRows parts{
            {col("ITEMID", SQL_CHAR, 26), col("COMPONENTID", SQL_CHAR, 18), col("VERSIONID", SQL_SMALLINT)}, {}};
        for (const char* n : {"1", "2", "3"}) {
            const std::string doc = std::string("D") + n, part = std::string("P") + n;
            docs.rows.push_back({text(doc.c_str()), text(("DC" + std::string(n)).c_str()), num(1), text("annual")});
            parts.rows.push_back({text(part.c_str()), text(("PC" + std::string(n)).c_str()), num(1)});
            items->parts[doc] = {{1200, 1200, part, "PC" + std::string(n), 1, 1}};
        }
        items->tables[folio->getComponentViewId()] = docs;
        items->tables[photoView->getComponentViewId()] = parts;
        freshDocuments();
    }
    // The documents go before the datastore their parts were read through.
    void TearDown() override {
        documents.removeAllElements();
        held.clear();
        RetrieveItemTest::TearDown();
    }

    // New data objects of D1, D2 and D3 with nothing read yet.
    void freshDocuments() {
        // The collection is emptied before the objects are destroyed, so that it does not hold
        // pointers to deleted DDOs in between. The order is the same as in TearDown().
        documents.removeAllElements();
        held.clear();
        for (const char* n : {"1", "2", "3"}) {
            held.emplace_back(ds().createDDO("Folio", 1));
            TQPidKYT pid(*static_cast<const TQPidKYT*>(held.back()->getPidObject()));
            pid.setItemId((std::string("D") + n).c_str());
            pid.setComponentId((std::string("DC") + n).c_str());
            pid.setVersionNumber("1");
            held.back()->setPidObject(&pid);
            documents.addElement(TQAny(static_cast<tqDataObjectBase*>(held.back().get())));
        }
    }

    // The item ids each table-of-contents call named.
    std::vector<std::vector<std::string>> listings() const {
        // The outer list has one entry for each call, in call order, and the inner list has the
        // item ids of that call. {{"D1","D2","D3"}} is one call for three documents,
        // {{"D1"},{"D2"}} two calls for one each.
        std::vector<std::vector<std::string>> out;
        for (const auto& request : items->tocRequests) {
            out.emplace_back();
            for (const auto& doc : request) out.back().push_back(doc.second);
        }
        return out;
    }

    // Gives null when the document has no TQParts item, when the item is not a parts collection,
    // when it holds more or fewer than one part, or when that part is not a TQLobKYT. One check
    // against null thus covers all four. The part belongs to the document and is gone after
    // freshDocuments().
    static TQLobKYT* onlyPart(TQDDO& doc) {
        const unsigned short id = doc.dataId("ATTR", "TQParts");
        if (id == 0) return nullptr;
        auto* parts = dynamic_cast<TQParts*>(static_cast<tqCollection*>(doc.getData(id)));
        if (parts == nullptr || parts->cardinality() != 1) return nullptr;
        std::unique_ptr<tqIterator> it(parts->createIterator());
        return dynamic_cast<TQLobKYT*>(static_cast<tqDataObjectBase*>(it->next()->value()));
    }
};

using Listing = std::vector<std::vector<std::string>>;

TEST_F(RetrievePartsTest, TheDocumentsOfARetrieveAreListedByOneCall) {
    run([&] { ds().retrieveObjects(&documents, 0x200, nullptr); });
    EXPECT_EQ(listings(), (Listing{{"D1", "D2", "D3"}}));
    for (const auto& doc : held) EXPECT_NE(onlyPart(*doc), nullptr);
}

// Parts of two item types, mixed within a document's list and across the
// documents of one listing, each come as an object of its own type.
TEST_F(RetrievePartsTest, PartsOfTwoItemTypesEachComeAsTheirOwnType) {
    // Scan comes from the common model and not from SetUp(), so its content class, its view's
    // classification and its metadata rows have to be set here first. Its item type id is 1002,
    // which is the number the part entries below use.
    int mustDelete = 0;
    auto* scan = dynamic_cast<TQItemTypeDefKYT*>(def().retrieveEntity_RO("Scan", mustDelete));
    TQItemTypeViewDefKYT* scanView = def().retrieveItemTypeView_RO("Scan", mustDelete);
    ASSERT_TRUE(scan != nullptr && scanView != nullptr);
    scan->setXDOClassName("TQLobKYT");
    scanView->setClassification(1);
    items->tables[scanView->getComponentViewId()] = tabracli::ResultRows{
        {col("ITEMID", SQL_CHAR, 26), col("COMPONENTID", SQL_CHAR, 18), col("VERSIONID", SQL_SMALLINT)},
        {{text("S1"), text("SC1"), num(1)}, {text("S2"), text("SC2"), num(1)}}};
    // The types in D1 go from Photo to Scan and back to Photo, so a type remembered from the part
    // before would show as a wrong name. D2 then begins with the type D1 did not end with. P4 has
    // no row in Photo's result set, yet it is listed and must appear.
    items->parts["D1"] = {{1200, 1200, "P1", "PC1", 1, 1}, {1002, 1002, "S1", "SC1", 1, 2}, {1200, 1200, "P4", "PC4", 1, 3}};
    items->parts["D2"] = {{1002, 1002, "S2", "SC2", 1, 1}};
    run([&] { ds().retrieveObjects(&documents, 0x200, nullptr); });
    // Describes each part as its type name and item id, for example "Photo P1", in the
    // collection's order, so one comparison checks type, identity and order. An entry that is no
    // TQLobKYT shows as "not a part", and a document without a parts collection gives an empty
    // list.
    auto typesOf = [](TQDDO& doc) {
        std::vector<std::string> out;
        auto* parts = dynamic_cast<TQParts*>(static_cast<tqCollection*>(doc.getData(doc.dataId("ATTR", "TQParts"))));
        if (parts == nullptr) return out;
        std::unique_ptr<tqIterator> it(parts->createIterator());
        while (it->more()) {
            auto* lob = dynamic_cast<TQLobKYT*>(static_cast<tqDataObjectBase*>(it->next()->value()));
            out.push_back(lob == nullptr ? "not a part"
                                         : std::string(static_cast<const char*>(
                                               const_cast<TQPidKYT*>(lob->getPidObject())->getObjectType())) +
                                               " " + static_cast<const char*>(const_cast<TQPidKYT*>(lob->getPidObject())->getItemId()));
        }
        return out;
    };
    EXPECT_EQ(typesOf(*held[0]), (std::vector<std::string>{"Photo P1", "Scan S1", "Photo P4"}));
    EXPECT_EQ(typesOf(*held[1]), (std::vector<std::string>{"Scan S2"}));
    EXPECT_EQ(typesOf(*held[2]), (std::vector<std::string>{"Photo P3"}));
}

// Items of other types among the documents are not listed, whatever their
// order: only the documents' parts are asked for, each document's once.
TEST_F(RetrievePartsTest, OnlyTheDocumentsAmongOtherItemsAreListed) {
    auto first = invoice("A1001"), second = invoice("A1002");
    TQSequentialCollection mixed;
    auto add = [&](TQDDO* ddo) { mixed.addElement(TQAny(static_cast<tqDataObjectBase*>(ddo))); };
    add(first.get());
    add(held[0].get());
    add(second.get());
    add(held[1].get());
    add(held[2].get());
    run([&] { ds().retrieveObjects(&mixed, 0x200, nullptr); });
    EXPECT_EQ(listings(), (Listing{{"D1", "D2", "D3"}}));
    for (const auto& doc : held) EXPECT_NE(onlyPart(*doc), nullptr);
    EXPECT_EQ(first->dataId("ATTR", "TQParts"), 0);
    mixed.removeAllElements();
}

// A group whose listing fails is listed again one document at a time: the
// documents that list alone get their parts, and the first that fails alone
// raises its own error, not the group's.
TEST_F(RetrievePartsTest, AFailedGroupListingIsRepeatedDocumentByDocument) {
    // With a limit of 1 the server refuses a call that names more than one document. Four listings
    // follow: the group of three that fails, then D1, D2 and D3 alone. All three succeed, so the
    // group's failure is not passed to the caller.
    items->tocLimit = 1;  // the group's call fails (7001: access error)
    run([&] { ds().retrieveObjects(&documents, 0x200, nullptr); });
    EXPECT_EQ(listings(), (Listing{{"D1", "D2", "D3"}, {"D1"}, {"D2"}, {"D3"}}));
    for (const auto& doc : held) EXPECT_NE(onlyPart(*doc), nullptr);

    items->tocRequests.clear();
    // The limit of 1 still holds, so the group call fails with 7001 again, which would be reported
    // as message 3602. The expected 3601 is what 7105 gives, so the error comes from D2's own
    // call. The listings end with D2: D3 is not asked for once an error is on its way.
    items->refusedTocs["D2"] = 7105;  // D2 alone is not found
    const Failure e = failure([&] { ds().retrieveObjects(&documents, 0x200, nullptr); });
    EXPECT_EQ(e.errorId, 3601u);
    EXPECT_EQ(e.className, "TQDataObjectNotFound");
    EXPECT_EQ(listings(), (Listing{{"D1", "D2", "D3"}, {"D1"}, {"D2"}}));
}

// A retrieve that asks for content reads its parts' metadata in one call;
// when that call fails, the retrieve still succeeds and each part reads its
// own metadata when it is read.
TEST_F(RetrievePartsTest, APartsMetadataCallThatFailsLeavesEachPartToReadItsOwn) {
    struct Case {
        bool refused;
        size_t laterCalls;  // get-item calls when a part's metadata is read
    } cases[] = {{false, 0}, {true, 1}};
    for (const Case& c : cases) {
        items->requests.clear();
        items->refusedItems.clear();
        if (c.refused) items->refusedItems["P2"] = 7105;
        // New DDOs for each round. Parts left from the round before could already hold their
        // metadata, and the count of later calls would then say nothing about this round.
        freshDocuments();
        run([&] { ds().retrieveObjects(&documents, 0x200, nullptr); });
        // The documents' call and the parts' one.
        ASSERT_EQ(items->requests.size(), 2u) << c.refused;
        // The parts may be spread over several views of the request, so the items are added up
        // over all of them; together they have to be the three parts.
        size_t named = 0;
        for (const auto& view : items->requests[1].views) named += view.items.size();
        EXPECT_EQ(named, 3u) << c.refused;
        for (const auto& doc : held) EXPECT_EQ(lastOperation(*doc), "RETRIEVE/SUCCESS") << c.refused;
        // The refusal is lifted before the part is read, so that the call it makes for itself can
        // succeed. Otherwise the test would not tell a part that asks again from one that fails.
        items->refusedItems.clear();
        TQLobKYT* part = onlyPart(*held[0]);
        ASSERT_NE(part, nullptr);
        run([&] { part->retrieve(512, 0, -1L, -1L); });
        // If the common call worked, the count stays at 2, since the part already has what it
        // needs. If it was refused, reading the part makes a third call. That call names P1,
        // although it was P2 that was refused: the failure of the common call leaves all its parts
        // without metadata.
        ASSERT_EQ(items->requests.size(), 2u + c.laterCalls) << c.refused;
        if (c.laterCalls != 0) {
            ASSERT_EQ(items->requests.back().views.size(), 1u);
            ASSERT_EQ(items->requests.back().views[0].items.size(), 1u);
            EXPECT_EQ(items->requests.back().views[0].items[0].itemId, "P1");
        }
        EXPECT_EQ(lastOperation(*part), "RETRIEVE/SUCCESS") << c.refused;
    }
}

}  // namespace

namespace {

// Adds a way to give Invoice a result set of the test's own shape, so that unusual columns and
// rows can be tried with the rest of the set-up unchanged.
class RetrieveHardeningTest : public RetrieveItemTest {
protected:
    // Replaces the root rows and takes away the child views, so that the retrieve has just this
    // one result set to read. fillItems() puts both back.
    void rootTable(std::vector<ResultColumn> columns, std::vector<std::vector<ResultValue>> rows) {
        items->tables[rootViewId] = tabracli::ResultRows{std::move(columns), std::move(rows)};
        items->below.clear();
    }
};

TEST_F(RetrieveHardeningTest, RefusesResultSetsItCannotPlace) {
    // A name longer than a result set carries is refused, not cut into the
    // buffer of the next column.
    rootTable({col("ITEMID", SQL_CHAR, 26), col("COMPONENTID", SQL_CHAR, 18), col("VERSIONID", SQL_SMALLINT),
               col("NOTE_WITH_A_NAME_FAR_TOO_LONG_FOR_IT", SQL_VARCHAR, 10)},
              {{text("A1001"), text("C1001"), num(1), text("x")}});
    auto ddo = invoice("A1001");
    EXPECT_EQ(failure([&] { ds().retrieveObject(ddo.get()); }).errorId, 3854u);

    // Without ITEMID a row would be read from another column's cell.
    rootTable({col("COMPONENTID", SQL_CHAR, 18), col("VERSIONID", SQL_SMALLINT), col("Note", SQL_VARCHAR, 10)},
              {{text("C1001"), num(1), text("x")}});
    EXPECT_EQ(failure([&] { ds().retrieveObject(ddo.get()); }).errorId, 3854u);

    // The datastore stays usable.
    fillItems();
    run([&] { ds().retrieveObject(ddo.get()); });
    EXPECT_EQ(lastOperation(*ddo), "RETRIEVE/SUCCESS");
}

TEST_F(RetrieveHardeningTest, NullDateAndTimeReplaceEarlierValues) {
    auto ddo = invoice("A1002");
    // The values are set before the retrieve so that a null cell has something to replace. A
    // retrieve that merely skipped null cells would pass on an empty DDO and leave the old date
    // here, as if it had come from the server.
    ddo->setData(ddo->dataId("ATTR", "Born"), TQAny(TQDate::fromString("2020-01-01")));
    ddo->setData(ddo->dataId("ATTR", "At"), TQAny(TQTime::fromString("01.02.03")));
    ddo->setData(ddo->dataId("ATTR", "Stamp"), TQAny(TQTimestamp::fromString("2020-01-01-01.02.03.000000")));
    run([&] { ds().retrieveObject(ddo.get(), 0x20); });
    EXPECT_TRUE(item(*ddo, "Born").isNull());
    EXPECT_TRUE(item(*ddo, "At").isNull());
    EXPECT_TRUE(item(*ddo, "Stamp").isNull());
    EXPECT_TRUE(item(*ddo, "Note").isNull());
    EXPECT_EQ(static_cast<long>(item(*ddo, "Total")), 5);
    EXPECT_EQ(static_cast<unsigned short>(ddo->getPropertyByName("item-type")), 4);
    // A null user cell still gives the property, with an empty text, so a caller can ask who has
    // the item checked out without testing first whether the property is there.
    EXPECT_EQ(static_cast<TQString>(ddo->getPropertyByName("Checked_Out_UserID")), TQString(""));
}

TEST_F(RetrieveHardeningTest, EachItemOfOneRetrieveGetsItsOwnAclsName) {
    // The name is held from row to row: a row of another ACL, and one of
    // the first again, must each get their own.
    rootTable({col("ITEMID", SQL_CHAR, 26), col("COMPONENTID", SQL_CHAR, 18), col("VERSIONID", SQL_SMALLINT),
               col("ACLCODE", SQL_INTEGER)},
              {{text("A1001"), text("C1001"), num(1), num(1600)},
               {text("A1002"), text("C1002"), num(1), num(1601)},
               {text("A1003"), text("C1003"), num(1), num(1600)},
               {text("A1004"), text("C1004"), num(1), num(1699)}});
    std::vector<std::unique_ptr<TQDDO>> ddos;
    TQSequentialCollection all;
    for (const char* id : {"A1001", "A1002", "A1003", "A1004"}) {
        ddos.push_back(invoice(id));
        all.addElement(TQAny(static_cast<tqDataObjectBase*>(ddos.back().get())));
    }
    run([&] { ds().retrieveObjects(&all, 0x20, nullptr); });
    // The last row has code 1699, which is not in the ACL store. Its name must be empty: a name
    // held over from the row before would wrongly show as "Ledger".
    const char* expected[] = {"Ledger", "Archive", "Ledger", ""};
    for (size_t i = 0; i < ddos.size(); ++i)
        EXPECT_EQ(static_cast<TQString>(ddos[i]->getPropertyByName("SYSROOTATTRS.ACLCODE")), TQString(expected[i]))
            << "item " << i;
}

TEST_F(RetrieveHardeningTest, EachItemOfOneRetrieveGetsItsOwnUsers) {
    // A user's value is held from row to row: a row naming another user,
    // and one naming the first again, must each get their own.
    struct Row { const char* itemId; const char* creator; const char* changer; const char* checkedOutBy; };
    // The rows are chosen for the ways a held value can go wrong. The second repeats the first, so
    // values may be reused. The third brings a new creator, makes the earlier creator the last
    // changer and has no checked-out user. The fourth returns to ada and to carl, who must
    // reappear after the empty value.
    const Row rows[] = {{"A1001", "ada", "bob", "carl"},
                        {"A1002", "ada", "bob", "carl"},
                        {"A1003", "dora", "ada", ""},
                        {"A1004", "ada", "ada", "carl"}};
    std::vector<std::vector<ResultValue>> cells;
    for (const Row& r : rows)
        cells.push_back({text(r.itemId), text((std::string("C") + (r.itemId + 1)).c_str()), num(1), text(r.creator),
                         text(r.changer), text(r.checkedOutBy)});
    rootTable({col("ITEMID", SQL_CHAR, 26), col("COMPONENTID", SQL_CHAR, 18), col("VERSIONID", SQL_SMALLINT),
               col("CREATEUSERID", SQL_CHAR, 32), col("LASTCHANGEDUSERID", SQL_CHAR, 32), col("USERID", SQL_CHAR, 32)},
              cells);
    std::vector<std::unique_ptr<TQDDO>> ddos;
    TQSequentialCollection all;
    for (const Row& r : rows) {
        ddos.push_back(invoice(r.itemId));
        all.addElement(TQAny(static_cast<tqDataObjectBase*>(ddos.back().get())));
    }
    run([&] { ds().retrieveObjects(&all, 0x20, nullptr); });
    auto property = [](TQDDO& ddo, const char* name) {
        return std::string(static_cast<const char*>(static_cast<TQString>(ddo.getPropertyByName(name))));
    };
    for (size_t i = 0; i < ddos.size(); ++i) {
        EXPECT_EQ(property(*ddos[i], "SYSROOTATTRS.CREATEUSERID"), rows[i].creator) << "item " << i;
        EXPECT_EQ(property(*ddos[i], "SYSROOTATTRS.LASTCHANGEDUSERID"), rows[i].changer) << "item " << i;
        EXPECT_EQ(property(*ddos[i], "Checked_Out_UserID"), rows[i].checkedOutBy) << "item " << i;
    }
}

TEST_F(RetrieveHardeningTest, AclNameIsSkippedWhenAsked) {
    auto ddo = invoice("A1001");
    // The row's code 1600 does have a name, "Ledger". With the bit 0x10000 added the property is
    // expected to stay empty, so the bit leaves out the name and does not mean that there is none.
    run([&] { ds().retrieveObject(ddo.get(), 0x20 | 0x10000); });
    EXPECT_EQ(static_cast<TQString>(ddo->getPropertyByName("SYSROOTATTRS.ACLCODE")), TQString(""));
}

TEST_F(RetrieveHardeningTest, PartsOfAnOverlongItemIdAreNotListed) {
    int mustDelete = 0;
    TQItemTypeViewDefKYT* folio = def().retrieveItemTypeView_RO("Folio", mustDelete);
    // Thirty characters, while item ids are 26 wide in the other result sets. The ITEMID column is
    // made 40 wide here so that the id arrives whole and the document itself is found; the refusal
    // then has to come when its parts are about to be listed, with no listing call having gone
    // out.
    const std::string longId(30, 'D');
    items->tables[folio->getComponentViewId()] = tabracli::ResultRows{
        {col("ITEMID", SQL_CHAR, 40), col("COMPONENTID", SQL_CHAR, 18), col("VERSIONID", SQL_SMALLINT)},
        {{text(longId.c_str()), text("DC1"), num(1)}}};
    std::unique_ptr<TQDDO> doc(ds().createDDO("Folio", 1));
    TQPidKYT pid(*static_cast<const TQPidKYT*>(doc->getPidObject()));
    pid.setItemId(longId.c_str());
    pid.setComponentId("DC1");
    pid.setVersionNumber("1");
    doc->setPidObject(&pid);
    EXPECT_EQ(failure([&] { ds().retrieveObject(doc.get()); }).errorId, 3974u);
    EXPECT_TRUE(items->tocRequests.empty());
}

}  // namespace

namespace {

class RetrieveReferenceTest : public RetrieveHardeningTest {
protected:
    void addReferenceAttrs() {
        int mustDelete = 0;
        TQItemTypeViewDefKYT* root = def().retrieveItemTypeView_RO("Invoice", mustDelete);
        // Adds the reference group to the cached Invoice view. The attribute names carry the group
        // name as a prefix, while the result columns in the test below have the bare names, such
        // as RTARGETITEMID.
        auto* group = new TQComponentTypeAttrGroupDefKYT();
        group->setName("SYSREFERENCEATTRS");
        group->addAttr(attr("SYSREFERENCEATTRS.RTARGETITEMID", 1, 100));
        group->addAttr(attr("SYSREFERENCEATTRS.RTARGETCOMPID", 1, 105));
        group->addAttr(attr("SYSREFERENCEATTRS.RTARGETVERSIONID", 3, 115));
        group->addAttr(attr("SYSREFERENCEATTRS.RTARGETITEMTYPEID", 4, 101));
        root->addAttrGroup(group);
    }
};

TEST_F(RetrieveReferenceTest, ReferenceGroupHoldsTheReferencedItem) {
    addReferenceAttrs();
    // The first item refers to A1002 of item type 1100. The second has the item type filled in but
    // no item id, component id or version: a type alone does not name an item, so no reference may
    // be built from it.
    rootTable({col("ITEMID", SQL_CHAR, 26), col("COMPONENTID", SQL_CHAR, 18), col("VERSIONID", SQL_SMALLINT),
               col("RTARGETITEMID", SQL_CHAR, 26), col("RTARGETCOMPID", SQL_CHAR, 18), col("RTARGETVERSIONID", SQL_SMALLINT),
               col("RTARGETITEMTYPEID", SQL_INTEGER)},
              {{text("A1001"), text("C1001"), num(1), text("A1002"), text("C1002"), num(1), num(1100)},
               {text("A1002"), text("C1002"), num(1), null(), null(), null(), num(1100)}});
    auto first = invoice("A1001");
    auto second = invoice("A1002");
    TQSequentialCollection both;
    both.addElement(TQAny(static_cast<tqDataObjectBase*>(first.get())));
    both.addElement(TQAny(static_cast<tqDataObjectBase*>(second.get())));
    run([&] { ds().retrieveObjects(&both, 0x20, nullptr); });

    // The four columns do not become four separate values. The group name by itself leads to one
    // data item whose value is a DDO for the referenced item, and the type id 1100 has been turned
    // into the type name Invoice in its pid.
    const TQAny held = first->getData(first->dataId("SYSREFERENCEATTRS"));
    auto* target = dynamic_cast<TQDDO*>(static_cast<tqDataObjectBase*>(held));
    ASSERT_NE(target, nullptr);
    auto* pid = const_cast<TQPidKYT*>(dynamic_cast<const TQPidKYT*>(target->getPidObject()));
    ASSERT_NE(pid, nullptr);
    EXPECT_EQ(pid->getItemId(), TQString("A1002"));
    EXPECT_EQ(pid->getObjectType(), TQString("Invoice"));
    // An incomplete reference is a null value.
    EXPECT_TRUE(second->getData(second->dataId("SYSREFERENCEATTRS")).isNull());
}

}  // namespace

namespace {

TEST_F(RetrieveHardeningTest, ContentItemGetsItsTokenAndReplica) {
    int mustDelete = 0;
    auto* photo = dynamic_cast<TQItemTypeDefKYT*>(def().retrieveEntity_RO("Photo", mustDelete));
    ASSERT_NE(photo, nullptr);
    photo->setXDOClassName("TQLobKYT");
    TQDatastoreKYTTestAccess::setFactoryLibrary(ds(), "vlotestkytfac");
    TQItemTypeViewDefKYT* view = def().retrieveItemTypeView_RO("Photo", mustDelete);
    ASSERT_NE(view, nullptr);
    items->tables[view->getComponentViewId()] = tabracli::ResultRows{
        {col("ITEMID", SQL_CHAR, 26), col("COMPONENTID", SQL_CHAR, 18), col("VERSIONID", SQL_SMALLINT)},
        {{text("R1"), text("RC1"), num(1)}}};
    // The token entry is matched to the object by item and component id, which have to be those of
    // the row above and of the pid set below. The entry carries a flag for the primary copy and a
    // resource manager, collection and flag for a replica, and the lists checked at the end are
    // filled from these.
    items->lanCacheFlags = 3;
    lsdouble::TokenEntry entry;
    entry.itemId = "R1";
    entry.compId = "RC1";
    entry.token = std::string(256, 'T');   // a token of full length stays whole
    entry.primaryFlag = 2;
    entry.replicaRM = 4;
    entry.replicaColl = 5;
    entry.replicaFlag = 6;
    items->tokens = {{entry}};

    std::unique_ptr<TQDDO> ddo(ds().createDDO("Photo", 4));
    auto* lob = dynamic_cast<TQLobKYT*>(ddo.get());
    ASSERT_NE(lob, nullptr);
    TQPidKYT pid(*lob->getPidObject());
    pid.setItemId("R1");
    pid.setComponentId("RC1");
    pid.setVersionNumber("1");
    ddo->setPidObject(&pid);
    run([&] { ds().retrieveObject(ddo.get(), 0x20); });
    EXPECT_EQ(lastOperation(*ddo), "RETRIEVE/SUCCESS");
    EXPECT_EQ(std::string(static_cast<const char*>(lob->_getResourceMeta()->getToken())), entry.token);
    TQReplicaInfoKYT* replicas = lob->getReplicaInfo();
    // One entry of token data gives two places: index 0 is the primary with flag 2, index 1 the
    // replica with resource manager 4 and collection 5.
    ASSERT_EQ(replicas->cardinality(), 2u);
    EXPECT_EQ(replicas->getSpecificRMInfo(0)->getRMFlag(), 2);
    EXPECT_EQ(replicas->getSpecificRMInfo(1)->getRMCode(), 4);
    EXPECT_EQ(replicas->getSpecificRMInfo(1)->getCollectionId(), 5);
    // The content is read from the replica.
    EXPECT_EQ(lob->_getRMCode(), 4);
    EXPECT_EQ(lob->_getCollCode(), 5);
}

}  // namespace

#include "FakeCursorKYT.h"

namespace {

TEST_F(RetrieveItemTest, ValidateCompilesThroughTheCursorMakerAndOpensNothing) {
    auto log = std::make_shared<vlotest::FakeCursorLog>();
    std::string firstOption;
    // The datastore asks this maker for its cursor, so the test sees the order exactly as
    // validate() gives it. deleteTx must be 0 because the transaction manager is the datastore's
    // own, and a cursor told to delete it would take it away from the datastore.
    TQDatastoreKYTTestAccess::setCursorMaker(ds(), [&](const TQDatastoreKYTTestAccess::CursorOrder& o) {
        firstOption = static_cast<const char*>(o.parms[0].getName());
        EXPECT_EQ(std::string(o.command), "/Invoice");
        EXPECT_EQ(o.tx, ds().getTxManagerKYT());
        EXPECT_EQ(o.deleteTx, 0);
        return new vlotest::FakeCursorKYT(0, log, 0, o.tx, o.deleteTx, o.open);
    });
    run([&] { ds().validate("/Invoice"); });
    EXPECT_EQ(firstOption, "Prepare Query");
    // One cursor was made and it is gone again by the time validate() returns. No rows were
    // fetched and no get-item request was sent: the query was compiled and not run.
    EXPECT_EQ(log->made.load(), 1);
    EXPECT_EQ(log->destroyed.load(), 1);
    EXPECT_EQ(log->deleted.load(), 1);
    EXPECT_EQ(log->fetches.load(), 0);
    EXPECT_TRUE(items->requests.empty());

    ds().disconnect();
    // Without a connection the call ends with 310 before a cursor is asked for, so the count of
    // cursors stays at 1.
    EXPECT_EQ(failure([&] { ds().validate("/Invoice"); }).errorId, 310u);
    EXPECT_EQ(log->made.load(), 1);
}

}  // namespace

namespace {

TEST_F(RetrieveItemTest, DatastoreDefaultsTheOptionWord) {
    auto ddo = invoice("A1001");
    // An explicit 0 is stored as 65, and so is a retrieveObjects() call without options, while
    // retrieveObject() without options stores 64. The two defaults differ in the lowest bit. Both
    // the 65 and the 64 lead to level 4, as this test and RequestCarriesTheViewsAndItemsInOrder
    // show.
    run([&] { ds().retrieveObject(ddo.get(), 0L); });
    EXPECT_EQ(static_cast<long>(ddo->getPropertyByName("last-retrieve-opt")), 65);
    EXPECT_EQ(items->requests.back().level, 4);
    run([&] { ds().retrieveObject(ddo.get()); });
    EXPECT_EQ(static_cast<long>(ddo->getPropertyByName("last-retrieve-opt")), 64);
    TQSequentialCollection one;
    one.addElement(TQAny(static_cast<tqDataObjectBase*>(ddo.get())));
    run([&] { ds().retrieveObjects(&one); });
    EXPECT_EQ(static_cast<long>(ddo->getPropertyByName("last-retrieve-opt")), 65);
    // Level 2 on an item whose view has children asks for the children only.
    run([&] { ds().retrieveObject(ddo.get(), 0x10); });
    EXPECT_EQ(items->requests.back().level, 2);
}

}  // namespace

namespace {

TEST_F(RetrieveHardeningTest, TokensReachTheContentItemsAfterAnItemOfAnotherType) {
    // Whether an object's type is a resource type is held from token to
    // token: after an ordinary item the content items must still get theirs.
    int mustDelete = 0;
    auto* photoType = dynamic_cast<TQItemTypeDefKYT*>(def().retrieveEntity_RO("Photo", mustDelete));
    ASSERT_NE(photoType, nullptr);
    photoType->setXDOClassName("TQLobKYT");
    TQDatastoreKYTTestAccess::setFactoryLibrary(ds(), "vlotestkytfac");
    TQItemTypeViewDefKYT* view = def().retrieveItemTypeView_RO("Photo", mustDelete);
    ASSERT_NE(view, nullptr);
    fillItems();
    items->tables[view->getComponentViewId()] = tabracli::ResultRows{
        {col("ITEMID", SQL_CHAR, 26), col("COMPONENTID", SQL_CHAR, 18), col("VERSIONID", SQL_SMALLINT)},
        {{text("R1"), text("RC1"), num(1)}, {text("R2"), text("RC2"), num(1)}}};
    auto entry = [](const char* itemId, const char* compId, const char* token) {
        lsdouble::TokenEntry e;
        e.itemId = itemId;
        e.compId = compId;
        e.token = token;
        return e;
    };
    // A long token before a short one: each entry's texts are read whole,
    // none keeps a piece of the one before.
    const std::string longToken(200, 'L');
    // The invoice's token stands in a list before the photos' list, in the order the DDOs are
    // retrieved. Within the second list 200 characters are followed by two, so a reader that
    // reused its buffer without ending the text would give R2 "T2" with a tail of L's.
    items->tokens = {{entry("A1001", "C1001", "TA")},
                     {entry("R1", "RC1", longToken.c_str()), entry("R2", "RC2", "T2")}};
    auto photo = [&](const char* itemId, const char* compId) {
        std::unique_ptr<TQDDO> ddo(ds().createDDO("Photo", 4));
        TQPidKYT pid(*static_cast<const TQPidKYT*>(ddo->getPidObject()));
        pid.setItemId(itemId);
        pid.setComponentId(compId);
        pid.setVersionNumber("1");
        ddo->setPidObject(&pid);
        return ddo;
    };
    auto first = invoice("A1001");
    auto r1 = photo("R1", "RC1"), r2 = photo("R2", "RC2");
    TQSequentialCollection all;
    for (TQDDO* ddo : {first.get(), r1.get(), r2.get()}) all.addElement(TQAny(static_cast<tqDataObjectBase*>(ddo)));
    run([&] { ds().retrieveObjects(&all, 0x20, nullptr); });
    for (auto [ddo, token] : {std::pair{r1.get(), longToken.c_str()}, std::pair{r2.get(), "T2"}}) {
        auto* lob = dynamic_cast<TQLobKYT*>(ddo);
        ASSERT_NE(lob, nullptr);
        EXPECT_EQ(std::string(static_cast<const char*>(lob->_getResourceMeta()->getToken())), token);
    }
}

TEST_F(RetrieveHardeningTest, OlderServersGetNoRetrievalFlags) {
    // The server's version is learned when logging on, so the datastore has to disconnect, get the
    // older answer and connect again before the retrieve.
    ds().disconnect();
    lsdouble::LogonAnswer older;
    older.version = "8.2.0.301";
    lsdouble::addLogon(older);
    dsRef->connect("VLOLIB", "bob", "bobpw", "");
    rootTable({col("ITEMID", SQL_CHAR, 26), col("COMPONENTID", SQL_CHAR, 18), col("VERSIONID", SQL_SMALLINT)},
              {{text("A1001"), text("C1001"), num(1)}});
    auto ddo = invoice("A1001");
    // The bit 0x8000 is one that asks for retrieval flags, so their absence from the request comes
    // from the server's version and not from the options. Sending a field an older server does not
    // expect would shift the fields after it, which is why the start of the order is checked too.
    run([&] { ds().retrieveObject(ddo.get(), 0x20 | 0x8000); });
    ASSERT_FALSE(items->requests.empty());
    EXPECT_FALSE(items->requests.back().hasFlags);
    const std::vector<int16_t> head(items->requests.back().order.begin(), items->requests.back().order.begin() + 4);
    EXPECT_EQ(head, (std::vector<int16_t>{180, 88, 27, 126}));
}

}  // namespace

namespace {

// Retrieval with links: the item's links come from the library server's
// link store through the retriever's link worker.
class RetrieveLinksTest : public RetrieveItemTest {
protected:
    lsdouble::LinkServer server;
    // A link worker of the test's own, apart from the one the retrieve uses. The tests store links
    // through it and ask it which links a DDO holds. It works on the datastore, so TearDown()
    // releases it before the base class takes the datastore down.
    std::unique_ptr<PLinkCRUDKYT> writer;

    void SetUp() override {
        RetrieveItemTest::SetUp();
        // Replaces the list of link types. The id 5 for TQFolder appears again in the reads that
        // FoldersContainingTheItem expects.
        store.linkTypes = {{1, "KYTCONTAINS"}, {1700, "Cites"}, {5, "TQFolder"}};
        lsdouble::addLinkProcedures(server);
        // The linked items' DDOs are made from their item types' active views.
        for (const char* name : {"Invoice", "Folio"}) {
            int mustDelete = 0;
            TQItemTypeViewDefKYT* view = def().retrieveItemTypeView_RO(name, mustDelete);
            def().makeViewActive(view);
            // The view is deleted here just when the call handed over ownership; a view the cache
            // keeps must not be deleted.
            if (mustDelete) delete view;
        }
        // The server's own record of the items at the far ends of the links. The type ids 1100 and
        // 1150 are what the retrieve turns into an Invoice DDO for A1002 and a Folio DDO for F1.
        server.items["A1002"] = {1100, "C1002", 0, 1, 0};
        server.items["F1"] = {1150, "CF1", 0, 1, 0};
        writer = std::make_unique<PLinkCRUDKYT>(&ds(), 0, nullptr);
    }
    void TearDown() override {
        writer.reset();
        RetrieveItemTest::TearDown();
    }

    std::unique_ptr<TQDDO> folio(const char* itemId) {
        // Made as a folder: semantic type 2.
        std::unique_ptr<TQDDO> ddo(ds().createDDO("Folio", 2));
        TQPidKYT pid(*static_cast<const TQPidKYT*>(ddo->getPidObject()));
        pid.setItemId(itemId);
        pid.setComponentId("CF1");
        pid.setVersionNumber("1");
        ddo->setPidObject(&pid);
        return ddo;
    }
    // Stores a link on the server through a worker of the test's own.
    void storeLink(const char* type, TQDDO* source, TQDDO* target) {
        // The link object is needed for the length of the call and is destroyed afterwards; what
        // remains is the link the server has stored.
        std::unique_ptr<TQLink> link(new TQLink(type, source, target, nullptr, 1, 1, 1));
        writer->createLink(link.get());
    }
    // Takes over the list and deletes it, but not the link in it: the returned pointer is used
    // after the list is gone, so the link has to belong to someone else. Null means that there was
    // no list, or not exactly one link.
    static TQLink* only(PVector* list) {
        std::unique_ptr<PVector> owned(list);
        return owned != nullptr && owned->size() == 1 ? static_cast<TQLink*>((*owned)[0]) : nullptr;
    }
    static TQPidKYT* pidOf(tqDataObjectBase* end) {
        auto* ddo = dynamic_cast<TQDDO*>(end);
        return ddo != nullptr ? dynamic_cast<TQPidKYT*>(const_cast<TQPid*>(ddo->getPidObject())) : nullptr;
    }
    unsigned long pendingChanges(TQDDO* ddo) {
        // Both the list and the records in it are the caller's to delete, the records first
        // because they are reached through the list. No list counts as no changes.
        PVector* records = writer->getLinkChanges(ddo, PLinkCRUDKYT::DIRECTION_ALL, PLinkCRUDKYT::CHANGE_ALL);
        const unsigned long n = records != nullptr ? records->size() : 0;
        for (unsigned long i = 0; i < n; ++i) delete static_cast<PLink*>((*records)[i]);
        delete records;
        return n;
    }
};

TEST_F(RetrieveLinksTest, BothDirectionsAreReadIntoTheRetrievedItem) {
  run([&] {
        auto a = invoice("A1001");
        auto b = invoice("A1002");
        auto f = folio("F1");
        run([&] {
            storeLink("Cites", a.get(), b.get());
            storeLink("KYTCONTAINS", f.get(), a.get());
        });
        // Storing links may have caused reads as well. Clearing the record leaves just those of
        // the retrieve to compare.
        server.reads.clear();

        // A new DDO for the same item, so that the links found on it come from the retrieve and
        // not from storeLink(), which worked with a.
        auto ddo = invoice("A1001");
        run([&] { ds().retrieveObject(ddo.get(), 0x1800); });
        EXPECT_EQ(lastOperation(*ddo), "RETRIEVE/SUCCESS");
        // A read is recorded as item, link type, direction and detail. -1 means that no single
        // type was chosen, so links of both stored types come back. In the third place 0 stands
        // for links coming in and 1 for links going out, so the inbound links are read first.
        EXPECT_EQ(server.reads, (std::vector<std::string>{"A1001/-1/0/0", "A1001/-1/1/0"}));
        TQLink* out = only(writer->getOnlyOutboundLinkObjects(ddo.get()));
        TQLink* in = only(writer->getOnlyInboundLinkObjects(ddo.get()));
        ASSERT_NE(out, nullptr);
        ASSERT_NE(in, nullptr);
        EXPECT_EQ(out->getTypeName(), TQString("Cites"));
        TQPidKYT* target = pidOf(out->getTarget());
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->getItemId(), TQString("A1002"));
        EXPECT_EQ(target->getComponentId(), TQString("C1002"));
        EXPECT_EQ(target->getObjectType(), TQString("Invoice"));
        EXPECT_EQ(in->getTypeName(), TQString("KYTCONTAINS"));
        TQPidKYT* source = pidOf(in->getSource());
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->getItemId(), TQString("F1"));
        EXPECT_EQ(source->getObjectType(), TQString("Folio"));
        EXPECT_EQ(static_cast<int>(ddo->getPropertyByName("islinked")), 1);
        // Links read from the server are not changes an update would write again.
        EXPECT_EQ(pendingChanges(ddo.get()), 0u);
        // The attribute values came as without links.
        EXPECT_EQ(static_cast<long>(item(*ddo, "Total")), 42);
  });
}

// The link bits choose the direction; level 3 reads both; the detail bits
// go on to the link worker.
TEST_F(RetrieveLinksTest, OptionsChooseTheDirectionsRead) {
    struct Case {
        long options;
        // The table shows each bit by itself: 0x1000 reads the inbound links, 0x800 the outbound
        // ones, 0x1800 both, and 0x40 without a link bit reads none. 0x4000 changes the last place
        // of the read from 0 to 1 and leaves the direction alone.
        std::vector<std::string> reads;
    } cases[] = {{0x1800, {"A1001/-1/0/0", "A1001/-1/1/0"}},
                 {0x80, {"A1001/-1/0/0", "A1001/-1/1/0"}},
                 {0x1000 | 0x40, {"A1001/-1/0/0"}},
                 {0x800 | 0x40, {"A1001/-1/1/0"}},
                 {0x800 | 0x4000, {"A1001/-1/1/1"}},
                 {0x40, {}}};
    for (const Case& c : cases) {
        server.reads.clear();
        auto ddo = invoice("A1001");
        run([&] { ds().retrieveObject(ddo.get(), c.options); });
        EXPECT_EQ(server.reads, c.reads) << std::hex << c.options;
    }
}

// Only items that were found get their links read; a failed link read
// reaches the caller and leaves the values read before it.
TEST_F(RetrieveLinksTest, OnlyFoundItemsAndFailuresGoUp) {
    auto found = invoice("A1001");
    // There is no row for B7, so it is marked as failed and no link read names it. The retrieve as
    // a whole succeeds because the other item was found.
    auto missing = invoice("B7");
    TQSequentialCollection coll;
    coll.addElement(TQAny(static_cast<tqDataObjectBase*>(found.get())));
    coll.addElement(TQAny(static_cast<tqDataObjectBase*>(missing.get())));
    run([&] { ds().retrieveObjects(&coll, 0x1800, nullptr); });
    EXPECT_EQ(server.reads, (std::vector<std::string>{"A1001/-1/0/0", "A1001/-1/1/0"}));
    EXPECT_EQ(lastOperation(*missing), "RETRIEVE/FAIL");

    // The link read now fails, after the item itself has been filled. The caller gets an
    // exception, yet the DDO says SUCCESS and has its values, because the last operation describes
    // the item's own retrieval.
    server.getLinkedCodes = {7015};
    auto ddo = invoice("A1001");
    EXPECT_NE(failure([&] { ds().retrieveObject(ddo.get(), 0x1800); }).errorId, 0u);
    EXPECT_EQ(lastOperation(*ddo), "RETRIEVE/SUCCESS");
    EXPECT_EQ(static_cast<long>(item(*ddo, "Total")), 42);
}

// The folders holding an item are read through a DDO of its own, retrieved
// with its inbound folder links: the caller's DDO stays as it was.
TEST_F(RetrieveLinksTest, FoldersContainingTheItem) {
  run([&] {
        auto a = invoice("A1001");
        auto f = folio("F1");
        auto other = invoice("A1002");
        run([&] {
            // Both links point at A1001, but just one is a folder link. The single result and the
            // read with type 5 show that the choice of type is made in the request to the server
            // and that the Cites link from A1002 is not taken for a folder.
            storeLink("TQFolder", f.get(), a.get());
            storeLink("Cites", other.get(), a.get());
        });
        server.reads.clear();

        std::unique_ptr<TQSequentialCollection> folders;
        run([&] { folders.reset(writer->GetFoldersContainingDDO(a.get())); });
        ASSERT_NE(folders, nullptr);
        EXPECT_EQ(server.reads, (std::vector<std::string>{"A1001/5/0/0"}));
        ASSERT_EQ(folders->cardinality(), 1u);
        std::unique_ptr<tqIterator> it(folders->createIterator());
        // The folder objects in the collection are the caller's to delete, so the one found is
        // taken into a unique_ptr at once.
        std::unique_ptr<tqDataObjectBase> folder(static_cast<tqDataObjectBase*>(*it->next()));
        it.reset();
        TQPidKYT* pid = pidOf(folder.get());
        ASSERT_NE(pid, nullptr);
        EXPECT_EQ(pid->getItemId(), TQString("F1"));
        EXPECT_EQ(pid->getObjectType(), TQString("Folio"));

        // The work was done on a separate DDO. None of the properties or links it needed may be
        // left on the caller's object, and Total is still null because the caller's object was not
        // retrieved.
        EXPECT_EQ(a->propertyId("last_operation"), 0);
        EXPECT_EQ(a->propertyId("link type selection"), 0);
        EXPECT_EQ(a->propertyId("folder sources"), 0);
        EXPECT_EQ(a->propertyId("islinked"), 0);
        EXPECT_EQ(a->dataId("LINK", "TQFolder"), 0);
        EXPECT_TRUE(item(*a, "Total").isNull());
  });
}

}  // namespace

// A decimal cell gives the very decimal that TQDecimal(value) with setScale
// gives, whichever way it is made: value, digits, sign and scale, and the
// same refusal of a value with too many digits.
TEST(PRetrieveItemKYTDecimals, CellDecimalsEqualTheLongWay) {
    // Includes both zeros, values below the last place kept, sums that are not exact in binary
    // such as 0.1 + 0.2, values next to a rounding half such as 99.995, and large values that run
    // out of digits once places are added. Most come with both signs, since rounding must treat
    // them alike.
    const double values[] = {0.0,        -0.0,      1.0,        -1.0,         0.25,          -0.25,
                             1234.25,    -1234.25,  0.004,      -0.004,       0.0000004,     -0.0000004,
                             0.1 + 0.2,  99.995,    -99.995,    123456789.125, -987654321.5, 999999999999.999,
                             1e12,       -1e12,     1e13,       1.5e-7,       12.3456789,    -12.3456789};
    for (double value : values) {
        for (long scale = 0; scale <= 8; ++scale) {
            std::string expected;
            try {
                TQDecimal slow(value);
                slow.setScale(scale);
                // The text and the scale are compared as well as the value, because two decimals
                // can be equal in value and still differ in the number of places they show.
                expected = std::string(static_cast<const char*>(slow.toString())) + "/" + std::to_string(slow.getScale());
                const TQDecimal fast = PRetrieveItemKYT::decimalOfCell(value, scale);
                EXPECT_TRUE(fast == slow) << value << " " << scale;
                EXPECT_EQ(std::string(static_cast<const char*>(fast.toString())) + "/" + std::to_string(fast.getScale()),
                          expected)
                    << value << " " << scale;
            } catch (const TQException&) {
                EXPECT_THROW(PRetrieveItemKYT::decimalOfCell(value, scale), TQException) << value << " " << scale;
            }
        }
    }
}

// The same for values whose six places sit on or next to a half (where the
// text rounds to even) and for values spread over every magnitude the
// decimal holds, each either sign.
TEST(PRetrieveItemKYTDecimals, HalvesAndSpreadValuesEqualTheLongWay) {
    std::vector<double> values;
    // k/128 has an exact half in its seventh place for every odd k.
    for (int k = -40; k <= 40; ++k) {
        // 128 is a power of two, so the quotient is exact in a double. For k = 1 it is 0.0078125:
        // six places leave a 5 behind 0.007812, and rounding to even keeps the 2. For k = 3 it is
        // 0.0234375, where 0.023437 goes up to 0.023438.
        const double half = k / 128.0;
        values.push_back(half);
        // The nearest doubles above and below the half. They are no longer ties and must round to
        // their own side, which a shortcut that multiplies by a million can lose. Adding 1000000
        // keeps the half exact, because the sum still fits into the 53 bits of a double.
        values.push_back(std::nextafter(half, 1.0));
        values.push_back(std::nextafter(half, -1.0));
        values.push_back(1000000.0 + half);
    }
    // A fixed start value makes each run test the same numbers, so a failure can be repeated. The
    // shifts and exclusive ors below would stay at zero for ever if the state began there.
    unsigned long long state = 0x9E3779B97F4A7C15ull;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    for (int i = 0; i < 3000; ++i) {
        // Dropping 11 of the 64 bits leaves 53, as many as a double holds exactly, and dividing by
        // 2 to the power of 53 gives a value from 0 up to but not including 1. The exponent then
        // runs from -9 to 10. Each step is a statement of its own, so the order in which the
        // numbers are drawn is fixed.
        const double unit = static_cast<double>(next() >> 11) / 9007199254740992.0;
        const int exponent = static_cast<int>(next() % 20) - 9;  // up to 1e10, past 2^52 millionths
        const double value = (next() & 1 ? -1.0 : 1.0) * unit * std::pow(10.0, exponent);
        values.push_back(value);
        values.push_back(std::round(value * 1e6) / 1e6);  // on a sixth place
        values.push_back((std::floor(value * 1e6) + 0.5) / 1e6);  // near a half
    }
    // The list has 81 times 4 and 3000 times 3 values, 9324 in all, each tried with 7 scales. The
    // first difference ends the test, and the value is printed in hexadecimal so that the exact
    // double can be put back in. Nothing here expects an exception: the values stay below about
    // 1e10.
    for (double value : values) {
        for (long scale = 0; scale <= 6; ++scale) {
            TQDecimal slow(value);
            slow.setScale(scale);
            const TQDecimal fast = PRetrieveItemKYT::decimalOfCell(value, scale);
            ASSERT_EQ(std::string(static_cast<const char*>(fast.toString())) + "/" + std::to_string(fast.getScale()),
                      std::string(static_cast<const char*>(slow.toString())) + "/" + std::to_string(slow.getScale()))
                << std::hexfloat << value << " " << scale;
        }
    }
}

// The retrieve tells its own classes apart by their exact class: for the
// connector's classes, classes derived from them and a content object held
// by either of its two bases, every answer must be the cast's.
TEST(RetrieveCasts, EveryClassIsAnsweredAsTheCastAnswers) {
    // A class the retrieve does not know by its exact type. Such an object must still be
    // recognised as a DDO and not as a content object, although a comparison of exact types alone
    // finds no match for it.
    struct OwnDocument : TQDDO {
        using TQDDO::operator=;
    };
    struct OwnText : TQTextKYT {
        using TQTextKYT::operator=;
    };
    std::unique_ptr<TQDDO> objects[] = {std::make_unique<TQDDO>(),        std::make_unique<OwnDocument>(),
                                        std::make_unique<TQLobKYT>(),     std::make_unique<TQTextKYT>(),
                                        std::make_unique<TQImageKYT>(),   std::make_unique<TQStreamKYT>(),
                                        std::make_unique<TQVideoStreamKYT>(), std::make_unique<OwnText>()};
    for (const auto& object : objects) {
        TQDDO* ddo = object.get();
        const char* name = typeid(*ddo).name();
        // The expected answer is computed by the cast itself, so for a plain TQDDO and for
        // OwnDocument it is null and for the content classes the object's TQLobKYT address.
        EXPECT_EQ(retrievecasts::lobOf(ddo), dynamic_cast<TQLobKYT*>(ddo)) << name;
        EXPECT_EQ(retrievecasts::ddoOf(static_cast<tqDataObjectBase*>(ddo)), ddo) << name;
        if (auto* lob = dynamic_cast<TQLobKYT*>(ddo)) {
            // A content object has a second base, tqXDO, whose part may lie at another address
            // within the object. Reached from that side, the pointer has to be led back to the
            // same TQDDO address; reinterpreting it as a TQDDO would give a wrong one.
            EXPECT_EQ(retrievecasts::ddoOf(static_cast<tqDataObjectBase*>(static_cast<tqXDO*>(lob))), ddo) << name;
        }
    }
    EXPECT_EQ(retrievecasts::lobOf(nullptr), nullptr);
    EXPECT_EQ(retrievecasts::ddoOf(nullptr), nullptr);

    struct OwnPid : TQPidKYT {};
    TQPid plain;
    TQPidKYT pid;
    OwnPid own;
    // A plain TQPid is a base of TQPidKYT and not one itself, so the answer is null, while a class
    // derived from TQPidKYT is accepted. Null input gives null, so callers can test the result
    // alone.
    EXPECT_EQ(retrievecasts::pidOf(&plain), nullptr);
    EXPECT_EQ(retrievecasts::pidOf(&pid), &pid);
    EXPECT_EQ(retrievecasts::pidOf(&own), &own);
    EXPECT_EQ(retrievecasts::pidOf(nullptr), nullptr);

    struct OwnChildren : TQChildCollection {};
    TQSequentialCollection list;
    TQParts parts;
    TQChildCollection children;
    OwnChildren ownChildren;
    EXPECT_EQ(retrievecasts::childCollectionOf(&list), nullptr);
    // TQParts is a collection of data objects too, but it is not a child collection and must not
    // be taken for one.
    EXPECT_EQ(retrievecasts::childCollectionOf(&parts), nullptr);
    EXPECT_EQ(retrievecasts::childCollectionOf(&children), &children);
    EXPECT_EQ(retrievecasts::childCollectionOf(&ownChildren), &ownChildren);
}
