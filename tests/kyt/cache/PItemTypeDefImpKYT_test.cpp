// The item-type worker over the library-server double: one KYTGETITEMTYPE
// call read into item types with their component trees, attributes,
// groups, foreign keys, relations, views and auto-link rules.
#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <memory>
#include <string>
#include <vector>

#include "../session/ConnectFixture.h"
#include "ItemTypeTestSupport.h"
#include "AccessControlDouble.h"
#include "DataModelDouble.h"
#include "DefinitionDouble.h"
#include "ItemTypeDouble.h"
#include "NLSDouble.h"
#include "PDatastoreDefCacheKYT.h"
#include "PDefCollectionKYT.h"
#include "PDefManagementImpKYT.h"
#include "PKeyCollection.h"
#include "PVector.h"
#include "TQAttrDefKYT.h"
#include "TQAttrGroupDefKYT.h"
#include "TQAutoLinkDefKYT.h"
#include "TQComponentTypeAttrGroupDefKYT.h"
#include "TQComponentTypeViewDefKYT.h"
#include "PTxManagerKYT.h"
#include "TQDatastoreKYT.h"
#include "TQException.h"
#include "TQForeignKeyDefKYT.h"
#include "TQItemTypeDefKYT.h"
#include "TQItemTypeRelationDefKYT.h"
#include "TQItemTypeViewDefKYT.h"
#include "TQNLSKeywordDefKYT.h"
#include "TQNVPair.h"
#include "TQTextIndexTypeKYT.h"
#include "TQSequentialCollection.h"
#include "TabraDataSources.h"
#include "TabraFaults.h"
#include "TextIndexDouble.h"
#include "tqOracleTextIndexKYT.h"
#include "tqIterator.h"
#include "RecordedCalls.h"

namespace {

using lsdouble::nul;
using lsdouble::num;
using lsdouble::txt;
using Row = lsdouble::ItemTypeRow;

using itemtypetest::compRow;
using itemtypetest::OptionDatastore;
using itemtypetest::refusalOf;

// Fills one item-type row of 25 values. Index 3 is the classification, index 4 the ACL flag word,
// index 5 the ACL code and index 23 the process name; tests overwrite single values by these
// positions.
Row itemTypeRow(long id, const std::string& name, short aclFlags = 0) {
    std::vector<tabracli::ResultValue> v = {txt(name), txt(name + " items"), num(id), num(0), num(aclFlags), num(7),
                                            num(1), num(2), num(3), num(0), num(0), num(0), num(0), num(0)};
    // Counts columns from one: nine zeros for columns 15 to 23, so the process name that follows
    // is the 24th value, index 23.
    for (int c = 15; c <= 23; ++c) v.push_back(num(0));
    v.push_back(txt("review"));
    v.push_back(num(5));
    return {id, v};
}
// The owner is the item type the row is read for, the component says where in its tree the
// attribute sits. A group id other than 0 makes it a member of that attribute group; the flag word
// is at index 5.
Row attrRow(long owner, long comp, long attr, long group, short seq, short flags, short usage = 3) {
    return {owner,
            {num(owner), num(comp), num(attr), num(group), num(seq), num(flags), num(0), num(0), num(0), txt(""),
             num(usage)}};
}
// Index 2 is the view's id, 3 the component type below it, 8 the access module status and 14 the
// parent view, 0 for a root. The creation time is passed as a ready value so that a row can carry
// a database null.
Row viewRow(long owner, long id, long base, const std::string& name, long parent, tabracli::ResultValue created) {
    return {owner,
            {txt(name), txt(""), num(id), num(base), num(0), num(owner), txt(""), txt("AM01"), num(0), num(0), num(1),
             txt(""), txt("alice"), created, num(parent)}};
}
// Index 3 is the group id, index 6 the filter operator and index 7 the value to compare with. The
// operator decides whether the value becomes a filter.
Row viewAttrRow(long owner, long view, long attr, short op, const std::string& compare) {
    return {owner,
            {num(owner), num(view), num(attr), num(0), num(3), num(1), num(op), txt(compare), num(0), num(0), num(0),
             num(0), txt("")}};
}
// One row for one pair of attributes. Rows with the same constraint name make up one key, ordered
// by their number. With a target attribute id of 0 the column name COL1 stands for the target.
Row fkRow(long owner, long comp, long src, long target, long tgtAttr, const std::string& name, short number) {
    return {owner,
            {num(comp), num(src), num(0), num(number), num(target), num(tgtAttr), num(0), txt("COL1"), num(1), num(0),
             txt(name), txt(""), txt(""), num(1)}};
}

// Sets up a server double with one full item type, Claim, and one bare one, Part. The catalog is a
// member so that a test can change rows; it then registers the catalog again before reading.
class ItemTypeReadTest : public kyttest::ConnectTest {
protected:
    std::unique_ptr<OptionDatastore> ds;
    std::unique_ptr<PDatastoreDefCacheKYT> cache;
    std::unique_ptr<PItemTypeDefImpKYT> worker;
    lsdouble::ItemTypeCatalog catalog;
    bool oracle = false;   // catalogue the server as an Oracle one

    void SetUp() override {
        kyttest::ConnectTest::SetUp();
        // Has to come after the base set-up, whose server entry it replaces, and before the
        // connect, which finds the database kind in this entry and in the logon answer.
        if (oracle) {
            tabracli::DataSources::create({"VLOLIB", "lib.sqlite", {{"alice", "secret1", false}}, true, "ALICE"});
            writeServers("KYTSERVER=VLOLIB;KYTSERVERREPTYPE=ORACLE;KYTSCHEMA=KYTADMIN;KYTOSTYPE=LINUX\n");
            lsdouble::LogonAnswer answer;
            answer.users = {{"alice", {"secret1", false}}};
            answer.dbType = 1;
            lsdouble::addLogon(answer);
        }
        lsdouble::clearScripts();
        lsdouble::addNLS();
        lsdouble::addAttributes({{1100, 496, 4, 0, 0, "Amount", "amount"}, {1101, 448, 40, 0, 0, "Filed", "filed"}});
        // Group 2000 has both attributes as members, but the rows of Claim below use just 1101
        // through it.
        lsdouble::addAttrGroups({{2000, "Addr", "address"}}, {{2000, 1100, 1}, {2000, 1101, 2}});
        ds = std::make_unique<OptionDatastore>();
        ds->connect("VLOLIB", "alice", "secret1", "LANG=ENU");
        cache = std::make_unique<PDatastoreDefCacheKYT>(ds.get());
        // The single item-type keyword. It makes the name Claim resolve to 1000; a name without a
        // keyword is not found, which other tests use.
        TQNLSKeywordDefKYT k(ds.get());
        k.setClass(2);
        k.setName("Claim");
        k.setDescription("claims");
        cache->defineNLSKeyword(&k, 1);   // id 1000
        worker = std::make_unique<PItemTypeDefImpKYT>(ds.get(), cache.get());

        auto& s = catalog.sets;
        // ACL flags 3 set two bits at once: the item-level flag in bit 0 and the default choice in
        // bit 1.
        s[0] = {itemTypeRow(1000, "Claim", 3), itemTypeRow(1001, "Part")};
        // A parent of 0 marks a root. Note, 1002, hangs below Claim's root 1000; Part has a root
        // and no children.
        s[1] = {compRow(1000, 1000, "Claim", 0), compRow(1000, 1002, "Note", 1000), compRow(1001, 1001, "Part", 0)};
        // Attribute 1101 occurs twice on Claim, once directly and once in group 2000, so the
        // reader has to keep the two apart. The flag words 0, 2 and 17 cover the cases checked in
        // expectWholeTree.
        s[2] = {attrRow(1000, 1000, 1100, 0, 1, 0), attrRow(1000, 1000, 1101, 0, 2, 2),
                attrRow(1000, 1002, 1100, 0, 1, 17), attrRow(1000, 1000, 1101, 2000, 3, 0)};
        // NoteView is a child of ClaimView and has no creation time, which has to stay a null and
        // not become some date.
        s[3] = {viewRow(1000, 3001, 1000, "ClaimView", 0, txt("2026-01-02 03:04:05.123456")),
                viewRow(1000, 3002, 1002, "NoteView", 3001, nul())};
        s[4] = {viewAttrRow(1000, 3001, 1100, 1, "42"), viewAttrRow(1000, 3002, 1100, 0, "7")};
        // Ties item type view 4001 to its root view 3001 with ACL code 9. The two ids differ, and
        // which one a map is keyed by matters below.
        s[5] = {{1000, {num(1000), num(4001), num(3001), num(9), txt("alice"), txt("2026-01-02 03:04:05.123456")}}};
        // A text index on column ATTR1100, from which the worker derives attribute 1100.
        s[6] = {{1000, {num(0), num(1000), num(1208), num(1208), num(1), num(100), txt("ENU"), txt("TEXT"),
                        txt("ATTR1100"), txt(""), txt(""), txt(""), txt(""), txt(""), txt(""), txt(""), txt(""),
                        txt("")}}};
        // The same index as an Oracle server lists it, with its sync memory.
        catalog.oracleTextIndexes = {
            {1000, {num(1), num(0), num(1000), txt("CLAIMIDX"), txt("ATTR1100"), nul(), nul(), nul()}},
            {1000, {num(1), num(0), num(1000), txt("CLAIMIDX"), txt("ATTR1100"), txt("SYNC_MEMORY"), txt("20"), num(2)}}};
        s[7] = {{1000, {num(1000), num(1000), num(1000), num(1002), num(5), num(1100), num(0), num(1)}}};
        // Two pairs of one key. The second has target attribute 0, so its target is known by
        // column name alone.
        s[8] = {fkRow(1000, 1002, 1100, 1000, 1100, "FKNOTE", 1), fkRow(1000, 1002, 1101, 1000, 0, "FKNOTE", 2)};
        s[9] = {{1000, {num(1000), num(1001), num(1), num(2), num(9), num(3), num(1)}}};
        lsdouble::addGetItemType(catalog);
        // Connecting and defining the keyword made calls of their own; the tests count from here.
        tabracli::Procedures::clearCalls();
    }
    // The reverse of the set-up: worker and cache were built on the datastore's pointer and must
    // be gone before it is.
    void TearDown() override {
        worker.reset();
        cache.reset();
        if (ds->isConnected()) ds->disconnect();
        ds.reset();
        kyttest::ConnectTest::TearDown();
    }
};

// The same over both database kinds: result sets on the SQL/CLI stand-in,
// cursors on the Oracle one.
class ItemTypeKindsTest : public ItemTypeReadTest, public ::testing::WithParamInterface<bool> {
protected:
    // The kind must be set first, since the base set-up reads it when it catalogues the server.
    void SetUp() override {
        oracle = GetParam();
        ItemTypeReadTest::SetUp();
    }
};

// Gives the test instances readable names in place of 0 and 1.
std::string kindName(const ::testing::TestParamInfo<bool>& info) { return info.param ? "Oracle" : "Tabra"; }

// Deletes the map's elements as T, then the map.
template <class T>
void dropMap(void* map) {
    // The map comes as an untyped pointer out of a TQAny, so the caller has to name the right
    // element class. Meant for maps whose elements belong to the caller.
    auto* m = static_cast<PKeyLongCollection*>(map);
    {
        // The cursor sits in a scope of its own so that it is gone before the map it refers to is
        // deleted.
        PKeyLongCollection::Cursor c(*m);
        for (c.setToFirst(); c.isValid(); c.setToNext()) delete static_cast<T*>(c.element());
    }
    delete m;
}

TQAttrDefKYT* attrOf(TQComponentTypeDefKYT* comp, long id) { return static_cast<TQAttrDefKYT*>(comp->getAttr(id)); }

// The full check of Claim as the set-up stores it. An ASSERT in here leaves this function alone,
// not the calling test, which then goes on to its next check.
void expectWholeTree(TQItemTypeDefKYT* claim) {
    ASSERT_NE(claim, nullptr);
    EXPECT_EQ(std::string(claim->getName()), "Claim");
    EXPECT_EQ(claim->getIntId(), 1000);
    EXPECT_EQ(claim->getItemTypeACLCode(), 7);
    EXPECT_EQ(claim->getDefaultACLChoice(), 1);   // 8.3 on: flags 3 split
    EXPECT_EQ(claim->getItemLevelACLFlag(), 1);
    EXPECT_EQ(std::string(claim->getProcessName()), "review");

    // Flag words 0, 2 and 17.
    TQAttrDefKYT* amount = attrOf(claim, 1100);
    // Flag word 0 means not nullable and unique. Bit 2 takes uniqueness away, as the attribute
    // Filed shows.
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->isNullable(), 0);
    EXPECT_EQ(amount->isUnique(), 1);
    // The index is handed out as an object that the caller frees, hence the unique_ptr.
    std::unique_ptr<tqTextIndexKYT> amountIndex(amount->getTextIndex());
    EXPECT_NE(amountIndex, nullptr);   // the index of column ATTR1100
    TQAttrDefKYT* filed = attrOf(claim, 1101);
    ASSERT_NE(filed, nullptr);
    EXPECT_EQ(filed->isNullable(), 0);
    EXPECT_EQ(filed->isUnique(), 0);
    auto* group = static_cast<TQAttrGroupDefKYT*>(claim->getAttrGroup(2000L));
    ASSERT_NE(group, nullptr);
    ASSERT_NE(group->getAttr(1101L), nullptr);
    // A group member is named with its group in front, unlike the direct attribute Filed above.
    EXPECT_EQ(std::string(group->getAttr(1101L)->getName()), "Addr.Filed");

