// Item types in the cache: one worker read fills item types and component
// types, qualified attribute names are set as they enter, a change reads
// only the changed item type again, and whatever leaves is retired so that
// read-only holders on other threads keep a readable object.
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "CacheFixture.h"
#include "ErrorOf.h"
#include "PDefCollectionKYT.h"
#include "TQAttrDefKYT.h"
#include "TQComponentTypeDefKYT.h"
#include "TQComponentTypeIndexDefKYT.h"
#include "TQForeignKeyDefKYT.h"
#include "tqIterator.h"
#include "TQException.h"
#include "TQItemTypeDefKYT.h"
#include "TQNVPair.h"

using namespace cachetest;
using vlotest::errorOf;

namespace {

const std::vector<std::string> kTreeNames{"A=A", "B=C/B", "E=C/D/E", "F="};

class ItemTypeCacheTest : public CacheTest {
protected:
    void SetUp() override {
        CacheTest::SetUp();
        store.itemTypes = {{200, "KYTSYS"}, {300, "KYTP0", 3}, {304, "KYTP4", 3}, {1000, "Claim"}, {1001, "Policy"}};
        store.compTypes = {{1000, 1000, "Claim"}, {1010, 1000, "C", 1000}, {1011, 1000, "D", 1010},
                           {500, 1000, "Low", 1000}, {1001, 1001, "Policy"}};
        store.compAttrs = {{"Claim", 1100, "A"}, {"C", 1101, "B"}, {"D", 1102, "E"}, {"Low", 1103, "F"}};
    }

    // The qualified name of each user attribute of the tree, by name.
    static void qualifiedNames(TQComponentTypeDefKYT* c, std::vector<std::string>& out) {
        tqCollection* attrs = c->getAttrs();
        PDefCollectionKYT::forEach<tqAttrDef>(attrs, [&](tqAttrDef* a) {
            out.push_back(str(a->getName()) + "=" + str(a->getQualifiedName()));
        });
        delete attrs;
        for (TQComponentTypeDefKYT* child : c->getSubEntitiesFromMemory()) qualifiedNames(child, out);
    }
    TQItemTypeDefKYT* held(long id) {
        return dynamic_cast<TQItemTypeDefKYT*>(cache->retrieveEntityInternal(id, 1, 1));
    }
};

}  // namespace

TEST_F(ItemTypeCacheTest, OneReadFillsItemTypesAndComponentTypesWithQualifiedNames) {
    std::unique_ptr<TQItemTypeDefKYT> claim(cache->getItemType("Claim"));
    ASSERT_NE(claim, nullptr);
    EXPECT_EQ(store.calls("retrieveCompTypeColls"), 1);
    const long calls = store.totalCalls();
    std::unique_ptr<TQItemTypeDefKYT> policy(cache->getItemType(1001L));
    ASSERT_NE(policy, nullptr);
    EXPECT_NE(held(1000), nullptr);
    EXPECT_NE(held(1000), claim.get());  // a copy, not the cache's object
    PKeyLongCollection* comps = cache->getCompTypeIDHashTable();
    for (long id : {1000L, 1010L, 1011L, 500L, 1001L}) EXPECT_NE(comps->elementWithKey(id), nullptr) << id;
    EXPECT_EQ(store.totalCalls(), calls);

    std::vector<std::string> names;
    qualifiedNames(held(1000), names);
    EXPECT_EQ(names, kTreeNames);  // below 1000: untouched

    long count = 0;
    TQString* listed = cache->listItemTypeNames(4, count);
    EXPECT_EQ(namesOf(listed, count), (std::vector<std::string>{"KYTP0", "KYTP4"}));
    listed = cache->listItemTypeNames(3, count);
    EXPECT_EQ(namesOf(listed, count), (std::vector<std::string>{"KYTSYS", "KYTP0", "KYTP4"}));
    listed = cache->listItemTypeNames(114, count);
    EXPECT_EQ(namesOf(listed, count), (std::vector<std::string>{"Claim", "Policy"}));
    ds.caching = 0;  // a loaded map answers whatever the option says now
    listed = cache->listItemTypeNames(2, count);
    EXPECT_EQ(count, 5);
    delete[] listed;
    EXPECT_EQ(store.totalCalls(), calls);

    std::unique_ptr<TQItemTypeDefKYT> direct(cache->getItemType("Claim"));  // caching off: the worker
    EXPECT_EQ(store.calls("getItemType"), 1);
}

