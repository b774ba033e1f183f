// Whole item types and view trees written through the item-type and view
// workers over the library-server double: the order of the calls, the
// compensating deletions after a failure, and what reads back.
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../session/ConnectFixture.h"
#include "ItemTypeTestSupport.h"
#include "DataModelDouble.h"
#include "DefinitionDouble.h"
#include "ItemTypeDouble.h"
#include "ItemTypeRelDouble.h"
#include "ItemTypeWriteDouble.h"
#include "NLSDouble.h"
#include "PClsEnvKYT.h"
#include "PDatastoreDefCacheKYT.h"
#include "PDefCollectionKYT.h"
#include "PDefManagementImpKYT.h"
#include "PTxManagerKYT.h"
#include "TQAttrDefKYT.h"
#include "TQComponentTypeViewDefKYT.h"
#include "TQDatastoreKYT.h"
#include "TQException.h"
#include "TQItemTypeDefKYT.h"
#include "TQItemTypeRelationDefKYT.h"
#include "TQItemTypeViewDefKYT.h"
#include "TQNLSKeywordDefKYT.h"
#include "TQSequentialCollection.h"
#include "RecordedCalls.h"

namespace {

using lsdouble::num;
using lsdouble::txt;
using Row = lsdouble::ItemTypeRow;

using itemtypetest::compRow;
using itemtypetest::OptionDatastore;
using itemtypetest::refusalOf;

// The row's key is the id itself. Four real values are padded with zeros to 23, then an empty text
// and one more zero make 25, so a value added at the front shortens the padding and leaves the
// last two in place.
Row itemTypeRow(long id, const std::string& name, short classification) {
    std::vector<tabracli::ResultValue> v = {txt(name), txt(name), num(id), num(classification)};
    while (v.size() < 23) v.push_back(num(0));
    v.push_back(txt(""));
    v.push_back(num(0));
    return {id, v};
}
// The key is the item type that owns the component, not the component itself: attrRow(1000, 1002,
// 1100, 1) puts attribute 1100 on component type 1002 of item type 1000, in first position.
Row attrRow(long owner, long comp, long attr, short seq) {
    return {owner, {num(owner), num(comp), num(attr), num(0), num(seq), num(0), num(0), num(0), num(0), txt(""), num(3)}};
}
// Rows are keyed by the owning item type, and the owner is sent again as a column. A parent of 0
// makes the view a root; otherwise it is the id of the view above it.
Row viewRow(long owner, long id, long base, const std::string& name, long parent) {
    return {owner,
            {txt(name), txt(""), num(id), num(base), num(0), num(owner), txt(""), txt("AM01"), num(0), num(0), num(1),
             txt(""), txt("alice"), lsdouble::nul(), num(parent)}};
}

std::string paramOf(const tabracli::CallRecord& call, int number) {
    for (const auto& p : call.params)
        if (p.number == number) return p.input.substr(0, p.input.find('\0'));
    return "<none>";
}

// Filter for callTrail: the trail holds just the calls named here, in the order they were sent, as
// name, action and id. Action 1 adds, 2 updates and 3 deletes. A new definition goes out with id
// 0, so "KYTDEFINECOMPTYPE 1 0" is an addition and "KYTDEFINECOMPTYPE 3 3001" deletes component
// type 3001. Access modules are not in the list and are counted separately.
const std::vector<std::string> kItemTypeCalls = {"KYTDEFINEITEMTYPE", "KYTDEFINECOMPTYPE", "KYTMODIFYCOMPATTR",
                                                 "KYTDEFITEMTYPEREL", "KYTDEFINEAUTOFLDR"};
// The build call has no action, so the trail shows a dash in its place, as in "KYTBUILDCOMPVIEW -
// 6000".
const std::vector<std::string> kViewCalls = {"KYTDEFINECOMPVIEW", "KYTDEFITEMTYPEVIEW", "KYTBUILDCOMPVIEW"};

// Item type 1000 "Claim" (a document) with child "Note" 1002 and its parts
// component type 1003; view 3001 of Claim with child 3002 of Note, its
// item-type view id equal to the item type's.
class ItemTypeWriteTest : public kyttest::ConnectTest {
protected:
    // Each object below is built with raw pointers to the ones above it: the cache to the
    // datastore, the workers to both, and the view worker also to the item-type worker. The
    // declaration order therefore matters: members are destroyed in reverse, which is right even
    // if SetUp stops halfway.
    std::unique_ptr<OptionDatastore> ds;
    std::unique_ptr<PDatastoreDefCacheKYT> cache;
    std::unique_ptr<PItemTypeDefImpKYT> worker;
    std::unique_ptr<PItemTypeViewDefImpKYT> views;
    // Shared with the procedures of the double, so a row a test pushes here is seen by the
    // worker's next read, and rows the worker adds or deletes show up here.
    std::shared_ptr<lsdouble::ItemTypeCatalog> catalog;