    auto children = claim->getSubEntitiesFromMemory();
    ASSERT_EQ(children.size(), 1u);
    TQComponentTypeDefKYT* note = children[0];
    EXPECT_EQ(std::string(note->getName()), "Note");
    TQAttrDefKYT* noteAmount = attrOf(note, 1100);
    ASSERT_NE(noteAmount, nullptr);
    // 17 is 16 + 1: bit 1 makes the attribute nullable and bit 16 makes it text searchable. Bit 2
    // is not set, so it counts as unique.
    EXPECT_EQ(noteAmount->isNullable(), 1);
    EXPECT_EQ(noteAmount->isUnique(), 1);
    EXPECT_EQ(noteAmount->isTextSearchable(), 1);

    TQForeignKeyDefKYT* key = note->getForeignKey("FKNOTE");
    ASSERT_NE(key, nullptr);
    long count = 0;
    // Two rows became one key with two pairs. The name array is the caller's to free.
    std::unique_ptr<TQString[]> sources(key->listSourceAttrNames(count));
    ASSERT_EQ(count, 2);
    EXPECT_EQ(std::string(sources[0]), "Amount");
    EXPECT_EQ(std::string(sources[1]), "Filed");
    std::unique_ptr<TQString[]> targets(key->listTargetAttrNames(count));
    EXPECT_EQ(std::string(targets[1]), "COL1");   // no target attribute: the column
    EXPECT_EQ(key->getDisplayFlag(2), 1);

    // The collection is the caller's, the relations in it are not: just the list is freed here.
    // The same goes for the rules and views below.
    std::unique_ptr<tqCollection> relations(claim->getItemTypeRelations());
    ASSERT_NE(relations, nullptr);
    EXPECT_EQ(relations->cardinality(), 1u);

    std::unique_ptr<tqCollection> rules(claim->getAutoLinkRule());
    ASSERT_NE(rules, nullptr);
    EXPECT_EQ(rules->cardinality(), 1u);

    std::unique_ptr<tqCollection> views(claim->getItemTypeViewFromMemory());
    ASSERT_NE(views, nullptr);
    // ClaimView alone is listed, because NoteView sits below it as a sub-entity.
    ASSERT_EQ(views->cardinality(), 1u);
    TQItemTypeViewDefKYT* view = nullptr;
    PDefCollectionKYT::forEach<tqEntityDef>(views.get(),
                                            [&](tqEntityDef* v) { view = static_cast<TQItemTypeViewDefKYT*>(v); });
    EXPECT_EQ(view->getItemTypeViewId(), 4001);
    EXPECT_EQ(view->getAclCode(), 9);
    // Operator 1 on attribute 1100 makes Amount the filter attribute of this view.
    EXPECT_EQ(std::string(view->getFilterAttrName()), "Amount");
    ASSERT_NE(view->getCreatedTimestamp(), nullptr);
    ASSERT_EQ(view->getSubEntitiesFromMemory().size(), 1u);
    auto* noteView = static_cast<TQComponentTypeViewDefKYT*>(view->getSubEntitiesFromMemory()[0]);
    EXPECT_EQ(noteView->isFilterSet(), 0);   // operator 0 sets no filter
    EXPECT_EQ(noteView->getCreatedTimestamp(), nullptr);
}

TEST_P(ItemTypeKindsTest, ByNameAndByIdGiveTheWholeTree) {
    // The result has to be the same with caching on and off; the cache only changes where names
    // and definitions are looked up.
    for (int caching : {1, 0}) {
        ds->caching = caching;
        std::unique_ptr<TQItemTypeDefKYT> byName(worker->getItemType("Claim"));
        expectWholeTree(byName.get());
        std::unique_ptr<TQItemTypeDefKYT> byId(worker->getItemType(1000L));
        expectWholeTree(byId.get());
    }
    // Two ways of reading times two cache settings. The worker goes to the server each time and
    // keeps no item type of its own.
    EXPECT_EQ(lsdouble::callCount("KYTGETITEMTYPE"), 4);
    // Parameter 11 and element 55 carry the id; no options: one element 85
    // of 0 and a count of 0.
    const tabracli::CallRecord last = lsdouble::lastCall("KYTGETITEMTYPE");
    auto first = lsdouble::sentBlock(last, 12);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].id, 55);
    EXPECT_EQ(first[0].number, 1000);
    auto second = lsdouble::sentBlock(last, 16);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].id, 85);
    EXPECT_EQ(second[0].number, 0);
}

// An empty name, id 0 and a name without a keyword all end before the server is asked, and give
// null instead of an exception.
TEST_P(ItemTypeKindsTest, NothingToReadMakesNoCall) {
    EXPECT_EQ(worker->getItemType(""), nullptr);
    EXPECT_EQ(worker->getItemType(0L), nullptr);
    EXPECT_EQ(worker->getItemType("Unknown"), nullptr);
    EXPECT_EQ(lsdouble::callCount("KYTGETITEMTYPE"), 0);
}

TEST_P(ItemTypeKindsTest, ReturnCodes) {
    // 7120 is passed on as it is: message, error code and the state text all carry the same
    // number, and the message names the id that was asked for, 42.
    lsdouble::scriptReturnCode("KYTGETITEMTYPE", 7120);
    try {
        // The delete frees a result that should not exist; without it an unexpected success would
        // leak as well as fail.
        delete worker->getItemType(42L);
        FAIL() << "no exception";
    } catch (TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 7120u);
        EXPECT_EQ(e.errorCode(), 7120);
        EXPECT_NE(std::string(e.errorState()).find("[LS RC = 7120]"), std::string::npos);
        EXPECT_NE(std::string(e.text(0)).find("42"), std::string::npos);
    }
    // This code means that nothing was found and turns into null, while 7015 below is a failure
    // and throws.
    lsdouble::scriptReturnCode("KYTGETITEMTYPE", 7917);
    EXPECT_EQ(worker->getItemType(1000L), nullptr);
    lsdouble::scriptReturnCode("KYTGETITEMTYPE", 7015);
    EXPECT_THROW(delete worker->getItemType(1000L), TQUsageError);
    // The worker is usable after each.
    std::unique_ptr<TQItemTypeDefKYT> claim(worker->getItemType(1000L));
    EXPECT_NE(claim, nullptr);
}

// Both calls return an array of two maps. The first holds the objects that own their trees, the
// second an index over the components or views within those trees.
TEST_P(ItemTypeKindsTest, AllItemTypesAndAllViews) {
    std::unique_ptr<TQAny[]> maps(worker->retrieveCompTypeColls());
    ASSERT_NE(maps, nullptr);
    auto* types = static_cast<PKeyLongCollection*>(maps[0].value());
    auto* comps = static_cast<PKeyLongCollection*>(maps[1].value());
    EXPECT_EQ(types->numberOfElements(), 2);
    // Roots are in the component map too: 1000 and 1002 from Claim, 1001 from Part.
    EXPECT_EQ(comps->numberOfElements(), 3);
    auto* claim = static_cast<TQItemTypeDefKYT*>(types->elementWithKey(1000));
    EXPECT_EQ(claim->getSubEntitiesFromMemory().size(), 1u);
    dropMap<TQItemTypeDefKYT>(types);
    // Just the map goes. Its elements were freed with the item types in the line above, so
    // deleting them here would free them twice.
    delete comps;

    ds->caching = 0;
    std::unique_ptr<TQAny[]> views(worker->retrieveAllViews());
    ASSERT_NE(views, nullptr);
    auto* roots = static_cast<PKeyLongCollection*>(views[0].value());
    auto* all = static_cast<PKeyLongCollection*>(views[1].value());
    // Keyed by item type view, there is one root, 4001; the second map holds both views, 3001 and
    // 3002.
    EXPECT_EQ(roots->numberOfElements(), 1);
    EXPECT_EQ(all->numberOfElements(), 2);
    dropMap<TQItemTypeViewDefKYT>(roots);
    delete all;
}

