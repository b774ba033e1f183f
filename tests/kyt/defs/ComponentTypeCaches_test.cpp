// The cache maintenance that component types share with their subclasses:
// storing, starting afresh and looking up in each cache, the read-only
// listing of children, the parent's ownership flag; and the view's and
// the configuration root's slots that subclasses override.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ConnectedDefsFixture.h"
#include "ErrorOf.h"
#include "PDefCollectionKYT.h"
#include "TQAttrDefKYT.h"
#include "TQComponentTypeAttrGroupDefKYT.h"
#include "TQComponentTypeDefKYT.h"
#include "TQComponentTypeIndexDefKYT.h"
#include "TQComponentTypeViewDefKYT.h"
#include "TQConfigurationMgmtKYT.h"
#include "TQForeignKeyDefKYT.h"
#include "TQLSConfigurationMgmtKYT.h"
#include "TQRMConfigurationMgmtKYT.h"

using defstest::ConnectedDefsTest;
using vlotest::errorOf;

namespace {

std::string str(TQString s) { return std::string((char*)s); }

// A subclass, which is who may call the helpers.
class Subclass : public TQComponentTypeDefKYT {
public:
    using TQComponentTypeDefKYT::TQComponentTypeDefKYT;
    using TQComponentTypeDefKYT::addComponentTypeIndexToCache;
    using TQComponentTypeDefKYT::addEntityAttrGroupToCache;
    using TQComponentTypeDefKYT::addEntityAttrToCache;
    using TQComponentTypeDefKYT::addForeignKeyToCache;
    using TQComponentTypeDefKYT::addSubEntityToCache;
    using TQComponentTypeDefKYT::checkAlreadyExist;
    using TQComponentTypeDefKYT::getComponentTypeIndexFromCache;
    using TQComponentTypeDefKYT::getEntityAttrFromCache;
    using TQComponentTypeDefKYT::getEntityAttrGroupFromCache;
    using TQComponentTypeDefKYT::getForeignKeyFromCache;
    using TQComponentTypeDefKYT::getSubEntityFromCache;
    using TQComponentTypeDefKYT::initComponentTypeIndexCache;
    using TQComponentTypeDefKYT::initEntityAttrCache;
    using TQComponentTypeDefKYT::initEntityAttrGroupCache;
    using TQComponentTypeDefKYT::initForeignKeyCache;
    using TQComponentTypeDefKYT::initSubEntityCache;
    using TQComponentTypeDefKYT::isDeleteParentRequired;
    using TQComponentTypeDefKYT::listSubEntities_RO;
    using TQComponentTypeDefKYT::setDeleteParentRequired;
};

// Returns a heap attribute. It belongs to the component type only once addEntityAttrToCache has
// returned 1; after a 0 the caller still has to delete it.
TQAttrDefKYT* attr(const char* name, long memberId) {
    auto* a = new TQAttrDefKYT();
    a->setName(name);
    a->setGroupMemberId(memberId);
    return a;
}

TQComponentTypeAttrGroupDefKYT* group(const char* name, long id) {
    auto* g = new TQComponentTypeAttrGroupDefKYT();
    g->setName(name);
    g->setID(id);
    return g;
}

// Reads the names in list order and deletes neither the elements nor the collection.
std::vector<std::string> namesOf(tqCollection* list) {
    std::vector<std::string> out;
    PDefCollectionKYT::forEach<tqEntityDef>(list, [&](tqEntityDef* e) { out.push_back(str(e->getName())); });
    return out;
}

}  // namespace

