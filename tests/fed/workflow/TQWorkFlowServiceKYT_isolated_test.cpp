// A workflow service attached to a main-connector datastore connected to
// the library-server double logs on to the engine as that datastore's
// user. It sets ORVANELUROOT and PATH.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "ConnectFixture.h"
#include "TQDatastoreKYT.h"
#include "TQException.h"
#include "TQWorkFlowServiceFed.h"
#include "zpactl.h"

namespace {

class WorkflowOnMainConnector : public kyttest::ConnectTest {
protected:
    std::string state;

    void SetUp() override {
        ConnectTest::SetUp();
        state = ::testing::TempDir() + "zpa-kyt-" + std::to_string(getpid()) + ".db";
        setenv("ZPASTATE", state.c_str(), 1);
        setenv("ORVANELUWFLOGON", "Kq7t#_|213", 1);
        ZpaControl("reset", "", nullptr, 0);
        ZpaControl("account", "BOB", nullptr, 0);
    }
    void TearDown() override {
        ZpaControl("reset", "", nullptr, 0);
        unlink(state.c_str());
        ConnectTest::TearDown();
    }
};

TEST_F(WorkflowOnMainConnector, LogsOnAsTheDatastoreUser) {
    TQDatastoreKYT ds;
    try {
        ds.connect("VLOLIB", "bob", "bobpw", "");
    } catch (const TQExceptionBase& e) {
        FAIL() << e.errorId() << " " << e.text(0);
    }
    TQWorkFlowServiceFed service;
    service.setDatastore(&ds);
    service.connect("wf1", "Bob", "", "");
    EXPECT_EQ(service.isConnected(), 1);
    EXPECT_STREQ(service.userName(), "BOB");
    char calls[4096];
    ZpaControl("calls", "", calls, sizeof calls);
    EXPECT_NE(std::string(calls).find("\"VLO_BOB\",\"***\""), std::string::npos) << calls;
    service.disconnect();
    ds.disconnect();
    // The datastore no longer connected: refused before the engine.
    try {
        service.connect("wf1", "bob", "", "");
        ADD_FAILURE() << "connected without a datastore logon";
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 307u);
    }
}

}  // namespace
