// Work nodes written through the datastore's own item operations to the
// library-server double: the WORKNODE item with its COLLRESUMELIST and
// CONTDATADEF children as the create request carries them, the update that
// removes a plain node's resume entries, the check-out before it and the
// deletion; reads are answered by the definition caches.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "../defs/ConnectedDefsFixture.h"
#include "ItemDouble.h"
#include "ItemStateDouble.h"
#include "ItemWriteDouble.h"
#include "TQAttrDefKYT.h"
#include "TQCollectionResumeListEntryKYT.h"
#include "TQComponentTypeViewDefKYT.h"
#include "TQDocRoutingServiceMgmtKYT.h"
#include "TQException.h"
#include "TQItemTypeViewDefKYT.h"
#include "TQWorkNodeContainerDefKYT.h"
#include "TQWorkNodeKYT.h"
#include "tqCollection.h"
#include "tqIterator.h"

namespace {

struct AttrRow {
    const char* name;
    unsigned short type;   // 1 text, 3 short, 4 long
    long id;
};

const AttrRow ROOT_ATTRS[] = {
    {"WORKNODENAME", 1, 1601},    {"WORKNODEDESC", 1, 1602}, {"WORKNODETYPE", 3, 1603},
    {"MAXNODETIME", 4, 1604},     {"OVERLOADLIMIT", 4, 1605}, {"OVERLOADDLLPATH", 1, 1606},
    {"OVERLOADFUNC", 1, 1607},    {"ENTERDLLPATH", 1, 1608}, {"ENTERFUNC", 1, 1609},
    {"LEAVEDLLPATH", 1, 1610},    {"LEAVEFUNC", 1, 1611},    {"KYTACTIONLISTCODE", 4, 1612},
    {"KYTWORKNODEDOC", 1, 1613}};
const AttrRow RESUME_ATTRS[] = {{"FOLDERITID", 4, 1621}, {"REQUIREDITID", 4, 1622}, {"QUANTITYNEEDED", 4, 1623}};
const AttrRow CONTAINER_ATTRS[] = {{"KYTREADONLY", 3, 1631},     {"KYTREQUIRED", 3, 1632},
                                    {"KYTSHOWTOUSER", 3, 1633},   {"KYTCONTDATALENGTH", 3, 1634},
                                    {"KYTCONTDATATYPE", 3, 1635}, {"KYTCONTDATANAME", 1, 1636},
                                    {"KYTPROMPT", 1, 1637},       {"KYTCONTDATAVALUE", 1, 1638}};

class DefinitionsOnServerTest : public defstest::ConnectedDefsTest {
protected:
    std::shared_ptr<lsdouble::ItemStore> items = std::make_shared<lsdouble::ItemStore>();
    lsdouble::ItemStateServer state;
    std::unique_ptr<TQDocRoutingServiceMgmtKYT> mgmt;
    long rootViewId = 0;

    void SetUp() override {
        kyttest::ConnectTest::SetUp();
        lsdouble::LogonAnswer answer;
        answer.users = {{"BOB", {"bobpw", false}}, {"alice", {"secret1", false}}};
        answer.version = "8.3.0.100";
        lsdouble::addLogon(answer);
        store.install();
        fillModel();
        store.itemTypes.push_back({1600, "WORKNODE", 0});
        store.views.push_back({1600, 1600, "WORKNODE", 0});
        store.compTypes.push_back({1600, 1600, "WORKNODE"});
        store.compTypes.push_back({1601, 1600, "COLLRESUMELIST", 1600});
        store.compTypes.push_back({1602, 1600, "CONTDATADEF", 1600});
        store.compViews.push_back({2601, 1601, 1600, "COLLRESUMELIST"});
        store.compViews.push_back({2602, 1602, 1600, "CONTDATADEF"});
        dsHolder = std::make_unique<defstest::DefsDatastore>();
        dsRef = dsHolder.get();
        try {
            dsRef->connect("VLOLIB", "bob", "bobpw", "");
            caching(1);
            giveAttributes();
            lsdouble::addItemProcedures(items);
            lsdouble::addItemStateProcedures(state);
            state.items = items;
            items->writes.viewOfCompType = {{1600, rootViewId}, {1601, 2601}, {1602, 2602}};
            for (const AttrRow& a : ROOT_ATTRS) items->writes.columnOfAttr[static_cast<int32_t>(a.id)] = a.name;
            for (const AttrRow& a : RESUME_ATTRS) items->writes.columnOfAttr[static_cast<int32_t>(a.id)] = a.name;
            for (const AttrRow& a : CONTAINER_ATTRS) items->writes.columnOfAttr[static_cast<int32_t>(a.id)] = a.name;
            items->tables[rootViewId] = {};
            items->below[rootViewId] = {{2601, 2602}};
            mgmt = std::make_unique<TQDocRoutingServiceMgmtKYT>(dsRef);
        } catch (const TQExceptionBase& e) {
            FAIL() << "setting up: " << e.errorId() << " " << e.text(0);
        }
    }
    void TearDown() override {
        mgmt.reset();
        defstest::ConnectedDefsTest::TearDown();
    }

