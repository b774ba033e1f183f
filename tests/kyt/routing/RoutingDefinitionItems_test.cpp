// Processes, work nodes and work lists as definition items, written through
// the datastore's item operations to the library server's item store and
// found by the path queries the search double runs over that store: the
// round trips of each kind, the route checks, the caches judged by the
// searches that reach the server, and the refusals with their texts.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "DefinitionSamples.h"
#include "ItemDouble.h"
#include "ItemStateDouble.h"
#include "TQPidKYT.h"
#include "RoutingDefsAccess.h"
#include "RoutingFixture.h"
#include "RoutingItemTypes.h"
#include "SearchDouble.h"
#include "TQDocRoutingServiceMgmtKYT.h"
#include "TQProcessKYT.h"
#include "TQRouteListEntryKYT.h"
#include "TQWorkListKYT.h"
#include "TQWorkNodeKYT.h"
#include "TabraProcedures.h"
#include "RecordedCalls.h"

namespace {

using Access = PRoutingDefsAccessKYT;
using routingtest::Setting;
using namespace defsamples;

// Runs the real datastore and definition manager against doubles of the library server. Writes go
// through the item procedures into items, and queries go to search, which is joined over the same
// items, so what a test adds is what its queries find.
class DefinitionItemsTest : public routingtest::RoutingTest {
protected:
    // Shared, because the item procedures, the state server and the search double all work on this
    // one store.
    std::shared_ptr<lsdouble::ItemStore> items = std::make_shared<lsdouble::ItemStore>();
    lsdouble::ItemStateServer state;
    std::shared_ptr<lsdouble::SearchDouble> search;
    std::unique_ptr<TQDatastoreKYT> defs;
    std::unique_ptr<TQDocRoutingServiceMgmtKYT> mgmt;
    size_t queryMark = 0;

    void SetUp() override {
        routingtest::RoutingTest::SetUp();
        if (HasFatalFailure()) return;
        routingitems::seed(store);
        // NodeACL is the name that node A is stored with; DEFAULTACL is what a definition without
        // its own reads back with.
        store.acls = {{1, "DEFAULTACL"}, {1501, "NodeACL"}};
        routingitems::layOut(*items);
        lsdouble::addItemProcedures(items);
        lsdouble::addItemStateProcedures(state);
        state.items = items;
        // Check-outs are kept in state while check-ins are seen by items, so this hook carries a
        // check-in across and clears the check-out.
        items->writes.checkedIn = [this](const std::string& id) { state.checkedOut.erase(id); };
        search = lsdouble::SearchDouble::install();
        search->joinOver(items, routingitems::queryTables());
        try {
            // The doubles are in place before the datastore connects and the manager can send its
            // first call.
            defs = std::make_unique<TQDatastoreKYT>("");
            defs->connect("VLOLIB", "alice", "secret1", "");
            mgmt = std::make_unique<TQDocRoutingServiceMgmtKYT>(defs.get());
        } catch (const TQExceptionBase& e) {
            // A fatal failure in SetUp keeps the test body from running on a half-made fixture.
            // TearDown still runs, which is why it checks defs for null and for a connection.
            FAIL() << "setting up: " << e.errorId() << " " << e.text(0);
        }
    }
    void TearDown() override {
        // mgmt was built on a plain pointer to defs, so it goes before the datastore is
        // disconnected and destroyed.
        mgmt.reset();
        if (defs && defs->isConnected()) defs->disconnect();
        defs.reset();
        routingtest::RoutingTest::TearDown();
    }

    void caching(long on) {
        TQAny value(on);
        // Option 71 switches the definition caches. Tests set it to 0 where a listing has to show
        // what the store holds, not what an earlier call left behind.
        defs->setOption(71, value);
    }
    bool oracle() const { return GetParam().oracle; }
    void addNodes() { defsamples::addNodes(*mgmt, level2()); }
    std::unique_ptr<TQProcessKYT> processP() const { return defsamples::processP(level2()); }