    void SetUp() override {
        kyttest::ConnectTest::SetUp();
        lsdouble::clearScripts();
        lsdouble::addNLS();
        lsdouble::addAttributes({{1100, 496, 4, 0, 0, "Amount", "amount"}, {1101, 448, 40, 0, 0, "Filed", "filed"}});
        lsdouble::addAttrGroups({}, {});
        ds = std::make_unique<OptionDatastore>();
        ds->connect("VLOLIB", "alice", "secret1", "LANG=ENU");
        cache = std::make_unique<PDatastoreDefCacheKYT>(ds.get());
        // "Claim" is defined in both classes because the root component type bears the name of its
        // item type: class 2 is for item types, class 5 for component types.
        for (auto [cls, name] : std::vector<std::pair<short, const char*>>{{2, "Claim"}, {5, "Claim"}, {5, "Note"}}) {
            TQNLSKeywordDefKYT k(ds.get());
            k.setClass(cls);
            k.setName(name);
            k.setDescription(name);
            cache->defineNLSKeyword(&k, 1);
        }
        // The parts keyword sets its own code, 1003, which must equal the id of the parts
        // component type in the seed below.
        TQNLSKeywordDefKYT parts(ds.get());
        parts.setClass(5);
        parts.setCode(1003);
        parts.setName("KYTParts1000");
        parts.setDescription("parts");
        cache->defineNLSKeyword(&parts, 1);
        worker = std::make_unique<PItemTypeDefImpKYT>(ds.get(), cache.get());
        views = std::make_unique<PItemTypeViewDefImpKYT>(ds.get(), cache.get(), worker.get());

        // The sets are indexed by kind: 0 item types, 1 component types, 2 their attributes, 3
        // component views, 5 the nodes of item-type views. Tests fill 4 with view attributes, 7
        // with auto-link rules and 9 with relations. The first member of each row is the item type
        // it belongs to.
        lsdouble::ItemTypeCatalog seed;
        auto& s = seed.sets;
        s[0] = {itemTypeRow(1000, "Claim", 2)};
        s[1] = {compRow(1000, 1000, "Claim", 0), compRow(1000, 1002, "Note", 1000),
                compRow(1000, 1003, "KYTParts1000", 1000)};
        s[2] = {attrRow(1000, 1000, 1100, 1), attrRow(1000, 1002, 1100, 1)};
        s[3] = {viewRow(1000, 3001, 1000, "Claim", 0), viewRow(1000, 3002, 1002, "NoteView", 3001)};
        // One row for each node: item-type view 1000 is tied to component views 3001 and 3002. A
        // view added to set 3 needs a row here as well to belong to an item-type view.
        s[5] = {{1000, {num(1000), num(1000), num(3001), num(3), txt("alice"), lsdouble::nul()}},
                {1000, {num(1000), num(1000), num(3002), num(3), txt("alice"), lsdouble::nul()}}};
        catalog = lsdouble::addItemTypeProcedures(seed);
        // The write procedures get the same catalog as the read procedures, which is why a
        // definition sent by a worker can be read back in the same test.
        lsdouble::addItemTypeWrites(catalog);
        // Setting up has already sent calls for the keywords. Clearing the record last lets the
        // tests compare whole trails and absolute counts.
        tabracli::Procedures::clearCalls();
    }
    // Goes from the users to the used: the workers and the cache hold raw pointers to the
    // datastore, so it must outlive them, and it is disconnected before it is destroyed.
    void TearDown() override {
        views.reset();
        worker.reset();
        cache.reset();
        if (ds->isConnected()) ds->disconnect();
        ds.reset();
        kyttest::ConnectTest::TearDown();
    }

