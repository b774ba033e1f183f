// Workflow diagrams of the federated library server through the routing
// double: a full-size definition with its prompt variables round trips in
// one unit of work, check-out is held per user, and the prompt variables
// keep their own indexes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "ErrorOf.h"
#include "FedCatalog.h"
#include "PWFMgmtImpFed.h"
#include "RoutingFixture.h"
#include "TQTimestamp.h"
#include "TQWorkFlowActionListFed.h"
#include "TQWorkFlowDiagramFed.h"
#include "tqCollection.h"
#include "tqIterator.h"

namespace {

using routingtest::RoutingTest;

class Diagrams : public RoutingTest {
protected:
    // diagramD() refers to the action list Steps, and adding a diagram with an unknown list is
    // refused with 2512, so the list has to exist before any test body runs.
    void SetUp() override {
        RoutingTest::SetUp();
        if (HasFatalFailure()) return;
        TQWorkFlowActionListFed list(ds, "Steps", "");
        list.add();
        tabracli::Procedures::clearCalls();
    }

    std::unique_ptr<TQWorkFlowDiagramFed> diagramD() {
        auto d = std::make_unique<TQWorkFlowDiagramFed>(ds, "D", "routing D");
        d->setACLName("PUBLIC");
        d->setWorkFlowActionListName("Steps");
        // The timestamp is created for the diagram and not deleted here; ownership passes with the
        // call.
        d->setWorkFlowInternalTimeStamp(new TQTimestamp("2026-03-04-05.06.07.123456"));
        // 491520 characters (480 * 1024) is the longest text accepted; RefusalsBeforeTheServer
        // tries one more.
        d->setWorkFlowVXL(std::string(491520, 'v').c_str());
        d->setData("<diagram/>");
        d->setDetailACL("detail");
        d->setNotifyAfter("2 days");
        d->setWorkFlowNotifyEnabled(1);
        d->setWorkFlowIconType(3);
        d->setWorkFlowIconSize(48);
        // The indexes have gaps, so prompts renumbered to 1, 2, 3 on the way would be noticed.
        for (short i : {1, 3, 10}) {
            const std::string n = std::to_string(i);
            d->setWorkFlowVariableName(i, ("var" + n).c_str());
            d->setWorkFlowVariablePrompt(i, ("prompt " + n).c_str());
            d->setWorkFlowVariableValue(i, ("value " + n).c_str());
            // Index 3 alone gets the flag, which lets a test tell a flag that was stored from one
            // that is the same for all prompts.
            d->setWorkFlowVariablePromptFlag(i, i == 3);
        }
        return d;
    }