TEST_F(ItemTypeCacheTest, AChangeReadsOnlyThatItemTypeAgainAndAFailedUpdateReloads) {
    TQItemTypeDefKYT* before = held(1000);
    ASSERT_NE(before, nullptr);
    std::unique_ptr<TQItemTypeDefKYT> claim(cache->getItemType(1000L));
    claim->setName("Claims");
    cache->updateItemType(claim.get());
    EXPECT_EQ(store.calls("getItemType"), 1);
    EXPECT_EQ(store.calls("retrieveCompTypeColls"), 1);
    TQItemTypeDefKYT* after = held(1000);
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before);
    EXPECT_EQ(str(before->getName()), "Claim");  // retired, still readable
    EXPECT_EQ(str(after->getName()), "Claims");
    std::vector<std::string> names;
    qualifiedNames(after, names);
    EXPECT_EQ(names, kTreeNames);

    TQItemTypeDefKYT memo(&ds);
    memo.setName("Memo");
    const long id = cache->addItemType(&memo);
    EXPECT_EQ(store.calls("getItemType"), 2);
    std::unique_ptr<TQItemTypeDefKYT> added(cache->getItemType("Memo"));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->getItemTypeId(), id);
    EXPECT_EQ(store.calls("getItemType"), 2);

    store.failOnce("updateItemType");
    bool plain = false;
    try {
        cache->updateItemType(claim.get());
    } catch (const TQException& e) {
        plain = typeid(e) == typeid(TQException);
    }
    EXPECT_TRUE(plain);
    EXPECT_EQ(store.calls("getItemType"), 3);  // what the server has now
}

TEST_F(ItemTypeCacheTest, DeletingWithAStaleDefinitionLeavesNoEntryOfTheCachedTree) {
    ASSERT_NE(held(1000), nullptr);
    TQItemTypeDefKYT stale(&ds);  // no component types below it
    stale.setName("Claim");
    stale.setIntId(1000);
    cache->delItemType(&stale);
    PKeyLongCollection* comps = cache->getCompTypeIDHashTable();
    for (long id : {1000L, 1010L, 1011L, 500L}) EXPECT_EQ(comps->elementWithKey(id), nullptr) << id;
    EXPECT_EQ(cache->getItemTypeIDHashTable()->elementWithKey(1000), nullptr);
    EXPECT_EQ(cache->getItemType("Claim"), nullptr);
    cache->clear();
}

TEST_F(ItemTypeCacheTest, AFailedLoadLeavesTheKindEmptyAndTheNextOneLoads) {
    store.itemTypes.push_back({1002, "Policy"});
    std::string refused;
    try {
        delete cache->getItemType("Claim");
    } catch (const TQUsageError& e) {
        refused = e.text(0);
    }
    EXPECT_NE(refused.find("PAV0306A"), std::string::npos) << refused;
    EXPECT_EQ(cache->isItemTypeCacheLoaded(), 0);
    store.itemTypes.pop_back();
    std::unique_ptr<TQItemTypeDefKYT> claim(cache->getItemType("Claim"));
    EXPECT_NE(claim, nullptr);
    EXPECT_EQ(cache->isItemTypeCacheLoaded(), 1);
    ds.caching = 2;
    EXPECT_EQ(errorOf<TQUsageError>([&] { delete cache->getItemType("Claim"); }), 313u);
}