    // A document "Invoice" with two children, the second holding Amount.
    std::unique_ptr<TQItemTypeDefKYT> invoice() {
        // No ids are set, since they come from the server double: in a fresh fixture the item type
        // gets 2000 and its component types 3000 onwards, root first. The children are handed to
        // the type and not deleted here.
        auto type = std::make_unique<TQItemTypeDefKYT>(ds.get());
        type->setName("Invoice");
        type->setClassification(2);
        type->setParentId(0);
        for (const char* name : {"Line", "Memo"}) {
            auto* child = new TQComponentTypeDefKYT(ds.get());
            child->setName(name);
            if (std::string(name) == "Memo") child->addAttr(cache->getAttr(1100L));
            type->addSubEntity(child);
        }
        return type;
    }
};

// --------------------------------------------------------------- item types

TEST_F(ItemTypeWriteTest, AFailedAdditionDeletesWhatItCreatedLastFirst) {
    std::unique_ptr<TQItemTypeDefKYT> type = invoice();
    // Root, Line, then Memo fails.
    lsdouble::failNthCall("KYTDEFINECOMPTYPE", 3, 7999);
    try {
        worker->addItemType(type.get());
        FAIL() << "no exception";
    } catch (TQException& e) {
        EXPECT_EQ(e.errorId(), 3892u);   // the third's failure
    }
    EXPECT_EQ(lsdouble::callTrail(kItemTypeCalls),
              "KYTDEFINEITEMTYPE 1 0;KYTDEFINECOMPTYPE 1 0;KYTDEFINECOMPTYPE 1 0;KYTDEFINECOMPTYPE 1 0;"
              "KYTDEFINECOMPTYPE 3 3001;KYTDEFINECOMPTYPE 3 3000;KYTDEFINEITEMTYPE 3 2000;");
    // The parts component type is named after the new item type's id, here 2000. The caller's
    // object must not keep one after a failed addition.
    EXPECT_EQ(type->getSubEntity("KYTParts2000"), nullptr);
    EXPECT_EQ(std::unique_ptr<TQItemTypeDefKYT>(worker->getItemType(2000L)), nullptr);
}

TEST_F(ItemTypeWriteTest, ALaterFailureDeletesComponentTypesThenRelationsThenTheItemType) {
    catalog->sets[0].push_back(itemTypeRow(1500, "Page", 3));
    catalog->sets[1].push_back(compRow(1500, 1500, "Page", 0));
    lsdouble::addRelationProcedures(catalog);
    std::unique_ptr<TQItemTypeDefKYT> type = invoice();
    auto* relation = new TQItemTypeRelationDefKYT(ds.get());
    relation->setTargetItemTypeID(1500);
    relation->setTargetItemTypeName("Page");
    type->addItemTypeRelation(relation);
    // Every component type is defined; the access module of the parts fails.
    lsdouble::failNthCall("KYTGENACCESSMODULE", 4, 7999);
    EXPECT_EQ(refusalOf([&] { worker->addItemType(type.get()); }), 3731u);
    // The relation is sent after the root component type and before the children. The undo is not
    // a plain reversal of that: component types 3003 down to 3000 go first, then the relation,
    // then the item type.
    EXPECT_EQ(lsdouble::callTrail(kItemTypeCalls),
              "KYTDEFINEITEMTYPE 1 0;KYTDEFINECOMPTYPE 1 0;KYTDEFITEMTYPEREL 1 1;KYTDEFINECOMPTYPE 1 0;"
              "KYTDEFINECOMPTYPE 1 0;KYTDEFINECOMPTYPE 1 0;KYTDEFINECOMPTYPE 3 3003;KYTDEFINECOMPTYPE 3 3002;"
              "KYTDEFINECOMPTYPE 3 3001;KYTDEFINECOMPTYPE 3 3000;KYTDEFITEMTYPEREL 3 1;KYTDEFINEITEMTYPE 3 2000;");
    // Four rows are the three of the seed and the one for Page pushed above, so no component type
    // of the failed addition is left.
    EXPECT_EQ(catalog->sets[1].size(), 4u);   // the seed's alone
    EXPECT_TRUE(catalog->sets[9].empty());
}

// An implicit and an explicit transaction are refused alike. Both are rolled back before the
// classification is changed, so that the last refusal is due to classification 3 and not to an
// open transaction.
TEST_F(ItemTypeWriteTest, AdditionIsRefusedBeforeAnyCall) {
    std::unique_ptr<TQItemTypeDefKYT> type = invoice();
    PTxManagerKYT* tx = ds->getTxManagerKYT();
    tx->startImplicitTx();
    EXPECT_EQ(refusalOf([&] { worker->addItemType(type.get()); }), 5048u);
    tx->rollbackImplicitTx();
    ds->startTransaction();
    EXPECT_EQ(refusalOf([&] { worker->addItemType(type.get()); }), 5048u);
    ds->rollback();
    type->setClassification(3);
    EXPECT_EQ(refusalOf([&] { worker->addItemType(type.get()); }), 4165u);
    EXPECT_EQ(lsdouble::callTrail(kItemTypeCalls), "");
}

// Without text search each refusal carries the text its caller gives: the
// item-type define names the item type, the others the catalogue's alone.
TEST_F(ItemTypeWriteTest, WithoutTextSearchEachRefusalHasItsOwnText) {
    ds->textSearch = 0;
    const std::string alone(PClsEnvKYT::gantryMsg(5206));
    std::unique_ptr<TQItemTypeDefKYT> searchable = invoice();
    searchable->setTextSearchable(1);
    // Here the item type itself is not searchable and only its attribute is, which takes the
    // refusal through the attribute check instead of the check on the type.
    std::unique_ptr<TQItemTypeDefKYT> searchableAttr = invoice();
    auto* body = new TQAttrDefKYT(ds.get());
    body->setName("Body");
    body->setAttrGroupMemberName("Body");
    body->setGroupMemberId(1150);
    body->setStringType(1);
    body->setTextSearchable(1);
    searchableAttr->addAttr(body);
    struct Case {
        const char* what;
        std::function<void()> call;
        std::string text;
    };
    const Case cases[] = {
        {"item-type define", [&] { worker->addItemType(searchable.get()); },
         alone + " (Invoice) is text search enabled "},
        {"text index", [&] { worker->updateTextIndex(1002); }, alone},
        {"text index, rebuilt", [&] { worker->recreateTextIndex(1002); }, alone},
        {"definition cache", [&] { cache->addItemType(searchable.get()); }, alone},
        {"attribute check", [&] { cache->addItemType(searchableAttr.get()); }, alone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.call();
            ADD_FAILURE() << "not refused";
        } catch (TQUsageError& e) {
            // The last text is the one given when the exception was raised, the first is the full
            // message. Both are checked, so that detail appended to the first does not go
            // unnoticed.
            EXPECT_EQ(e.errorId(), 5206u);
            // The text it was raised with, and the blank every exception
            // text ends in.
            EXPECT_EQ(std::string(e.text(e.textCount() - 1)), c.text + " ");
            EXPECT_EQ(std::string(e.text(0)).find("[ADDITONAL INFO]"), std::string::npos) << e.text(0);
        }
    }
    EXPECT_EQ(lsdouble::callTrail(kItemTypeCalls), "");
    EXPECT_EQ(lsdouble::callCount("KYTDEFINENUVINDEX"), 0);
}

// The parts component type of a new document takes its class from the
// item type's versioning type, never from its version control.
TEST_F(ItemTypeWriteTest, TheDocumentsPartsTakeTheirClassFromTheVersioningType) {
    struct Case { short versioningType, versionControl, partsClass; };
    // The last three cases share version control 1 but expect classes 2, 2 and 0, so the class
    // cannot come from that field. Versioning types 0 and 2 both give class 2, and 7 shows what a
    // value outside these gives.
    const Case cases[] = {{1, 0, 1}, {0, 1, 2}, {2, 1, 2}, {7, 1, 0}};
    int n = 0;
    for (const Case& c : cases) {
        std::unique_ptr<TQItemTypeDefKYT> type = invoice();
        // Each addition succeeds and stays in the catalog, so every pass needs a name of its own.
        type->setName(("Invoice" + std::to_string(++n)).c_str());
        type->setVersioningType(c.versioningType);
        type->setVersionControl(c.versionControl);
        const long id = worker->addItemType(type.get());
        // The addition puts the parts into the caller's own object, so they are looked up there
        // and not in a fresh read.
        auto* parts = static_cast<TQComponentTypeDefKYT*>(
            type->getSubEntity(("KYTParts" + std::to_string(id)).c_str()));
        ASSERT_NE(parts, nullptr) << c.versioningType;
        EXPECT_EQ(parts->getComponentTypeClass(), c.partsClass) << "versioning type " << c.versioningType;
    }
}

TEST_F(ItemTypeWriteTest, AddedDocumentReadsBackAndIsDeletedByItsLongId) {
    std::unique_ptr<TQItemTypeDefKYT> type = invoice();
    const long id = worker->addItemType(type.get());
    EXPECT_EQ(id, 2000);
    ASSERT_NE(type->getSubEntity("KYTParts2000"), nullptr);
    std::unique_ptr<TQItemTypeDefKYT> read(worker->getItemType(id));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getSubEntitiesFromMemory().size(), 3u);   // Line, Memo, the parts

