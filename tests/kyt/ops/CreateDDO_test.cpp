// New DDOs shaped from the catalogue: properties, data items with their
// properties and defaults, child, folder and parts collections, the pid,
// child DDOs from pids, and content objects from the factory plug-in.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "../defs/ConnectedDefsFixture.h"
#include "../session/DatastoreAccess.h"
#include "ErrorOf.h"
#include "TQAny.h"
#include "TQAttrDefKYT.h"
#include "TQChildCollection.h"
#include "TQComponentTypeViewDefKYT.h"
#include "TQDDO.h"
#include "TQFolder.h"
#include "TQImageKYT.h"
#include "TQItemTypeDefKYT.h"
#include "TQItemTypeViewDefKYT.h"
#include "TQLobKYT.h"
#include "TQParts.h"
#include "TQPidKYT.h"
#include "TQStreamKYT.h"
#include "TQTextKYT.h"
#include "TQVideoStreamKYT.h"
#include "TQNVPair.h"
#include "tqAttrMapping.h"
#include "tqEntityDef.h"
#include "tqSchemaMapping.h"

namespace {

using Access = TQDatastoreKYTTestAccess;

// Runs createDDO against a small set of item types and compares the properties, data items,
// collections and identifier of what comes back with what the definitions give. SetUp fills the
// store before it connects; giveAttributes then puts attributes on a cached view, so a test calls
// it before the createDDO that is to show them. ContentObjectTest does the same with a class name
// on the Photo item type, which decides the content class that the factory makes. Attributes and
// class names planted this way live in the definition cache alone and are gone after clearCache.
class CreateDDOTest : public defstest::ConnectedDefsTest {
protected:
    // The fixture's model with ours added before the datastore connects.
    void SetUp() override {
        // Starts from ConnectTest and passes over ConnectedDefsTest::SetUp, since the extra rows
        // have to go in after fillModel and before connect; the remaining steps are therefore done
        // here by hand.
        kyttest::ConnectTest::SetUp();
        store.install();
        fillModel();
        // A document type with three levels of children, and a resource type.
        store.itemTypes.push_back({1100, "Invoice", 2});
        store.itemTypes.push_back({1200, "Photo", 1});
        store.views.push_back({1100, 1100, "Invoice", 2});
        store.views.push_back({1200, 1200, "Photo", 1});
        store.compTypes.push_back({1100, 1100, "Invoice"});
        store.compTypes.push_back({1101, 1100, "Line", 1100});
        store.compTypes.push_back({1102, 1100, "LineTax", 1101});
        store.compTypes.push_back({1200, 1200, "Photo"});
        // Component views have ids of their own and name their parent by view id: LineTax points
        // at 2100, the Line view, and TaxNote at 2101. Line sits directly below the root and names
        // none.
        store.compViews.push_back({2100, 1101, 1100, "Line"});
        store.compViews.push_back({2101, 1102, 1100, "LineTax", 2100});
        store.compTypes.push_back({1103, 1100, "TaxNote", 1102});
        store.compViews.push_back({2102, 1103, 1100, "TaxNote", 2101});
        dsHolder = std::make_unique<defstest::DefsDatastore>();
        dsRef = dsHolder.get();
        dsRef->connect("VLOLIB", "bob", "bobpw", "");
        // With caching on, the _RO calls hand out the object the cache holds. The helpers that
        // change a definition rely on this, as createDDO would not see a change made to a private
        // copy.
        caching(1);
    }