TEST(ComponentTypeCaches, AttributesAreStoredOncePerIdAndFoundByNameOrMemberId) {
    Subclass comp;
    EXPECT_EQ(comp.getEntityAttrFromCache("Amount"), nullptr);   // no cache yet
    TQAttrDefKYT* amount = attr("Amount", 1100);
    ASSERT_EQ(comp.addEntityAttrToCache(amount), 1);
    // Another name under the same member id 1100. The id decides, so the twin is refused, "Total"
    // cannot be found, and the unique_ptr frees it.
    std::unique_ptr<TQAttrDefKYT> twin(attr("Total", 1100));
    EXPECT_EQ(comp.addEntityAttrToCache(twin.get()), 0);   // the same id: not stored, still the caller's
    EXPECT_EQ(comp.getEntityAttrFromCache("Amount"), amount);
    EXPECT_EQ(comp.getEntityAttrFromCache(1100L), amount);
    EXPECT_EQ(comp.getEntityAttrFromCache("Total"), nullptr);
    EXPECT_EQ(comp.getEntityAttrFromCache(7L), nullptr);
    // Set by hand so that the reset below is visible: starting afresh also clears the mark that
    // the attributes were retrieved, or the emptied cache would pass for a complete one. The
    // attribute pointer must not be used after this.
    comp.setEntityAttrRetrieved(1);
    comp.initEntityAttrCache();   // deletes what it held
    EXPECT_EQ(comp.entityAttrsRetrieved(), 0);
    EXPECT_EQ(comp.getEntityAttrFromCache("Amount"), nullptr);
}

TEST(ComponentTypeCaches, GroupsAreFoundFromTheLastHeld) {
    Subclass comp;
    EXPECT_EQ(comp.getEntityAttrGroupFromCache(1200L), nullptr);
    // Unlike attributes, two groups of the same name are both kept. The look-up by name gives the
    // one added last, while the ids 1200 and 1201 still tell them apart.
    TQComponentTypeAttrGroupDefKYT* first = group("Address", 1200);
    TQComponentTypeAttrGroupDefKYT* second = group("Address", 1201);
    comp.addEntityAttrGroupToCache(first);
    comp.addEntityAttrGroupToCache(second);
    EXPECT_EQ(comp.getEntityAttrGroupFromCache("Address"), second);
    EXPECT_EQ(comp.getEntityAttrGroupFromCache(1200L), first);
    EXPECT_EQ(comp.getEntityAttrGroupFromCache("Contact"), nullptr);
    comp.setEntityAttrGroupRetrieved(1);
    // Even a look-up by id finds nothing afterwards, and the caches need no set-up before being
    // asked.
    comp.initEntityAttrGroupCache();
    EXPECT_EQ(comp.getEntityAttrGroupFromCache(1201L), nullptr);
}

TEST(ComponentTypeCaches, ChildrenAreFoundByExactNameOrIdAndANewTwinIsRefused) {
    Subclass comp;
    EXPECT_EQ(comp.getSubEntityFromCache("Witness"), nullptr);
    auto* witness = new TQComponentTypeDefKYT();
    witness->setName("Witness");
    witness->setIntId(1010);
    // Adding a child is enough for hasSubEntities to report it; no server listing is needed.
    comp.addSubEntityToCache(witness);
    EXPECT_EQ(comp.hasSubEntities(), 1);
    EXPECT_EQ(comp.getSubEntityFromCache("Witness"), witness);
    EXPECT_EQ(comp.getSubEntityFromCache("WITNESS"), nullptr);   // exactly
    EXPECT_EQ(comp.getSubEntityFromCache(1010L), witness);
    // checkAlreadyExist has three outcomes: 1 for a child that is held and has an id, 0 for a name
    // not held, and an exception for a new child whose name is already taken.
    EXPECT_EQ(comp.checkAlreadyExist(witness), 1);
    auto* draft = new TQComponentTypeDefKYT();   // not on the server yet
    draft->setName("Draft");
    comp.addSubEntityToCache(draft);
    // Neither this one nor the held "Draft" has an id, so nothing shows them to be the same child,
    // and the equal name is refused with 4011.
    TQComponentTypeDefKYT fresh;   // another new one of a held name
    fresh.setName("Draft");
    EXPECT_EQ(errorOf<TQAlreadyExistException>([&] { comp.checkAlreadyExist(&fresh); }), 4011u);
    TQComponentTypeDefKYT other;
    other.setName("Payment");
    EXPECT_EQ(comp.checkAlreadyExist(&other), 0);
    // As with attributes, the retrieved mark is set first to show that emptying the cache clears
    // it too.
    comp.setSubEntityRetrieved(1);
    comp.initSubEntityCache();
    EXPECT_EQ(comp.isSubEntityRetrieved(), 0);
    EXPECT_EQ(comp.getSubEntityFromCache(1010L), nullptr);
}