    // An id above 32767 selects its own components, not another's.
    catalog->sets[0].push_back(itemTypeRow(40000, "Big", 0));
    catalog->sets[1].push_back(compRow(40000, 40000, "Big", 0));
    catalog->sets[1].push_back(compRow(40000, 40001, "BigLine", 40000));
    TQItemTypeDefKYT big(ds.get());
    big.setName("Big");
    // Cut to 16 bits, 40000 would become -25536 and select no row of this item type.
    big.setItemTypeId(40000);
    tabracli::Procedures::clearCalls();
    // The object holds just a name and an id, no children. Component types 40001 and 40000 in the
    // trail were therefore read from the catalog, and the child is deleted before the root.
    worker->delItemType(&big);
    EXPECT_EQ(lsdouble::callTrail(kItemTypeCalls),
              "KYTDEFINECOMPTYPE 3 40001;KYTDEFINECOMPTYPE 3 40000;KYTDEFINEITEMTYPE 3 40000;");

    tabracli::Procedures::clearCalls();
    TQItemTypeDefKYT unknown(ds.get());
    unknown.setName("Nowhere");
    unknown.setItemTypeId(-1);
    // An unknown item type is refused before anything is sent, so the trail stays empty.
    EXPECT_EQ(refusalOf([&] { worker->delItemType(&unknown); }), 3886u);
    EXPECT_EQ(lsdouble::callTrail(kItemTypeCalls), "");
}

// A document's relations are read as copies before its delete sends their
// removal; when that removal fails, the copies go with the failed call.
TEST_F(ItemTypeWriteTest, AFailedDeleteOfADocumentsRelationsLeaksNoCopy) {
    catalog->sets[0].push_back(itemTypeRow(1500, "Page", 3));
    catalog->sets[1].push_back(compRow(1500, 1500, "Page", 0));
    catalog->sets[9].push_back({1000, {num(1000), num(1500), num(1), num(2), num(9), num(3), num(1)}});
    lsdouble::addRelationProcedures(catalog);
    std::unique_ptr<TQItemTypeDefKYT> claim(worker->getItemType(1000L));
    ASSERT_NE(claim, nullptr);
    lsdouble::failNthCall("KYTDEFITEMTYPEREL", 1, 7913, -530);
    tabracli::Procedures::clearCalls();
    // Any refusal will do here. What matters is that the failed relation call stops the delete
    // before the item type is sent.
    EXPECT_NE(refusalOf([&] { worker->delItemType(claim.get()); }), 0u);
    EXPECT_EQ(lsdouble::callCount("KYTDEFITEMTYPEREL"), 1);
    EXPECT_EQ(lsdouble::callCount("KYTDEFINEITEMTYPE"), 0);   // the item type stays
#if defined(__SANITIZE_ADDRESS__)
    // Returns 0 when no unreachable memory is found. The item type held by claim is still
    // reachable and does not count. Builds without the address sanitizer check just the order of
    // the calls.
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
}

