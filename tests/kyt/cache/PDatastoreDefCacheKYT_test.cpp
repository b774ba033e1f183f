/*
 * Runs the definition cache against a scripted store and checks its answers together with the
 * number of server calls behind them. Most tests warm one kind with a first look-up, change
 * something through the cache or directly in the store, and then compare names, numbers and call
 * counts. Ownership runs through the whole suite: a plain look-up hands out a copy the caller
 * deletes, while a read-only one may hand out the held object and says so through mustDelete.
 * Threads, failed loads and a refused datastore are covered as well, since each of them can leave
 * the cache half changed.
 */
#include <thread>

#include "CacheFixture.h"
#include "ErrorOf.h"
#include "PDatastoreDefImpKYT.h"
#include "PDefCollectionKYT.h"
#include "PDefManagementImpKYT.h"
#include "PDefWorkerFactoryKYT.h"
#include "TQAttrDefKYT.h"
#include "TQAttrGroupDefKYT.h"
#include "TQEventDefKYT.h"
#include "TQEventTypeDefKYT.h"
#include "TQLinkTypeDefKYT.h"
#include "TQSemanticTypeDefKYT.h"
#include "TQSequentialCollection.h"
#include "TQXDOClassificationDefKYT.h"

using namespace cachetest;
using vlotest::errorOf;
using Names = std::vector<std::string>;


// The switch is changed on a live cache, so its value has to be looked at on each call and not
// just when the cache is made.
TEST_F(CacheTest, OneLoadServesEveryLookUpWhileCachingIsOn) {
    delete cache->getAttr("SYSDATE");
    EXPECT_EQ(store.calls("listAttrsByCaller"), 1);
    // Alternates between name and number, so both maps have to be filled by the one listing
    // already counted.
    for (int i = 0; i < 10000; ++i) {
        TQAttrDefKYT* a = i % 2 ? cache->getAttr("Amount") : cache->getAttr(7L);
        ASSERT_NE(a, nullptr);
        delete a;
    }
    EXPECT_EQ(store.calls("listAttrsByCaller"), 1);

    ds.caching = 0;
    for (int i = 0; i < 3; ++i) delete cache->getAttr("Amount");
    // One listing from the first part and one for each of the three uncached look-ups: 1 + 3 = 4.
    EXPECT_EQ(store.calls("listAttrsByCaller"), 4);

    // A switch value of 2 is refused with 313 by a look-up and a listing alike, even though
    // attributes are already loaded.
    ds.caching = 2;
    EXPECT_EQ(errorOf<TQUsageError>([&] { cache->getAttr("Amount"); }), 313u);
    EXPECT_EQ(errorOf<TQUsageError>([&] { cache->listAttrGroups(95, 0); }), 313u);
}

TEST_F(CacheTest, OptionIsReadOncePerPublicCall) {
    delete cache->getAttr("Addr.Street");  // loads attributes and groups, calls back
    // The counter is reset after the warm-up, because loading calls back into the cache and may
    // read the option more often. What is left to count is a single qualified look-up on loaded
    // kinds.
    ds.optionReads = 0;
    delete cache->getAttr("Contact.Amount");
    EXPECT_EQ(ds.optionReads, 1);
}

TEST_F(CacheTest, GroupAttributesAreNamedAndNumberedByTheirGroup) {
    TQAttrDefKYT* street = cache->getAttr("Addr.Street");
    ASSERT_NE(street, nullptr);
    EXPECT_EQ(str(street->getName()), "Addr.Street");
    // The number of a group's attribute packs both ids: group 3 times 65536 plus attribute 12
    // gives 196620. The look-up by number below must find the same attribute under its qualified
    // name.
    EXPECT_EQ(street->getIntId(), 3 * 65536 + 12);
    TQAttrDefKYT* byId = cache->getAttr(3L * 65536 + 12);
    ASSERT_NE(byId, nullptr);
    EXPECT_EQ(str(byId->getName()), "Addr.Street");
    delete byId;
    delete street;

    long n = 0;
    // Street appears twice, once as the plain attribute and once qualified by its group.
    EXPECT_EQ(namesOf(cache->listAttrNames(n), n), (Names{"SYSDATE", "X", "Street", "Amount", "Addr.Street"}));
    // Numbers of zero or below cannot name anything, so they are answered with null before the
    // server is asked. The total over all calls proves it for attributes and groups together.
    const long before = store.totalCalls();
    EXPECT_EQ(cache->getAttr(-1L), nullptr);
    EXPECT_EQ(cache->getAttr(0L), nullptr);
    EXPECT_EQ(cache->getAttrGroup(-1L, 0), nullptr);
    EXPECT_EQ(store.totalCalls(), before);

    // Three ways to miss: an unknown group name, a known group without that attribute, and a
    // packed number whose group part, 77, does not exist.
    EXPECT_EQ(cache->getAttr("Nope.Street"), nullptr);
    EXPECT_EQ(cache->getAttr("Addr.Nope"), nullptr);
    EXPECT_EQ(cache->getAttr(77L * 65536 + 12), nullptr);
}