TEST(ComponentTypeCaches, IndexesAndForeignKeysAreKeptAndFoundByName) {
    Subclass comp;
    EXPECT_EQ(comp.getForeignKeyFromCache("FK_POLICY"), nullptr);
    // A null key leaves the cache as it was, so hasForeignKeys still answers 0.
    comp.addForeignKeyToCache(nullptr);   // ignored
    EXPECT_EQ(comp.hasForeignKeys(), 0);
    auto* key = new TQForeignKeyDefKYT();
    key->setConstraintName("FK_POLICY");
    // The key is handed over and not deleted by the test. It is found by its constraint name.
    comp.addForeignKeyToCache(key);
    EXPECT_EQ(comp.hasForeignKeys(), 1);
    EXPECT_EQ(comp.getForeignKeyFromCache("FK_POLICY"), key);
    EXPECT_EQ(comp.getForeignKeyFromCache("FK_OTHER"), nullptr);
    comp.initForeignKeyCache();
    EXPECT_EQ(comp.getForeignKeyFromCache("FK_POLICY"), nullptr);

    auto* index = new TQComponentTypeIndexDefKYT();
    index->setName("ClaimByAmount");
    // Indexes follow the same pattern as foreign keys: stored, found by name, and no longer found
    // once the cache has been started afresh.
    comp.addComponentTypeIndexToCache(index);
    EXPECT_EQ(comp.getComponentTypeIndexFromCache("ClaimByAmount"), index);
    EXPECT_EQ(comp.getComponentTypeIndexFromCache("ClaimByDate"), nullptr);
    comp.initComponentTypeIndexCache();
    EXPECT_EQ(comp.getComponentTypeIndexFromCache("ClaimByAmount"), nullptr);
}

// A parent marked as the component type's own goes with it (the sanitizer
// reports the leak otherwise); one not marked stays the caller's.
TEST(ComponentTypeCaches, TheDeleteParentFlagSaysWhoOwnsTheParent) {
    // Lives outside the block on purpose: the child is destroyed first, and the name check after
    // the block reads the parent again. Setting a parent does not in itself turn the flag on.
    TQComponentTypeDefKYT kept;
    {
        Subclass comp;
        EXPECT_EQ(comp.isDeleteParentRequired(), 0);
        comp.setParent(&kept);
        EXPECT_EQ(comp.isDeleteParentRequired(), 0);
    }
    EXPECT_EQ(str(kept.getName()), "");   // still alive
    Subclass owner;
    // Nothing else holds this parent, so without the flag set on the next line it would never be
    // deleted.
    owner.setParent(new TQComponentTypeDefKYT());
    owner.setDeleteParentRequired(1);
    EXPECT_EQ(owner.isDeleteParentRequired(), 1);
}

// The read-only listing answers held children: the server's listing is
// kept whole, so another filter is answered from the cache.
TEST_F(ConnectedDefsTest, TheReadOnlyListingAnswersHeldChildren) {
    Subclass claim(&ds());
    // Name and id are set by hand, as the object was not read from the server; the listing needs
    // them to find the children of "Claim".
    claim.setName("Claim");
    claim.setIntId(1000);
    int mustDelete = 1;
    // Two kinds of ownership meet here: the collection is the caller's and goes into a unique_ptr,
    // while the flag of 0 says that the children in it stay with the component type.
    std::unique_ptr<tqCollection> all(claim.listSubEntities_RO(112, mustDelete));
    EXPECT_EQ(mustDelete, 0);
    const std::vector<std::string> names = namesOf(all.get());
    ASSERT_FALSE(names.empty());
    // Compares addresses: the listed children are the cached objects themselves and not copies, so
    // they must not be used after the cache is emptied.
    PDefCollectionKYT::forEach<tqEntityDef>(all.get(), [&](tqEntityDef* child) {
        EXPECT_EQ(claim.getSubEntityFromCache(str(child->getName()).c_str()), child);
    });
    EXPECT_EQ(claim.isSubEntityRetrieved(), 1);
    // Counts calls of every kind, so an unchanged total shows that the second listing did not
    // reach the server at all.
    const long reads = store.totalCalls();
    // Asks with 113 where the first listing used 112. Only "ClaimVer" passes, and the last check
    // makes sure that the filter narrowed the result and not the held set.
    std::unique_ptr<tqCollection> generated(claim.listSubEntities_RO(113, mustDelete));
    EXPECT_EQ(store.totalCalls(), reads);
    EXPECT_EQ(namesOf(generated.get()), (std::vector<std::string>{"ClaimVer"}));
    EXPECT_EQ(claim.getSubEntitiesFromMemory().size(), names.size());   // nothing dropped
}

