// The view cache: one reading of every view fills item-type views and
// component views by id, name and order; later asks read nothing; clearing
// empties it; views entered alone belong to the cache, and one that comes
// under an id already held leaves the held one in place. Look-ups,
// listings, view changes, active views and the views of item types read
// again or deleted.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CacheFixture.h"
#include "PDefCollectionKYT.h"
#include "TQAttrDefKYT.h"
#include "ErrorOf.h"
#include "TQException.h"
#include "PKeyCollection.h"
#include "TQComponentTypeViewDefKYT.h"
#include "TQItemTypeDefKYT.h"
#include "TQItemTypeViewDefKYT.h"

using namespace cachetest;

namespace {

class ViewCacheTest : public CacheTest {
protected:
    void SetUp() override {
        CacheTest::SetUp();
        store.itemTypes = {{1000, "Claim"}, {1001, "Policy"}};
        store.compTypes = {{1010, 1000, "Part", 1000}, {1011, 1000, "Leaf", 1010}};
        store.views = {{1000, 1000, "Claim"}, {1002, 1000, "ClaimShort"}, {1003, 1001, "PolicyBrief"}};
        store.compViews = {{1020, 1010, 1002, "PartShort"}, {1021, 1011, 1002, "LeafShort", 1020}};
        store.viewAttrs = {{"PartShort", 1100, "Amount"}};
        store.viewGroups = {{"PartShort", 1001, "Contact"}};
    }
    static std::vector<std::string> names(tqCollection* list, int owned = 1) {
        std::vector<std::string> out;
        PDefCollectionKYT::forEach<tqEntityDef>(list, [&](tqEntityDef* e) { out.push_back(str(e->getName())); });
        if (owned) PDefCollectionKYT::deleteAll<tqEntityDef>(list);
        else delete list;
        return out;
    }
    std::vector<std::string> activeNames(long filter = 2) { return names(cache->listActiveItemTypeViews(filter, 1), 0); }
    std::vector<std::string> activeParts(long filter = 112) { return names(cache->listActiveCompTypeViews(filter, 1), 0); }
    std::string activeOf(const char* name) {
        TQItemTypeViewDefKYT* v = cache->getActiveItemTypeView(name, 1);
        return v != nullptr ? str(v->getName()) : "";
    }
    TQItemTypeViewDefKYT* viewNamed(const char* name) {
        auto* v = new TQItemTypeViewDefKYT(&ds);
        v->setName(name);
        v->setItemTypeId(1000);
        v->setItemTypeName("Claim");
        v->setComponentTypeId(1000);
        v->setComponentTypeName("Claim");
        return v;
    }
    static std::vector<long> keys(PKeyLongCollection* map) {
        std::vector<long> out;
        if (map == nullptr) return out;
        PKeyLongCollection::Cursor c(*map);
        for (c.setToFirst(); c.isValid(); c.setToNext()) out.push_back(map->keyAt(c));
        return out;
    }
};

}  // namespace

TEST_F(ViewCacheTest, OneReadingFillsBothKindsAndClearingEmptiesThem) {
    EXPECT_EQ(cache->isItemTypeViewCacheLoaded(), 0);
    PKeyLongCollection* views = cache->getItemTypeViewIDHashTable();
    EXPECT_EQ(keys(views), (std::vector<long>{1000, 1002, 1003}));
    EXPECT_EQ(cache->isItemTypeViewCacheLoaded(), 1);
    // Each item-type view is a component view under its own id.
    EXPECT_EQ(keys(cache->getCompTypeViewIDHashTable()), (std::vector<long>{1000, 1002, 1003, 1020, 1021}));
    EXPECT_EQ(store.calls("retrieveAllViews"), 1);

    // The component views hang below their item-type view.
    auto* shortView = static_cast<TQItemTypeViewDefKYT*>(views->elementWithKey(1002));
    std::vector<TQComponentTypeDefKYT*> children = shortView->getSubEntitiesFromMemory();
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(str(children[0]->getName()), "PartShort");
    EXPECT_EQ(children[0]->getSubEntitiesFromMemory().size(), 1u);

    cache->loadItemTypeViewCache();  // loaded: nothing read
    EXPECT_EQ(store.calls("retrieveAllViews"), 1);

    cache->clearItemTypeViewCache();
    EXPECT_EQ(cache->isItemTypeViewCacheLoaded(), 0);
    cache->loadItemTypeViewCache();
    EXPECT_EQ(store.calls("retrieveAllViews"), 2);
    // A reading while loaded replaces the held views.
    delete[] cache->getCompTypeViewColls();
    EXPECT_EQ(keys(cache->getItemTypeViewIDHashTable()), (std::vector<long>{1000, 1002, 1003}));
}