TEST_P(ItemTypeKindsTest, TheCacheLoadsThroughTheRealWorker) {
    // The cache hands out an object the caller owns, so freeing it leaves the cache intact.
    std::unique_ptr<TQItemTypeDefKYT> claim(cache->getItemType("Claim"));
    ASSERT_NE(claim, nullptr);
    EXPECT_EQ(claim->getSubEntitiesFromMemory().size(), 1u);
    // Taken after the first load. Part was read along with Claim, so asking for it makes no
    // further call.
    const int calls = lsdouble::callCount("KYTGETITEMTYPE");
    delete cache->getItemType(1001L);
    EXPECT_EQ(lsdouble::callCount("KYTGETITEMTYPE"), calls);   // from the cache
}

// Parent ids from the server are not trusted: a component that is its own
// parent, two that are each other's, and a second root row of one item
// type are skipped, each object freed once.
TEST_P(ItemTypeKindsTest, BrokenParentRowsAreSkipped) {
    // Changes the rows first and registers the catalog once they are all in place.
    auto& s = catalog.sets;
    s[1].push_back(compRow(1000, 1003, "Loop", 1003));
    s[1].push_back(compRow(1000, 1004, "Ping", 1005));
    s[1].push_back(compRow(1000, 1005, "Pong", 1004));
    // A second row with parent 0 for item type 1000, whose root is there already.
    s[1].push_back(compRow(1000, 1006, "Claim", 0));
    // A second child named Note with another id. The count of one sub-entity below means that it
    // is not attached beside the first.
    s[1].push_back(compRow(1000, 1007, "Note", 1000));
    // Its parent view 3999 does not exist. The row after it names item type view 4001 a second
    // time.
    s[3].push_back(viewRow(1000, 3003, 1002, "Orphan", 3999, nul()));
    s[5].push_back({1000, {num(1000), num(4001), num(3001), num(9), txt("alice"), nul()}});
    lsdouble::addGetItemType(catalog);
    for (int caching : {1, 0}) {
        ds->caching = caching;
        std::unique_ptr<TQItemTypeDefKYT> claim(worker->getItemType(1000L));
        // The damage is confined to the bad rows: Claim still comes back with its one proper
        // child.
        ASSERT_NE(claim, nullptr);
        ASSERT_EQ(claim->getSubEntitiesFromMemory().size(), 1u);
        std::unique_ptr<TQAny[]> views(worker->retrieveAllViews());   // the caller's: roots own their trees
        dropMap<TQItemTypeViewDefKYT>(views[0].value());
        delete static_cast<PKeyLongCollection*>(views[1].value());
    }
    // Reads all item types at once over the same rows, a path that has to free each skipped
    // component once as well.
    std::unique_ptr<TQAny[]> maps(worker->retrieveCompTypeColls());
    dropMap<TQItemTypeDefKYT>(maps[0].value());
    delete static_cast<PKeyLongCollection*>(maps[1].value());
}

TEST_F(ItemTypeReadTest, AttributeFlagWordsAndIndexColumns) {
    struct Case {
        short flags;
        int nullable, unique, textSearchable;
    };
    // The same three words as in the stored rows, tested directly. 2 clears uniqueness, 17 sets
    // nullable and searchable.
    for (const Case& c : {Case{0, 0, 1, 0}, Case{2, 0, 0, 0}, Case{17, 1, 1, 1}}) {
        TQAttrDefKYT a(ds.get());
        PItemTypeDefImpKYT::setAttrFlags(c.flags, &a);
        EXPECT_EQ(a.isNullable(), c.nullable) << c.flags;
        EXPECT_EQ(a.isUnique(), c.unique) << c.flags;
        EXPECT_EQ(a.isTextSearchable(), c.textSearchable) << c.flags;
    }
    // Empty gives -1. NUVREF stands for the fixed attribute 20 and may have blanks around it.
    // Otherwise the digits after ATTR are the id, so ATTR512 gives 512.
    EXPECT_EQ(PItemTypeDefImpKYT::getAttrIdFromIndexColumn(""), -1);
    EXPECT_EQ(PItemTypeDefImpKYT::getAttrIdFromIndexColumn(" NUVREF "), 20);
    EXPECT_EQ(PItemTypeDefImpKYT::getAttrIdFromIndexColumn("ATTR512"), 512);
    EXPECT_EQ(PItemTypeDefImpKYT::getAttrIdFromIndexColumn("AT"), 0);   // never past a short name
}

}  // namespace

namespace {

// Turns a name list into a vector and frees the array. The count starts at -1, so a list function
// that does not set it yields no names. A null array is fine, since delete[] accepts it.
template <class F>
std::vector<std::string> namesOf(F list) {
    long count = -1;
    TQString* names = list(&count);
    std::vector<std::string> out;
    for (long i = 0; i < count; ++i) out.emplace_back(static_cast<const char*>(names[i]));
    delete[] names;
    return out;
}

using Names = std::vector<std::string>;

TEST_P(ItemTypeKindsTest, NameListsByKind) {
    auto& s = catalog.sets;
    // An item type with the low id 300, which the kinds below treat differently from Claim and
    // Part.
    s[0].push_back(itemTypeRow(300, "Sys"));
    s[0][1].values[3] = num(3);   // Part: classification 3
    // Two components of class 2 that differ in their parent: Child2 hangs below Claim, Root2 has
    // parent 0.
    s[1].push_back(compRow(1000, 1005, "Child2", 1000));
    s[1].back().values[8] = num(2);
    s[1].push_back(compRow(1000, 1006, "Root2", 0));
    s[1].back().values[8] = num(2);
    // Views for the four view kinds: one with the name prefix KYTPARTS, one whose id equals its
    // base component's id, and one with a low id, 900.
    s[3].push_back(viewRow(1000, 1010, 1000, "KYTPARTS1002", 3001, nul()));
    s[3].push_back(viewRow(1000, 1020, 1020, "Same", 3001, nul()));
    s[3].push_back(viewRow(300, 900, 300, "SysView", 0, nul()));
    lsdouble::addGetItemType(catalog);
    struct Case {
        long kind;
        Names names;
    };
    long n = -1;
    // Kind 2 lists all, 3 just Sys with its low id, 4 just Part through its classification 3, and
    // 5 all but Sys. The lambda's n hides the outer one.
    for (const Case& c : {Case{2, {"Claim", "Part", "Sys"}}, Case{3, {"Sys"}}, Case{4, {"Part"}}, Case{5, {"Claim", "Part"}}})
        EXPECT_EQ(namesOf([&](long* n) { return worker->listItemTypeNames(c.kind, n); }), c.names) << c.kind;
    // 112 lists all. 113 takes class 2 with a parent, so Child2 but not Root2, and kind 1 is
    // everything else.
    for (const Case& c : {Case{112, {"Claim", "Note", "Part", "Child2", "Root2"}}, Case{113, {"Child2"}},
                          Case{1, {"Claim", "Note", "Part", "Root2"}}})
        EXPECT_EQ(namesOf([&](long* n) { return worker->listCompTypeNames(c.kind, n); }), c.names) << c.kind;
    // 124 lists all and 127 the two system views. Same appears under kind 1 but not under 125, so
    // those two kinds are not interchangeable.
    for (const Case& c : {Case{124, {"ClaimView", "NoteView", "KYTPARTS1002", "Same", "SysView"}},
                          Case{125, {"ClaimView", "NoteView"}}, Case{127, {"KYTPARTS1002", "SysView"}},
                          Case{1, {"ClaimView", "NoteView", "Same"}}})
        EXPECT_EQ(namesOf([&](long* n) { return worker->listCompTypeViewNames(c.kind, n); }), c.names) << c.kind;
    // Root views alone are listed here: NoteView and the two added with parent 3001 appear under
    // none of the kinds.
    for (const Case& c : {Case{119, {"ClaimView", "SysView"}}, Case{122, {"SysView"}}, Case{121, {"ClaimView"}}})
        EXPECT_EQ(namesOf([&](long* n) { return worker->listItemTypeViewNames(c.kind, 1000, n); }), c.names) << c.kind;
    // A starting value other than 0, so the check proves that the count is written even when the
    // result is null.
    n = 7;
    catalog.sets[0].clear();
    lsdouble::addGetItemType(catalog);
    EXPECT_EQ(worker->listItemTypeNames(2, &n), nullptr);
    EXPECT_EQ(n, 0);
}

TEST_P(ItemTypeKindsTest, AccessModuleStatusAndOwners) {
    // A view id of -1 asks about all views of the item type; both have status 0.
    EXPECT_EQ(worker->getAccessModuleStatus(1000, -1), 0);
    EXPECT_EQ(worker->getAccessModuleStatus(1000, 3002), 0);
    EXPECT_EQ(worker->getAccessModuleStatus(1001, -1), -1);   // no views
    EXPECT_EQ(worker->getAccessModuleStatus(-1, -1), -1);
    // Index 8 is the status. With one view at 4 the item type as a whole answers -1, while the
    // question about that view gives its own status.
    catalog.sets[3][1].values[8] = num(4);
    lsdouble::addGetItemType(catalog);
    EXPECT_EQ(worker->getAccessModuleStatus(1000, -1), -1);
    EXPECT_EQ(worker->getAccessModuleStatus(1000, 3002), 4);
    lsdouble::scriptReturnCode("KYTGETITEMTYPE", 7015);
    EXPECT_EQ(worker->getAccessModuleStatus(1000, 3002), -1);   // a failed read answers -1

    // The component id is used when it is given. With 0 the name decides, as for Part, and an
    // unknown id gives -1.
    EXPECT_EQ(worker->getItemTypeIdFromCompIdOrName(1002, nullptr), 1000);
    EXPECT_EQ(worker->getItemTypeIdFromCompIdOrName(0, "Part"), 1001);
    EXPECT_EQ(worker->getItemTypeIdFromCompIdOrName(77, nullptr), -1);
    long itemTypeViewId = 0;
    // Looks up by the root view 3001 and also reports the item type view it belongs to. The second
    // argument may be left out, as the last call does.
    EXPECT_EQ(worker->getItemTypeIdFromITViewCursor(3001, &itemTypeViewId), 1000);
    EXPECT_EQ(itemTypeViewId, 4001);
    EXPECT_EQ(worker->getItemTypeIdFromITViewCursor(4999L), -1);
}

TEST_P(ItemTypeKindsTest, ComponentTypesAndChildren) {
    // Component 1000 is the root of Claim, so the object that comes back stands for the item type.
    std::unique_ptr<TQComponentTypeDefKYT> root(worker->getCompType(1000L));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->isRoot(), 1);   // the item type itself
    std::unique_ptr<TQComponentTypeDefKYT> note(worker->getCompType(1002L));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(std::string(note->getName()), "Note");
    EXPECT_EQ(worker->getCompType(77L), nullptr);
    std::unique_ptr<tqCollection> children(worker->listChildCompTypes(1000));
    ASSERT_NE(children, nullptr);
    EXPECT_EQ(children->cardinality(), 1u);
    // The collection does not free its elements, so they are deleted one by one before the
    // unique_ptr frees the list.
    PDefCollectionKYT::forEach<tqEntityDef>(children.get(), [](tqEntityDef* e) { delete e; });
    std::unique_ptr<tqCollection> all(worker->listCompTypes());
    // A flat list of all three components, roots included; each is deleted on its own.
    EXPECT_EQ(all->cardinality(), 3u);
    PDefCollectionKYT::forEach<tqEntityDef>(all.get(), [](tqEntityDef* e) { delete e; });
}

