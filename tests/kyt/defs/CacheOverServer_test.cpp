// The definition cache over its real datastore worker and the library
// server double: attributes, NLS keywords, attribute groups, events and
// component-type indexes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../session/ConnectFixture.h"
#include "DataModelDouble.h"
#include "DefinitionDouble.h"
#include "ErrorOf.h"
#include "NLSDouble.h"
#include "PDatastoreDefCacheKYT.h"
#include "PPlainCollectionKYT.h"
#include "TQAttrGroupDefKYT.h"
#include "TQComponentTypeIndexDefKYT.h"
#include "TQEventDefKYT.h"
#include "TQEventTypeDefKYT.h"
#include "TQSequentialCollection.h"
#include "TQAttrDefKYT.h"
#include "TQDatastoreKYT.h"
#include "TQException.h"
#include "TQNLSKeywordDefKYT.h"
#include "RecordedCalls.h"

namespace {

// Answers option 71 from a plain field and passes the other options on to the real datastore. A
// test can thus switch caching in the middle of a run, and the cache notices at its next look-up.
class OptionDatastore : public TQDatastoreKYT {
public:
    OptionDatastore() : TQDatastoreKYT("") {}
    long caching = 1;
    void getOption(long option, TQAny& value) override {
        if (option == 71) value = caching;
        else TQDatastoreKYT::getOption(option, value);
    }
};

class CacheOverServerTest : public kyttest::ConnectTest {
protected:
    // The cache is built on this datastore's bare pointer, so the datastore must outlive it.
    // TearDown keeps to that by resetting the cache first, then disconnecting, then releasing the
    // datastore.
    std::unique_ptr<OptionDatastore> ds;
    std::unique_ptr<PDatastoreDefCacheKYT> cache;

    void SetUp() override {
        kyttest::ConnectTest::SetUp();
        // The double's scripts are not tied to a fixture object, so leftovers are cleared before
        // this test's rows go in.
        lsdouble::clearScripts();
        lsdouble::addNLS();
        // The first field of each row is the id the attribute is later found by. The second row's
        // 384 is read back below as type 7.
        lsdouble::addAttributes({{1100, 448, 40, 0, 0, "Amount", "amount"}, {1101, 384, 10, 0, 0, "Filed", "filed"}});
        ds = std::make_unique<OptionDatastore>();
        ds->connect("VLOLIB", "alice", "secret1", "LANG=ENU");
        cache = std::make_unique<PDatastoreDefCacheKYT>(ds.get());
        // Forgets the calls made while connecting, so the counts in the tests start at zero.
        tabracli::Procedures::clearCalls();
    }
    void TearDown() override {
        cache.reset();
        // A test may already have disconnected, so the state is checked first.
        if (ds->isConnected()) ds->disconnect();
        ds.reset();
        kyttest::ConnectTest::TearDown();
    }
};

TEST_F(CacheOverServerTest, AttributesLoadOnceAndChangesKeepTheCacheInStep) {
    // Three rounds by name and by id make six look-ups, yet the count below is one server call: a
    // single load serves both ways of asking. Each result is a separate object that the caller
    // deletes.
    for (int i = 0; i < 3; ++i) {
        std::unique_ptr<TQAttrDefKYT> amount(cache->getAttr("Amount"));
        ASSERT_NE(amount, nullptr);
        EXPECT_EQ(amount->getGroupMemberId(), 1100);
        std::unique_ptr<TQAttrDefKYT> filed(cache->getAttr(1101L));
        ASSERT_NE(filed, nullptr);
        EXPECT_EQ(filed->getType(), 7);
    }
    EXPECT_EQ(lsdouble::callCount("KYTGETATTRTYPE"), 1);

    TQAttrDefKYT added(ds.get());
    added.setName("Notes");
    added.setType(1);
    added.setSize(200);
    // No id is set on the new attribute; the server gives 1102, the next after 1101. Finding it by
    // name straight away shows that the change reached the cache, and the size of 200 comes back
    // as the maximum.
    cache->addAttr(&added);
    std::unique_ptr<TQAttrDefKYT> notes(cache->getAttr("Notes"));
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->getGroupMemberId(), 1102);
    EXPECT_EQ(notes->getMax(), 200);
    cache->delAttr(&added);
    EXPECT_EQ(std::unique_ptr<TQAttrDefKYT>(cache->getAttr("Notes")), nullptr);

