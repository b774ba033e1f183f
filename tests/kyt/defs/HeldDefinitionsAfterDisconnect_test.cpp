// Definitions and managements that an application holds across a
// disconnect: what they hold stays readable, what needs the session is
// refused with 310 while none is open, and a new connect serves them again.
// A disconnect frees the session's datastore definition; under the
// sanitizers a stale pointer to it shows as a use after free.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ConnectedDefsFixture.h"
#include "ErrorOf.h"
#include "TQAutoLinkDefKYT.h"
#include "TQComponentTypeDefKYT.h"
#include "TQComponentTypeIndexDefKYT.h"
#include "TQEventMgmtKYT.h"
#include "TQEventTypeDefKYT.h"
#include "TQForeignKeyDefKYT.h"
#include "TQItemTypeDefKYT.h"
#include "TQItemTypeRelationDefKYT.h"
#include "TQXDOClassificationDefKYT.h"
#include "tqAttrDef.h"
#include "tqCollection.h"

using defstest::ConnectedDefsTest;
using vlotest::errorOf;

namespace {

std::string str(TQString s) { return std::string(static_cast<const char*>(s)); }

bool hasAttr(TQComponentTypeDefKYT& type, const char* name) {
    std::unique_ptr<tqAttrDef> attr(type.retrieveAttr(name));
    return attr != nullptr;
}

TEST_F(ConnectedDefsTest, HeldDefinitionsRefuseWhileDisconnectedAndServeTheNextSession) {
    TQComponentTypeDefKYT component(&ds());
    component.setName("Claim");
    TQItemTypeDefKYT itemType(&ds());
    itemType.setName("Claim");
    TQItemTypeRelationDefKYT relation(&ds());
    TQComponentTypeIndexDefKYT index(&ds());
    TQAutoLinkDefKYT rule(&ds(), "Claim", "Cites", "Amount");

    // First use, so that each has reached the session's definition.
    EXPECT_TRUE(hasAttr(component, "Filed"));
    EXPECT_TRUE(hasAttr(itemType, "Filed"));
    relation.setSourceItemTypeName("Claim");
    EXPECT_EQ(relation.getSourceItemTypeID(), 1000);
    index.setComponentTypeId(1000);
    EXPECT_EQ(str(index.getComponentTypeName()), "Claim");
    EXPECT_EQ(rule.getLinkTypeId(), 1700);

    ds().disconnect();
    EXPECT_EQ(str(component.getName()), "Claim");
    EXPECT_EQ(relation.getSourceItemTypeID(), 1000);
    EXPECT_EQ(str(index.getComponentTypeName()), "Claim");
    EXPECT_EQ(rule.getLinkTypeId(), 1700);

    relation.setTargetItemTypeID(1001);
    index.setComponentTypeName("");
    index.setComponentTypeId(1001);
    rule.setLinkType("KYTCONTAINS");
    EXPECT_EQ(errorOf<TQDatastoreError>([&] { hasAttr(component, "Status"); }), 310u);
    EXPECT_EQ(errorOf<TQDatastoreError>([&] { hasAttr(itemType, "Status"); }), 310u);
    EXPECT_EQ(errorOf<TQDatastoreError>([&] { relation.getTargetItemTypeName(); }), 310u);
    EXPECT_EQ(errorOf<TQDatastoreError>([&] { relation.add(); }), 310u);
    EXPECT_EQ(errorOf<TQDatastoreError>([&] { index.getComponentTypeName(); }), 310u);
    EXPECT_EQ(errorOf<TQDatastoreError>([&] { rule.add(); }), 310u);
    EXPECT_EQ(rule.getLinkTypeId(), -1);   // unresolved while disconnected, as without a datastore

    ds().connect("VLOLIB", "bob", "bobpw", "");
    EXPECT_TRUE(hasAttr(component, "Status"));
    EXPECT_TRUE(hasAttr(itemType, "Status"));
    EXPECT_EQ(str(relation.getTargetItemTypeName()), "Policy");
    EXPECT_EQ(str(index.getComponentTypeName()), "Policy");
    EXPECT_EQ(rule.getLinkTypeId(), 1);
}

// A foreign key names its target component type through the session's
// definition; while none is open the name stays unresolved, as without a
// datastore. An XDO classification's changes refuse with 310 meanwhile.
TEST_F(ConnectedDefsTest, HeldForeignKeysAndXDOClassificationsAskTheCurrentSession) {
    TQForeignKeyDefKYT key(&ds());
    TQForeignKeyDefKYT copy(key);
    TQXDOClassificationDefKYT xdo(&ds());
    xdo.setId(12);
    EXPECT_EQ(errorOf<TQException>([&] { xdo.del(); }), 3928u);   // a system class is kept

    ds().disconnect();
    for (TQForeignKeyDefKYT* held : {&key, &copy}) {
        held->setTargetCompTypeID(1001);
        EXPECT_EQ(str(held->getTargetCompTypeName()), "");
    }
    TQXDOClassificationDefKYT copied(xdo);
    for (TQXDOClassificationDefKYT* held : {&xdo, &copied}) {
        EXPECT_EQ(held->getId(), 12);
        EXPECT_EQ(errorOf<TQDatastoreError>([&] { held->del(); }), 310u);
        EXPECT_EQ(errorOf<TQDatastoreError>([&] { held->update(); }), 310u);
        EXPECT_EQ(errorOf<TQDatastoreError>([&] { held->add(); }), 310u);
    }

    ds().connect("VLOLIB", "bob", "bobpw", "");
    EXPECT_EQ(str(key.getTargetCompTypeName()), "Policy");
    EXPECT_EQ(str(copy.getTargetCompTypeName()), "Policy");
    EXPECT_EQ(errorOf<TQException>([&] { copied.del(); }), 3928u);
}

TEST_F(ConnectedDefsTest, TheEventManagementRefusesWhileDisconnectedAndServesTheNextSession) {
    TQEventMgmtKYT events(&ds());
    std::unique_ptr<TQEventTypeDefKYT> none(events.retrieveEventType("NoSuchEvent"));
    EXPECT_EQ(none, nullptr);

    ds().disconnect();
    EXPECT_EQ(events.getDatastore(), &ds());
    EXPECT_EQ(errorOf<TQDatastoreError>([&] { delete events.retrieveEventType("NoSuchEvent"); }), 310u);
    EXPECT_EQ(errorOf<TQDatastoreError>([&] { delete events.listEventTypes(); }), 310u);

    ds().connect("VLOLIB", "bob", "bobpw", "");
    none.reset(events.retrieveEventType("NoSuchEvent"));
    EXPECT_EQ(none, nullptr);
}

}  // namespace