    // Compares the count first, so a prompt too many fails as well as one missing. The expected
    // texts are rebuilt from the index: 3 gives "var3", -2 gives "var-2".
    static void expectPrompts(TQWorkFlowDiagramFed& d, std::vector<short> indexes) {
        EXPECT_EQ(d.getPromptCount(), static_cast<long>(indexes.size()));
        for (short i : indexes) {
            const std::string n = std::to_string(i);
            EXPECT_EQ(std::string(d.getWorkFlowVariableName(i)), "var" + n);
            EXPECT_EQ(std::string(d.getWorkFlowVariablePrompt(i)), "prompt " + n);
            EXPECT_EQ(std::string(d.getWorkFlowVariableValue(i)), "value " + n);
        }
    }
};

TEST_F(Diagrams, AddRetrieveAndUpdateWithPrompts) {
    auto d = diagramD();
    d->add();
    EXPECT_EQ(d->getID(), 8001);
    EXPECT_EQ(callsOf("KYTDEFWFDIAGRAM").size(), 1u);
    // All three prompts travel in a single call, made in addition to the define.
    EXPECT_EQ(callsOf("KYTDEFDIAGPROMPT").size(), 1u);

    TQWorkFlowDiagramFed back(ds, "D", "");
    back.retrieve();
    EXPECT_EQ(back.getID(), 8001);
    EXPECT_EQ(std::string(back.getWorkFlowVXL()), std::string(491520, 'v'));
    EXPECT_EQ(std::string(back.getData()), "<diagram/>");
    EXPECT_EQ(std::string(back.getACLName()), "PUBLIC");
    EXPECT_EQ(std::string(back.getWorkFlowActionListName()), "Steps");
    EXPECT_EQ(std::string(back.getDetailACL()), "detail");
    EXPECT_EQ(std::string(back.getNotifyAfter()), "2 days");
    EXPECT_EQ(back.isWorkFlowNotifyEnabled(), 1);
    EXPECT_EQ(back.getWorkFlowIconType(), 3);
    EXPECT_EQ(back.getWorkFlowIconSize(), 48);
    // The next line uses the pointer, so a null has to end the test here.
    ASSERT_NE(back.getWorkFlowInternalTimeStamp(), nullptr);
    EXPECT_EQ(std::string(back.getWorkFlowInternalTimeStamp()->asString(nullptr)), "2026-03-04-05.06.07.123456");
    expectPrompts(back, {1, 3, 10});
    EXPECT_EQ(back.getWorkFlowVariablePromptFlag(3), 1);
    EXPECT_EQ(back.getWorkFlowVariablePromptFlag(10), 0);

    // Update replaces the prompts as a whole.
    back.setWorkFlowVariableName(3, "");
    // A prompt goes away once its name, prompt and value are all empty, even with its flag still
    // set, as index 3 has it here. All three setters are therefore needed.
    back.setWorkFlowVariablePrompt(3, "");
    back.setWorkFlowVariableValue(3, "");
    back.update();
    TQWorkFlowDiagramFed again(ds, "D", "");
    again.retrieve();
    expectPrompts(again, {1, 10});
    // Two rows and not three: the old set was replaced, not merged with the new one.
    EXPECT_EQ(fedtest::queryText("SELECT COUNT(*) FROM RTPROMPT"), "2");
}

TEST_F(Diagrams, PromptsUnderAnyIndexKeepTheirIndex) {
    auto d = diagramD();
    // Zero and negative indexes join 1, 3 and 10; nothing limits them to positive numbers.
    d->setWorkFlowVariableName(0, "var0");
    d->setWorkFlowVariablePrompt(0, "prompt 0");
    d->setWorkFlowVariableValue(0, "value 0");
    d->setWorkFlowVariableName(-2, "var-2");
    d->setWorkFlowVariablePrompt(-2, "prompt -2");
    d->setWorkFlowVariableValue(-2, "value -2");
    d->add();
    // The order is numeric: -2 comes first, and 10 follows 3, where text order would put it right
    // after 1.
    EXPECT_EQ(fedtest::queryText("SELECT GROUP_CONCAT(NUM) FROM (SELECT NUM FROM RTPROMPT ORDER BY NUM)"),
              "-2,0,1,3,10");
    PWFMgmtImpFed impl(ds);
    tqCollection* all = impl.listWorkFlowDiagrams();
    ASSERT_EQ(all->cardinality(), 1u);
    tqIterator* it = all->createIterator();
    auto* listed = static_cast<TQWorkFlowDiagramFed*>(it->next()->value());
    // The listing has to attach the prompts to their diagram under the same indexes as a retrieve
    // does.
    expectPrompts(*listed, {-2, 0, 1, 3, 10});
    delete listed;
    delete it;
    delete all;
}

TEST_F(Diagrams, APromptFailureUndoesTheDefine) {
    auto d = diagramD();
    // Just the prompt call is refused. The define before it reaches its normal handler and would
    // leave a row if both calls were not one unit of work.
    server->oneShot["KYTDEFDIAGPROMPT"] = {3657, 0, 0};
    try {
        d->add();
        FAIL();
    } catch (const TQException& e) {
        EXPECT_EQ(e.errorId(), 2502u);
    }
    EXPECT_EQ(fedtest::queryText("SELECT COUNT(*) FROM RTDIAGRAM"), "0");
}

TEST_F(Diagrams, CheckOutIsHeldPerUser) {
    diagramD()->add();
    TQWorkFlowDiagramFed d(ds, "D", "");
    d.checkout();
    // The object was built from a name alone, so the id was brought in by checkout().
    EXPECT_EQ(d.getID(), 8001);
    EXPECT_EQ(std::string(d.getCheckedOutUserid()), "FEDADM");   // the session user, as the server keeps it
    d.unlockCheckedOut();
    EXPECT_EQ(std::string(d.getCheckedOutUserid()), "");
    // A second unlock finds nothing checked out.
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { d.unlockCheckedOut(); }), 2533u);

    // Changes the holder behind the object's back, so that the diagram is held by someone other
    // than the session user.
    fedtest::runStatements(fedtest::DATA_SOURCE, fedtest::USER, fedtest::PASSWORD,
                           {"UPDATE RTDIAGRAM SET CHECKOUTUSER = 'bob' WHERE ID = 8001"});
    // A local edit that the refused checkout must not overwrite, although the same call does bring
    // in the new holder's name, bob.
    d.setDescription("mine");
    try {
        d.checkout();
        FAIL() << "checked out";
    } catch (const TQException& e) {
        EXPECT_EQ(e.errorId(), 2523u);
        EXPECT_EQ(e.errorCode(), 7211);
        // The message carries the id with an empty name in front of it, unlike the messages for
        // actions and lists, which show both.
        EXPECT_NE(std::string(e.text(0)).find(" [ : 8001];  "), std::string::npos) << e.text(0);
    }
    EXPECT_EQ(std::string(d.getDescription()), "mine");
    EXPECT_EQ(std::string(d.getCheckedOutUserid()), "bob");
    // A diagram held by another user gives the same error as one that is not checked out at all.
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { d.unlockCheckedOut(); }), 2533u);

    // Codes the server names itself keep their number.
    server->oneShot["KYTDEFWFDIAGRAM"] = {7189, 0, 0};
    // 7189 reaches the caller as the error id itself, while 3657 is replaced by a number belonging
    // to the operation, such as 2502 above.
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { d.checkout(); }), 7189u);
}