    // The searches that reached the server since the last clearQueries.
    size_t queries() const { return search->callCount() - queryMark; }
    // Moves the mark; the double's own call count keeps rising.
    void clearQueries() { queryMark = search->callCount(); }
    // Definition items held by the server.
    size_t stored() const {
        size_t n = 0;
        // The action list that addNodes stores at level 2 is not in these tables: the sum after
        // addNodes is 3 at either level.
        for (long view : {1600L, 1610L, 1620L}) n += items->tables.at(view).rows.size();
        return n;
    }
    // The item procedures called that write or hold items, in order.
    static std::vector<std::string> itemWrites() {
        // Other procedures are left out, so reads between two writes do not disturb the order that
        // a test compares.
        static const std::set<std::string> writing = {"KYTCREATEITEMS", "KYTUPDATEITEMS", "KYTDELETEITEM",
                                                      "KYTCHECKOUTITEM", "KYTCHECKINITEM"};
        std::vector<std::string> out;
        for (const auto& c : tabracli::Procedures::calls())
            if (writing.count(c.name) != 0) out.push_back(c.name);
        return out;
    }
};

// ---------------------------------------------------------------- queries

TEST_P(DefinitionItemsTest, CommandsBuildTheirQueryTexts) {
    // Calls constructQuery directly with a command number and a key in text form. At level 2 a
    // state or a type narrows the query; at level 1 the same command asks for all items of the
    // kind. Quotes in a name are doubled: say "hi" becomes "say ""hi""".
    const bool two = level2();
    // Command 4 with the key -1 asks for the types 0, 1 and 6, command 11 for a single type, and
    // the blanks around its "=" are part of the expected text. Command 14 gives an empty text.
    const struct {
        int command;
        const char* key;
        std::string text;
    } cases[] = {
        {1, "P", "/ROUTINGPROCESS[@PROCESSNAME=\"P\"]"},
        {7, "say \"hi\"", "/ROUTINGPROCESS[@PROCESSNAME=\"say \"\"hi\"\"\"]"},
        {2, "0", two ? "/ROUTINGPROCESS[@KYTPRSTATE=0]" : "/ROUTINGPROCESS"},
        {10, "-1", "/ROUTINGPROCESS"},
        {3, "A]or[@X", "/WORKNODE[@WORKNODENAME=\"A]or[@X\"]"},
        {4, "-1", two ? "/WORKNODE[@WORKNODETYPE=0 OR @WORKNODETYPE=1 OR @WORKNODETYPE=6]" : "/WORKNODE"},
        {11, "3", two ? "/WORKNODE[@WORKNODETYPE = 3]" : "/WORKNODE"},
        {9, "WL", "/WORKLIST[@WORKLISTNAME=\"WL\"]"},
        {12, "-1", "/WORKLIST"},
        {13, "-1", "/WORKNODE"},
        {14, "-1", ""},
    };
    for (auto& c : cases)
        EXPECT_EQ(std::string(Access::constructQuery(*mgmt, c.command, c.key)), c.text) << c.command;
    // Command 13 was accepted above with the key -1; the 0 given here is refused.
    const Failure f = failureOf([&] { Access::constructQuery(*mgmt, 13, "0"); });
    EXPECT_EQ(f.id, 562u);
    EXPECT_TRUE(endsWith(f.text, " qcmd_listAllWorkNodes != -1")) << f.text;
}

TEST_P(DefinitionItemsTest, ANameOfQuotesBracketsAndOperatorsFindsOnlyItself) {
    // Without the doubling of quotes, the first character would end the literal and the rest would
    // read as further query terms. The nodes X, 1 and OR are there for such a query to find by
    // mistake.
    const char* tricky = "\"]OR[@X=\"1\"\" OR @";
    // The temporary node lives to the end of the full expression, so it is still there while add
    // runs.
    for (const char* name : {"X", "1", tricky, "OR"}) mgmt->add(node(name, 0).get());
    std::unique_ptr<TQWorkNodeKYT> found(mgmt->retrieveWorkNode(tricky, 0));
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->getName(), tricky);
    long count = 0;
    caching(0);
    // Caching is off, so the search itself has to give the single match.
    std::unique_ptr<tqCollection> all(Access::cachedQuery(*mgmt, 0, 3, tricky, 7));
    EXPECT_EQ(all->cardinality(), 1u);
    // All four nodes are of type 0, so both levels list them all.
    EXPECT_EQ(names(mgmt->listWorkNodeNames(count, 0), count).size(), 4u);
}

TEST_P(DefinitionItemsTest, FindingByValueComparesTrimmedStoredValuesOrItemIds) {
    mgmt->add(node("A", 0).get());
    caching(0);
    // The DDO that findByValue returns is one of this collection's own, so the collection must
    // outlive it.
    std::unique_ptr<tqCollection> all(Access::cachedQuery(*mgmt, 0, 13, "-1", 7));
    TQDDO* a = Access::findByValue(*mgmt, all.get(), "WORKNODENAME", "A");
    ASSERT_NE(a, nullptr);
    TQPidKYT pid(const_cast<TQPid*>(a->getPidObject())->pidString());
    const std::string itemId = static_cast<const char*>(pid.getItemId());
    // "ItemId" is no attribute of the item: it is compared with the item id in the DDO's pid.
    EXPECT_EQ(Access::findByValue(*mgmt, all.get(), "ItemId", itemId.c_str()), a);
    // The stored value is trimmed but the value asked for is not, so " A" finds nothing. An
    // attribute that the item lacks gives null as well, without an exception.
    EXPECT_EQ(Access::findByValue(*mgmt, all.get(), "WORKNODENAME", " A"), nullptr);
    EXPECT_EQ(Access::findByValue(*mgmt, all.get(), "NOSUCHATTR", "A"), nullptr);
}

// ---------------------------------------------------------------- round trips