TEST_F(ItemTypeWriteTest, UpdateSendsOnlyTheDifferences) {
    // A relation to a part item type and an auto-link rule, both stored.
    catalog->sets[0].push_back(itemTypeRow(1500, "Page", 3));
    catalog->sets[1].push_back(compRow(1500, 1500, "Page", 0));
    catalog->sets[9].push_back({1000, {num(1000), num(1500), num(1), num(2), num(9), num(3), num(1)}});
    catalog->sets[7].push_back({1000, {num(1000), num(1000), num(1000), num(1002), num(5), num(1100), num(0), num(1)}});
    lsdouble::addRelationProcedures(catalog);
    // Read after the rows are stored, so that the object and the catalog agree and the first
    // update has nothing to send.
    std::unique_ptr<TQItemTypeDefKYT> claim(worker->getItemType(1000L));
    ASSERT_NE(claim, nullptr);
    tabracli::Procedures::clearCalls();
    worker->updateItemType(claim.get());
    EXPECT_EQ(lsdouble::callTrail({"KYTDEFINEITEMTYPE", "KYTDEFINECOMPTYPE", "KYTMODIFYCOMPATTR", "KYTDEFITEMTYPEREL"}),
              "");
    EXPECT_EQ(lsdouble::callCount("KYTGENACCESSMODULE"), 0);
    // A server from 8.3.0.0 on takes the rules of a source once more.
    EXPECT_EQ(lsdouble::callCount("KYTDEFINEAUTOFLDR"), 1);

    // Note's attribute replaced by another: the list keeps its length.
    auto children = claim->getSubEntitiesFromMemory();
    TQComponentTypeDefKYT* note = nullptr;
    for (TQComponentTypeDefKYT* c : children)
        if (std::string(c->getName()) == "Note") note = c;
    ASSERT_NE(note, nullptr);
    // Removing one attribute and adding another leaves one in the list, so a comparison of lengths
    // alone would see no change. The attributes themselves have to be compared.
    note->removeAttr(1100L);
    note->addAttr(cache->getAttr(1101L));
    worker->updateItemType(claim.get());
    // The record was not cleared between the two updates. The counts cover both, and the first
    // update added nothing to this one.
    ASSERT_EQ(lsdouble::callCount("KYTMODIFYCOMPATTR"), 1);
    const tabracli::CallRecord modify = lsdouble::lastCall("KYTMODIFYCOMPATTR");
    // Parameter 11 is the component type, 12 the number of entries and 13 the block of entries.
    // For Note that is "1002", "1" and a block that starts with the new attribute, 1101.
    EXPECT_EQ(paramOf(modify, 11), "1002");
    EXPECT_EQ(paramOf(modify, 12), "1");
    auto sent = lsdouble::sentBlock(modify, 13);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].id, 16);
    EXPECT_EQ(sent[0].number, 1101);
    EXPECT_EQ(lsdouble::callCount("KYTDEFINEITEMTYPE"), 0);
    EXPECT_EQ(lsdouble::callCount("KYTGENACCESSMODULE"), 1);   // Note's, once

    TQItemTypeDefKYT gone(ds.get());
    gone.setName("Gone");
    gone.setItemTypeId(9999);
    EXPECT_EQ(refusalOf([&] { worker->updateItemType(&gone); }), 3886u);
}

TEST_F(ItemTypeWriteTest, UpdateAddsNewChildrenDeletesRemovedOnesAndUndoesAdditionsOnFailure) {
    std::unique_ptr<TQItemTypeDefKYT> claim(worker->getItemType(1000L));
    ASSERT_NE(claim, nullptr);
    claim->removeSubEntity("Note");
    auto* extra = new TQComponentTypeDefKYT(ds.get());
    extra->setName("Extra");
    // The id -1 matches no stored component type, so the update defines Extra as new, while Note,
    // stored but no longer in the object, is deleted.
    extra->setComponentTypeId(-1);
    claim->addSubEntity(extra);
    // The access module of the added child fails at the end: the child goes
    // again; Note's deletion stays.
    lsdouble::failNthCall("KYTGENACCESSMODULE", 1, 7999);
    try {
        worker->updateItemType(claim.get());
        FAIL() << "no exception";
    } catch (TQUsageError&) {
        FAIL() << "the caller sees a TQException";
    } catch (TQException& e) {
        EXPECT_EQ(e.errorId(), 3731u);
    }
    // Additions go before deletions: Extra is defined and gets 3000, Note is deleted, and the
    // failure then removes 3000. Undoing covers additions alone, so Note is not defined again.
    EXPECT_EQ(lsdouble::callTrail({"KYTDEFINECOMPTYPE", "KYTDEFINEITEMTYPE"}),
              "KYTDEFINECOMPTYPE 1 0;KYTDEFINECOMPTYPE 3 1002;KYTDEFINECOMPTYPE 3 3000;");
    EXPECT_EQ(catalog->sets[1].size(), 2u);   // Claim and its parts
}