    // The definition cache does not read a view's attributes yet: the test
    // puts them on the view the cache holds.
    void giveAttributes(const char* viewName) {
        int mustDelete = 0;
        TQItemTypeViewDefKYT* view = def().retrieveItemTypeView_RO(viewName, mustDelete);
        ASSERT_NE(view, nullptr);
        // A value of 1 would mean a copy that the caller has to delete. Attributes added to it
        // would not reach createDDO.
        ASSERT_EQ(mustDelete, 0);
        // Three attributes for three outcomes: Total has a default that is taken, Scan is nullable
        // with empty default text, and Code has default text that is not taken. The data items of
        // a new DDO come out in the order of these calls.
        view->addAttr(attr("Total", 4, 1101, "7", 1));
        view->addAttr(attr("Scan", 18, 1102, "", 0));
        view->addAttr(attr("Code", 14, 1103, "abc", 1));
    }
    // Builds a definition on the heap and leaves it to the caller to hand on. Only type 18 is
    // nullable, so the nullable check has both outcomes to tell apart.
    static TQAttrDefKYT* attr(const char* name, unsigned short type, long id, const char* defaultText, short kind) {
        auto* a = new TQAttrDefKYT();
        a->setName(name);
        a->setType(type);
        a->setGroupMemberId(id);
        // Derives a different size for each attribute from its id, so a mix-up between attributes
        // shows: 1101 gives 101 and 1102 gives 102.
        a->setSize(id - 1000);
        a->setNullable(type == 18 ? 1 : 0);
        a->setDefaultValue(defaultText);
        a->setDefaultType(kind);
        return a;
    }
    // Property ids run from 1 to propertyCount, so the loop includes its upper bound, and a DDO
    // without properties gives an empty vector. Comparing the whole vector checks number, names
    // and order at once.
    static std::vector<std::string> propertyNames(TQDDO& ddo) {
        std::vector<std::string> names;
        for (unsigned short i = 1; i <= ddo.propertyCount(); ++i) names.push_back(static_cast<char*>(ddo.getPropertyName(i)));
        return names;
    }
    // Joins name space and name, as in "CHILD/Line", so that one comparison covers both.
    static std::string itemName(TQDDO& ddo, unsigned short id) {
        return std::string(static_cast<char*>(ddo.getDataNameSpace(id))) + "/" + static_cast<char*>(ddo.getDataName(id));
    }
};

// Flags 1 make a document. The test goes through it from the properties to the data items, their
// own properties and values, the two collections and last the identifier.
TEST_F(CreateDDOTest, DocumentDDOHasItsPropertiesItemsAndCollections) {
    giveAttributes("Invoice");
    std::unique_ptr<TQDDO> ddo(ds().createDDO("Invoice", 1));
    EXPECT_EQ(propertyNames(*ddo), (std::vector<std::string>{"item-type", "semantic-type", "SYSROOTATTRS.ACLCODE"}));
    EXPECT_EQ(static_cast<unsigned short>(ddo->getPropertyByName("item-type")), 1);
    EXPECT_EQ(static_cast<long>(ddo->getPropertyByName("semantic-type")), 1);
    EXPECT_EQ(static_cast<TQString>(ddo->getPropertyByName("SYSROOTATTRS.ACLCODE")), TQString("DEFAULTACL"));

    // Three attributes, one child and the parts make five. LineTax and TaxNote are absent because
    // a DDO has items for its direct children only; LineTax turns up in the DDO of a Line.
    ASSERT_EQ(ddo->dataCount(), 5);
    EXPECT_EQ(itemName(*ddo, 1), "ATTR/Total");
    EXPECT_EQ(itemName(*ddo, 2), "ATTR/Scan");
    EXPECT_EQ(itemName(*ddo, 3), "ATTR/Code");
    EXPECT_EQ(itemName(*ddo, 4), "CHILD/Line");
    EXPECT_EQ(itemName(*ddo, 5), "ATTR/TQParts");
    // The expected type is not always the one in the definition: type 4 stays 4, but 18 becomes 11
    // and 14 becomes 1. The sizes are those attr() derives, such as 1102 - 1000 = 102 for Scan.
    struct Expect {
        unsigned short id, type;
        long attrId, size;
        int nullable;
    } attrs[] = {{1, 4, 1101, 101, 0}, {2, 11, 1102, 102, 1}, {3, 1, 1103, 103, 0}};
    for (const Expect& e : attrs) {
        EXPECT_EQ(ddo->dataPropertyCount(e.id), 4);
        EXPECT_EQ(static_cast<char*>(ddo->getDataPropertyName(e.id, 1)), std::string("type"));
        EXPECT_EQ(static_cast<unsigned short>(ddo->getDataPropertyByName(e.id, "type")), e.type) << e.id;
        EXPECT_EQ(static_cast<long>(ddo->getDataPropertyByName(e.id, "attribute-id")), e.attrId);
        EXPECT_EQ(static_cast<long>(ddo->getDataPropertyByName(e.id, "size")), e.size);
        EXPECT_EQ(static_cast<int>(ddo->getDataPropertyByName(e.id, "nullable")), e.nullable);
    }
    EXPECT_EQ(static_cast<long>(ddo->getData(1)), 7);  // the default, as a long
    // Scan was defined with empty default text, so its item starts without a value, which shows as
    // type code 0.
    EXPECT_EQ(ddo->getData(2).typeCode(), 0);
    EXPECT_EQ(ddo->getData(3).typeCode(), 0);  // type 14 takes no default
    // The value holds a pointer to the tqCollection base, so it is taken out as that, and the
    // dynamic_cast then tells a child collection from parts. The item's "type" differs as well,
    // 1072 here against 1073 for parts.
    EXPECT_NE(dynamic_cast<TQChildCollection*>(static_cast<tqCollection*>(ddo->getData(4))), nullptr);
    EXPECT_EQ(static_cast<unsigned short>(ddo->getDataPropertyByName(4, "type")), 1072);
    EXPECT_NE(dynamic_cast<TQParts*>(static_cast<tqCollection*>(ddo->getData(5))), nullptr);
    EXPECT_EQ(static_cast<unsigned short>(ddo->getDataPropertyByName(5, "type")), 1073);
    // Filling in a new DDO must not count as changing it, not even for item 1, which has just been
    // given its default.
    EXPECT_EQ(ddo->isPropertyChanged(1), 0);
    EXPECT_EQ(ddo->isDataChanged(1), 0);

    auto* pid = dynamic_cast<const TQPidKYT*>(ddo->getPidObject());
    ASSERT_NE(pid, nullptr);
    // Taken before the identifier is changed in place further down, so it keeps the values as made
    // and can be compared with the next document's pid string at the end.
    TQPidKYT copy(*pid);
    EXPECT_EQ(copy.getObjectType(), TQString("Invoice"));
    EXPECT_EQ(copy.getDatastoreName(), ds().datastoreName());
    EXPECT_EQ(copy.getComponentTypeId(), TQString("1100"));
    EXPECT_EQ(copy.getVersionNumber(), TQString("0"));
    EXPECT_EQ(copy.getDatastoreType(), TQString("KYT"));
    EXPECT_EQ(ddo->getDatastore(), &ds());

    // Each document's identifier is its own: one changed in place leaves
    // the next document's as new.
    const_cast<TQPidKYT*>(pid)->setComponentTypeId("9");
    const_cast<TQPidKYT*>(pid)->setItemId("item-one");
    std::unique_ptr<TQDDO> next(ds().createDDO("Invoice", 1));
    TQPidKYT nextPid(*dynamic_cast<const TQPidKYT*>(next->getPidObject()));
    EXPECT_EQ(nextPid.getComponentTypeId(), TQString("1100"));
    EXPECT_EQ(nextPid.getItemId(), TQString(""));
    EXPECT_EQ(nextPid.pidString(), copy.pidString());
}

// On Invoice, flags 2 give a folder and flags 4 are refused. On Policy the flags -1, 0 and 7 all
// give item-type 4, while semantic-type repeats the flags as they were passed.
TEST_F(CreateDDOTest, FlagsDecideTypeFolderAndDefaults) {
    giveAttributes("Invoice");
    std::unique_ptr<TQDDO> folder(ds().createDDO("Invoice", 2));
    unsigned short folderId = folder->dataId("ATTR", "TQFolder");
    unsigned short partsId = folder->dataId("ATTR", "TQParts");
    // dataId answers 0 for a name the DDO does not have, so a greater value proves the folder item
    // exists. The parts item must come directly after it.
    ASSERT_GT(folderId, 0);
    EXPECT_EQ(partsId, folderId + 1);
    EXPECT_NE(dynamic_cast<TQFolder*>(static_cast<tqCollection*>(folder->getData(folderId))), nullptr);
    EXPECT_EQ(static_cast<unsigned short>(folder->getPropertyByName("item-type")), 2);

    // Neither document nor folder on a document type: refused, nothing leaks.
    try {
        // The call is expected to throw, in which case the delete never runs. Should an object
        // come back after all, it is freed before FAIL reports it.
        delete ds().createDDO("Invoice", 4);
        FAIL() << "no exception";
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 5046u);
        // The message has to quote the refused flags, so that a caller can see which value was
        // wrong.
        EXPECT_NE(std::string(e.text(0)).find("'4'"), std::string::npos) << e.text(0);
    }

