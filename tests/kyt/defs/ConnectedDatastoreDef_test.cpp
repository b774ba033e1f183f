// The datastore definition of a connected datastore, and the data-model
// changes made through it.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <typeinfo>
#include <vector>

#include "ConnectedDefsFixture.h"
#include "ErrorOf.h"
#include "PDefCollectionKYT.h"
#include "tqIterator.h"
#include "TQAttrDefKYT.h"
#include "TQAttrGroupDefKYT.h"
#include "TQComponentTypeDefKYT.h"
#include "TQItemTypeDefKYT.h"
#include "TQItemTypeViewDefKYT.h"
#include "PPlainCollectionKYT.h"
#include "TQComponentTypeIndexDefKYT.h"
#include "TQComponentTypeViewDefKYT.h"
#include "TQEventDefKYT.h"
#include "TQEventTypeDefKYT.h"
#include "TQLinkTypeDefKYT.h"
#include "TQSemanticTypeDefKYT.h"
#include "TQXDOClassificationDefKYT.h"

using defstest::ConnectedDefsTest;
using defstest::namesOf;
using vlotest::errorOf;
using Names = std::vector<std::string>;

namespace {

long countOf(tqCollection* list) {
    const long n = list->cardinality();
    PDefCollectionKYT::deleteAll<tqEntityDef>(list);
    return n;
}

}  // namespace

TEST_F(ConnectedDefsTest, EntityListingsOfAConnectedDatastore) {
    EXPECT_EQ(countOf(def().listEntities(2L)), 8);  // six item types, two views that are not a default
    EXPECT_EQ(countOf(def().listEntities(4L)), 2);
    EXPECT_EQ(countOf(def().listEntities(114L)), 5);
    long n = 0;
    TQString* names = def().listEntityNames(114L, n);
    EXPECT_EQ(n, 5);
    EXPECT_EQ(namesOf(names, n), (Names{"Claim", "Policy", "Scan", "ClaimShort", "PolicyBrief"}));

    tqEntityDef* view = def().getEntity("ClaimShort");
    ASSERT_NE(view, nullptr);
    EXPECT_NE(dynamic_cast<TQItemTypeViewDefKYT*>(view), nullptr);
    delete view;
}