TEST_F(ItemTypeWriteTest, ModifyCountsOnlyTheEntriesItWrites) {
    std::unique_ptr<TQItemTypeDefKYT> claim(worker->getItemType(1000L));
    ASSERT_NE(claim, nullptr);
    // The worker compares against this second copy of the stored item type. It is handed over as a
    // raw pointer and not deleted here. As both copies are equal, there are no new attributes yet.
    worker->setOriginalItemType(worker->getItemType(1000L));
    EXPECT_EQ(worker->hasNewAttrs(claim.get()), 0);
    // A system attribute is passed over and not counted.
    auto* system = new TQAttrDefKYT(ds.get());
    system->setName("SysAttr");
    system->setGroupMemberId(50);
    claim->addAttr(system);
    claim->addAttr(cache->getAttr(1101L));
    EXPECT_EQ(worker->hasNewAttrs(claim.get()), 1);
    EXPECT_EQ(worker->modifyCompAttrs(claim.get()), 0);
    // Two attributes were added to the object, but the count sent is 1. It has to match the
    // entries in the block, from which the system attribute was left out.
    EXPECT_EQ(paramOf(lsdouble::lastCall("KYTMODIFYCOMPATTR"), 12), "1");
    worker->clearUpdateVariables();

    TQComponentTypeDefKYT sys(ds.get());
    sys.setName("Sys");
    sys.setComponentTypeId(305);
    // Component type 305 is refused because of its id, before its attributes matter: it has none.
    EXPECT_EQ(refusalOf([&] { worker->modifyCompAttrs(&sys); }), 3896u);
}

// ------------------------------------------------------------------- views

class ViewWriteTest : public ItemTypeWriteTest {
protected:
    void SetUp() override {
        ItemTypeWriteTest::SetUp();
        // With caching off, the lookups answer from the catalog, including rows that a test pushes
        // later and views it has just replaced or deleted.
        ds->caching = 0;
    }
    // A view tree of Claim: the root and one child of Note.
    std::unique_ptr<TQItemTypeViewDefKYT> tree(const char* name, const char* child) {
        auto root = std::make_unique<TQItemTypeViewDefKYT>(ds.get());
        root->setName(name);
        root->setComponentTypeId(1000);
        root->setItemTypeId(1000);
        root->setClassification(2);
        // The id -1 means the view is not stored yet. A test that replaces a stored view sets its
        // id afterwards.
        root->setItemTypeViewId(-1);
        auto* amount = cache->getAttr(1100L);
        // A compare value of the caller's own, so that a test can tell whether a failed addition
        // has put it back.
        amount->setViewCompareValue("7");
        root->addAttr(amount);
        // createSubEntity only makes the node; it becomes part of the tree with addSubEntity
        // below.
        auto* node = static_cast<TQComponentTypeViewDefKYT*>(root->createSubEntity());
        node->setName(child);
        node->setComponentTypeId(1002);
        root->addSubEntity(node);
        return root;
    }
};