TEST_P(DefinitionItemsTest, WorkNodesRoundTripAndList) {
    addNodes();
    EXPECT_EQ(stored(), 3u);
    std::unique_ptr<TQWorkNodeKYT> a(mgmt->retrieveWorkNode("A", 0));
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a->getName(), "A");
    EXPECT_STREQ(a->getDescription(), "first stop");
    EXPECT_STREQ(a->getACLName(), "NodeACL");
    EXPECT_EQ(a->getType(), 0);
    EXPECT_EQ(a->getTimeLimit(), 30);
    EXPECT_STREQ(a->getEnterUserDll(), "libenter.so");
    EXPECT_STREQ(a->getEnterUserFunction(), "onEnter");
    // A field that was not set reads back as an empty string, not as null.
    EXPECT_STREQ(a->getLeaveUserDll(), "");
    EXPECT_NE(std::string(a->getPidString()), "");
    std::unique_ptr<TQWorkNodeKYT> c(mgmt->retrieveWorkNode("C", 0));
    EXPECT_EQ(c->getType(), 1);
    EXPECT_EQ(c->getOverloadLimit(), 12);
    // An ASSERT, because the iterator below takes two entries without asking more().
    ASSERT_EQ(c->getCollectionResumeList()->cardinality(), 2u);
    {
        std::unique_ptr<tqIterator> it(c->getCollectionResumeList()->createIterator());
        auto* first = static_cast<TQCollectionResumeListEntryKYT*>(it->next()->value());
        auto* second = static_cast<TQCollectionResumeListEntryKYT*>(it->next()->value());
        EXPECT_STREQ(first->getFolderItemTypeName(), "Claim");
        EXPECT_EQ(first->getQuantityNeeded(), 2);
        // The entry with an empty folder name must come back as an entry of its own, still in
        // second place.
        EXPECT_STREQ(second->getFolderItemTypeName(), "");
        EXPECT_STREQ(second->getRequiredItemTypeName(), "Claim");
    }
    EXPECT_EQ(c->getContainerDef()->cardinality(), level2() ? 2u : 0u);
    EXPECT_STREQ(c->getActionList(), level2() ? "Approvals" : "");
    EXPECT_STREQ(c->getLongDescription(), level2() ? "collects the claim" : "");
    std::unique_ptr<TQWorkNodeKYT> d(mgmt->retrieveWorkNode("D", 0));
    EXPECT_EQ(d->getType(), 2);
    // Oracle's rule: an empty description is stored as the name, and the
    // caller's node is changed with it.
    EXPECT_STREQ(c->getDescription(), oracle() ? "C" : "");

    d->setDescription("decides again");
    d->setTimeLimit(99);
    mgmt->update(d.get());
    d.reset(mgmt->retrieveWorkNode("D", 0));
    EXPECT_STREQ(d->getDescription(), "decides again");
    EXPECT_EQ(d->getTimeLimit(), 99);
    {
        const std::vector<std::string> writes = itemWrites();
        // An update checks the item out and then writes it, with no separate check-in call after
        // that. The last two entries are looked at because addNodes has written before.
        ASSERT_GE(writes.size(), 2u);
        EXPECT_EQ(writes[writes.size() - 2], "KYTCHECKOUTITEM");
        EXPECT_EQ(writes.back(), "KYTUPDATEITEMS");
    }

    // Without the caches, level 1 lists every node whatever the type.
    caching(0);
    long count = 0;
    // At level 2 the listing without a type takes A and C but leaves out D, which is of type 2.
    const std::vector<std::string> all3{"A", "C", "D"}, ac{"A", "C"}, c1{"C"};
    EXPECT_EQ(names(mgmt->listWorkNodeNames(count), count), level2() ? ac : all3);
    EXPECT_EQ(names(mgmt->listWorkNodeNames(count, 1), count), level2() ? c1 : all3);
    tqCollection* all = mgmt->listWorkNodes(2);
    EXPECT_EQ(all->cardinality(), level2() ? 1u : 3u);
    freeAll<TQWorkNodeKYT>(all);
    all = mgmt->listWorkNodes(9);
    // A type that no node has gives an empty collection, not null.
    EXPECT_EQ(all->cardinality(), level2() ? 0u : 3u);
    freeAll<TQWorkNodeKYT>(all);

    mgmt->delWorkNode("D");
    // A node that is not there is a null result and no exception, with policy 1 as with 0.
    EXPECT_EQ(mgmt->retrieveWorkNode("D", 1), nullptr);
    EXPECT_EQ(mgmt->retrieveWorkNode("nobody", 0), nullptr);
    EXPECT_EQ(stored(), 2u);
}

