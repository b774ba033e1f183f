// What leaves the cache is retired, not freed at once, so that a read-only
// holder keeps a readable object for a while; the retired objects are
// bounded, so a long session that keeps changing definitions does not grow.
#include <cstddef>
#include <memory>
#include <string>

#include "CacheFixture.h"
#include "HeapInUse.h"
#include "TQAttrDefKYT.h"
#include "TQItemTypeDefKYT.h"

using namespace cachetest;
using vlotest::heapInUse;

namespace {

class RetiredTest : public CacheTest {
protected:
    void SetUp() override {
        CacheTest::SetUp();
        store.itemTypes = {{1000, "Claim"}, {1001, "Policy"}};
        store.compTypes = {{1000, 1000, "Claim"}, {1010, 1000, "C", 1000}, {1001, 1001, "Policy"}};
        store.compAttrs = {{"Claim", 1100, "A"}, {"C", 1101, "B"}};
    }

    void renameClaim(int round) {
        std::unique_ptr<TQItemTypeDefKYT> copy(cache->getItemType(1000L));
        copy->setName(round % 2 ? "Claim" : "ClaimB");
        cache->updateItemType(copy.get());
    }
    void renameAttr(int round) {
        std::unique_ptr<TQAttrDefKYT> attr(cache->getAttr(7L));
        attr->setName(round % 2 ? "X" : "Y");
        cache->updateAttr(attr.get());
        store.defines.clear();   // the catalogue's own record of what it was sent
    }
};

TEST_F(RetiredTest, TenThousandUpdatesKeepTheHeapFlat) {
    // Past the bound of what stays retired first, then the measured run.
    for (int round = 0; round < 2000; ++round) {
        renameClaim(round);
        renameAttr(round);
    }
    const size_t before = heapInUse();
    for (int round = 0; round < 10000; ++round) {
        renameClaim(round);
        renameAttr(round);
    }
    const size_t after = heapInUse();
    // Every update retires an item type with its component types and an
    // attribute: kept, 10,000 of them would hold megabytes.
    EXPECT_LT(after, before + 256 * 1024) << "before " << before << ", after " << after;
}

TEST_F(RetiredTest, AReadOnlyHolderOutlivesTheUpdateThatReplacedIt) {
    TQItemTypeDefKYT* held = dynamic_cast<TQItemTypeDefKYT*>(cache->retrieveEntityInternal(1000L, 1, 1));
    ASSERT_NE(held, nullptr);
    TQAttrDefKYT* attr = cache->retrieveAttrInternal(nullptr, 7, 1);
    ASSERT_NE(attr, nullptr);
    for (int round = 0; round < 10; ++round) {
        renameClaim(round);
        renameAttr(round);
    }
    EXPECT_EQ(str(held->getName()), "Claim");  // retired, still readable
    EXPECT_EQ(str(attr->getName()), "X");
}

}  // namespace