TEST_F(ItemTypeCacheTest, ReadOnlyItemAndComponentTypesStayReadableWhileAnotherThreadUpdatesThem) {
    ASSERT_NE(held(1000), nullptr);
    std::atomic<bool> done{false};
    std::atomic<long> reads{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i)
        readers.emplace_back([&] {
            while (!done) {
                TQItemTypeDefKYT* t = held(1000);
                TQComponentTypeDefKYT* d = cache->getCompType(1011L, 1);
                if (t == nullptr || d == nullptr) continue;
                std::vector<std::string> names;
                qualifiedNames(t, names);
                qualifiedNames(d, names);
                if (names.size() == 5 && str(t->getName()).rfind("Claim", 0) == 0) ++reads;
            }
        });
    // The readers must be reading before the updates start and after they
    // end, whatever the scheduler does; the bound only keeps a hang finite.
    auto readsGrowPast = [&](long seen) {
        for (int i = 0; i < 10000 && reads.load() <= seen; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return reads.load() > seen;
    };
    EXPECT_TRUE(readsGrowPast(0));
    for (int round = 0; round < 20; ++round) {
        std::unique_ptr<TQItemTypeDefKYT> copy(cache->getItemType(1000L));
        copy->setName(round % 2 ? "Claim" : "ClaimB");
        cache->updateItemType(copy.get());
    }
    EXPECT_TRUE(readsGrowPast(reads.load()));
    done = true;
    for (auto& t : readers) t.join();
    cache->clear();  // no reader left: the retired trees go
}

TEST_F(ItemTypeCacheTest, ComponentTypesComeFromTheLoadedMapsAndAMissIsEnteredOnce) {
    TQComponentTypeDefKYT* c = cache->getCompType("C", 1);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(cache->getCompType("C", 1), c);
    std::unique_ptr<TQComponentTypeDefKYT> copy(cache->getCompType("C", 0));
    EXPECT_NE(copy.get(), c);
    // The server strips blanks: its answer is the cached entry, which a
    // read-only caller gets rather than an object nobody would free.
    EXPECT_EQ(cache->getCompType(" C ", 1), c);
    EXPECT_EQ(store.calls("getCompType"), 1);

    store.compTypes.push_back({1020, 1001, "Late", 1001});  // on the server only
    TQComponentTypeDefKYT* late = cache->getCompType(1020L, 1);
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(cache->getCompType(1020L, 1), late);
    EXPECT_EQ(store.calls("getCompType"), 2);

    long count = 0;
    TQString* names = cache->listCompTypeNames(113, count);
    EXPECT_EQ(namesOf(names, count), (std::vector<std::string>{"KYTSYS", "KYTP0", "KYTP4", "Low"}));
    tqCollection* none = cache->listChildCompTypes(4242);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->cardinality(), 0u);
    delete none;
    names = cache->listChildCompTypeNames(1000, count);
    EXPECT_EQ(namesOf(names, count), (std::vector<std::string>{"C", "Low"}));
    EXPECT_EQ(cache->retrieveChildCompType(1000, "c"), nullptr);  // case kept
    std::unique_ptr<TQComponentTypeDefKYT> child(cache->retrieveChildCompType(1000, "C"));
    EXPECT_NE(child, nullptr);

    ds.caching = 0;
    std::unique_ptr<TQComponentTypeDefKYT> first(cache->getCompType("C", 1));
    std::unique_ptr<TQComponentTypeDefKYT> second(cache->getCompType("C", 1));
    EXPECT_NE(first.get(), second.get());  // new objects with caching off
    EXPECT_NE(first.get(), c);
    ds.caching = 1;
    cache->clear();  // the entry made alone is freed here
}

TEST_F(ItemTypeCacheTest, ChangingAComponentTypeReadsItsItemTypeAgain) {
    TQComponentTypeDefKYT* before = cache->getCompType("D", 1);
    ASSERT_NE(before, nullptr);
    std::unique_ptr<TQComponentTypeDefKYT> d(cache->getCompType("D", 0));
    d->setItemTypeId(1000);
    cache->updateCompType(d.get());
    EXPECT_EQ(store.calls("getItemType"), 1);
    EXPECT_NE(cache->getCompType("D", 1), before);
    EXPECT_EQ(str(before->getName()), "D");  // retired with its item type, still readable

    cache->delCompType(nullptr);
    std::unique_ptr<TQItemTypeDefKYT> policy(cache->getItemType("Policy"));
    cache->delCompType(policy.get());  // a root: the whole item type goes
    EXPECT_EQ(cache->getItemTypeIDHashTable()->elementWithKey(1001), nullptr);
    EXPECT_EQ(store.calls("delItemType"), 1);
}