TEST_P(DefinitionItemsTest, ProcessesRoundTripAndList) {
    addNodes();
    auto p = processP();
    mgmt->add(p.get());
    // add writes the new pid into the caller's process, and the update further down uses the same
    // object.
    EXPECT_NE(std::string(p->getPidString()), "");
    std::unique_ptr<TQProcessKYT> back(mgmt->retrieveProcess("P", 0));
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back->getName(), "P");
    EXPECT_STREQ(back->getDescription(), "claims");
    EXPECT_STREQ(back->getPidString(), p->getPidString());
    // Nothing has set a state, so 1 is what a new process gets; the listing by state below depends
    // on it.
    EXPECT_EQ(back->getState(), 1);
    EXPECT_EQ(back->getTimeLimit(), level2() ? 600 : 0);
    EXPECT_STREQ(back->getLongDescription(), level2() ? "the claims process" : "");
    if (level2()) {
        ASSERT_NE(back->getDiagramDefinition(), nullptr);
        EXPECT_EQ(back->getDiagramDefinition()->length(), 4);
        // Compared as bytes, because a string comparison would stop at the zero after the d.
        EXPECT_EQ(std::memcmp(back->getDiagramDefinition()->getData(), "d\0g\1", 4), 0);
    } else {
        EXPECT_EQ(back->getDiagramDefinition(), nullptr);
    }
    ASSERT_EQ(back->getRoute()->cardinality(), 3u);
    std::vector<std::string> steps;
    std::unique_ptr<tqIterator> it(back->getRoute()->createIterator());
    while (it->more()) {
        auto* e = static_cast<TQRouteListEntryKYT*>(it->next()->value());
        steps.push_back(std::string(e->getFrom()) + ">" + static_cast<const char*>(e->getTo()) + ":" +
                        static_cast<const char*>(e->getSelection()) + ":" +
                        static_cast<const char*>(e->getDecisionRuleExternal()) + ":" +
                        std::to_string(e->getPrecedence()));
    }
    const std::string rule = level2() ? "amount > 10" : "";
    // The steps come back in the order they were given. processP sets rules and precedences at
    // level 2 alone; at level 1 they read back as an empty text and 0.
    EXPECT_EQ(steps, (std::vector<std::string>{"START>A:go:" + rule + ":" + (level2() ? "1" : "0"),
                                               "A>C:next:" + rule + ":" + (level2() ? "2" : "0"),
                                               "C>END:done:" + rule + ":" + (level2() ? "3" : "0")}));
    // The iterator runs over the route of the process that back.reset is about to destroy, so it
    // goes first.
    it.reset();

    // An update replaces the whole route.
    p->setRoute(route({step("START", "C", "go"), step("C", "END", "done")}).release(), nullptr);
    p->setDescription("shorter");
    mgmt->update(p.get());
    back.reset(mgmt->retrieveProcess("P", 0));
    EXPECT_EQ(back->getRoute()->cardinality(), 2u);
    EXPECT_STREQ(back->getDescription(), "shorter");

    long count = 0;
    EXPECT_EQ(names(mgmt->listProcessNames(count), count), std::vector<std::string>{"P"});
    // The second argument is the state: 1 finds P, and 0 below finds nothing but still gives a
    // collection to delete.
    tqCollection* all = mgmt->listProcesses(0, 1);
    EXPECT_EQ(all->cardinality(), 1u);
    freeAll<TQProcessKYT>(all);
    all = mgmt->listProcesses(0, 0);
    EXPECT_EQ(all->cardinality(), 0u);
    delete all;

    // Oracle's rule: an empty description is stored as the name, and the
    // caller's process is changed with it.
    auto bare = processP();
    bare->setName("P2");
    bare->setDescription("");
    mgmt->add(bare.get());
    EXPECT_STREQ(bare->getDescription(), oracle() ? "P2" : "");
    back.reset(mgmt->retrieveProcess("P2", 0));
    EXPECT_STREQ(back->getDescription(), oracle() ? "P2" : "");
    // Removed so that deleting P leaves no process at all. The listing of names then gives null
    // and sets the count to 0.
    mgmt->delProcess("P2");

    mgmt->delProcess("P");
    EXPECT_EQ(mgmt->retrieveProcess("P", 0), nullptr);
    EXPECT_EQ(mgmt->listProcessNames(count), nullptr);
    EXPECT_EQ(count, 0);
}

TEST_P(DefinitionItemsTest, WorkListsRoundTripAndList) {
    addNodes();
    TQWorkListKYT wl;
    wl.setName("WL");
    wl.setMaxResult(50);
    wl.setSelectionOrder(1);
    wl.setWorkNodeNames(new TQString[2]{"A", "C"}, 2, nullptr);
    mgmt->add(&wl);
    EXPECT_NE(std::string(wl.getPidString()), "");
    EXPECT_STREQ(wl.getDescription(), oracle() ? "WL" : "");
    std::unique_ptr<TQWorkListKYT> back(mgmt->retrieveWorkList("WL", 0));
    ASSERT_NE(back, nullptr);
    long count = 0;
    // Unlike the arrays of the listing calls, this one is not freed by the test. It is fetched
    // again after each back.reset, because it was read from the work list destroyed there.
    TQString* held = back->getWorkNodeNames(count);
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(held[0], "A");
    EXPECT_STREQ(held[1], "C");
    EXPECT_EQ(back->getMaxResult(), 50);
    EXPECT_EQ(back->getSelectionOrder(), 1);
    EXPECT_STREQ(back->getACLName(), "DEFAULTACL");

    // The shorter list replaces the stored nodes: A must not stay behind.
    wl.setWorkNodeNames(new TQString[1]{"C"}, 1, nullptr);
    mgmt->update(&wl);
    back.reset(mgmt->retrieveWorkList("WL", 0));
    held = back->getWorkNodeNames(count);
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(held[0], "C");

    EXPECT_EQ(names(mgmt->listWorkListNames(count), count), std::vector<std::string>{"WL"});
    tqCollection* all = mgmt->listWorkLists(0);
    EXPECT_EQ(all->cardinality(), 1u);
    freeAll<TQWorkListKYT>(all);
    // A work node deleted since reads back as the masked name.
    mgmt->delWorkNode("C");
    // The delete went through although WL still names C; the entry itself stays in the list.
    back.reset(mgmt->retrieveWorkList("WL", 0));
    held = back->getWorkNodeNames(count);
    EXPECT_STREQ(held[0], "********");
    mgmt->delWorkList("WL");
    EXPECT_EQ(mgmt->retrieveWorkList("WL", 0), nullptr);
    // With no work list left the collection is empty but present, while the array of names below
    // is null.
    all = mgmt->listWorkLists(0);
    EXPECT_EQ(all->cardinality(), 0u);
    delete all;
    EXPECT_EQ(mgmt->listWorkListNames(count), nullptr);
}

