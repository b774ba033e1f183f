// The routing definition manager's library-server level and starting cache
// policy. Its own executable: it sets TQ_KYT_DR_CMP_CACHEOFF.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "../session/ConnectFixture.h"
#include "DefStore.h"
#include "DocRoutingDouble.h"
#include "NLSDouble.h"
#include "PRoutingListsKYT.h"
#include "RoutingDefsAccess.h"
#include "TabraProcedures.h"
#include "ErrorOf.h"
#include "TQDatastoreKYT.h"
#include "TQDocRoutingServiceKYT.h"
#include "TQDocRoutingServiceMgmtKYT.h"
#include "TQException.h"
#include "RecordedCalls.h"

namespace {

// Each test starts with the definition store installed on top of the connection fixture; tear-down
// undoes this in reverse order.
class MgmtTest : public kyttest::ConnectTest {
protected:
    defstore::DefStore store;

    void SetUp() override {
        kyttest::ConnectTest::SetUp();
        store.install();
    }
    void TearDown() override {
        // The environment belongs to the whole process, so a switch left set here would change the
        // starting policy seen by the next test.
        unsetenv("TQ_KYT_DR_CMP_CACHEOFF");
        defstore::DefStore::uninstall();
        kyttest::ConnectTest::TearDown();
    }

    // A datastore logged on to a server that registers `version` ("-" for none).
    std::unique_ptr<TQDatastoreKYT> connected(const std::string& version) {
        lsdouble::LogonAnswer answer;
        answer.users = {{"alice", {"secret1", false}}};
        // With no version registered, the answer gets a settings column count instead, and the
        // level test expects such a server to count as level 1.
        if (version == "-") answer.settingsColumns = 26;
        else answer.version = version;
        lsdouble::addLogon(answer);
        auto ds = std::make_unique<TQDatastoreKYT>("");
        ds->connect("VLOLIB", "alice", "secret1", "");
        return ds;
    }
};

TEST_F(MgmtTest, TheLevelComesFromTheFirstThreeCharactersOfTheVersion) {
    const struct {
        const char* version;
        int level;
    } cases[] = {{"8.2.0.0", 1}, {"8.2", 1}, {"8.20", 1}, {"8.3.0.0", 2}, {"9.1.0.4", 2}, {"-", 1}};
    for (const auto& c : cases) {
        auto ds = connected(c.version);
        TQDocRoutingServiceMgmtKYT mgmt(ds.get());
        EXPECT_EQ(mgmt.getLSLevel(), c.level) << c.version;
        ds->disconnect();
    }
}

TEST_F(MgmtTest, TheCacheSwitchOfTheEnvironmentSetsTheStartingPolicy) {
    auto ds = connected("8.3.0.0");
    // Every check builds a new manager, because the policy under test is the one a manager starts
    // with.
    EXPECT_EQ(TQDocRoutingServiceMgmtKYT(ds.get())._getCachePolicy(), 1);
    setenv("TQ_KYT_DR_CMP_CACHEOFF", "", 1);
    EXPECT_EQ(TQDocRoutingServiceMgmtKYT(ds.get())._getCachePolicy(), 1);
    // The final 1 lets setenv overwrite; with 0 the empty value set above would stay, and an empty
    // value leaves the policy at 1.
    setenv("TQ_KYT_DR_CMP_CACHEOFF", "yes", 1);
    EXPECT_EQ(TQDocRoutingServiceMgmtKYT(ds.get())._getCachePolicy(), 9);
    ds->disconnect();
}

TEST_F(MgmtTest, NoServiceWithoutAConnectedDatastore) {
    TQDatastoreKYT never("");
    EXPECT_EQ(vlotest::errorOf<TQDatastoreError>([&] { TQDocRoutingServiceKYT service(&never); }), 310u);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { TQDocRoutingServiceKYT service(nullptr); }), 458u);
}

TEST_F(MgmtTest, WithTheCacheSwitchOfTheEnvironmentReadsAlwaysCallAndTheCachesStillFill) {
    lsdouble::addNLS();
    lsdouble::DocRoutingServer seed;
    seed.level = 2;
    lsdouble::addDocRouting(seed);
    auto ds = connected("8.3.0.0");
    // Must come before the manager is built, since the switch decides its starting policy.
    setenv("TQ_KYT_DR_CMP_CACHEOFF", "1", 1);
    TQDocRoutingServiceMgmtKYT mgmt(ds.get());
    EXPECT_EQ(mgmt._getCachePolicy(), 9);
    TQWorkFlowActionKYT action;
    action.setName("watched");
    mgmt.add(&action);
    // This listing leaves the action cache complete even under policy 9, as the record checks
    // show.
    routing::deleteOwned<TQWorkFlowActionKYT>(mgmt.listWorkFlowActions());
    auto& record = PRoutingDefsAccessKYT::record(mgmt);
    EXPECT_TRUE(record.actionCache->isComplete());
    EXPECT_NE(record.actionCache->getCode("watched"), -1);
    // Drops the calls made so far, so the count covers just the two reads that follow.
    tabracli::Procedures::clearCalls();
    std::unique_ptr<TQWorkFlowActionKYT> read(mgmt.retrieveWorkFlowAction("watched"));
    ASSERT_NE(read, nullptr);
    routing::deleteOwned<TQWorkFlowActionKYT>(mgmt.listWorkFlowActions());
    size_t listings = 0;
    for (auto& c : tabracli::Procedures::calls()) listings += c.name == "KYTLISTACTIONLU" ? 1 : 0;
    // One listing call per read: the complete cache could have answered both, yet policy 9 still
    // goes to the server.
    EXPECT_EQ(listings, 2u);
    mgmt.setCacheVersion(0);
    // Version 0 is accepted just above, whereas 2 is refused with a usage error.
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { mgmt.setCacheVersion(2); }), 3668u);
    ds->disconnect();
}

}  // namespace