TEST_F(ViewWriteTest, ATreeIsAddedReplacedAndDeletedInOrder) {
    std::unique_ptr<TQItemTypeViewDefKYT> view = tree("ClaimV2", "NoteV2");
    views->addItemTypeView(view.get(), 1);
    // Each node is defined and then built before the next one, root first. The item-type view
    // comes last because it ties the nodes by ids that exist only by then: 6000, 6001 and 6002.
    // The third node is the parts view, which the caller's tree did not have.
    EXPECT_EQ(lsdouble::callTrail(kViewCalls),
              "KYTDEFINECOMPVIEW 1 0;KYTBUILDCOMPVIEW - 6000;KYTDEFINECOMPVIEW 1 0;KYTBUILDCOMPVIEW - 6001;"
              "KYTDEFINECOMPVIEW 1 0;KYTBUILDCOMPVIEW - 6002;KYTDEFITEMTYPEVIEW 1 0;");
    EXPECT_EQ(view->getItemTypeViewId(), 5000);
    ASSERT_NE(view->getSubEntity("KYTPartsV6000"), nullptr);
    auto sent = lsdouble::sentBlock(lsdouble::lastCall("KYTDEFITEMTYPEVIEW"), 18);
    // One entry for each node of the tree, the parts view included; the last one carries 6002.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2].id, 38);
    EXPECT_EQ(sent[2].number, 6002);

    std::unique_ptr<tqEntityDef> read(views->getItemTypeView(5000L));
    ASSERT_NE(read, nullptr);
    // The root is the object itself and is not counted, so two are left: the child and the parts
    // view.
    EXPECT_EQ(static_cast<TQItemTypeViewDefKYT*>(read.get())->getSubEntitiesFromMemory().size(), 2u);

    // Replaced: deleted (item-type view first, root last) and added again.
    std::unique_ptr<TQItemTypeViewDefKYT> again = tree("ClaimV2", "NoteV3");
    // Only the item-type view id is set. The nodes to delete, 6000 to 6002, are found from the
    // stored view, since this tree does not know their ids.
    again->setItemTypeViewId(5000);
    tabracli::Procedures::clearCalls();
    views->updateItemTypeView(again.get());
    EXPECT_EQ(lsdouble::callTrail({"KYTDEFINECOMPVIEW", "KYTDEFITEMTYPEVIEW"}),
              "KYTDEFITEMTYPEVIEW 3 5000;KYTDEFINECOMPVIEW 3 6001;KYTDEFINECOMPVIEW 3 6002;KYTDEFINECOMPVIEW 3 6000;"
              "KYTDEFINECOMPVIEW 1 0;KYTDEFINECOMPVIEW 1 0;KYTDEFINECOMPVIEW 1 0;KYTDEFITEMTYPEVIEW 1 0;");
    // Replacing does not keep ids: the old item-type view id 5000 finds nothing afterwards, and
    // callers must go on with the ids written into their object.
    EXPECT_EQ(again->getComponentViewId(), 6003);   // new ids
    EXPECT_EQ(again->getItemTypeViewId(), 5001);
    EXPECT_EQ(std::unique_ptr<tqEntityDef>(views->getItemTypeView(5000L)), nullptr);

    tabracli::Procedures::clearCalls();
    views->delItemTypeView(again.get(), 3);
    EXPECT_EQ(lsdouble::callTrail(kViewCalls),
              "KYTDEFITEMTYPEVIEW 3 5001;KYTDEFINECOMPVIEW 3 6004;KYTDEFINECOMPVIEW 3 6005;KYTDEFINECOMPVIEW 3 6003;");
    EXPECT_EQ(std::unique_ptr<tqEntityDef>(views->getItemTypeView(5001L)), nullptr);
    const int calls = lsdouble::callCount("KYTDEFITEMTYPEVIEW");
    EXPECT_EQ(refusalOf([&] { views->delItemTypeView(again.get(), 3); }), 3955u);   // gone: nothing sent
    EXPECT_EQ(lsdouble::callCount("KYTDEFITEMTYPEVIEW"), calls);
}

TEST_F(ViewWriteTest, LookupsAnswerCopiesWithQualifiedNames) {
    // A grandchild: view 3003 of component type 1004 below Note.
    catalog->sets[1].push_back(compRow(1000, 1004, "Sub", 1002));
    catalog->sets[3].push_back(viewRow(1000, 3003, 1004, "SubView", 3002));
    catalog->sets[5].push_back({1000, {num(1000), num(1000), num(3003), num(3), txt("alice"), lsdouble::nul()}});
    // Both views get the same attribute, 1100, so the names returned below differ only by the path
    // of the view.
    for (long view : {3002L, 3003L})
        catalog->sets[4].push_back({1000, {num(1000), num(view), num(1100), num(0), num(3), num(1), num(0), txt(""),
                                           num(0), num(0), num(0), num(0), txt("")}});
    std::unique_ptr<tqEntityDef> note(views->getCompTypeView(3002L));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(std::string(note->getName()), "NoteView");
    std::unique_ptr<tqEntityDef> root(views->getCompTypeView(3001L));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(static_cast<TQComponentTypeViewDefKYT*>(root.get())->isRoot(), 1);
    EXPECT_EQ(std::unique_ptr<tqEntityDef>(views->getCompTypeView(7777L)), nullptr);

    std::unique_ptr<TQSequentialCollection> children(views->listChildCompTypeViews(3001));
    // Only direct children are listed: the grandchild 3003 hangs below 3002 and is not among them.
    EXPECT_EQ(children->cardinality(), 1u);
    // The collection does not delete its elements. The caller owns the copies as well as the
    // collection and has to free both.
    PDefCollectionKYT::forEach<tqEntityDef>(children.get(), [](tqEntityDef* e) { delete e; });

    // Nodes right below the root keep bare names; deeper ones are qualified
    // by their path below those.
    for (auto [view, qualified] : std::vector<std::pair<long, std::string>>{{3002, "Amount"}, {3003, "SubView/Amount"}}) {
        std::unique_ptr<TQSequentialCollection> attrs(views->listCompTypeViewAttrs(view));
        std::vector<std::string> names;
        PDefCollectionKYT::forEach<tqAttrDef>(attrs.get(), [&](tqAttrDef* a) {
            names.push_back(static_cast<const char*>(a->getQualifiedName()));
            delete a;
        });
        EXPECT_EQ(names, std::vector<std::string>{qualified}) << view;
    }
    // An unknown name gives an empty collection and not a null pointer, so callers can go through
    // the result without a check.
    std::unique_ptr<TQSequentialCollection> none(views->listCompTypeViewAttrs("NoSuchView"));
    EXPECT_EQ(none->cardinality(), 0u);
}