TEST_F(CacheTest, AMissTheServerAnswersWithACachedOneReplacesIt) {
    TQAttrDefKYT* first = cache->getAttr("X");
    // Starts at 1 so that the 0 expected below shows that the call wrote it.
    int mustDelete = 1;
    TQAttrDefKYT* held = cache->retrieveAttrInternal("X", -1, 1, &mustDelete);
    EXPECT_EQ(mustDelete, 0);
    // The padded name is not a key in the map, so the look-up goes to the server, whose answer is
    // the X already held. Entering it must replace the old entry without a duplicate-key error,
    // and must not free the object that held still points to.
    TQAttrDefKYT* padded = cache->getAttr(" X ");  // the server strips the blanks
    ASSERT_NE(padded, nullptr);
    EXPECT_EQ(str(padded->getName()), "X");
    EXPECT_EQ(str(held->getName()), "X");  // retired, still readable
    delete padded;
    delete first;
    // The name still leads to a usable entry after the replacement.
    TQAttrDefKYT* again = cache->getAttr("X");
    ASSERT_NE(again, nullptr);
    delete again;
}

// With caching on, the same held pointer comes back each time and stays the cache's. With caching
// off there is no held object to lend, so the result belongs to the caller and mustDelete turns to
// 1.
TEST_F(CacheTest, ReadOnlyResultsReportOwnership) {
    int mustDelete = 0;
    TQAttrDefKYT* a = cache->retrieveAttrInternal(nullptr, 7, 1, &mustDelete);
    EXPECT_EQ(mustDelete, 0);
    EXPECT_EQ(a, cache->retrieveAttrInternal(nullptr, 7, 1));
    EXPECT_EQ(cache->retrieveAttrInternal(nullptr, 0, 1), nullptr);
    EXPECT_EQ(cache->retrieveAttrInternal("Absent", -1, 1), nullptr);  // no server call
    EXPECT_EQ(store.calls("listAttrsByCaller"), 1);
    ds.caching = 0;
    TQAttrDefKYT* copy = cache->retrieveAttrInternal("X", -1, 1, &mustDelete);
    EXPECT_EQ(mustDelete, 1);
    delete copy;
    tqCollection* groups = cache->listAttrGroups(95, 1, &mustDelete);
    EXPECT_EQ(mustDelete, 1);
    // The uncached listing handed over its groups as well as the collection, so both are released
    // here.
    PDefCollectionKYT::deleteAll<tqAttrGroupDef>(groups);
}