TEST_F(ConnectedDefsTest, ReadOnlyFormsRefuseAnUnknownCachingValue) {
    ds().forcedCaching = 2;
    int mustDelete = 0;
    const std::vector<std::function<void()>> calls = {
        [&] { def().retrieveEntity_RO(1000L, mustDelete); },
        [&] { def().retrieveEntity_RO("Claim", mustDelete); },
        [&] { def().getComponentType_RO("Claim", mustDelete); },
        [&] { def().getComponentType_RO(1000L, mustDelete); },
        [&] { def().retrieveItemTypeView_RO("ClaimShort", mustDelete); },
        [&] { def().retrieveItemTypeView_RO(1003L, mustDelete); },
        [&] { def().retrieveAttr_RO("Amount", mustDelete); },
        [&] { def().retrieveAttr_RO(1100L, mustDelete); },
        [&] { def().listAttrGroup_RO(96L, mustDelete); },
    };
    for (size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(errorOf<TQUsageError>(calls[i]), 313u) << i;
}

TEST_F(ConnectedDefsTest, CachingOnReachesTheStoreOnceOffEveryTime) {
    caching(1);
    for (int i = 0; i < 3; ++i) delete def().getEntity("Policy");
    EXPECT_EQ(store.calls("retrieveCompTypeColls"), 1);
    EXPECT_EQ(store.calls("getItemType"), 0);
    caching(0);
    for (int i = 0; i < 3; ++i) delete def().getEntity("Policy");
    EXPECT_EQ(store.calls("retrieveCompTypeColls"), 1);
    EXPECT_EQ(store.calls("getItemType"), 3);
}

TEST_F(ConnectedDefsTest, ADisconnectedDatastoreRefusesReads) {
    TQDatastoreDefKYT own(&ds());
    ds().disconnect();
    EXPECT_EQ(errorOf<TQDatastoreError>([&] { delete own.listEntities(2L); }), 310u);
}

TEST_F(ConnectedDefsTest, ComponentTypeMembersAreReadForTheirType) {
    long n = 0;
    TQString* names = def().listEntityAttrNames("Claim", n);
    EXPECT_EQ(namesOf(names, n), (Names{"Amount", "Filed", "Status", "KYTSTAMP"}));
    tqEntityDef* witness = def().retrieveSubEntity(1000L, " Witness ");
    ASSERT_NE(witness, nullptr);
    EXPECT_EQ(std::string((char*)witness->getName()), "Witness");
    delete witness;
    EXPECT_EQ(def().retrieveSubEntity(1000L, "witness"), nullptr);  // case kept
    names = def().listSubEntityNames(1000L, n);
    EXPECT_EQ(namesOf(names, n), (Names{"Witness", "ClaimVer", "Payment"}));
    names = def().listComponentTypeNames(n);  // item types are root component types too
    EXPECT_EQ(namesOf(names, n), (Names{"Claim", "Policy", "Scan", "Witness", "ClaimRoot", "Payment"}));
    names = def().listEntityAttrGroupNames("Claim", n);
    EXPECT_EQ(namesOf(names, n), (Names{"Address", "Contact", "KYTCORE"}));
    tqCollection* members = def().listAttrInGroup(1200L);
    EXPECT_EQ(members->cardinality(), 2);
    PDefCollectionKYT::deleteAll<tqAttrDef>(members);
    EXPECT_EQ(errorOf<TQUsageError>([&] { def().retrieveSubEntityAttr("Claim", nullptr); }), 303u);
    EXPECT_EQ(errorOf<TQDatastoreError>([&] { def().retrieveEntityAttr("Claim", nullptr); }), 303u);
    struct Case {
        const char* outer;
        const char* inner;
        int want;
    };
    for (const Case& c : {Case{"ScanText", "RESOURCETEXT", 1}, Case{"RESOURCETEXT", "ScanText", 0},
                          Case{"ScanBare", "RESOURCETEXT", 0}, Case{"Nowhere", "RESOURCETEXT", 0},
                          Case{"Contact", "Contact", 0}, Case{"Address", "Address", 1}})
        EXPECT_EQ(def().isContainsAttrGroup(c.outer, c.inner), c.want) << c.outer << " " << c.inner;
    store.accessModuleStatus = 2;
    EXPECT_EQ(def().getAccessModuleStatus(1000, 1000), 2);
}

TEST_F(ConnectedDefsTest, LookUpsOfTheOtherDefinitions) {
    EXPECT_EQ(def().getLinkTypeIDByName(" cites "), 1700);
    EXPECT_EQ(def().getLinkTypeIDByName("Nothing"), 0);
    EXPECT_EQ(std::string((char*)def().getLinkTypeNameByID(1L)), "KYTCONTAINS");
    EXPECT_EQ(def().getXdoClassificationIDByName("Nothing"), -1);
    EXPECT_EQ(def().getXdoClassificationIDByName("ScanTextClass"), 1400);
    long n = 0;
    TQString* names = def().listSemanticTypeNames(n);
    EXPECT_EQ(namesOf(names, n), (Names{"KYTBASE", "Evidence"}));
    names = def().listComponentTypeIndexNames("Claim", n);
    EXPECT_EQ(namesOf(names, n), (Names{"ClaimByAmount", "ClaimByDate"}));
    names = def().listComponentTypeIndexNames(n);
    EXPECT_EQ(n, 3);
    delete[] names;
    names = def().listForeignKeyNames("Nothing", n);
    EXPECT_EQ(names, nullptr);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(errorOf<TQUsageError>([&] { def().getComponentTypeIndex("ClaimByDate", "NoSuchType"); }), 3898u);
    TQComponentTypeIndexDefKYT* index = def().retrieveComponentTypeIndex("PolicyByNo");
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(std::string((char*)index->getCompTypeName()), "Policy");
    delete index;
}

TEST_F(ConnectedDefsTest, ComponentTypeIndexesAreHeldOnceListed) {
    caching(1);
    TQComponentTypeDefKYT claim(&ds());
    claim.setName("Claim");
    for (int i = 0; i < 2; ++i) {
        tqCollection* list = claim.listComponentTypeIndexes();
        EXPECT_EQ(list->cardinality(), 2);
        tqIterator* it = list->createIterator();
        while (it->more()) delete static_cast<TQComponentTypeIndexDefKYT*>(it->next()->value());
        delete it;
        delete list;
    }
    EXPECT_EQ(store.calls("listComponentTypeIndexes"), 1);
    tqCollection* held = claim.getComponentTypeIndexes();  // last stored first
    tqIterator* it = held->createIterator();
    EXPECT_EQ(std::string((char*)static_cast<TQComponentTypeIndexDefKYT*>(it->next()->value())->getName()),
              "ClaimByDate");
    delete it;
    delete held;
    TQComponentTypeIndexDefKYT* one = claim.retrieveComponentTypeIndex("claimbyamount");
    ASSERT_NE(one, nullptr);
    delete one;
}

// Every refusal of a change reaches the caller as a plain TQException with
// its number, before anything is sent.
TEST_F(ConnectedDefsTest, DataModelChangesRefuseSystemDefinitions) {
    TQLinkTypeDefKYT linkType(&ds());
    linkType.setName("Cites");
    linkType.setCode(-5);
    TQItemTypeDefKYT system199(&ds()), system305(&ds()), part(&ds());
    system199.setName("Old199");
    system199.setIntId(199);
    system305.setName("Old305");
    system305.setIntId(305);
    part.setName("ClaimPart");
    part.setIntId(1060);
    part.setClassification(3);
    TQAttrDefKYT sysAttr(&ds());
    sysAttr.setName("SYSDATE");
    sysAttr.setGroupMemberId(1);
    TQAttrGroupDefKYT newGroup(&ds());
    newGroup.setName("Fresh");
    TQXDOClassificationDefKYT systemXDO, newXDO;
    systemXDO.setId(12);
    TQSemanticTypeDefKYT neverAdded;
    neverAdded.setName("Draft");
    TQSemanticTypeDefKYT unnumbered;
    unnumbered.setName("Loose");
    unnumbered.setCode(-1);

    struct Case {
        const char* what;
        std::function<void()> call;
        unsigned long id;
        const char* tail;
    };
    const Case cases[] = {
        {"delete link type -5", [&] { def().del(&linkType); }, 3868, ":Cites"},
        {"update item type 199", [&] { def().update(&system199); }, 3891, ":Old199"},
        {"update item type 305", [&] { def().update(&system305); }, 3891, ":Old305"},
        {"delete part type in use", [&] { def().del(static_cast<tqEntityDef*>(&part)); }, 3888,
         ", Part item type in use"},
        {"delete system attribute", [&] { def().del(&sysAttr); }, 3880, ":SYSDATE"},
        {"update group without id", [&] { def().update(static_cast<tqAttrGroupDef*>(&newGroup)); }, 3885, ":Fresh"},
        {"delete semantic type never added", [&] { def().del(&neverAdded); }, 3870, ":Draft"},
        {"update semantic type without code", [&] { def().update(&unnumbered); }, 3873, ":Loose"},
        {"delete system XDO class", [&] { def().del(&systemXDO); }, 3928, ":"},
        {"update XDO class without id", [&] { def().update(&newXDO); }, 3930, ":"},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.what << ": no throw";
        } catch (const TQException& e) {
            EXPECT_TRUE(typeid(e) == typeid(TQException)) << c.what << " " << e.name();
            EXPECT_EQ(e.errorId(), c.id) << c.what;
            const std::string text = e.text(0);
            EXPECT_NE(text.find(c.tail), std::string::npos) << c.what << ": " << text;
        }
    }
    EXPECT_TRUE(store.defines.empty());
    EXPECT_EQ(store.calls("defineEntity"), 0);
}