namespace {

std::vector<std::string> indexNames(tqCollection* list) {
    std::vector<std::string> out;
    tqIterator* it = list->createIterator();
    while (it->more()) {
        auto* index = static_cast<TQComponentTypeIndexDefKYT*>(it->next()->value());
        out.push_back(str(index->getName()));
        delete index;
    }
    delete it;
    delete list;
    return out;
}

}  // namespace

TEST_F(ItemTypeCacheTest, IndexListingsAnswerOnlyTheRequestsTheyTookFromTheServer) {
    store.indexes = {{"C", "CByA"}, {"C", "CByB"}, {"Policy", "PByNo"}};
    using Names = std::vector<std::string>;
    EXPECT_EQ(indexNames(cache->listComponentTypeIndexes("C")), (Names{"CByA", "CByB"}));
    EXPECT_EQ(indexNames(cache->listComponentTypeIndexes(nullptr)), (Names{"CByA", "CByB", "PByNo"}));
    EXPECT_EQ(store.calls("listComponentTypeIndexes"), 2);
    EXPECT_EQ(indexNames(cache->listComponentTypeIndexes("policy")), (Names{"PByNo"}));  // all of them are held
    EXPECT_EQ(store.calls("listComponentTypeIndexes"), 2);

    TQComponentTypeIndexDefKYT added;
    added.setName("CByC");
    added.setCompTypeName("C");
    cache->addComponentTypeIndex(&added);
    EXPECT_EQ(indexNames(cache->listComponentTypeIndexes("C")), (Names{"CByA", "CByB", "CByC"}));
    cache->delComponentTypeIndex(&added);
    EXPECT_EQ(indexNames(cache->listComponentTypeIndexes("C")), (Names{"CByA", "CByB"}));
    EXPECT_EQ(store.calls("listComponentTypeIndexes"), 2);

    store.failOnce("defineComponentTypeIndex");
    bool plain = false;
    try {
        cache->delComponentTypeIndex(&added);
    } catch (const TQException& e) {
        plain = typeid(e) == typeid(TQException);
    }
    EXPECT_TRUE(plain);
}

TEST_F(ItemTypeCacheTest, ForeignKeysAreCopiedFromTheirComponentType) {
    store.foreignKeys = {{"C", "FK_ONE", {"B"}}};
    tqCollection* keys = cache->listForeignKeys("C");
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys->cardinality(), 1u);
    tqIterator* it = keys->createIterator();
    while (it->more()) delete static_cast<TQForeignKeyDefKYT*>(it->next()->value());
    delete it;
    delete keys;
    tqCollection* none = cache->listForeignKeys("D");
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->cardinality(), 0u);
    delete none;
    EXPECT_EQ(cache->listForeignKeys("Nowhere"), nullptr);
    EXPECT_EQ(store.calls("retrieveCompTypeColls"), 1);
}

// The listing by entity kind is the item-type worker's: item types, the
// views of each but the one named like it, or both in turn.
TEST_F(ItemTypeCacheTest, ListingByKindAsksTheWorkerAndTakesViewsFromTheItemTypes) {
    store.itemTypes = {{1000, "Claim"}, {1001, "Policy"}};
    store.views = {{1000, 1000, "Claim"}, {1002, 1000, "ClaimShort"}, {1003, 1001, "PolicyBrief"}};
    auto names = [&](long kind) {
        TQNVPair options[2];
        options[0].set("ENTITY_TYPE", TQAny(kind));
        options[1].set("PRIV_TYPE", TQAny(0L));
        long count = 2;
        std::unique_ptr<tqCollection> listed(cache->listItemTypes(options, &count));
        std::vector<std::string> out;
        PDefCollectionKYT::forEach<tqEntityDef>(listed.get(), [&](tqEntityDef* e) {
            out.push_back(str(e->getName()) + (e->getType() == 2 ? "*" : ""));
            delete e;
        });
        return out;
    };
    EXPECT_EQ(names(1), (std::vector<std::string>{"Claim", "Policy"}));
    EXPECT_EQ(names(2), (std::vector<std::string>{"ClaimShort*", "PolicyBrief*"}));
    EXPECT_EQ(names(3), (std::vector<std::string>{"Claim", "ClaimShort*", "Policy", "PolicyBrief*"}));
    EXPECT_EQ(store.calls("listItemTypes"), 3);
    EXPECT_EQ(store.calls("readItemTypeViews"), 0);
}
