// Item types on a connected datastore: the ACL, text search, the default
// ACL choice, copies, and the relation list kept in line with the server.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ConnectedDefsFixture.h"
#include "ErrorOf.h"
#include "TQAttrDefKYT.h"
#include "TQAutoLinkDefKYT.h"
#include "TQItemTypeDefKYT.h"
#include "TQItemTypeRelationDefKYT.h"
#include "TQItemTypeViewDefKYT.h"
#include "TQSequentialCollection.h"
#include "tqIterator.h"

using defstest::ConnectedDefsTest;
using vlotest::errorOf;

namespace {

std::string str(TQString s) { return std::string((char*)s); }

TQItemTypeRelationDefKYT* relation(tqDatastore* ds, long target, const char* targetName) {
    auto* r = new TQItemTypeRelationDefKYT(ds);
    r->setSourceItemTypeID(1000);
    r->setSourceItemTypeName("Claim");
    r->setTargetItemTypeID(target);
    r->setTargetItemTypeName(targetName);
    return r;
}

std::vector<long> targetsOf(tqCollection* held) {
    std::vector<long> out;
    if (held == nullptr) return out;
    tqIterator* it = held->createIterator();
    while (it->more()) out.push_back(static_cast<TQItemTypeRelationDefKYT*>(it->next()->value())->getTargetItemTypeID());
    delete it;
    delete held;
    return out;
}

}  // namespace

TEST_F(ConnectedDefsTest, TheACLCodeResolvesOnlyOnceANameIsSet) {
    TQItemTypeDefKYT claim(&ds());
    EXPECT_EQ(claim.getItemTypeACLCode(), 3);
    EXPECT_EQ(store.calls("readID"), 0);
    claim.setItemTypeACLName("ClaimsOnly");
    EXPECT_EQ(claim.getItemTypeACLCode(), 1500);
    TQItemTypeDefKYT fresh(&ds());
    EXPECT_EQ(str(fresh.getItemTypeACLName()), "KYTPUBLIC");
}

TEST_F(ConnectedDefsTest, TextSearchNeedsAClassificationAndAFittingXDOClass) {
    TQItemTypeDefKYT plain(&ds());
    EXPECT_EQ(errorOf<TQUsageError>([&] { plain.setTextSearchable(1); }), 3937u);
    EXPECT_EQ(plain.isTextSearchable(), 0);

    TQItemTypeDefKYT bare(&ds());
    bare.setClassification(1);
    bare.setXDOClassName("ScanBareClass");
    try {
        bare.setTextSearchable(1);
        ADD_FAILURE() << "no throw";
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 3930u);
        EXPECT_NE(std::string(e.text(0)).find(", INVALID XDO CLASS IN USE FOR TEXT SEARCH"), std::string::npos);
    }
    EXPECT_EQ(bare.isTextSearchable(), 0);

    TQItemTypeDefKYT scan(&ds());
    scan.setClassification(1);
    scan.setXDOClassName("ScanTextClass");
    scan.setTextSearchable(1);
    ASSERT_EQ(scan.isTextSearchable(), 1);
    EXPECT_EQ(scan.getTextSearchAttr()->getGroupMemberId(), 20);
    scan.setTextSearchable(0);
    EXPECT_EQ(scan.isTextSearchable(), 0);

    TQItemTypeDefKYT resource(&ds());
    resource.setClassification(1);
    resource.setTextSearchable(1);  // no class yet: the text class, nothing looked up
    EXPECT_EQ(str(resource.getXDOClassName()), "TQTextKYT");
    EXPECT_EQ(store.calls("listXDOClasses"), 1);  // loaded once, then cached
}

TEST_F(ConnectedDefsTest, DefaultACLChoiceTakesZeroOrOne) {
    TQItemTypeDefKYT claim(&ds());
    EXPECT_EQ(claim.getDefaultACLChoice(), -1);
    EXPECT_EQ(errorOf<TQUsageError>([&] { claim.setDefaultACLChoice(2); }), 3634u);
    claim.setDefaultACLChoice(1);
    EXPECT_EQ(claim.getDefaultACLChoice(), 1);
}

