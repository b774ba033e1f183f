// Work items and notifications on the engine stand-in: check-out and
// check-in with the output container, transfer, the state tests, and
// process and activity notifications retrieved, transferred and cancelled.
#include <functional>
#include <string>

#include "TQTimestamp.h"
#include "TQWorkFlowContainerFed.h"
#include "TQWorkFlowFed.h"
#include "TQWorkFlowNotificationFed.h"
#include "TQWorkItemFed.h"
#include "WorkflowFixture.h"

namespace {

using wftest::callsOf;
using wftest::control;
using wftest::errorOf;
using wftest::handles;
using wftest::WorkflowTest;

// Each test gets a connected service and a started process P made from template T, whose items
// Review and Approve belong to ADA.
class WorkflowItems : public wftest::WorkflowTest {
protected:
    std::unique_ptr<TQWorkFlowServiceFed> service;

    void SetUp() override {
        wftest::WorkflowTest::SetUp();
        service = connected();
        // A local object: it goes away when the set-up ends, while the process it started stays on
        // the engine for the tests.
        TQWorkFlowFed p(service.get(), "P");
        p.add("T");
        p.start(nullptr);
    }
    void TearDown() override {
        // The service is destroyed first because it holds a handle itself. The items and
        // notifications of a test are locals and are gone by now, so a count above 0 means that
        // something was not released.
        service.reset();
        EXPECT_EQ(handles(), 0) << "an engine handle was not released";
        wftest::WorkflowTest::TearDown();
    }
};

TEST_F(WorkflowItems, CheckOutUpdateTheOutputAndCheckIn) {
    TQWorkItemFed item(service.get(), "P", "Review", "ada");
    EXPECT_STREQ(item.owner(), "ADA");
    // Building the object does not contact the engine for its data; state() and checkOut() are
    // refused until a retrieve has filled it.
    EXPECT_EQ(errorOf([&] { item.state(); }), "2465 PAV2465A: Workitem needs to be retrieved first ");
    EXPECT_EQ(errorOf([&] { item.checkOut(); }), "2465 PAV2465A: Workitem needs to be retrieved first ");
    item.retrieve();
    EXPECT_EQ(item.state(), 1);
    EXPECT_EQ(item.priority(), 5);
    EXPECT_STREQ(item.workFlowTemplateName(), "T");
    EXPECT_EQ(item.startTime(), nullptr);
    EXPECT_NE(item.creationTime(), nullptr);
    EXPECT_NE(item.receivedTime(), nullptr);
    control("clearcalls");
    item.checkOut();
    EXPECT_EQ(callsOf("ZpajWorkitemCheckOut"), 1);
    // The check-out receives program data from the engine and releases it within the same call.
    EXPECT_EQ(callsOf("ZpajProgramDataDeallocate"), 1);
    EXPECT_EQ(item.state(), 1);  // a snapshot
    item.retrieve();
    EXPECT_EQ(item.state(), 2);
    // Checked out now: a second check-out is refused before the engine.
    control("clearcalls");
    // The refusal relies on the state 2 taken by the retrieve above. Without that retrieve the
    // item would still hold state 1.
    EXPECT_EQ(errorOf([&] { item.checkOut(); }), "2476 PAV2476A: Incorrect state for the specified operation ");
    EXPECT_EQ(callsOf("ZpajWorkitemCheckOut"), 0);

    // The container belongs to the item and lasts until the item hands out its next output
    // container, so out must not be used after that.
    TQWorkFlowContainerFed* out = item.outContainer();
    out->retrieve();
    out->setActionPerformed("approved");
    out->setPriority(9);
    // Sends the values set above to the container before it is passed to the check-in; they are
    // read back after a fresh retrieve below.
    out->update();
    item.checkIn(out);
    item.retrieve();
    EXPECT_EQ(item.state(), 4);
    TQWorkFlowContainerFed* back = item.outContainer();  // deletes the first
    back->retrieve();
    EXPECT_STREQ(back->getActionPerformed(), "approved");
    EXPECT_EQ(back->getPriority(), 9);
    TQWorkFlowContainerFed* in = item.inContainer();
    // The setter accepts the value; it is the update that is refused with 2471.
    in->setActionList("x");
    EXPECT_NE(errorOf([&] { in->update(); }).find("2471 "), std::string::npos);
}

TEST_F(WorkflowItems, StateTestsStartTransferAndFinish) {
    TQWorkItemFed item(service.get(), "P", "Approve", "ADA");
    // Holds the states of the item and of its process, then whether check-out, transfer and cancel
    // are let through. Rows 1/2 and 1/1 share the item state but give opposite answers, so the
    // process state counts too.
    struct Case { long itemState; long processState; bool checkOut; bool transfer; bool finish; };
    const Case cases[] = {{1, 2, true, true, true},    {2, 2, false, false, true}, {1, 16, false, true, true},
                          {16, 2, false, true, false}, {1, 1, false, false, false}, {2048, 2, false, false, false}};
    for (const Case& c : cases) {
        // Writes the states straight into the engine's tables. The owner is set back as well,
        // since an earlier round may have transferred the item to bob and the retrieve would then
        // not find it under ADA.
        control("sql", "UPDATE workitems SET state = " + std::to_string(c.itemState) + ", owner = 'VLO_ADA' WHERE name = 'Approve';"
                       "UPDATE instances SET state = " + std::to_string(c.processState) + " WHERE name = 'P'");
        item.retrieve();
        // State 2048 is reported as 0, and with it the three operations are refused.
        EXPECT_EQ(item.state(), c.itemState == 2048 ? 0 : c.itemState);
        const std::string refused = "2476 PAV2476A: Incorrect state for the specified operation ";
        control("clearcalls");
        // Compares with the client's own refusal and lets engine errors pass. After a check-out
        // the engine's row has changed while the item keeps its old state, so a later call may get
        // through here and still fail on the engine.
        EXPECT_EQ(errorOf([&] { item.checkOut(); }) == refused, !c.checkOut) << c.itemState << "/" << c.processState;
        EXPECT_EQ(errorOf([&] { item.transfer("bob"); }) == refused, !c.transfer) << c.itemState;
        EXPECT_EQ(errorOf([&] { item.cancel(); }) == refused, !c.finish) << c.itemState;
        // An allowed cancel reaches the engine as one forced finish, and a refused one makes no
        // such call.
        EXPECT_EQ(callsOf("ZpajWorkitemForceFinish"), c.finish ? 1 : 0);
    }
    // Restart when both states allow it, else start.
    control("sql", "UPDATE workitems SET state = 2 WHERE name = 'Approve'; UPDATE instances SET state = 16");
    item.retrieve();
    control("clearcalls");
    // Item state 2 with process state 16 leads to the forced restart. With process state 1 below,
    // the same call falls back to a plain start, which the engine itself rejects.
    item.start();
    EXPECT_EQ(callsOf("ZpajWorkitemForceRestart"), 1);
    control("sql", "UPDATE workitems SET state = 2 WHERE name = 'Approve'; UPDATE instances SET state = 1");
    item.retrieve();
    control("clearcalls");
    EXPECT_EQ(errorOf([&] { item.start(); }),
              "2458 PAV2458A: Fail to start a work item:ZpajWorkitemStart [ZPA_ERROR_WRONG_STATE 120]  ");

    control("sql", "UPDATE workitems SET state = 1 WHERE name = 'Approve'; UPDATE instances SET state = 2");
    item.retrieve();
    EXPECT_EQ(errorOf([&] { item.transfer(nullptr); }), "2462 PAV0303A: Invalid parameter ");
    EXPECT_EQ(errorOf([&] { item.transfer("eve"); }),
              "2462 PAV2462A: Fail to transfer a work item:ZpajItemTransfer [ZPA_ERROR_NEW_OWNER_NOT_FOUND 107]  ");
    item.transfer("bob");
    // A transfer does not change the owner held by the object. The next retrieve therefore still
    // asks for ADA's item, finds none and fails although the engine call returned ZPA_OK.
    EXPECT_STREQ(item.owner(), "ADA");
    EXPECT_EQ(errorOf([&] { item.retrieve(); }),
              "2464 PAV2464A: Fail to retrieve a work item:ZpajWorkitemVectorSize [ZPA_OK 0]  ");
    // Pointing the object at the new owner makes the item retrievable again.
    item.setOwner("bob");
    item.retrieve();
    EXPECT_STREQ(item.owner(), "BOB");
}

// A container the engine refuses to release (its session gone, the engine
// restarted): what the client holds for it is freed all the same, which
// the sanitizer build's leak check sees.
TEST_F(WorkflowTest, AContainerTheEngineNoLongerKnowsFreesItsCell) {
    // Based on WorkflowTest and not on WorkflowItems, whose TearDown expects no engine handles to
    // be left, while this test makes two releases fail.
    auto service = connected();
    TQWorkFlowFed p(service.get(), "P");
    p.add("T");
    p.start(nullptr);
    auto item = std::make_unique<TQWorkItemFed>(service.get(), "P", "Review", "ada");
    item->retrieve();
    // Both containers have to be retrieved so that there is something on the engine to release
    // when the item is destroyed.
    item->inContainer()->retrieve();
    item->outContainer()->retrieve();
    control("fail", "ZpajReadOnlyContainerDeallocate=130");
    control("fail", "ZpajReadWriteContainerDeallocate=130");
    control("clearcalls");
    // Destroys the item while the service is still connected. Each release is tried once and its
    // failure does not come out of the destructor.
    item.reset();
    EXPECT_EQ(callsOf("ZpajReadOnlyContainerDeallocate"), 1);
    EXPECT_EQ(callsOf("ZpajReadWriteContainerDeallocate"), 1);
}

TEST_F(WorkflowItems, AFailedProcessRetrieveReleasesWhatTheItemTook) {
    // The item exists but names a process without an instance, so the retrieve finds the item
    // first and then fails on the process.
    control("sql", "INSERT INTO workitems(name, process_name, owner) VALUES('orphan', 'GONE', 'VLO_ADA')");
    TQWorkItemFed item(service.get(), "GONE", "orphan", "ada");
    EXPECT_EQ(errorOf([&] { item.retrieve(); }),
              "2451 PAV2451A: Fail to retrieve a workflow:ZpajProcessInstanceVectorSize [ZPA_OK 0]  ");
    // The one handle left is the service's own; what the retrieve had taken before it failed has
    // been released.
    EXPECT_EQ(handles(), 1);
}

TEST_F(WorkflowItems, NotificationsOfBothKinds) {
    // Kind 3 is a process notification and kind 4 an activity notification. The rows differ in
    // state and in a missing notification time, which the checks below depend on.
    control("sql",
            "INSERT INTO notifications(kind, name, process_name, owner, state, priority, notified, received) VALUES"
            "(3, 'late', 'P', 'VLO_ADA', 256, 0, NULL, '2026-03-04 05:06:07'),"
            "(4, 'Review', 'P', 'VLO_ADA', 256, 6, '2026-03-04 05:06:07', '2026-03-04 05:06:07'),"
            "(4, 'Approve', 'P', 'VLO_ADA', 2, 1, '2026-03-04 05:06:07', '2026-03-04 05:06:07')");
    TQWorkFlowNotificationFed process(service.get(), "P", "late", 3, "ada");
    TQWorkFlowNotificationFed activity(service.get(), "P", "Review", 4, "ada");
    TQWorkFlowNotificationFed busy(service.get(), "P", "Approve", 4, "ada");
    // The constructor accepts and reports the unknown type 5; it is the retrieve that refuses it.
    TQWorkFlowNotificationFed odd(service.get(), "P", "late", 5, "ada");
    EXPECT_EQ(odd.type(), 5);
    EXPECT_EQ(errorOf([&] { odd.retrieve(); }), "2466 PAV2466A: Workflow notification type is invalid ");
    EXPECT_EQ(errorOf([&] { process.state(); }), "2470 PAV2470A: Workflow notification needs to be retrieved first ");
    process.retrieve();
    activity.retrieve();
    busy.retrieve();
    // The row holds 256, but a process notification reports 0, whereas the activity notification
    // below returns its stored state.
    EXPECT_EQ(process.state(), 0);
    EXPECT_EQ(process.priority(), 0);
    EXPECT_EQ(process.notificationTime(), nullptr);
    EXPECT_EQ(activity.state(), 256);
    EXPECT_EQ(activity.priority(), 6);
    EXPECT_NE(activity.notificationTime(), nullptr);
    EXPECT_EQ(errorOf([&] { process.transfer(nullptr); }), "2467 PAV0303A: Invalid parameter ");
    // The activity is in state 2, so the transfer is refused, while the one in state 256 can be
    // transferred.
    EXPECT_EQ(errorOf([&] { busy.transfer("bob"); }), "2476 PAV2476A: Incorrect state for the specified operation ");
    process.transfer("bob");
    activity.transfer("bob");
    // As with work items, the object keeps the old owner after a transfer and must be given the
    // new one before it is retrieved.
    process.setOwner("bob");
    process.retrieve();
    process.cancel();
    // The first cancel deleted the notification on the engine. The object does not remember that,
    // so the second attempt goes to the engine and fails there.
    EXPECT_EQ(errorOf([&] { process.cancel(); }),
              "2468 PAV2468A: Fail to cancel a workflow notification:ZpajItemDelete [ZPA_ERROR_DOES_NOT_EXIST 118]  ");
    control("fail", "ZpajExecutionServiceQueryActivityInstanceNotifications=1");
    EXPECT_EQ(errorOf([&] { busy.retrieve(); }),
              "2469 PAV2469A: Fail to retrieve a workflow notification:"
              "ZpajExecutionServiceQueryActivityInstanceNotifications [ZPA_ERROR 1]  ");
    // busy had been retrieved earlier, but the failed retrieve discards that result, so the object
    // counts as not retrieved.
    EXPECT_EQ(errorOf([&] { busy.state(); }), "2470 PAV2470A: Workflow notification needs to be retrieved first ");
    // The transferred Review notification already belongs to bob, so this makes two that match.
    // The retrieve accepts exactly one and fails on the vector size, although the engine reports
    // ZPA_OK.
    control("sql", "INSERT INTO notifications(kind, name, process_name, owner) VALUES(4, 'Review', 'P', 'VLO_BOB')");
    EXPECT_EQ(errorOf([&] { activity.setOwner("bob"), activity.retrieve(); }),
              "2469 PAV2469A: Fail to retrieve a workflow notification:ZpajAvtivityInstanceNotificationVectorSize "
              "[ZPA_OK 0]  ");
}

}  // namespace