    // Policy's view gets the same attributes as Invoice's. Total therefore has the default "7"
    // here too, and its missing value below comes from the flags -1.
    giveAttributes("Policy");
    std::unique_ptr<TQDDO> plain(ds().createDDO("Policy", -1));
    EXPECT_EQ(static_cast<unsigned short>(plain->getPropertyByName("item-type")), 4);
    EXPECT_EQ(static_cast<long>(plain->getPropertyByName("semantic-type")), -1);
    EXPECT_EQ(plain->getData(plain->dataId("Total")).typeCode(), 0);  // Flags -1: no defaults

    // Objects of one type made with other flags in turn each start with
    // the properties of their own flags, and none sees another's change.
    std::vector<std::unique_ptr<TQDDO>> made;
    // 0 comes round again after -1, so a shape kept for one value of the flags and handed out for
    // another would show in semantic-type. The objects stay alive in made, and each has its ACL
    // code changed after its checks; the one made after the loop must still read DEFAULTACL.
    for (long flags : {0L, -1L, 0L, 7L}) {
        made.emplace_back(ds().createDDO("Policy", flags));
        TQDDO& ddo = *made.back();
        EXPECT_EQ(propertyNames(ddo), (std::vector<std::string>{"item-type", "semantic-type", "SYSROOTATTRS.ACLCODE"}))
            << flags;
        EXPECT_EQ(static_cast<unsigned short>(ddo.getPropertyByName("item-type")), 4) << flags;
        EXPECT_EQ(static_cast<long>(ddo.getPropertyByName("semantic-type")), flags);
        EXPECT_EQ(ddo.isPropertyChanged(ddo.propertyId("semantic-type")), 0) << flags;
        ddo.setProperty(ddo.propertyId("SYSROOTATTRS.ACLCODE"), TQAny(TQString("OWNACL")));
    }
    std::unique_ptr<TQDDO> later(ds().createDDO("Policy", 0));
    EXPECT_EQ(static_cast<TQString>(later->getPropertyByName("SYSROOTATTRS.ACLCODE")), TQString("DEFAULTACL"));
}