    // With caching off each look-up goes to the server, so two of them give two calls even though
    // the attribute was loaded before.
    ds->caching = 0;
    tabracli::Procedures::clearCalls();
    for (int i = 0; i < 2; ++i) delete cache->getAttr("Amount");
    EXPECT_EQ(lsdouble::callCount("KYTGETATTRTYPE"), 2);
}

TEST_F(CacheOverServerTest, KeywordTablesAndDescriptions) {
    // Ids are counted per keyword class: the three names all get 1000. A look-up that ignored the
    // class would mix them up.
    for (auto [cls, name] : std::vector<std::pair<short, const char*>>{{2, "Claim"}, {5, "ClaimPart"}, {13, "OpenACL"}}) {
        TQNLSKeywordDefKYT k(ds.get());
        k.setClass(cls);
        k.setName(name);
        k.setDescription((std::string(name) + " described").c_str());
        cache->defineNLSKeyword(&k, 1);
    }
    tabracli::Procedures::clearCalls();
    EXPECT_EQ(cache->retrieveID(2, "Claim"), 1000);
    EXPECT_EQ(std::string(cache->retrieveName(5, 1000)), "ClaimPart");
    EXPECT_EQ(cache->retrieveID(13, "OpenACL"), 1000);
    EXPECT_EQ(cache->retrieveID(2, "Nothing"), -1);
    // Taken as a baseline after the first look-ups. The two that follow ask the other way round,
    // class 5 by name and class 2 by id, and must add no call, so a loaded table answers both
    // directions.
    const int loads = lsdouble::callCount("KYTLISTNLSKEYWRD");
    EXPECT_EQ(cache->retrieveID(5, "ClaimPart"), 1000);
    EXPECT_EQ(std::string(cache->retrieveName(2, 1000)), "Claim");
    EXPECT_EQ(lsdouble::callCount("KYTLISTNLSKEYWRD"), loads);   // from the tables
    EXPECT_EQ(std::string(cache->retrieveDesc(2, 1000, "ENU")), "Claim described");
}

