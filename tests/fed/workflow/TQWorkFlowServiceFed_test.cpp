// The engine binding and the workflow service session: return-code names,
// workflow user ids and logon passwords, connect and disconnect against the
// engine stand-in, and what a destroyed service leaves behind.
#include <string>

#include "PWorkflowUtil.h"
#include "TQHandle.h"
#include "WorkflowFixture.h"

namespace {

using wftest::callsOf;
using wftest::ConnectedDatastore;
using wftest::control;
using wftest::errorOf;

// Pairs known codes with numbers that have no name, among them gaps inside the ranges (3, 137,
// 803), a value past the last named one (2001) and a negative one. Each of these must give
// UNKNOWN.
TEST(WorkflowBinding, ReturnCodeNames) {
    struct Case { long rc; const char* name; };
    const Case cases[] = {{0, "ZPA_OK"}, {1, "ZPA_ERROR"}, {12, "ZPA_ERROR_PASSWORD"}, {102, "ZPA_ERROR_UNKNOWN"},
                          {136, "ZPA_ERROR_SIZE_EXCEEDED"}, {406, "ZPA_ERROR_WRONG_ACT_IMPL_KIND"},
                          {808, "ZPA_ERROR_INVALID_SORT"}, {819, "ZPA_ERROR_INVALID_USER_CONTEXT"},
                          {1025, "ZPA_ERROR_MIGRATION_NO_SUBPROCESS"}, {2000, "ZPA_ERROR_INVALID_QUEUE_SCOPE"},
                          {3, "UNKNOWN"}, {137, "UNKNOWN"}, {803, "UNKNOWN"}, {806, "UNKNOWN"}, {999, "UNKNOWN"},
                          {1013, "UNKNOWN"}, {2001, "UNKNOWN"}, {-1, "UNKNOWN"}};
    for (const Case& c : cases) {
        // The caller provides the buffer that the name is written to.
        char name[256];
        TQWorkFlowServiceFed::returnCodeName(c.rc, name);
        EXPECT_STREQ(name, c.name) << c.rc;
    }
}

TEST(WorkflowBinding, UserIdsAndLogonPasswords) {
    // The prefix is put in front and each @ becomes !, with the case left alone. An empty user
    // gives the bare prefix.
    EXPECT_STREQ(PWorkflowUtil::workflowUserId("A@B@C"), "VLO_A!B!C");
    EXPECT_STREQ(PWorkflowUtil::workflowUserId("mary@"), "VLO_mary!");
    EXPECT_STREQ(PWorkflowUtil::workflowUserId(""), "VLO_");
    setenv(PWorkflowUtil::LOGON_SETTING, "Kq7t#_|213", 1);
    // Each character replaced where it must be (' ' -> '#', '_' -> '_',
    // 0xE9 -> '|'), then raised by 2, 1, 3 in turn.
    EXPECT_EQ(PWorkflowUtil::workflowPassword("A@ _\xE9z"), std::string("Kq7tCA&a}}"));
    EXPECT_EQ(PWorkflowUtil::workflowPassword("A@ _\xE9z"), PWorkflowUtil::workflowPassword("A@ _\xE9z"));
    // Seven characters of user plus the four in front make 11, so a longer user is not cut to a
    // fixed length.
    EXPECT_EQ(PWorkflowUtil::workflowPassword("ABCDEFG").size(), 11u);
    // The third value has ten characters like the accepted setting and is refused all the same, so
    // length is not the sole condition. A refused setting gives an empty password and no
    // exception.
    for (const char* bad : {"", "short", "Kq7t#_~215", "Kq7t#_~2130"}) {
        setenv(PWorkflowUtil::LOGON_SETTING, bad, 1);
        EXPECT_EQ(PWorkflowUtil::workflowPassword("ADA"), "") << bad;
    }
    unsetenv(PWorkflowUtil::LOGON_SETTING);
    EXPECT_EQ(PWorkflowUtil::workflowPassword("ADA"), "");
}

class WorkflowSession : public wftest::WorkflowTest {};

TEST_F(WorkflowSession, ConnectsToFederatedAndMainConnectorDatastoresAsTheirUser) {
    control("account", "A@B");
    ConnectedDatastore kyt("KYT", "A@b");
    // The casts give both pointers the common base type that the braced list needs.
    for (tqDatastore* ds : {static_cast<tqDatastore*>(&fed), static_cast<tqDatastore*>(&kyt)}) {
        // Differs in case from the datastore's own user (a@B against A@b), which the service must
        // accept; it then reports the name in upper case.
        const char* user = ds == &fed ? "Ada" : "a@B";
        control("clearcalls");
        TQWorkFlowServiceFed service;
        // Before a connect the ID ends at the colon; the service name is appended once connected.
        EXPECT_STREQ(service.serviceId(), "WORKFLOW:ZOPA:");
        service.setDatastore(ds);
        service.connect("wf1", user, "ignored", "");
        EXPECT_EQ(service.isConnected(), 1);
        EXPECT_STREQ(service.userName(), ds == &fed ? "ADA" : "A@B");
        EXPECT_STREQ(service.serviceId(), "WORKFLOW:ZOPA:wf1");
        ASSERT_NE(service.connection(), nullptr);
        EXPECT_STREQ(service.connection()->type(), "ZOPA");
        const std::string logon = ds == &fed ? ",\"VLO_ADA\",\"***\",0,0)" : ",\"VLO_A!B\",\"***\",0,0)";
        EXPECT_NE(control("calls").find(logon), std::string::npos) << control("calls");
        // A second connect leaves the first logon alone.
        EXPECT_EQ(errorOf([&] { service.connect("wf1", user, "x", ""); }), "309 PAV0309A: Connection already in use ");
        EXPECT_EQ(service.isConnected(), 1);
        service.disconnect();
        // The connection object is gone after the disconnect, so a pointer obtained earlier must
        // not be used any more.
        EXPECT_EQ(service.connection(), nullptr);
        EXPECT_EQ(errorOf([&] { service.disconnect(); }), "308 PAV0308A: Disconnect error ");
        control("reset");
        // The reset is followed by registering both accounts again, which the next round needs for
        // its logon.
        control("account", "ADA");
        control("account", "A@B");
    }
}

TEST_F(WorkflowSession, RefusesBeforeTheEngineAndReleasesARefusedLogon) {
    TQWorkFlowServiceFed service;
    control("clearcalls");
    // No datastore has been set yet, which is reported as a connect error, not as an invalid
    // parameter.
    EXPECT_EQ(errorOf([&] { service.connect("wf1", "ada", "x", ""); }), "307 PAV0307A: Connect error ");
    ConnectedDatastore tabra("Tabra", "ada");
    // The error ID is 307 although the message text is the one for an invalid parameter, so
    // callers that test the ID see a connect error.
    EXPECT_EQ(errorOf([&] { service.setDatastore(&tabra); }), "307 PAV0303A: Invalid parameter ");
    EXPECT_EQ(errorOf([&] { service.setDatastore(nullptr); }), "307 PAV0303A: Invalid parameter ");
    service.setDatastore(&fed);
    EXPECT_EQ(errorOf([&] { service.connect("wf1", "bob", "x", ""); }), "303 PAV0303A: Invalid parameter ");
    EXPECT_EQ(errorOf([&] { service.connect("wf1", nullptr, "x", ""); }), "303 PAV0303A: Invalid parameter ");
    // The user matches here, so the lost datastore connection is what causes the refusal.
    fed.connected = 0;
    EXPECT_EQ(errorOf([&] { service.connect("wf1", "ada", "x", ""); }), "307 PAV0307A: Connect error ");
    fed.connected = 1;
    // None of the refusals above got as far as allocating an execution service.
    EXPECT_EQ(callsOf("ZpajExecutionServiceAllocate"), 0);

    // Makes the engine's password differ from the derived one, so the allocation succeeds and the
    // logon fails. The service then has to give the allocated handle back, which the counts below
    // check.
    control("sql", "UPDATE accounts SET password = 'other' WHERE userid = 'VLO_ADA'");
    EXPECT_EQ(errorOf([&] { service.connect("wf1", "ada", "x", ""); }),
              "307 PAV0307A: Connect errorZpajExecutionServiceLogon [ZPA_ERROR_PASSWORD 12]  ");
    EXPECT_EQ(service.isConnected(), 0);
    EXPECT_EQ(service.connection(), nullptr);
    EXPECT_EQ(callsOf("ZpajExecutionServiceDeallocate"), 1);
    EXPECT_EQ(wftest::handles(), 0);

    control("fail", "ZpajExecutionServiceAllocate=105");
    EXPECT_EQ(errorOf([&] { service.connect("wf1", "ada", "x", ""); }),
              "307 PAV0307A: Connect errorZpajExecutionServiceAllocate [ZPA_ERROR_RESOURCE 105]  ");
    unsetenv("ORVANELUWFLOGON");
    // The message names the missing setting and no engine function. The account's password is
    // still the changed one, so this check comes before the logon.
    EXPECT_EQ(errorOf([&] { service.connect("wf1", "ada", "x", ""); }), "307 PAV0307A: Connect error [ORVANELUWFLOGON] ");
    EXPECT_EQ(wftest::handles(), 0);
}

TEST_F(WorkflowSession, DisconnectFailuresAndDestroyingAConnectedService) {
    auto service = connected();
    // The injected failure is used up by one call: the next disconnect gets past the logoff and on
    // to the deallocation.
    control("fail", "ZpajExecutionServiceLogoff=13");
    EXPECT_EQ(errorOf([&] { service->disconnect(); }),
              "307 PAV0307A: Connect errorZpajExecutionServiceLogoff [ZPA_ERROR_COMMUNICATION 13]  ");
    // After a failed logoff the session counts as connected, so the disconnect can be repeated.
    EXPECT_EQ(service->isConnected(), 1);
    control("fail", "ZpajExecutionServiceDeallocate=130");
    EXPECT_EQ(errorOf([&] { service->disconnect(); }),
              "308 PAV0308A: Disconnect errorZpajExecutionServiceDeallocate [ZPA_ERROR_INVALID_HANDLE 130]  ");
    // The logoff succeeded this time, so the service is disconnected even though its handle could
    // not be released, and it can connect again.
    EXPECT_EQ(service->isConnected(), 0);
    service->connect("wf1", "ada", "x", "");

    // Destroyed while connected: logged off and freed all the same.
    control("clearcalls");
    service.reset();
    EXPECT_EQ(callsOf("ZpajExecutionServiceLogoff"), 1);
    EXPECT_EQ(callsOf("ZpajExecutionServiceDeallocate"), 1);
    EXPECT_EQ(callsOf("ZpajGlobalDisconnect"), 1);
    EXPECT_EQ(wftest::handles(), 1);  // the execution service of the failed deallocation above
}

}  // namespace
