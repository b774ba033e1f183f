// Creating and updating items: the request the library server decodes
// element by element, the ids, parents and roots the reply gives the DDO
// and its children, reading the item back, the update of changed values and
// removed children, the prepare call of a resource item, and what a failed
// call leaves behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../defs/ConnectedDefsFixture.h"
#include "ItemDouble.h"
#include "PBuildCreateUpdateStructKYT.h"
#include "PCreateUpdateItemKYT.h"
#include "PResourceMetaKYT.h"
#include "PSpParmKYT.h"
#include "PTxManagerKYT.h"
#include "TQAny.h"
#include "TQAttrDefKYT.h"
#include "TQByteArray.h"
#include "TQChildCollection.h"
#include "TQComponentTypeAttrGroupDefKYT.h"
#include "TQComponentTypeViewDefKYT.h"
#include "TQDDO.h"
#include "TQException.h"
#include "TQItemTypeViewDefKYT.h"
#include "TQLobKYT.h"
#include "TQNVPair.h"
#include "TQPidKYT.h"
#include "TQRMInfoKYT.h"
#include "TQReplicaInfoKYT.h"
#include "TQSequentialCollection.h"
#include "TQTimestamp.h"
#include "tqIterator.h"

namespace {

using lsdouble::WriteRequest;
using lsdouble::WrittenAttr;
using lsdouble::WrittenComponent;

// The default state, with errorId 0, means that the call threw nothing. The strings are copies,
// because the exception they come from is gone once its handler ends.
struct Failure {
    unsigned long errorId = 0;
    std::string className;
    std::string text;
    std::string state;
    long serverCode = 0;
};
template <class F>
Failure failure(F&& call) {
    // The handler for TQException stands first because it alone fills the error state and the
    // server's code. For the wider TQExceptionBase these stay empty and 0, so a check of
    // serverCode means something only for a TQException.
    try {
        call();
    } catch (const TQException& e) {
        return {e.errorId(), std::string(e.name()), std::string(e.text(0)), std::string(e.errorState()), e.errorCode()};
    } catch (const TQExceptionBase& e) {
        return {e.errorId(), std::string(e.name()), std::string(e.text(0)), "", 0};
    }
    return {};
}

// Gives the pid the data object holds, with the const taken off so that tests can call its
// getters. The object must hold a TQPidKYT: the cast result is dereferenced without a test.
TQPidKYT& pidOf(tqDataObject& ddo) { return *dynamic_cast<TQPidKYT*>(const_cast<TQPid*>(ddo.getPidObject())); }
std::string text(const TQString& s) { return std::string(static_cast<const char*>(s)); }

// The fixture connects a datastore to a server double whose definitions, logon and item procedures
// are set up by start. Requests that the worker or the datastore sends are decoded into
// items->writes.requests, and replies are shaped through the other members of items->writes.
// Created items are kept in the same store, so fetch can read them back.
class CreateUpdateItemTest : public defstest::ConnectedDefsTest {
protected:
    std::shared_ptr<lsdouble::ItemStore> items = std::make_shared<lsdouble::ItemStore>();
    long rootViewId = 0;

    template <class F>
    static void run(F&& call) {
        // Turns an unexpected exception into a test failure with its class, number and text. FAIL
        // returns from run alone, so the calling test goes on after it; what follows must not
        // count on the call having worked.
        try {
            call();
        } catch (const TQExceptionBase& e) {
            FAIL() << e.name() << " " << e.errorId() << " " << e.text(0);
        } catch (const std::exception& e) {
            FAIL() << e.what();
        }
    }

    void TearDown() override {
        // The worker was built on the datastore and its transaction manager, so it goes before the
        // base fixture takes these down.
        _worker.reset();
        defstest::ConnectedDefsTest::TearDown();
    }

    void SetUp() override { start("8.3.0.100"); }

    void start(const char* version) {
        // The set-up of ConnectedDefsTest is passed over on purpose and that of its connection
        // fixture called directly: the steps below do the connecting themselves, with more
        // definitions and with a server version that the caller picks.
        kyttest::ConnectTest::SetUp();
        // Resource manager 1 with its host, port 8081 and path, and one collection in it. The test
        // of a text-searchable item expects these same three values back in the reference it
        // sends.
        store.rms = {{1, "RMONE", "rm1.example.net", {{2, "http", 8081, "/vlorm/store"}}}};
        store.collections = {{1, 1, "COLL.ONE"}};
        lsdouble::LogonAnswer answer;
        answer.users = {{"BOB", {"bobpw", false}}, {"alice", {"secret1", false}}};
        answer.version = version;
        lsdouble::addLogon(answer);
        store.install();
        fillModel();
        for (const defstore::Attr& a : defstore::resourceSystemAttrs()) store.attrs.push_back(a);
        store.itemTypes.push_back({1100, "Invoice", 0});
        store.itemTypes.push_back({1200, "Photo", 1});
        store.views.push_back({1100, 1100, "Invoice", 0});
        store.views.push_back({1200, 1200, "Photo", 1});
        // Line hangs below the root component 1100 and LineTax below Line, 1101. The views repeat
        // this nesting, 2100 and then 2101 below 2100, and this gives the tests a child and a
        // grandchild to send.
        store.compTypes.push_back({1100, 1100, "Invoice"});
        store.compTypes.push_back({1101, 1100, "Line", 1100});
        store.compTypes.push_back({1102, 1100, "LineTax", 1101});
        store.compTypes.push_back({1200, 1200, "Photo"});
        store.compViews.push_back({2100, 1101, 1100, "Line"});
        store.compViews.push_back({2101, 1102, 1100, "LineTax", 2100});
        dsHolder = std::make_unique<defstest::DefsDatastore>();
        dsRef = dsHolder.get();
        dsRef->connect("VLOLIB", "bob", "bobpw", "");
        // Caching has to be on before giveAttributes, which puts attributes on the views the cache
        // holds; these must be the same objects that later calls get. giveAttributes also sets
        // rootViewId, which the maps below use, so it cannot move after them.
        caching(1);
        giveAttributes();
        lsdouble::addItemProcedures(items);
        // These maps let the double store what a request writes and give it back: from component
        // type to view, from attribute id to column, and from each view to the views below it. An
        // attribute added to a view for a test needs an entry in columnOfAttr too, as the tests
        // that add system attributes show.
        items->writes.viewOfCompType = {{1100, rootViewId}, {1101, 2100}, {1102, 2101}};
        items->writes.columnOfAttr = {{1300, "Total"}, {1301, "Note"}, {1306, "Stamp"}, {1308, "Scan"},
                                      {1309, "Body"}, {1311, "Memo"}, {1320, "Qty"}, {1330, "Rate"},
                                      {100, ""}, {101, ""}, {105, ""}, {110, ""}, {115, ""}};
        for (const defstore::Attr& a : defstore::resourceSystemAttrs()) items->writes.columnOfAttr[a.id] = "";
        items->tables[rootViewId] = {};
        items->below[rootViewId] = {{2100}, {2101}};
    }

    static TQAttrDefKYT* attr(const char* name, unsigned short type, long id, int nullable = 1, long size = 0) {
        // The caller gets a new object and passes it on with addAttr; nothing in the fixture
        // deletes it. A size of 0 is not set at all, and the attribute is nullable unless the
        // caller says otherwise.
        auto* a = new TQAttrDefKYT();
        a->setName(name);
        a->setType(type);
        a->setGroupMemberId(id);
        a->setNullable(nullable);
        if (size > 0) a->setSize(size);
        return a;
    }