TEST_F(ConnectedDefsTest, DataModelChangesThatPassReachTheStore) {
    TQItemTypeDefKYT sys200(&ds()), part304(&ds()), unused(&ds());
    sys200.setName("KYTSYS");
    sys200.setIntId(200);
    part304.setName("KYTLASTPART");
    part304.setIntId(304);
    unused.setName("Spare");
    unused.setIntId(1050);
    unused.setClassification(3);
    def().update(&sys200);
    def().update(&part304);
    def().del(static_cast<tqEntityDef*>(&unused));
    def().rebuildComponentType("");
    def().rebuildComponentType("NoSuchType");
    def().recreateTextIndexes("NoSuchType");
    def().recreateTextIndexes("Witness");
    def().rebuildComponentType("Witness");
    EXPECT_EQ(store.defines, (Names{"defineEntity 2 KYTSYS", "defineEntity 2 KYTLASTPART", "defineEntity 3 Spare",
                                    "maintainTextIndexes 3 1010", "generateAccessModule 1010"}));
}

TEST_F(ConnectedDefsTest, NullArgumentsAreRefusedWithTheirTexts) {
    struct Case {
        std::function<void()> call;
        const char* text;
    };
    const Case cases[] = {
        {[&] { def().add(static_cast<tqEntityDef*>(nullptr)); }, "entityObj NULL"},
        {[&] { def().del(static_cast<tqEntityDef*>(nullptr)); }, "entityObj NULL"},
        {[&] { def().update(static_cast<tqEntityDef*>(nullptr)); }, "entityObj NULL"},
        {[&] { def().add(static_cast<tqAttrDef*>(nullptr)); }, "attrObj NULL"},
        {[&] { def().update(static_cast<tqAttrGroupDef*>(nullptr)); }, "attrGroupObj NULL"},
        {[&] { def().del(static_cast<TQLinkTypeDefKYT*>(nullptr)); }, "linkTypeObj NULL"},
        {[&] { def().add(static_cast<TQSemanticTypeDefKYT*>(nullptr)); }, "semanticTypeObj NULL"},
        {[&] { def().add(static_cast<TQComponentTypeIndexDefKYT*>(nullptr)); }, "ComponentTypeIndexObj NULL"},
        {[&] { def().del(static_cast<TQComponentTypeIndexDefKYT*>(nullptr)); }, "componentTypeIndexObj NULL"},
        {[&] { def().add(static_cast<TQXDOClassificationDefKYT*>(nullptr)); }, "xdoClassificationObj NULL"},
        {[&] { def().recreateTextIndexes(""); }, "compTypeName NULL"},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.text << ": no throw";
        } catch (const TQUsageError& e) {
            EXPECT_EQ(e.errorId(), 303u);
            const std::string text = e.text(0);
            EXPECT_NE(text.find(c.text), std::string::npos) << text;
        }
    }
}

