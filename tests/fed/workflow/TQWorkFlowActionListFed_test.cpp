// Workflow action lists of the federated library server through the routing
// double: members travel as parameter-block elements, an update is one unit
// of work, and the member cache follows datastore option 71.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ErrorOf.h"
#include "FedCatalog.h"
#include "PWFMgmtImpFed.h"
#include "RoutingFixture.h"
#include "TQAny.h"
#include "TQSequentialCollection.h"
#include "TQWorkFlowActionFed.h"
#include "TQWorkFlowActionListFed.h"
#include "TabraFaults.h"
#include "tqDatastore.h"
#include "tqIterator.h"

namespace {

using routingtest::RoutingTest;

class ActionLists : public RoutingTest {
protected:
    long idA = -1;
    long idB = -1;

    // The base SetUp has to run first because it supplies ds. A fatal failure inside it just
    // returns from that function, so it must be asked for here before ds is used.
    void SetUp() override {
        RoutingTest::SetUp();
        if (HasFatalFailure()) return;
        TQWorkFlowActionFed a(ds, "A", "first");
        a.setAuditComment("audit A");
        a.setPrompt("prompt A");
        a.setShortcut("Ctrl+A");
        a.add();
        idA = a.getID();
        TQWorkFlowActionFed b(ds, "B", "second");
        b.setPrompt("prompt B");
        b.add();
        idB = b.getID();
        // Forgets the calls made by the two adds, so that callsOf() in a test counts what the test
        // itself caused.
        tabracli::Procedures::clearCalls();
    }

    // List L of A (with its id) and B (by name, id -1).
    std::unique_ptr<TQWorkFlowActionListFed> listL() {
        // The members are handed over as raw pointers and not deleted here; the list owns them
        // from then on. Their descriptions are empty, so texts seen after a retrieve must come
        // from the stored actions.
        auto list = std::make_unique<TQWorkFlowActionListFed>(ds, "L", "the list");
        auto* a = new TQWorkFlowActionFed(ds, "A", "");
        a->setID(idA);
        list->addWorkFlowAction(a);
        list->addWorkFlowAction(new TQWorkFlowActionFed(ds, "B", ""));
        return list;
    }

    void option71(long value) {
        TQAny v(value);
        ds->setOption(71, v);
    }

