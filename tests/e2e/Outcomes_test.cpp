// The library server and the manager agree on the outcome of a delete: the
// content goes only with a committed deletion, and a manager out of reach
// at the commit gets the deletion once it is back.
#include "FaultFixture.h"

namespace e2e {
namespace {

using Outcomes = Faults;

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

}  // namespace
}  // namespace e2e