// The documents of one type (and the child components of one view) are
// made on one shape, yet none of them sees what another changes, of its
// shape or of its values, and one made later has the shape the definitions
// give, as have documents once the cache has been read again.
TEST_F(CreateDDOTest, DocumentsOfATypeChangeApart) {
    giveAttributes("Invoice");
    const std::vector<std::string> items = {"ATTR/Total", "ATTR/Scan", "ATTR/Code", "CHILD/Line", "ATTR/TQParts"};
    // Compares a DDO with the unchanged Invoice shape; what only labels a failure. An ASSERT in
    // here leaves the lambda, not the test, so the steps after a call still run.
    const auto expectAsMade = [&](TQDDO& ddo, const char* what) {
        ASSERT_EQ(ddo.dataCount(), items.size()) << what;
        for (unsigned short id = 1; id <= items.size(); ++id) EXPECT_EQ(itemName(ddo, id), items[id - 1]) << what;
        EXPECT_EQ(ddo.dataPropertyCount(1), 4) << what;
        EXPECT_EQ(static_cast<long>(ddo.getDataPropertyByName(1, "attribute-id")), 1101) << what;
        EXPECT_EQ(static_cast<long>(ddo.getData(1)), 7) << what;
        EXPECT_EQ(propertyNames(ddo), (std::vector<std::string>{"item-type", "semantic-type", "SYSROOTATTRS.ACLCODE"}))
            << what;
        // Items 4 and 5 are the child and parts collections. A collection shared between documents
        // could name only one of them as its owner, so the owner check would fail for the other.
        for (unsigned short id : {4, 5}) {
            auto* collection = static_cast<tqCollection*>(ddo.getData(id));
            ASSERT_NE(collection, nullptr) << what;
            EXPECT_EQ(collection->getOwner(), &ddo) << what;  // each document's own
            EXPECT_EQ(collection->cardinality(), 0) << what;
        }
        EXPECT_EQ(ddo.isDataChanged(1), 0) << what;
    };
    std::unique_ptr<TQDDO> one(ds().createDDO("Invoice", 1));
    std::unique_ptr<TQDDO> other(ds().createDDO("Invoice", 1));
    expectAsMade(*one, "the first");
    expectAsMade(*other, "the second");
    EXPECT_NE(one->getData(4).value(), other->getData(4).value());
    EXPECT_NE(one->getData(5).value(), other->getData(5).value());

    // Touches each kind of state in turn: a value, an item's name, an added and an overwritten
    // data property, a new item and a new property. Whatever two documents had in common would
    // show in other, or in the document made next.
    one->setData(1, TQAny(9L));
    one->setDataName(2, "Picture");
    one->addDataProperty(3, "label", TQAny(TQString("code")));
    one->setDataProperty(1, 1, TQAny(static_cast<unsigned short>(5)));
    one->addData("CHILD", "Extra");
    one->addProperty("mine", TQAny(1));
    expectAsMade(*other, "beside a changed one");
    std::unique_ptr<TQDDO> later(ds().createDDO("Invoice", 1));
    expectAsMade(*later, "made after the change");
    // Makes sure the changes took hold in one itself, as otherwise the checks on the others would
    // prove nothing: five items and "Extra" make 6, Scan is now Picture, and the value 7 is now 9.
    EXPECT_EQ(one->dataCount(), 6);
    EXPECT_EQ(itemName(*one, 2), "ATTR/Picture");
    EXPECT_EQ(static_cast<long>(one->getData(1)), 9);

    // A folder of the same type has its folder item; a document still not.
    std::unique_ptr<TQDDO> folder(ds().createDDO("Invoice", 2));
    // The folder item must stay out of documents, so a further document is made and checked after
    // the folder.
    EXPECT_GT(folder->dataId("ATTR", "TQFolder"), 0);
    std::unique_ptr<TQDDO> again(ds().createDDO("Invoice", 1));
    expectAsMade(*again, "after a folder");

    // The child components of one view likewise.
    int heldChild = 0;
    TQComponentTypeViewDefKYT* line = def().getComponentTypeView_RO("Line", heldChild);
    ASSERT_NE(line, nullptr);
    // As for the item type view, 0 means the cache's own object, so that Amount is seen by the
    // createDDO calls below.
    ASSERT_EQ(heldChild, 0);
    line->addAttr(attr("Amount", 4, 1105, "3", 1));
    TQPidKYT childPid;
    childPid.setObjectType("Line");
    childPid.setItemId("A1001");
    childPid.setComponentId("C7");
    // A child has its attributes and its own child collection but no parts item, and the ACL code
    // is its single property: item-type and semantic-type belong to root DDOs.
    const auto expectChildAsMade = [&](TQDDO& child, const char* what) {
        ASSERT_EQ(child.dataCount(), 2) << what;
        EXPECT_EQ(itemName(child, 1), "ATTR/Amount") << what;
        EXPECT_EQ(static_cast<long>(child.getData(1)), 3) << what;
        EXPECT_EQ(itemName(child, 2), "CHILD/LineTax") << what;
        EXPECT_EQ(static_cast<tqCollection*>(child.getData(2))->getOwner(), &child) << what;
        EXPECT_EQ(propertyNames(child), std::vector<std::string>{"SYSROOTATTRS.ACLCODE"}) << what;
    };
    // The same pid object serves all three children. createDDO fills in what is missing in it on
    // the way, and the children must still come out alike.
    std::unique_ptr<TQDDO> firstLine(ds().createDDO(&childPid));
    std::unique_ptr<TQDDO> secondLine(ds().createDDO(&childPid));
    expectChildAsMade(*firstLine, "the first child");
    firstLine->addData("Note");
    firstLine->setDataName(1, "Sum");
    expectChildAsMade(*secondLine, "beside a changed child");
    std::unique_ptr<TQDDO> laterLine(ds().createDDO(&childPid));
    expectChildAsMade(*laterLine, "a child made after the change");

    // Read again, the definitions give the view other attributes.
    def().clearCache();
    int mustDelete = 0;
    TQItemTypeViewDefKYT* view = def().retrieveItemTypeView_RO("Invoice", mustDelete);
    ASSERT_NE(view, nullptr);
    view->addAttr(attr("Due", 3, 1104, "", 0));
    std::unique_ptr<TQDDO> reread(ds().createDDO("Invoice", 1));
    // Due takes the place of Total, Scan and Code, which leaves 1 + 2 = 3 items with the child and
    // parts collections. The document made before the cache was cleared keeps its old five.
    ASSERT_EQ(reread->dataCount(), 3);
    EXPECT_EQ(itemName(*reread, 1), "ATTR/Due");
    expectAsMade(*other, "after the cache was read again");
}

