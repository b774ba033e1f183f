// The datastore definition's own helpers over collections and keyed maps:
// name matching as every look-up by name matches, values found by key, and
// deleting what a collection holds while the collection stays; the version
// control a relation gives the parts stored under it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ConnectedDefsFixture.h"
#include "PDefCollectionKYT.h"
#include "PKeyCollection.h"
#include "PPlainCollectionKYT.h"
#include "PVector.h"
#include "TQAny.h"
#include "TQAttrDefKYT.h"
#include "TQAttrGroupDefKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQItemTypeDefKYT.h"
#include "TQItemTypeRelationDefKYT.h"
#include "TQSequentialCollection.h"

struct TQDatastoreDefKYTTestAccess {
    static int containsAttrGroupNamed(tqCollection* c, tqAttrGroupDef* g) {
        return TQDatastoreDefKYT::containsAttrGroupNamed(c, g);
    }
    static int containsAttrNamed(tqCollection* c, tqAttrDef* a) { return TQDatastoreDefKYT::containsAttrNamed(c, a); }
    static TQAny findTextByName(PKeyStringCollection* m, const char* n) { return TQDatastoreDefKYT::findTextByName(m, n); }
    static TQAny findVectorByKey(PKeyLongCollection* m, long k) { return TQDatastoreDefKYT::findVectorByKey(m, k); }
    static void deleteCollectionObjects(tqCollection* c) { TQDatastoreDefKYT::deleteCollectionObjects(c); }
    static void deleteAttrObjects(tqCollection* c) { TQDatastoreDefKYT::deleteAttrObjects(c); }
    static void deleteAttrGroupObjects(tqCollection* c) { TQDatastoreDefKYT::deleteAttrGroupObjects(c); }
    static short relationVersionControl(TQDatastoreDefKYT& d, long source, long target) {
        return d._relationVersionControl(source, target);
    }
};

namespace {

using Access = TQDatastoreDefKYTTestAccess;
using defstest::ConnectedDefsTest;

// A relation's version control as a part stored under it is given: what a
// copy of the relation carries, the server's list or the relations the
// cached item types hold alike, and -1 for a pair that has none.
TEST_F(ConnectedDefsTest, ARelationsVersionControlIsWhatItsCopyCarries) {
    store.relations = {{1000, 301, "Claim", "KYTBASETEXT", 2},
                       {1000, 1060, "Claim", "ClaimPart", 1},
                       {1001, 301, "Policy", "KYTBASETEXT", 3}};
    struct Case {
        long source, target;
        short version;
    } cases[] = {{1000, 301, 2}, {1000, 1060, 1}, {1001, 301, 3}, {1000, 304, -1}, {1002, 301, -1}, {301, 1000, -1}};
    auto check = [&](const char* state) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(state) + " " + std::to_string(c.source) + "->" + std::to_string(c.target));
            std::unique_ptr<TQItemTypeRelationDefKYT> copy(def().retrieveItemTypeRelation(c.source, c.target));
            EXPECT_EQ(copy != nullptr ? copy->getVersionControl() : -1, c.version);
            EXPECT_EQ(Access::relationVersionControl(def(), c.source, c.target), c.version);
        }
    };
    caching(0);
    check("from the server");
    caching(1);
    check("cache on, nothing held");
    // The cached item types take their relations in; the server then has
    // none, and the held ones still answer.
    for (const char* name : {"Claim", "Policy"}) {
        int mustDelete = 1;
        auto* itemType = dynamic_cast<TQItemTypeDefKYT*>(def().retrieveEntity_RO(name, mustDelete));
        ASSERT_NE(itemType, nullptr);
        ASSERT_EQ(mustDelete, 0);
        tqCollection* copies = itemType->retrieveItemTypeRelations();
        PPlainCollectionKYT::forEach<TQItemTypeRelationDefKYT>(copies, [](TQItemTypeRelationDefKYT* r) { delete r; });
        delete copies;
    }
    store.relations.clear();
    check("held");
}

template <class T>
T* named(const char* name) {
    auto* object = new T();
    object->setName(name);
    return object;
}

TEST(DatastoreDefHelpers, NamesMatchAsEveryLookUpByNameMatches) {
    TQSequentialCollection attrs, groups;
    PDefCollectionKYT::add(&attrs, named<TQAttrDefKYT>("Amount"));
    PDefCollectionKYT::add(&attrs, named<TQAttrDefKYT>("Filed"));
    PDefCollectionKYT::add(&groups, named<TQAttrGroupDefKYT>("Contact"));
    struct Case {
        const char* name;
        int attr, group;
    } cases[] = {{"Filed", 1, 0}, {"  Filed ", 1, 0}, {"filed", 0, 0}, {"Contact", 0, 1}, {" Contact", 0, 1}, {"", 0, 0}};
    for (const Case& c : cases) {
        std::unique_ptr<TQAttrDefKYT> attr(named<TQAttrDefKYT>(c.name));
        std::unique_ptr<TQAttrGroupDefKYT> group(named<TQAttrGroupDefKYT>(c.name));
        EXPECT_EQ(Access::containsAttrNamed(&attrs, attr.get()), c.attr) << "[" << c.name << "]";
        EXPECT_EQ(Access::containsAttrGroupNamed(&groups, group.get()), c.group) << "[" << c.name << "]";
    }
    EXPECT_EQ(Access::containsAttrNamed(nullptr, nullptr), 0);
    Access::deleteAttrObjects(&attrs);
    Access::deleteAttrGroupObjects(&groups);
    EXPECT_EQ(attrs.cardinality(), 2u);   // the collection stays, its objects are gone
    attrs.removeAllElements();
    groups.removeAllElements();
    Access::deleteAttrObjects(&attrs);    // empty and null: nothing to do
    Access::deleteAttrGroupObjects(nullptr);
}

TEST(DatastoreDefHelpers, ValuesByNameAndByKey) {
    PKeyStringCollection texts;
    TQString claim("claims text"), policy("policy text");
    texts.add(&claim, "Claim");
    texts.add(&policy, "Policy");
    TQAny found = Access::findTextByName(&texts, "Policy");
    EXPECT_EQ(std::string(static_cast<const char*>(static_cast<TQString>(found))), "policy text");
    EXPECT_TRUE(Access::findTextByName(&texts, "policy").isNull());   // exact bytes
    EXPECT_TRUE(Access::findTextByName(&texts, "").isNull());
    EXPECT_TRUE(Access::findTextByName(&texts, "Nowhere").isNull());

    PKeyLongCollection vectors;
    PVector seven(1, 0), nine(1, 0);
    vectors.add(&seven, 7);
    vectors.add(&nine, 9);
    EXPECT_EQ(static_cast<void*>(Access::findVectorByKey(&vectors, 9)), static_cast<void*>(&nine));
    EXPECT_TRUE(Access::findVectorByKey(&vectors, 8).isNull());
}

TEST(DatastoreDefHelpers, DefinitionsOfAnyKindAreDeletedThroughTheirBase) {
    TQSequentialCollection entities;
    PDefCollectionKYT::add<tqEntityDef>(&entities, new TQItemTypeDefKYT());
    PDefCollectionKYT::add<tqEntityDef>(&entities, new TQItemTypeDefKYT());
    Access::deleteCollectionObjects(&entities);   // the sanitizer sees what would stay
    EXPECT_EQ(entities.cardinality(), 2u);
    entities.removeAllElements();
}

}  // namespace
