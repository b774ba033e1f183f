// What the definition manager logs of its own: a check-in that fails after
// a failed update is logged at error level (the update's failure is the one
// raised), and the work-node listing writes its debug lines. Its own
// executable: it installs a recording log factory for the whole process.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "CapturingLog.h"
#include "DefinitionItemStore.h"
#include "RoutingFixture.h"
#include "TQDocRoutingServiceMgmtKYT.h"
#include "TQLogAccessor.h"
#include "TQWorkNodeKYT.h"

namespace routingtest {
namespace {

// Keeps error-level texts in a list of their own and still forwards them to the capturing base, so
// a test can tell an error from lines logged at another level.
class ErrorLog : public vlotest::CapturingLog {
public:
    std::vector<std::string> errors;
    void error(const tqLogException& e) override {
        errors.emplace_back(e.toString());
        CapturingLog::error(e);
    }
    void error(const char* t) override {
        // A std::string cannot be built from a null pointer, so a null text is recorded as an
        // empty entry.
        errors.emplace_back(t != nullptr ? t : "");
        CapturingLog::error(t);
    }
};

class ErrorFactory : public tqLogManagerFactory {
public:
    // The one log shared by all callers. Both makers return the address of this member, so the
    // factory keeps ownership and a caller must never delete what it gets.
    ErrorLog log;
    tqLog* makeLogManager(const char*) override { return &log; }
    tqLog* makeLogManager() override { return &log; }
};

// Lives at namespace scope because it is registered by address and TearDown does not take it out
// again; it has to outlast every test.
ErrorFactory factory;

// Looks for a part of a line, so whatever a log line carries before or after the expected text
// does not matter.
bool any(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

class DefinitionLogTest : public RoutingTest {
protected:
    std::unique_ptr<defitems::ItemStoreDatastore> items;
    std::unique_ptr<TQDocRoutingServiceMgmtKYT> mgmt;

    void SetUp() override {
        // Installed ahead of the base set-up and the manager, so that logs they ask for already
        // come from the recording factory.
        TQLogAccessor::setLogManagerFactory(&factory);
        RoutingTest::SetUp();
        // A fatal failure in the base SetUp only leaves that function. Returning here leaves items
        // and mgmt null, which TearDown copes with.
        if (HasFatalFailure()) return;
        items = std::make_unique<defitems::ItemStoreDatastore>("");
        items->connect("VLOLIB", "alice", "secret1", "");
        mgmt = std::make_unique<TQDocRoutingServiceMgmtKYT>(items.get());
        // Drops what connecting and constructing logged, so the tests see only their own calls.
        factory.log.lines.clear();
        factory.log.errors.clear();
    }
    void TearDown() override {
        // The manager was built on the raw pointer of the store, so it goes first; the store is
        // then disconnected and freed before the base tears down.
        mgmt.reset();
        if (items && items->isConnected()) items->disconnect();
        items.reset();
        RoutingTest::TearDown();
    }
};

TEST_P(DefinitionLogTest, AFailedCheckInAfterAFailedUpdateIsLoggedAsAnError) {
    TQWorkNodeKYT node;
    node.setName("A");
    mgmt->add(&node);
    factory.log.errors.clear();
    // Both failures are armed for the same update call. Only one exception can reach the caller,
    // so the refused check-in has to be found in the log.
    items->failNextUpdate = true;
    items->failNextCheckIn = true;
    unsigned long raised = 0;
    try {
        mgmt->update(&node);
    } catch (const TQException& e) {
        raised = e.errorId();
    }
    EXPECT_EQ(raised, 4712u);   // the update's failure
    EXPECT_TRUE(any(factory.log.errors, "check-in refused"));
}

TEST_P(DefinitionLogTest, ListingWorkNodesWritesItsDebugLines) {
    delete mgmt->listWorkNodes(3);
    EXPECT_TRUE(any(factory.log.lines, "+ TQDocRoutingServiceMgmtKYT::_listWorkNode -> nodeType = 3, cacheState = 0"));
    TQWorkNodeKYT node;
    node.setName("A");
    mgmt->add(&node);
    tqCollection* found = mgmt->listWorkNodes(0);
    std::unique_ptr<tqIterator> it(found->createIterator());
    while (it->more()) delete static_cast<TQWorkNodeKYT*>(it->next()->value());
    it.reset();
    delete found;
    EXPECT_TRUE(any(factory.log.lines, "- TQDocRoutingServiceMgmtKYT::_listWorkNode -> nodeType = 0, cacheState = 9"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, DefinitionLogTest, ::testing::Values(Setting{false, 2}), nameOf);

}  // namespace
}  // namespace routingtest