// Line is the name of a component view, not of an item type, and gets the same 400 as a name that
// is not known at all; an empty name has its own number. The disconnect has to come last, since
// after it even a good name fails, with a TQDatastoreError.
TEST_F(CreateDDOTest, RefusedNames) {
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { delete ds().createDDO("Line", 1); }), 400u);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { delete ds().createDDO("Nothing", 1); }), 400u);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { delete ds().createDDO("", 1); }), 389u);
    ds().disconnect();
    EXPECT_EQ(vlotest::errorOf<TQDatastoreError>([&] { delete ds().createDDO("Invoice", 1); }), 310u);
}

// Without flags, the object type in the pid decides what is made: a component view gives a child,
// an item type gives a root document.
TEST_F(CreateDDOTest, PidStringOfAChildViewGivesAChildDDO) {
    TQPidKYT pid;
    pid.setObjectType("Line");
    pid.setItemId("A1001");
    pid.setComponentId("C7");
    // Left empty on purpose: createDDO must turn it into "0", in the caller's pid as well as in
    // the one the child holds.
    pid.setVersionNumber("");
    std::unique_ptr<TQDDO> child(ds().createDDO(&pid));
    EXPECT_EQ(pid.getDatastoreName(), ds().datastoreName());  // the caller's pid is filled in
    EXPECT_EQ(pid.getVersionNumber(), TQString("0"));
    TQPidKYT held(*dynamic_cast<const TQPidKYT*>(child->getPidObject()));
    EXPECT_EQ(held.pidString(), pid.pidString());
    // propertyId answers 0 for a property that is not there. With item-type left out, the ACL code
    // moves up to id 1.
    EXPECT_EQ(child->propertyId("item-type"), 0);
    EXPECT_EQ(child->propertyId("SYSROOTATTRS.ACLCODE"), 1);
    EXPECT_GT(child->dataId("CHILD", "LineTax"), 0);
    EXPECT_EQ(child->dataId("ATTR", "TQParts"), 0);

    // The text form of the filled-in pid is enough to make a child again, with no flags and no pid
    // object.
    std::unique_ptr<TQDDO> again(ds().createDDO(pid.pidString()));
    EXPECT_EQ(again->propertyId("semantic-type"), 0);

    TQPidKYT root;
    root.setObjectType("Invoice");
    root.setItemId("A1");
    root.setComponentId("C1");
    std::unique_ptr<TQDDO> document(ds().createDDO(&root));
    // A root made from a pid alone counts as a document, as if flags 1 had been passed.
    EXPECT_EQ(static_cast<long>(document->getPropertyByName("semantic-type")), 1);

    TQPidKYT noItem;
    noItem.setObjectType("Invoice");
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { delete ds().createDDO(&noItem); }), 390u);
    // The cast picks the pid overload for the null argument.
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { delete ds().createDDO(static_cast<TQPidKYT*>(nullptr)); }), 385u);
    // The other fields of root are still complete, so only the unknown type is refused. The number
    // is 3886 here, where createDDO by name gives 400.
    root.setObjectType("Nothing");
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { delete ds().createDDO(&root); }), 3886u);
}

