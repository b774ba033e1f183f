// The workflow-definition facade over the routing double: its caches under
// option 71, the refusal of bad options before any server change, and the
// administrator check.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ErrorOf.h"
#include "FedCatalog.h"
#include "RoutingFixture.h"
#include "TQAny.h"
#include "TQHandle.h"
#include "TQTimestamp.h"
#include "TQWorkFlowActionFed.h"
#include "TQWorkFlowActionListFed.h"
#include "TQWorkFlowDiagramFed.h"
#include "TQWorkFlowMgmtFed.h"
#include "TQWorkListAdminFed.h"
#include "tqCollection.h"
#include "tqDatastore.h"
#include "tqIterator.h"

namespace {

using routingtest::RoutingTest;

// The connected federated datastore seen through a datastore whose option
// 71 can hold what the federated datastore itself would refuse.
class OptionOverride : public tqDatastore {
public:
    // The wrapped datastore is borrowed, so it must outlive this view. The base gets fixed
    // arguments of its own, and the overrides below forward to the real one.
    explicit OptionOverride(tqDatastore* real) : tqDatastore("Fed", ""), _real(real) {}
    // Public so that a test can change it after a facade has been built on the view; the next
    // facade call then sees the new value.
    long option71 = 1;
    int isConnected() override { return _real->isConnected(); }
    TQHandle* connection() override { return _real->connection(); }
    TQHandle* handle(const char* type) override { return _real->handle(type); }
    void getOption(long option, TQAny& value) override {
        // Option 71 is answered from the field, so a value such as 2 reaches the facade without
        // passing through the real datastore.
        if (option == 71) value = option71;
        else _real->getOption(option, value);
    }

private:
    tqDatastore* _real;
};

// Each test starts with the action list Steps and the diagrams D1 and D2 in the catalogue, and
// with an empty record of procedure calls.
class Facade : public RoutingTest {
protected:
    // Builds a diagram in memory without storing it. The caller stores it with add(), keeps it, or
    // releases it to a facade.
    std::unique_ptr<TQWorkFlowDiagramFed> diagram(const char* name) {
        auto d = std::make_unique<TQWorkFlowDiagramFed>(ds, name, "");
        d->setACLName("PUBLIC");
        d->setWorkFlowActionListName("Steps");
        d->setWorkFlowInternalTimeStamp(new TQTimestamp("2026-01-01-00.00.00.000000"));
        return d;
    }
    void SetUp() override {
        RoutingTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so without this
        // check the set-up would go on with a fixture that is not ready.
        if (HasFatalFailure()) return;
        // Added before the diagrams because they refer to this list by name.
        TQWorkFlowActionListFed steps(ds, "Steps", "");
        steps.add();
        diagram("D1")->add();
        diagram("D2")->add();
        // Drops the calls made by the set-up, so that a test's checks on recorded calls see just
        // its own.
        tabracli::Procedures::clearCalls();
    }
    // Copies the names into strings before freeing the array, which belongs to the caller. With a
    // count of 0 the result is empty and the delete[] also accepts a null array.
    static std::vector<std::string> diagramNames(TQWorkFlowMgmtFed& facade) {
        long count = 0;
        TQString* names = facade.listWorkFlowDiagramNames(count);
        std::vector<std::string> out;
        for (long i = 0; i < count; ++i) out.push_back(std::string(names[i]));
        delete[] names;
        return out;
    }
};

TEST_F(Facade, CachesUnderOption71) {
    TQWorkFlowMgmtFed facade(ds);
    // D1 is in the catalogue already, but this lookup searches the loaded cache and does not ask
    // the server.
    EXPECT_EQ(facade.getWorkFlowDiagram("D1"), nullptr);   // nothing loaded yet
    tqCollection* first = facade.listWorkFlowDiagrams();
    ASSERT_EQ(first->cardinality(), 2u);
    tqIterator* it = first->createIterator();
    // Kept as a bare address so that later lookups and listings can be checked for returning the
    // same object, not an equal copy.
    void* d1 = it->next()->value();
    delete it;
    delete first;   // the diagrams stay the facade's
    EXPECT_EQ(facade.getWorkFlowDiagram("D1"), d1);
    long count = 0;
    EXPECT_EQ(diagramNames(facade), (std::vector<std::string>{"D1", "D2"}));

    // Both the diagrams and their names have been listed once by now. Clearing here makes the
    // empty-call check below cover just the repeated listings.
    tabracli::Procedures::clearCalls();
    tqCollection* second = facade.listWorkFlowDiagrams();
    it = second->createIterator();
    EXPECT_EQ(it->next()->value(), d1);
    delete it;
    delete second;
    EXPECT_EQ(diagramNames(facade), (std::vector<std::string>{"D1", "D2"}));
    EXPECT_TRUE(callsOf("KYTLISTDIAGRAM").empty());

    // add appends to the loaded caches, the object becomes the facade's.
    facade.add(diagram("D3").release());
    EXPECT_EQ(diagramNames(facade), (std::vector<std::string>{"D1", "D2", "D3"}));
    ASSERT_NE(facade.getWorkFlowDiagram("D3"), nullptr);
    // The ID is on the cached object straight after add, with no retrieve in between.
    EXPECT_EQ(facade.getWorkFlowDiagram("D3")->getID(), 8003);

    // Delete drops the entries; the dropped object is whoever holds it.
    TQWorkFlowDiagramFed* held = facade.getWorkFlowDiagram("D1");
    // The pointer was fetched before the delete because the lookup by name gives null afterwards.
    facade.delWorkFlowDiagram("D1");
    EXPECT_EQ(facade.getWorkFlowDiagram("D1"), nullptr);
    EXPECT_EQ(diagramNames(facade), (std::vector<std::string>{"D2", "D3"}));
    EXPECT_EQ(std::string(held->getName()), "D1");
    delete held;

    // Update moves the entry to the end.
    TQWorkFlowDiagramFed* d2 = facade.getWorkFlowDiagram("D2");
    d2->setDescription("changed");
    facade.update(d2);
    // After the delete the order was D2, D3. The update turns it into D3, D2, so one entry is
    // skipped and the second must be the very object that was updated.
    tqCollection* after = facade.listWorkFlowDiagrams();
    it = after->createIterator();
    it->next();
    EXPECT_EQ(it->next()->value(), d2);
    delete it;
    delete after;

    EXPECT_EQ(facade.retrieveWorkFlowAction("Nothing"), nullptr);
    EXPECT_EQ(facade.retrieveWorkFlowDiagram("Nothing"), nullptr);
    // A missing work list is reported by an exception, whereas a missing action or diagram gives
    // null. The delete frees the result should the call return one.
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { delete facade.retrieveWorkList("Nothing"); }), 2518u);
    // The 7 is a marker: both listings return null and must leave the caller's count as it was.
    count = 7;
    EXPECT_EQ(facade.listWorkPacketNames(count), nullptr);
    EXPECT_EQ(facade.listWorkFlowActionNames("x", count), nullptr);
    EXPECT_EQ(count, 7);
}