TEST_F(ViewCacheTest, WithCachingOffTheMapsAreTheCallersAndNothingIsLoaded) {
    ds.caching = 0;
    std::unique_ptr<PKeyLongCollection> views(cache->getItemTypeViewIDHashTable());
    EXPECT_EQ(keys(views.get()), (std::vector<long>{1000, 1002, 1003}));
    PKeyLongCollection::Cursor c(*views);
    for (c.setToFirst(); c.isValid(); c.setToNext()) delete static_cast<TQItemTypeViewDefKYT*>(c.element());
    EXPECT_EQ(cache->isItemTypeViewCacheLoaded(), 0);

    // Component views alone: the item-type views they hang below stay
    // alive with the cache.
    std::unique_ptr<PKeyLongCollection> parts(cache->getCompTypeViewIDHashTable());
    EXPECT_EQ(keys(parts.get()), (std::vector<long>{1000, 1002, 1003, 1020, 1021}));
    EXPECT_EQ(str(static_cast<TQComponentTypeDefKYT*>(parts->elementWithKey(1021))->getName()), "LeafShort");
    EXPECT_EQ(store.calls("retrieveAllViews"), 2);
}

TEST_F(ViewCacheTest, ViewsEnteredAloneBelongToTheCacheAndAHeldIdKeepsItsView) {
    auto* extra = new TQItemTypeViewDefKYT(&ds);
    extra->setName("ClaimWide");
    extra->setItemTypeViewId(1005);
    extra->setComponentViewId(1005);
    auto* part = new TQComponentTypeViewDefKYT(&ds);
    part->setName("PartWide");
    part->setComponentViewId(1025);
    extra->addSubEntity(part);
    cache->addViewToCache(extra);

    auto* again = new TQItemTypeViewDefKYT(&ds);  // same id: retired, not entered
    again->setName("ClaimWide2");
    again->setItemTypeViewId(1005);
    cache->addViewToCache(again);

    auto* loose = new TQComponentTypeViewDefKYT(&ds);
    loose->setName("Alone");
    loose->setComponentViewId(1030);
    cache->addViewToCache(loose);

    EXPECT_EQ(cache->isItemTypeViewCacheLoaded(), 0);  // entries, not a load
    cache->removeViewFromCache(extra);
    cache->addViewToCache(extra->clone());  // entered again by a copy
    cache->removeViewFromCache(loose);
    // The removed originals are the caller's again; the cache frees what it
    // holds when cleared (LeakSanitizer checks both).
    delete extra;
    delete loose;
    cache->clear();
    EXPECT_EQ(cache->isItemTypeViewCacheLoaded(), 0);
}

TEST_F(ViewCacheTest, TheItemTypeReadingBringsTheViewsToo) {
    std::unique_ptr<TQComponentTypeDefKYT> claim(cache->getItemType("Claim"));
    ASSERT_NE(claim, nullptr);
    EXPECT_EQ(cache->isItemTypeViewCacheLoaded(), 1);
    EXPECT_EQ(keys(cache->getItemTypeViewIDHashTable()), (std::vector<long>{1000, 1002, 1003}));
    EXPECT_EQ(store.calls("retrieveAllViews"), 0);
    EXPECT_EQ(store.calls("retrieveCompTypeColls"), 1);

    // Read again, the item types replace the views as well; with caching
    // off the reading keeps none.
    cache->clearItemTypeCache();
    claim.reset(cache->getItemType("Claim"));
    EXPECT_EQ(store.calls("retrieveCompTypeColls"), 2);
    EXPECT_EQ(cache->isItemTypeViewCacheLoaded(), 1);
    cache->clear();
    ds.caching = 0;
    std::unique_ptr<PKeyLongCollection> types(cache->getItemTypeIDHashTable());
    {
        PKeyLongCollection::Cursor c(*types);
        for (c.setToFirst(); c.isValid(); c.setToNext()) delete static_cast<TQItemTypeDefKYT*>(c.element());
    }
    EXPECT_EQ(store.calls("retrieveCompTypeColls"), 3);
    EXPECT_EQ(cache->isItemTypeViewCacheLoaded(), 0);
}