// ---------------------------------------------------------------- route checks

TEST_P(DefinitionItemsTest, RouteChecksReportTheFirstFaultAndWriteNothing) {
    addNodes();
    // B is a plain node and E, below, a second collection point beside C. The cases need them for
    // branches and for a cycle of collection points.
    auto b = node("B", 0);
    mgmt->add(b.get());
    auto e = node("E", 1);
    mgmt->add(e.get());
    const size_t before = stored();
    // At level 1 every work node is a collection point, so a walk through
    // collection points reports some faults first.
    const bool two = level2();
    // An id of 0 stands for a route that is accepted. In turn: START straight to END; B with no
    // step leading to it; start in small letters; two steps out of START; no step to END; one
    // selection twice out of A, then twice out of the decision point D, where it is allowed; two
    // steps out of the collection point C; B with no step out; the masked name; C and E leading
    // into each other; A leading into itself; two steps from A to END.
    const struct {
        std::vector<std::array<const char*, 3>> steps;
        unsigned long id;
        std::string tail;
    } cases[] = {
        {{{"START", "END", "go"}}, 4131, ""},
        {{{"START", "A", "go"}, {"A", "END", "done"}, {"B", "END", "more"}}, 4121,
         " [FromNode=B:ToNode=END:Selection=more]"},
        {{{"start", "A", "go"}, {"A", "END", "done"}}, 4121, " [FromNode=start:ToNode=A:Selection=go]"},
        {{{"START", "A", "go"}, {"START", "B", "other"}, {"A", "END", "done"}, {"B", "END", "done"}}, 4122, ""},
        {{{"START", "A", "go"}, {"A", "B", "next"}, {"B", "A", "back"}}, two ? 4124ul : 4130ul,
         two ? "" : " [FromNode=START:ToNode=:Selection=]"},
        {{{"START", "A", "go"}, {"A", "B", "x"}, {"A", "END", "x"}, {"B", "END", "y"}}, 4125,
         " [FromNode=A:ToNode=END:Selection=x]"},
        {{{"START", "D", "go"}, {"D", "B", "x"}, {"D", "END", "x"}, {"B", "END", "y"}}, 0, ""},
        {{{"START", "C", "go"}, {"C", "B", "x"}, {"C", "END", "y"}, {"B", "END", "z"}}, 4128,
         " [FromNode=C:ToNode=END:Selection=y]"},
        {{{"START", "A", "go"}, {"A", "B", "next"}}, 4129, " [FromNode=*:ToNode=B:Selection=*]"},
        {{{"START", "A", "go"}, {"A", "********", "x"}}, 303, " : ********"},
        {{{"START", "A", "go"}, {"A", "C", "x"}, {"C", "E", "y"}, {"E", "C", "z"}}, 4130,
         " [FromNode=A:ToNode=:Selection=]"},
        {{{"START", "A", "go"}, {"A", "A", "x"}}, two ? 4119ul : 4130ul,
         two ? " [FromNode=A:ToNode=A:Selection=x]" : " [FromNode=START:ToNode=:Selection=]"},
        {{{"START", "A", "go"}, {"A", "END", "x"}, {"A", "END", "y"}}, 4120, " [FromNode=A:ToNode=END:Selection=x]"},
    };
    for (auto& c : cases) {
        auto p = std::make_unique<TQProcessKYT>();
        p->setName("Q");
        std::vector<TQRouteListEntryKYT*> steps;
        for (auto& s : c.steps) {
            steps.push_back(step(s[0], s[1], s[2]));
            // The application's own node object tells a decision point.
            if (std::string(s[0]) == "D") steps.back()->getFromNode()->setType(2);
        }
        // The route is released to the process, so the steps are not freed here as they are for
        // the direct checks below.
        p->setRoute(route(steps).release(), nullptr);
        const Failure f = failureOf([&] { mgmt->add(p.get()); });
        EXPECT_EQ(f.id, c.id) << c.tail << " " << f.text;
        if (c.id != 0) {
            EXPECT_TRUE(endsWith(f.text, c.tail)) << f.text;
            EXPECT_EQ(stored(), before);
        } else {
            // The accepted process is deleted again, so the count in before still holds for the
            // cases that follow.
            mgmt->delProcess("Q");
        }
    }
    // Empty names and selections cannot be set on a step; the checks of a
    // step read what it holds.
    auto empty = std::make_unique<TQRouteListEntryKYT>();
    // Without a target name the step is refused with 4126. The second step below has a target but
    // no selection and gives 4127. checkRoute is called directly and the test keeps the route, so
    // it frees the steps itself.
    empty->getFromNode()->setName("A");
    auto r = route({step("START", "A", "go"), empty.release()});
    Failure f = failureOf([&] { Access::checkRoute(*mgmt, r.get()); });
    EXPECT_EQ(f.id, 4126u);
    EXPECT_TRUE(endsWith(f.text, " [FromNode=A:ToNode=:Selection=]")) << f.text;
    freeRoute(r.get());
    auto unnamed = std::make_unique<TQRouteListEntryKYT>();
    unnamed->getFromNode()->setName("A");
    unnamed->getToNode()->setName("END");
    r = route({step("START", "A", "go"), unnamed.release()});
    f = failureOf([&] { Access::checkRoute(*mgmt, r.get()); });
    EXPECT_EQ(f.id, 4127u);
    EXPECT_TRUE(endsWith(f.text, " [FromNode=A:ToNode=END:Selection=]")) << f.text;
    freeRoute(r.get());
}