// A privilege name the server does not know is refused before the call,
// not sent as an unset element.
TEST_P(ItemTypeKindsTest, UnknownPrivilegeNameIsRefusedBeforeTheCall) {
    lsdouble::AccessCatalogue access;
    // Codes 40 and 41 are what the names have to be translated to before anything is sent.
    access.privileges = {{40, "ItemRead", ""}, {41, "ItemWrite", ""}};
    lsdouble::addAccessControl(access);
    TQString names[2] = {"itemread", "NoSuch"};
    TQNVPair options[2] = {TQNVPair("mode", TQAny(0L)), TQNVPair("privileges", TQAny(static_cast<void*>(names)))};
    long count = 2;
    // Fills the cache ahead of the count, so that the loading of the item types is not mistaken
    // for the call under test.
    cache->getItemTypeIDHashTable();   // the item types themselves are the cache's
    const int before = lsdouble::callCount("KYTGETITEMTYPE");
    try {
        delete worker->listItemTypes(options, &count);
        FAIL() << "no exception";
    } catch (TQNotExistException& e) {
        // The message names the entry that was not found, so a caller with several names can tell
        // which one it was.
        EXPECT_EQ(e.errorId(), 3786u);
        EXPECT_NE(std::string(e.text(0)).find("NoSuch"), std::string::npos) << e.text(0);
    }
    EXPECT_EQ(lsdouble::callCount("KYTGETITEMTYPE"), before);

    names[1] = "ITEMWRITE";   // both match, whatever the case: two codes in name order
    // Claim has both privileges, Part has just 40. One result therefore shows that both codes
    // reached the server and that it asks for all of them.
    catalog.granted = {{1000, {40, 41}}, {1001, {40}}};   // the server admits only Claim
    lsdouble::addGetItemType(catalog);
    TQSequentialCollection* listed = worker->listItemTypes(options, &count);
    ASSERT_NE(listed, nullptr);
    ASSERT_EQ(listed->cardinality(), 1u);
    PDefCollectionKYT::forEach<tqEntityDef>(
        listed, [](tqEntityDef* e) { EXPECT_EQ(std::string(static_cast<TQItemTypeDefKYT*>(e)->getName()), "Claim"); });
    PDefCollectionKYT::forEach<tqEntityDef>(listed, [](tqEntityDef* e) { delete e; });
    // Here the list came as a raw pointer, so it is deleted by hand after its elements.
    delete listed;
    const tabracli::CallRecord last = lsdouble::lastCall("KYTGETITEMTYPE");
    auto sent = lsdouble::sentBlock(last, 16);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].number, 40);
    EXPECT_EQ(sent[1].number, 41);
    // Parameter 15 holds the count that goes with the block in parameter 16; the two must agree or
    // the server reads a wrong number of elements.
    for (const auto& p : last.params) {
        if (p.number != 15) continue;
        EXPECT_EQ(p.input, "2");   // the count equals the elements sent
    }
}

}  // namespace

namespace {

// The comparison rules over a stored item type read from the double and a
// submitted copy changed one way per case.
TEST_P(ItemTypeKindsTest, ComparisonRulesAnswerAndRefuse) {
    // Each case changes one property and states what each of the three rules makes of it: equal,
    // changed, or refused with 5110 or 5111. Most properties concern one rule alone, which shows
    // how the rules divide the work.
    enum Outcome { unchanged, changed, refused5110, refused5111 };
    struct Case {
        const char* what;
        std::function<void(TQItemTypeDefKYT*)> change;
        Outcome itemType, component, attrs;
    };
    // Kept as a named lambda because the cases below capture it by reference; it has to live as
    // long as the vector.
    auto amountOf = [](TQComponentTypeDefKYT* c) { return static_cast<TQAttrDefKYT*>(c->getAttr(1100L)); };
    const std::vector<Case> cases = {
        {"nothing", [](TQItemTypeDefKYT*) {}, unchanged, unchanged, unchanged},
        {"name with blanks", [](TQItemTypeDefKYT* t) { t->setName(" Claim "); }, unchanged, unchanged, unchanged},
        {"name in other case", [](TQItemTypeDefKYT* t) { t->setName("CLAIM"); }, refused5110, unchanged, unchanged},
        {"classification", [](TQItemTypeDefKYT* t) { t->setClassification(1); }, refused5110, unchanged, unchanged},
        {"description", [](TQItemTypeDefKYT* t) { t->setDescription("other"); }, changed, changed, unchanged},
        {"ACL choice", [](TQItemTypeDefKYT* t) { t->setDefaultACLChoice(0); }, changed, unchanged, unchanged},
        {"delete rule", [](TQItemTypeDefKYT* t) { t->setDeleteRule(9); }, unchanged, refused5111, unchanged},
        {"cardinality", [](TQItemTypeDefKYT* t) { t->setCardinalityMax(99); }, unchanged, changed, unchanged},
        {"attribute maximum", [&](TQItemTypeDefKYT* t) { amountOf(t)->setMax(77); }, unchanged, unchanged, changed},
        {"attribute default in other case",
         [&](TQItemTypeDefKYT* t) { amountOf(t)->setDefaultValue("X"); }, unchanged, unchanged, changed},
        {"attribute nullability", [&](TQItemTypeDefKYT* t) { amountOf(t)->setNullable(1); }, unchanged, unchanged,
         refused5111},
    };
    // Turns a rule's answer or exception into an Outcome. An error with another id becomes -1,
    // which equals none of the expected values and so fails the case.
    auto outcomeOf = [](const std::function<int()>& rule) {
        try {
            return rule() != 0 ? changed : unchanged;
        } catch (TQException& e) {
            return e.errorId() == 5110 ? refused5110 : e.errorId() == 5111 ? refused5111 : Outcome(-1);
        }
    };
    for (const Case& c : cases) {
        // Two separate readings of the same rows: one goes to the worker as the stored state, the
        // other is changed and submitted. The test does not free the first, as the worker holds it
        // until clearUpdateVariables.
        worker->setOriginalItemType(worker->getItemType(1000L));
        std::unique_ptr<TQItemTypeDefKYT> submitted(worker->getItemType(1000L));
        c.change(submitted.get());
        // Runs first on purpose of the expected values: a refused name is set back to the stored
        // one, so the component rule after it finds the name unchanged.
        EXPECT_EQ(outcomeOf([&] { return worker->checkItemTypeModified(submitted.get()); }), c.itemType) << c.what;
        EXPECT_EQ(outcomeOf([&] { return worker->checkComponentModified(submitted.get()); }), c.component) << c.what;
        EXPECT_EQ(outcomeOf([&] { return worker->areAttrsModified(submitted.get()); }), c.attrs) << c.what;
        worker->clearUpdateVariables();
    }
    // A refused name is repaired to the stored one.
    worker->setOriginalItemType(worker->getItemType(1000L));
    std::unique_ptr<TQItemTypeDefKYT> renamed(worker->getItemType(1000L));
    renamed->setName("Other");
    EXPECT_THROW(worker->checkItemTypeModified(renamed.get()), TQUsageError);
    EXPECT_EQ(std::string(renamed->getName()), "Claim");
    worker->clearUpdateVariables();
}

TEST_P(ItemTypeKindsTest, ForeignKeysAndRelationsCompareByName) {
    worker->setOriginalItemType(worker->getItemType(1000L));
    std::unique_ptr<TQItemTypeDefKYT> submitted(worker->getItemType(1000L));
    TQComponentTypeDefKYT* note = submitted->getSubEntitiesFromMemory()[0];
    PVector dropped, added;
    // Both sides come from the same rows, so the answer is 0; the two vectors are there to take
    // removed and added keys.
    EXPECT_EQ(worker->isForeignKeyModified(note, &dropped, &added), 0);

    // Same pair count, another source attribute: the keys differ.
    TQForeignKeyDefKYT* stored = static_cast<TQComponentTypeDefKYT*>(worker->getOriginalItemType())
                                     ->getSubEntitiesFromMemory()[0]
                                     ->getForeignKey("FKNOTE");
    // Built to match the stored key in name, target, rules and number of pairs. The second source
    // is Elsewhere where the stored key has Filed, so comparing the pair count alone would call
    // them equal.
    TQForeignKeyDefKYT other(ds.get());
    other.setConstraintName("FKNOTE");
    other.setTargetCompTypeName(stored->getTargetCompTypeName());
    other.setDeleteRule(stored->getDeleteRule());
    other.setUpdateRule(stored->getUpdateRule());
    other.addSrcAndTgtAttrName("Amount", "Amount", 1, 0);
    other.addSrcAndTgtAttrName("Elsewhere", "COL1", 2, 1);
    EXPECT_EQ(worker->areForeignKeysEqual(&other, stored), 0);
    EXPECT_EQ(worker->areForeignKeysEqual(stored, stored), 1);

    TQSequentialCollection removed, addedRelations, changedRelations;
    // The same for relations: two readings of one row give no difference, with three collections
    // for removed, added and changed ones.
    EXPECT_EQ(worker->isITRelationModified(submitted.get(), &removed, &addedRelations, &changedRelations), 0);
    worker->clearUpdateVariables();
}

}  // namespace

