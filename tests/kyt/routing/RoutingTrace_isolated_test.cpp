// The routing service's trace: entry, exit and debug lines of any length,
// and never the session's token. Its own executable: it installs a
// capturing log factory for the whole process.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "CapturingLog.h"
#include "ErrorOf.h"
#include "RoutingFixture.h"
#include "TQDocRoutingServiceMgmtKYT.h"
#include "TQLogAccessor.h"
#include "TQWorkFlowActionKYT.h"
#include "TQWorkFlowActionListKYT.h"

namespace routingtest {
namespace {

// Of static storage, because its address is handed to the log accessor and the same capture serves
// each test in this executable.
vlotest::CapturingFactory factory;

class TraceTest : public RoutingTest {
protected:
    void SetUp() override {
        // Installed before the base set-up runs, so that whatever the fixture builds there already
        // finds this factory.
        TQLogAccessor::setLogManagerFactory(&factory);
        RoutingTest::SetUp();
        // Drops the lines of the set-up itself; a test then finds just what its own calls wrote.
        factory.log.lines.clear();
    }
    // Looks for the text anywhere inside a captured line, so an expected text may be a fragment
    // and need not account for what precedes or follows it.
    bool logged(const std::string& line) const {
        const auto& lines = factory.log.lines;
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(line) != std::string::npos; });
    }
};

TEST_P(TraceTest, LinesCarryTheCallButNeverTheToken) {
    auto data = pairs({{"Dept", "Claims"}});
    // The values 5, "alice" and the single pair in data come back in the debug line below as
    // priority, owner and an entry count of 1.
    const std::string pid = start(5, "alice", data.get());
    EXPECT_TRUE(logged(" + TQDocRoutingServiceKYT::startProcess"));
    EXPECT_TRUE(logged(" - TQDocRoutingServiceKYT::startProcess"));
    EXPECT_TRUE(logged(" TQDocRoutingServiceKYT.startProcess --> process name = [P], item_pid = [" + itemPid +
                       "], priority = [5], owner = [alice], containerDataEntryCount = [1]"));
    std::unique_ptr<TQWorkPackageKYT> work(service->getNextWorkPackage("WL", "alice"));
    EXPECT_TRUE(logged(" TQDocRoutingServiceKYT._getWork --> szIdString = [WL], sType = [2], sCheckoutFlag = [1], "
                       "flag = [2], szCurrentWNItemID = [], szAssignedOwner = [alice]"));
    // The null user handed in here is written as an empty pair of brackets, not as a null text.
    service->getCount("WL", nullptr);
    EXPECT_TRUE(logged(" TQDocRoutingServiceKYT._getWorkList --> szWListName = [WL], sCountFlag = [1], flag = [0], "
                       "szWListItemID = [], szAssignedUser = []"));
    // A pid longer than any fixed line buffer reaches the debug line whole.
    const std::string longPid(2000, 'x');
    // The pid is refused with 303, yet its debug line is expected below: the arguments are logged
    // before the pid is checked.
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { service->continueProcess(longPid.c_str(), "next", nullptr); }), 303u);
    EXPECT_TRUE(logged("workpackage pid = [" + longPid + "], selection = [next]"));
    // A suspend has no update of its own: the exit line expected next belongs to the shared
    // _updateWorkPackage.
    service->suspendProcess(pid.c_str(), 10, nullptr);
    EXPECT_TRUE(logged(" - TQDocRoutingServiceKYT::_updateWorkPackage"));
    // Kept last so that it sweeps the lines of the calls above, the refused one included.
    for (const std::string& line : factory.log.lines)
        EXPECT_EQ(line.find("TOKEN-0001"), std::string::npos) << line;
}

// The definition manager's debug lines are written whole, however long the
// values (every field of an action at its limit, a long looked-up name).
TEST_P(TraceTest, DefinitionDebugLinesAreWrittenWhole) {
    if (!level2()) GTEST_SKIP() << "actions are read at level 2 only";
    TQDocRoutingServiceMgmtKYT mgmt(ds.get());
    TQWorkFlowActionKYT action;
    const std::string name(32, 'n'), text254(254, 'd'), text200(200, 'f'), url(1024, 'u');
    action.setName(name.c_str());
    action.setDescription(text254.c_str());
    action.setAuditComment(text254.c_str());
    action.setPrompt(text254.c_str());
    action.setShortcut(text254.c_str());
    action.setWFUserExitFunction(text200.c_str());
    action.setWFUserExitDLL(text200.c_str());
    action.setWFUserExitClassName(text200.c_str());
    action.setCommand(text200.c_str());
    action.setWFUserExitURL(url.c_str());
    mgmt.add(&action);
    // The four values in this fragment alone take 1024 + 200 + 254 + 254 = 1732 characters, and a
    // cut anywhere in them fails the search.
    EXPECT_TRUE(logged(", szURLName = [" + url + "], szExeName = [" + text200 + "], szActionPromptDesc = [" + text254 +
                       "], szShortcutDesc = [" + text254 + "]"));
    TQWorkFlowActionListKYT list;
    list.setName("menu");
    // The list has a name but no description, which has to show as empty brackets.
    mgmt.add(&list);
    EXPECT_TRUE(logged(", szActionListName = [menu], szActionListDesc = []"));
    mgmt.setCacheManagementPolicy(0);
    // An unknown name gives null rather than an exception, and its 300 characters must still be
    // logged in full.
    EXPECT_EQ(mgmt.retrieveWorkFlowAction(std::string(300, 'q').c_str()), nullptr);
    EXPECT_TRUE(logged("keywordName = [" + std::string(300, 'q') + "]"));
}

// The token test runs under both settings; the definition test runs under the first and skips
// itself at level 1.
INSTANTIATE_TEST_SUITE_P(Kinds, TraceTest, ::testing::Values(Setting{false, 2}, Setting{true, 1}), nameOf);

}  // namespace
}  // namespace routingtest