// ---------------------------------------------------------------- caching

TEST_P(DefinitionItemsTest, CachesAnswerRepeatedReadsOnlyWhileCachingIsOn) {
    addNodes();
    auto p = processP();
    mgmt->add(p.get());
    clearQueries();
    // Written definitions are cached: policy 1 reads make no query.
    for (int i = 0; i < 2; ++i) {
        std::unique_ptr<TQWorkNodeKYT> a(mgmt->retrieveWorkNode("A", 1));
        tqCollection* all = mgmt->listWorkNodes();
        freeAll<TQWorkNodeKYT>(all);
        std::unique_ptr<TQProcessKYT> read(mgmt->retrieveProcess("P", 1));
        ASSERT_NE(read, nullptr);
    }
    // Whatever the first two rounds cost is the base line; what counts is that three more rounds
    // add nothing to it.
    const size_t warm = queries();
    for (int i = 0; i < 3; ++i) {
        std::unique_ptr<TQProcessKYT> read(mgmt->retrieveProcess("P", 1));
        tqCollection* all = mgmt->listWorkNodes();
        freeAll<TQWorkNodeKYT>(all);
    }
    EXPECT_EQ(queries(), warm);
    // Name listings fill no cache.
    long count = 0;
    // No work list is stored, so the array may be null, which delete[] accepts.
    delete[] mgmt->listWorkListNames(count);
    delete[] mgmt->listWorkListNames(count);
    EXPECT_EQ(queries(), warm + 2);
    // Deleting a process drops the cached nodes of types 2 to 5 only.
    mgmt->delProcess("P");
    clearQueries();
    // A is of type 0 and still cached, so no query is made; D below is of type 2 and was dropped,
    // so its read costs one.
    std::unique_ptr<TQWorkNodeKYT> a(mgmt->retrieveWorkNode("A", 1));
    EXPECT_EQ(queries(), 0u);
    std::unique_ptr<TQWorkNodeKYT> d(mgmt->retrieveWorkNode("D", 1));
    EXPECT_EQ(queries(), 1u);
    // Option 71 at 0: nothing is cached, every read asks.
    caching(0);
    clearQueries();
    for (int i = 0; i < 2; ++i) a.reset(mgmt->retrieveWorkNode("A", 1));
    EXPECT_EQ(queries(), 2u);
    // F is added while caching is off. After caching is turned on again the cache has no F, and
    // the first read asks the server.
    auto n = node("F", 0);
    mgmt->add(n.get());
    caching(1);
    clearQueries();
    a.reset(mgmt->retrieveWorkNode("F", 1));
    EXPECT_EQ(queries(), 1u);
}

// Level 1 lists every type under one key; at level 2 a listing type that
// no bit of a key can stand for is neither answered from a cache nor
// entered under a key.
class DefinitionItemsLevel2Test : public DefinitionItemsTest {};

TEST_P(DefinitionItemsLevel2Test, AListingTypeOutsideTheKeyIsNeverCachedUnderOne) {
    addNodes();
    // No node has one of these types, so there is nothing to list; the test is about what the
    // cache holds afterwards.
    for (int type : {31, 40, 63}) {
        tqCollection* none = mgmt->listWorkNodes(type);
        freeAll<TQWorkNodeKYT>(none);
    }
    // The state is still 0 although caching was not turned off, so the listing repeated below has
    // to query again.
    EXPECT_EQ(Access::record(*mgmt).workNodeCache->getCacheState(), 0);
    clearQueries();
    tqCollection* again = mgmt->listWorkNodes(31);
    freeAll<TQWorkNodeKYT>(again);
    EXPECT_EQ(queries(), 1u);
}

// ---------------------------------------------------------------- refusals