    static TQAttrDefKYT* attr(const AttrRow& row) {
        auto* a = new TQAttrDefKYT();
        a->setName(row.name);
        a->setType(row.type);
        a->setGroupMemberId(row.id);
        a->setNullable(1);
        return a;
    }

    // The definition cache does not read a view's attributes: they are put
    // on the views it holds.
    void giveAttributes() {
        int mustDelete = 0;
        TQItemTypeViewDefKYT* root = def().retrieveItemTypeView_RO("WORKNODE", mustDelete);
        ASSERT_NE(root, nullptr);
        rootViewId = root->getComponentViewId();
        for (const AttrRow& a : ROOT_ATTRS) root->addAttr(attr(a));
        TQComponentTypeViewDefKYT* resume = def().getComponentTypeView_RO("COLLRESUMELIST", mustDelete);
        ASSERT_NE(resume, nullptr);
        for (const AttrRow& a : RESUME_ATTRS) resume->addAttr(attr(a));
        TQComponentTypeViewDefKYT* container = def().getComponentTypeView_RO("CONTDATADEF", mustDelete);
        ASSERT_NE(container, nullptr);
        for (const AttrRow& a : CONTAINER_ATTRS) container->addAttr(attr(a));
    }

    template <class F>
    static void run(F&& call) {
        try {
            call();
        } catch (const TQExceptionBase& e) {
            FAIL() << e.name() << " " << e.errorId() << " " << e.text(0);
        }
    }

    static const lsdouble::WrittenAttr* attrOf(const lsdouble::WrittenComponent& c, int32_t id) {
        for (const lsdouble::WrittenAttr& a : c.attrs)
            if (a.attrId == id) return &a;
        return nullptr;
    }
    static size_t childrenOf(const lsdouble::WrittenComponent& c, int32_t compType) {
        for (const auto& type : c.childTypes)
            if (type.compTypeId == compType) return type.children.size();
        return 0;
    }
};

TEST_F(DefinitionsOnServerTest, AWorkNodeIsWrittenUpdatedAndDeletedAsAnItem) {
    TQWorkNodeKYT c;
    c.setName("C");
    c.setType(1);
    c.setTimeLimit(30);
    for (int quantity : {2, 1}) {
        auto* entry = new TQCollectionResumeListEntryKYT();
        entry->setRequiredItemTypeName("Claim");
        entry->setQuantityNeeded(quantity);
        c.getCollectionResumeList()->addElement(TQAny(static_cast<void*>(entry)));
    }
    auto* def = new TQWorkNodeContainerDefKYT();
    def->setVariableName("amount");
    c.getContainerDef()->addElement(TQAny(static_cast<void*>(def)));
    run([&] { mgmt->add(&c); });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(items->writes.requests.size(), 1u);
    const lsdouble::WriteRequest& created = items->writes.requests[0];
    EXPECT_EQ(created.procedure, "KYTCREATEITEMS");
    ASSERT_EQ(created.items.size(), 1u);
    const lsdouble::WrittenComponent& root = created.items[0].root;
    EXPECT_EQ(created.items[0].itemTypeId, 1600);
    ASSERT_NE(attrOf(root, 1601), nullptr);
    EXPECT_EQ(childrenOf(root, 1601), 2u);
    EXPECT_EQ(childrenOf(root, 1602), 1u);
    EXPECT_EQ(std::string(c.getItemID()).size(), 26u);

    // Read back from the cache that took the written item.
    std::unique_ptr<TQWorkNodeKYT> back;
    run([&] { back.reset(mgmt->retrieveWorkNode("C", 1)); });
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getType(), 1);
    EXPECT_EQ(back->getTimeLimit(), 30);
    EXPECT_EQ(back->getCollectionResumeList()->cardinality(), 2u);
    EXPECT_EQ(back->getContainerDef()->cardinality(), 1u);

    // Made plain, the node is written without its resume entries.
    back->setType(0);
    run([&] { mgmt->update(back.get()); });
    ASSERT_EQ(items->writes.requests.size(), 2u);
    EXPECT_EQ(items->writes.requests[1].procedure, "KYTUPDATEITEMS");
    ASSERT_EQ(items->writes.requests[1].items.size(), 1u);
    {
        // Both resume entries removed (3); the container definition
        // rewritten: the stored one removed, the node's own added (1).
        std::vector<std::pair<int32_t, int16_t>> actions;
        for (const auto& type : items->writes.requests[1].items[0].root.childTypes)
            for (const auto& child : type.children) actions.emplace_back(type.compTypeId, child.action);
        EXPECT_EQ(actions, (std::vector<std::pair<int32_t, int16_t>>{{1601, 3}, {1601, 3}, {1602, 1}, {1602, 3}}));
    }
    EXPECT_EQ(state.checkOuts.size(), 1u);
    std::unique_ptr<TQWorkNodeKYT> plain;
    run([&] { plain.reset(mgmt->retrieveWorkNode("C", 1)); });
    EXPECT_EQ(plain->getType(), 0);

    run([&] { mgmt->delWorkNode("C"); });
    EXPECT_EQ(state.deletedIds, std::vector<std::string>{static_cast<const char*>(c.getItemID())});
}

}  // namespace