TEST_F(Diagrams, RefusalsBeforeTheServer) {
    // One diagram serves all the refusals. Each fault is repaired before the next is planted, so
    // every add() fails for a single reason.
    auto d = diagramD();
    d->setWorkFlowInternalTimeStamp(nullptr);
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { d->add(); }), 5217u);
    d->setWorkFlowInternalTimeStamp(new TQTimestamp("2026-03-04-05.06.07.000000"));
    // One character above the accepted 491520.
    d->setWorkFlowVXL(std::string(491521, 'v').c_str());
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { d->add(); }), 303u);
    d->setWorkFlowVXL("short");
    d->setWorkFlowRelease("123456789");
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { d->add(); }), 303u);
    d->setWorkFlowRelease("1");
    d->setACLName("NOACL");
    // Unknown names for the ACL and for the action list are told apart: 2589 here and 2512 below.
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { d->add(); }), 2589u);
    d->setACLName("PUBLIC");
    d->setWorkFlowActionListName("Nothing");
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { d->add(); }), 2512u);
    // Covers the five refused adds above; none of them got as far as the define call.
    EXPECT_TRUE(callsOf("KYTDEFWFDIAGRAM").empty());
    TQWorkFlowDiagramFed unnamed(ds);
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { unnamed.add(); }), 2499u);
    TQWorkFlowDiagramFed detached;
    detached.setName("D");
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { detached.retrieve(); }), 458u);
    TQWorkFlowDiagramFed missing(ds, "Missing", "");
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { missing.retrieve(); }), 2500u);
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { missing.del(); }), 2500u);
}