// A root DDO holds the caller's identifier as it stands once filled in,
// every id string of it, and in the caller's class.
TEST_F(CreateDDOTest, RootDDOHoldsTheCallersWholePid) {
    // Adds nothing but its own clone. If the document copied the pid as a plain TQPidKYT instead
    // of cloning it, the typeid comparison below would fail for this one.
    struct TaggedPid : TQPidKYT {
        TQPid* clone() override { return new TaggedPid(*this); }
    };
    TaggedPid tagged;
    TQPidKYT plain;
    // The casts give both list elements one static type. The dynamic type stays different, and
    // that is what the loop is after.
    for (TQPidKYT* pid : {static_cast<TQPidKYT*>(&plain), static_cast<TQPidKYT*>(&tagged)}) {
        pid->setObjectType("Invoice");
        pid->setItemId("A1");
        pid->setComponentId("C1");
        // Version 3 and component type 77 differ from the 0 and 1100 that createDDO gives by
        // itself, so overwriting the caller's values would be noticed.
        pid->setVersionNumber("3");
        pid->setComponentTypeId("77");
        std::unique_ptr<TQDDO> document(ds().createDDO(pid));
        const TQPid* held = document->getPidObject();
        // The document must hold an object of its own, because the caller's pid is a local
        // variable that may change or go away first.
        ASSERT_NE(held, pid);
        EXPECT_EQ(typeid(*held), typeid(*pid));
        // Compared after the call, when the caller's pid has been filled in too. Id string 3,
        // checked next, is where the component type id is kept.
        EXPECT_EQ(const_cast<TQPid*>(held)->pidString(), pid->pidString());
        EXPECT_EQ(const_cast<TQPid*>(held)->getIdString(3), TQString("77"));
        EXPECT_EQ(held->getDatastoreName(), ds().datastoreName());
    }
}

// The search below a component view: a direct child without descending,
// a name two levels down, and null for an unknown name, with every
// definition it looked at freed (ASan) and caching on and off.
TEST_F(CreateDDOTest, SubEntityByNameSearchesDepthFirst) {
    for (long on : {1L, 0L}) {
        caching(on);
        int mustDelete = 0;
        TQComponentTypeViewDefKYT* line = def().getComponentTypeView_RO("Line", mustDelete);
        ASSERT_NE(line, nullptr) << on;
        // LineTax is a direct child of Line, and TaxNote is found only by going down through
        // LineTax.
        for (const char* name : {"LineTax", "TaxNote"}) {
            // The caller owns the result whether caching is on or off, hence the unique_ptr. The
            // view searched from is different: it is deleted only when mustDelete says so, and
            // after its last use.
            std::unique_ptr<tqEntityDef> found(Access::getSubEntityByName(ds(), line, name));
            ASSERT_NE(found, nullptr) << name << " " << on;
            EXPECT_EQ(found->getName(), TQString(name)) << on;
        }
        EXPECT_EQ(Access::getSubEntityByName(ds(), line, "Nothing"), nullptr) << on;
        EXPECT_EQ(Access::getSubEntityByName(ds(), line, "Line"), nullptr) << on;  // itself is no child
        // A null starting view gives null instead of a failure.
        EXPECT_EQ(Access::getSubEntityByName(ds(), nullptr, "LineTax"), nullptr);
        if (mustDelete) delete line;
    }
}

// A schema mapping named at construction. The name is what createDDO matches an object type
// against.
class FedMapping : public tqSchemaMapping {
public:
    explicit FedMapping(const char* name) { setName(name); }
};
// Maps one attribute, with a name, a type and nullability but no id, size or default. An item made
// from it has two data properties, where one made from a view has four.
class FedAttrMapping : public tqAttrMapping {
public:
    FedAttrMapping(const char* name, unsigned short type) {
        auto* attr = new TQAttrDefKYT();
        attr->setName(name);
        attr->setType(type);
        attr->setNullable(type == 18 ? 1 : 0);
        addMappedAttr(attr);
    }
};