TEST_F(ViewCacheTest, AReadingMakesEachItemTypesFirstViewActiveUnlessItHasOne) {
    delete[] cache->getCompTypeViewColls();
    EXPECT_EQ(activeNames(), (std::vector<std::string>{"Claim", "PolicyBrief"}));

    std::unique_ptr<tqCollection> before(cache->listActiveItemTypeViews(2, 1));
    tqEntityDef* first = nullptr;
    PDefCollectionKYT::forEach<tqEntityDef>(before.get(), [&](tqEntityDef* v) { first = first ? first : v; });
    // A later reading, whose first views have changed, keeps the active ones.
    store.views = {{1002, 1000, "ClaimShort"}, {1000, 1000, "Claim"}, {1003, 1001, "PolicyBrief"}};
    delete[] cache->getCompTypeViewColls();
    EXPECT_EQ(activeNames(), (std::vector<std::string>{"Claim", "PolicyBrief"}));
    std::unique_ptr<tqCollection> after(cache->listActiveItemTypeViews(2, 1));
    tqEntityDef* still = nullptr;
    PDefCollectionKYT::forEach<tqEntityDef>(after.get(), [&](tqEntityDef* v) { still = still ? still : v; });
    EXPECT_EQ(still, first);
}

TEST_F(ViewCacheTest, OneReadServesEveryLookUpAndReadOnlyAnswersAreTheCachedObjects) {
    TQItemTypeViewDefKYT* shortView = cache->getItemTypeView("ClaimShort", 1);
    ASSERT_NE(shortView, nullptr);
    EXPECT_EQ(store.calls("retrieveCompTypeColls"), 1);
    const long calls = store.totalCalls();
    EXPECT_EQ(cache->getItemTypeView(1002L, 1), shortView);
    EXPECT_EQ(cache->getItemTypeView("ClaimShort", 1), shortView);
    std::unique_ptr<TQItemTypeViewDefKYT> copy(cache->getItemTypeView("ClaimShort", 0));
    EXPECT_NE(copy.get(), shortView);
    EXPECT_EQ(str(copy->getName()), "ClaimShort");
    TQComponentTypeViewDefKYT* part = cache->getCompTypeView("PartShort", 1);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(cache->getCompTypeView(1020L, 1), part);
    // The item-type view is its tree's root component view.
    EXPECT_EQ(cache->getCompTypeView(1002L, 1), shortView);
    std::unique_ptr<TQItemTypeDefKYT> claim(cache->getItemType("Claim"));
    std::unique_ptr<TQComponentTypeDefKYT> leafType(cache->getCompType("Leaf", 0));
    EXPECT_NE(leafType, nullptr);
    EXPECT_EQ(activeNames(), (std::vector<std::string>{"Claim", "PolicyBrief"}));
    EXPECT_EQ(store.totalCalls(), calls);  // no worker asked

    EXPECT_EQ(names(cache->listItemTypeViews()), (std::vector<std::string>{"Claim", "ClaimShort", "PolicyBrief"}));
    EXPECT_EQ(names(cache->listItemTypeViews(1000L)), (std::vector<std::string>{"Claim", "ClaimShort"}));
    EXPECT_EQ(names(cache->listItemTypeViews("Policy")), (std::vector<std::string>{"PolicyBrief"}));
    EXPECT_EQ(names(cache->listChildCompTypeViews(1020L)), (std::vector<std::string>{"LeafShort"}));
    std::unique_ptr<tqCollection> attrs(cache->listCompTypeViewAttrs("PartShort"));
    EXPECT_EQ(attrs->cardinality(), 1);
    cache->clearAttrCollection(attrs.get());
    std::unique_ptr<tqCollection> groups(cache->listCompTypeViewAttrGroups(1020L));
    EXPECT_EQ(groups->cardinality(), 1);
    PDefCollectionKYT::forEach<tqAttrGroupDef>(groups.get(), [](tqAttrGroupDef* g) { delete g; });
    std::unique_ptr<TQComponentTypeViewDefKYT> leaf(cache->retrieveChildCompTypeView(1020L, "LeafShort"));
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->getComponentViewId(), 1021);
    EXPECT_EQ(store.totalCalls(), calls);

    // What does not exist: new empty collections, null, count 0.
    EXPECT_EQ(names(cache->listCompTypeViewAttrs("Nothing")), std::vector<std::string>{});
    EXPECT_EQ(names(cache->listChildCompTypeViews(1021L)), std::vector<std::string>{});
    EXPECT_EQ(cache->retrieveChildCompTypeView(1020L, "Other"), nullptr);
    long count = 7;
    EXPECT_EQ(cache->listChildCompTypeViewNames(1021L, count), nullptr);
    EXPECT_EQ(count, 0);
}