TEST_F(Facade, CachingOffAsksTheServerEachTime) {
    OptionOverride view(ds);
    view.option71 = 0;
    TQWorkFlowMgmtFed facade(&view);
    long count = 0;
    // Two rounds, so that a list kept from the first would show up as a missing second server
    // call.
    for (int i = 0; i < 2; ++i) {
        TQString* names = facade.listWorkFlowDiagramNames(count);
        EXPECT_EQ(count, 2);
        delete[] names;
    }
    EXPECT_EQ(callsOf("KYTLISTDIAGRAM").size(), 2u);
    // Listing the names has not put a diagram where the lookup could find it.
    EXPECT_EQ(facade.getWorkFlowDiagram("D1"), nullptr);
}

TEST_F(Facade, ABadOptionRefusesBeforeAnyServerCall) {
    OptionOverride view(ds);
    TQWorkFlowMgmtFed facade(&view);
    long count = 0;
    // A listing with the valid default of 1 comes first, so the facade has been built and used
    // before the option turns bad.
    delete[] facade.listWorkFlowDiagramNames(count);
    // Changed on the live view: the facade has to read the option again in later calls for the
    // refusals below to happen.
    view.option71 = 2;
    tabracli::Procedures::clearCalls();
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { delete facade.listWorkFlowDiagrams(); }), 313u);
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { facade.delWorkFlowDiagram("D1"); }), 313u);
    // The test stays the owner. The add is refused, so the pointer is lent with get() and not
    // given up with release() as in a successful add.
    auto d3 = diagram("D3");
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { facade.add(d3.get()); }), 313u);
    EXPECT_TRUE(callsOf("KYTDEFWFDIAGRAM").empty());
    // Still two rows: D1 was not deleted and D3 was not added.
    EXPECT_EQ(fedtest::queryText("SELECT COUNT(*) FROM RTDIAGRAM"), "2");
    // Reads from the server do not consult the caches.
    TQWorkFlowDiagramFed* read = facade.retrieveWorkFlowDiagram("D1");
    ASSERT_NE(read, nullptr);
    delete read;
}