TEST_F(ViewWriteTest, TheBaseViewIsUpdatedInPlace) {
    std::unique_ptr<tqEntityDef> base(views->getItemTypeView(1000L));
    ASSERT_NE(base, nullptr);
    tabracli::Procedures::clearCalls();
    // The base view, whose id equals the item type's, is not deleted and added like other views.
    // Its nodes and then the view are sent with action 2, keep their ids and are not built again.
    views->updateItemTypeView(base.get());
    EXPECT_EQ(lsdouble::callTrail(kViewCalls),
              "KYTDEFINECOMPVIEW 2 3001;KYTDEFINECOMPVIEW 2 3002;KYTDEFITEMTYPEVIEW 2 1000;");
}

TEST_F(ViewWriteTest, AFailedAdditionDeletesTheDefinedNodesAndRestoresFilters) {
    std::unique_ptr<TQItemTypeViewDefKYT> view = tree("ClaimV2", "NoteV2");
    // Taken before the call because the attribute belongs to the tree; the checks at the end look
    // at this very object and not at a copy.
    auto* amount = static_cast<TQAttrDefKYT*>(view->getAttr(1100L));
    ASSERT_NE(amount, nullptr);
    // The second definition is the first node below the root. The root has its id 6000 by then and
    // is the only one to delete.
    lsdouble::failNthCall("KYTDEFINECOMPVIEW", 2, 7999);
    try {
        views->addItemTypeView(view.get(), 1);
        FAIL() << "no exception";
    } catch (TQUsageError&) {
        FAIL() << "the class is not kept";
    } catch (TQException& e) {
        EXPECT_EQ(e.errorId(), 3892u);
    }
    EXPECT_EQ(lsdouble::callTrail({"KYTDEFINECOMPVIEW"}),
              "KYTDEFINECOMPVIEW 1 0;KYTDEFINECOMPVIEW 1 0;KYTDEFINECOMPVIEW 3 6000;");
    EXPECT_EQ(view->getSubEntity("KYTPartsV6000"), nullptr);
    // Operator, exclude flag and compare value must be as the caller left them, so that the same
    // tree can be added again after a failure.
    EXPECT_EQ(amount->getViewOperator(), 0);
    EXPECT_EQ(amount->isExcludeRow(), 0);
    EXPECT_EQ(std::string(amount->getViewCompareValue()), "7");   // the caller's own
}

TEST_F(ViewWriteTest, SingleCallsMapCodesAndCutTheDescription) {
    // The server's codes are mapped to refusals of their own: 7131 gives 3665, while 7200 gives
    // 3969.
    lsdouble::scriptReturnCode("KYTBUILDCOMPVIEW", 7131);
    EXPECT_EQ(refusalOf([&] { views->buildCompView(6000); }), 3665u);
    lsdouble::scriptReturnCode("KYTBUILDCOMPVIEW", 7200);
    EXPECT_EQ(refusalOf([&] { views->buildCompView(6000); }), 3969u);
    TQComponentTypeViewDefKYT named(ds.get());
    named.setName("Taken");
    named.setComponentTypeId(1002);
    lsdouble::scriptReturnCode("KYTDEFINECOMPVIEW", 7027);
    try {
        views->defineComponentTypeView(&named, 1, 1);
        FAIL() << "no exception";
    } catch (TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 4011u);
        // For a name already taken, the message also names the view, so the caller can see which
        // node of a tree was refused.
        EXPECT_NE(std::string(e.text(0)).find(" component type view name = Taken"), std::string::npos);
    }

    TQComponentTypeViewDefKYT node(ds.get());
    node.setName("Sys");
    node.setComponentTypeId(1002);
    node.setComponentViewId(999);
    // The definition refused above is already on record, so the count is compared with this value
    // and not with zero.
    const int calls = lsdouble::callCount("KYTDEFINECOMPVIEW");
    EXPECT_EQ(refusalOf([&] { views->defineComponentTypeView(&node, 3, 1); }), 3966u);
    EXPECT_EQ(lsdouble::callCount("KYTDEFINECOMPVIEW"), calls);

    std::unique_ptr<TQItemTypeViewDefKYT> view = tree("LongV", "LongN");
    view->setDescription(std::string(300, 'd').c_str());
    // A null collection and an empty one differ: null gives -1, while an empty collection is
    // accepted, sent and gives 0.
    EXPECT_EQ(views->defineItemTypeView(view.get(), 1, nullptr, 1), -1);   // nothing to tie
    TQSequentialCollection none;
    EXPECT_EQ(views->defineItemTypeView(view.get(), 1, &none, 1), 0);
    // The description of 300 characters is cut to 254 and sent; its length is no reason for a
    // refusal.
    EXPECT_EQ(paramOf(lsdouble::lastCall("KYTDEFITEMTYPEVIEW"), 14), std::string(254, 'd'));

    ds->startTransaction();
    // Views follow the same rule as item types: no addition while the caller has a transaction
    // open.
    EXPECT_EQ(refusalOf([&] { views->addItemTypeView(view.get(), 1); }), 5048u);
    ds->rollback();
}

}  // namespace