    // The definition cache does not read a view's attributes yet: the test
    // puts them, and a reference group, on the views the cache holds.
    void giveAttributes() {
        int mustDelete = 0;
        TQItemTypeViewDefKYT* root = def().retrieveItemTypeView_RO("Invoice", mustDelete);
        ASSERT_NE(root, nullptr);
        rootViewId = root->getComponentViewId();
        // Total is the one attribute here that does not allow NULL, which is why invoice takes a
        // value for it and sets it on each new DDO.
        root->addAttr(attr("Total", 4, 1300, 0));
        root->addAttr(attr("Note", 1, 1301));
        root->addAttr(attr("Stamp", 9, 1306));
        root->addAttr(attr("Scan", 18, 1308, 1, 8));
        root->addAttr(attr("Body", 19, 1309));
        root->addAttr(attr("Memo", 119, 1311));
        auto* group = new TQComponentTypeAttrGroupDefKYT(dsRef);
        group->setName("Cites");
        group->setID(1250);
        const struct {
            const char* name;
            unsigned short type;
            long member;
        } members[] = {{"CitesItem", 1, 100}, {"CitesType", 4, 101}, {"CitesComp", 1, 105},
                       {"CitesCompType", 4, 110}, {"CitesVersion", 3, 115}, {"CitesRRI", 4, 120}};
        // Each member carries the group id 1250, which the request must repeat as the composite
        // id. CitesRRI, member 120, is defined with the others although a create leaves it out;
        // the first create test checks that.
        for (const auto& m : members) {
            TQAttrDefKYT* a = attr(m.name, m.type, m.member);
            a->setGroupId(1250);
            a->setAttrGroupMemberName(m.name);
            group->addAttr(a);
        }
        // This mark and the one on the root view say that the group is already loaded, so that the
        // group put here by hand is the one used.
        group->setRetrieved(1);
        root->addAttrGroup(group);
        root->setEntityAttrGroupRetrieved(1);
        TQComponentTypeViewDefKYT* line = def().getComponentTypeView_RO("Line", mustDelete);
        ASSERT_NE(line, nullptr);
        line->addAttr(attr("Qty", 3, 1320));
        TQComponentTypeViewDefKYT* tax = def().getComponentTypeView_RO("LineTax", mustDelete);
        ASSERT_NE(tax, nullptr);
        tax->addAttr(attr("Rate", 10, 1330));
    }

    static void set(TQDDO& ddo, const char* name, const TQAny& value) {
        const unsigned short id = ddo.dataId("ATTR", name);
        // An id of 0 means that the DDO has no such data item. ASSERT ends this helper and not the
        // test, so a misspelt name is reported here while the test runs on without the value. get
        // makes no such check and needs a name the DDO holds.
        ASSERT_NE(id, 0) << name;
        ddo.setData(id, value);
    }
    static TQAny get(TQDDO& ddo, const char* name) { return ddo.getData(ddo.dataId("ATTR", name)); }
    static TQChildCollection* children(TQDDO& ddo, const char* name) {
        const unsigned short id = ddo.dataId("CHILD", name);
        if (id == 0) return nullptr;
        return dynamic_cast<TQChildCollection*>(static_cast<tqCollection*>(ddo.getData(id)));
    }
    static std::vector<TQDDO*> members(tqCollection* coll) {
        std::vector<TQDDO*> out;
        // The iterator is the caller's to delete, hence the unique_ptr. The DDOs in the result
        // still belong to the tree they came from, so the vector must not outlive it.
        std::unique_ptr<tqIterator> it(coll->createIterator());
        while (it->more()) out.push_back(dynamic_cast<TQDDO*>(static_cast<tqDataObjectBase*>(it->next()->value())));
        return out;
    }
    static std::string lastOperation(TQDDO& ddo) {
        // The property holds a name-value pair, the operation as its name and the outcome as its
        // value. They are joined with a slash so that one comparison covers both, for example
        // "ADD/SUCCESS".
        const TQNVPair pair = static_cast<TQNVPair>(ddo.getPropertyByName("last_operation"));
        return text(pair.getName()) + "/" + text(pair.getValue().toString());
    }