TEST_F(ConnectedDefsTest, EventsAreReadByNameIdAndCode) {
    tqCollection* none = def().listEvents();
    EXPECT_EQ(none->cardinality(), 0);  // never null
    delete none;
    for (auto [code, name] : {std::tuple{1L, "Claim"}, {2L, "Claim"}, {1L, "Policy"}}) {
        TQEventDefKYT event;
        event.setCode(code);
        event.setItemId(name);
        def().writeEvent(&event);
    }
    auto count = [](tqCollection* list) {
        const long n = list->cardinality();
        PPlainCollectionKYT::forEach<TQEventDefKYT>(list, [](TQEventDefKYT* e) { delete e; });
        delete list;
        return n;
    };
    EXPECT_EQ(count(def().listEvents()), 3);
    // The short is the most events to answer; 0 answers all.
    EXPECT_EQ(count(def().listAdminEvents(1)), 1);
    EXPECT_EQ(count(def().listEvents("Claim")), 2);
    EXPECT_EQ(count(def().listEvents("Claim", 1)), 1);
    EXPECT_EQ(count(def().retrieveEvent(1L)), 2);
    EXPECT_EQ(count(def().retrieveEvent(3L)), 0);
    store.eventTypes = {{1, "Created"}, {2, "Changed"}};
    TQEventTypeDefKYT* changed = def().getEventType(2L);
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(std::string((char*)changed->getName()), "Changed");
    def().updateEventType(changed);
    delete changed;
    EXPECT_EQ(errorOf<TQUsageError>([&] { def().addEventType(nullptr); }), 303u);
    EXPECT_EQ(store.defines, (Names{"defineEventType 2 Changed"}));
}