    // Gives the names in collection order. It frees its own iterator, but the collection and its
    // elements stay with the caller.
    static std::vector<std::string> memberNames(tqCollection* c) {
        std::vector<std::string> names;
        tqIterator* it = c->createIterator();
        while (it->more()) names.push_back(std::string(static_cast<tqWorkFlowAction*>(it->next()->value())->getName()));
        delete it;
        return names;
    }
};

TEST_F(ActionLists, AddSendsTheMembersAndGivesBItsId) {
    auto list = listL();
    list->add();
    EXPECT_EQ(list->getID(), 7001);
    // Members travel in the order they were added: A with the id it was given, B with the id
    // looked up by its name.
    EXPECT_EQ(server->lastMembers, (std::vector<long>{idA, idB}));
    tqCollection* members = list->getActions();
    tqIterator* it = members->createIterator();
    // Steps over A, whose id was set by hand. B went in with -1, so finding idB in it shows that
    // add() wrote the looked-up id into the list's own member.
    it->next();
    EXPECT_EQ(static_cast<TQWorkFlowActionFed*>(it->next()->value())->getID(), idB);
    delete it;
    // Frees the collection object; the actions in it still belong to the list.
    delete members;
    EXPECT_EQ(fedtest::queryText("SELECT COUNT(*) FROM RTLISTMEMBER WHERE LISTID = 7001"), "2");
}

TEST_F(ActionLists, RetrieveBringsMembersWithTheirTexts) {
    // The list that was added is destroyed at the end of this statement, so back can draw on
    // nothing but the server.
    listL()->add();
    TQWorkFlowActionListFed back(ds, "L", "");
    back.retrieve();
    EXPECT_EQ(back.getID(), 7001);
    EXPECT_EQ(std::string(back.getDescription()), "the list");
    tqCollection* members = back.getActions();
    // An ASSERT, because the two next() calls below count on two elements being there.
    ASSERT_EQ(memberNames(members), (std::vector<std::string>{"A", "B"}));
    tqIterator* it = members->createIterator();
    auto* a = static_cast<TQWorkFlowActionFed*>(it->next()->value());
    auto* b = static_cast<TQWorkFlowActionFed*>(it->next()->value());
    EXPECT_EQ(std::string(a->getAuditComment()), "audit A");
    EXPECT_EQ(std::string(a->getPrompt()), "prompt A");
    EXPECT_EQ(std::string(a->getShortcut()), "Ctrl+A");
    EXPECT_EQ(std::string(a->getDescription()), "first");
    EXPECT_EQ(std::string(b->getPrompt()), "prompt B");
    delete it;
    delete members;
}

TEST_F(ActionLists, AnUpdateWhoseDefineFailsLeavesTheOldList) {
    auto list = listL();
    list->add();
    // From here the object holds B alone while the server still has A and B, so the old and new
    // lists differ in their member count, 1 against 2.
    list->removeAllWorkFlowActions();
    list->addWorkFlowAction(new TQWorkFlowActionFed(ds, "B", ""));
    // The delete step runs; the define that follows is refused.
    int defineCalls = 0;
    // Keeps the registered handler, both to pass calls through to it and to register it again
    // further down.
    tabracli::ProcedureHandler real;
    ASSERT_TRUE(tabracli::Procedures::find("KYTDEFACTIONLIST", real));
    // The lambda refers to defineCalls and real by reference, so it must not be called after this
    // test body has ended.
    tabracli::Procedures::add("KYTDEFACTIONLIST", [&](tabracli::ProcedureCall& call) {
        // update() calls the procedure twice. Call 1, the delete step, goes through to the real
        // handler; call 2, the define, is answered here with a refusal and stores nothing.
        if (++defineCalls != 2) return real(call);
        call.param(1).setInteger(3657);
        for (int i = 2; i <= 4; ++i) call.param(i).setInteger(0);
    });
    try {
        list->update();
        FAIL() << "updated";
    } catch (const TQException& e) {
        EXPECT_EQ(e.errorId(), 2514u);
    }
    EXPECT_EQ(defineCalls, 2);
    // The delete step did run, so one list row and two member rows prove that it was rolled back
    // with the refused define.
    EXPECT_EQ(fedtest::queryText("SELECT COUNT(*) FROM RTACTIONLIST WHERE NAME = 'L'"), "1");
    EXPECT_EQ(fedtest::queryText("SELECT COUNT(*) FROM RTLISTMEMBER WHERE LISTID = 7001"), "2");

    // A failure before the define call (an unknown member) is rolled back too.
    tabracli::Procedures::add("KYTDEFACTIONLIST", real);
    // The pointer is kept because removing a member later hands it back to the caller.
    auto* ghost = new TQWorkFlowActionFed(ds, "Ghost", "");
    list->addWorkFlowAction(ghost);
    try {
        list->update();
        FAIL() << "updated";
    } catch (const TQException& e) {
        EXPECT_EQ(e.errorId(), 2506u);
        // The failed lookup names the member that was not found, not the list.
        EXPECT_NE(std::string(e.text(0)).find(" [Ghost]"), std::string::npos);
    }
    EXPECT_EQ(fedtest::queryText("SELECT COUNT(*) FROM RTLISTMEMBER WHERE LISTID = 7001"), "2");

    // The member must leave the list before it is deleted, or the list would keep a dangling
    // pointer for the next update.
    list->removeWorkFlowAction("Ghost");
    delete ghost;
    list->update();
    // The id is asked of the list and not taken to be 7001, since an update deletes the list and
    // defines it again. One row remains, for B.
    EXPECT_EQ(fedtest::queryText("SELECT COUNT(*) FROM RTLISTMEMBER WHERE LISTID = " + std::to_string(list->getID())),
              "1");
}

TEST_F(ActionLists, APartOfTheBlockThatCannotBeBoundStopsTheCall) {
    // Nine common parameters and six of the list's own come first; the
    // members' ids are known, so no lookup binds anything before them.
    for (unsigned long part : {16ul, 17ul}) {
        auto list = listL();
        tqCollection* members = list->getActions();
        tqIterator* it = members->createIterator();
        it->next();
        // The collection leads to the list's own actions, so setting the id here changes what
        // add() will send.
        static_cast<TQWorkFlowActionFed*>(it->next()->value())->setID(idB);
        delete it;
        delete members;
        tabracli::Procedures::clearCalls();
        // Set up right before the add, so that the bind calls being counted are those of add()
        // itself.
        tabracli::Faults::failNth("SQLBindParameter", part, "HY000", -99999, "bind refused");
        try {
            list->add();
            ADD_FAILURE() << "added with part " << part << " unbound";
        } catch (const TQException& e) {
            EXPECT_EQ(e.errorId(), 394u) << part;
            // Fifteen parameters come first (9 + 6), so bind 16 is the CLOB of the block and bind
            // 17 its BLOB.
            EXPECT_NE(std::string(e.text(0)).find(part == 16 ? "binding the CLOB" : "binding the BLOB"),
                      std::string::npos)
                << e.text(0);
        }
        // Takes the fault away before the next round and before the query at the end, which must
        // run undisturbed.
        tabracli::Faults::clear();
        EXPECT_TRUE(callsOf("KYTDEFACTIONLIST").empty()) << part;
    }
    EXPECT_EQ(fedtest::queryText("SELECT COUNT(*) FROM RTACTIONLIST"), "0");
}

TEST_F(ActionLists, DefineRefusals) {
    auto list = listL();
    list->add();
    // A second object of the same name that has no list id yet, hence the -1 in the message.
    auto twin = listL();
    try {
        twin->add();
        FAIL();
    } catch (const TQException& e) {
        EXPECT_EQ(e.errorId(), 2513u);
        EXPECT_NE(std::string(e.text(0)).find(" [L : -1];  "), std::string::npos) << e.text(0);
    }
    TQWorkFlowActionListFed missing(ds, "Missing", "");
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { missing.del(); }), 2512u);
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { missing.update(); }), 2512u);
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { missing.retrieve(); }), 2512u);
    // Having a datastore but neither name nor members, this object gets a different number from
    // each operation: add() misses the name, and removeWorkFlowAction finds no A to take out.
    TQWorkFlowActionListFed unnamed(ds);
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { unnamed.add(); }), 2511u);
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { unnamed.checkin(); }), 341u);
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { unnamed.removeWorkFlowAction("A"); }), 2638u);
    TQWorkFlowActionListFed longName(ds, std::string(33, 'x').c_str(), "");
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { longName.add(); }), 303u);
    // The first list can still be deleted after the twin was refused, and the empty table shows
    // that the twin left no row behind.
    list->del();
    EXPECT_EQ(fedtest::queryText("SELECT COUNT(*) FROM RTACTIONLIST"), "0");
}