// Option 71 is read for its check at every listing, also when the held
// children answer without the server.
TEST_F(ConnectedDefsTest, TheReadOnlyListingRefusesAnUnknownCachingValue) {
    Subclass claim(&ds());
    claim.setName("Claim");
    claim.setIntId(1000);
    int mustDelete = 1;
    delete claim.listSubEntities_RO(112, mustDelete);   // the children are held from here
    // Makes the datastore report 2 for the caching option. The children are already held, so the
    // listing could answer from memory, but it must still refuse with 313.
    ds().forcedCaching = 2;
    EXPECT_EQ(errorOf<TQUsageError>([&] { delete claim.listSubEntities_RO(112, mustDelete); }), 313u);
    // Returns the fixture's datastore to its normal answer before the test ends.
    ds().forcedCaching = -1;
}

TEST(ComponentTypeCaches, TheReadOnlyListingNeedsAConnection) {
    // Without a datastore the listing throws 310 and does not return an empty collection.
    Subclass loose;
    int mustDelete = 1;
    EXPECT_EQ(errorOf<TQDatastoreError>([&] { loose.listSubEntities_RO(112, mustDelete); }), 310u);
}

TEST(ComponentTypeCaches, AViewHasSubViewsWhenItsComponentTypeHasChildren) {
    TQComponentTypeViewDefKYT view;
    EXPECT_EQ(view.hasSubEntityViews(), 0);
    // The view makes the child itself and then takes it in, so the test has nothing to delete.
    view.addSubEntity(view.createSubEntity());
    EXPECT_EQ(view.hasSubEntityViews(), 1);
}

// The configuration objects are reached through slots a subclass may
// take over; the root makes each once and owns it.
TEST_F(ConnectedDefsTest, TheConfigurationRootHandsOutItsObjectsThroughVirtualSlots) {
    // Counts each request and then leaves the work to the base class, which shows that an override
    // can step in without making the objects itself.
    struct Counting : TQConfigurationMgmtKYT {
        using TQConfigurationMgmtKYT::TQConfigurationMgmtKYT;
        int asked = 0;
        TQLSConfigurationMgmtKYT* lsConfigurationMgmt() override {
            ++asked;
            return TQConfigurationMgmtKYT::lsConfigurationMgmt();
        }
        TQRMConfigurationMgmtKYT* rmConfigurationMgmt() override {
            ++asked;
            return TQConfigurationMgmtKYT::rmConfigurationMgmt();
        }
    };
    Counting counting(&ds());
    // The calls go through a reference to the base class, so they reach the counters only by
    // virtual dispatch.
    TQConfigurationMgmtKYT& root = counting;
    TQLSConfigurationMgmtKYT* ls = root.lsConfigurationMgmt();
    ASSERT_NE(ls, nullptr);
    // The second request gives the same pointer, so the object is made once and the caller must
    // not delete it.
    EXPECT_EQ(root.lsConfigurationMgmt(), ls);
    TQRMConfigurationMgmtKYT* rm = root.rmConfigurationMgmt();
    ASSERT_NE(rm, nullptr);
    EXPECT_EQ(root.rmConfigurationMgmt(), rm);
    // Two requests for each of the two objects make four, so the repeated ones pass through the
    // override as well.
    EXPECT_EQ(counting.asked, 4);
}
