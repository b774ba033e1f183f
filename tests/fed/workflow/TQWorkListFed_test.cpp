// The service's listings and existence tests, and work lists kept in the
// engine and in the library server's definitions together.
#include <string>
#include <vector>

#include "FedCatalog.h"
#include "RoutingFixture.h"
#include "TQAny.h"
#include "TQTimestamp.h"
#include "TQWorkFlowActionListFed.h"
#include "TQWorkFlowDiagramFed.h"
#include "TQWorkListAdminFed.h"
#include "TQWorkFlowFed.h"
#include "TQWorkFlowNotificationFed.h"
#include "TQWorkFlowTemplateFed.h"
#include "TQWorkItemFed.h"
#include "TQWorkListFed.h"
#include "WorkflowFixture.h"
#include "tqCollection.h"
#include "tqIterator.h"

namespace {

using wftest::callsOf;
using wftest::control;
using wftest::errorOf;
using wftest::handles;

// The names of a listing's objects (deleted with the collection).
template <typename T>
std::vector<std::string> names(tqCollection* c, TQString (T::*name)()) {
    std::vector<std::string> out;
    // The service returns null, not an empty collection, when nothing matches. Both come out as an
    // empty vector here.
    if (!c) return out;
    tqIterator* it = c->createIterator();
    while (it->more()) {
        // The item yields an untyped pointer, so T must be the class the listing really created;
        // nothing checks it at run time.
        T* object = static_cast<T*>(static_cast<void*>(*it->next()));
        // The name is copied into a string before the object that owns the text is deleted.
        out.push_back(static_cast<const char*>((object->*name)()));
        delete object;
    }
    delete it;
    delete c;
    return out;
}

// The engine over a federated datastore connected to the library-server
// double, whose routing server holds the work-list and diagram definitions.
class WorkflowLists : public wftest::WorkflowOn<routingtest::RoutingTest> {
protected:
    std::unique_ptr<TQWorkFlowServiceFed> service;
    lsdouble::RoutingServer seeds() override {
        lsdouble::RoutingServer s = RoutingTest::seeds();
        // A second ACL to switch to, so that the work-list test can tell whether an update changed
        // the definition's ACL.
        s.acls.push_back({3, "OTHER"});
        return s;
    }
    void SetUp() override {
        WorkflowOn::SetUp();
        // A fatal failure in the base SetUp returns from that function only, so it has to be
        // tested for here before the engine is used.
        if (HasFatalFailure()) return;
        // Logged on to the engine as ada; the definitions are reached
        // through the federated datastore attached afterwards.
        service = connected();
        service->setDatastore(ds);
    }
    // A routing diagram of that name in the library server.
    void defineDiagram(const char* name) {
        // The diagrams share one action list. It is created with the first diagram, and later
        // calls find it in the table.
        if (fedtest::queryText("SELECT COUNT(*) FROM RTACTIONLIST") == "0") {
            TQWorkFlowActionListFed steps(ds, "Steps", "");
            steps.add();
        }
        TQWorkFlowDiagramFed d(ds, name, "");
        d.setACLName("PUBLIC");
        d.setWorkFlowActionListName("Steps");
        d.setWorkFlowInternalTimeStamp(new TQTimestamp("2026-01-01-00.00.00.000000"));
        d.add();
    }
    static std::string aclOfWorkList(const std::string& name) {
        // Follows the stored code to the ACL's name in the library server's own tables. The
        // engine's side of a work list plays no part in the answer.
        return fedtest::queryText("SELECT A.NAME FROM RTWORKLIST W JOIN RTACL A ON A.CODE = W.ACLCODE WHERE W.NAME = '" +
                                  name + "'");
    }
    static std::string workListCount(const std::string& name) {
        return fedtest::queryText("SELECT COUNT(*) FROM RTWORKLIST WHERE NAME = '" + name + "'");
    }
    void TearDown() override {
        // The service goes first because its logon holds engine handles. The count must also come
        // before the base TearDown, which resets the engine and removes its state file.
        service.reset();
        EXPECT_EQ(handles(), 0) << "an engine handle was not released";
        WorkflowOn::TearDown();
    }
    // Starts an instance of template T, which gives ada two work items, Approve and Review, one
    // for each node of T.
    void process(const char* name) {
        TQWorkFlowFed p(service.get(), name);
        p.add("T");
        p.start(nullptr);
    }
};

TEST_F(WorkflowLists, ListingsAndExistenceTests) {
    EXPECT_EQ(service->listWorkFlows(), nullptr);
    EXPECT_EQ(service->listWorkItems("", "", -1), nullptr);
    process("P");
    process("Q");
    // Decoys belonging to others. The user's own owner name has the form VLO_ADA, so neither ADMIN
    // nor the bare VLO_ matches, and x and y stay out of the listings below.
    control("sql", "INSERT INTO workitems(name, process_name, owner) VALUES('x', 'P', 'ADMIN'), ('y', 'P', 'VLO_')");
    EXPECT_EQ(names(service->listWorkFlows(), &TQWorkFlowFed::getName), (std::vector<std::string>{"P", "Q"}));
    EXPECT_EQ(names(service->listWorkFlows("NAME = \"Q\"", "", -1), &TQWorkFlowFed::getName),
              std::vector<std::string>{"Q"});
    EXPECT_EQ(names(service->listWorkItems("PROCESS_NAME = \"P\"", "NAME", -1), &TQWorkItemFed::name),
              (std::vector<std::string>{"Approve", "Review"}));
    // A threshold of 0 is taken literally and lists nothing, while -1 sets no limit.
    EXPECT_EQ(names(service->listWorkItems("", "NAME", 0), &TQWorkItemFed::name), std::vector<std::string>{});
    EXPECT_EQ(service->isWorkFlow("P"), 1);
    // A second instance called P. The existence test answers 1 for exactly one match, so two give
    // 0.
    control("sql", "INSERT INTO instances(name, template, state) VALUES('P', 'T', 1)");
    EXPECT_EQ(service->isWorkFlow("P"), 0);  // two of that name
    EXPECT_EQ(errorOf([&] { service->listWorkItems("NAME = ", "", -1); }),
              "2464 PAV2464A: Fail to retrieve a work itemZpajExecutionServiceQueryWorkitems "
              "[ZPA_ERROR_INVALID_FILTER 125]  ");
    // Makes the query return 1. The existence test then raises an error and does not report the
    // failure as "no such workflow".
    control("fail", "ZpajExecutionServiceQueryProcessInstances=1");
    EXPECT_EQ(errorOf([&] { service->isWorkFlow("P"); }),
              "2451 PAV2451A: Fail to retrieve a workflow:ZpajExecutionServiceQueryProcessInstances [ZPA_ERROR 1]  ");

    // Templates only while the library server defines a diagram of the name.
    EXPECT_EQ(service->isWorkFlowTemplate("T"), 1);
    EXPECT_EQ(service->listWorkFlowTemplates(), nullptr);
    defineDiagram("T");
    EXPECT_EQ(names(service->listWorkFlowTemplates(), &TQWorkFlowTemplateFed::name), std::vector<std::string>{"T"});
    TQWorkFlowDiagramFed gone(ds, "T", "");
    gone.del();
    EXPECT_EQ(service->listWorkFlowTemplates(), nullptr);
    // The main connector's administration keeps no routing diagrams: the
    // lookup fails and ends the listing with everything released.
    wftest::ConnectedDatastore kyt("KYT", "ada");
    service->setDatastore(&kyt);
    // Searched for anywhere in the text, since the 341 need not be the leading number that errorOf
    // prints.
    EXPECT_NE(errorOf([&] { service->listWorkFlowTemplates(); }).find("341 "), std::string::npos);
    // The local datastore ends with this test body, but the service lives on until TearDown, so
    // the federated one is put back first.
    service->setDatastore(ds);
}

TEST_F(WorkflowLists, ANameOfQuotesAndConditionsFindsOnlyItself) {
    // Put between quotes as it stands, this name would turn NAME = "..." into NAME = "" AND NAME =
    // "P", a condition on another name. The workflow P started next is there to be hit by mistake.
    const std::string odd = "\" AND NAME = \"P";
    process("P");
    // The name contains double quotes but no single ones, so it can stand in these SQL literals
    // unchanged.
    control("sql", "INSERT INTO templates(name) VALUES('" + odd + "');"
                   "INSERT INTO template_nodes(template, node) VALUES('" + odd + "', '" + odd + "')");
    TQWorkFlowFed p(service.get(), odd.c_str());
    p.add(odd.c_str());
    p.start(nullptr);
    EXPECT_EQ(service->isWorkFlow(odd.c_str()), 1);
    EXPECT_EQ(service->isWorkFlowTemplate(odd.c_str()), 1);
    TQWorkFlowTemplateFed t(service.get(), odd.c_str());
    t.retrieve();
    p.retrieve();
    EXPECT_STREQ(p.workFlowTemplateName(), odd.c_str());
    TQWorkItemFed item(service.get(), odd.c_str(), odd.c_str(), "ada");
    item.retrieve();
    EXPECT_STREQ(item.workFlowTemplateName(), odd.c_str());
    control("sql", "INSERT INTO notifications(kind, name, process_name, owner) VALUES(3, '" + odd + "', '" + odd +
                       "', 'VLO_ADA'), (3, 'P', 'P', 'VLO_ADA')");
    TQWorkFlowNotificationFed note(service.get(), odd.c_str(), odd.c_str(), 3, "ada");
    note.retrieve();
    // The caller writes the escaping in a filter of its own: each quote inside the value is
    // doubled, so the engine reads the odd name back as one value.
    const std::string filter = "NAME = \"\"\" AND NAME = \"\"P\"";
    EXPECT_EQ(names(service->listWorkFlows(filter.c_str(), "", -1), &TQWorkFlowFed::getName),
              std::vector<std::string>{odd});
    EXPECT_EQ(names(service->listWorkItems(filter.c_str(), "", -1), &TQWorkItemFed::name), std::vector<std::string>{odd});
}

TEST_F(WorkflowLists, AWorkListInTheEngineAndTheLibraryServer) {
    process("P");
    // U has a single node, Review, which also occurs in T. This lets the listings by template and
    // by node give different answers.
    control("sql", "INSERT INTO templates(name) VALUES('U'); INSERT INTO template_nodes(template, node) VALUES('U', 'Review')");
    {
        TQWorkFlowFed q(service.get(), "Q");
        q.add("U");
        q.start(nullptr);
    }
    // Kind 3 is listed as a process notification and kind 4 as an activity notification. The item
    // of ADMIN and the notification of OTHER must not show up in ada's lists.
    control("sql", "INSERT INTO workitems(name, process_name, owner) VALUES('Review', 'P', 'ADMIN');"
                   "INSERT INTO notifications(kind, name, process_name, owner) VALUES"
                   "(3, 'late', 'P', 'VLO_ADA'), (4, 'Review', 'P', 'VLO_ADA'), (4, 'Approve', 'P', 'OTHER')");
    TQWorkListFed wl(service.get());
    // On an object without a name or a retrieve, the getters differ: the name raises 303, the ACL
    // name is empty and the description raises 2457.
    EXPECT_EQ(errorOf([&] { wl.getName(); }), "303 PAV0303A: Invalid parameter ");
    EXPECT_STREQ(wl.getACLName(), "");
    EXPECT_EQ(errorOf([&] { wl.getDescription(); }), "2457 PAV2457A: Worklist needs to be retrieved first ");
    wl.setName("WL");
    wl.setOwner("ada");
    wl.setACLName("PUBLIC");
    wl.setDescription("mine");
    wl.setSortCriteria("NAME");
    // Empties the call record so that the text searched below comes from add and not from the
    // setup.
    control("clearcalls");
    wl.add();
    EXPECT_EQ(aclOfWorkList("WL"), "PUBLIC");
    // The owner "ada" reaches the engine as VLO_ADA, and values that were not set go as null. The
    // getter further down returns ADA, without the prefix.
    EXPECT_NE(control("calls").find(",\"WL\",1,\"VLO_ADA\",\"mine\",null,\"NAME\",null)"),
              std::string::npos)
        << control("calls");
    EXPECT_STREQ(wl.getOwner(), "ADA");
    EXPECT_EQ(wl.getThreshold(), -1);
    EXPECT_EQ(service->isWorkList("WL"), 1);

    // Two items come from P and one from Q. The extra Review inserted for ADMIN would have made
    // four.
    EXPECT_EQ(names(wl.listWorkItems(), &TQWorkItemFed::name),
              (std::vector<std::string>{"Approve", "Review", "Review"}));
    EXPECT_EQ(names(wl.listWorkItemsByTemplate("U"), &TQWorkItemFed::workFlowName), std::vector<std::string>{"Q"});
    EXPECT_EQ(names(wl.listWorkItemsByNode("Approve"), &TQWorkItemFed::workFlowName), std::vector<std::string>{"P"});
    // Both processes have a Review item, but Q was started from U, so T and Review together leave
    // P.
    EXPECT_EQ(names(wl.listWorkItemsByTemplateAndNode("T", "Review"), &TQWorkItemFed::workFlowName),
              std::vector<std::string>{"P"});
    EXPECT_EQ(wl.listWorkItemsByNode("Nowhere"), nullptr);
    EXPECT_EQ(names(wl.listProcessNotifications(), &TQWorkFlowNotificationFed::name), std::vector<std::string>{"late"});
    EXPECT_EQ(names(wl.listActivityNotifications(), &TQWorkFlowNotificationFed::name),
              std::vector<std::string>{"Review"});

    // Refused at the filter: the description before it is set, nothing after.
    wl.setDescription("renamed");
    wl.setFilter("NAME =");
    wl.setThreshold(3);
    wl.setACLName("OTHER");
    EXPECT_EQ(errorOf([&] { wl.update(); }),
              "2454 PAV2454A: Fail to update a worklist:ZpajWorklistSetFilter [ZPA_ERROR_INVALID_FILTER 125]  ");
    // The engine is updated before the definition, so a refusal there leaves the ACL in the
    // library server as it was.
    EXPECT_EQ(aclOfWorkList("WL"), "PUBLIC");
    wl.setFilter("PROCESS_NAME = \"Q\"");
    // A second object shows what was really stored: wl already holds threshold 3 in memory, while
    // this one still reads -1.
    TQWorkListFed again(service.get(), "WL");
    again.retrieve();
    EXPECT_STREQ(again.getDescription(), "renamed");
    EXPECT_EQ(again.getThreshold(), -1);
    wl.update();
    again.retrieve();
    EXPECT_EQ(again.getThreshold(), 3);
    EXPECT_STREQ(again.getACLName(), "OTHER");
    // The new filter has taken effect: of the three items listed before, the one from Q remains.
    EXPECT_EQ(names(again.listWorkItems(), &TQWorkItemFed::workFlowName), std::vector<std::string>{"Q"});

    wl.del();
    EXPECT_EQ(workListCount("WL"), "0");
    EXPECT_EQ(service->isWorkList("WL"), 0);
    // After del the object no longer counts as retrieved, so a second del is refused with the same
    // number as reading the description too early.
    EXPECT_EQ(errorOf([&] { wl.del(); }), "2457 PAV2457A: Worklist needs to be retrieved first ");
    // The missing definition is wrapped: the outer number is 2456, and the text names the
    // exception class that caused it.
    EXPECT_EQ(errorOf([&] { again.retrieve(); }),
              "2456 PAV2456A: Fail to retrieve a worklist:Exception Class Name [TQNotExistException]  ");

    // The engine refuses the creation: the definition goes again.
    TQWorkListFed bad(service.get(), "BAD");
    bad.setACLName("PUBLIC");
    bad.setFilter("NAME =");
    EXPECT_EQ(errorOf([&] { bad.add(); }),
              "2453 PAV2453A: Fail to create a worklist:ZpajExecutionServiceCreateWorklist "
              "[ZPA_ERROR_INVALID_FILTER 125]  ");
    EXPECT_EQ(workListCount("BAD"), "0");
    // A list of another owner only: not this system's.
    control("sql", "INSERT INTO worklists(name, kind, owner) VALUES('ADM', 1, 'ADMIN'), ('ADM', 1, 'VLO_')");
    // The definition has to exist, so that the retrieve fails on the engine's side. Its message
    // then lacks the exception class seen above.
    TQWorkListAdminFed admDefinition(ds, "ADM", "PUBLIC");
    admDefinition.add();
    TQWorkListFed adm(service.get(), "ADM");
    EXPECT_EQ(errorOf([&] { adm.retrieve(); }), "2456 PAV2456A: Fail to retrieve a worklist ");
    // The service's listing does not filter by owner, so both engine lists named ADM appear. WL
    // has been deleted and BAD was not created.
    EXPECT_EQ(names(service->listWorkLists(), &TQWorkListFed::getName), (std::vector<std::string>{"ADM", "ADM"}));
}

}  // namespace