TEST_F(Diagrams, ListingsAndDelete) {
    PWFMgmtImpFed impl(ds);
    long count = 4;
    EXPECT_EQ(impl.listWorkFlowDiagramNames(count), nullptr);
    // As with actions, no diagrams means a null result and an untouched count.
    EXPECT_EQ(count, 4);
    diagramD()->add();
    TQString* names = impl.listWorkFlowDiagramNames(count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(std::string(names[0]), "D");
    delete[] names;
    // The L suffix selects the lookup by id; the call with "D" below uses the lookup by name.
    TQWorkFlowDiagramFed* byId = impl.retrieveWorkFlowDiagram(8001L);
    expectPrompts(*byId, {1, 3, 10});
    delete byId;
    // Without the prompt set the listing gives nothing.
    server->omitPromptSet = true;
    EXPECT_EQ(impl.listWorkFlowDiagrams(), nullptr);
    // The diagram itself is stored, but without its prompt set it counts as not found.
    EXPECT_EQ(vlotest::errorOf<TQNotExistException>([&] { delete impl.retrieveWorkFlowDiagram("D"); }), 2500u);
    server->omitPromptSet = false;
    // A refusal by the server raises an exception, where the missing prompt set just gave null.
    server->oneShot["KYTLISTDIAGRAM"] = {3657, 0, 0};
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { delete impl.listWorkFlowDiagrams(); }), 2646u);

    TQWorkFlowDiagramFed d(ds, "D", "");
    d.setItemId("I");
    d.del();
    // del() also clears the item id that was set on the object.
    EXPECT_EQ(std::string(d.getItemId()), "");
    // Deleting the diagram takes its three prompts along.
    EXPECT_EQ(fedtest::queryText("SELECT COUNT(*) FROM RTPROMPT"), "0");
}

// Uses no fixture, datastore or server: these rules live in the object alone.
TEST(DiagramObject, PromptVariableRules) {
    TQWorkFlowDiagramFed d;
    EXPECT_EQ(d.getID(), -1);
    EXPECT_EQ(d.getWorkFlowIconType(), -1);
    EXPECT_EQ(d.getWorkFlowInternalTimeStamp(), nullptr);
    // An empty text under an unused index creates no prompt, but setting a flag does, even to 0.
    // The count goes from 0 to 1 with the flag.
    d.setWorkFlowVariableName(3, "");
    EXPECT_EQ(d.getPromptCount(), 0);
    d.setWorkFlowVariablePromptFlag(3, 0);
    EXPECT_EQ(d.getPromptCount(), 1);
    d.setWorkFlowVariableName(1, "n");
    d.setWorkFlowVariablePrompt(1, "p");
    d.setWorkFlowVariablePromptFlag(1, 1);
    // Emptying one text keeps the prompt as long as another, here the name, is still filled.
    d.setWorkFlowVariablePrompt(1, "");
    EXPECT_EQ(std::string(d.getWorkFlowVariableName(1)), "n");
    d.setWorkFlowVariableName(1, "");
    EXPECT_EQ(d.getPromptCount(), 1);   // removed, flag and all
    d.setWorkFlowVariableValue(-1, "v");
    d.setWorkFlowVariableValue(10, "w");
    long count = 0;
    TQString* keys = d.getPromptKeys(count);
    // Left are -1, 3 and 10, as index 1 was removed above. The keys are texts but sorted as
    // numbers; as plain text "10" would come before "3".
    ASSERT_EQ(count, 3);
    EXPECT_EQ(std::string(keys[0]), "-1");
    EXPECT_EQ(std::string(keys[1]), "3");
    EXPECT_EQ(std::string(keys[2]), "10");
    delete[] keys;
    // Reading an index that has no prompt gives an empty string.
    EXPECT_EQ(std::string(d.getWorkFlowVariableName(7)), "");

    // The process id keeps test runs that share a temporary directory from using the same file.
    const std::string path = ::testing::TempDir() + "vxl-" + std::to_string(getpid()) + ".txt";
    d.setWorkFlowVXL("<process/>");
    d.getWorkFlowVXLToFile(path.c_str());
    // Emptied first, so that the text found after loading can have come from nowhere but the file.
    d.setWorkFlowVXL("");
    EXPECT_EQ(std::string(d.getWorkFlowVXL()), "");
    d.setWorkFlowVXLFromFile(path.c_str());
    EXPECT_EQ(std::string(d.getWorkFlowVXL()), "<process/>");
    std::remove(path.c_str());
    EXPECT_EQ(vlotest::errorOf<TQXDOError>([&] { d.setWorkFlowVXLFromFile(path.c_str()); }), 358u);
    // A failed load keeps the text the object already had.
    EXPECT_EQ(std::string(d.getWorkFlowVXL()), "<process/>");
}

}  // namespace