// A load the server refuses leaves its kind empty and the next one reads
// again; held results stay the cache's own while caching is on.
TEST_F(CacheOverServerTest, FailedLoadsRetryAndHeldResultsReportOwnership) {
    // The scripted code meets one call only: the first look-up throws and the next one loads
    // normally. A failed load must not be remembered as an empty result.
    lsdouble::scriptReturnCode("KYTGETATTRTYPE", 7015);
    EXPECT_THROW(delete cache->getAttr("Amount"), TQException);
    int mustDelete = 1;
    // A null name selects the look-up by id, while a name with id -1 selects the look-up by name.
    // Both give the same held object, and a flag of 0 means the caller must not delete it.
    TQAttrDefKYT* held = cache->retrieveAttrInternal(nullptr, 1100, 1, &mustDelete);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(mustDelete, 0);
    EXPECT_EQ(cache->retrieveAttrInternal("Amount", -1, 1), held);
    EXPECT_EQ(cache->retrieveAttrInternal("Absent", -1, 1), nullptr);
    // One refused call and one successful one. The look-ups by name, the missing "Absent" among
    // them, were answered from the loaded set.
    EXPECT_EQ(lsdouble::callCount("KYTGETATTRTYPE"), 2);
    ds->caching = 0;
    // With caching off the same method hands out a new object and sets the flag to 1. The caller
    // then owns it, which is why it goes straight into a unique_ptr.
    std::unique_ptr<TQAttrDefKYT> own(cache->retrieveAttrInternal("Amount", -1, 1, &mustDelete));
    EXPECT_EQ(mustDelete, 1);
    EXPECT_NE(own.get(), held);
    // Caching goes back on, because the keyword part below relies on tables that stay loaded.
    ds->caching = 1;

    TQNLSKeywordDefKYT claim(ds.get());
    claim.setClass(2);
    claim.setName("Claim");
    claim.setDescription("claims");
    cache->defineNLSKeyword(&claim, 1);
    // The same rule for keywords: after the refused load the class is still marked as not loaded,
    // so the next look-up reads again. That one also passes the name with blanks around it.
    lsdouble::scriptReturnCode("KYTLISTNLSKEYWRD", 7015);
    EXPECT_THROW(cache->retrieveID(2, "Claim"), TQException);
    EXPECT_EQ(cache->isKeywordCacheLoaded(2), 0);
    EXPECT_EQ(cache->retrieveID(2, " Claim "), 1000);
    EXPECT_EQ(cache->isKeywordCacheLoaded(2), 1);
    // The first name of a code stays; a removed one is read from the server.
    cache->addToKeywordCache(2, 1000, "Other");
    EXPECT_EQ(std::string(cache->retrieveName(2, 1000)), "Claim");
    // Removal touches the cache only. The server still knows the keyword, so the next look-up
    // gives the same name but needs at least one more call.
    cache->removeFromKeywordCache(2, 1000, "Claim");
    const int loads = lsdouble::callCount("KYTLISTNLSKEYWRD");
    EXPECT_EQ(std::string(cache->retrieveName(2, 1000)), "Claim");
    EXPECT_GT(lsdouble::callCount("KYTLISTNLSKEYWRD"), loads);
}

namespace {

// Registers a name in the given class and uses it as its own description too. The order of calls
// matters, since ids are handed out in sequence within a class.
void define(PDatastoreDefCacheKYT& cache, tqDatastore* ds, short cls, const char* name) {
    TQNLSKeywordDefKYT k(ds);
    k.setClass(cls);
    k.setName(name);
    k.setDescription(name);
    cache.defineNLSKeyword(&k, 1);
}

// Counts the attributes of a group. The collection is deleted here, but the attributes in it are
// not.
long members(TQAttrGroupDefKYT* group) {
    tqCollection* attrs = group->getAttrs(90);
    const long n = attrs->cardinality();
    delete attrs;
    return n;
}

}  // namespace