TEST_F(ViewCacheTest, AViewTheCacheLacksIsFetchedOnceAndAnAnswerAlreadyHeldIsTheHeldOne) {
    delete[] cache->getCompTypeViewColls();
    store.views.push_back({1005, 1001, "PolicyWide"});
    const long before = store.calls("getItemTypeView");
    TQItemTypeViewDefKYT* wide = cache->getItemTypeView("PolicyWide", 1);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(cache->getItemTypeView(1005L, 1), wide);
    EXPECT_EQ(store.calls("getItemTypeView"), before + 1);
    // readOnly 0: the caller gets the server's object, the cache a copy.
    store.views.push_back({1006, 1001, "PolicyTall"});
    std::unique_ptr<TQItemTypeViewDefKYT> tall(cache->getItemTypeView("PolicyTall", 0));
    ASSERT_NE(tall, nullptr);
    TQItemTypeViewDefKYT* held = cache->getItemTypeView(1006L, 1);
    EXPECT_NE(held, tall.get());
    EXPECT_EQ(store.calls("getItemTypeView"), before + 2);
    // A padded name the maps miss, answered by the server with a view the
    // cache holds: the held one.
    EXPECT_EQ(cache->getItemTypeView(" ClaimShort ", 1), cache->getItemTypeView(1002L, 1));
    EXPECT_EQ(cache->getCompTypeView(" PartShort ", 1), cache->getCompTypeView(1020L, 1));
    EXPECT_EQ(cache->getItemTypeView("Nothing", 1), nullptr);
}

TEST_F(ViewCacheTest, NameListingsFilterTheCacheListsInReverseOrder) {
    store.views.push_back({300, 300, "KYTP0"});
    store.compViews.push_back({1030, 1012, 1003, "KYTPARTSX"});
    store.compTypes.push_back({1012, 1001, "Attach", 1001});
    long count = 0;
    // Before anything is loaded the server lists.
    EXPECT_EQ(namesOf(cache->listItemTypeViewNames(119, 0, count), count).size(), 4u);
    EXPECT_EQ(store.calls("listItemTypeViewNames"), 1);
    delete[] cache->getCompTypeViewColls();
    TQString* listed = cache->listItemTypeViewNames(119, 0, count);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(namesOf(listed, count), (std::vector<std::string>{"PolicyBrief", "ClaimShort", "Claim", "KYTP0"}));
    EXPECT_EQ(namesOf(cache->listItemTypeViewNames(120, 0, count), count),
              (std::vector<std::string>{"PolicyBrief", "ClaimShort"}));
    EXPECT_EQ(namesOf(cache->listItemTypeViewNames(122, 0, count), count), (std::vector<std::string>{"KYTP0"}));
    EXPECT_EQ(namesOf(cache->listItemTypeViewNames(1, 0, count), count),
              (std::vector<std::string>{"PolicyBrief", "ClaimShort", "Claim"}));
    EXPECT_EQ(namesOf(cache->listCompTypeViewNames(127, count), count), (std::vector<std::string>{"KYTPARTSX", "KYTP0"}));
    EXPECT_EQ(namesOf(cache->listCompTypeViewNames(125, count), count),
              (std::vector<std::string>{"LeafShort", "PartShort", "PolicyBrief", "ClaimShort"}));
    EXPECT_EQ(namesOf(cache->listCompTypeViewNames(count), count).size(), 5u);
    EXPECT_EQ(store.calls("listItemTypeViewNames"), 1);
    // Caching off: the lists still answer names, look-ups go to the server.
    ds.caching = 0;
    EXPECT_EQ(namesOf(cache->listCompTypeViewNames(124, count), count).size(), 7u);
    const long asked = store.calls("getCompTypeView");
    std::unique_ptr<TQComponentTypeViewDefKYT> part(cache->getCompTypeView("PartShort", 1));
    EXPECT_NE(part, nullptr);
    EXPECT_EQ(store.calls("getCompTypeView"), asked + 1);
    EXPECT_EQ(names(cache->listCompTypeViews()).size(), 7u);
}