TEST_F(Facade, UpdateWithoutIdOrName) {
    TQWorkFlowMgmtFed facade(ds);
    TQWorkListAdminFed nameless(ds);
    // The object has neither a name nor an ID to find the work list by, so the update ends with
    // 303 before the define procedure is called.
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { facade.update(&nameless); }), 303u);
    EXPECT_TRUE(callsOf("KYTDEFINEWORKLIST").empty());
}

// Runs the same set-up under a different set of privileges. The set-up still works because it
// stores the list and diagrams through the objects themselves and not through the facade.
class FacadeForAUser : public Facade {
protected:
    std::vector<long> privileges() override { return {40, 799, 909}; }
};

TEST_F(FacadeForAUser, ChangesNeedAnAdministrator) {
    TQWorkFlowMgmtFed facade(ds);
    TQWorkListAdminFed w(ds, "W", "PUBLIC");
    // A refused add must leave the object with its caller; this one is on the stack and could not
    // be deleted by a facade.
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { facade.add(&w); }), 2402u);
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { facade.update(&w); }), 2402u);
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { facade.delWorkFlowDiagram("D1"); }), 2402u);
    // The refusal comes before the keyword listing as well as before the define call, so the
    // privilege check precedes both.
    EXPECT_TRUE(callsOf("KYTLISTNLSKEYWRD").empty());
    EXPECT_TRUE(callsOf("KYTDEFINEWORKLIST").empty());
    // Listings are open to every user.
    long count = 0;
    delete[] facade.listWorkFlowDiagramNames(count);
    EXPECT_EQ(count, 2);
}

}  // namespace

namespace {

// A disconnect frees the catalogue connection and the connect handle: a
// held facade refuses with 310 until the next connect, whose session it
// then uses.
TEST_F(Facade, AfterDisconnectItRefusesAndAfterANewConnectItServesAgain) {
    OptionOverride view(ds);
    // With caching off, a listing after the disconnect cannot be answered from names loaded
    // earlier and has to reach for the connection.
    view.option71 = 0;
    TQWorkFlowMgmtFed facade(&view);
    EXPECT_EQ(diagramNames(facade), (std::vector<std::string>{"D1", "D2"}));
    ds->disconnect();
    // Covers a name listing, an object listing, a retrieve and a delete. Each is wrapped so that
    // one loop can expect the same error from them.
    const std::vector<std::function<void()>> calls = {
        [&] { diagramNames(facade); },
        [&] { delete facade.listWorkFlowActionLists(); },
        [&] { delete facade.retrieveWorkFlowDiagram("D1"); },
        [&] { facade.delWorkFlowDiagram("D2"); },
    };
    for (size_t i = 0; i < calls.size(); ++i) {
        try {
            calls[i]();
            // Records the failure without leaving the loop, so the remaining calls are still
            // tried; the index tells which one went through.
            ADD_FAILURE() << i;
        } catch (const TQException& e) {
            EXPECT_EQ(e.errorId(), 310u) << i;
        }
    }

    ds->connect(fedtest::DATA_SOURCE, fedtest::USER, fedtest::PASSWORD, "");
    // The same facade object serves again without being rebuilt. D2 is still listed, so the delete
    // refused above changed nothing.
    EXPECT_EQ(diagramNames(facade), (std::vector<std::string>{"D1", "D2"}));
    std::unique_ptr<TQWorkFlowDiagramFed> d1(facade.retrieveWorkFlowDiagram("D1"));
    ASSERT_NE(d1, nullptr);
}

}  // namespace