TEST_F(ConnectedDefsTest, RetentionAndWorkflowDefaultsAreKeptAndCopied) {
    TQItemTypeDefKYT claim(&ds());
    EXPECT_EQ(claim.getDefaultRetentionUnit(), 0);
    EXPECT_EQ(claim.getDefaultItemRetention(), 0);
    EXPECT_EQ(claim.getProcessName().length(), 0u);
    EXPECT_EQ(claim.getDefaultPriority(), 0);
    claim.setDefaultRetentionUnit(2);
    claim.setDefaultItemRetention(365);
    claim.setProcessName("ClaimReview");
    claim.setDefaultPriority(7);
    claim.setDefaultACLChoice(0);
    TQItemTypeDefKYT* copy = claim.clone();
    claim.setProcessName(nullptr);  // the copy's record is its own
    EXPECT_EQ(claim.getProcessName().length(), 0u);
    EXPECT_EQ(copy->getDefaultRetentionUnit(), 2);
    EXPECT_EQ(copy->getDefaultItemRetention(), 365);
    EXPECT_EQ(str(copy->getProcessName()), "ClaimReview");
    EXPECT_EQ(copy->getDefaultPriority(), 7);
    EXPECT_EQ(copy->getDefaultACLChoice(), 0);
    delete copy;
}

TEST_F(ConnectedDefsTest, PartNamesAndCopiesOfViewsAndRelations) {
    TQItemTypeDefKYT claim(&ds());
    claim.setName("Claim");
    claim.setIntId(1000);
    claim.setItemTypeName("Claim");
    claim.addItemTypeRelation(relation(&ds(), 301, "KYTBASETEXT"));
    claim.addItemTypeRelation(relation(&ds(), 1060, "ClaimPart"));
    TQItemTypeRelationDefKYT* again = relation(&ds(), 301, "KYTBASETEXT");
    EXPECT_EQ(errorOf<TQUsageError>([&] { claim.addItemTypeRelation(again); }), 4017u);
    delete again;
    EXPECT_EQ(claim.getPartIDByName("KYTBASETEXT"), 301);
    EXPECT_EQ(claim.getPartIDByName("kytbasetext"), -1);
    for (const char* name : {"Claim", "ClaimShort"}) {
        auto* view = new TQItemTypeViewDefKYT(&ds());
        view->setName(name);
        claim.addItemTypeView(view);
    }
    TQItemTypeDefKYT* copy = claim.clone();
    EXPECT_EQ(targetsOf(copy->getItemTypeRelations()), (std::vector<long>{1060, 301}));
    tqCollection* views = copy->getItemTypeViewFromMemory();  // held, last first
    std::vector<std::string> names;
    tqIterator* it = views->createIterator();
    while (it->more()) names.push_back(str(static_cast<tqEntityDef*>(it->next()->value())->getName()));
    delete it;
    delete views;
    EXPECT_EQ(names, (std::vector<std::string>{"Claim", "ClaimShort"}));
    delete copy;
}

// Once the server made a change, the held list follows it without
// refusing: a relation never held, or one already held, is no error.
TEST_F(ConnectedDefsTest, TheRelationListFollowsWhatTheServerChanged) {
    TQItemTypeDefKYT claim(&ds());
    claim.setName("Claim");
    claim.setIntId(1000);
    claim.setItemTypeName("Claim");
    claim.addItemTypeRelation(relation(&ds(), 301, "KYTBASETEXT"));

    TQItemTypeRelationDefKYT* unheld = relation(&ds(), 304, "KYTLASTPART");
    claim.del(unheld);
    claim.update(unheld);  // now held as a copy
    delete unheld;

    tqCollection* added = new TQSequentialCollection();
    TQItemTypeRelationDefKYT* held = relation(&ds(), 301, "KYTBASETEXT");
    added->addElement(TQAny(static_cast<void*>(held)));
    claim.add(added);
    delete held;
    delete added;
    EXPECT_EQ(targetsOf(claim.getItemTypeRelations()), (std::vector<long>{301, 304}));
    EXPECT_EQ(store.calls("defineItemTypeRelation"), 3);

    TQItemTypeRelationDefKYT* refused = relation(&ds(), 301, "KYTBASETEXT");
    refused->setSourceItemTypeID(1001);
    TQItemTypeDefKYT policy(&ds());
    policy.setIntId(1001);
    EXPECT_EQ(errorOf<TQUsageError>([&] { policy.add(refused); }), 4023u);  // not a document: nothing sent
    EXPECT_EQ(store.calls("defineItemTypeRelation"), 3);
    policy.del(refused);  // a delete is the server's to judge
    delete refused;
    EXPECT_EQ(store.calls("defineItemTypeRelation"), 4);

    // A relation without a source id finds its source by name: the cached
    // item type is read again after the server's change.
    caching(1);
    delete def().getEntity("Claim");
    const long reads = store.calls("getItemType");
    TQItemTypeRelationDefKYT* byName = relation(&ds(), 301, "KYTBASETEXT");
    byName->setSourceItemTypeID(0);
    def().del(byName);
    delete byName;
    EXPECT_EQ(store.calls("getItemType"), reads + 1);
}

