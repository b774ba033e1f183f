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
#include "ErrorOf.h"
#include "ItemDouble.h"
#include "ItemStateDouble.h"
#include "ItemWriteDouble.h"
#include "RoutingItemTypes.h"
#include "TQCollectionResumeListEntryKYT.h"
#include "TQDocRoutingServiceMgmtKYT.h"
#include "TQException.h"
#include "TQWorkNodeContainerDefKYT.h"
#include "TQWorkNodeKYT.h"
#include "tqCollection.h"
#include "tqIterator.h"

namespace {

// Runs a work-node management against a datastore connected to the library-server double. The item
// and item-state procedures share one ItemStore, so a test drives the management and then compares
// what it did with the requests, check-outs and deletions recorded there. Set-up needs a fixed
// order: logon, model and item layout first, then the connect, then caching and the procedures,
// and the management last, because it is built on the connected datastore.
class DefinitionsOnServerTest : public defstest::ConnectedDefsTest {
protected:
    std::shared_ptr<lsdouble::ItemStore> items = std::make_shared<lsdouble::ItemStore>();
    lsdouble::ItemStateServer state;
    std::unique_ptr<TQDocRoutingServiceMgmtKYT> mgmt;

    // Calls ConnectTest::SetUp directly and so bypasses the set-up of ConnectedDefsTest. That is
    // why the logon answer, the store, the model and the datastore are all prepared here.
    void SetUp() override {
        kyttest::ConnectTest::SetUp();
        lsdouble::LogonAnswer answer;
        answer.users = {{"BOB", {"bobpw", false}}, {"alice", {"secret1", false}}};
        answer.version = "8.3.0.100";
        lsdouble::addLogon(answer);
        store.install();
        fillModel();
        routingitems::seed(store);
        routingitems::layOut(*items);
        dsHolder = std::make_unique<defstest::DefsDatastore>();
        dsRef = dsHolder.get();
        try {
            dsRef->connect("VLOLIB", "bob", "bobpw", "");
            caching(1);
            lsdouble::addItemProcedures(items);
            lsdouble::addItemStateProcedures(state);
            state.items = items;
            // A write that checks an item in clears its entry in the state double, which keeps the
            // two doubles agreeing on what is checked out. The lambda captures the fixture, so it
            // must not outlive it.
            items->writes.checkedIn = [this](const std::string& id) { state.checkedOut.erase(id); };
            mgmt = std::make_unique<TQDocRoutingServiceMgmtKYT>(dsRef);
        } catch (const TQExceptionBase& e) {
            // FAIL ends the set-up and keeps gtest from running the test body, so no test meets
            // the empty mgmt that an exception leaves here.
            FAIL() << "setting up: " << e.errorId() << " " << e.text(0);
        }
    }
    // The management holds the datastore by plain pointer, so it goes before the base class takes
    // its parts down.
    void TearDown() override {
        mgmt.reset();
        defstest::ConnectedDefsTest::TearDown();
    }

    // FAIL returns only from this helper, not from the calling test. A caller that goes on to use
    // the result needs its own ASSERT first.
    template <class F>
    static void run(F&& call) {
        try {
            call();
        } catch (const TQExceptionBase& e) {
            FAIL() << e.name() << " " << e.errorId() << " " << e.text(0);
        }
    }

    // The result points into the component's own attribute list and is valid only as long as that
    // component; nullptr means the attribute was not written.
    static const lsdouble::WrittenAttr* attrOf(const lsdouble::WrittenComponent& c, int32_t id) {
        for (const lsdouble::WrittenAttr& a : c.attrs)
            if (a.attrId == id) return &a;
        return nullptr;
    }
    // Zero stands both for a type that is not listed and for one listed without children.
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
    // Quantities 2 and 1 make two separate entries, which are the two children of type 1601
    // expected below.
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
    // Refers into the request list, which grows with the next write, so created and root are read
    // only before the update.
    const lsdouble::WriteRequest& created = items->writes.requests[0];
    EXPECT_EQ(created.procedure, "KYTCREATEITEMS");
    ASSERT_EQ(created.items.size(), 1u);
    const lsdouble::WrittenComponent& root = created.items[0].root;
    EXPECT_EQ(created.items[0].itemTypeId, 1600);
    // The number 1601 is looked up twice in different places: here among the root's attributes,
    // next among its child component types.
    ASSERT_NE(attrOf(root, 1601), nullptr);
    EXPECT_EQ(childrenOf(root, 1601), 2u);
    EXPECT_EQ(childrenOf(root, 1602), 1u);
    // The add stores the new item's id in the caller's node. The deletion at the end is checked
    // against this same id.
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
        // Flattens the children into pairs of component type and action in the order they were
        // written, so the comparison also fixes that order: for 1602 the added definition comes
        // before the removed one.
        for (const auto& type : items->writes.requests[1].items[0].root.childTypes)
            for (const auto& child : type.children) actions.emplace_back(type.compTypeId, child.action);
        EXPECT_EQ(actions, (std::vector<std::pair<int32_t, int16_t>>{{1601, 3}, {1601, 3}, {1602, 1}, {1602, 3}}));
    }
    // Counted after the create and the update but before the deletion, so these two writes
    // together account for one check-out.
    EXPECT_EQ(state.checkOuts.size(), 1u);
    std::unique_ptr<TQWorkNodeKYT> plain;
    run([&] { plain.reset(mgmt->retrieveWorkNode("C", 1)); });
    EXPECT_EQ(plain->getType(), 0);

    // Only the name is passed, yet the recorded deletion must carry the item id that the create
    // gave to c.
    run([&] { mgmt->delWorkNode("C"); });
    EXPECT_EQ(state.deletedIds, std::vector<std::string>{static_cast<const char*>(c.getItemID())});
}

// The management reads item-type names and ids through the session's
// datastore definition, which a disconnect frees and a new connect makes
// again: a held management refuses with 310 meanwhile and then writes
// through the new one.
TEST_F(DefinitionsOnServerTest, AHeldManagementRefusesWhileDisconnectedAndServesTheNextSession) {
    TQWorkNodeKYT c;
    c.setName("C");
    c.setType(1);
    auto* entry = new TQCollectionResumeListEntryKYT();
    entry->setRequiredItemTypeName("Claim");
    entry->setQuantityNeeded(2);
    c.getCollectionResumeList()->addElement(TQAny(static_cast<void*>(entry)));

    ds().disconnect();
    // The refusal has to come before anything is sent, hence the check that no write request was
    // recorded. The node is not spoilt by it: the same object is added again after the reconnect.
    EXPECT_EQ(vlotest::errorOf<TQDatastoreError>([&] { mgmt->add(&c); }), 310u);
    EXPECT_TRUE(items->writes.requests.empty());

    ds().connect("VLOLIB", "bob", "bobpw", "");
    run([&] { mgmt->add(&c); });
    ASSERT_EQ(items->writes.requests.size(), 1u);
    std::unique_ptr<TQWorkNodeKYT> back;
    run([&] { back.reset(mgmt->retrieveWorkNode("C", 1)); });
    ASSERT_NE(back, nullptr);
    // Fatal on purpose, because the iterator's next element is dereferenced without asking whether
    // there is one.
    ASSERT_EQ(back->getCollectionResumeList()->cardinality(), 1u);
    std::unique_ptr<tqIterator> it(back->getCollectionResumeList()->createIterator());
    auto* read = static_cast<TQCollectionResumeListEntryKYT*>(it->next()->value());
    EXPECT_EQ(std::string(read->getRequiredItemTypeName()), "Claim");
}

}  // namespace