// A view reads its members through the view answers of its name and id,
// and its parent once, by the parent's view id or through its own name.
TEST_F(ConnectedDefsTest, AViewReadsItsMembersAndItsParentThroughTheViewAnswers) {
    TQComponentTypeViewDefKYT claim(&ds());
    claim.setName("ClaimShort");
    claim.setComponentViewId(2000);
    claim.setParentId(0);
    EXPECT_EQ(claim.retrieveParent(), nullptr);
    tqAttrDef* amount = claim.retrieveAttrInternal("Amount");
    ASSERT_NE(amount, nullptr);
    delete amount;
    tqCollection* attrs = claim.listAttrsInternal();
    EXPECT_GT(attrs->cardinality(), 0);
    PDefCollectionKYT::deleteAll<tqAttrDef>(attrs);
    tqAttrGroupDef* address = claim.retrieveAttrGroupInternal("Address");
    ASSERT_NE(address, nullptr);
    delete address;
    EXPECT_EQ(countOf(claim.listSubEntityInternal()), 1);
    tqEntityDef* child = claim.retrieveSubEntityInternal("WitnessShort");
    ASSERT_NE(child, nullptr);
    delete child;
    std::unique_ptr<tqEntityDef> made(claim.createSubEntity());
    EXPECT_EQ(static_cast<TQComponentTypeViewDefKYT*>(made.get())->getParentId(), 2000);

    // By the parent's view id: two copies, one read.
    TQComponentTypeViewDefKYT witness(&ds());
    witness.setName("WitnessShort");
    witness.setComponentViewId(2001);
    witness.setParentId(2000);
    const long reads = store.calls("readComponentTypeViews");
    std::unique_ptr<tqEntityDef> first(witness.retrieveParent());
    std::unique_ptr<tqEntityDef> second(witness.retrieveParent());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(std::string(first->getName()), "ClaimShort");
    EXPECT_LE(store.calls("readComponentTypeViews") - reads, 1);
    // Unresolved: the server's view of the same name names the parent.
    TQComponentTypeViewDefKYT unresolved(&ds());
    unresolved.setName("WitnessShort");
    unresolved.setParentId(-1);
    std::unique_ptr<tqEntityDef> found(unresolved.retrieveParent());
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(static_cast<TQComponentTypeViewDefKYT*>(found.get())->getComponentViewId(), 2000);
    EXPECT_EQ(unresolved.getParentId(), 2000);
}

TEST_F(ConnectedDefsTest, ComponentTypeViewsAndTheActiveViews) {
    long n = 0;
    TQString* names = def().listComponentTypeViewNames(n);
    // Every item-type view is the root component view of its tree.
    EXPECT_EQ(namesOf(names, n), (Names{"Claim", "Policy", "Scan", "ClaimShort", "WitnessShort", "PolicyBrief"}));
    tqEntityDef* child = def().retrieveSubEntityView(2000L, " WitnessShort");
    ASSERT_NE(child, nullptr);
    delete child;
    tqAttrDef* amount = def().retrieveEntityAttrView("ClaimShort", "Amount");
    ASSERT_NE(amount, nullptr);
    delete amount;
    EXPECT_EQ(def().retrieveEntityAttrView("ClaimShort", nullptr), nullptr);
    // Two groups of one name: the last wins, the first is not leaked.
    auto* group = dynamic_cast<TQAttrGroupDefKYT*>(def().retrieveEntityAttrGroupView("ClaimShort", " Address "));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->getID(), 1201);
    delete group;
    EXPECT_EQ(errorOf<TQUsageError>([&] { def().retrieveEntityAttrGroupView("", "Address"); }), 400u);

    TQItemTypeViewDefKYT* brief = def().retrieveItemTypeView("ClaimShort");
    ASSERT_NE(brief, nullptr);
    def().makeViewActive(brief);
    def().makeViewActive(brief);  // replaces the first, with its component views
    delete brief;
    int mustDelete = 1;
    TQItemTypeViewDefKYT* active = def().getActiveItemTypeView_RO("ClaimShort", mustDelete);
    EXPECT_EQ(mustDelete, 0);
    ASSERT_NE(active, nullptr);
    // By the view's name or its component type's.
    EXPECT_EQ(def().getActiveComponentTypeView_RO("WitnessShort", mustDelete)->getComponentViewId(), 2001);
    EXPECT_EQ(def().getActiveComponentTypeView_RO("Witness", mustDelete)->getComponentViewId(), 2001);
    // The first views read of Policy and Scan, and ClaimShort with its part.
    tqCollection* parts = def().listActiveComponentTypeViews_RO(2L, mustDelete);
    EXPECT_EQ(parts->cardinality(), 4);
    delete parts;
    EXPECT_EQ(errorOf<TQUsageError>([&] { def().makeViewActive(nullptr); }), 303u);
}

TEST_F(ConnectedDefsTest, ATextSearchableDocumentUpdatesItsPartsIndexToo) {
    caching(1);
    store.itemTypes[3].textSearchable = 1;  // Claim, a document
    store.compTypes.push_back({1050, 1000, "KYTParts1000", 1000});
    def().updateTextIndexes(1010L);
    EXPECT_EQ(store.defines, (Names{"maintainTextIndexes 1 1010", "maintainTextIndexes 1 1050"}));
    store.defines.clear();
    def().updateTextIndexes(1001L);  // a plain item type: only its own
    def().reorgTextIndexes(1010L);
    EXPECT_EQ(store.defines, (Names{"maintainTextIndexes 1 1001", "maintainTextIndexes 2 1010"}));
}