TEST_F(ActionLists, MembersReplaceByNameInPlace) {
    TQWorkFlowActionListFed list(ds, "L", "");
    auto* b1 = new TQWorkFlowActionFed(ds, "B", "one");
    auto* a = new TQWorkFlowActionFed(ds, "A", "");
    list.addWorkFlowAction(a);
    list.addWorkFlowAction(b1);
    list.addWorkFlowAction(new TQWorkFlowActionFed(ds, "C", ""));
    // A second B takes the place of the first, between A and C, instead of going to the end. The
    // order stays A, B, C and not A, C, B.
    list.addWorkFlowAction(new TQWorkFlowActionFed(ds, "B", "two"));
    delete b1;   // replaced: it went back to us
    // Adding null is accepted and changes nothing; the names below still number three.
    list.addWorkFlowAction(nullptr);
    tqCollection* members = list.getActions();
    EXPECT_EQ(memberNames(members), (std::vector<std::string>{"A", "B", "C"}));
    delete members;
    // Null does not clear the list either: A can still be removed afterwards, and B and C remain.
    list.setActions(nullptr);
    list.removeWorkFlowAction("A");   // taken out, not destroyed: ours now
    delete a;
    members = list.getActions();
    EXPECT_EQ(memberNames(members), (std::vector<std::string>{"B", "C"}));
    delete members;
}