    std::unique_ptr<TQDDO> invoice(long total) {
        std::unique_ptr<TQDDO> ddo(ds().createDDO("Invoice", 1));
        set(*ddo, "Total", TQAny(total));
        return ddo;
    }
    TQDDO* addChild(TQDDO& parent, const char* view, const char* attrName, const TQAny& value) {
        int mustDelete = 0;
        TQItemTypeViewDefKYT* root = def().retrieveItemTypeView_RO("Invoice", mustDelete);
        TQComponentTypeViewDefKYT* childView = def().getComponentTypeView_RO(view, mustDelete);
        TQDDO* child = ds().createChildDDO(root, childView);
        set(*child, attrName, value);
        // The element goes in as a tqDataObjectBase pointer because members takes it out as that
        // type; another pointer type in the TQAny would not match. The returned child is for use
        // by the test while it stays in the tree.
        children(parent, view)->addElement(TQAny(static_cast<tqDataObjectBase*>(child)));
        return child;
    }
    std::unique_ptr<TQDDO> fetch(const std::string& itemId, const std::string& compId) {
        std::unique_ptr<TQDDO> ddo(ds().createDDO("Invoice", 1));
        // Changes are made to a copy of the pid, which is then set on the DDO. The version is
        // fixed at "1", the version these tests' items have after a create. A failed retrieval is
        // reported by run, and the DDO is still returned, without its data.
        TQPidKYT pid(pidOf(*ddo));
        pid.setItemId(itemId.c_str());
        pid.setComponentId(compId.c_str());
        pid.setVersionNumber("1");
        ddo->setPidObject(&pid);
        run([&] { ds().retrieveObject(ddo.get(), 0x20); });
        return ddo;
    }
    // An invoice with every attribute type and a reference, two lines and
    // a tax below the second line, created in one call.
    struct Created {
        std::unique_ptr<TQDDO> ddo;
        // These three point into the tree that ddo holds and are good as long as it lives. Moving
        // the unique_ptr into the result leaves the DDOs where they are, so the pointers stay
        // valid.
        TQDDO* line1;
        TQDDO* line2;
        TQDDO* tax;
    };
    Created createFullInvoice() {
        auto ddo = invoice(42);
        set(*ddo, "Note", TQAny(TQString("first")));
        set(*ddo, "Stamp", TQAny(TQTimestamp::fromString("2026-05-06-07.08.09.000010")));
        // Three bytes with a NUL in the middle, so that a path that treats the value as a C string
        // would lose the last byte. The length checks on the request and on the item read back
        // would show it.
        char scan[] = {1, 0, 2};
        set(*ddo, "Scan", TQAny(TQByteArray(scan, 3, 0)));
        set(*ddo, "Body", TQAny(TQString("body text")));
        set(*ddo, "Memo", TQAny(TQString("long memo")));
        auto* cited = new TQDDO("Invoice");   // the referring DDO owns it
        TQPidKYT citedPid;
        citedPid.setObjectType("Invoice");
        citedPid.setDatastoreName("VLOLIB");
        citedPid.setItemId("R0000000000000000000000001");
        citedPid.setComponentId("RC0000000000000001");
        citedPid.setVersionNumber("2");
        cited->setPidObject(&citedPid);
        // The reference group's data item, as an application adds it.
        if (ddo->dataId("ATTR", "Cites") == 0) ddo->addData("ATTR", "Cites");
        set(*ddo, "Cites", TQAny(static_cast<tqDataObjectBase*>(cited)));
        TQDDO* line1 = addChild(*ddo, "Line", "Qty", TQAny(static_cast<short>(3)));
        TQDDO* line2 = addChild(*ddo, "Line", "Qty", TQAny(static_cast<short>(4)));
        TQDDO* tax = addChild(*line2, "LineTax", "Rate", TQAny(0.19));

        run([&] { worker().createItem(ddo.get(), 0, true); });
        return {std::move(ddo), line1, line2, tax};
    }
    PCreateUpdateItemKYT& worker() {
        // One worker serves a whole test, made at first use. A prepare and the create or update
        // that follows it therefore go through the same object.
        if (!_worker) _worker = std::make_unique<PCreateUpdateItemKYT>(dsRef, dsRef->getTxManagerKYT());
        return *_worker;
    }
    // Prepares `photo`'s create, marks it a text-searchable resource of
    // manager 1 and creates it.
    void createTextSearchable(TQLobKYT& photo) {
        // The order counts: the prepare's reply can set the resource manager code, so the code is
        // set after it and before the create. Each call of this helper sends two requests, first
        // the prepare and then the create.
        run([&] { worker().prepCreateItem(&photo, 0); });
        photo._getResourceMeta()->setTextSearchable(1);
        photo._setRMCode(1);
        photo.setResourceName("OBJ0001");
        run([&] { worker().createItem(&photo, 0, false); });
    }
    static const WrittenAttr* attrOf(const WrittenComponent& c, int32_t id) {
        // Gives the first attribute with this id, or null when the component has none. The pointer
        // leads into c, so the component must stay alive while it is used.
        for (const WrittenAttr& a : c.attrs)
            if (a.attrId == id) return &a;
        return nullptr;
    }

private:
    std::unique_ptr<PCreateUpdateItemKYT> _worker;
};

TEST_F(CreateUpdateItemTest, CreatesAnItemWithChildGrandchildAndReference) {
    const Created created = createFullInvoice();
    // The root, both lines and the tax travel in one request. The checks below follow its
    // structure: first the item's header, then the root component, then the child types below it.
    ASSERT_EQ(items->writes.requests.size(), 1u);
    const WriteRequest& r = items->writes.requests[0];
    EXPECT_EQ(r.procedure, "KYTCREATEITEMS");
    EXPECT_EQ(r.itemCount, 1);
    EXPECT_EQ(r.tranFlag, 1);
    ASSERT_EQ(r.items.size(), 1u);
    const lsdouble::WrittenItem& item = r.items[0];
    EXPECT_EQ(item.release, "8.3.0.00");
    EXPECT_EQ(item.semanticType, 1);
    EXPECT_EQ(item.itemTypeId, 1100);
    EXPECT_EQ(item.itemTypeViewId, 1100);
    EXPECT_EQ(item.compViewId, rootViewId);
    EXPECT_EQ(item.checkInOut, 0);
    EXPECT_EQ(item.aclCode, -1);
    EXPECT_TRUE(item.hasDestroy);
    EXPECT_EQ(item.destroy, 0);
    // A new item has no ids yet, so the header has "0" for the item and the component and -1 for
    // the version. The server gives the real ones in its reply.
    EXPECT_EQ(item.itemId, "0");
    EXPECT_EQ(item.compId, "0");
    EXPECT_EQ(item.version, -1);
    EXPECT_EQ(item.componentFlag, 1);
    EXPECT_FALSE(item.hasResource);
    EXPECT_FALSE(item.hasVersionTail);
    const WrittenComponent& root = item.root;
    EXPECT_EQ(root.action, 1);
    EXPECT_EQ(root.compId, "0");
    EXPECT_EQ(root.parentCompId, "0");
    // Unset nullable attributes stay out of a create; every type is sent,
    // the time stamp and the large and long types included.
    const struct {
        int32_t id;
        int16_t sqlType;
    } sent[] = {{1300, 496}, {1301, 448}, {1306, 392}, {1308, 404}, {1309, 408}, {1311, 456}};
    for (const auto& s : sent) {
        const WrittenAttr* a = attrOf(root, s.id);
        ASSERT_NE(a, nullptr) << s.id;
        EXPECT_EQ(a->sqlType, s.sqlType) << s.id;
    }
    EXPECT_EQ(attrOf(root, 1308)->value.value, std::string("\x01\x00\x02", 3));
    EXPECT_EQ(attrOf(root, 1311)->value.value, "long memo");
    // The reference goes out member by member, without member 120.
    ASSERT_NE(attrOf(root, 100), nullptr);
    // The members are taken from the pid of the cited DDO and changed to each member's type: the
    // object type name "Invoice" goes out as the item type number 1100, and the version text "2"
    // as the short 2.
    EXPECT_EQ(attrOf(root, 100)->value.value, "R0000000000000000000000001");
    EXPECT_EQ(attrOf(root, 100)->compositeId, 1250);
    EXPECT_EQ(attrOf(root, 101)->value.asLong(), 1100);
    EXPECT_EQ(attrOf(root, 105)->value.value, "RC0000000000000001");
    EXPECT_EQ(attrOf(root, 115)->value.asShort(), 2);
    EXPECT_EQ(attrOf(root, 120), nullptr);
    // Six attributes of the invoice itself and five members of the reference make 11. A count is
    // needed besides the lookups, because an attribute sent without need would pass them.
    EXPECT_EQ(root.attrs.size(), 11u);
    // Both lines are of one component type and so share a single child type entry, in the order
    // they were added. The tax is below the second line, so it is looked for at index 1.
    ASSERT_EQ(root.childTypes.size(), 1u);
    EXPECT_EQ(root.childTypes[0].children.size(), 2u);
    EXPECT_EQ(root.childTypes[0].children[1].action, 1);
    ASSERT_EQ(root.childTypes[0].children[1].childTypes.size(), 1u);
    const WrittenComponent& sentTax = root.childTypes[0].children[1].childTypes[0].children.at(0);
    EXPECT_DOUBLE_EQ(attrOf(sentTax, 1330)->value.asDouble(), 0.19);
}

TEST_F(CreateUpdateItemTest, CreatedItemGetsIdsParentsAndRoots) {
    auto [ddo, line1, line2, tax] = createFullInvoice();
    // Ids, parents and roots.
    TQPidKYT& pid = pidOf(*ddo);
    EXPECT_EQ(pid.getItemId().length(), 26u);
    EXPECT_EQ(pid.getComponentId().length(), 18u);
    EXPECT_EQ(text(pid.getVersionNumber()), "1");
    EXPECT_EQ(lastOperation(*ddo), "ADD/SUCCESS");
    // All three descendants take the item id of the root but get component ids different from the
    // root's. getRootObject must lead to the invoice from every depth, while getParent, checked
    // after the loop, leads one step up.
    for (TQDDO* child : {line1, line2, tax}) {
        TQPidKYT& cp = pidOf(*child);
        EXPECT_EQ(cp.getComponentId().length(), 18u);
        EXPECT_FALSE(cp.getComponentId() == pid.getComponentId());
        EXPECT_EQ(text(cp.getItemId()), text(pid.getItemId()));
        EXPECT_EQ(child->getRootObject(), ddo.get());
    }
    EXPECT_EQ(line2->getParent(), ddo.get());
    EXPECT_EQ(tax->getParent(), line2);
    EXPECT_EQ(text(pidOf(*tax).getObjectType()), "LineTax");
    // State 0 means that no transaction is open: a create with true as its last argument ends its
    // own transaction.
    EXPECT_EQ(dsRef->getTxManagerKYT()->getTxState(), 0);
}

TEST_F(CreateUpdateItemTest, CreatedItemReadsBack) {
    auto created = createFullInvoice();
    std::unique_ptr<TQDDO>& ddo = created.ddo;
    TQPidKYT& pid = pidOf(*ddo);
    // Read back through retrieval.
    auto back = fetch(text(pid.getItemId()), text(pid.getComponentId()));
    EXPECT_EQ(static_cast<long>(get(*back, "Total")), 42);
    EXPECT_EQ(text(static_cast<TQString>(get(*back, "Note"))), "first");
    EXPECT_EQ(text(static_cast<TQString>(get(*back, "Body"))), "body text");
    EXPECT_EQ(static_cast<TQByteArray>(get(*back, "Scan")).length(), 3);
    EXPECT_EQ(get(*back, "Stamp").toString(), get(*ddo, "Stamp").toString());
    auto lines = members(children(*back, "Line"));
    ASSERT_EQ(lines.size(), 2u);
    // The order of children survives the round trip: the line with 3 is still first, and the tax
    // is found below the second line, where it was added.
    EXPECT_EQ(static_cast<short>(get(*lines[0], "Qty")), 3);
    auto taxes = members(children(*lines[1], "LineTax"));
    ASSERT_EQ(taxes.size(), 1u);
    EXPECT_DOUBLE_EQ(static_cast<double>(get(*taxes[0], "Rate")), 0.19);
}

TEST_F(CreateUpdateItemTest, ThreeItemsGoInOneCallInOrder) {
    // held owns the DDOs and the collection gets pointers to them. It is declared before the
    // collection, so the collection is destroyed first and at no time holds pointers to deleted
    // objects.
    std::vector<std::unique_ptr<TQDDO>> held;
    TQSequentialCollection coll;
    for (long total : {1L, 2L, 3L}) {
        held.push_back(invoice(total));
        coll.addElement(TQAny(static_cast<tqDataObjectBase*>(held.back().get())));
    }
    run([&] { worker().createItem(&coll, 0); });
    ASSERT_EQ(items->writes.requests.size(), 1u);
    const WriteRequest& r = items->writes.requests[0];
    EXPECT_EQ(r.itemCount, 3);
    ASSERT_EQ(r.items.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        // Item i was built with a total of i + 1, which shows that the request keeps the order of
        // the collection. The ids compared below rise in the same order, so each reply went to the
        // DDO it was meant for.
        EXPECT_EQ(attrOf(r.items[i].root, 1300)->value.asLong(), static_cast<int32_t>(i + 1));
        EXPECT_EQ(lastOperation(*held[i]), "ADD/SUCCESS");
    }
    EXPECT_TRUE(pidOf(*held[0]).getItemId() < pidOf(*held[1]).getItemId());
    EXPECT_TRUE(pidOf(*held[1]).getItemId() < pidOf(*held[2]).getItemId());

    TQSequentialCollection empty;
    // An empty collection is refused with 385, and the check after it shows that no transaction
    // stays open behind the refusal.
    EXPECT_EQ(failure([&] { worker().createItem(&empty, 0); }).errorId, 385u);
    EXPECT_EQ(dsRef->getTxManagerKYT()->getTxState(), 0);
}

TEST_F(CreateUpdateItemTest, UpdateSendsChangedValuesAndRemovedChildrenLast) {
    auto made = invoice(42);
    set(*made, "Note", TQAny(TQString("first")));
    addChild(*made, "Line", "Qty", TQAny(static_cast<short>(3)));
    addChild(*made, "Line", "Qty", TQAny(static_cast<short>(4)));
    run([&] { worker().createItem(made.get(), 0, true); });
    // The update works on a DDO that was read back, not on the one created, so that the values
    // count as unchanged at the start. Total is not touched and must then be missing from the
    // request: one attribute is expected, the Note.
    auto ddo = fetch(text(pidOf(*made).getItemId()), text(pidOf(*made).getComponentId()));
    // The id has to be read now, because the child is removed and deleted before the request is
    // checked.
    const std::string removedId = text(pidOf(*members(children(*ddo, "Line"))[0]).getComponentId());

    set(*ddo, "Note", TQAny());   // a change to NULL is sent as NULL
    TQChildCollection* lines = children(*ddo, "Line");
    {
        // The collection keeps a copy of the removed child; the child is ours.
        std::unique_ptr<TQDDO> gone(members(lines)[0]);
        std::unique_ptr<tqIterator> it(lines->createIterator());
        // next moves the iterator onto the first element, which removeElementAt then takes out.
        // gone was set to that same child beforehand and deletes it when the block ends, after the
        // removal.
        it->next();
        lines->removeElementAt(*it);
    }
    addChild(*ddo, "Line", "Qty", TQAny(static_cast<short>(9)));
    run([&] { worker().updateItem(ddo.get(), 0, true); });

    ASSERT_EQ(items->writes.requests.size(), 2u);
    const WriteRequest& r = items->writes.requests[1];
    EXPECT_EQ(r.procedure, "KYTUPDATEITEMS");
    const lsdouble::WrittenItem& item = r.items.at(0);
    EXPECT_EQ(item.version, 1);
    EXPECT_TRUE(item.hasVersionTail);
    EXPECT_EQ(item.newVersion, 1);
    const WrittenComponent& root = item.root;
    EXPECT_EQ(root.action, 2);
    ASSERT_EQ(root.attrs.size(), 1u);
    EXPECT_EQ(root.attrs[0].attrId, 1301);
    EXPECT_TRUE(root.attrs[0].isNull);
    const auto& sent = root.childTypes.at(0).children;
    // The line with 4 was not changed and goes with action 0, the new line with 9 has action 1,
    // and the removed line comes last with action 3, its id and no attributes. The unchanged line
    // is sent all the same.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].action, 0);
    EXPECT_EQ(sent[1].action, 1);
    EXPECT_EQ(sent[2].action, 3);
    EXPECT_EQ(sent[2].compId, removedId);
    EXPECT_TRUE(sent[2].attrs.empty());
    EXPECT_EQ(lastOperation(*ddo), "UPDATE/SUCCESS");
    EXPECT_EQ(static_cast<short>(ddo->getPropertyByName("OLDVERSION")), 1);
    long removed = 0;
    // listRemovedTracks returns an array that the caller deletes and puts its length in the
    // argument. After a successful update the list is empty, so the next update does not send the
    // removed child again.
    delete[] lines->listRemovedTracks(removed);
    EXPECT_EQ(removed, 0);

    auto again = fetch(text(pidOf(*made).getItemId()), text(pidOf(*made).getComponentId()));
    auto now = members(children(*again, "Line"));
    ASSERT_EQ(now.size(), 2u);
    EXPECT_EQ(static_cast<short>(get(*now[0], "Qty")), 4);
    EXPECT_EQ(static_cast<short>(get(*now[1], "Qty")), 9);
    EXPECT_TRUE(get(*again, "Note").isNull());

    // A failed update leaves the pid at the version kept before it, and
    // the removed child recorded, so that a retry sends it again.
    items->writes.returnCode = 7015;
    set(*ddo, "Note", TQAny(TQString("again")));
    {
        std::unique_ptr<TQDDO> gone(members(lines)[0]);
        std::unique_ptr<tqIterator> it(lines->createIterator());
        it->next();
        lines->removeElementAt(*it);
    }
    const Failure f = failure([&] { worker().updateItem(ddo.get(), 0, true); });
    delete[] lines->listRemovedTracks(removed);
    // The removed child is still recorded because the update failed. Once the return code is set
    // back to 0, the same call sends it as the last child with action 3, and the record is then
    // cleared.
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(f.errorId, 3616u);
    EXPECT_EQ(text(pidOf(*ddo).getVersionNumber()),
              std::to_string(static_cast<short>(ddo->getPropertyByName("OLDVERSION"))));
    EXPECT_EQ(lastOperation(*ddo), "UPDATE/FAIL");
    items->writes.returnCode = 0;
    run([&] { worker().updateItem(ddo.get(), 0, true); });
    EXPECT_EQ(items->writes.requests.back().items.at(0).root.childTypes.at(0).children.back().action, 3);
    delete[] lines->listRemovedTracks(removed);
    EXPECT_EQ(removed, 0);
}

// A child collection left empty sends no child type, and one emptied by
// removing its only child still sends the removed child.
TEST_F(CreateUpdateItemTest, AnEmptiedChildCollectionStillSendsItsRemovedChild) {
    auto bare = invoice(7);
    run([&] { worker().createItem(bare.get(), 0, true); });
    ASSERT_EQ(items->writes.requests.size(), 1u);
    // An invoice made without lines has its child collection all the same, but nothing in it and
    // nothing removed from it, so no child type is written.
    EXPECT_TRUE(items->writes.requests.back().items.at(0).root.childTypes.empty());
    EXPECT_EQ(lastOperation(*bare), "ADD/SUCCESS");

    auto made = invoice(42);
    addChild(*made, "Line", "Qty", TQAny(static_cast<short>(3)));
    run([&] { worker().createItem(made.get(), 0, true); });
    auto ddo = fetch(text(pidOf(*made).getItemId()), text(pidOf(*made).getComponentId()));
    TQChildCollection* lines = children(*ddo, "Line");
    ASSERT_EQ(members(lines).size(), 1u);
    const std::string removedId = text(pidOf(*members(lines)[0]).getComponentId());
    {
        std::unique_ptr<TQDDO> gone(members(lines)[0]);
        std::unique_ptr<tqIterator> it(lines->createIterator());
        it->next();
        lines->removeElementAt(*it);
    }
    // The collection is now empty, just like that of the first invoice. The request differs
    // because of the recorded removal, so a writer that skipped collections by their cardinality
    // would lose the removed child.
    ASSERT_EQ(lines->cardinality(), 0u);
    run([&] { worker().updateItem(ddo.get(), 0, true); });
    const WrittenComponent& root = items->writes.requests.back().items.at(0).root;
    ASSERT_EQ(root.childTypes.size(), 1u);
    ASSERT_EQ(root.childTypes[0].children.size(), 1u);
    EXPECT_EQ(root.childTypes[0].children[0].action, 3);
    EXPECT_EQ(root.childTypes[0].children[0].compId, removedId);
    auto again = fetch(text(pidOf(*made).getItemId()), text(pidOf(*made).getComponentId()));
    EXPECT_TRUE(members(children(*again, "Line")).empty());
}

TEST_F(CreateUpdateItemTest, AFailedCallRollsBackAndRestoresEveryPid) {
    // The first two cases have the same return code and error number; the SQL code alone decides
    // the class of the exception. With another return code, the third gives a different number and
    // the general class.
    struct Case {
        long rc, sqlCode;
        unsigned long errorId;
        const char* className;
    } cases[] = {{7015, -803, 3616, "TQDataObjectAlreadyExists"},
                 {7015, -911, 3616, "TQDatastoreAccessError"},
                 {7100, 0, 3634, "TQException"}};
    for (const Case& c : cases) {
        items->writes.returnCode = c.rc;
        items->writes.sqlCode = c.sqlCode;
        // Each case takes a new invoice, so that neither ids nor the last operation of an earlier
        // case can influence it.
        auto ddo = invoice(5);
        const Failure f = failure([&] { worker().createItem(ddo.get(), 0, true); });
        EXPECT_EQ(f.errorId, c.errorId) << c.rc;
        EXPECT_EQ(f.className, c.className) << c.rc;
        EXPECT_EQ(f.serverCode, c.rc);
        EXPECT_EQ(lastOperation(*ddo), "ADD/FAIL");
        EXPECT_EQ(dsRef->getTxManagerKYT()->getTxState(), 0);
    }
    // Both codes must be cleared, because the next part needs a call that succeeds and a reply
    // that is too short.
    items->writes.returnCode = 0;
    items->writes.sqlCode = 0;

    // The reply of the second item is cut short: the first item and its
    // child had already taken their ids, and get their old ones back.
    items->writes.replyItems = 1;
    std::vector<std::unique_ptr<TQDDO>> held;
    TQSequentialCollection coll;
    held.push_back(invoice(1));
    TQDDO* child = addChild(*held[0], "Line", "Qty", TQAny(static_cast<short>(1)));
    held.push_back(invoice(2));
    for (auto& h : held) coll.addElement(TQAny(static_cast<tqDataObjectBase*>(h.get())));
    const Failure f = failure([&] { worker().createItem(&coll, 0); });
    EXPECT_EQ(f.errorId, 3854u);
    for (auto& h : held) {
        // Empty ids are what a new DDO has before a create. The first item did get ids from the
        // part of the reply that arrived, so a length of 0 here shows that they were taken back,
        // and the check of its child shows the same one level down.
        EXPECT_EQ(pidOf(*h).getItemId().length(), 0u);
        EXPECT_EQ(pidOf(*h).getComponentId().length(), 0u);
        EXPECT_EQ(lastOperation(*h), "ADD/FAIL");
    }
    EXPECT_EQ(pidOf(*child).getComponentId().length(), 0u);
    EXPECT_EQ(dsRef->getTxManagerKYT()->getTxState(), 0);
}

TEST_F(CreateUpdateItemTest, PrepareKeepsTheTransactionOpenAndTheCreateCommitsIt) {
    items->writes.txToken = "abc; def";
    TQLobKYT photo(dsRef, "Photo");
    run([&] { worker().prepCreateItem(&photo, 0); });
    PTxManagerKYT* tx = dsRef->getTxManagerKYT();
    EXPECT_EQ(tx->getTxState(), 1);
    EXPECT_EQ(tx->getTxID().length(), 26u);
    // The reply's token was "abc; def" and the manager keeps "abc;": what follows the semicolon is
    // cut off and the semicolon itself stays.
    EXPECT_EQ(text(tx->getTxToken()), "abc;");
    ASSERT_EQ(items->writes.requests.size(), 1u);
    const lsdouble::WrittenItem& prep = items->writes.requests[0].items.at(0);
    EXPECT_EQ(items->writes.requests[0].procedure, "KYTPREPCRTRSITEM");
    // A prepare sends the header and the resource part but no component record. It asks for an
    // object token with 1, while the create after it sends 0.
    EXPECT_EQ(prep.componentFlag, 0);
    EXPECT_TRUE(prep.hasResource);
    EXPECT_EQ(prep.retObjToken, 1);
    const std::string prepared = text(pidOf(photo).getItemId());
    EXPECT_EQ(prepared.size(), 26u);

    run([&] { worker().createItem(&photo, 0, false); });
    EXPECT_EQ(tx->getTxState(), 0);
    const lsdouble::WrittenItem& created = items->writes.requests.at(1).items.at(0);
    // The item id is given by the prepare and must come back unchanged in the create. Otherwise
    // the item created would not be the one the prepare announced.
    EXPECT_EQ(created.itemId, prepared);
    EXPECT_EQ(created.retObjToken, 0);
    EXPECT_EQ(text(pidOf(photo).getItemId()), prepared);
}

TEST_F(CreateUpdateItemTest, TheLastResourceManagerGroupAndItsReplicasAreKept) {
    // The second group's first replica names the group's own resource
    // manager and collection: it updates that record.
    items->writes.tokenGroups = {{1, 1, {}}, {2, 5, {{2, 5, 1}, {3, 7, 2}}}};
    // The same reply is read after a prepared create and after a prepared update, so both have to
    // treat the token groups alike. A new photo for each round keeps the replicas of one from
    // being counted in the other.
    for (int prepare : {3, 4}) {
        TQLobKYT photo(dsRef, "Photo");
        run([&] {
            if (prepare == 3)
                worker().prepCreateItem(&photo, 0);
            else
                worker().prepUpdateItem(&photo, 0);
        });
        // A prepare leaves its transaction open, and no create or update follows here to end it.
        // Without the rollback the next round would begin inside the transaction of this one.
        dsRef->getTxManagerKYT()->rollbackImplicitTx();
        TQReplicaInfoKYT* replicas = photo.getReplicaInfo();
        // The last group {2, 5} brings the replicas (2, 5) and (3, 7). The first is the group's
        // own record, so the count is 2 and not 3, and its priority becomes 1. The group {1, 1}
        // read before it leaves no record.
        EXPECT_EQ(replicas->getCount(), 2) << prepare;
        EXPECT_EQ(photo._getRMCode(), 2);
        EXPECT_EQ(photo._getCollCode(), 5);
        ASSERT_NE(replicas->getRMInfo(2, 5), nullptr);
        EXPECT_EQ(replicas->getRMInfo(2, 5)->getPriority(), 1);
        ASSERT_NE(replicas->getRMInfo(3, 7), nullptr);
        EXPECT_EQ(replicas->getRMInfo(1, 1), nullptr);
        EXPECT_STREQ(replicas->getRMInfo(3, 7)->getToken(), ("objtoken-" + text(pidOf(photo).getItemId())).c_str());
    }
}

TEST_F(CreateUpdateItemTest, ATextSearchableResourceItemSendsItsReference) {
    TQLobKYT photo(dsRef, "Photo");
    createTextSearchable(photo);
    // Request 0 is the prepare; the reference goes out with the create, which is request 1.
    const lsdouble::WrittenItem& item = items->writes.requests.at(1).items.at(0);
    EXPECT_EQ(item.retObjToken, 0);
    EXPECT_EQ(item.nuvRefFlag, 1);
    ASSERT_EQ(item.nuvTexts.size(), 9u);
    EXPECT_EQ(item.nuvTexts[0], text(pidOf(photo).getItemId()));
    EXPECT_EQ(item.nuvTexts[2], "rm1.example.net");
    EXPECT_EQ(item.nuvTexts[4], "OBJ0001");
    EXPECT_EQ(item.nuvTexts[5], "");
    EXPECT_EQ(item.nuvTexts[6], "/vlorm/store");
    // This text is a two-letter key that can come from the environment of the test run, so the
    // test looks at its form and not at a fixed value. The next test sets the variable and checks
    // exact values.
    ASSERT_EQ(item.nuvTexts[7].size(), 2u);
    EXPECT_TRUE(item.nuvTexts[7][0] >= 'a' && item.nuvTexts[7][0] <= 'z');
    EXPECT_EQ(item.nuvPort, 8081);
    EXPECT_EQ(item.nuvTokenType, 1);
    EXPECT_EQ(dsRef->getTxManagerKYT()->getTxState(), 0);
}

// The key is the environment's as each request is built: one set, changed
// or removed while the process runs is followed by the next request.
TEST_F(CreateUpdateItemTest, ATextSearchableItemSendsTheKeyTheEnvironmentHoldsThen) {
    const char* saved = std::getenv("ORVANELUNUVKEY");
    // The value is copied at once, because the pointer from getenv may no longer be good after
    // setenv or unsetenv. saved is used later just to tell a variable that was set from one that
    // was not.
    const std::string keep = saved != nullptr ? saved : "";
    const struct {
        const char* value;  // null: not set
        const char* sent;
    } cases[] = {{"qz", "qz"}, {nullptr, "nv"}, {"ab", "ab"}, {"Q1", "nv"}, {"abc", "nv"}, {"a", "nv"}, {"ka", "ka"}};
    // Each case adds two requests, the prepare and the create. The creates are therefore at 1, 3,
    // 5 and so on, which is why the index begins at 1 and grows by 2.
    size_t request = 1;
    for (const auto& c : cases) {
        // Two lower-case letters are taken as they are, such as "qz". With the variable unset, or
        // with "Q1", "abc" or "a", the request has "nv". Going from "qz" to unset and then to "ab"
        // shows that no earlier value is kept.
        if (c.value != nullptr) setenv("ORVANELUNUVKEY", c.value, 1);
        else unsetenv("ORVANELUNUVKEY");
        TQLobKYT photo(dsRef, "Photo");
        createTextSearchable(photo);
        const lsdouble::WrittenItem& item = items->writes.requests.at(request).items.at(0);
        ASSERT_EQ(item.nuvTexts.size(), 9u) << (c.value ? c.value : "unset");
        EXPECT_EQ(item.nuvTexts[7], c.sent) << (c.value ? c.value : "unset");
        request += 2;
    }
    if (saved != nullptr) setenv("ORVANELUNUVKEY", keep.c_str(), 1);
    else unsetenv("ORVANELUNUVKEY");
}

TEST_F(CreateUpdateItemTest, ACreateAndAnUpdateOfAResourceItemCarryItsSystemAttributes) {
    TQLobKYT photo(dsRef, "Photo");
    PResourceMetaKYT* meta = photo._getResourceMeta();
    meta->setObjectType(1);   // group 3
    meta->setMimeTypeId(7);
    meta->setContentLength(1234.0);
    photo.setResourceName("OBJ0042");
    run([&] { worker().prepCreateItem(&photo, 0); });
    // The codes are set between the prepare and the create, because the create sends them among
    // its attributes: the resource manager code comes back as attribute 41.
    photo._setRMCode(1);
    photo._setCollCode(1);
    run([&] { worker().createItem(&photo, 0, false); });
    run([&] { worker().prepUpdateItem(&photo, 0); });
    // The length is changed after the prepared update, and the update itself must send the new
    // value. The loop below expects 1234 in request 1 and 2048 in request 3.
    meta->setContentLength(2048.0);
    run([&] { worker().updateItem(&photo, 0, false); });

    ASSERT_EQ(items->writes.requests.size(), 4u);
    // The prepared calls carry no component record, so no attributes.
    EXPECT_EQ(items->writes.requests[0].items.at(0).componentFlag, 0);
    EXPECT_EQ(items->writes.requests[2].items.at(0).componentFlag, 0);
    for (size_t r : {1u, 3u}) {
        const lsdouble::WriteRequest& request = items->writes.requests[r];
        EXPECT_EQ(request.procedure, r == 1 ? "KYTCREATEITEMS" : "KYTUPDATEITEMS");
        const lsdouble::WrittenItem& item = request.items.at(0);
        ASSERT_EQ(item.componentFlag, 1) << r;
        const WrittenComponent& root = item.root;
        // The nine system attributes are sent on the update as well as on the create, whether they
        // changed or not. Their composite id is 3, which follows from the object type set at the
        // top.
        ASSERT_EQ(root.attrs.size(), 9u) << r;
        for (const WrittenAttr& a : root.attrs) EXPECT_EQ(a.compositeId, 3) << a.attrId;
        const WrittenAttr* rm = attrOf(root, 41);
        const WrittenAttr* length = attrOf(root, 43);
        const WrittenAttr* mime = attrOf(root, 44);
        const WrittenAttr* cls = attrOf(root, 47);
        const WrittenAttr* name = attrOf(root, 48);
        ASSERT_TRUE(rm && length && mime && cls && name) << r;
        EXPECT_EQ(rm->value.asShort(), 1);
        EXPECT_DOUBLE_EQ(length->value.asDouble(), r == 1 ? 1234.0 : 2048.0);
        EXPECT_EQ(mime->value.asLong(), 7);
        EXPECT_EQ(cls->value.asLong(), 1);
        EXPECT_EQ(name->value.value, "OBJ0042");
        EXPECT_EQ(name->length, 7);
    }
}

// The metadata changes a content object queued go before its whole
// metadata, in their order, those the definitions do not know left out, on
// every create of the thread alike and however many are queued.
TEST_F(CreateUpdateItemTest, QueuedMetadataChangesGoFirstAndUnknownOnesAreLeftOut) {
    // Adds one more attribute to the server's definitions, with id 50. The cache has to be cleared
    // afterwards, or it could go on answering from definitions read before the attribute was
    // there.
    store.attrs.push_back([] {
        defstore::Attr a{50, "ORIFNAME"};
        a.rm = 1;
        a.type = 1;
        return a;
    }());
    items->writes.columnOfAttr[50] = "";
    def().clearCache();
    const struct {
        const char* file;
        int queued;
    } rounds[] = {{"scan.tif", 1}, {"page.png", 9}};
    // One queued change and then nine cover a short and a long list. The number at the front of
    // each value, as in "0scan.tif", makes a change of order visible.
    for (const auto& round : rounds) {
        TQLobKYT photo(dsRef, "Photo");
        PResourceMetaKYT* meta = photo._getResourceMeta();
        meta->setMimeTypeId(7);
        photo.setResourceName("OBJ0042");
        run([&] { worker().prepCreateItem(&photo, 0); });
        photo._setRMCode(1);
        photo._setCollCode(1);
        meta->setCreatedTimestamp("2026-05-06-07.08.09.000010");
        meta->setUpdatedTimestamp("2026-11-12-13.14.15.000016");
        meta->addResAttrToUpdate(new TQNVPair("NOSUCHATTR", TQAny(TQString("x"))));
        for (int i = 0; i < round.queued; ++i)
            meta->addResAttrToUpdate(new TQNVPair("ORIFNAME", TQAny(TQString((std::to_string(i) + round.file).c_str()))));
        run([&] { worker().createItem(&photo, 0, false); });
        const WrittenComponent& root = items->writes.requests.back().items.at(0).root;
        const std::size_t queued = static_cast<std::size_t>(round.queued);
        // The unknown attribute was queued first and still adds nothing: with one known change the
        // request has 10 attributes, with nine it has 18. It must not stop the changes queued
        // after it.
        ASSERT_EQ(root.attrs.size(), queued + 9) << round.file;
        for (std::size_t i = 0; i < queued; ++i) {
            EXPECT_EQ(root.attrs[i].attrId, 50) << round.file << i;
            EXPECT_EQ(root.attrs[i].value.value, std::to_string(i) + round.file);
            EXPECT_EQ(root.attrs[i].compositeId, root.attrs[queued].compositeId) << round.file << i;
        }
        std::vector<int32_t> rest;
        for (std::size_t i = queued; i < root.attrs.size(); ++i) rest.push_back(root.attrs[i].attrId);
        EXPECT_EQ(rest, (std::vector<int32_t>{41, 42, 43, 44, 45, 46, 47, 48, 49})) << round.file;
        // The time stamps go as the texts the server reads.
        for (const auto& [at, stamp] : {std::pair{queued + 4, meta->getUpdatedTimestamp()},
                                        {queued + 8, meta->getCreatedTimestamp()}}) {
            // The list of ids above begins at the index queued, so 45 is four places on and 49
            // eight places on. These hold the updated and the created time. The ASSERT below keeps
            // two empty texts from passing as equal.
            const std::string sent = text(PResourceMetaKYT::_convertToLSDate(stamp));
            ASSERT_FALSE(sent.empty()) << at;
            EXPECT_EQ(root.attrs[at].value.value, sent) << at;
            EXPECT_EQ(root.attrs[at].length, static_cast<int32_t>(sent.size())) << at;
        }
    }
}

// A changed definition of a system attribute reaches the next create: once
// the cache is cleared while caching, and at once while not caching.
TEST_F(CreateUpdateItemTest, EachCreateSendsTheSystemAttributesAsTheyAreDefinedThen) {
    const struct {
        long caching;
        long nextId;
    } rounds[] = {{1, 58}, {0, 68}};
    long sentId = 48;  // EXTOBJECTNAME
    // Prepares and creates a new photo and returns the root component as a copy. The copy is
    // needed: the next create adds to the list of requests, and a reference into that list could
    // then lead to memory that has been moved.
    auto create = [&] {
        TQLobKYT photo(dsRef, "Photo");
        photo._getResourceMeta()->setMimeTypeId(7);
        photo.setResourceName("OBJ0042");
        run([&] { worker().prepCreateItem(&photo, 0); });
        photo._setRMCode(1);
        photo._setCollCode(1);
        run([&] { worker().createItem(&photo, 0, false); });
        return items->writes.requests.back().items.at(0).root;
    };
    for (const auto& r : rounds) {
        caching(r.caching);
        const WrittenComponent before = create();
        ASSERT_NE(attrOf(before, static_cast<int32_t>(sentId)), nullptr) << r.caching;
        // Gives the attribute a new id on the server's side alone. In the caching round the cache
        // is cleared so that the change is seen; in the other round nothing is cleared, and the
        // next create must find it by itself.
        for (defstore::Attr& a : store.attrs)
            if (a.name == "EXTOBJECTNAME") a.id = r.nextId;
        items->writes.columnOfAttr[r.nextId] = "";
        if (r.caching != 0) def().clearCache();
        const WrittenComponent after = create();
        EXPECT_EQ(attrOf(after, static_cast<int32_t>(sentId)), nullptr) << r.caching;
        const WrittenAttr* name = attrOf(after, static_cast<int32_t>(r.nextId));
        ASSERT_NE(name, nullptr) << r.caching;
        EXPECT_EQ(name->value.value, "OBJ0042");
        // The second round starts from the id that the first one left: 48 becomes 58, and 58
        // becomes 68.
        sentId = r.nextId;
    }
}

TEST_F(CreateUpdateItemTest, AResourceItemWhoseSystemAttributeIsUndefinedIsRefused) {
    store.attrs.erase(store.attrs.end() - 1);   // OBJECTCREATED
    TQLobKYT photo(dsRef, "Photo");
    photo._getResourceMeta()->setMimeTypeId(7);
    // The prepare goes through because it sends no attributes. The missing definition is met by
    // the create, which is refused before it sends anything, so the count of requests stays at 1.
    run([&] { worker().prepCreateItem(&photo, 0); });
    const Failure f = failure([&] { worker().createItem(&photo, 0, false); });
    EXPECT_EQ(f.errorId, 3729u);
    EXPECT_NE(f.text.find("\nAttribute:OBJECTCREATED"), std::string::npos) << f.text;
    EXPECT_EQ(items->writes.requests.size(), 1u);
}

TEST_F(CreateUpdateItemTest, RefusesANullDDOAndAChildComponent) {
    // The cast picks the overload for a single DDO, since createItem also takes a collection. The
    // refusal has the number 303, and its text holds that of the inner message 385 as the reason.
    const Failure none = failure([&] { worker().createItem(static_cast<TQDDO*>(nullptr), 0, true); });
    EXPECT_EQ(none.errorId, 303u);
    EXPECT_EQ(none.className, "TQUsageError");
    EXPECT_NE(none.text.find("PAV0303A: Invalid parameter :  PAV0385A: Data object is null"), std::string::npos)
        << none.text;
    auto ddo = invoice(1);
    TQDDO* line = addChild(*ddo, "Line", "Qty", TQAny(static_cast<short>(1)));
    // A line is a component of an invoice and cannot be updated by itself. The refusal comes
    // before a request is sent and leaves no transaction open, as the last two checks show.
    const Failure child = failure([&] { worker().updateItem(line, 0, true); });
    EXPECT_EQ(child.errorId, 5251u);
    EXPECT_NE(child.text.find("PAV3921A"), std::string::npos) << child.text;
    EXPECT_TRUE(items->writes.requests.empty());
    EXPECT_EQ(dsRef->getTxManagerKYT()->getTxState(), 0);
}

TEST_F(CreateUpdateItemTest, TheDatastoreAddsAndUpdatesThroughTheWorker) {
    auto ddo = invoice(7);
    TQDDO* line = addChild(*ddo, "Line", "Qty", TQAny(static_cast<short>(2)));
    // The same creates and updates as above, now started from the datastore's own methods. The
    // child's id is checked as well, so that the reply is known to be spread over the whole tree
    // on this path too.
    run([&] { ds().addObject(ddo.get()); });
    std::vector<std::unique_ptr<TQDDO>> held;
    TQSequentialCollection coll;
    for (long total : {1L, 2L, 3L}) {
        held.push_back(invoice(total));
        coll.addElement(TQAny(static_cast<tqDataObjectBase*>(held.back().get())));
    }
    run([&] { ds().addObjects(&coll); });
    set(*ddo, "Total", TQAny(8L));
    run([&] { ds().updateObject(ddo.get()); });
    ASSERT_EQ(items->writes.requests.size(), 3u);
    EXPECT_EQ(items->writes.requests[0].procedure, "KYTCREATEITEMS");
    EXPECT_EQ(pidOf(*line).getComponentId().length(), 18u);
    EXPECT_EQ(items->writes.requests[1].itemCount, 3);
    EXPECT_EQ(items->writes.requests[2].procedure, "KYTUPDATEITEMS");
    EXPECT_EQ(attrOf(items->writes.requests[2].items.at(0).root, 1300)->value.asLong(), 8);
    auto back = fetch(text(pidOf(*ddo).getItemId()), text(pidOf(*ddo).getComponentId()));
    EXPECT_EQ(static_cast<long>(get(*back, "Total")), 8);
}

TEST_F(CreateUpdateItemTest, HeaderVersionFollowsTheRequestType) {
    struct Case {
        const char* pidVersion;
        long type;
        short sent;
        short kept;   // "OLDVERSION" afterwards, -2 when absent
    } cases[] = {{"3", 1, -1, -2}, {"3", 3, -1, -2}, {"3", 2, 3, -2}, {"0", 2, -1, -2}, {"x7", 2, -1, -2},
                 {"3", 4, 3, 3},   {"0", 8, -1, 0},  {"3", 6, -1, -2}, {"3", 11, 3, -2}, {"5", 10, 5, -2}};
    for (const Case& c : cases) {
        auto ddo = invoice(1);
        TQPidKYT pid(pidOf(*ddo));
        pid.setVersionNumber(c.pidVersion);
        ddo->setPidObject(&pid);
        EXPECT_EQ(PBuildCreateUpdateStructKYT::headerVersion(ddo.get(), c.type, false), c.sent) << c.type;
        const unsigned short id = ddo->propertyId("OLDVERSION");
        // A property id of 0 means that the property is absent, and -2 stands for that because -1
        // and 0 are possible versions. In the cases, types 4 and 8 keep the version: pid version
        // "3" with type 4 is sent and kept as 3, while "0" with type 8 is sent as -1 and kept as
        // 0.
        EXPECT_EQ(id > 0 ? static_cast<short>(ddo->getProperty(id)) : -2, c.kept) << c.type;
    }
    // A prepared update of a document keeps the version that its update sends.
    auto ddo = invoice(1);
    TQPidKYT pid(pidOf(*ddo));
    pid.setVersionNumber("4");
    ddo->setPidObject(&pid);
    // This call is made for the property it leaves behind, and its result is not needed. In the
    // table above, type 6 without a kept version gave -1; here type 8 has kept 4, and type 6 sends
    // it.
    PBuildCreateUpdateStructKYT::headerVersion(ddo.get(), 8, false);
    EXPECT_EQ(PBuildCreateUpdateStructKYT::headerVersion(ddo.get(), 6, false), 4);
}

// The reply of a request is read with the view each item's header was
// written from, however many items the request holds.
TEST_F(CreateUpdateItemTest, TheBuilderKnowsTheViewOfEveryItemOfALongRequest) {
    int mustDelete = 0;
    TQItemTypeViewDefKYT* invoice = def().retrieveItemTypeView_RO("Invoice", mustDelete);
    TQItemTypeViewDefKYT* claim = def().retrieveItemTypeView_RO("Claim", mustDelete);
    // mustDelete must be 0, which means that the views belong to the cache. The builder can then
    // be expected to return the very same pointers, and the test compares addresses.
    ASSERT_TRUE(invoice != nullptr && claim != nullptr && mustDelete == 0);
    std::vector<std::unique_ptr<TQDDO>> ddos;
    for (int i = 0; i < 40; ++i) ddos.emplace_back(ds().createDDO(i % 2 == 0 ? "Invoice" : "Claim", 1));
    std::unique_ptr<TQDDO> other(ds().createDDO("Invoice", 1));
    PSpParmKYT parm(nullptr, 1, nullptr, 0, 0);
    PBuildCreateUpdateStructKYT builder;
    for (size_t i = 0; i < ddos.size(); ++i) {
        run([&] { builder.store(&parm, ddos[i].get(), 0x400, false, 1, 1); });
        // After each store the first, the middle and the newest item are looked up, so an entry
        // lost or moved while the list grows is noticed at once. The item that was not stored must
        // give null each time.
        for (size_t k : {size_t{0}, i / 2, i})
            EXPECT_EQ(builder.viewReadFor(ddos[k].get()), k % 2 == 0 ? invoice : claim) << i << " " << k;
        EXPECT_EQ(builder.viewReadFor(other.get()), nullptr) << i;
    }
}

TEST_F(CreateUpdateItemTest, TheHeaderCarriesTheSemanticTypeTheItemHolds) {
    auto plain = invoice(1);
    auto typed = invoice(2);
    // A new DDO may have the property already. It is then set and not added again, so that the DDO
    // does not hold two of the same name.
    if (const unsigned short id = typed->propertyId("semantic-type"); id > 0)
        typed->setProperty(id, TQAny(1600L));
    else
        typed->addProperty("semantic-type", TQAny(1600L));
    run([&] { worker().createItem(plain.get(), 0, true); });
    run([&] { worker().createItem(typed.get(), 0, true); });
    ASSERT_EQ(items->writes.requests.size(), 2u);
    EXPECT_EQ(items->writes.requests[0].items.at(0).semanticType, 1);
    EXPECT_EQ(items->writes.requests[1].items.at(0).semanticType, 1600);
}

TEST_F(CreateUpdateItemTest, CheckInFlagFollowsTheOptionOfTheRequestType) {
    auto first = invoice(1);
    run([&] { worker().createItem(first.get(), 0x4000, true); });
    auto second = invoice(2);
    run([&] { worker().createItem(second.get(), 0x2000, true); });
    run([&] { worker().updateItem(second.get(), 0x2000, true); });
    ASSERT_EQ(items->writes.requests.size(), 3u);
    // On a create the option 0x4000 sets the flag and 0x2000 does not; on an update 0x2000 sets
    // it. The second invoice is created and updated with the same option, so the difference comes
    // from the request type alone.
    EXPECT_EQ(items->writes.requests[0].items.at(0).checkInOut, 1);
    EXPECT_EQ(items->writes.requests[1].items.at(0).checkInOut, 0);
    EXPECT_EQ(items->writes.requests[2].items.at(0).checkInOut, 1);
    EXPECT_TRUE(items->writes.requests[2].items.at(0).hasVersionTail);
}

class CreateOnAnOlderServerTest : public CreateUpdateItemTest {
protected:
    // Everything but the version in the logon answer is as in the parent fixture, so a difference
    // in the request comes from the server's version.
    void SetUp() override { start("8.2.0.19"); }
};

TEST_F(CreateOnAnOlderServerTest, LeavesTheDestroyFlagOutAndRefusesTheDestroyOption) {
    auto ddo = invoice(1);
    run([&] { worker().createItem(ddo.get(), 0, true); });
    ASSERT_EQ(items->writes.requests.size(), 1u);
    // On the newer server the flag is in every create's header, even when it is 0. Here the field
    // itself is missing, and asking for the option is refused with 7191 before a second request is
    // sent.
    EXPECT_FALSE(items->writes.requests[0].items.at(0).hasDestroy);
    auto other = invoice(2);
    const Failure f = failure([&] { worker().createItem(other.get(), 0x20000, true); });
    EXPECT_EQ(f.errorId, 7191u);
    EXPECT_EQ(f.className, "TQSystemError");
    EXPECT_EQ(items->writes.requests.size(), 1u);
}

}  // namespace