TEST_F(ViewCacheTest, ViewChangesGoToTheServerAndReadOnlyTheirItemTypeAgain) {
    ASSERT_EQ(activeOf("Claim"), "Claim");
    std::unique_ptr<TQItemTypeViewDefKYT> made(viewNamed("ClaimWide"));
    auto* part = new TQComponentTypeViewDefKYT(&ds);
    part->setName("PartWide");
    part->setComponentTypeId(1010);
    part->setComponentTypeName("Part");
    made->addSubEntity(part);
    const long reads = store.calls("getItemType");
    cache->addItemTypeView(made.get());
    EXPECT_EQ(store.calls("getItemType"), reads + 1);
    EXPECT_EQ(store.calls("retrieveCompTypeColls"), 1);
    TQItemTypeViewDefKYT* wide = cache->getItemTypeView("ClaimWide", 1);
    ASSERT_NE(wide, nullptr);
    EXPECT_NE(wide, made.get());
    EXPECT_NE(cache->getCompTypeView("PartWide", 1), nullptr);

    // The active view not named like the item type stays active, read anew.
    cache->makeViewActive(cache->getItemTypeView("ClaimShort", 0));
    TQItemTypeViewDefKYT* active = cache->getActiveItemTypeView("Claim", 1);
    std::unique_ptr<TQItemTypeViewDefKYT> changed(cache->getItemTypeView("ClaimWide", 0));
    changed->setName("ClaimWider");
    cache->updateItemTypeView(changed.get());
    EXPECT_EQ(store.calls("getItemType"), reads + 2);
    EXPECT_EQ(cache->getItemTypeView("ClaimWide", 1), nullptr);
    EXPECT_NE(cache->getItemTypeView("ClaimWider", 1), nullptr);
    EXPECT_EQ(activeOf("Claim"), "ClaimShort");
    EXPECT_NE(cache->getActiveItemTypeView("Claim", 1), active);
    EXPECT_EQ(str(active->getName()), "ClaimShort");  // retired, still readable

    std::unique_ptr<TQItemTypeViewDefKYT> gone(cache->getItemTypeView("ClaimWider", 0));
    cache->delItemTypeView(gone.get());
    EXPECT_EQ(store.calls("getItemType"), reads + 3);
    EXPECT_EQ(cache->getItemTypeView("ClaimWider", 1), nullptr);
    EXPECT_EQ(cache->getCompTypeView("PartWide", 1), nullptr);
    EXPECT_EQ(store.defines, (std::vector<std::string>{"defineItemTypeView 1 ClaimWide", "buildCompView ClaimWide",
                                                        "defineItemTypeView 2 ClaimWider",
                                                        "defineItemTypeView 3 ClaimWider"}));
}

TEST_F(ViewCacheTest, ARefusedViewSendsNothingAndARetryAfterAFailedServerCallPasses) {
    store.compAttrs = {{"Part", 1100, "Amount"}};
    std::unique_ptr<TQItemTypeViewDefKYT> orphan(viewNamed("Orphan"));
    orphan->setItemTypeId(1999);
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { cache->addItemTypeView(orphan.get()); }), 303u);
    EXPECT_EQ(store.calls("addItemTypeView"), 0);

    // A compare value turns on the row filter; a failed server call turns
    // it off again so that the same view can be sent once more.
    auto* amount = new TQAttrDefKYT(&ds);
    amount->setAttrGroupMemberName("Amount");
    amount->setGroupMemberId(1100);
    amount->setType(3);
    amount->setViewCompareValue("5");
    std::unique_ptr<TQItemTypeViewDefKYT> view(viewNamed("ClaimRows"));
    auto* part = new TQComponentTypeViewDefKYT(&ds);
    part->setName("PartRows");
    part->setComponentTypeId(1010);
    part->addAttr(amount);
    view->addSubEntity(part);
    store.failOnce("addItemTypeView");
    EXPECT_NE(vlotest::errorOf<TQException>([&] { cache->addItemTypeView(view.get()); }), 0u);
    EXPECT_EQ(part->isRowBasedFilterSet(), 0);
    cache->addItemTypeView(view.get());
    EXPECT_EQ(part->isRowBasedFilterSet(), 1);
    EXPECT_NE(cache->getItemTypeView("ClaimRows", 1), nullptr);
}