namespace {

// Cuts the value at the first NUL, since a text parameter may come with its terminator. The answer
// for a missing parameter is a text no real value has, so it cannot pass for an empty one.
std::string paramOf(const tabracli::CallRecord& call, int number) {
    for (const auto& p : call.params)
        if (p.number == number) return p.input.substr(0, p.input.find('\0'));
    return "<none>";
}

TEST_P(ItemTypeKindsTest, DefineItemTypeSendsItsRowAndRefusesBeforeTheCall) {
    // The returned catalog is the one the define procedures write to, which lets later reads and
    // the row count see what was sent.
    auto shared = lsdouble::addItemTypeProcedures(catalog);
    TQItemTypeDefKYT invoice(ds.get());
    invoice.setName("Invoice");
    // An id the add has to ignore: parameter 29 goes out as 0, and the server gives the new id
    // 2000.
    invoice.setIntId(4711);
    invoice.setItemLevelACLFlag(1);
    invoice.setDefaultACLChoice(1);
    invoice.setItemTypeACLCode(7);
    const long id = worker->defineItemType(&invoice, 1);
    EXPECT_EQ(id, 2000);
    EXPECT_EQ(std::string(invoice.getDescription()), "Invoice");   // an empty description takes the name
    const tabracli::CallRecord add = lsdouble::lastCall("KYTDEFINEITEMTYPE");
    EXPECT_EQ(paramOf(add, 29), "0");   // add sends no id
    EXPECT_EQ(paramOf(add, 12), "Invoice");
    EXPECT_EQ(paramOf(add, 15), "3");   // 8.3 on: flag 1 | choice 1 << 1
    // An item type row without a root component cannot be built into a tree, so it reads as null
    // until the component define below.
    EXPECT_EQ(std::unique_ptr<TQItemTypeDefKYT>(worker->getItemType(2000L)), nullptr);   // no root yet
    invoice.setItemTypeId(id);
    // Parent 0 makes this component the root of the item type whose id was set just before.
    invoice.setParentId(0);
    worker->defineComponentType(&invoice, 1);
    std::unique_ptr<TQItemTypeDefKYT> read(worker->getItemType(2000L));
    ASSERT_NE(read, nullptr);   // what the defines sent reads back
    EXPECT_EQ(std::string(read->getName()), "Invoice");
    // Claim and Part from the set-up, and now Invoice.
    EXPECT_EQ(shared->sets[0].size(), 3u);

    // A duplicate name arrives as 7010 and becomes the already-exists exception with message 4012,
    // while the error code keeps the server's number.
    lsdouble::scriptReturnCode("KYTDEFINEITEMTYPE", 7010);
    try {
        worker->defineItemType(&invoice, 1);
        FAIL() << "no exception";
    } catch (TQAlreadyExistException& e) {
        EXPECT_EQ(e.errorId(), 4012u);
        EXPECT_EQ(e.errorCode(), 7010);
    }
    const int calls = lsdouble::callCount("KYTDEFINEITEMTYPE");
    struct Case {
        const char* name;
        short action;
        long id;
        const char* process;
        unsigned long message;
    };
    // Refusals of the worker itself: a leading digit, a hyphen, a name of 16 characters, the
    // delete of an item type with the low id 999, and a process name of 35 characters. The call
    // count afterwards proves that none was sent.
    for (const Case& c : {Case{"9Invoice", 1, 0, "", 4153}, Case{"Bad-Name", 1, 0, "", 4150},
                          Case{"SixteenCharsLong", 1, 0, "", 3940}, Case{"Sys", 3, 999, "", 3890},
                          Case{"Invoice", 1, 0, "a-process-name-longer-than-32-bytes", 303}}) {
        TQItemTypeDefKYT t(ds.get());
        t.setName(c.name);
        t.setIntId(c.id);
        t.setProcessName(c.process);
        EXPECT_EQ(refusalOf([&] { worker->defineItemType(&t, c.action); }), c.message) << c.name;
    }
    EXPECT_EQ(lsdouble::callCount("KYTDEFINEITEMTYPE"), calls);
}

TEST_P(ItemTypeKindsTest, DefineComponentTypeSendsAttributesAndKeys) {
    lsdouble::addItemTypeProcedures(catalog);
    // The keyword Claim in class 5 is what lets the foreign key's target name resolve to component
    // 1000 below. The codes in the list are not passed on; the double gives out its own.
    for (auto [cls, code, name] : std::vector<std::tuple<short, long, const char*>>{{1, 1100, "Amount"}, {5, 1000, "Claim"}}) {
        TQNLSKeywordDefKYT k(ds.get());
        k.setClass(cls);
        k.setName(name);
        k.setDescription(name);
        cache->defineNLSKeyword(&k, 1);
        (void)code;
    }
    TQComponentTypeDefKYT line(ds.get());
    line.setName("Line");
    line.setItemTypeId(1000);
    line.setParentId(1000);
    // The cache gives copies that the caller owns. release() passes each on to the component,
    // which frees it later.
    std::unique_ptr<TQAttrDefKYT> amount(cache->getAttr(1100L));
    std::unique_ptr<TQAttrDefKYT> filed(cache->getAttr(1101L));
    ASSERT_NE(amount, nullptr);
    line.addAttr(amount.release());
    line.addAttr(filed.release());
    TQForeignKeyDefKYT* key = line.createForeignKey();
    key->setConstraintName("FKLINE");
    key->setTargetCompTypeName("Claim");
    // 7 is the pair's number and 1 its flag, both found again in the sent block.
    key->addSrcAndTgtAttrName("Amount", "Amount", 7, 1);
    line.addForeignKeyInternal(key, 0);

    const long id = worker->defineComponentType(&line, 1);
    EXPECT_EQ(id, 3000);
    // The new id is returned and also written into the object, so the later delete needs no extra
    // set-up.
    EXPECT_EQ(line.getComponentTypeId(), 3000);
    const tabracli::CallRecord call = lsdouble::lastCall("KYTDEFINECOMPTYPE");
    // Two attributes and one foreign key. These counts count entries, not elements: one key takes
    // up seven elements in the block of parameter 21.
    EXPECT_EQ(paramOf(call, 23), "2");
    EXPECT_EQ(paramOf(call, 20), "1");
    EXPECT_EQ(paramOf(call, 26), "0");
    auto attrs = lsdouble::sentBlock(call, 24);
    ASSERT_GE(attrs.size(), 9u);
    EXPECT_EQ(attrs[0].id, 16);
    EXPECT_EQ(attrs[0].number, 1100);
    EXPECT_EQ(attrs[1].id, 36);
    EXPECT_EQ(attrs[2].id, 94);
    EXPECT_EQ(attrs[2].number, 1);   // no sequence numbers: positions
    EXPECT_EQ(attrs[3].id, 17);
    // The reference part of Amount: flag, constraint, the pair's number and
    // flag (8.3 on), the target attribute's id.
    size_t at = 0;
    while (at < attrs.size() && !(attrs[at].id == 133 && attrs[at].number == 1)) ++at;
    // If the search found nothing, at equals the block's size and this ends the test before the
    // reads up to at + 4.
    ASSERT_LT(at + 4, attrs.size());
    EXPECT_EQ(attrs[at + 1].text, "FKLINE");
    EXPECT_EQ(attrs[at + 2].number, 7);
    EXPECT_EQ(attrs[at + 3].id, 213);
    EXPECT_EQ(attrs[at + 3].number, 1);
    EXPECT_EQ(attrs[at + 4].number, 1100);
    auto keys = lsdouble::sentBlock(call, 21);
    ASSERT_EQ(keys.size(), 7u);
    EXPECT_EQ(keys[0].id, 134);
    EXPECT_EQ(keys[0].number, 1);
    EXPECT_EQ(keys[1].text, "FKLINE");
    EXPECT_EQ(keys[4].number, 1000);   // the target component type by name

    // The same server code as for an item type, but a component has its own message, 4011 in place
    // of 4012.
    lsdouble::scriptReturnCode("KYTDEFINECOMPTYPE", 7010);
    EXPECT_EQ(refusalOf([&] { worker->defineComponentType(&line, 1); }), 4011u);
    lsdouble::scriptReturnCode("KYTDEFINECOMPTYPE", 7999);
    EXPECT_EQ(refusalOf([&] { worker->defineComponentType(&line, 1); }), 3892u);
    const int calls = lsdouble::callCount("KYTDEFINECOMPTYPE");
    // As with item types, a low id may not be deleted and a name may not start with a digit. Both
    // are refused before the call.
    TQComponentTypeDefKYT sys(ds.get());
    sys.setName("Sys");
    sys.setComponentTypeId(999);
    EXPECT_EQ(refusalOf([&] { worker->defineComponentType(&sys, 3); }), 3895u);
    sys.setName("9Sys");
    EXPECT_EQ(refusalOf([&] { worker->defineComponentType(&sys, 1); }), 4153u);
    EXPECT_EQ(lsdouble::callCount("KYTDEFINECOMPTYPE"), calls);
    // A delete gives back the id of the component it removed.
    EXPECT_EQ(worker->defineComponentType(&line, 3), 3000);
}

TEST_P(ItemTypeKindsTest, BuildStepsMapTheirReturnCodes) {
    lsdouble::addItemTypeProcedures(catalog);
    // Without a scripted code both steps succeed, so the refusals below come from the codes alone.
    worker->buildCompType(1002);
    EXPECT_EQ(worker->generateAccessModule(1002), 0);
    lsdouble::scriptReturnCode("KYTBUILDCOMPTYPE", 7306);
    EXPECT_EQ(refusalOf([&] { worker->buildCompType(1002); }), 3710u);
    lsdouble::scriptReturnCode("KYTGENACCESSMODULE", 7999);
    EXPECT_EQ(refusalOf([&] { worker->generateAccessModule(1002); }), 3731u);
    lsdouble::scriptReturnCode("KYTDEFINENUVINDEX", 7064);
    EXPECT_EQ(refusalOf([&] { worker->recreateTextIndex(1002); }), 5200u);
    worker->reorgTextIndex(1002);
    // Parameter 11 is the action of the shared index procedure; a reorganisation is action 8.
    EXPECT_EQ(paramOf(lsdouble::lastCall("KYTDEFINENUVINDEX"), 11), "8");

    const int calls = lsdouble::callCount("KYTDEFINENUVINDEX");
    // The worker asks the datastore whether text search is on and refuses with 5206 before any
    // call when it is not.
    ds->textSearch = 0;
    EXPECT_EQ(refusalOf([&] { worker->updateTextIndex(1002); }), 5206u);
    ds->textSearch = 1;
    // A text index update does not run inside an open transaction and is refused with 594.
    // Building a component type has no such limit.
    ds->startTransaction();
    EXPECT_EQ(refusalOf([&] { worker->updateTextIndex(1002); }), 594u);
    worker->buildCompType(1002);   // runs inside it
    ds->rollback();
    // Covers both refusals above: neither got as far as the server.
    EXPECT_EQ(lsdouble::callCount("KYTDEFINENUVINDEX"), calls);
    PVector none;
    // An empty vector of components is no work and no call.
    worker->callGenNuvIndex(&none);
    EXPECT_EQ(lsdouble::callCount("KYTDEFINENUVINDEX"), calls);
}

}  // namespace