// Object types of a schema mapping take their items from the mapping.
TEST_F(CreateDDOTest, FederatedNamesTakeTheirItemsFromTheMapping) {
    auto* mapping = new FedMapping("FED;SRC;Invoice");
    mapping->addAttrMapping(new FedAttrMapping("A", 4));
    mapping->addAttrMapping(new FedAttrMapping("B", 18));
    mapping->addAttrMapping(new FedAttrMapping("C", 14));
    // The mapping travels as an untyped pointer under the pair name SCHEMA. It has to be
    // registered before the createDDO calls, as a federated name without a mapping is refused.
    TQNVPair pair("SCHEMA", TQAny(static_cast<void*>(mapping)));
    ds().registerMapping(&pair);

    std::unique_ptr<TQDDO> ddo(ds().createDDO("FED;SRC;Invoice", 4));
    // By name, a federated DDO has no ACL code and no collections, only the three mapped
    // attributes. Types are translated as for a view: 18 to 11 and 14 to 1.
    EXPECT_EQ(propertyNames(*ddo), (std::vector<std::string>{"item-type", "semantic-type"}));
    ASSERT_EQ(ddo->dataCount(), 3);
    EXPECT_EQ(static_cast<unsigned short>(ddo->getDataPropertyByName(2, "type")), 11);
    EXPECT_EQ(static_cast<unsigned short>(ddo->getDataPropertyByName(3, "type")), 1);
    EXPECT_EQ(ddo->dataPropertyCount(1), 2);

    TQPidKYT pid;
    pid.setObjectType("FED;SRC;Invoice");
    pid.setItemId("X1");
    // The list selects but does not order: C, A and Missing give A and then C, in the order of the
    // mapping. The name that is not mapped is passed over without an error, and the parts item
    // follows the attributes.
    TQString only[] = {"C", "A", "Missing"};
    std::unique_ptr<TQDDO> some(ds().createDDO(&pid, only, 3));
    EXPECT_EQ(itemName(*some, 1), "ATTR/A");
    EXPECT_EQ(itemName(*some, 2), "ATTR/C");
    EXPECT_EQ(itemName(*some, 3), "ATTR/TQParts");
    // A null list with count 0 means no selection: the three attributes and the parts item make 4.
    std::unique_ptr<TQDDO> all(ds().createDDO(&pid, nullptr, 0));
    EXPECT_EQ(all->dataCount(), 4);

    // Written like a federated name, but no mapping was registered for it, so it gets an error
    // number of its own, 476.
    pid.setObjectType("FED;SRC;Claim");
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { delete ds().createDDO(&pid, nullptr, 0); }), 476u);
}

// Tests of the resource type Photo, whose DDOs are content objects of the class named in its item
// type definition.
class ContentObjectTest : public CreateDDOTest {
protected:
    // Sets the class on the item type in the cache, not on its view. Call it before the createDDO
    // it is meant for, and again after each clearCache. A failed ASSERT in here ends only this
    // helper.
    void xdoClass(const char* name) {
        int mustDelete = 0;
        auto* itemType = dynamic_cast<TQItemTypeDefKYT*>(def().retrieveEntity_RO("Photo", mustDelete));
        ASSERT_NE(itemType, nullptr);
        ASSERT_EQ(mustDelete, 0);
        itemType->setXDOClassName(name);
    }
};

TEST_F(ContentObjectTest, PlugInLoadsOnceForTwoContentObjects) {
    xdoClass("TQLobKYT");
    // Has to be set before the first content object is made, since that is when the library is
    // loaded.
    Access::setFactoryLibrary(ds(), "vlotestkytfac");
    std::unique_ptr<TQDDO> first(ds().createDDO("Photo", 4));
    PDSFactory* factory = Access::factory(ds());
    ASSERT_NE(factory, nullptr);
    std::unique_ptr<TQDDO> second(ds().createDDO("Photo", 4));
    // The same pointer after the second object shows that the factory was kept and not loaded
    // again.
    EXPECT_EQ(Access::factory(ds()), factory);
    EXPECT_NE(dynamic_cast<TQLobKYT*>(first.get()), nullptr);
    EXPECT_NE(dynamic_cast<TQLobKYT*>(second.get()), nullptr);
    EXPECT_EQ(first->getDatastore(), &ds());
    EXPECT_EQ(ds().getClassName(), TQString("TQLobKYT"));
    TQPidKYT pid(*dynamic_cast<const TQPidKYT*>(first->getPidObject()));
    EXPECT_EQ(pid.getObjectType(), TQString("Photo"));
    EXPECT_EQ(pid.getComponentTypeId(), TQString("1200"));
}

