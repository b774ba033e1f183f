// The view cache: one reading of every view fills item-type views and
// component views by id, name and order; later asks read nothing; clearing
// empties it; views entered alone belong to the cache, and one that comes
// under an id already held leaves the held one in place.
#include <memory>
#include <string>
#include <vector>

#include "CacheFixture.h"
#include "PDefCollectionKYT.h"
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
        store.views = {{1000, 1000, "Claim"}, {1002, 1000, "ClaimShort"}, {1003, 1001, "PolicyBrief"}};
        store.compViews = {{1020, 1010, 1002, "PartShort"}, {1021, 1011, 1002, "LeafShort", 1020}};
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
    EXPECT_EQ(keys(cache->getCompTypeViewIDHashTable()), (std::vector<long>{1000, 1001, 1020, 1021}));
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
    EXPECT_EQ(keys(parts.get()), (std::vector<long>{1000, 1001, 1020, 1021}));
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
    auto activeNames = [&] {
        std::unique_ptr<tqCollection> active(cache->listActiveItemTypeViews(2, 1));
        std::vector<std::string> out;
        PDefCollectionKYT::forEach<tqEntityDef>(active.get(), [&](tqEntityDef* v) { out.push_back(str(v->getName())); });
        return out;
    };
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