// One relation by its target: the server's answer, held from then on with
// caching, so that the next ask sends nothing.
TEST_F(ConnectedDefsTest, OneRelationByItsTarget) {
    store.relations.push_back({1000, 301, "Claim", "KYTBASETEXT"});
    for (int cached : {0, 1}) {
        SCOPED_TRACE(cached);
        caching(cached);
        TQItemTypeDefKYT claim(&ds());
        claim.setName("Claim");
        claim.setIntId(1000);
        claim.setItemTypeName("Claim");
        std::unique_ptr<TQItemTypeRelationDefKYT> found(claim.retrieveItemTypeRelation(301));
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->getTargetItemTypeID(), 301);
        EXPECT_EQ(found->getSourceItemTypeID(), 1000);
        std::unique_ptr<TQItemTypeRelationDefKYT> again(claim.retrieveItemTypeRelation(301));
        ASSERT_NE(again, nullptr);
        EXPECT_NE(again.get(), found.get());   // a copy each time
        EXPECT_EQ(targetsOf(claim.getItemTypeRelations()), cached ? std::vector<long>{301} : std::vector<long>{});
        EXPECT_EQ(std::unique_ptr<TQItemTypeRelationDefKYT>(claim.retrieveItemTypeRelation(304)), nullptr);
        EXPECT_EQ(std::unique_ptr<TQItemTypeRelationDefKYT>(claim.retrieveItemTypeRelation(0)), nullptr);
    }
    // Held, the relation answers even once the server no longer has it.
    caching(1);
    TQItemTypeDefKYT held(&ds());
    held.setName("Claim");
    held.setIntId(1000);
    held.setItemTypeName("Claim");
    delete held.retrieveItemTypeRelation(301);
    store.relations.clear();
    std::unique_ptr<TQItemTypeRelationDefKYT> kept(held.retrieveItemTypeRelation(301));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->getTargetItemTypeID(), 301);
}

// The item type's update sends its own parts only: a view held in memory
// that the server does not know is refused before anything is sent, never
// passed over as if it had been stored.
TEST_F(ConnectedDefsTest, AnUpdateRefusesAViewItCannotSend) {
    caching(1);
    std::unique_ptr<TQItemTypeDefKYT> claim(dynamic_cast<TQItemTypeDefKYT*>(def().getEntity("Claim")));
    ASSERT_NE(claim, nullptr);
    const long updates = store.calls("updateItemType");
    auto* view = new TQItemTypeViewDefKYT(&ds());
    view->setName("ClaimNew");
    claim->addItemTypeView(view);
    EXPECT_EQ(errorOf<TQUsageError>([&] { claim->update(); }), 341u);
    EXPECT_EQ(store.calls("updateItemType"), updates);
    claim->removeItemTypeView("ClaimNew");
    claim->update();
    EXPECT_EQ(store.calls("updateItemType"), updates + 1);
}