namespace {

TEST_P(ItemTypeKindsTest, ListsOutOfOneComponentType) {
    for (auto [code, name] : std::vector<std::pair<long, const char*>>{{1000, "Claim"}, {1002, "Note"}}) {
        TQNLSKeywordDefKYT k(ds.get());
        k.setClass(5);
        k.setName(name);
        k.setDescription(name);
        cache->defineNLSKeyword(&k, 1);
        (void)code;
    }
    // The rows below are renumbered to this id, so a different answer has to end the test here.
    ASSERT_EQ(cache->retrieveID(5, "Note"), 1001);   // the keyword double numbers from 1000
    // The keyword ids the double gave differ from the component ids: use
    // the ids it gave as the components' ids.
    catalog.sets[1][0].values[2] = num(1000);
    // Note's component moves from 1002 to 1001, and its attribute and foreign-key rows have to
    // follow, or the lists for Note come back without them.
    catalog.sets[1][1].values[2] = num(1001);
    for (auto& r : catalog.sets[2])
        if (r.values[1].i == 1002) r.values[1] = num(1001);
    for (auto& r : catalog.sets[8]) r.values[0] = num(1001);
    lsdouble::addGetItemType(catalog);
    for (int caching : {1, 0}) {
        ds->caching = caching;
        std::unique_ptr<tqCollection> direct(worker->listCompTypeAttrs("Claim"));
        // Amount and Filed. The third row of Claim belongs to group 2000 and is left to the group
        // lists below.
        EXPECT_EQ(direct->cardinality(), 2u) << caching;
        PDefCollectionKYT::forEach<tqAttrDef>(direct.get(), [](tqAttrDef* a) { delete a; });
        std::unique_ptr<tqCollection> groups(worker->listCompTypeAttrGroups("Claim"));
        ASSERT_EQ(groups->cardinality(), 1u) << caching;
        PDefCollectionKYT::forEach<tqAttrGroupDef>(groups.get(), [](tqAttrGroupDef* g) { delete g; });
        std::unique_ptr<tqCollection> members(worker->listComponentTypeAttrsInGroup("Claim"));
        ASSERT_NE(members, nullptr);
        ASSERT_EQ(members->cardinality(), 1u);
        PDefCollectionKYT::forEach<tqAttrDef>(members.get(), [](tqAttrDef* a) {
            EXPECT_EQ(std::string(a->getName()), "Addr.Filed");
            delete a;
        });
        std::unique_ptr<tqCollection> keys(worker->listCompTypeForeignKeys("Note"));
        ASSERT_NE(keys, nullptr);
        ASSERT_EQ(keys->cardinality(), 1u);
        tqIterator* it = keys->createIterator();
        // The key is taken out before it is deleted, and the list itself is not changed, so the
        // iterator stays good while the elements are freed.
        while (it->more()) {
            auto* key = static_cast<TQForeignKeyDefKYT*>(it->next()->value());
            long count = 0;
            // The call is made for its count; the name array is the caller's and is freed at once.
            delete[] key->listSourceAttrNames(count);
            EXPECT_EQ(count, 2);
            delete key;
        }
        delete it;
    }
    // An unknown component type gives an empty collection here, whereas the list of group members
    // answers null. Callers have to handle both.
    std::unique_ptr<tqCollection> none(worker->listCompTypeAttrs("Nothing"));
    EXPECT_EQ(none->cardinality(), 0u);
    EXPECT_EQ(worker->listComponentTypeAttrsInGroup("Nothing"), nullptr);
}

}  // namespace

namespace {

// The cache over the real worker: one read of every view fills both view
// kinds while caching is on; with caching off nothing stays behind.
TEST_P(ItemTypeKindsTest, TheCacheLoadsViewsThroughTheRealWorker) {
    // Loads every view in one read and marks the cache as loaded. The map stays the cache's, so it
    // is not freed here.
    PKeyLongCollection* roots = cache->getItemTypeViewIDHashTable();
    ASSERT_NE(roots, nullptr);
    EXPECT_EQ(roots->numberOfElements(), 1);
    EXPECT_EQ(cache->isItemTypeViewCacheLoaded(), 1);
    const int calls = lsdouble::callCount("KYTGETITEMTYPE");
    // A component view from that same read: the call count does not move.
    TQComponentTypeViewDefKYT* note = cache->getCompTypeView(3002L, 1);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(std::string(note->getName()), "NoteView");
    EXPECT_EQ(lsdouble::callCount("KYTGETITEMTYPE"), calls);   // from the cache

    // The new map must differ from the cached one, because the caller frees this one together with
    // its views.
    ds->caching = 0;   // a fresh reading that the caller owns
    PKeyLongCollection* own = cache->getItemTypeViewIDHashTable();
    ASSERT_NE(own, nullptr);
    ASSERT_NE(own, roots);
    // The key is the item type view's id 4001, not that of its root view, 3001.
    auto* view = static_cast<TQItemTypeViewDefKYT*>(own->elementWithKey(4001));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getAclCode(), 9);
    dropMap<TQItemTypeViewDefKYT>(own);
}

}  // namespace

namespace {

// A text-index update is one call on both kinds; on Oracle the component's
// Oracle indexes are then synchronised, and a failing synchronisation is
// reported after the update stays done.
TEST_P(ItemTypeKindsTest, UpdatingATextIndexSynchronisesTheOracleIndexes) {
    auto shared = lsdouble::addItemTypeProcedures(catalog);
    lsdouble::addTextIndexSync();
    // The answer tells whether indexes were synchronised as well: 1 on Oracle, 0 on the other
    // kind.
    EXPECT_EQ(worker->updateTextIndex(1000), oracle ? 1 : 0);
    ASSERT_EQ(shared->textIndexActions.size(), 1u);
    // Component 1000 with action 2, the update.
    EXPECT_EQ(shared->textIndexActions[0], (std::pair<long, short>{1000, 2}));
    const std::vector<lsdouble::SyncCall> expected =
        oracle ? std::vector<lsdouble::SyncCall>{{"CLAIMIDX", "20M", 1}} : std::vector<lsdouble::SyncCall>{};
    // The two catalogue rows of CLAIMIDX are one index with one parameter, so one synchronisation
    // results. The memory value 20 goes out as 20M, and without a parallel setting the degree is
    // 1.
    EXPECT_EQ(lsdouble::textIndexSyncCalls(), expected);
    EXPECT_EQ(lsdouble::callCount("KYTDEFINENUVINDEX"), 1);

    // A component without Oracle indexes synchronises nothing.
    worker->updateTextIndex(1002);
    EXPECT_EQ(lsdouble::textIndexSyncCalls().size(), expected.size());
    EXPECT_EQ(refusalOf([&] { worker->updateTextIndex(4242); }), 5205u);   // a component the server lacks

    if (!oracle) return;
    // Lets the next synchronisation fail while the update call ahead of it still succeeds.
    tabracli::Faults::failOnce("CALL KYTCTXSYNC_WRAPPER", "HY000", 20000, "sync refused");
    EXPECT_THROW(worker->updateTextIndex(1000), TQException);
    // The first update, the one of 1002, and this one. The update of 4242 was refused and left no
    // entry.
    EXPECT_EQ(shared->textIndexActions.size(), 3u);   // the update itself was kept
}

// On Oracle the attributes' indexes go first, in attribute order, then the
// index of a resource item type's root, or, for a document part, that of
// the item type it belongs to.
TEST_P(ItemTypeKindsTest, TheItemTypesOwnIndexIsSynchronisedAfterItsAttributes) {
    // The classification and the class set here pick the two ways to an item type's own index:
    // Claim directly as a resource, Note through the item type it is part of.
    catalog.sets[0][0].values[3] = num(1);   // Claim: a resource item
    catalog.sets[1][1].values[8] = num(2);   // Note: a document part
    auto& rows = catalog.oracleTextIndexes;
    // An index without parameter rows: it is synchronised with an empty memory setting and degree
    // 1.
    rows.push_back({1000, {num(2), num(0), num(1000), txt("FILEDIDX"), txt("ATTR1101"), nul(), nul(), nul()}});
    // Column NUVREF marks the item type's own index. Its second row sets the parallel degree to 4.
    rows.push_back({1000, {num(3), num(0), num(1000), txt("CLAIMREF"), txt("NUVREF"), nul(), nul(), nul()}});
    rows.push_back({1000, {num(3), num(0), num(1000), txt("CLAIMREF"), txt("NUVREF"), txt("SYNC_PARALLEL"), txt("4"),
                           num(2)}});
    lsdouble::addItemTypeProcedures(catalog);
    lsdouble::addTextIndexSync();
    worker->updateTextIndex(1000);
    worker->updateTextIndex(1002);
    using Sync = lsdouble::SyncCall;
    // Updating Claim gives CLAIMIDX, FILEDIDX and then CLAIMREF. Updating Note adds CLAIMREF once
    // more, as Note has no indexed attribute itself.
    const std::vector<Sync> expected =
        oracle ? std::vector<Sync>{{"CLAIMIDX", "20M", 1}, {"FILEDIDX", "", 1}, {"CLAIMREF", "", 4}, {"CLAIMREF", "", 4}}
               : std::vector<Sync>{};
    EXPECT_EQ(lsdouble::textIndexSyncCalls(), expected);
}

// The item type's own copies of its views are made once the text indexes
// are on the views: a whole read gives them the indexed attributes too.
TEST_P(ItemTypeKindsTest, ViewCopiesInTheItemTypeCarryTheirTextIndexes) {
    std::unique_ptr<TQItemTypeDefKYT> claim(worker->getItemType(1000L));
    ASSERT_NE(claim, nullptr);
    std::unique_ptr<tqCollection> views(claim->getItemTypeViewFromMemory());
    ASSERT_NE(views, nullptr);
    int indexed = 0;
    // Looks at attribute 1100 of each view copy and counts those with an index. Each index object
    // is the caller's and is freed right away.
    PDefCollectionKYT::forEach<tqEntityDef>(views.get(), [&](tqEntityDef* v) {
        auto* attr = static_cast<TQAttrDefKYT*>(static_cast<TQItemTypeViewDefKYT*>(v)->getAttr(1100L));
        if (attr == nullptr) return;
        std::unique_ptr<tqTextIndexKYT> index(attr->getTextIndex());
        if (index != nullptr) ++indexed;
    });
    // Had the copies been taken before the indexes were attached, this would be 0 although the
    // attribute itself is there.
    EXPECT_EQ(indexed, 1);
}

// Runs each parameterised test of the class for both kinds. GoogleTest matches tests and
// instantiations when the run starts, so the tests that follow below are included as well.
INSTANTIATE_TEST_SUITE_P(Kinds, ItemTypeKindsTest, ::testing::Bool(), kindName);

// A document part (class-2 child) is searched through its parent: an update
// sends the parent's text-search attribute (member 20, group 7, flag 23)
// once the parent became searchable, and refuses a parent that no longer
// is before any call.
TEST_P(ItemTypeKindsTest, ADocumentPartUpdateCarriesItsParentsTextSearchAttribute) {
    catalog.sets[1][1].values[8] = num(2);   // Note: class 2
    lsdouble::addItemTypeProcedures(catalog);
    worker->setOriginalItemType(worker->getItemType(1000L));   // not searchable
    std::unique_ptr<TQItemTypeDefKYT> submitted(worker->getItemType(1000L));
    ASSERT_NE(submitted, nullptr);
    // The change from not searchable to searchable is the difference between stored and submitted
    // parent that triggers the extra attribute.
    submitted->setClassification(2);
    submitted->setTextSearchable(1);
    TQComponentTypeDefKYT* note = submitted->getSubEntitiesFromMemory().at(0);
    ASSERT_EQ(note->getComponentTypeClass(), 2);
    // Only the part is passed. The worker reaches its parent through the submitted tree, so that
    // tree has to stay alive.
    worker->defineComponentType(note, 2);
    auto sent = lsdouble::sentBlock(lsdouble::lastCall("KYTDEFINECOMPTYPE"), 24);
    size_t at = 0;
    while (at < sent.size() && !(sent[at].id == 16 && sent[at].number == 20)) ++at;
    // Ends the test if the attribute was not sent, before the three elements after it are read.
    ASSERT_LT(at + 3, sent.size());
    EXPECT_EQ(sent[at + 1].id, 36);
    EXPECT_EQ(sent[at + 1].number, 7);
    EXPECT_EQ(sent[at + 2].number, 1);    // sequence number
    EXPECT_EQ(sent[at + 3].number, 23);   // attribute flag
    worker->clearUpdateVariables();

    // The opposite direction: the stored parent is searchable and the submitted one no longer is.
    auto* stored = worker->getItemType(1000L);
    stored->setClassification(2);
    stored->setTextSearchable(1);
    worker->setOriginalItemType(stored);
    std::unique_ptr<TQItemTypeDefKYT> plain(worker->getItemType(1000L));
    const int calls = lsdouble::callCount("KYTDEFINECOMPTYPE");
    try {
        worker->defineComponentType(plain->getSubEntitiesFromMemory().at(0), 2);
        ADD_FAILURE() << "no refusal";
    } catch (TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 5110u);
        // The message names the part in brackets and then its parent.
        EXPECT_NE(std::string(e.text(0)).find("[Note]Claim"), std::string::npos) << e.text(0);
    }
    EXPECT_EQ(lsdouble::callCount("KYTDEFINECOMPTYPE"), calls);
    worker->clearUpdateVariables();
}

}  // namespace

