// The datastore definition's own helpers over collections and keyed maps:
// name matching as every look-up by name matches, values found by key, and
// deleting what a collection holds while the collection stays.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PDefCollectionKYT.h"
#include "PKeyCollection.h"
#include "PVector.h"
#include "TQAny.h"
#include "TQAttrDefKYT.h"
#include "TQAttrGroupDefKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQItemTypeDefKYT.h"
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
};

namespace {

using Access = TQDatastoreDefKYTTestAccess;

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
