// Process templates, process instances and their containers on the engine
// stand-in: add from a template, start with a filled input container, the
// state table of the operations, and that every engine handle is released
// exactly once.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>
#include <string>

#include "TQHandle.h"
#include "TQTimestamp.h"
#include "TQWorkFlowContainerFed.h"
#include "TQWorkFlowFed.h"
#include "TQWorkFlowTemplateFed.h"
#include "WorkflowFixture.h"

namespace {

using wftest::callsOf;
using wftest::control;
using wftest::errorOf;
using wftest::handles;

class WorkflowProcess : public wftest::WorkflowTest {};

TEST_F(WorkflowProcess, TemplateRetrieveAndGuards) {
    auto service = connected();
    TQWorkFlowTemplateFed t(service.get(), "T");
    EXPECT_STREQ(t.name(), "T");
    // The name is known from the constructor, while the description exists only after a retrieve
    // and is refused before it.
    EXPECT_EQ(errorOf([&] { t.description(); }), "2475 PAV2475A: Workflow template needs to be retrieved first ");
    t.retrieve();
    EXPECT_STREQ(t.description(), "claims");
    EXPECT_EQ(t.creationTime()->getYear(), 2026);
    EXPECT_EQ(t.modifiedTime()->getMonth(), 2);
    TQWorkFlowTemplateFed missing(service.get(), "U");
    // The query itself succeeds (ZPA_OK 0) and finds nothing, so the error names the call that
    // gives the size of the result.
    EXPECT_EQ(errorOf([&] { missing.retrieve(); }),
              "2474 PAV2474A: Fail to retrieve a workflow template:ZpajProcessTemplateVectorSize [ZPA_OK 0]  ");
    // Both templates are still alive here, so neither the successful nor the failed retrieve kept
    // an engine handle open.
    EXPECT_EQ(handles(), 1);  // the execution service alone
}

TEST_F(WorkflowProcess, AddStartAndDriveAnInstanceThroughItsStates) {
    auto service = connected();
    {
        TQWorkFlowFed p(service.get(), "P");
        // Set before add(), and the new instance carries it over.
        p.setDescription("first claim");
        p.add("T");
        EXPECT_STREQ(p.getDescription(), "first claim");
        EXPECT_EQ(p.state(), 1);
        EXPECT_STREQ(p.workFlowTemplateName(), "T");
        // A time that has not occurred yet is a null pointer, so callers must test for it before
        // using it.
        EXPECT_EQ(p.notificationTime(), nullptr);
        EXPECT_EQ(p.startTime(), nullptr);

        TQWorkFlowContainerFed* in = p.inContainer();
        in->setActionList("approve");
        in->setPriority(7);
        in->setUserVariableValue("42", 4);
        // The setters change the object; update() is what lets the second container read these
        // values from the engine.
        in->update();
        // A second container is the newest; the first stays valid until the
        // next retrieve.
        TQWorkFlowContainerFed* again = p.inContainer();
        again->retrieve();
        EXPECT_STREQ(again->getActionList(), "approve");
        EXPECT_EQ(again->getPriority(), 7);
        EXPECT_STREQ(again->getUserVariableValue(4), "42");
        // A member nobody set reads as an empty string, not null.
        EXPECT_STREQ(in->getActivityNode(), "");
        p.start(in);
        EXPECT_EQ(p.state(), 1);  // a snapshot until the next retrieve
        p.retrieve();
        EXPECT_EQ(p.state(), 2);
        EXPECT_STREQ(p.getDescription(), "first claim");
        EXPECT_NE(p.startTime(), nullptr);
        EXPECT_EQ(p.endTime(), nullptr);
    }
    // The instance ended with the block and its two containers with it, since nothing here deletes
    // them. What remains is the execution service.
    EXPECT_EQ(handles(), 1);

    // Each operation against each state: the refused ones make no engine call.
    TQWorkFlowFed p(service.get(), "P");
    TQTimestamp until(2030, 5, 6, 7, 8, 9, 0);
    // states lists the snapshots in which the operation must reach the engine through entry. In
    // state 16, for example, terminate and resume must succeed while suspend, suspendDeep and del
    // must be refused.
    struct Op { const char* name; std::function<void()> run; const char* entry; std::vector<long> states; };
    const Op ops[] = {
        {"terminate", [&] { p.terminate(); }, "ZpajProcessInstanceTerminate", {2, 16, 64}},
        {"suspend", [&] { p.suspend(nullptr); }, "ZpajProcessInstanceSuspend", {2}},
        {"suspendDeep", [&] { p.suspendDeep(&until); }, "ZpajProcessInstanceSuspendUntil", {2}},
        {"resume", [&] { p.resume(); }, "ZpajProcessInstanceResume", {16, 64}},
        // Refused in every other state; an allowed delete is the last step.
        {"del", [&] { if (p.state() == 1 || p.state() == 4 || p.state() == 8) return; p.del(); },
         "ZpajProcessInstanceDelete", {}},
    };
    // 3 and 256 are not states the class reports: both read as 0, and every operation is refused
    // there.
    for (long state : {1L, 2L, 4L, 8L, 16L, 64L, 3L, 256L}) {
        for (const Op& op : ops) {
            // The state is written anew for each operation, because one that was allowed moves the
            // instance on. The retrieve is needed since p decides by its snapshot.
            control("sql", "UPDATE instances SET state = " + std::to_string(state) + " WHERE name = 'P'");
            p.retrieve();
            EXPECT_EQ(p.state(), state == 3 || state == 256 ? 0 : state);
            // Cleared after the retrieve, so that the counts below cover the operation alone.
            control("clearcalls");
            const bool allowed = std::find(op.states.begin(), op.states.end(), p.state()) != op.states.end();
            const std::string error = errorOf(op.run);
            // In these three states del's lambda returned without doing anything, so there is no
            // outcome to judge. In the others its empty list makes allowed false and the refusal
            // is checked.
            if (op.states.empty() && (p.state() == 1 || p.state() == 4 || p.state() == 8)) continue;
            if (allowed) {
                EXPECT_EQ(error, "") << op.name << " in " << state;
                EXPECT_EQ(callsOf(op.entry), 1) << op.name << " in " << state;
            } else {
                EXPECT_EQ(error, "2476 PAV2476A: Incorrect state for the specified operation ") << op.name << " in " << state;
                EXPECT_EQ(callsOf(op.entry), 0) << op.name << " in " << state;
            }
        }
    }
    // An allowed delete removes the instance the loop depends on, so it is tried last, in state 4.
    control("sql", "UPDATE instances SET state = 4 WHERE name = 'P'");
    p.retrieve();
    p.del();
    // del() drops the snapshot too: the getters then behave as they do before a first retrieve.
    EXPECT_EQ(errorOf([&] { p.state(); }), "2452 PAV2452A: Workflow needs to be retrieved first ");
    EXPECT_EQ(errorOf([&] { p.retrieve(); }),
              "2451 PAV2451A: Fail to retrieve a workflow:ZpajProcessInstanceVectorSize [ZPA_OK 0]  ");
    EXPECT_EQ(handles(), 1);
}

TEST_F(WorkflowProcess, SuspendFlagsTimesAndEngineFailures) {
    auto service = connected();
    TQWorkFlowFed p(service.get(), "P");
    p.add("T");
    p.start(nullptr);
    p.retrieve();
    control("clearcalls");
    p.suspend(nullptr);
    EXPECT_EQ(callsOf("ZpajProcessInstanceSuspend"), 1);
    // The last argument in the log tells the two forms apart: suspend() passes 0, and
    // suspendDeep() below passes 1.
    EXPECT_NE(control("calls").find(",0)\n"), std::string::npos);
    p.retrieve();
    EXPECT_EQ(p.state(), 16);
    EXPECT_NE(p.suspensionTime(), nullptr);
    // Needed before the second suspend, which is refused in state 16, as the state table above
    // shows.
    p.resumeDeep();
    p.retrieve();
    TQTimestamp until(2031, 12, 30, 23, 59, 58, 0);
    control("clearcalls");
    p.suspendDeep(&until);
    EXPECT_NE(control("calls").find("\"2031-12-30 23:59:58\",1)"), std::string::npos) << control("calls");

    struct Case { const char* entry; std::function<void()> run; const char* text; };
    p.retrieve();
    // The snapshot says suspended; the engine has moved on and refuses.
    control("sql", "UPDATE instances SET state = 2 WHERE name = 'P'");
    // p is not retrieved until the last case, so all the operations work from the suspended
    // snapshot. start() still reaches the engine, which shows that it has no state check of its
    // own.
    const Case cases[] = {
        {"ZpajProcessInstanceResume", [&] { p.resume(); },
         "2447 PAV2447A: Fail to resume a workflow:ZpajProcessInstanceResume [ZPA_ERROR_WRONG_STATE 120]  "},
        {"ZpajProcessInstanceSetDescription", [&] { p.update(); },
         "2449 PAV2449A: Fail to update a workflow:ZpajProcessInstanceSetDescription [ZPA_ERROR 1]  "},
        {"ZpajProcessInstanceInContainer", [&] { p.inContainer(); },
         "2472 PAV2472A: Fail to retrieve a workflow container:ZpajProcessInstanceInContainer [ZPA_ERROR 1]  "},
        {"ZpajProcessInstanceStart", [&] { p.start(nullptr); },
         "2444 PAV2444A: Fail to start a workflow:ZpajProcessInstanceStart [ZPA_ERROR 1]  "},
        {"ZpajExecutionServiceQueryProcessInstances", [&] { p.retrieve(); },
         "2451 PAV2451A: Fail to retrieve a workflow:ZpajExecutionServiceQueryProcessInstances [ZPA_ERROR 1]  "},
    };
    for (const Case& c : cases) {
        if (std::string(c.entry) != "ZpajProcessInstanceResume") control("fail", std::string(c.entry) + "=1");
        EXPECT_EQ(errorOf(c.run), c.text);
    }
    TQWorkFlowFed q(service.get(), "Q");
    control("fail", "ZpajProcessTemplateCreateInstance=134");
    EXPECT_EQ(errorOf([&] { q.add("T"); }),
              "2448 PAV2448A: Fail to create a workflow:ZpajProcessTemplateCreateInstance [ZPA_ERROR_INVALID_NAME 134]  ");
    // An unknown template stops the add at the template lookup, before an instance is created.
    EXPECT_EQ(errorOf([&] { q.add("nothing"); }),
              "2474 PAV2474A: Fail to retrieve a workflow template:ZpajProcessTemplateVectorSize [ZPA_OK 0]  ");
}

TEST_F(WorkflowProcess, ContainersReadAllMembersAndRefuseLoudly) {
    auto service = connected();
    TQWorkFlowFed p(service.get(), "P");
    p.add("T");
    TQWorkFlowContainerFed* c = p.inContainer();
    const std::string long4096(4096, 'v');
    c->setActionPerformed(long4096.c_str());
    c->setSemanticClassification(3);
    c->setShowUserVariableDialog("yes");
    for (int i = 0; i < 5; ++i) {
        c->setUserVariablePrompt(("p" + std::to_string(i)).c_str(), i);
        c->setUserVariableName(("n" + std::to_string(i)).c_str(), i);
    }
    c->update();
    const std::string calls = control("calls");
    // update() writes the prompts and names but does not touch the show-user members at all.
    EXPECT_EQ(calls.find("\"UserVariableShowUser"), std::string::npos);
    // The show-user texts are read, never written; seed one.
    control("sql", "INSERT INTO members(container, name, kind, number, text) SELECT in_container,"
                   " 'UserVariableShowUser2', 'T', 0, 'shown' FROM instances WHERE name = 'P'");
    TQWorkFlowContainerFed* fresh = p.inContainer();
    // Until it is retrieved, a new container holds defaults, 0 and empty texts, although values
    // are already stored.
    EXPECT_EQ(fresh->getPriority(), 0);
    EXPECT_STREQ(fresh->getActionList(), "");
    fresh->retrieve();
    EXPECT_EQ(std::string(fresh->getActionPerformed()), long4096);
    EXPECT_EQ(fresh->getSemanticClassification(), 3);
    EXPECT_STREQ(fresh->getShowUserVariableDialog(), "yes");
    EXPECT_STREQ(fresh->getUserVariablePrompt(3), "p3");
    EXPECT_STREQ(fresh->getUserVariableName(0), "n0");
    EXPECT_STREQ(fresh->getUserVariableShowUser(2), "shown");
    // The user variables run from 0 to 4, so -1 and 5 are the nearest indexes outside.
    for (int bad : {-1, 5})
        EXPECT_EQ(errorOf([&] { fresh->getUserVariableName(bad); }), "303 PAV0303A: Invalid parameter ") << bad;

    // A read-only container refuses every member: 2471 with the engine text.
    ZpajHandle* cell = static_cast<ZpajHandle*>(malloc(sizeof(ZpajHandle)));
    *cell = 0;
    control("sql", "INSERT INTO workitems(name, process_name, owner) VALUES('w', 'P', 'VLO_ADA')");
    // The engine is called directly to get a container that can just be read: query the work
    // items, take the first, and ask it for its input container.
    ZpajApiTable* t = service->getApiTable();
    ZpajHandle v = 0;
    const ZpajHandle es = static_cast<ZpajHandle>(reinterpret_cast<uintptr_t>(service->connection()->handle()));
    ASSERT_EQ(t->ZpajExecutionServiceQueryWorkitems(es, nullptr, nullptr, nullptr, &v), 0);
    ZpajHandle item = t->ZpajWorkitemVectorNextElement(v);
    ASSERT_EQ(t->ZpajWorkitemInContainer(item, cell), 0);
    // The work item and the vector were opened here and must be released here; the container's
    // handle stays open in cell.
    t->ZpajWorkitemDeallocate(&item);
    t->ZpajWorkitemVectorDeallocate(&v);
    {
        TQWorkFlowContainerFed readOnly(service.get(), new TQHandle(cell, "ZpajReadOnlyContainerHandle"));
        readOnly.setActionList("x");
        // Only the action list text was set, yet the call that fails writes a long value, so
        // update() also writes members that were not changed.
        EXPECT_EQ(errorOf([&] { readOnly.update(); }),
                  "2471 PAV2471A: Fail to update a workflow container:ZpajReadWriteContainerSetLongValue "
                  "[ZPA_ERROR_MEMBER_CANNOT_BE_SET 115]  ");
        service->disconnect();
        // The failed update above has already logged a call to this entry, which would spoil the
        // count of 0 below.
        control("clearcalls");
        EXPECT_EQ(errorOf([&] { readOnly.update(); }), "307 PAV0307A: Connect error ");
        EXPECT_EQ(errorOf([&] { readOnly.retrieve(); }), "307 PAV0307A: Connect error ");
        EXPECT_EQ(callsOf("ZpajReadWriteContainerSetLongValue"), 0);
    }
    // The container released its handle when the block ended, once, even though the service had
    // been disconnected before.
    EXPECT_EQ(callsOf("ZpajReadOnlyContainerDeallocate"), 1);
}

}  // namespace