namespace {

// Every listed return code of the two define calls, by action.
TEST_P(ItemTypeKindsTest, DefineCallsMapEveryReturnCode) {
    catalog.sets[2][2].values[5] = num(0);   // Note's attribute: neither unique nor nullable
    lsdouble::addItemTypeProcedures(catalog);
    struct Case {
        long code;
        short action;
        unsigned long message;
    };
    std::unique_ptr<TQItemTypeDefKYT> claim(worker->getItemType(1000L));
    ASSERT_NE(claim, nullptr);
    // Several server codes share the already-exists message 4012. 7999 stands for an unlisted code
    // and falls to the action's general message: 3887 add, 3889 update, 3888 delete.
    for (const Case& c : {Case{7351, 1, 4012}, Case{7010, 1, 4012}, Case{7027, 1, 4012}, Case{7914, 2, 4012},
                          Case{7355, 2, 3718}, Case{7354, 1, 3717}, Case{7019, 1, 4164}, Case{7999, 1, 3887},
                          Case{7999, 3, 3888}, Case{7999, 2, 3889}}) {
        lsdouble::scriptReturnCode("KYTDEFINEITEMTYPE", c.code);
        try {
            worker->defineItemType(claim.get(), c.action);
            ADD_FAILURE() << c.code << " passed";
        } catch (TQException& e) {
            EXPECT_EQ(e.errorId(), c.message) << c.code << " action " << c.action;
            if (c.message == 4012) {
                // The exception class is checked apart from the number, because callers may catch
                // by class.
                EXPECT_NE(dynamic_cast<TQAlreadyExistException*>(&e), nullptr) << c.code;
            }
            // For 7019 only the message is checked, not the error code.
            if (c.code != 7019) {
                EXPECT_EQ(e.errorCode(), c.code);
            }
        }
        EXPECT_EQ(ds->getTxManagerKYT()->getState(), 0) << c.code;   // the implicit transaction is gone
    }

    // Action 2 compares the component with the stored item type, so one has to be set before the
    // loop.
    worker->setOriginalItemType(worker->getItemType(1000L));
    TQComponentTypeDefKYT* note = claim->getSubEntitiesFromMemory().at(0);
    // The same scheme for components: duplicates give 4011, and the general messages are 3892,
    // 3894 and 3893 for add, update and delete.
    for (const Case& c : {Case{7010, 1, 4011}, Case{7027, 2, 4011}, Case{7300, 1, 3704}, Case{7302, 2, 3706},
                          Case{7303, 1, 3707}, Case{7304, 1, 3708}, Case{7305, 1, 3709}, Case{7307, 3, 3711},
                          Case{7301, 1, 3892}, Case{7968, 3, 3893}, Case{7999, 2, 3894}}) {
        lsdouble::scriptReturnCode("KYTDEFINECOMPTYPE", c.code);
        EXPECT_EQ(refusalOf([&] { worker->defineComponentType(note, c.action); }), c.message)
            << c.code << " action " << c.action;
        // Asked after each case, since a transaction left open would carry over into the next one.
        EXPECT_EQ(ds->getTxManagerKYT()->getState(), 0) << c.code;
    }
    worker->clearUpdateVariables();
}

// Below 8.3 a reference part carries no pair flag (element 213), and the
// foreign keys read back carry flag 0.
TEST_F(ItemTypeReadTest, BeforeVersion83NoPairFlagTravels) {
    // The set-up connected to a newer server. Worker and cache are taken down in order and rebuilt
    // after the new logon, so that nothing remembers the earlier version.
    worker.reset();
    cache.reset();
    ds->disconnect();
    lsdouble::LogonAnswer older;
    older.users = {{"alice", {"secret1", false}}};
    older.version = "8.2.0.0";
    lsdouble::addLogon(older);
    ds->connect("VLOLIB", "alice", "secret1", "LANG=ENU");
    cache = std::make_unique<PDatastoreDefCacheKYT>(ds.get());
    worker = std::make_unique<PItemTypeDefImpKYT>(ds.get(), cache.get());
    lsdouble::addItemTypeProcedures(catalog);
    TQNLSKeywordDefKYT k(ds.get());
    k.setClass(5);
    k.setName("Claim");
    k.setDescription("Claim");
    cache->defineNLSKeyword(&k, 1);

    TQComponentTypeDefKYT line(ds.get());
    line.setName("Line");
    line.setItemTypeId(1000);
    line.setParentId(1000);
    std::unique_ptr<TQAttrDefKYT> amount(cache->getAttr(1100L));
    ASSERT_NE(amount, nullptr);
    line.addAttr(amount.release());
    TQForeignKeyDefKYT* key = line.createForeignKey();
    key->setConstraintName("FKLINE");
    key->setTargetCompTypeName("Claim");
    // The pair gets flag 1 although it cannot be sent. Only with a flag set does the missing
    // element 213 show that the version suppressed it.
    key->addSrcAndTgtAttrName("Amount", "Amount", 7, 1);
    line.addForeignKeyInternal(key, 0);
    worker->defineComponentType(&line, 1);
    auto attrs = lsdouble::sentBlock(lsdouble::lastCall("KYTDEFINECOMPTYPE"), 24);
    size_t at = 0;
    while (at < attrs.size() && !(attrs[at].id == 133 && attrs[at].number == 1)) ++at;
    ASSERT_LT(at + 3, attrs.size());
    EXPECT_EQ(attrs[at + 2].number, 7);      // the pair's number
    // The position that holds the flag on 8.3 now holds the next element; the loop after it makes
    // sure that the flag was not moved elsewhere in the block.
    EXPECT_NE(attrs[at + 3].id, 213);        // no pair flag
    for (const auto& e : attrs) EXPECT_NE(e.id, 213);

    std::unique_ptr<TQItemTypeDefKYT> claim(worker->getItemType(1000L));
    ASSERT_NE(claim, nullptr);
    TQForeignKeyDefKYT* read = claim->getSubEntitiesFromMemory().at(0)->getForeignKey("FKNOTE");
    ASSERT_NE(read, nullptr);
    // On 8.3 the same stored word 3 is split into a flag of 1 and a choice of 1.
    EXPECT_EQ(claim->getItemLevelACLFlag(), 3);   // below 8.3 the flags stay whole
}

}  // namespace