TEST_F(ConnectedDefsTest, AnUpdatedItemTypeIsReadAgainByIdAndKeepsItsActiveView) {
    caching(1);
    TQItemTypeViewDefKYT* brief = def().retrieveItemTypeView("ClaimShort");
    ASSERT_NE(brief, nullptr);
    def().makeViewActive(brief);
    delete brief;
    auto* claim = dynamic_cast<TQItemTypeDefKYT*>(def().getEntity("Claim"));
    ASSERT_NE(claim, nullptr);
    def().update(claim);
    delete claim;
    EXPECT_EQ(store.calls("retrieveCompTypeColls"), 1);
    EXPECT_EQ(store.calls("getItemType"), 1);  // only Claim, by id
    int mustDelete = 1;
    TQItemTypeViewDefKYT* active = def().getActiveItemTypeView_RO("Claim", mustDelete);
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(std::string((char*)active->getName()), "ClaimShort");
}

TEST_F(ConnectedDefsTest, AReplacedActiveViewStaysReadableForItsHolders) {
    TQItemTypeViewDefKYT* brief = def().retrieveItemTypeView("ClaimShort");
    ASSERT_NE(brief, nullptr);
    def().makeViewActive(brief);
    int mustDelete = 1;
    TQItemTypeViewDefKYT* active = def().getActiveItemTypeView_RO("ClaimShort", mustDelete);
    TQComponentTypeViewDefKYT* part = def().getActiveComponentTypeView_RO("WitnessShort", mustDelete);
    ASSERT_NE(active, nullptr);
    ASSERT_NE(part, nullptr);
    def().makeViewActive(brief);  // replaces both: retired, not freed
    delete brief;
    EXPECT_EQ(std::string((char*)active->getName()), "ClaimShort");
    EXPECT_EQ(part->getComponentViewId(), 2001);
    EXPECT_NE(def().getActiveItemTypeView_RO("ClaimShort", mustDelete), active);
}

TEST_F(ConnectedDefsTest, ViewMembersByIdAndTheGroupedAttributesOfAType) {
    store.viewAttrs.push_back({"PolicyBrief", 1101, "Filed"});
    store.viewGroups.push_back({"PolicyBrief", 1201, "Contact"});
    // By id the view is found in the view map, then its members by its name.
    struct Case {
        long viewId;
        Names attrs;
        Names groups;
    };
    for (const Case& c : {Case{2000, {"Amount"}, {"Address", "Address"}}, Case{2002, {"Filed"}, {"Contact"}},
                          Case{2999, {}, {}}}) {
        tqCollection* attrs = def().listEntityAttrViews(c.viewId);
        ASSERT_NE(attrs, nullptr) << c.viewId;
        Names got;
        PDefCollectionKYT::forEach<tqAttrDef>(attrs, [&](tqAttrDef* a) { got.push_back((char*)a->getName()); });
        PDefCollectionKYT::deleteAll<tqAttrDef>(attrs);
        EXPECT_EQ(got, c.attrs) << c.viewId;
        tqCollection* groups = def().listEntityAttrGroupViews(c.viewId);
        ASSERT_NE(groups, nullptr) << c.viewId;
        got.clear();
        PDefCollectionKYT::forEach<tqAttrGroupDef>(groups, [&](tqAttrGroupDef* g) { got.push_back((char*)g->getName()); });
        PDefCollectionKYT::deleteAll<tqAttrGroupDef>(groups);
        EXPECT_EQ(got, c.groups) << c.viewId;
    }

    // Only the attributes that belong to a group, read from the server at
    // every call even with caching on.
    caching(1);
    store.compAttrs[1].group = "Contact";
    store.compAttrs[3].group = "KYTCORE";
    const long before = store.calls("listComponentTypeAttrsInGroup");
    for (int round = 0; round < 2; ++round) {
        tqCollection* grouped = def().listComponentTypeAttrsInGroup("Claim");
        Names got;
        PDefCollectionKYT::forEach<tqAttrDef>(grouped, [&](tqAttrDef* a) { got.push_back((char*)a->getName()); });
        PDefCollectionKYT::deleteAll<tqAttrDef>(grouped);
        EXPECT_EQ(got, (Names{"Contact.Filed", "KYTCORE.KYTSTAMP"}));
    }
    EXPECT_EQ(store.calls("listComponentTypeAttrsInGroup"), before + 2);
    tqCollection* none = def().listComponentTypeAttrsInGroup("Nowhere");
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->cardinality(), 0);
    delete none;
}
