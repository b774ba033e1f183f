/*
 * Runs authorization checks, cached listings and rule administration against the catalogue cat,
 * and judges them by answers, error ids and the number of recorded procedure calls. Most tests go
 * through the fixture's mgmt pointer, which either comes from the datastore's administration or is
 * redirected to a management on the test's own stack. That second kind outlives a logon, so it
 * shows what is kept across disconnect and connect. Changing cat directly bypasses the management,
 * which is how the tests tell a cached answer from a fresh one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AccessFixture.h"
#include "ErrorOf.h"
#include "TQAccessControlListKYT.h"
#include "TQAuthorizationMgmtKYT.h"
#include "TQDatastoreAdminKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQPrivilegeKYT.h"
#include "TQPrivilegeSetKYT.h"
#include "tqPrivilegeGroup.h"
#include "tqPrivilege.h"
#include "tqPrivilegeSet.h"

namespace {

using acltest::AccessTest;
using acltest::own;

class AuthorizationTest : public AccessTest {
protected:
    // Borrowed, not freed here. A test may point it at a local management so that check() uses
    // that one; it must not be used after the local goes out of scope.
    TQAuthorizationMgmtKYT* mgmt = nullptr;

    void SetUp() override {
        // Has to run first, as the lines below work with cat and ds from the base class.
        AccessTest::SetUp();
        lsdouble::keywordsFollow(cat);
        mgmt = admin()->authorizationMgmt() != nullptr
                   ? static_cast<TQAuthorizationMgmtKYT*>(admin()->authorizationMgmt())
                   : nullptr;
    }

    TQDatastoreAdminKYT* admin() { return static_cast<TQDatastoreAdminKYT*>(ds->datastoreDef()->datastoreAdmin()); }

    // Option 71 is what isAuthorized reads to decide on reuse: 1 keeps the compiled ACL between
    // checks, 0 makes each check ask again.
    void caching(long value) {
        TQAny option(value);
        ds->setOption(71, option);
    }

    // Gives one int per name, in the order passed. The names are taken by value because
    // isAuthorized wants writable char pointers, and these point into the copies for the length of
    // the call. An empty list yields an empty vector, since the range then has no elements.
    std::vector<int> check(std::vector<std::string> names, const char* privilege) {
        std::vector<char*> list;
        for (auto& n : names) list.push_back(n.data());
        std::unique_ptr<int[]> answer(mgmt->isAuthorized(list.data(), static_cast<long>(list.size()),
                                                         const_cast<char*>(privilege)));
        return std::vector<int>(answer.get(), answer.get() + names.size());
    }
};

TEST_F(AuthorizationTest, TheLoggedOnUsersRightsAnswerPerACL) {
    EXPECT_EQ(check({"DocACL", "Other"}, "ItemRead"), (std::vector<int>{1, 0}));
    // Surrounding blanks are ignored for an ACL name, and a repeated name gets its own slot: "
    // Other " gives 0, the two DocACL entries 1 and 1.
    EXPECT_EQ(check({" Other ", "DocACL", "DocACL"}, "ItemAdd"), (std::vector<int>{0, 1, 1}));
    // Two checks with different privileges have run by now, yet the compiled ACL was fetched once.
    EXPECT_EQ(countOf("KYTLISTCOMPILEDACL"), 1u);
    EXPECT_TRUE(check({}, "ItemRead").empty());

    // Puts the error id in front of the message, so rfind(id, 0) == 0 tests the id and find() the
    // text. Any other exception type escapes and fails the test.
    auto textOf = [&](std::vector<std::string> names, const char* privilege) {
        try {
            check(names, privilege);
        } catch (const TQNotExistException& e) {
            return std::to_string(e.errorId()) + std::string(e.text(0));
        }
        return std::string("nothing");
    };
    EXPECT_NE(textOf({"DocACL"}, " NoSuch ").find(" NoSuch "), std::string::npos);
    EXPECT_EQ(textOf({"DocACL"}, " NoSuch ").rfind("3786", 0), 0u);
    const std::string missing = textOf({"DocACL", "docacl ", "Nope"}, "ItemRead");
    EXPECT_EQ(missing.rfind("3789", 0), 0u);
    EXPECT_NE(missing.find("docacl "), std::string::npos);   // quoted as passed; case counts

    // A negative count and a null list with a positive count are both usage errors, unlike the
    // empty list above.
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { mgmt->isAuthorized(nullptr, -1, const_cast<char*>("ItemRead")); }),
              303u);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { mgmt->isAuthorized(nullptr, 2, const_cast<char*>("ItemRead")); }),
              303u);
}

// The datastore refuses to store a caching value other than 0 or 1; one
// that reads another value anyway is refused by the check.
struct OddCachingDatastore : TQDatastoreKYT {
    OddCachingDatastore() : TQDatastoreKYT("") {}
    void getOption(long option, TQAny& value) override {
        if (option == 71) value = TQAny(2L);
        else TQDatastoreKYT::getOption(option, value);
    }
};

TEST_F(AuthorizationTest, ACachingValueOtherThanZeroOrOneIsRefused) {
    OddCachingDatastore odd;
    odd.connect("VLOLIB", "alice", "secret1", "");
    {
        // Lives in an inner block so that it is destroyed before odd disconnects. Within the block
        // the name hides the helper acltest::own.
        TQAuthorizationMgmtKYT own(&odd);
        char name[] = "DocACL";
        char* names[] = {name};
        EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { own.isAuthorized(names, 1, const_cast<char*>("ItemRead")); }),
                  313u);
        // The refusal comes before this procedure is called even once.
        EXPECT_EQ(countOf("KYTLISTNLSKEYWRD"), 0u);
    }
    odd.disconnect();
}

// The worker of a held management takes the connect handle and the
// administration from the session at each call: while none is open it
// refuses with 310, and the next session serves it again.
TEST_F(AuthorizationTest, AHeldManagementRefusesWhileDisconnectedAndServesTheNextSession) {
    TQAuthorizationMgmtKYT kept(ds);
    mgmt = &kept;
    EXPECT_EQ(check({"DocACL", "Other"}, "ItemRead"), (std::vector<int>{1, 0}));

    ds->disconnect();
    // Empties the cache so that the next check cannot be answered from the list fetched before the
    // disconnect and has to reach for the session.
    kept.clearCache();
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { check({"DocACL"}, "ItemRead"); }), 310u);

    ds->connect("VLOLIB", "alice", "secret1", "");
    EXPECT_EQ(check({"DocACL", "Other"}, "ItemRead"), (std::vector<int>{1, 0}));
}

// A guarded read answers its own usage error, and what failed underneath
// travels as its insert instead of being lost.
TEST_F(AuthorizationTest, AFailedGuardedReadCarriesTheFailureUnderneath) {
    TQAuthorizationMgmtKYT kept(ds);
    ds->disconnect();
    struct Case {
        const char* what;
        std::function<void()> read;
        unsigned long id;
    } cases[] = {
        {"privilege group", [&] { delete kept.retrievePrivilegeGroup("Readers"); }, 3755},
        {"privileges in a group", [&] { delete kept.listPrivInGroup(1001L); }, 3755},
        {"privilege set", [&] { delete kept.retrievePrivilegeSet("Readers"); }, 3751},
        {"privileges in a set", [&] { delete kept.listPrivInSet(1001L); }, 3751},
        {"privilege", [&] { delete kept.retrievePrivilege("ItemRead"); }, 3747},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            // Each read deletes its result, so a call that unexpectedly succeeds leaks nothing
            // before the failure is recorded.
            c.read();
            ADD_FAILURE() << "no refusal";
        } catch (const TQUsageError& e) {
            const std::string text = e.text(0);
            EXPECT_EQ(e.errorId(), c.id);
            EXPECT_EQ(text.find("[ID ="), std::string::npos) << text;
            // The caught error keeps the id of the read itself, while the lost connection's 310
            // shows only inside the text.
            EXPECT_NE(text.find(" [ADDITONAL INFO]: PAV0310A: Connection not found"), std::string::npos) << text;
        }
    }
    ds->connect("VLOLIB", "alice", "secret1", "");
}

TEST_F(AuthorizationTest, TheCompiledACLBelongsToTheUserAndTheCacheItCameWith) {
    // An object of the application's own, which outlives a new logon.
    TQAuthorizationMgmtKYT kept(ds);
    mgmt = &kept;
    EXPECT_EQ(check({"DocACL", "Other"}, "ItemRead"), (std::vector<int>{1, 0}));
    // Another user on the same object answers with his own rights.
    ds->disconnect();
    ds->connect("VLOLIB", "BOB", "bobpw", "");
    // No clearCache was called in between: alice's list would still say 0 for Other, so the change
    // of user alone must discard it.
    EXPECT_EQ(check({"DocACL", "Other"}, "ItemRead"), (std::vector<int>{1, 1}));

    // A changed rule shows after clearCache, not before.
    cat->acls[1].rules.clear();
    // The rules are already gone from the catalogue; the 1 is the cached answer.
    EXPECT_EQ(check({"Other"}, "ItemRead"), (std::vector<int>{1}));
    mgmt->clearCache();
    EXPECT_EQ(check({"Other"}, "ItemRead"), (std::vector<int>{0}));

    // Without caching every check asks, and a later cached check asks again.
    tabracli::Procedures::clearCalls();
    // Two uncached checks make two calls, the first cached one makes the third and the last is
    // served from the cache. Were the list from before caching(0) picked up again, the total would
    // be 2.
    caching(0);
    check({"Other"}, "ItemRead");
    check({"Other"}, "ItemRead");
    caching(1);
    check({"Other"}, "ItemRead");
    check({"Other"}, "ItemRead");
    EXPECT_EQ(countOf("KYTLISTCOMPILEDACL"), 3u);
}

TEST_F(AuthorizationTest, ListingsFillTheirCacheOnceAndHandOutCopies) {
    long count = 0;
    std::unique_ptr<TQString[]> first(mgmt->listPrivilegeNames(count));
    ASSERT_EQ(count, 4);
    std::unique_ptr<TQString[]> second(mgmt->listPrivilegeNames(count));
    EXPECT_EQ(count, 4);
    EXPECT_EQ(second[3], "Custom");
    EXPECT_EQ(countOf("KYTLISTPRIVILEGE"), 1u);

    auto sets = own<TQPrivilegeSetKYT>(mgmt->listPrivilegeSets());
    ASSERT_EQ(sets.size(), 2u);
    sets.clear();   // the caller's copies: the cache keeps its own
    auto again = own<TQPrivilegeSetKYT>(mgmt->listPrivilegeSets());
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[1]->getPrivileges()->cardinality(), 3u);
    EXPECT_EQ(countOf("KYTLISTPRIVSET"), 1u);
    std::unique_ptr<tqPrivilegeSet> byName(mgmt->retrievePrivilegeSet("WRITERS"));
    ASSERT_NE(byName, nullptr);
    // retrievePrivilegeSet hands out an object the caller deletes; getPrivilegeSet returns a
    // different one, which is not freed here.
    EXPECT_NE(byName.get(), mgmt->getPrivilegeSet("WRITERS"));
    // A trailing blank counts in a set name, and an unknown name gives null instead of an
    // exception.
    EXPECT_EQ(mgmt->retrievePrivilegeSet("WRITERS "), nullptr);

    // Adds, updates and deletes keep a filled cache in step.
    TQPrivilegeKYT added(ds);
    added.setName("Stamp");
    mgmt->add(&added);
    std::unique_ptr<TQString[]> withAdded(mgmt->listPrivilegeNames(count));
    EXPECT_EQ(count, 5);
    EXPECT_EQ(withAdded[4], "Stamp");
    // The renamed privilege keeps its place: index 4 held "Stamp" and now holds "Seal".
    added.setName("Seal");
    mgmt->update(&added);
    std::unique_ptr<TQString[]> renamed(mgmt->listPrivilegeNames(count));
    EXPECT_EQ(renamed[4], "Seal");
    mgmt->del(&added);
    std::unique_ptr<TQString[]> after(mgmt->listPrivilegeNames(count));
    EXPECT_EQ(count, 4);

    mgmt->clearCache();
    tabracli::Procedures::clearCalls();
    std::unique_ptr<TQString[]> fresh(mgmt->listPrivilegeNames(count));
    EXPECT_EQ(countOf("KYTLISTPRIVILEGE"), 1u);

    // Flag 1 keeps the names not beginning with "$KYT", flag 2 the others.
    cat->acls.push_back({1600, "$KYTSYS", "system", 0, {}, {1}});
    // The new ACL went straight into the catalogue, so a filled cache would not show it. The
    // counts then split as 3 = 2 + 1.
    mgmt->clearCache();
    long all = 0, plain = 0, system = 0;
    std::unique_ptr<TQString[]> a(mgmt->listAccessControlListNames(all));
    std::unique_ptr<TQString[]> p(mgmt->listAccessControlListNames(plain, 1));
    std::unique_ptr<TQString[]> s(mgmt->listAccessControlListNames(system, 2));
    EXPECT_EQ(all, 3);
    EXPECT_EQ(plain, 2);
    EXPECT_EQ(system, 1);
    EXPECT_EQ(s[0], "$KYTSYS");
}

TEST_F(AuthorizationTest, AdministrationRefusesSystemCodesAndFailuresReadAsTheBaseClass) {
    TQPrivilegeKYT system(ds);
    system.setName("ItemRead");
    system.setID(999);
    try {
        mgmt->del(&system);
        ADD_FAILURE();
    } catch (const TQUsageError&) {
        // The derived handler has to stand before the base one, or the base would catch both and
        // the exact class could not be told.
        ADD_FAILURE() << "the derived class reached the caller";
    } catch (const TQException& e) {
        EXPECT_EQ(e.errorId(), 3776u);
        EXPECT_NE(std::string(e.text(0)).find("ItemRead"), std::string::npos);
    }
    TQAccessControlListKYT fresh(ds, "Fresh");
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { mgmt->update(&fresh); }), 3785u);
    // The update of an ACL that was not stored is refused before anything is defined.
    EXPECT_EQ(countOf("KYTDEFINEACL"), 0u);

    mgmt->addACLRule(1501, "anyone", 2, 5);
    // For patron type 2 the given name is replaced: "anyone" is stored as KYTPUBLC.
    EXPECT_EQ(cat->acls[1].rules.back().name, "KYTPUBLC");
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { mgmt->updateACLRule(1501, "BOB", 2, 5); }), 303u);
    try {
        mgmt->deleteACLRule(-1, "BOB");
        ADD_FAILURE();
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 3761u);
        // The id is printed as an unsigned 32-bit number, so -1 reads 4294967295.
        EXPECT_NE(std::string(e.text(0)).find("4294967295"), std::string::npos);
    }
}

TEST_F(AuthorizationTest, ABadPatronTypeNamesTheTypeAndOnlyAnOutOfRangeOneClosesItsBracket) {
    struct Case {
        bool update;
        short type;
        const char* ending;
    } cases[] = {
        {false, 3, ": patron type = 3]"},
        {true, 3, ": patron type = 3]"},
        {true, 2, ": patron type = 2: user id = BOB"},
    };
    // Type 2 appears only with update, because addACLRule accepts it.
    for (const Case& c : cases) {
        try {
            if (c.update) mgmt->updateACLRule(1501, "BOB", c.type, 5);
            else mgmt->addACLRule(1501, "BOB", c.type, 5);
            ADD_FAILURE() << c.ending;
        } catch (const TQUsageError& e) {
            EXPECT_EQ(e.errorId(), 303u);
            std::string text = e.text(0);
            text.erase(text.find_last_not_of(' ') + 1);  // the catalogue's closing blank
            // Guards the subtraction below: with a text shorter than the ending it would wrap
            // around and substr would throw.
            ASSERT_GE(text.size(), std::string(c.ending).size()) << text;
            EXPECT_EQ(text.substr(text.size() - std::string(c.ending).size()), c.ending) << text;
        }
    }
}

}  // namespace