// The ids lie on both sides of 1000, and three names begin with RESOURCE, so a listing that
// compares name prefixes or the wrong bound gives a different row.
TEST_F(CacheTest, GroupListingsFollowTheirOptions) {
    store.groups = {{5, "KYTSYS"}, {12, "RESOURCEMGR"}, {13, "RESOURCE"}, {1200, "RESOURCEBIG"}, {1001, "Contact"},
                    {2000, "Ref"}, {14, "SysRef"}};
    auto ids = [&](long option) {
        std::vector<long> out;
        tqCollection* list = cache->listAttrGroups(option, 1);
        PDefCollectionKYT::forEach<tqAttrGroupDef>(list, [&](tqAttrGroupDef* g) {
            out.push_back(static_cast<TQAttrGroupDefKYT*>(g)->getID());
        });
        // Just the collection is deleted: caching is on and the listing is read-only, so the
        // groups in it still belong to the cache.
        delete list;
        return out;
    };
    // Reference groups are marked on the cached objects before any listing.
    int mustDelete = 0;
    // The marks are set through read-only pointers to the held objects. They show up in the
    // listings because those give out the same objects, not fresh ones from the server.
    cache->getAttrGroup(2000L, 1, &mustDelete)->setReferenceAttributeGroup(1);
    cache->getAttrGroup(14L, 1, &mustDelete)->setReferenceAttributeGroup(1);
    struct Case {
        long option;
        std::vector<long> ids;
    };
    // Read from the rows: 96 gives the ids from 1000 up and 97 those below; 99 gives the marked
    // groups, split by 101 and 102 into low and high; 103 and 104 split the unmarked ones the same
    // way. 107 picks RESOURCEMGR alone, without RESOURCE or RESOURCEBIG, and 108 adds the unmarked
    // high ids to it. The numbers in between and just outside give an empty list.
    for (const Case& c : std::vector<Case>{{95, {5, 12, 13, 1200, 1001, 2000, 14}},
                                           {96, {1200, 1001, 2000}},
                                           {97, {5, 12, 13, 14}},
                                           {99, {2000, 14}},
                                           {101, {14}},
                                           {102, {2000}},
                                           {103, {5, 12, 13}},
                                           {104, {1200, 1001}},
                                           {107, {12}},
                                           {108, {12, 1200, 1001}},
                                           {98, {}},
                                           {100, {}},
                                           {105, {}},
                                           {106, {}},
                                           {94, {}},
                                           {109, {}}})
        EXPECT_EQ(ids(c.option), c.ids) << c.option;
}

TEST_F(CacheTest, ChangesKeepALoadedCacheInStep) {
    delete cache->getAttr("X");
    auto* attr = new TQAttrDefKYT(&ds);
    attr->setName("Fresh");
    cache->addAttr(attr);
    // The id is read after the add, because the add sets it on the caller's object.
    const long id = attr->getIntId();
    TQAttrDefKYT* found = cache->getAttr("Fresh");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->getIntId(), id);
    delete found;
    attr->setName("Renamed");
    cache->updateAttr(attr);
    // An update has to drop the old name as well as enter the new one. The read-only look-up tests
    // the map itself, since it does not fall back to the server on a miss.
    EXPECT_EQ(cache->retrieveAttrInternal("Fresh", -1, 1), nullptr);
    found = cache->getAttr(id);
    EXPECT_EQ(str(found->getName()), "Renamed");
    delete found;
    cache->delAttr(attr);
    EXPECT_EQ(cache->retrieveAttrInternal(nullptr, id, 1), nullptr);
    delete attr;
    // Add, rename and delete were applied to the loaded cache, so the one listing from the start
    // was enough.
    EXPECT_EQ(store.calls("listAttrsByCaller"), 1);

    int mustDelete = 0;
    EXPECT_NE(cache->getAttrGroup("Addr", 1, &mustDelete), nullptr);
    TQAttrGroupDefKYT group(&ds);
    group.setName("NewGroup");
    const long groupId = cache->addAttrGroup(&group);
    TQAttrGroupDefKYT* held = cache->getAttrGroup(groupId, 1, &mustDelete);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(mustDelete, 0);
    // The caller's group is renamed, but held keeps NewGroup: the cache keeps an object of its own
    // and not the one passed in.
    group.setName("Other");
    cache->updateAttrGroup(&group);
    EXPECT_EQ(str(held->getName()), "NewGroup");  // the old object is retired, not freed
    long n = 0;
    EXPECT_EQ(namesOf(cache->listAttrGroupNames(n), n).back(), "Other");
    cache->delAttrGroup(&group);
    EXPECT_EQ(cache->getAttrGroup("Other", 1), nullptr);
    EXPECT_EQ(store.calls("listAttrGroupByCaller"), 2);  // the load, and the miss by name
}