TEST_F(ViewCacheTest, ActiveViewsByItemTypeAndByComponentType) {
    // Before anything is read there is nothing active.
    EXPECT_EQ(cache->isActiveViewsCached(), 0);
    EXPECT_EQ(activeOf("Claim"), "Claim");  // the look-up loads
    EXPECT_EQ(cache->getActiveItemTypeView("ClaimShort", 1), cache->getActiveItemTypeView("Claim", 1));
    std::unique_ptr<TQItemTypeViewDefKYT> copy(cache->getActiveItemTypeView("Claim", 0));
    EXPECT_NE(copy.get(), cache->getActiveItemTypeView("Claim", 1));

    TQItemTypeViewDefKYT* before = cache->getActiveItemTypeView("Claim", 1);
    cache->makeViewActive(cache->getItemTypeView("ClaimShort", 0));
    EXPECT_EQ(activeOf("Claim"), "ClaimShort");
    EXPECT_EQ(str(before->getName()), "Claim");  // retired, still readable
    TQComponentTypeViewDefKYT* leaf = cache->getActiveCompTypeView("Leaf", 1);
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(str(leaf->getName()), "LeafShort");
    EXPECT_EQ(cache->getActiveCompTypeView("LeafShort", 1), leaf);  // a view's name names its component type
    EXPECT_EQ(activeParts(), (std::vector<std::string>{"PolicyBrief", "ClaimShort", "PartShort", "LeafShort"}));
    EXPECT_EQ(activeParts(113), std::vector<std::string>{});

    // A later reading keeps the chosen view.
    delete[] cache->getCompTypeViewColls();
    EXPECT_EQ(activeOf("Claim"), "ClaimShort");
    EXPECT_EQ(activeNames(1), (std::vector<std::string>{"PolicyBrief", "ClaimShort"}));
    EXPECT_EQ(activeNames(3), std::vector<std::string>{});

    cache->clearActiveViewCache();
    EXPECT_EQ(cache->isActiveViewsCached(), 0);
    EXPECT_EQ(cache->getActiveItemTypeView("Claim", 1), nullptr);
    EXPECT_EQ(cache->getActiveCompTypeView("Leaf", 0), nullptr);
}

TEST_F(ViewCacheTest, WithCachingOffTheFirstListingReadsTheActiveViewsOnce) {
    ds.caching = 0;
    EXPECT_EQ(activeNames(2), (std::vector<std::string>{"Claim", "PolicyBrief"}));
    EXPECT_EQ(store.calls("retrieveAllViews"), 1);
    EXPECT_EQ(activeParts(2).size(), 2u);
    EXPECT_EQ(store.calls("retrieveAllViews"), 1);
    // A view's name stands for nothing here.
    EXPECT_EQ(cache->getActiveItemTypeView("ClaimShort", 1), nullptr);
    EXPECT_EQ(activeOf("Claim"), "Claim");
    EXPECT_EQ(store.calls("retrieveCompTypeColls"), 0);
}

