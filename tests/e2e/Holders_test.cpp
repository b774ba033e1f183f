// A check-out belongs to its holder: another writer can neither check the
// item in (the client always asks to force) nor update or delete it; the
// holder can, and so can a user whose privilege set holds the privilege
// to release another user's check-out (the administrator's set does).
#include "FaultFixture.h"

namespace e2e {
namespace {

using Holders = Faults;

constexpr unsigned long kCheckedOutByAnother = 3624;   // the connector's message for return code 7400

TEST_F(Holders, OnlyTheHolderOrAUserAllowedToReleaseItEndsACheckOut) {
    for (const char* user : {"clerk", "typist"})
        vlostandins::addUser(VLO_E2E_BIN_DIR, ls, user, std::string(user) + "-pw", "VLOWRITER");
    auto admin = connect();
    newDocument(*admin, "held")->add();
    auto clerk = connect("clerk", "clerk-pw");
    auto typist = connect("typist", "typist-pw");
    auto find = [](TQDatastoreKYT& ds) {
        std::unique_ptr<tqResultSetCursor> cursor(ds.execute("/Report[@Title = \"held\"]", 7, nullptr));
        std::unique_ptr<TQDDO> doc(cursor->fetchNext());
        if (doc) doc->retrieve();
        return doc;
    };
    auto clerksCopy = find(*clerk);
    ASSERT_NE(clerksCopy, nullptr);
    clerk->checkOut(clerksCopy.get());

    auto typistsCopy = find(*typist);
    ASSERT_NE(typistsCopy, nullptr);
    const struct {
        const char* what;
        std::function<void()> call;
    } refused[] = {
        {"check-in", [&] { typist->checkIn(typistsCopy.get()); }},
        {"update",
         [&] {
             typistsCopy->setData(typistsCopy->dataId("ATTR", "Title"), TQAny(TQString("taken over")));
             typistsCopy->update();
         }},
        {"delete", [&] { typistsCopy->del(); }},
    };
    for (const auto& r : refused) {
        const Failure f = failureOf(r.call);
        EXPECT_TRUE(f.raised) << r.what;
        EXPECT_EQ(f.id, kCheckedOutByAnother) << r.what << ": " << f.text;
    }
    Found found = survey();
    EXPECT_EQ(found.titles, (std::map<std::string, int>{{"held", 1}}));
    EXPECT_EQ(found.problems, std::vector<std::string>{});

    // The holder ends it; a later check-out is ended by the administrator.
    EXPECT_FALSE(failureOf([&] { clerk->checkIn(clerksCopy.get()); }).raised);
    clerk->checkOut(clerksCopy.get());
    auto adminsCopy = find(*admin);
    EXPECT_FALSE(failureOf([&] { admin->checkIn(adminsCopy.get()); }).raised);
    typistsCopy = find(*typist);
    typistsCopy->setData(typistsCopy->dataId("ATTR", "Title"), TQAny(TQString("released")));
    EXPECT_FALSE(failureOf([&] { typistsCopy->update(); }).raised);
    for (auto* ds : {admin.get(), clerk.get(), typist.get()}) ds->disconnect();
}

}  // namespace
}  // namespace e2e