TEST_F(CacheTest, AFailedLoadLeavesTheKindEmptyAndTheNextOneWorks) {
    // The failure hits the first load alone. The look-up after it must load again, so a failed
    // load may not leave the kind marked as loaded.
    store.failOnce("listAttrsByCaller");
    EXPECT_THROW(cache->getAttr("X"), TQDatastoreError);
    TQAttrDefKYT* x = cache->getAttr("X");
    ASSERT_NE(x, nullptr);
    delete x;
    // The number 7 is taken already, so the second entry breaks the unique key halfway through the
    // load. What had been entered by then must be dropped, or the load after pop_back would meet
    // its own leftovers and fail too.
    store.attrs.push_back({7, "Twin"});  // a listing that cannot be held
    cache->clear();
    EXPECT_THROW(cache->getAttr("X"), TQUsageError);
    store.attrs.pop_back();
    x = cache->getAttr("X");
    ASSERT_NE(x, nullptr);
    delete x;
}

TEST_F(CacheTest, KeywordLoadsRetryAndKeepEntriesAddedMeanwhile) {
    store.failOnce("loadNLSKeywordHashTables");
    EXPECT_THROW(cache->retrieveID(13, "ClaimsOnly"), TQDatastoreError);
    // The loaded flag may be set only once a load has succeeded; otherwise the look-ups below
    // would search an empty table.
    EXPECT_EQ(cache->isACLKeywordsLoaded(), 0);
    // Keyword look-ups use the loaded table whether caching is 1 or 0, unlike attributes.
    for (long caching : {1L, 0L}) {
        ds.caching = caching;
        EXPECT_EQ(cache->retrieveID(13, " ClaimsOnly "), 1500);
        EXPECT_EQ(str(cache->retrieveName(13, 3)), "KYTPUBLIC");
    }
    // The two loads are the failed one and the one that worked; no single name was asked for.
    EXPECT_EQ(store.calls("loadNLSKeywordHashTables"), 2);
    EXPECT_EQ(store.calls("retrieveID"), 0);

    // Class 5 is not loaded; an entry added now must not break its load.
    EXPECT_EQ(cache->retrieveID(2, "Claim"), 1000);
    store.compTypes = {{1010, 1000, "Witness"}};
    // This entry is in the table before class 5 is loaded, and the listing brings the same code
    // and name again. The load has to accept that pair and still finish, which the loaded flag
    // below confirms.
    cache->addToKeywordCache(5, 1010, "Witness");
    EXPECT_EQ(cache->retrieveID(5, "Witness"), 1010);
    EXPECT_EQ(cache->isCompTypeKeywordsLoaded(), 1);
    EXPECT_EQ(cache->retrieveID(7, "Anything"), -1);
}

// The hook runs in the middle of addAttr, at a point where the cache's lock is held. It checks
// both sides of the lock: another thread has to wait, while the same thread may enter again, which
// a plain mutex would turn into a deadlock.
TEST_F(CacheTest, ACallBackReentersWhileAnotherThreadWaits) {
    std::atomic<int> inside{0};
    std::atomic<int> release{0};
    long otherId = 0;
    std::thread other;
    factory->duringCall = "addAttr";
    factory->during = [&](PDatastoreDefCacheKYT* c) {
        inside = 1;
        other = std::thread([&] { otherId = cache->retrieveID(2, "Claim"); });
        // The other thread cannot pass the lock while this call holds it.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Still 0 means that the other thread's look-up has not returned; it ends with 1000 once
        // addAttr has let go.
        EXPECT_EQ(otherId, 0);
        EXPECT_EQ(c->retrieveID(13, "KYTPUBLIC"), 3);  // same thread: re-enters
        release = 1;
    };
    TQAttrDefKYT attr(&ds);
    attr.setName("Fresh");
    cache->addAttr(&attr);
    // Joined before otherId is read, so that the thread's write is complete and visible here.
    other.join();
    EXPECT_EQ(inside, 1);
    EXPECT_EQ(otherId, 1000);
}

