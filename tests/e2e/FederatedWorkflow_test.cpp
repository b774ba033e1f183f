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

}  // namespace
}  // namespace e2efed
