// The library server and the manager agree on the outcome of a delete: the
// content goes only with a committed deletion, and a manager out of reach
// at the commit gets the deletion once it is back. A manager that takes
// connections but never answers does not hold up a logon. Committed adds
// leave no manager transactions behind; one whose commit does not reach
// the manager stays for the next logon to settle.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "FaultFixture.h"

namespace e2e {
namespace {

using Outcomes = Faults;

// The manager transactions the library server still holds.
long managerTransactions(const std::string& file) { return rowsOf(file, "LS_MANAGERTX"); }

TEST_F(Outcomes, CommittedAddsLeaveNoManagerTransactionsBehind) {
    constexpr int kAdds = 70;   // more than one batch of settling
    auto ds = connect();
    for (int n = 0; n < kAdds; ++n) newDocument(*ds, "implicit-" + std::to_string(n))->add();
    for (int n = 0; n < 3; ++n) {
        ds->startTransaction();
        newDocument(*ds, "explicit-" + std::to_string(n))->add();
        newDocument(*ds, "explicit-more-" + std::to_string(n))->add();
        ds->commit();
    }
    ds->startTransaction();
    newDocument(*ds, "rolled-back")->add();
    ds->rollback();
    ds->disconnect();
    EXPECT_EQ(managerTransactions(ls.file), 0);
    const Found found = survey();
    EXPECT_EQ(found.problems, std::vector<std::string>{});
    EXPECT_EQ(found.titles.size(), static_cast<size_t>(kAdds + 6));
    EXPECT_EQ(found.titles.count("rolled-back"), 0u);
}

TEST_F(Outcomes, AnAddWhoseCommitDoesNotReachTheManagerIsSettledAtTheNextLogon) {
    auto earlier = connect();
    newDocument(*earlier, "before")->add();
    earlier->disconnect();
    auto ds = connect();
    ds->startTransaction();
    newDocument(*ds, "in-doubt")->add();
    rm->stop();
    EXPECT_FALSE(failureOf([&] { ds->commit(); }).raised) << "the library server's commit stands";
    ds->disconnect();
    EXPECT_EQ(managerTransactions(ls.file), 1) << "the manager was down";
    restartManager(SIGTERM);   // it holds the transaction in doubt
    connect()->disconnect();   // a logon commits it there
    EXPECT_EQ(managerTransactions(ls.file), 0);
    // Past the manager's time-out the content is still there: it was
    // committed, not left to be rolled back.
    std::this_thread::sleep_for(std::chrono::seconds(kTxTimeoutSeconds) + std::chrono::milliseconds(1500));
    const Found found = survey();
    EXPECT_EQ(found.problems, std::vector<std::string>{});
    EXPECT_EQ(found.titles, (std::map<std::string, int>{{"before", 1}, {"in-doubt", 1}}));
}

TEST_F(Outcomes, ADeletionRolledBackKeepsItemAndContent) {
    auto ds = connect();
    auto doc = newDocument(*ds, "kept");
    doc->add();
    const size_t objects = storedObjects().size();
    ASSERT_EQ(objects, static_cast<size_t>(kPartsPerDocument));
    ds->startTransaction();
    doc->del();
    ds->rollback();
    EXPECT_EQ(storedObjects().size(), objects);
    ds->disconnect();
    const Found found = survey();
    EXPECT_EQ(found.problems, std::vector<std::string>{});
    EXPECT_EQ(found.titles.count("kept"), 1u);
}

TEST_F(Outcomes, ADeletionCommittedWhileTheManagerIsDownCompletesOnceItIsBack) {
    auto ds = connect();
    newDocument(*ds, "gone")->add();
    auto other = newDocument(*ds, "stays");
    other->add();
    std::unique_ptr<tqResultSetCursor> cursor(ds->execute("/Report[@Title = \"gone\"]", 7, nullptr));
    std::unique_ptr<TQDDO> doc(cursor->fetchNext());
    cursor.reset();
    ASSERT_NE(doc, nullptr);
    doc->retrieve();
    rm->stop();
    EXPECT_FALSE(failureOf([&] { doc->del(); }).raised) << "the deletion of the item is kept";
    ds->disconnect();
    EXPECT_EQ(storedObjects().size(), static_cast<size_t>(2 * kPartsPerDocument)) << "the manager was down";
    restartManager(SIGTERM);
    connect()->disconnect();   // a logon finishes what is left
    EXPECT_EQ(storedObjects().size(), static_cast<size_t>(kPartsPerDocument));
    const Found found = survey();
    EXPECT_EQ(found.problems, std::vector<std::string>{});
    EXPECT_EQ(found.titles, (std::map<std::string, int>{{"stays", 1}}));
}

// A socket that listens on the manager's port and never accepts: the
// kernel takes connections, nothing ever answers.
int silentListener(int port) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(s, 64) != 0) {
        close(s);
        return -1;
    }
    return s;
}

TEST_F(Outcomes, AManagerThatTakesConnectionsButNeverAnswersDoesNotHoldUpALogon) {
    auto ds = connect();
    newDocument(*ds, "gone")->add();
    std::unique_ptr<tqResultSetCursor> cursor(ds->execute("/Report[@Title = \"gone\"]", 7, nullptr));
    std::unique_ptr<TQDDO> doc(cursor->fetchNext());
    cursor.reset();
    ASSERT_NE(doc, nullptr);
    doc->retrieve();
    rm->stop();
    EXPECT_FALSE(failureOf([&] { doc->del(); }).raised) << "the deletion of the item is kept";
    ds->disconnect();
    // The deletions left for later now find a manager that never replies.
    const int silent = silentListener(port);
    ASSERT_GE(silent, 0);
    const auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(failureOf([&] { connect()->disconnect(); }).raised);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(8)) << "the logon waited for the manager";
    close(silent);
    restartManager(SIGTERM);
    connect()->disconnect();   // a logon finishes what is left
    EXPECT_EQ(storedObjects(), std::vector<std::string>{});
}

}  // namespace
}  // namespace e2e
