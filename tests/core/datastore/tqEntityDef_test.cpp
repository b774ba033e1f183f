#include <gtest/gtest.h>

#include "NotAvailableCase.h"
#include "VtableSlot.h"
#include "tqDatastore.h"
#include "tqEntityDef.h"

namespace {

class Datastore : public tqDatastore {
public:
    Datastore(const char* type, const char* name) : tqDatastore(type, name) {}
};

}  // namespace

TEST(tqEntityDef, OperationsNotOverriddenRaise341) {
    tqEntityDef def;
    tqEntityDef* sub = nullptr;
    tqAttrDef* attr = nullptr;
    long n = 5;
#define OP(name, params, expr) {[&] { expr; }, "tqEntityDef::" name params, "tqEntityDef::" name}
    const NotAvailableCase cases[] = {
        OP("createSubEntity", "()", def.createSubEntity()),
        OP("getSubEntity", "(const char* subEntityName)", def.getSubEntity("S")),
        OP("retrieveSubEntity", "(const char* subEntityName)", def.retrieveSubEntity("S")),
        OP("listSubEntities", "()", def.listSubEntities()),
        OP("listSubEntityNames", "(long& arraySize)", def.listSubEntityNames(n)),
        OP("add", "(tqAttrDef* attrDef)", def.add(attr)),
        OP("add", "()", def.add()),
        OP("add", "(tqEntityDef* subEntityDef)", def.add(sub)),
        OP("del", "(tqAttrDef* attrDef)", def.del(attr)),
        OP("del", "()", def.del()),
        OP("del", "(tqEntityDef* subEntityDef)", def.del(sub)),
        OP("deleteSubEntity", "(const char* subEntityName)", def.deleteSubEntity("S")),
        OP("addSubEntity", "(tqEntityDef* subEntityDef)", def.addSubEntity(sub)),
        OP("removeSubEntity", "(const char* subEntityName)", def.removeSubEntity("S")),
        OP("createAttr", "()", def.createAttr()),
        OP("getAttr", "(const char* attrName)", def.getAttr("a")),
        OP("retrieveAttr", "(const char* attrName)", def.retrieveAttr("a")),
        OP("listAttrs", "()", def.listAttrs()),
        OP("listAttrNames", "(long& arraySize)", def.listAttrNames(n)),
        OP("deleteAttr", "(const char* attrName)", def.deleteAttr("a")),
        OP("addAttr", "(tqAttrDef* attrDef)", def.addAttr(attr)),
        OP("removeAttr", "(const char* attrName)", def.removeAttr("a")),
        OP("clearCache", "()", def.clearCache()),
    };
#undef OP
    expectNotAvailable(cases, "common/tqEntityDef");
    EXPECT_EQ(n, 5);
}

TEST(tqEntityDef, KeepsItsFieldsAndForwardsToItsDatastore) {
    tqEntityDef def;
    EXPECT_STREQ(def.getName(), "");
    EXPECT_EQ(def.getType(), 0);
    EXPECT_EQ(def.getId(), 0);
    EXPECT_STREQ(def.getDescription(), "");
    EXPECT_STREQ(def.getParentEntityName(), "");
    EXPECT_EQ(def.isTextSearchable(), 0);
    EXPECT_EQ(def.hasSubEntities(), 0);
    EXPECT_EQ(def.isSearchable(), 1);
    EXPECT_EQ(def.getDatastore(), nullptr);
    EXPECT_STREQ(def.datastoreName(), "");

    def.setTextSearchable(5);
    def.setId(-2);
    def.setType(-1);
    def.setName("Doc");
    def.setDescription(nullptr);
    def.setParentEntityName("Root");
    EXPECT_EQ(def.isTextSearchable(), 5);
    EXPECT_EQ(def.getId(), -2);
    EXPECT_EQ(def.getType(), -1);
    EXPECT_STREQ(def.getName(), "Doc");
    EXPECT_STREQ(def.getDescription(), "");
    EXPECT_STREQ(def.getParentEntityName(), "Root");

    Datastore a("TA", "NA"), b("TB", "NB");
    tqEntityDef bound(&a);
    EXPECT_STREQ(bound.datastoreName(), "NA");
    bound.setDatastore(&b);
    EXPECT_STREQ(bound.datastoreName(), "NB");
    EXPECT_STREQ(bound.datastoreType(), "TB");
}

TEST(tqEntityDef, OperationsKeepTheirSlots) {
    using D = tqEntityDef;
    const long slots[] = {
        vtableSlot(&D::getId),
        vtableSlot(&D::setId),
        vtableSlot(&D::hasSubEntities),
        vtableSlot(&D::createSubEntity),
        vtableSlot(&D::getSubEntity),
        vtableSlot(&D::retrieveSubEntity),
        vtableSlot(&D::listSubEntities),
        vtableSlot(&D::listSubEntityNames),
        vtableSlot(&D::isSearchable),
        vtableSlot(static_cast<void (D::*)(tqAttrDef*)>(&D::add)),
        vtableSlot(static_cast<void (D::*)()>(&D::add)),
        vtableSlot(static_cast<void (D::*)(tqEntityDef*)>(&D::add)),
        vtableSlot(static_cast<void (D::*)(tqAttrDef*)>(&D::del)),
        vtableSlot(static_cast<void (D::*)()>(&D::del)),
        vtableSlot(static_cast<void (D::*)(tqEntityDef*)>(&D::del)),
        vtableSlot(&D::deleteSubEntity),
        vtableSlot(&D::addSubEntity),
        vtableSlot(&D::removeSubEntity),
        vtableSlot(&D::createAttr),
        vtableSlot(&D::getAttr),
        vtableSlot(&D::retrieveAttr),
        vtableSlot(&D::listAttrs),
        vtableSlot(&D::listAttrNames),
        vtableSlot(&D::deleteAttr),
        vtableSlot(&D::addAttr),
        vtableSlot(&D::removeAttr),
        vtableSlot(&D::getParentEntityName),
        vtableSlot(&D::setParentEntityName),
        vtableSlot(&D::clearCache),
        vtableSlot(&D::isTextSearchable),
        vtableSlot(&D::setTextSearchable),
    };
    for (long i = 0; i < static_cast<long>(std::size(slots)); ++i) EXPECT_EQ(slots[i], i + 1) << i;
}