TEST_P(DefinitionItemsTest, RefusalsCarryTheirTexts) {
    addNodes();
    auto p = processP();
    // This process, the work list and the node nonode are built but not stored, so an update has
    // nothing to find.
    auto unknownProcess = processP();
    unknownProcess->setName("nobody");
    TQWorkListKYT list;
    list.setName("nolist");
    list.setWorkNodeNames(new TQString[1]{"A"}, 1, nullptr);
    auto unknownNode = node("nonode", 0);
    auto startNode = node("start", 0);
    auto maskedNode = node("********", 0);
    // The reserved name START is recognised whatever its case: add reports it as given, start,
    // while update reports START. A name of 33 letters exceeds the limit of 32, an empty one falls
    // below 1, and null has a text of its own.
    const struct {
        std::function<void()> call;
        unsigned long id;
        std::string tail;
    } cases[] = {
        {[&] { mgmt->update(unknownProcess.get()); }, 4100, " : nobody"},
        {[&] { mgmt->delProcess("nobody"); }, 4100, " : nobody"},
        {[&] { mgmt->update(unknownNode.get()); }, 4102, " : nonode"},
        {[&] { mgmt->delWorkNode("nonode"); }, 4102, " nonode"},
        {[&] { mgmt->update(&list); }, 4111, " : nolist"},
        {[&] { mgmt->delWorkList("nolist"); }, 4111, " nolist"},
        {[&] { mgmt->add(startNode.get()); }, 4132, ": start"},
        {[&] { mgmt->add(maskedNode.get()); }, 4132, ": ********"},
        {[&] { mgmt->update(startNode.get()); }, 4132, ": START"},
        {[&] { mgmt->retrieveProcess(std::string(33, 'p').c_str(), 1); }, 3668, "> MAX_LENGTH(PROCESSNAME) = 32"},
        {[&] { mgmt->retrieveWorkNode(""); }, 3668, "< MIN_LENGTH(WORKNODENAME) = 1"},
        {[&] { mgmt->retrieveWorkList(nullptr, 1); }, 3668, ": WORKLISTNAME = NULL"},
        {[&] { mgmt->listProcesses(1, 2); }, 3657, " PROCESS_STATE = 2"},
        {[&] { long n = 5; mgmt->listProcessNames(n, -1); }, 3657, " PROCESS_STATE = -1"},
    };
    // addNodes has written already, so the count is compared with this one and not with zero.
    const size_t before = itemWrites().size();
    for (auto& c : cases) {
        const Failure f = failureOf(c.call);
        EXPECT_EQ(f.id, c.id) << c.tail << " / " << f.text;
        EXPECT_TRUE(endsWith(f.text, c.tail)) << f.text;
    }
    EXPECT_EQ(itemWrites().size(), before);   // nothing written, nothing checked out
    // At level 1 the listing of names refuses type 2, while listWorkNodes accepts it and lists all
    // nodes. The count starts at 7 to show that it is set to 0 although the call fails.
    if (!level2()) {
        long count = 7;
        const Failure f = failureOf([&] { mgmt->listWorkNodeNames(count, 2); });
        EXPECT_EQ(f.id, 3657u);
        EXPECT_TRUE(endsWith(f.text, " WORKNODE_TYPE = 2")) << f.text;
        EXPECT_EQ(count, 0);
    }
}

TEST_P(DefinitionItemsTest, ADuplicateAddBecomes7236WithTheName) {
    addNodes();
    // The server refuses the create of an item whose name is taken.
    items->writes.returnCode = 7197;
    // Oracle reports a duplicate key as -1, the other database as -803. The double keeps answering
    // with this pair of codes until the test changes it.
    items->writes.sqlCode = oracle() ? -1 : -803;
    // Caught here instead of through failureOf, because the class of the exception is part of what
    // is tested.
    try {
        mgmt->add(node("A2", 0).get());
        FAIL();
    } catch (const TQDataObjectAlreadyExists& e) {
        // The error id becomes 7236, while the server's 7197 is kept as the error code.
        EXPECT_EQ(e.errorId(), 7236u);
        EXPECT_EQ(static_cast<int>(e.severity()), 1);
        EXPECT_EQ(e.errorCode(), 7197);
        EXPECT_NE(std::string(static_cast<const char*>(e.toString())).find("A2"), std::string::npos) << e.toString();
    }
    auto p = processP();
    EXPECT_EQ(failureOf([&] { mgmt->add(p.get()); }).id, 7236u);
    items->writes.returnCode = 42;   // another code passes on as the item operation gave it
    items->writes.sqlCode = 0;
    const Failure other = failureOf([&] { mgmt->add(p.get()); });
    EXPECT_NE(other.id, 7236u);
    EXPECT_EQ(other.code, 42) << other.id << " " << other.text;
    items->writes.returnCode = 0;
    // The node A2 and the process were refused, so just the three nodes of addNodes remain.
    EXPECT_EQ(stored(), 3u);
}

// ---------------------------------------------------------------- mends