TEST_F(ConnectedDefsTest, ViewsAreReadOnceThenHeld) {
    caching(1);
    TQItemTypeDefKYT claim(&ds());
    claim.setName("Claim");  // the id is resolved from the name
    long n = 0;
    TQString* names = claim.listItemTypeViewNames(2L, n);
    EXPECT_EQ(defstest::namesOf(names, n), (std::vector<std::string>{"", "ClaimShort"}));
    EXPECT_EQ(claim.getIntId(), 1000);
    names = claim.listItemTypeViewNames(n);  // held, last first
    EXPECT_EQ(defstest::namesOf(names, n), (std::vector<std::string>{"ClaimShort", "Claim"}));
    EXPECT_EQ(store.calls("retrieveCompTypeColls"), 1);
    EXPECT_EQ(errorOf<TQNotExistException>([&] { claim.removeItemTypeView("claimshort"); }), 3955u);
    claim.removeItemTypeView("ClaimShort");
    names = claim.listItemTypeViewNames(n);
    EXPECT_EQ(defstest::namesOf(names, n), (std::vector<std::string>{"Claim"}));
}

TEST_F(ConnectedDefsTest, AutoLinkRulesAreMatchedByTheirKey) {
    auto rule = [&](long attrId, long groupId) {
        auto* r = new TQAutoLinkDefKYT(&ds());
        r->setAttrId(attrId);
        r->setAttrGroupId(groupId);
        return r;
    };
    TQItemTypeDefKYT claim(&ds());
    claim.setName("Claim");
    tqCollection* none = claim.getAutoLinkRule();
    EXPECT_EQ(none->cardinality(), 0);
    delete none;
    TQAutoLinkDefKYT* first = rule(1100, -1);
    claim.addAutoLinkRule(first);
    EXPECT_EQ(str(first->getTargetEntityName()), "Claim");
    claim.addAutoLinkRule(rule(1101, 0));

    TQAutoLinkDefKYT probe(&ds());
    probe.setAttrId(1100);
    probe.setAttrGroupId(0);  // -1 counts as 0
    probe.setTargetEntityName("Claim");  // the held rule took the item type's name
    claim.deleteAutoLinkRule(&probe);  // the held rule goes, the probe stays ours
    TQAutoLinkDefKYT* stranger = rule(7, 7);
    claim.updateAutoLinkRule(stranger);  // matches none: still ours
    delete stranger;
    TQItemTypeDefKYT* copy = claim.clone();
    tqCollection* held = copy->getAutoLinkRule();
    ASSERT_EQ(held->cardinality(), 1);
    tqIterator* it = held->createIterator();
    EXPECT_EQ(static_cast<TQAutoLinkDefKYT*>(it->next()->value())->getAttrId(), 1101);
    delete it;
    delete held;
    delete copy;

    def().addAutoLink(&probe);
    EXPECT_EQ(errorOf<TQUsageError>([&] { def().deleteAutoLink(nullptr); }), 303u);
    // Adding a rule resolves its source ids only; the server learns of it
    // with its item type.
    EXPECT_EQ(store.calls("addAutoLink"), 1);
    EXPECT_TRUE(store.defines.empty());
}

TEST_F(ConnectedDefsTest, ACollectionOfRelationsIsCheckedWholeBeforeAnyIsSent) {
    caching(1);
    delete def().getEntity("Claim");  // the item types are loaded
    TQItemTypeRelationDefKYT* good = relation(&ds(), 301, "KYTBASETEXT");
    TQItemTypeRelationDefKYT* other = relation(&ds(), 304, "KYTLASTPART");
    TQSequentialCollection relations;
    relations.addElement(TQAny(static_cast<void*>(good)));
    relations.addElement(TQAny(static_cast<void*>(other)));
    other->setSourceItemTypeID(4711);  // not an item type the cache holds
    EXPECT_EQ(errorOf<TQUsageError>([&] { def().add(&relations); }), 3721u);
    other->setSourceItemTypeID(1001);  // Policy: not a document
    EXPECT_EQ(errorOf<TQUsageError>([&] { def().add(&relations); }), 4023u);
    EXPECT_EQ(store.calls("defineItemTypeRelation"), 0);

    other->setSourceItemTypeID(1000);
    const long reads = store.calls("getItemType");
    def().add(&relations);
    EXPECT_EQ(store.calls("defineItemTypeRelation"), 2);
    EXPECT_EQ(store.calls("getItemType"), reads + 1);  // Claim, once
    delete good;
    delete other;
}

