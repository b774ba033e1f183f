// Item types in the cache: one worker read fills item types and component
// types, qualified attribute names are set as they enter, a change reads
// only the changed item type again, and whatever leaves is retired so that
// read-only holders on other threads keep a readable object.
#include "CacheFixture.h"

using namespace cachetest;

#define ITEMTYPE_CACHE_SUITE ItemTypeCacheTest
#define ITEMTYPE_CACHE_BASE CacheTest
#include "ItemTypeCacheCases.inc"

// A writable caller whose name the maps miss (the server strips the blanks)
// while the server's answer is held under its number: an item type comes as
// a copy of the held one, a component type as the server's own reading; a
// read-only caller gets the held entry of either kind.
TEST_F(ItemTypeCacheTest, AServerAnswerTheCacheHoldsAlreadyIsAnsweredAsItsKindAnswers) {
    std::unique_ptr<TQItemTypeDefKYT> warm(cache->getItemType("Claim"));  // loads both kinds
    ASSERT_NE(warm, nullptr);
    for (auto& r : store.itemTypes)
        if (r.id == 1000) r.classification = 2;  // changed behind the cache
    for (auto& r : store.compTypes)
        if (r.id == 1010) r.compClass = 2;
    const long itemReads = store.calls("getItemType");
    const long compReads = store.calls("getCompType");

    std::unique_ptr<TQItemTypeDefKYT> item(cache->getItemType(" Claim "));
    ASSERT_NE(item, nullptr);
    EXPECT_NE(item.get(), held(1000));
    EXPECT_EQ(item->getClassification(), 0);  // the held one's
    EXPECT_EQ(store.calls("getItemType"), itemReads + 1);

    TQComponentTypeDefKYT* heldC = cache->getCompType("C", 1);
    ASSERT_NE(heldC, nullptr);
    std::unique_ptr<TQComponentTypeDefKYT> comp(cache->getCompType(" C ", 0));
    ASSERT_NE(comp, nullptr);
    EXPECT_NE(comp.get(), heldC);
    EXPECT_EQ(comp->getComponentTypeClass(), 2);  // the server's
    EXPECT_EQ(heldC->getComponentTypeClass(), 0);
    EXPECT_EQ(cache->getCompType(" C ", 1), heldC);
    EXPECT_EQ(store.calls("getCompType"), compReads + 2);
    EXPECT_EQ(held(1000)->getClassification(), 0);  // nothing entered over the held ones
}