// The writer replaces both entries 200 times while this thread reads the objects it got before.
// Those objects must stay alive and unchanged, so a replaced entry is retired and not freed.
TEST_F(CacheTest, ReadOnlyResultsStayReadableWhileAnotherThreadChangesThem) {
    int mustDelete = 0;
    TQAttrDefKYT* held = cache->retrieveAttrInternal("Amount", -1, 1, &mustDelete);
    TQAttrGroupDefKYT* group = cache->getAttrGroup("Contact", 1, &mustDelete);
    ASSERT_NE(held, nullptr);
    ASSERT_NE(group, nullptr);
    std::thread writer([&] {
        TQAttrDefKYT change(&ds);
        change.setGroupMemberId(1100);
        change.setName("Amount");
        TQAttrGroupDefKYT groupChange(&ds);
        groupChange.setName("Contact");
        groupChange.setID(1001);
        for (int i = 0; i < 200; ++i) {
            cache->updateAttr(&change);
            cache->updateAttrGroup(&groupChange);
        }
    });
    long reads = 0;
    for (int i = 0; i < 2000; ++i) reads += str(held->getName()).size() + str(group->getName()).size();
    writer.join();
    // Amount has 6 letters and Contact 7, so each round adds 13 and the sum is 26000. A name that
    // changed its length during the run would show.
    EXPECT_EQ(reads, 2000 * 13);
    // Comes after the join and after the last read of held and group, which are not used again.
    cache->clear();
}

// The codes are 0 for a good name, 1 for null, empty or a character that is not allowed, 2 for too
// long and 3 for a bad first character. Fifteen characters pass and sixteen do not. The mixed
// cases fix the order of the checks: the long name starting with 9 gives 3, and the long one
// ending in a hyphen gives 1, so length is judged last.
TEST_F(CacheTest, NameChecks) {
    struct Case {
        const char* name;
        int code;
    };
    for (const Case& c : std::vector<Case>{{"", 1},
                                           {nullptr, 1},
                                           {"ABCDEFGHIJKLMNO", 0},
                                           {"ABCDEFGHIJKLMNOP", 2},
                                           {"_abc", 3},
                                           {"9abcdefghijklmnopq", 3},
                                           {"ab c", 1},
                                           {"ab-c", 1},
                                           {"abc\xc3\xa9", 1},
                                           {"abcdefghijklmnop-", 1},
                                           {"a_1", 0}})
        EXPECT_EQ(cache->isValidName(c.name), c.code) << (c.name ? c.name : "null");
    // Letter case is ignored but the whole word must match: SELECTED and SELECT with a trailing
    // blank are not keywords.
    for (const char* word : {"select", "PctFree", "VARCHAR2", "WITH"}) EXPECT_EQ(cache->isOracleKeyword(word), 1) << word;
    for (const char* word : {"SELECTED", "SELECT ", "", "CLAIM"}) EXPECT_EQ(cache->isOracleKeyword(word), 0) << word;
    // The word list is not part of what clear() empties.
    cache->clear();
    EXPECT_EQ(cache->isOracleKeyword("table"), 1);
}

TEST_F(CacheTest, DescriptionsAskForOneKeywordInTheLanguage) {
    // The key is class, code and language. A language without a text gives an empty string rather
    // than an error, and each request costs one server call.
    store.descriptions = {{"2/1000/FRA", "Sinistre"}};
    EXPECT_EQ(str(cache->retrieveDesc(2, 1000, "FRA")), "Sinistre");
    EXPECT_EQ(str(cache->retrieveDesc(2, 1000, "DEU")), "");
    EXPECT_EQ(store.calls("listNLSKeyword"), 2);
}

TEST_F(CacheTest, LinkSemanticAndXDOChangesMatchTheNumberBeforeTheName) {
    TQSemanticTypeDefKYT* evidence = cache->getSemanticType("Evidence");
    ASSERT_NE(evidence, nullptr);
    evidence->setName("Proof");
    // The entry is found by its number, 1600, because its name has already changed on the caller's
    // object. Matching by name would leave Evidence behind, and the -1 below shows that it is
    // gone.
    cache->updateSemanticType(evidence);
    EXPECT_EQ(cache->retrieveID(14, "Evidence"), -1);
    EXPECT_EQ(cache->retrieveID(14, "Proof"), 1600);
    delete evidence;

    TQXDOClassificationDefKYT* scan = cache->getXDOClass("Scan");
    ASSERT_NE(scan, nullptr);
    scan->setName("Scanned");
    cache->updateXDOClass(scan);  // above 999: the server gives a new id
    EXPECT_NE(scan->getId(), 1400);
    long n = 0;
    // Although the id changed, the list has Scanned in place of Scan and not beside it.
    EXPECT_EQ(namesOf(cache->listXDOClassNames(n), n), (Names{"Scanned", "Small"}));
    delete scan;
    const long before = store.totalCalls();
    EXPECT_EQ(cache->getXDOClass(-1L), nullptr);
    EXPECT_EQ(store.totalCalls(), before);

    TQLinkTypeDefKYT* cites = cache->getLinkType("Cites");
    cites->setName("Quotes");
    cache->updateLinkType(cites);
    delete cites;
    EXPECT_EQ(cache->getLinkType("Cites"), nullptr);
    TQLinkTypeDefKYT* quotes = cache->getLinkType(1700L);
    EXPECT_EQ(str(quotes->getName()), "Quotes");
    delete quotes;
    // The rename, the miss on Cites and the look-up by number were served from one listing.
    EXPECT_EQ(store.calls("listLinkTypes"), 1);
}

