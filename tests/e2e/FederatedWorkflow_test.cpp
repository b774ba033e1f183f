// The federated workflow service over the federated datastore connected to
// a made catalogue and the workflow engine's stand-in (its client libraries
// found through the library search path): a process started from a
// template, its work items listed, one checked out, its output set and
// checked in. The engine's own state (accounts, a template) is what its
// administrator would define; it is written through the stand-in's control
// entry, and nothing of the engine is read back through it.
#include <stdlib.h>

#include "FederatedFixture.h"
#include "zpactl.h"

namespace e2efed {
namespace {

void engine(const char* command, const std::string& argument = "") {
    static char answer[1 << 16];
    ASSERT_EQ(ZpaControl(command, argument.c_str(), answer, sizeof answer), 0) << command << ": " << answer;
}

std::vector<std::string> itemNames(tqCollection* raw) {
    std::unique_ptr<tqCollection> listed(raw);
    std::vector<std::string> out;
    if (listed == nullptr) return out;
    std::unique_ptr<tqIterator> it(listed->createIterator());
    while (it->more() != 0) {
        std::unique_ptr<TQWorkItemFed> item(static_cast<TQWorkItemFed*>(it->next()->value()));
        out.push_back(static_cast<const char*>(item->name()));
    }
    return out;
}

TEST_F(Federated, TheWorkflowServiceStartsListsAndContinuesAWorkItem) {
    setenv("ZPASTATE", (dir + "/engine.sqlite").c_str(), 1);
    setenv("ORVANELUWFLOGON", "Mw4s$-~104", 1);
    engine("reset");
    engine("account", "EDITOR");
    engine("sql", "INSERT INTO templates(name, description, created, modified) VALUES('Claims', 'claims',"
                  " '2026-01-02 03:04:05', '2026-01-02 03:04:05');"
                  "INSERT INTO template_nodes(template, node, priority) VALUES('Claims', 'Review', 5),"
                  " ('Claims', 'Approve', 1);");

    TQWorkFlowServiceFed service;
    service.setDatastore(ds.get());
    service.connect("wf1", kAdmin, "", "");
    TQWorkFlowFed claim(&service, "Claim 1");
    claim.add("Claims");
    claim.start(nullptr);
    EXPECT_EQ(itemNames(service.listWorkItems("PROCESS_NAME = \"Claim 1\"", "NAME", -1)),
              (std::vector<std::string>{"Approve", "Review"}));

    TQWorkItemFed review(&service, "Claim 1", "Review", kAdmin);
    review.retrieve();
    EXPECT_EQ(review.state(), 1);
    review.checkOut();
    TQWorkFlowContainerFed* out = review.outContainer();
    out->retrieve();
    out->setActionPerformed("approved");
    out->update();
    review.checkIn(out);
    review.retrieve();
    EXPECT_EQ(review.state(), 4);
    TQWorkFlowContainerFed* back = review.outContainer();
    back->retrieve();
    EXPECT_STREQ(back->getActionPerformed(), "approved");
    EXPECT_EQ(itemNames(service.listWorkItems("STATE = READY", "NAME", -1)), (std::vector<std::string>{"Approve"}));
    service.disconnect();
    engine("reset");
}

// Work lists, actions, an action list and a diagram with its prompt
// variables, defined through the federated datastore and kept on the
// catalogue: read back through a new connection, each name held once, a
// diagram checked out by one user closed to another, and definitions
// refused to a user without the definition privilege.
TEST_F(Federated, RoutingDefinitionsAreKeptOnTheCatalogue) {
    constexpr const char* kACL = "VLOPUBLICACL";
    TQWorkListAdminFed claims(ds.get(), "Claims", kACL);
    claims.add();
    // The list takes its actions over.
    auto* approve = new TQWorkFlowActionFed(ds.get(), "Approve", "approve the claim");
    approve->setAuditComment("approved");
    auto* reject = new TQWorkFlowActionFed(ds.get(), "Reject", "send it back");
    TQWorkFlowActionListFed steps(ds.get(), "Steps", "the claim's steps");
    steps.addWorkFlowAction(approve);
    steps.addWorkFlowAction(reject);
    approve->add();
    reject->add();
    steps.add();
    TQWorkFlowDiagramFed route(ds.get(), "Route", "a claim's way");
    route.setACLName(kACL);
    route.setWorkFlowActionListName("Steps");
    route.setWorkFlowInternalTimeStamp(new TQTimestamp("2026-03-04-05.06.07.000000"));
    route.setData("<route/>");
    route.setWorkFlowVariableName(2, "amount");
    route.setWorkFlowVariablePrompt(2, "How much?");
    route.setWorkFlowVariableValue(2, "100");
    route.add();

    ds->disconnect();
    ds = connect();
    TQWorkFlowMgmtFed facade(ds.get());
    std::unique_ptr<TQWorkListAdminFed> list(facade.retrieveWorkList("Claims"));
    ASSERT_NE(list, nullptr);
    EXPECT_STREQ(list->getACLName(), kACL);
    std::unique_ptr<TQWorkFlowActionListFed> back(facade.retrieveWorkFlowActionList("Steps"));
    ASSERT_NE(back, nullptr);
    std::vector<std::string> members;
    {
        std::unique_ptr<tqCollection> held(back->getActions());
        std::unique_ptr<tqIterator> it(held->createIterator());
        while (it->more() != 0) {
            auto* action = static_cast<TQWorkFlowActionFed*>(it->next()->value());
            members.push_back(static_cast<const char*>(action->getName()));
            if (members.back() == "Approve") {
                EXPECT_STREQ(action->getAuditComment(), "approved");
            }
        }
    }
    EXPECT_EQ(members, (std::vector<std::string>{"Approve", "Reject"}));
    TQWorkFlowDiagramFed diagram(ds.get(), "Route", "");
    diagram.retrieve();
    EXPECT_STREQ(diagram.getData(), "<route/>");
    EXPECT_STREQ(diagram.getWorkFlowActionListName(), "Steps");
    EXPECT_EQ(diagram.getPromptCount(), 1);
    EXPECT_STREQ(diagram.getWorkFlowVariablePrompt(2), "How much?");

    // A name is held once; an action in a list is not deleted.
    TQWorkListAdminFed twice(ds.get(), "Claims", kACL);
    EXPECT_EQ(Raised([&] { twice.add(); }).id, 2519u);
    TQWorkFlowActionFed listed(ds.get(), "Approve", "");
    EXPECT_EQ(Raised([&] { listed.del(); }).id, 2529u);

    // Checked out by the editor, the diagram is closed to another designer:
    // his check-out and his change are refused. The clerk, without the
    // definition privilege, defines nothing.
    diagram.checkout();
    static_cast<tqDatastore*>(ds->connection()->handle())->commit();   // a check-out is the caller's to commit
    EXPECT_STREQ(diagram.getCheckedOutUserid(), "EDITOR");
    vlostandins::LibraryServer catalogue{registry, "FEDCAT", "", "", "", 0, "", "", client};
    vlostandins::addUser(VLO_E2E_BIN_DIR, catalogue, "designer", "designer-pw", "VLOALL");
    vlostandins::addUser(VLO_E2E_BIN_DIR, catalogue, "clerk", "clerk-pw", "VLOREADER");
    {
        auto designer = connect("designer", "designer-pw");
        TQWorkFlowDiagramFed other(designer.get(), "Route", "");
        const Raised closed([&] { other.checkout(); });
        EXPECT_EQ(closed.id, 2523u) << closed.text;
        EXPECT_STREQ(other.getCheckedOutUserid(), "EDITOR");
        other.retrieve();
        other.setData("<changed/>");
        const Raised changed([&] { other.update(); });
        EXPECT_EQ(changed.id, 2648u) << changed.text;
        designer->disconnect();
    }
    diagram.retrieve();
    EXPECT_STREQ(diagram.getData(), "<route/>");
    auto clerk = connect("clerk", "clerk-pw");
    TQWorkListAdminFed refused(clerk.get(), "Audits", kACL);
    const Raised unprivileged([&] { refused.add(); });
    EXPECT_EQ(unprivileged.id, 2520u) << unprivileged.text;
    EXPECT_NE(unprivileged.text.find("7215"), std::string::npos) << unprivileged.text;
    clerk->disconnect();
    // Listed with the caches on, the work lists stay the facade's.
    std::unique_ptr<tqCollection> lists(facade.listWorkLists());
    ASSERT_NE(lists, nullptr);
    EXPECT_EQ(lists->cardinality(), 1u);
}

}  // namespace
}  // namespace e2efed