namespace {

// Keywords of class 5 for the two components of Claim, with the component
// rows renumbered to the ids the keyword double gave (Claim 1000, Note 1001).
void nameComponents(PDatastoreDefCacheKYT* cache, tqDatastore* ds, lsdouble::ItemTypeCatalog& catalog) {
    // The order matters: the double numbers the keywords as they come, so Claim has to be first to
    // get 1000.
    for (const char* name : {"Claim", "Note"}) {
        TQNLSKeywordDefKYT k(ds);
        k.setClass(5);
        k.setName(name);
        k.setDescription(name);
        cache->defineNLSKeyword(&k, 1);
    }
    // The attribute rows follow the new id just below. The foreign-key rows keep 1002, so tests
    // that use this helper do not read Note's keys.
    catalog.sets[1][1].values[2] = num(1001);
    for (auto& r : catalog.sets[2])
        if (r.values[1].i == 1002) r.values[1] = num(1001);
    lsdouble::addGetItemType(catalog);
}

// Overload for a list that was already fetched. The array is owned from the first line, so it is
// freed even if the vector throws.
std::vector<std::string> namesOf(TQString* names, long count) {
    std::unique_ptr<TQString[]> owned(names);
    std::vector<std::string> out;
    for (long i = 0; i < count; ++i) out.emplace_back(static_cast<const char*>(owned[i]));
    return out;
}

// The attribute lists of one component type take their text indexes from
// the same read; the name list and the item type's groups come from it too.
TEST_P(ItemTypeKindsTest, AttributeListsCarryTheirTextIndexes) {
    nameComponents(cache.get(), ds.get(), catalog);
    for (int caching : {1, 0}) {
        ds->caching = caching;
        std::unique_ptr<tqCollection> direct(worker->listCompTypeAttrs("Claim"));
        ASSERT_EQ(direct->cardinality(), 2u);
        PDefCollectionKYT::forEach<tqAttrDef>(direct.get(), [&](tqAttrDef* a) {
            auto* attr = static_cast<TQAttrDefKYT*>(a);
            std::unique_ptr<tqTextIndexKYT> index(attr->getTextIndex());
            // Checks both directions: attribute 1100 must have an index and 1101 must not.
            EXPECT_EQ(index != nullptr, attr->getGroupMemberId() == 1100) << attr->getGroupMemberId() << caching;
            delete attr;
        });

        long count = -1;
        TQString* names = worker->listCompTypeAttrNames("Claim", &count);
        EXPECT_EQ(namesOf(names, count), (std::vector<std::string>{"Amount", "Filed"}));

        std::unique_ptr<tqCollection> groups(worker->listItemTypeAttrGroup("Claim"));
        ASSERT_NE(groups, nullptr);
        // One group, although group 2000 has two members: the list is by group, and the member
        // that Claim uses is found inside it.
        ASSERT_EQ(groups->cardinality(), 1u);
        PDefCollectionKYT::forEach<tqAttrGroupDef>(groups.get(), [](tqAttrGroupDef* g) {
            auto* group = static_cast<TQComponentTypeAttrGroupDefKYT*>(g);
            EXPECT_EQ(group->getID(), 2000);
            EXPECT_NE(group->getAttr(1101L), nullptr);
            delete group;
        });
    }
    // Unknown names are no error: null comes back, and the count is overwritten with 0.
    long count = -1;
    EXPECT_EQ(worker->listCompTypeAttrNames("Nothing", &count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(worker->listItemTypeAttrGroup("Unknown"), nullptr);
    tabracli::Procedures::clearCalls();
    // Empty and null names, unlike unknown ones, are refused, with 400 and 303 in the two cases
    // whose number is checked, and before any call.
    EXPECT_THROW(worker->listItemTypeAttrGroup(""), TQUsageError);
    EXPECT_EQ(refusalOf([&] { worker->listItemTypeAttrGroup(nullptr); }), 400u);
    EXPECT_EQ(refusalOf([&] { worker->listCompTypeAttrNames("", &count); }), 303u);
    EXPECT_EQ(lsdouble::callCount("KYTGETITEMTYPE"), 0);
}

// The type maps of every item type, the components left unattached.
TEST_P(ItemTypeKindsTest, ItemTypeMapsWithoutTheirTrees) {
    std::unique_ptr<TQAny[]> maps(worker->retrieveItemTypeColls());
    ASSERT_NE(maps, nullptr);
    auto* types = static_cast<PKeyLongCollection*>(maps[0].value());
    auto* comps = static_cast<PKeyLongCollection*>(maps[1].value());
    EXPECT_EQ(types->numberOfElements(), 2);
    ASSERT_EQ(comps->numberOfElements(), 3);
    auto* claim = static_cast<TQItemTypeDefKYT*>(types->elementWithKey(1000));
    // In contrast to retrieveCompTypeColls, no child hangs below Claim, so the caller has to place
    // or free the loose components.
    EXPECT_EQ(claim->getSubEntitiesFromMemory().size(), 0u);
    // Must be freed by hand, since no item type owns it. The two roots are freed with their item
    // types in the next line.
    delete static_cast<TQComponentTypeDefKYT*>(comps->elementWithKey(1002));   // Note: in no tree
    dropMap<TQItemTypeDefKYT>(types);
    delete comps;

    lsdouble::addGetItemType(lsdouble::ItemTypeCatalog());
    // With no rows at all the answer is null, not an array with two empty maps.
    EXPECT_EQ(worker->retrieveItemTypeColls(), nullptr);
}

// The attributes or groups of one view, by id or by name, from the view
// rows alone; and the cache's copy of a view's attributes.
TEST_P(ItemTypeKindsTest, AttributesAndGroupsOfOneView) {
    TQNLSKeywordDefKYT k(ds.get());
    k.setClass(3);
    k.setName("NoteView");
    k.setDescription("notes");
    cache->defineNLSKeyword(&k, 1);
    // The id comes from the keyword double and is used in the rows, so that a lookup by name finds
    // them.
    const long noteView = cache->retrieveID(3, "NoteView");
    auto& rows = catalog.sets[4];
    // Replaces the set-up's rows. View 3001 gets one direct attribute, one group member and one
    // row without a member; NoteView gets a single direct attribute.
    rows = {viewAttrRow(1000, 3001, 1100, 1, "42"), viewAttrRow(1000, noteView, 1100, 0, "7")};
    Row grouped = viewAttrRow(1000, 3001, 1101, 2, "B");
    grouped.values[3] = num(2000);
    grouped.values[4] = num(9);   // readable, excludes its row
    rows.push_back(grouped);
    rows.push_back(viewAttrRow(1000, 3001, 0, 0, ""));   // member id 0: dropped
    lsdouble::addGetItemType(catalog);

    for (int caching : {1, 0}) {
        ds->caching = caching;
        std::unique_ptr<TQSequentialCollection> attrs(worker->retrieveViewAttrsOrGroups(nullptr, 3001, 0));
        // Of the three rows for 3001 just 1100 is left: 1101 belongs to a group and the row with
        // member id 0 does not count.
        ASSERT_EQ(attrs->cardinality(), 1u);
        PDefCollectionKYT::forEach<tqAttrDef>(attrs.get(), [](tqAttrDef* a) {
            auto* attr = static_cast<TQAttrDefKYT*>(a);
            EXPECT_EQ(attr->getGroupMemberId(), 1100);
            EXPECT_EQ(std::string(attr->getViewCompareValue()), "42");
            delete attr;
        });
        std::unique_ptr<TQSequentialCollection> named(worker->retrieveViewAttrs("NoteView"));
        ASSERT_EQ(named->cardinality(), 1u);
        PDefCollectionKYT::forEach<tqAttrDef>(named.get(), [](tqAttrDef* a) {
            auto* attr = static_cast<TQAttrDefKYT*>(a);
            EXPECT_EQ(std::string(attr->getViewCompareValue()), "7");   // whatever the operator
            delete attr;
        });
        std::unique_ptr<TQSequentialCollection> groups(worker->retrieveViewAttrGroups(3001L));
        ASSERT_EQ(groups->cardinality(), 1u);
        PDefCollectionKYT::forEach<tqAttrGroupDef>(groups.get(), [](tqAttrGroupDef* g) {
            auto* group = static_cast<TQComponentTypeAttrGroupDefKYT*>(g);
            EXPECT_EQ(group->getID(), 2000);
            EXPECT_EQ(group->getComponentTypeId(), 3001);
            EXPECT_EQ(std::string(group->getComponentTypeName()), "");   // named by id
            auto* member = static_cast<TQAttrDefKYT*>(group->getAttr(1101L));
            // An EXPECT with a test for null, not an ASSERT, so that the lambda reaches the delete
            // of the group either way.
            EXPECT_NE(member, nullptr);
            if (member != nullptr) {
                EXPECT_EQ(member->isExcludeRow(), 1);
            }
            delete group;
        });
        std::unique_ptr<TQSequentialCollection> none(worker->retrieveViewAttrGroups("NoteView"));
        // NoteView has no grouped attribute, which gives an empty collection and not null.
        EXPECT_EQ(none->cardinality(), 0u);
    }
    EXPECT_EQ(ds->getTxManagerKYT()->getState(), 0);

    tabracli::Procedures::clearCalls();
    // The name is resolved first. Without a keyword of class 3 the refusal is 3955 and no call is
    // made.
    EXPECT_EQ(refusalOf([&] { worker->retrieveViewAttrs("NoSuchView"); }), 3955u);
    EXPECT_EQ(lsdouble::callCount("KYTGETITEMTYPE"), 0);
    lsdouble::scriptReturnCode("KYTGETITEMTYPE", 7015);
    EXPECT_THROW(worker->retrieveViewAttrGroups(3001L), TQUsageError);
    EXPECT_EQ(ds->getTxManagerKYT()->getState(), 0);   // rolled back

    // Back to an unscripted server, so the cache can load the views.
    lsdouble::clearScripts();
    lsdouble::addGetItemType(catalog);
    ds->caching = 1;
    // The attributes are copies and are freed here, while the cached view keeps its own.
    std::unique_ptr<TQSequentialCollection> copies(worker->listViewAttrs(3001));
    ASSERT_EQ(copies->cardinality(), 1u);
    PDefCollectionKYT::forEach<tqAttrDef>(copies.get(), [](tqAttrDef* a) { delete a; });
    std::unique_ptr<TQSequentialCollection> unknown(worker->listViewAttrs(9999));
    // An unknown view id gives an empty list, where an unknown name above was refused.
    EXPECT_EQ(unknown->cardinality(), 0u);
}

// Keyed collections that own views free them through the plain deleter;
// the worker's element deleter frees attributes or groups, not the list.
TEST(DefinitionDeleters, FreeWhatTheyAreGiven) {
    {
        PKeyLongCollection views(0, 1);
        // From here on the collection frees its elements through this function, whichever view
        // class they are.
        views.setDeleteOption(1, &deleteEntityDef);
        views.add(new TQItemTypeViewDefKYT(), 1);
        views.add(new TQComponentTypeViewDefKYT(), 2);
        // Removing an element frees it at once. The other view goes when the collection is
        // destroyed at the end of the block.
        views.removeElementWithKey(1);
        // Null is accepted and does nothing.
        deleteEntityDef(nullptr);
    }   // the rest goes with the tree; the sanitizer sees any left over
    std::unique_ptr<tqCollection> attrs(new TQSequentialCollection());
    PDefCollectionKYT::add<tqAttrDef>(attrs.get(), new TQAttrDefKYT());
    PDefCollectionKYT::add<tqAttrDef>(attrs.get(), new TQAttrDefKYT());
    PItemTypeDefImpKYT::deleteCollectionElements<tqAttrDef>(attrs.get());
    // The list still counts two entries, but they point to freed objects and may not be used any
    // more; destroying the list is all that is left to do.
    EXPECT_EQ(attrs->cardinality(), 2u);   // the list itself is the caller's
    // A null collection is accepted too, so callers need not ask first.
    PItemTypeDefImpKYT::deleteCollectionElements<tqAttrGroupDef>(nullptr);
}

}  // namespace