TEST_F(CacheTest, EventsGoToTheServerWhateverTheOption) {
    TQEventTypeDefKYT type;
    // The code set here is not kept: the add writes the server's 1000 back into the object.
    type.setCode(77);
    type.setName("Opened");
    cache->addEventType(&type);
    EXPECT_EQ(type.getCode(), 1000);
    TQEventTypeDefKYT* found = cache->getEventType(" Opened ");
    ASSERT_NE(found, nullptr);
    delete found;
    for (long code : {1L, 1L, 2L}) {
        TQEventDefKYT e;
        e.setCode(code);
        e.setItemId("ITEM1");
        cache->writeEvent(&e);
    }
    // The cardinality is read first, since the list is taken apart afterwards. The events, the
    // iterator and the list are the caller's to delete.
    auto count = [](TQSequentialCollection* list) {
        const long n = list->cardinality();
        tqIterator* it = list->createIterator();
        while (it->more()) delete static_cast<TQEventDefKYT*>(it->next()->value());
        delete it;
        delete list;
        return n;
    };
    // The number is a limit and 0 means no limit: of three events written, 0 gives three and 2
    // gives two. The code is the first argument of retrieveEvent, and code 1 was written twice.
    EXPECT_EQ(count(cache->listEvents(0)), 3);
    EXPECT_EQ(count(cache->listEvents(2)), 2);
    EXPECT_EQ(count(cache->retrieveEvent(1, 0)), 2);
    EXPECT_EQ(count(cache->listEvents("NONE", 0)), 0);
    long n = 0;
    EXPECT_EQ(namesOf(cache->listEventTypeNames(n), n), (Names{"Opened"}));
}

namespace {

// Counts the workers it makes and those deleted; refuses at the fourth.
struct CountingFactory : PDefWorkerFactoryKYT {
    int made = 0;
    PItemTypeViewDefImpKYT* makeViews(tqDatastore* ds, PDatastoreDefCacheKYT* cache, PItemTypeDefImpKYT* types) override {
        ++made;
        return PDefWorkerFactoryKYT::makeViews(ds, cache, types);
    }
};

}  // namespace

TEST_F(CacheTest, AWorkerRefusingTheDatastoreLeavesNoCache) {
    ds.connected = 0;
    CountingFactory counting;
    // Under AddressSanitizer a worker left behind shows as a leak.
    EXPECT_EQ(errorOf<TQDatastoreError>([&] { PDatastoreDefCacheKYT c(&ds, counting); }), 310u);
    // The second form passes no factory, so the constructor takes the one the scope has put in
    // place. It must fail in the same way.
    EXPECT_EQ(errorOf<TQDatastoreError>([&] {
                  PDefWorkerFactoryKYT::Scope scope(factory);
                  PDatastoreDefCacheKYT c(&ds);
              }),
              310u);
}

// An ACL code the server cannot name is asked for once, however many items
// carry it; a name added for it later is found, and a clear asks again.
TEST_F(CacheTest, AnACLCodeWithoutANameIsAskedForOnce) {
    const long before = store.calls("retrieveName");
    for (int item = 0; item < 3; ++item) EXPECT_EQ(str(cache->retrieveName(13, 4242)), "") << item;
    EXPECT_EQ(store.calls("retrieveName"), before + 1);
    EXPECT_EQ(str(cache->retrieveName(13, 1500)), "ClaimsOnly");   // named codes as before
    EXPECT_EQ(cache->retrieveID(13, ""), -1);                       // the kept miss names nothing
    cache->addToKeywordCache(13, 4242, "LateComers");
    EXPECT_EQ(str(cache->retrieveName(13, 4242)), "LateComers");
    EXPECT_EQ(cache->retrieveID(13, "LateComers"), 4242);
    // The added name was served from the cache, so the count has not moved since the first miss.
    EXPECT_EQ(store.calls("retrieveName"), before + 1);
    cache->clearNLSKeywordsCache();
    EXPECT_EQ(str(cache->retrieveName(13, 4243)), "");
    EXPECT_EQ(str(cache->retrieveName(13, 4243)), "");
    // After the clear, the first request for 4243 costs one call and the second none.
    EXPECT_EQ(store.calls("retrieveName"), before + 2);
}