// Through the connector's own plug-in, as an application gets them.
TEST_F(ContentObjectTest, TheConnectorsPlugInMakesEachContentClass) {
    // Pairs each class name with a dynamic_cast to that class. The lambdas capture nothing, so
    // they convert to plain function pointers.
    struct Case {
        const char* name;
        bool (*is)(TQDDO*);
    } cases[] = {
        {"TQTextKYT", [](TQDDO* d) { return dynamic_cast<TQTextKYT*>(d) != nullptr; }},
        {"TQImageKYT", [](TQDDO* d) { return dynamic_cast<TQImageKYT*>(d) != nullptr; }},
        {"TQStreamKYT", [](TQDDO* d) { return dynamic_cast<TQStreamKYT*>(d) != nullptr; }},
        {"TQVideoStreamKYT", [](TQDDO* d) { return dynamic_cast<TQVideoStreamKYT*>(d) != nullptr; }},
    };
    for (const Case& c : cases) {
        // One connection serves all the rows: the class name is rewritten on the same cached item
        // type, and the next createDDO has to follow it. No factory library is set here, so the
        // datastore's own setting applies.
        xdoClass(c.name);
        std::unique_ptr<TQDDO> made(ds().createDDO("Photo", 4));
        ASSERT_NE(made, nullptr) << c.name;
        EXPECT_TRUE(c.is(made.get())) << c.name;
        // Casts across from the DDO to its tqResource side, which works only if the object is
        // both.
        auto* resource = dynamic_cast<tqResource*>(made.get());
        ASSERT_NE(resource, nullptr) << c.name;
        EXPECT_EQ(std::string(static_cast<const char*>(resource->getClassName())), c.name);
        EXPECT_EQ(made->getDatastore(), &ds()) << c.name;
        TQPidKYT pid(*dynamic_cast<const TQPidKYT*>(made->getPidObject()));
        EXPECT_EQ(pid.getObjectType(), TQString("Photo")) << c.name;
    }
}

// A part is of the class its item type gives when it is made: after the
// definitions were read again as well, each with the identifier a new part
// is given.
TEST_F(ContentObjectTest, APartMadeAfterTheDefinitionsWereReadAgainIsOfTheClassTheyGive) {
    // className only labels failures and does not choose the class; xdoClass must have been called
    // before. The empty item id checked last marks a part that is not stored yet.
    const auto expectMade = [&](const char* className, bool (*is)(TQDDO*)) {
        std::unique_ptr<TQDDO> made(ds().createDDO("Photo", 4));
        ASSERT_NE(made, nullptr) << className;
        EXPECT_TRUE(is(made.get())) << className;
        TQPidKYT pid(*dynamic_cast<const TQPidKYT*>(made->getPidObject()));
        EXPECT_EQ(pid.getObjectType(), TQString("Photo")) << className;
        EXPECT_EQ(pid.getComponentTypeId(), TQString("1200")) << className;
        EXPECT_EQ(pid.getDatastoreName(), ds().datastoreName()) << className;
        EXPECT_EQ(pid.getVersionNumber(), TQString("0")) << className;
        EXPECT_EQ(pid.getItemId(), TQString("")) << className;
    };
    xdoClass("TQTextKYT");
    expectMade("TQTextKYT", [](TQDDO* d) { return dynamic_cast<TQTextKYT*>(d) != nullptr; });
    // Once more with the definitions unchanged, so that a part made after the first of its class
    // is checked as well.
    expectMade("TQTextKYT", [](TQDDO* d) { return dynamic_cast<TQTextKYT*>(d) != nullptr; });
    def().clearCache();
    xdoClass("TQImageKYT");
    expectMade("TQImageKYT", [](TQDDO* d) { return dynamic_cast<TQImageKYT*>(d) != nullptr; });
    def().clearCache();
    xdoClass("TQStreamKYT");
    expectMade("TQStreamKYT", [](TQDDO* d) { return dynamic_cast<TQStreamKYT*>(d) != nullptr; });
}

// Two failures in turn: a library that cannot be loaded gives a TQSystemError and leaves no
// factory, while a library that loads but does not know the class gives a TQUsageError naming it
// and keeps the factory.
TEST_F(ContentObjectTest, UnknownClassAndFailedLoadAreReported) {
    xdoClass("TQNoSuchClass");
    Access::setFactoryLibrary(ds(), "vlonosuchfactory");
    EXPECT_NE(vlotest::errorOf<TQSystemError>([&] { delete ds().createDDO("Photo", 4); }), 0u);
    EXPECT_EQ(Access::factory(ds()), nullptr);  // tried again next time
    // The earlier failure must not stick: with a good library name the next createDDO loads it.
    Access::setFactoryLibrary(ds(), "vlotestkytfac");
    try {
        delete ds().createDDO("Photo", 4);
        FAIL() << "no exception";
    } catch (const TQUsageError& e) {
        EXPECT_NE(std::string(e.text(0)).find("TQNoSuchClass"), std::string::npos) << e.text(0);
    }
    EXPECT_NE(Access::factory(ds()), nullptr);
}

}  // namespace