// A datastore whose option 71 holds a value the federated datastore would
// never take.
class OddOptionDatastore : public tqDatastore {
public:
    OddOptionDatastore() : tqDatastore("Fed", "") {}
    // Ignores which option is asked for and answers 2 to any of them, a value that is neither the
    // 0 nor the 1 used with option71().
    void getOption(long, TQAny& value) override { value = 2L; }
};

TEST_F(ActionLists, MemberCacheFollowsOption71) {
    listL()->add();
    TQWorkFlowActionListFed list(ds, "L", "");
    option71(1);
    tqCollection* first = list.listWorkFlowActions();
    EXPECT_EQ(memberNames(first), (std::vector<std::string>{"A", "B"}));
    // With the option at 1 the list keeps the listed actions as its members, so just the
    // collection is freed. Deleting the actions as well would free them twice.
    delete first;   // the actions are the list's now
    EXPECT_EQ(list.isRetrieved(), 1);
    tabracli::Procedures::clearCalls();
    long count = 0;
    TQString* names = list.listWorkFlowActionNames(count);
    EXPECT_EQ(count, 2);
    delete[] names;
    // The names came from the members kept by the list, without a call to the server.
    EXPECT_TRUE(callsOf("KYTLSTACTNINACTN").empty());

    // With the option at 0 the same request goes to the server, exactly once, even though the list
    // still holds its members.
    option71(0);
    names = list.listWorkFlowActionNames(count);
    EXPECT_EQ(count, 2);
    delete[] names;
    EXPECT_EQ(callsOf("KYTLSTACTNINACTN").size(), 1u);
    option71(1);

    // Declared before detached and therefore destroyed after it, so the datastore pointer stays
    // valid for the list's whole life.
    OddOptionDatastore odd;
    TQWorkFlowActionListFed detached;
    detached.setDatastore(&odd);
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { delete detached.listWorkFlowActions(); }), 313u);
}

TEST_F(ActionLists, ListingsOfTheProcedureObject) {
    PWFMgmtImpFed impl(ds);
    long count = 5;
    EXPECT_EQ(impl.listWorkFlowActionListNames(count), nullptr);
    // Here an empty result sets count to 0, whereas listWorkFlowActionNames and
    // listWorkFlowDiagramNames leave it as it was.
    EXPECT_EQ(count, 0);
    listL()->add();
    TQWorkFlowActionListFed empty(ds, "Empty", "");
    empty.add();
    tqCollection* all = impl.listWorkFlowActionLists();
    ASSERT_EQ(all->cardinality(), 2u);
    tqIterator* it = all->createIterator();
    auto* l = static_cast<TQWorkFlowActionListFed*>(it->next()->value());
    auto* e = static_cast<TQWorkFlowActionListFed*>(it->next()->value());
    // A listed list counts as retrieved when members came with it; the one without members reports
    // 0.
    EXPECT_EQ(l->isRetrieved(), 1);
    EXPECT_EQ(e->isRetrieved(), 0);
    delete l;
    delete e;
    delete it;
    delete all;
    TQWorkFlowActionListFed* byId = impl.retrieveWorkFlowActionList(7001L);
    EXPECT_EQ(std::string(byId->getName()), "L");
    delete byId;
    // The one-shot answer makes the next member listing fail, and the refusal surfaces as an
    // exception, not as a null result.
    server->oneShot["KYTLSTACTNINACTN"] = {3657, 0, 0};
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { delete impl.listActionInList("L"); }), 2636u);
}

}  // namespace