TEST_F(CacheTest, TheKeywordCacheKeepsClassesApartAndFirstNames) {
    // The view has the same code as the item type, so the class must be part of the key to keep
    // both names.
    store.views = {{1000, 1000, "ClaimView"}};
    EXPECT_EQ(str(cache->retrieveName(2, 1000)), "Claim");
    EXPECT_EQ(str(cache->retrieveName(18, 1000)), "ClaimView");  // same code, another class
    cache->addToKeywordCache(2, 1000, "Other");
    EXPECT_EQ(str(cache->retrieveName(2, 1000)), "Claim");  // never overwritten
    cache->removeFromKeywordCache(2, 4242, "Nothing");     // not cached: nothing happens
    // Removing one entry does not unload the class. The next look-up therefore asks for that one
    // name and does not load the table again.
    cache->removeFromKeywordCache(2, 1000, "Claim");
    const long before = store.calls("retrieveName");
    EXPECT_EQ(str(cache->retrieveName(2, 1000)), "Claim");  // from the server again
    EXPECT_EQ(store.calls("retrieveName"), before + 1);

    cache->clearNLSKeywordsCache();
    for (short keywordClass : {2, 3, 5, 13, 18}) EXPECT_EQ(cache->isKeywordCacheLoaded(keywordClass), 0);
    EXPECT_EQ(cache->isKeywordCacheLoaded(7), 0);

    // Starts at -1, so the 0 below shows that the count is written even when null is returned.
    long n = -1;
    EXPECT_EQ(cache->listNLSKeywordNames(7, n), nullptr);  // the server answers no vector
    EXPECT_EQ(n, 0);
    EXPECT_EQ(namesOf(cache->listNLSKeywordNames(13, n), n), (Names{"KYTPUBLIC", "ClaimsOnly"}));
}

TEST_F(CacheTest, SharedHelpers) {
    // Blanks around a name are ignored, while letter case counts.
    EXPECT_EQ(cache->isSameName(" Claim ", "Claim"), 1);
    EXPECT_EQ(cache->isSameName("claim", "Claim"), 0);
    // The cast chooses the overload, since a bare nullptr would fit both collection types. A null
    // collection and an empty one both answer null.
    EXPECT_EQ(cache->getObjectFromPKeyColl(static_cast<PKeyLongCollection*>(nullptr), 1), nullptr);
    PKeyStringCollection empty(0, 1);
    EXPECT_EQ(cache->getObjectFromPKeyColl(&empty, "x"), nullptr);
    EXPECT_EQ(cache->cacheIsOn(), 1);
    ds.connected = 0;
    EXPECT_EQ(vlotest::errorOf<TQDatastoreError>([&] { cache->checkConnected(); }), 310u);
    // Set back because the calls below need a connected datastore.
    ds.connected = 1;

    // The temporary caches belong to the caller. Making them loads the kinds first, which accounts
    // for one of the two attribute listings counted at the end.
    std::unique_ptr<PTempAttrDefCacheKYT> attrs(cache->createTempAttrDefCache());
    EXPECT_EQ(attrs->attrs()->cardinality(), 4);
    std::unique_ptr<PTempAttrGroupDefCacheKYT> groups(cache->createTempAttrGroupDefCache());
    EXPECT_EQ(groups->groups()->cardinality(), 4);

    // After clear() every kind loads again at its next look-up.
    cache->clear();
    delete cache->getAttr("X");
    delete cache->getSemanticType(1L);
    EXPECT_EQ(store.calls("listAttrsByCaller"), 2);
    // Semantic types had not been needed before the clear, so theirs is the first listing.
    EXPECT_EQ(store.calls("listSemanticTypes"), 1);
}