TEST_F(CacheOverServerTest, GroupsLoadOnceAndChangesKeepTheCacheInStep) {
    // The second list ties attributes 1100 and 1101 to group 1000, hence the two members expected
    // below.
    lsdouble::addAttrGroups({{1000, "ADDR", "address"}}, {{1000, 1100, 1}, {1000, 1101, 2}});
    define(*cache, ds.get(), 6, "ADDR");
    define(*cache, ds.get(), 1, "Amount");
    std::unique_ptr<TQAttrGroupDefKYT> first(cache->getAttrGroup("ADDR", 0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(members(first.get()), 2);
    // Cleared after the look-up by name, so the zero below shows that the three look-ups by id are
    // served from what that one loaded.
    tabracli::Procedures::clearCalls();
    for (int i = 0; i < 3; ++i) {
        std::unique_ptr<TQAttrGroupDefKYT> again(cache->getAttrGroup(1000L, 0));
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(members(again.get()), 2);
    }
    EXPECT_EQ(lsdouble::callCount("KYTGETATTRTYPE"), 0);

    TQAttrGroupDefKYT contact(ds.get());
    contact.setName("CONTACT");
    // Handed to the group and not deleted here, unlike the group itself, which lives on the stack.
    auto* amount = new TQAttrDefKYT(ds.get());
    amount->setAttrGroupMemberName("Amount");
    contact.addAttr(amount);
    define(*cache, ds.get(), 6, "CONTACT");   // the name the server's keyword table knows
    // Returns the id the server gave, 1001, the next after the 1000 already there. The group must
    // then be found by name, and be gone again after the delete.
    const long id = cache->addAttrGroup(&contact);
    EXPECT_EQ(id, 1001);
    std::unique_ptr<TQAttrGroupDefKYT> added(cache->getAttrGroup("CONTACT", 0));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(members(added.get()), 1);
    cache->delAttrGroup(&contact);
    EXPECT_EQ(std::unique_ptr<TQAttrGroupDefKYT>(cache->getAttrGroup("CONTACT", 0)), nullptr);
}

TEST_F(CacheOverServerTest, EventsAndEventTypesAreNeverCached) {
    lsdouble::addEvents();
    define(*cache, ds.get(), 16, "Opened");
    tabracli::Procedures::clearCalls();
    // Two listings must cost two server calls, in contrast to attributes and groups. The elements
    // are deleted before the collection that holds them.
    for (int i = 0; i < 2; ++i) {
        TQSequentialCollection* types = cache->listEventTypes();
        EXPECT_EQ(types->cardinality(), 1);
        PPlainCollectionKYT::forEach<TQEventTypeDefKYT>(types, [](TQEventTypeDefKYT* t) { delete t; });
        delete types;
    }
    EXPECT_EQ(lsdouble::callCount("KYTLISTNLSKEYWRD"), 2);
    std::unique_ptr<TQEventTypeDefKYT> opened(cache->getEventType(" Opened "));
    ASSERT_NE(opened, nullptr);
    // Two events of code 1000 and one of 1001, all for the same item. Asking by code 1000
    // therefore gives two, and asking by item gives all three.
    for (long code : {1000L, 1000L, 1001L}) {
        TQEventDefKYT e(ds.get());
        e.setCode(code);
        e.setItemId("ITEM1");
        cache->writeEvent(&e);
    }
    // Uses up the list: it takes the count first, then deletes the events and the collection, so a
    // list can be passed only once.
    auto count = [](TQSequentialCollection* list) {
        const long n = list->cardinality();
        PPlainCollectionKYT::forEach<TQEventDefKYT>(list, [](TQEventDefKYT* e) { delete e; });
        delete list;
        return n;
    };
    EXPECT_EQ(count(cache->retrieveEvent(1000, 0)), 2);
    EXPECT_EQ(count(cache->listEvents("ITEM1", 0)), 3);
    // The cast selects the overload that takes a short; a plain 1 would be an int.
    EXPECT_EQ(count(cache->listEvents(short(1))), 1);
}

TEST_F(CacheOverServerTest, IndexesOfAComponentTypeAreReadOnce) {
    lsdouble::addIndexes({{1000, "IX_A", "S", "U", 1, "ITEMID", 1, "A"}, {1001, "IX_B", "S", "D", 1, "ITEMID", 1, "A"}});
    // The order decides which index belongs to which name: "Claim" is defined first and gets 1000,
    // "Policy" gets 1001, and these match the first fields of the index rows.
    define(*cache, ds.get(), 5, "Claim");
    define(*cache, ds.get(), 5, "Policy");
    tabracli::Procedures::clearCalls();
    for (int i = 0; i < 3; ++i) {
        // The collection and its indexes are new for the caller on each round, so both are deleted
        // here, while the server is asked only once. The name is copied out before its index is
        // deleted.
        tqCollection* claim = cache->listComponentTypeIndexes("Claim");
        std::vector<std::string> names;
        PPlainCollectionKYT::forEach<TQComponentTypeIndexDefKYT>(claim, [&](TQComponentTypeIndexDefKYT* x) {
            names.push_back(std::string((char*)x->getName()));
            delete x;
        });
        delete claim;
        EXPECT_EQ(names, (std::vector<std::string>{"IX_A"}));
    }
    EXPECT_EQ(lsdouble::callCount("KYTLISTINDEXONCOMP"), 1);
}

}  // namespace
