// A workflow service attached to a federated datastore that is really
// connected (catalogue data source, library-server logon on the stand-in)
// logs on to the engine as that datastore's user. It sets ORVANELUROOT.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "FedCatalog.h"
#include "TQDatastoreFed.h"
#include "TQException.h"
#include "TQWorkFlowServiceFed.h"
#include "TabraProcedures.h"
#include "zpactl.h"

namespace {

using tabracli::ProcedureCall;

class WorkflowOnFederatedDatastore : public fedtest::FedCatalogTest {
protected:
    // Kept as a member because TearDown removes the file that SetUp named.
    std::string state;

    void SetUp() override {
        FedCatalogTest::SetUp();
        // Has to be written before the test connects, since it describes the data source that the
        // connect names.
        writeServers(std::string("FEDSERVER=") + fedtest::DATA_SOURCE + ";FEDSCHEMA=" + fedtest::SCHEMA +
                     ";FEDDBAUTH=SERVER;FEDREMOTE=FALSE;FEDOSTYPE=LNX\n");
        // Answers a logon with zeros in parameters 1 to 4, a token in parameter 8 and a privilege
        // result set that has its three columns but no rows.
        tabracli::Procedures::add("KYTLOGON", [](ProcedureCall& call) {
            for (int i = 1; i <= 4; ++i) call.param(i).setInteger(0);
            call.param(8).setBytes("TOKEN-W1");
            tabracli::ResultRows privileges;
            privileges.columns = {{"CODE", SQL_INTEGER, 10, 0, SQL_NO_NULLS},
                                  {"NAME", SQL_CHAR, 32, 0, SQL_NO_NULLS},
                                  {"DESCRIPTION", SQL_VARCHAR, 254, 0, SQL_NULLABLE}};
            call.addResultSet(privileges);
        });
        tabracli::Procedures::add("KYTLOGOFF", [](ProcedureCall& call) {
            for (int i = 1; i <= 4; ++i) call.param(i).setInteger(0);
        });
        // The process ID in the name keeps test processes running at the same time from sharing
        // one state file.
        state = ::testing::TempDir() + "zpa-fed-" + std::to_string(getpid()) + ".db";
        setenv("ZPASTATE", state.c_str(), 1);
        setenv("ORVANELUWFLOGON", "Kq7t#_|213", 1);
        ZpaControl("reset", "", nullptr, 0);
    }
    void TearDown() override {
        tabracli::Procedures::clear();
        ZpaControl("reset", "", nullptr, 0);
        unlink(state.c_str());
        FedCatalogTest::TearDown();
    }
};

TEST_F(WorkflowOnFederatedDatastore, LogsOnAsTheDatastoreUser) {
    std::string user = fedtest::USER;
    // toupper is undefined for negative values, which a plain char can hold, hence the step
    // through unsigned char.
    for (char& c : user) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    // The account is registered in upper case, the form in which the service later reports its
    // user, and must exist before the service connects.
    ASSERT_EQ(ZpaControl("account", user.c_str(), nullptr, 0), 0);
    TQDatastoreFed ds;
    try {
        ds.connect(fedtest::DATA_SOURCE, fedtest::USER, fedtest::PASSWORD, "");
    } catch (const TQExceptionBase& e) {
        FAIL() << e.errorId() << " " << e.text(0);
    }
    TQWorkFlowServiceFed service;
    service.setDatastore(&ds);
    // The empty password does not stop the logon: the call log below shows a password being
    // passed, masked as ***.
    service.connect("wf1", fedtest::USER, "", "");
    EXPECT_EQ(service.isConnected(), 1);
    EXPECT_STREQ(service.userName(), user.c_str());
    char calls[4096];
    ZpaControl("calls", "", calls, sizeof calls);
    EXPECT_NE(std::string(calls).find("\"VLO_" + user + "\",\"***\""), std::string::npos) << calls;
    // This name does not match the datastore's user either, yet the error is 309: the check for an
    // existing connection comes before the user check. A fresh service given the same name gets
    // 303 further down.
    try {
        service.connect("wf1", "someone", "", "");
        ADD_FAILURE() << "a second connect";
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 309u);
    }
    service.disconnect();
    TQWorkFlowServiceFed other;
    other.setDatastore(&ds);
    try {
        other.connect("wf1", "someone", "", "");
        ADD_FAILURE() << "another user";
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 303u);
    }
    ds.disconnect();
}

}  // namespace