TEST_F(ConnectedDefsTest, RelationsAreListedFromTheCachedItemTypesAndFollowTheirChanges) {
    caching(1);
    delete def().getEntity("Claim");  // the item types are loaded
    auto listed = [&] {
        tqCollection* all = def().listItemTypeRelations();
        std::vector<long> targets;
        tqIterator* it = all->createIterator();
        while (it->more()) {
            auto* r = static_cast<TQItemTypeRelationDefKYT*>(it->next()->value());
            targets.push_back(r->getTargetItemTypeID());
            delete r;
        }
        delete it;
        delete all;
        return targets;
    };
    EXPECT_EQ(listed(), (std::vector<long>{301, 1060}));
    EXPECT_EQ(store.calls("listItemTypeRelations"), 0);
    TQItemTypeRelationDefKYT* added = relation(&ds(), 304, "KYTLASTPART");
    def().add(added);
    EXPECT_EQ(listed(), (std::vector<long>{301, 1060, 304}));
    added->setSourceItemTypeID(0);  // found by its name
    def().del(added);
    delete added;
    EXPECT_EQ(listed(), (std::vector<long>{301, 1060}));
    EXPECT_EQ(store.calls("listItemTypeRelations"), 0);
}

// The part-name tables hold the five system part types from their first
// use on, then the targets of the relations added; a copy keeps them.
TEST_F(ConnectedDefsTest, ThePartNameTablesStartWithTheSystemPartTypes) {
    TQItemTypeDefKYT claim(&ds());
    claim.setName("Claim");
    claim.setIntId(1000);
    struct Part { long id; const char* name; };
    for (const Part& p : {Part{300, "KYTBASE"}, Part{301, "KYTBASETEXT"}, Part{302, "KYTBASESTREAM"},
                          Part{303, "KYTNOTELOG"}, Part{304, "KYTANNOTATION"}}) {
        EXPECT_EQ(claim.getPartIDByName(p.name), p.id) << p.name;
        EXPECT_EQ(str(claim.getPartNameByID(p.id)), p.name) << p.id;
    }
    EXPECT_EQ(claim.getPartIDByName("Memo"), -1);
    EXPECT_EQ(str(claim.getPartNameByID(2001)), "");
    claim.addItemTypeRelation(relation(&ds(), 2001, "Memo"));
    claim.addItemTypeRelation(relation(&ds(), 0, "Nothing"));   // no id: nothing noted
    EXPECT_EQ(claim.getPartIDByName("Memo"), 2001);
    EXPECT_EQ(str(claim.getPartNameByID(2001)), "Memo");
    EXPECT_EQ(claim.getPartIDByName("Nothing"), -1);
    std::unique_ptr<TQItemTypeDefKYT> copy(claim.clone());
    EXPECT_EQ(copy->getPartIDByName("Memo"), 2001);
    EXPECT_EQ(str(copy->getPartNameByID(302)), "KYTBASESTREAM");
}

// Made on first use, the tables need the connection.
TEST(TQItemTypeDefKYT, ThePartNameTablesNeedAConnectedDatastore) {
    TQItemTypeDefKYT loose;
    EXPECT_EQ(errorOf<TQDatastoreError>([&] { loose.getPartIDByName("KYTBASE"); }), 310u);
    EXPECT_EQ(errorOf<TQDatastoreError>([&] { loose.getPartNameByID(300); }), 310u);
}

TEST(TQItemTypeDefKYT, VersioningTypeModifiedFlagAndEntityIdAreKeptAndCopied) {
    TQItemTypeDefKYT type;
    EXPECT_EQ(type.getVersioningType(), 0);
    EXPECT_EQ(type.isItemTypeModified(), 0);
    type.setVersioningType(2);
    type.setVersionControl(1);   // a field of its own
    type.setItemTypeModified(1);
    type.setEntityID(1234);
    EXPECT_EQ(type.getIntId(), 1234);
    EXPECT_EQ(type.getItemTypeId(), 1234);
    type.setIntId(1240);
    EXPECT_EQ(type.getEntityID(), 1240);
    std::unique_ptr<TQItemTypeDefKYT> copy(type.clone());
    EXPECT_EQ(copy->getVersioningType(), 2);
    EXPECT_EQ(copy->getVersionControl(), 1);
    EXPECT_EQ(copy->isItemTypeModified(), 1);
    EXPECT_EQ(copy->getEntityID(), 1240);
}