TEST_F(ViewCacheTest, ItemTypesReadAgainOrDeletedTakeTheirViewsAlong) {
    cache->makeViewActive(cache->getItemTypeView("ClaimShort", 0));
    TQItemTypeViewDefKYT* shortView = cache->getItemTypeView("ClaimShort", 1);
    std::unique_ptr<TQItemTypeDefKYT> claim(cache->getItemType("Claim"));
    const long reads = store.calls("getItemType");
    cache->updateItemType(claim.get());
    EXPECT_EQ(store.calls("getItemType"), reads + 1);
    EXPECT_EQ(activeOf("Claim"), "ClaimShort");
    TQItemTypeViewDefKYT* again = cache->getItemTypeView("ClaimShort", 1);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, shortView);
    EXPECT_EQ(str(shortView->getName()), "ClaimShort");  // retired, still readable
    // A changed component type reads its item type again the same way.
    std::unique_ptr<TQComponentTypeDefKYT> partType(cache->getCompType("Part", 0));
    ASSERT_NE(partType, nullptr);
    cache->updateCompType(partType.get());
    EXPECT_EQ(store.calls("getItemType"), reads + 2);
    EXPECT_EQ(activeOf("Claim"), "ClaimShort");

    // The view named like the item type is left to the reading, which
    // makes the first view it reads active.
    store.views = {{1002, 1000, "ClaimShort"}, {1000, 1000, "Claim"}, {1003, 1001, "PolicyBrief"}};
    cache->makeViewActive(cache->getItemTypeView("Claim", 0));
    cache->updateItemType(claim.get());
    EXPECT_EQ(activeOf("Claim"), "ClaimShort");

    // A stale definition without views: the held views go all the same.
    TQItemTypeDefKYT stale(&ds);
    stale.setName("Claim");
    stale.setIntId(1000);
    cache->delItemType(&stale);
    EXPECT_EQ(cache->getItemTypeViewIDHashTable()->elementWithKey(1002), nullptr);
    EXPECT_EQ(cache->getCompTypeViewIDHashTable()->elementWithKey(1021), nullptr);
    EXPECT_EQ(cache->getActiveItemTypeView("Claim", 1), nullptr);
    EXPECT_EQ(cache->getActiveCompTypeView("LeafShort", 1), nullptr);
    EXPECT_EQ(activeParts(), (std::vector<std::string>{"PolicyBrief"}));
    cache->clear();
}

TEST_F(ViewCacheTest, ReadOnlyViewsStayReadableWhileAnotherThreadUpdatesTheirItemType) {
    ASSERT_NE(cache->getItemTypeView("ClaimShort", 1), nullptr);
    cache->makeViewActive(cache->getItemTypeView("ClaimShort", 0));
    std::atomic<bool> done{false};
    std::atomic<long> reads{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i)
        readers.emplace_back([&] {
            while (!done) {
                TQItemTypeViewDefKYT* v = cache->getItemTypeView(1002L, 1);
                TQItemTypeViewDefKYT* a = cache->getActiveItemTypeView("Claim", 1);
                TQComponentTypeViewDefKYT* p = cache->getCompTypeView(1021L, 1);
                if (v == nullptr || a == nullptr || p == nullptr) continue;
                if (str(v->getName()) == "ClaimShort" && str(a->getName()) == "ClaimShort" &&
                    v->getSubEntitiesFromMemory().size() == 1 && str(p->getName()) == "LeafShort")
                    ++reads;
            }
        });
    auto readsGrowPast = [&](long seen) {
        for (int i = 0; i < 10000 && reads.load() <= seen; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return reads.load() > seen;
    };
    EXPECT_TRUE(readsGrowPast(0));
    for (int round = 0; round < 10; ++round) {
        std::unique_ptr<TQItemTypeDefKYT> copy(cache->getItemType(1000L));
        cache->updateItemType(copy.get());
    }
    EXPECT_TRUE(readsGrowPast(reads.load()));
    done = true;
    for (auto& t : readers) t.join();
    cache->clear();
}

TEST_F(ViewCacheTest, NamesAndIdsComeFromTheLoadedMapsWithoutTheKeywordTables) {
    delete cache->getItemType("Claim");
    const long calls = store.totalCalls();
    EXPECT_EQ(cache->retrieveID(18, "ClaimShort"), 1002);
    EXPECT_EQ(cache->retrieveID(3, "LeafShort"), 1021);
    EXPECT_EQ(cache->retrieveID(2, "Policy"), 1001);
    EXPECT_EQ(cache->retrieveID(5, "Leaf"), 1011);
    EXPECT_EQ(str(cache->retrieveName(18, 1003)), "PolicyBrief");
    EXPECT_EQ(str(cache->retrieveName(3, 1020)), "PartShort");
    EXPECT_EQ(str(cache->retrieveName(5, 1010)), "Part");
    EXPECT_EQ(store.totalCalls(), calls);
    // A name the maps lack is the server's to answer.
    EXPECT_EQ(cache->retrieveID(18, "Nothing"), -1);
    EXPECT_GT(store.totalCalls(), calls);
}