TEST_P(DefinitionItemsTest, APidNamingAnotherItemIsRefusedAndBothItemsStay) {
    addNodes();
    std::unique_ptr<TQWorkNodeKYT> a(mgmt->retrieveWorkNode("A", 0));
    std::unique_ptr<TQWorkNodeKYT> c(mgmt->retrieveWorkNode("C", 0));
    const size_t before = itemWrites().size();
    // c keeps the name C but now points at A's item. Written as it stands, it would replace A with
    // the definition of C.
    c->setPidString(a->getPidString());   // the pid of another item
    const Failure f = failureOf([&] { mgmt->update(c.get()); });
    // The same id as for an unknown node, with the name that the caller's node bears.
    EXPECT_EQ(f.id, 4102u);
    EXPECT_TRUE(endsWith(f.text, " : C")) << f.text;
    // The refusal comes before the check-out, so A is not left held.
    EXPECT_EQ(itemWrites().size(), before);
    std::unique_ptr<TQWorkNodeKYT> c2(mgmt->retrieveWorkNode("C", 0));
    EXPECT_EQ(c2->getCollectionResumeList()->cardinality(), 2u);
    std::unique_ptr<TQWorkNodeKYT> a2(mgmt->retrieveWorkNode("A", 0));
    EXPECT_EQ(a2->getType(), 0);

    auto p = processP();
    mgmt->add(p.get());
    auto other = processP();
    other->setName("P2");
    mgmt->add(other.get());
    // The same mix-up for processes, and below for work lists, each with the error id of its own
    // kind.
    p->setPidString(other->getPidString());
    EXPECT_EQ(failureOf([&] { mgmt->update(p.get()); }).id, 4100u);
    TQWorkListKYT one, two;
    one.setName("W1");
    one.setWorkNodeNames(new TQString[1]{"A"}, 1, nullptr);
    two.setName("W2");
    two.setWorkNodeNames(new TQString[1]{"C"}, 1, nullptr);
    mgmt->add(&one);
    mgmt->add(&two);
    one.setPidString(two.getPidString());
    EXPECT_EQ(failureOf([&] { mgmt->update(&one); }).id, 4111u);
    std::unique_ptr<TQWorkListKYT> w2(mgmt->retrieveWorkList("W2", 0));
    long count = 0;
    EXPECT_STREQ(w2->getWorkNodeNames(count)[0], "C");
}

TEST_P(DefinitionItemsTest, ANodeChangedFromCollectingToPlainReadsBackPlain) {
    addNodes();
    std::unique_ptr<TQWorkNodeKYT> c(mgmt->retrieveWorkNode("C", 0));
    // A collecting node with an empty list keeps the stored entries.
    auto bare = node("C", 1);
    // The pid makes this an update of the stored C, although the node object is a new one.
    bare->setPidString(c->getPidString());
    mgmt->update(bare.get());
    c.reset(mgmt->retrieveWorkNode("C", 0));
    EXPECT_EQ(c->getType(), 1);
    EXPECT_EQ(c->getCollectionResumeList()->cardinality(), 2u);
    // c still carries its two entries here, so the change of type alone must make the node plain.
    c->setType(0);
    mgmt->update(c.get());
    c.reset(mgmt->retrieveWorkNode("C", 0));
    EXPECT_EQ(c->getType(), 0);
}

TEST_P(DefinitionItemsTest, WorkListsOfTooManyNamesAreRefusedFirst) {
    addNodes();
    TQWorkListKYT big;
    big.setName("BIG");
    // One more than WORKNODEORDER can hold, as its highest value is 32767. All the names are those
    // of an existing node, so the number of names is what gets refused.
    const long n = 32768;
    auto* many = new TQString[n];
    for (long i = 0; i < n; ++i) many[i] = "A";
    big.setWorkNodeNames(many, n, nullptr);
    clearQueries();
    const Failure f = failureOf([&] { mgmt->add(&big); });
    EXPECT_EQ(f.id, 3668u);
    EXPECT_TRUE(endsWith(f.text, ": VALUE(\"WORKNODEORDER\") = 32768 > MAX_VALUE(WORKNODEORDER) = 32767")) << f.text;
    // The number of names is checked before any name is looked up.
    EXPECT_EQ(queries(), 0u);
    // Still empty on Oracle as well, so the refusal also comes before the rule that stores an
    // empty description as the name.
    EXPECT_STREQ(big.getDescription(), "");
}

TEST_P(DefinitionItemsTest, ACycleOfCollectionPointsMissingItsStartEnds) {
    addNodes();
    // Both are collection points like C, since the walk under test goes from one collection point
    // to the next.
    for (const char* name : {"E", "G"}) mgmt->add(node(name, 1).get());
    // C leads into the cycle E -> G -> E, which does not pass through C.
    auto r = route({step("START", "A", "go"), step("A", "C", "x"), step("C", "E", "y"), step("E", "G", "z"),
                    step("G", "E", "w")});
    // A walk from C that ended only on meeting C again would go round E and G for ever, so the
    // test is also that this call returns.
    const Failure f = failureOf([&] { Access::checkRoute(*mgmt, r.get()); });
    EXPECT_EQ(f.id, 4130u);   // reported by a step of the cycle itself
    // Which of the three nodes is named is left open; any of them is accepted.
    EXPECT_TRUE(endsWith(f.text, " [FromNode=C:ToNode=:Selection=]") ||
                endsWith(f.text, " [FromNode=E:ToNode=:Selection=]") ||
                endsWith(f.text, " [FromNode=G:ToNode=:Selection=]"))
        << f.text;
    // The route was not handed to a process, so its steps are freed here.
    freeRoute(r.get());
}

// A Setting is the database, true for Oracle, and then the level, so each test of this fixture
// runs four times.
INSTANTIATE_TEST_SUITE_P(Routing, DefinitionItemsTest,
                         ::testing::Values(Setting{false, 1}, Setting{false, 2}, Setting{true, 1}, Setting{true, 2}),
                         routingtest::nameOf);
// Parameterised tests belong to their own fixture class, so the derived one needs an instantiation
// of its own, at level 2 on both databases.
INSTANTIATE_TEST_SUITE_P(Routing, DefinitionItemsLevel2Test, ::testing::Values(Setting{false, 2}, Setting{true, 2}),
                         routingtest::nameOf);

}  // namespace
