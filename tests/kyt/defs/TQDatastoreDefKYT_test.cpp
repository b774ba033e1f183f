/*
 * Runs a datastore definition against the fixture's datastore and store, and checks what it
 * answers, which errors it raises and how often the store is asked. Tests build the definition
 * while the datastore is connected, then change the caching option, the connection or the store's
 * contents to see what comes from the cache. With caching on, a read-only form hands out the held
 * object and sets its flag to 0; with caching off it hands out a copy, sets 1, and the caller must
 * delete it. Lists belong to the caller, and the name helpers free them with their entries.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "DefsFixture.h"
#include "ErrorOf.h"
#include "PDefCollectionKYT.h"
#include "TQAttrDefKYT.h"
#include "TQAttrGroupDefKYT.h"
#include "TQComponentTypeDefKYT.h"
#include "TQDatastoreAdminKYT.h"
#include "TQItemTypeDefKYT.h"
#include "TQItemTypeViewDefKYT.h"
#include "VtableSlot.h"
#include "tqCollection.h"

using defstest::DefsTest;
using defstest::namesOf;
using vlotest::errorOf;

namespace {

// Copies the characters out while the by-value argument still owns them.
std::string str(TQString text) { return std::string((char*)text); }

// The names and ids of an entity list, which is then deleted.
std::vector<std::string> entityNames(tqCollection* list) {
    std::vector<std::string> out;
    PDefCollectionKYT::forEach<tqEntityDef>(list, [&](tqEntityDef* e) { out.push_back(str(e->getName())); });
    PDefCollectionKYT::deleteAll<tqEntityDef>(list);
    return out;
}

// T is the base class through which the entries are read and deleted, so it must fit what the list
// holds: tqEntityDef for component types, tqAttrDef for attributes. The names are copied before
// the entries go.
template <class T>
std::vector<std::string> defNames(tqCollection* list) {
    std::vector<std::string> out;
    PDefCollectionKYT::forEach<T>(list, [&](T* e) { out.push_back(str(e->getName())); });
    PDefCollectionKYT::deleteAll<T>(list);
    return out;
}

using Names = std::vector<std::string>;

}  // namespace

// The connection is tested before the store is touched, hence the zero calls beside the error.
TEST_F(DefsTest, ConstructionOnADisconnectedDatastoreThrows310AndMakesNothing) {
    ds.connected = 0;
    EXPECT_EQ(errorOf<TQDatastoreError>([&] { TQDatastoreDefKYT def(&ds); }), 310u);
    EXPECT_EQ(store.totalCalls(), 0);
}

TEST_F(DefsTest, ReadsAfterADisconnectThrow310) {
    fillModel();
    TQDatastoreDefKYT def(&ds);
    // Cut after construction, so the errors below come from a check made by the reads themselves,
    // not from the constructor.
    ds.connected = 0;
    EXPECT_EQ(errorOf<TQDatastoreError>([&] { def.getEntity("Claim"); }), 310u);
    EXPECT_EQ(errorOf<TQDatastoreError>([&] { def.listEntities(2L); }), 310u);
    EXPECT_EQ(errorOf<TQDatastoreError>([&] { def.retrieveEntity(1000L); }), 310u);
}

TEST_F(DefsTest, EntityListingsKeepWhatEachFilterNames) {
    fillModel();
    TQDatastoreDefKYT def(&ds);
    // Filter 2 gives the three KYT types of filter 3 followed by the four entities of filter 114.
    // Each view comes right after its own item type, and filter 115 drops the views.
    EXPECT_EQ(entityNames(def.listEntities(2L)),
              (Names{"KYTSYS", "KYTBASEPART", "KYTLASTPART", "Claim", "ClaimShort", "Policy", "PolicyBrief"}));
    EXPECT_EQ(entityNames(def.listEntities(4L)), (Names{"KYTBASEPART", "KYTLASTPART"}));
    EXPECT_EQ(entityNames(def.listEntities(114L)), (Names{"Claim", "ClaimShort", "Policy", "PolicyBrief"}));
    EXPECT_EQ(entityNames(def.listEntities()), (Names{"Claim", "ClaimShort", "Policy", "PolicyBrief"}));
    EXPECT_EQ(entityNames(def.listEntities(115L)), (Names{"Claim", "Policy"}));
    EXPECT_EQ(entityNames(def.listEntities(3L)), (Names{"KYTSYS", "KYTBASEPART", "KYTLASTPART"}));
}

TEST_F(DefsTest, EntityNamesOfUsersAreItemTypesThenViews) {
    fillModel();
    TQDatastoreDefKYT def(&ds);
    long n = -1;
    // The order differs from that of listEntities under the same filter: there ClaimShort follows
    // Claim, while here both item types come before the first view.
    TQString* names = def.listEntityNames(114L, n);
    EXPECT_EQ(n, 4);
    EXPECT_EQ(namesOf(names, n), (Names{"Claim", "Policy", "ClaimShort", "PolicyBrief"}));
    names = def.listDefinedPartTypeNames(n);
    EXPECT_EQ(namesOf(names, n), (Names{"KYTBASEPART", "KYTLASTPART"}));
    names = def.listEntityNames(3L, n);
    EXPECT_EQ(namesOf(names, n), (Names{"KYTSYS", "KYTBASEPART", "KYTLASTPART"}));
}

TEST_F(DefsTest, AViewOnlyNameGivesTheView) {
    fillModel();
    TQDatastoreDefKYT def(&ds);
    // Blanks around the name are trimmed, and since no item type is called ClaimShort, the view of
    // that name is returned as a copy to delete.
    tqEntityDef* view = def.getEntity("  ClaimShort ");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getType(), 2);
    EXPECT_NE(dynamic_cast<TQItemTypeViewDefKYT*>(view), nullptr);
    delete view;
    EXPECT_EQ(def.getEntityIdByName("ClaimShort"), 1002);
    // An unknown name gives null here, whereas getEntityClassification raises an error for it.
    EXPECT_EQ(def.getEntity("Nowhere"), nullptr);
    // Classification has its own codes, 1 for a view and 2 for an item type; don't mix them with
    // getType, which answered 2 for the view above.
    EXPECT_EQ(def.getEntityClassification("ClaimShort"), 1);
    EXPECT_EQ(def.getEntityClassification("Claim"), 2);
    // Caught by hand because the message is checked along with the id: it has to carry the name
    // that was asked for.
    try {
        def.getEntityClassification("Nowhere");
        ADD_FAILURE() << "no throw";
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 5233u);
        EXPECT_NE(std::string(e.text(0)).find("Nowhere"), std::string::npos) << e.text(0);
    }
}

// A name's item type is kept on the thread once found, and must never
// answer past a definition that left the cache.
TEST_F(DefsTest, AnItemTypeFoundByNameAgainFollowsTheCacheAfterItsDefinitionsLeave) {
    fillModel();
    TQDatastoreDefKYT def(&ds);
    // Called to fill the cache; the names are dropped, and the helper frees the listed copies.
    entityNames(def.listEntities(2L));
    int flag = -1;
    tqEntityDef* first = def.retrieveEntity_RO("Claim", flag);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(flag, 0);
    // Repeated so that the later rounds can be answered by the name kept on the thread; they must
    // give the same held object and the id 1000.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(def.retrieveEntity_RO("Claim", flag), first);
        EXPECT_EQ(def.getEntityIdByName("Claim"), 1000);
    }
    // Index 3 is Claim, behind the three KYT types. Changing its id on the server makes an answer
    // from before the clearing recognisable: 1000 is old, 2000 is new.
    store.itemTypes[3].id = 2000;
    // Frees the held definitions, so first must not be used from here on.
    def.clearCache();
    entityNames(def.listEntities(2L));
    EXPECT_EQ(def.getEntityIdByName("Claim"), 2000);
    tqEntityDef* again = def.retrieveEntity_RO("Claim", flag);
    ASSERT_NE(again, nullptr);
    // The new definition may lie where the old one did: its id tells them apart.
    EXPECT_EQ(static_cast<TQItemTypeDefKYT*>(again)->getItemTypeId(), 2000);
}

TEST_F(DefsTest, CachingOptionOutsideZeroAndOneRefusesEveryReadOnlyForm) {
    fillModel();
    TQDatastoreDefKYT def(&ds);
    // Set after construction, since it is the calls below that have to refuse the value. They do
    // so with 313, before looking anything up.
    ds.caching = 2;
    int flag = 0;
    const std::vector<std::function<void()>> calls = {
        [&] { def.retrieveEntity_RO(1000L, flag); },       [&] { def.retrieveEntity_RO("Claim", flag); },
        [&] { def.getComponentType_RO("Claim", flag); },   [&] { def.getComponentType_RO(1000L, flag); },
        [&] { def.retrieveItemTypeView_RO("Claim", flag); }, [&] { def.retrieveItemTypeView_RO(1000L, flag); },
        [&] { def.retrieveAttr_RO("Amount", flag); },      [&] { def.retrieveAttr_RO(1100L, flag); },
        [&] { def.listAttrGroup_RO(96L, flag); },          [&] { def.getComponentType("Claim"); },
    };
    for (size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(errorOf<TQUsageError>(calls[i]), 313u) << "form " << i;
}

TEST_F(DefsTest, CachingOnReachesTheStoreOnceOffEveryTime) {
    fillModel();
    TQDatastoreDefKYT def(&ds);
    // Three rounds with two attribute reads each make six reads, and one store call serves them.
    // getAttr returns a copy, which is deleted; the held objects from the read-only forms are not.
    for (int i = 0; i < 3; ++i) {
        int flag = -1;
        TQAttrDefKYT* attr = def.retrieveAttr_RO("Amount", flag);
        ASSERT_NE(attr, nullptr);
        EXPECT_EQ(flag, 0);
        delete def.getAttr("Amount");
        EXPECT_EQ(def.getComponentType_RO("Witness", flag)->getParentId(), 1000);
    }
    EXPECT_EQ(store.calls("listAttrsByCaller"), 1);
    EXPECT_EQ(store.calls("retrieveCompTypeColls"), 1);

    // Switching caching off makes the filled cache irrelevant: each of the three rounds asks the
    // store, which takes the count from 1 to 4, and each result is a copy to delete.
    ds.caching = 0;
    for (int i = 0; i < 3; ++i) {
        int flag = -1;
        TQAttrDefKYT* attr = def.retrieveAttr_RO("Amount", flag);
        EXPECT_EQ(flag, 1);
        delete attr;
    }
    EXPECT_EQ(store.calls("listAttrsByCaller"), 4);
}

TEST_F(DefsTest, AFailedReadIsRaisedAndTheNextOneLoads) {
    fillModel();
    TQDatastoreDefKYT def(&ds);
    // Fails the next call and then works again. The store's own id 9999 must come through, and the
    // failed load must not leave the cache marked as filled, or the second getEntity would find
    // nothing.
    store.failOnce("retrieveCompTypeColls");
    EXPECT_EQ(errorOf<TQDatastoreError>([&] { def.getEntity("Claim"); }), 9999u);
    tqEntityDef* claim = def.getEntity("Claim");
    ASSERT_NE(claim, nullptr);
    delete claim;
}

TEST_F(DefsTest, ComponentTypesByCachingAndFilter) {
    fillModel();
    TQDatastoreDefKYT def(&ds);
    // Item types are root component types too.
    EXPECT_EQ(defNames<tqEntityDef>(def.listComponentTypes()), (Names{"Claim", "Policy", "Witness", "ClaimRoot"}));
    EXPECT_EQ(defNames<tqEntityDef>(def.listComponentTypes(113L)),
              (Names{"KYTSYS", "KYTBASEPART", "KYTLASTPART", "ClaimVer"}));
    // Nine, one more than the four user types and the four of filter 113 together, so filter 112
    // isn't just the sum of the other two listings.
    EXPECT_EQ(defNames<tqEntityDef>(def.listComponentTypes(112L)).size(), 9u);
    ds.caching = 0;
    // getComponentType hands out an object held in the cache, so it refuses to work with caching
    // off. The read-only form still answers, with a copy and the flag at 1.
    EXPECT_EQ(errorOf<TQUsageError>([&] { def.getComponentType("Claim"); }), 3918u);
    int flag = 0;
    TQComponentTypeDefKYT* copy = def.getComponentType_RO("Claim", flag);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(flag, 1);
    delete copy;
}

TEST_F(DefsTest, AttributeFiltersAndNameArrays) {
    fillModel();
    TQDatastoreDefKYT def(&ds);
    struct Case {
        long filter;
        Names want;
    };
    // Filter 90 gives all four attributes. 92 joins the results of 91 and 93, while 109 gives
    // everything except SYSNAME.
    const Case cases[] = {
        {90, {"SYSDATE", "SYSNAME", "Amount", "RMKey"}}, {91, {"RMKey"}},           {92, {"Amount", "RMKey"}},
        {93, {"Amount"}},                               {94, {"SYSDATE", "SYSNAME"}}, {109, {"SYSDATE", "Amount", "RMKey"}},
    };
    for (const Case& c : cases) EXPECT_EQ(defNames<tqAttrDef>(def.listAttrs(c.filter)), c.want) << c.filter;
    // 95 isn't an attribute filter: the listing answers null instead of an empty list, and the
    // name array is null with its count set to 0.
    EXPECT_EQ(def.listAttrs(95L), nullptr);
    long n = -1;
    EXPECT_EQ(def.listAttrNames(95L, n), nullptr);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(def.getAttrIdByName("Amount"), 1100);
    EXPECT_EQ(def.getAttrIdByName("Nothing"), -1);
    EXPECT_EQ(str(def.getAttrNameByID(2)), "SYSNAME");
}

// A valid request without results differs from a wrong filter: the array exists with a count of 0,
// and the caller still has to release it with delete[].
TEST_F(DefsTest, AttrNamesOfAServerWithoutUserAttributesIsAnEmptyArray) {
    store.attrs = {{1, "SYSDATE"}};
    TQDatastoreDefKYT def(&ds);
    long n = -1;
    TQString* names = def.listAttrNames(n);
    EXPECT_NE(names, nullptr);
    EXPECT_EQ(n, 0);
    delete[] names;
}

TEST_F(DefsTest, AttrGroupsAndTheirDeletion) {
    fillModel();
    TQDatastoreDefKYT def(&ds);
    long n = 0;
    TQString* groups = def.listAttrGroupNames(n);
    EXPECT_EQ(namesOf(groups, n), (Names{"Address", "Contact"}));

    // Lives on the stack, which is fine because del removes the group from the server and leaves
    // the object to its owner.
    TQAttrGroupDefKYT system(&ds);
    system.setName("KYTSYSGROUP");
    system.setID(5);
    try {
        def.del(&system);
        ADD_FAILURE() << "no throw";
    } catch (const TQException& e) {
        // Compares the exact class, since a catch by base reference would let a derived exception
        // through unnoticed.
        EXPECT_TRUE(typeid(e) == typeid(TQException)) << e.name();
        EXPECT_EQ(e.errorId(), 3882u);
        EXPECT_NE(std::string(e.text(0)).find(":KYTSYSGROUP"), std::string::npos) << e.text(0);
    }
    EXPECT_EQ(store.calls("delAttrGroup"), 0);

    TQAttrGroupDefKYT* address = def.retrieveAttrGroup("Address");
    // Deletes the stored group with id 1200 and must also drop it from the cache, or the retrieve
    // below would still find Address. The object itself is deleted by the test.
    def.del(address);
    delete address;
    EXPECT_EQ(store.deletedGroups, (std::vector<long>{1200}));
    EXPECT_EQ(def.retrieveAttrGroup("Address"), nullptr);

    TQAttrGroupDefKYT fresh(&ds);
    store.failOnce("delAttrGroup");
    EXPECT_EQ(errorOf<TQException>([&] { def.del(&fresh); }), 9999u);
    // The cast gives the null pointer the type of the attribute group parameter, so this form of
    // del is the one called.
    EXPECT_EQ(errorOf<TQUsageError>([&] { def.del(static_cast<tqAttrGroupDef*>(nullptr)); }), 303u);
}

TEST_F(DefsTest, NamesAndIdsWithoutAKeyAskNobody) {
    fillModel();
    TQDatastoreDefKYT def(&ds);
    // An empty name and an id of -1 can't match anything, so the answers are given without a store
    // call, as the sum of both counters shows.
    EXPECT_EQ(def.retrieveID(2, ""), -1);
    EXPECT_EQ(str(def.retrieveName(2, -1)), "");
    EXPECT_EQ(store.calls("readID") + store.calls("readName"), 0);
    EXPECT_EQ(str(def.getEntityNameById(1003)), "PolicyBrief");
    long n = 0;
    EXPECT_EQ(def.listItemTypeViewNames("Nowhere", n), nullptr);
    EXPECT_EQ(n, 0);
    // The views of an item type include the one that bears its own name, so Claim comes first,
    // ahead of ClaimShort.
    TQString* views = def.listItemTypeViewNames("Claim", n);
    EXPECT_EQ(namesOf(views, n), (Names{"Claim", "ClaimShort"}));
}

TEST_F(DefsTest, DataTypeCodesConvert) {
    const short pairs[][2] = {{448, 1}, {452, 2}, {500, 3}, {496, 4}, {480, 5}, {484, 6},
                              {384, 7}, {388, 8}, {392, 9}, {404, 18}, {408, 19}, {412, 0}};
    for (auto& p : pairs) EXPECT_EQ(TQDatastoreDefKYT::conConstantKYTToLU(p[0]), p[1]) << p[0];
}

TEST_F(DefsTest, SharedObjectsAreMadeOnceAcrossThreads) {
    TQDatastoreDefKYT def(&ds);
    // The shared objects are made on first request, so one definition offers a single chance for
    // two threads to collide; twenty fresh ones give twenty chances.
    for (int round = 0; round < 20; ++round) {
        TQDatastoreDefKYT fresh(&ds);
        // Each thread writes to its own row, so the array needs no lock, and it is read after both
        // joins. Equal pointers in a column mean that both threads got the same object.
        void* seen[2][4] = {};
        auto ask = [&](int t) {
            seen[t][0] = fresh.datastoreAdmin();
            seen[t][1] = fresh.textIndexManager(TQTextIndexTypeKYT::Tabra);
            seen[t][2] = fresh.genericTextIndexOptionsManager();
            seen[t][3] = fresh.administration();
        };
        std::thread a(ask, 0), b(ask, 1);
        a.join();
        b.join();
        for (int k = 0; k < 4; ++k) EXPECT_EQ(seen[0][k], seen[1][k]) << k;
    }
    // The administration comes as the core type; callers rely on it being
    // the connector's own facade.
    EXPECT_NE(dynamic_cast<TQDatastoreAdminKYT*>(def.datastoreAdmin()), nullptr);
    // Without an argument the Tabra manager is meant, and managers are kept per index type, so
    // ORACLE gets a different object.
    EXPECT_EQ(def.textIndexManager(), def.textIndexManager(TQTextIndexTypeKYT::Tabra));
    EXPECT_NE(def.textIndexManager(TQTextIndexTypeKYT::ORACLE), def.textIndexManager(TQTextIndexTypeKYT::Tabra));
}

TEST_F(DefsTest, AppendedSlotsFollowTheBaseInOrder) {
    // clearCache has the last slot of the base class. The connector's overloads of update,
    // getEntity, listAttrs and listAttrNames must follow in this order, because compiled callers
    // reach them by position; the casts select the overload meant.
    const long base = vtableSlot(&tqDatastoreDef::clearCache);
    EXPECT_EQ(vtableSlot(static_cast<void (TQDatastoreDefKYT::*)(tqEntityDef*)>(&TQDatastoreDefKYT::update)), base + 1);
    EXPECT_EQ(vtableSlot(static_cast<tqEntityDef* (TQDatastoreDefKYT::*)(long)>(&TQDatastoreDefKYT::getEntity)), base + 2);
    EXPECT_EQ(vtableSlot(static_cast<tqCollection* (TQDatastoreDefKYT::*)()>(&TQDatastoreDefKYT::listAttrs)), base + 3);
    EXPECT_EQ(vtableSlot(static_cast<TQString* (TQDatastoreDefKYT::*)(long&)>(&TQDatastoreDefKYT::listAttrNames)),
              base + 4);
}
