#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../acl/AccessFixture.h"
#include "DefStore.h"
#include "ErrorOf.h"
#include "PTxManagerKYT.h"
#include "TQDatastoreAdminKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQSequentialCollection.h"
#include "TQUserDefKYT.h"
#include "TQUserGroupDefKYT.h"
#include "TQUserMgmtKYT.h"
#include "RecordedCalls.h"

namespace {

long sentNumber(const tabracli::CallRecord& call, int param) { return std::stol(call.params[param - 1].input); }

// Users live in the public domain objects here: a set, a grant set and an
// ACL that every user may be given.
class UserAdminTest : public acltest::AccessTest {
protected:
    defstore::DefStore store;

    void SetUp() override {
        store.rms = {{1, "RMONE", "rm1.example.net", {}}};
        store.collections = {{1, 1, "COLL.ONE"}};
        store.install();
        acltest::AccessTest::SetUp();
        cat->sets.push_back({6, "PUBLICSET", "public set", {1}, {2}});
        cat->acls.push_back({3, "PublicACL", "public", 0, {}, {2}});
        cat->userGroups.push_back({"CREW", "the crew", 2, {"BOB"}});
        lsdouble::keywordsFollow(cat);
    }
    void TearDown() override {
        acltest::AccessTest::TearDown();
        defstore::DefStore::uninstall();
    }

    TQUserMgmtKYT* mgmt() {
        return static_cast<TQUserMgmtKYT*>(
            static_cast<TQDatastoreDefKYT*>(ds->datastoreDef())->datastoreAdmin()->userManagement());
    }

    std::unique_ptr<TQUserDefKYT> newUser(const char* id, const char* password = "pw12345") {
        auto user = std::make_unique<TQUserDefKYT>(ds);
        user->setName(id);
        user->setDescription("new user");
        user->setUserPWD(password);
        user->setPrivSetCode(6);
        user->setGrantPrivSetCode(6);
        user->setDflItemACLCode(3);
        return user;
    }

    // The definition hands its former group list to whoever takes it.
    static void giveGroups(TQUserDefKYT* user, tqCollection* groups) {
        tqCollection* before = user->getGroups();
        user->setGroups(groups);
        acltest::own<TQUserGroupDefKYT>(before);
    }

    lsdouble::DoubleUser* userNamed(const std::string& id) {
        for (auto& u : cat->users)
            if (u.id == id) return &u;
        return nullptr;
    }

    lsdouble::DoubleUserGroup* groupNamed(const std::string& name) {
        for (auto& g : cat->userGroups)
            if (g.name == name) return &g;
        return nullptr;
    }

    static std::vector<std::string> groupActions() {
        std::vector<std::string> out;
        for (auto& c : callsOf("KYTDEFINEGROUP")) out.push_back(std::to_string(sentNumber(c, 10)));
        return out;
    }
};

TEST_F(UserAdminTest, AUserIsAddedWithHisGroupsInOneTransaction) {
    auto user = newUser(" carol ");
    auto* groups = new TQSequentialCollection();
    auto* crew = new TQUserGroupDefKYT(ds);
    crew->setName("CREW");
    groups->addElement(TQAny(static_cast<void*>(crew)));
    giveGroups(user.get(), groups);
    mgmt()->add(user.get());
    EXPECT_EQ(user->getName(), "CAROL");
    ASSERT_NE(userNamed("CAROL"), nullptr);
    EXPECT_EQ(groupNamed("CREW")->members, (std::vector<std::string>{"BOB", "CAROL"}));
    // The caller's group definition is not rewritten.
    EXPECT_EQ(crew->getUsers() == nullptr ? 0u : crew->getUsers()->cardinality(), 0u);

    // A failing group call takes the user back out.
    auto dave = newUser("DAVE");
    auto* more = new TQSequentialCollection();
    auto* team = new TQUserGroupDefKYT(ds);
    team->setName("TEAM");
    more->addElement(TQAny(static_cast<void*>(team)));
    giveGroups(dave.get(), more);
    cat->scripted["KYTDEFINEGROUP"] = {7001, 0, 0};
    EXPECT_NE(vlotest::errorOf<TQException>([&] { mgmt()->add(dave.get()); }), 0u);
    EXPECT_EQ(userNamed("DAVE"), nullptr);
    EXPECT_EQ(ds->getTxManagerKYT()->getState(), 0);
}

TEST_F(UserAdminTest, NamesAndSelvesAreCheckedBeforeTheServerIsAsked) {
    const struct {
        unsigned long message;
        std::function<void()> call;
    } cases[] = {
        {590, [&] { mgmt()->add(newUser(std::string(33, 'U').c_str()).get()); }},
        {4150, [&] { mgmt()->add(newUser("BAD!NAME").get()); }},
        {592, [&] { mgmt()->delUser(" Alice ") ; }},
        {592, [&] {
             auto me = newUser("alice");
             mgmt()->del(me.get());
         }},
        {593, [&] { mgmt()->delUserGroup(" kytpublic "); }},
        {593, [&] { mgmt()->delUserGroup("kytpublc"); }},
        {3816, [&] {
             TQUserGroupDefKYT pub(ds);
             pub.setName("KYTPUBLC");
             mgmt()->update(&pub);
         }},
        {582, [&] { mgmt()->add(newUser("NOPASS", "").get()); }},
    };
    for (auto& c : cases) {
        tabracli::Procedures::clearCalls();
        EXPECT_EQ(vlotest::errorOf<TQException>(c.call), c.message);
        EXPECT_EQ(countOf("KYTDEFINEUSER") + countOf("KYTDEFINEGROUP"), 0u) << c.message;
    }
    // Allowed characters pass to the server.
    mgmt()->add(newUser("a.b-c_d$e#f%g@h i").get());
    EXPECT_NE(userNamed("A.B-C_D$E#F%G@H I"), nullptr);
}

TEST_F(UserAdminTest, UpdatesSendOnlyTheMembershipChangesAndLeaveTheCallersListsAlone) {
    // BOB is in TEAM and CREW: he stays in CREW, leaves TEAM.
    std::unique_ptr<TQUserDefKYT> bob(static_cast<TQUserDefKYT*>(mgmt()->retrieveUserDef("BOB")));
    bob->setPrivSetName("");
    bob->setPrivSetCode(6);
    bob->setGrantPrivSetName("");
    bob->setGrantPrivSetCode(6);
    bob->setDflItemACLName("");
    bob->setDflItemACLCode(3);
    auto* groups = new TQSequentialCollection();
    auto* crew = new TQUserGroupDefKYT(ds);
    crew->setName("CREW");
    groups->addElement(TQAny(static_cast<void*>(crew)));
    giveGroups(bob.get(), groups);
    const std::string marker = userNamed("BOB")->passwordMarker;
    tabracli::Procedures::clearCalls();
    mgmt()->update(bob.get());
    EXPECT_EQ(groupActions(), (std::vector<std::string>{"3"}));
    EXPECT_EQ(groupNamed("TEAM")->members, (std::vector<std::string>{"ALICE"}));
    // Read from the server, updated without a new password: he keeps his.
    EXPECT_EQ(userNamed("BOB")->passwordMarker, marker);
    EXPECT_EQ(cat->lastPassword, "");

    // A group update: one member out, one in, actions 2, 3, 1.
    TQUserGroupDefKYT team(ds);
    team.setName("TEAM");
    team.setDescription("the team");
    team.addUser(newUser("BOB").release());
    tabracli::Procedures::clearCalls();
    mgmt()->update(&team);
    EXPECT_EQ(groupActions(), (std::vector<std::string>{"2", "3", "1"}));
    EXPECT_EQ(groupNamed("TEAM")->members, (std::vector<std::string>{"BOB"}));
    ASSERT_NE(team.getUsers(), nullptr);
    EXPECT_EQ(team.getUsers()->cardinality(), 1u);   // still the caller's member
}

TEST_F(UserAdminTest, PasswordsChangeWithTheRightOldOneForOneselfAndNeverReachTheLog) {
    // ALICE is logged on with "secret1"; her catalogue entry holds a password.
    userNamed("ALICE")->passwordMarker = "#1";
    tabracli::Procedures::clearCalls();
    bool refused = false;
    try {
        mgmt()->changePassword("alice", "wrong", "newpass1");
    } catch (const TQExceptionBase&) {
        refused = true;   // the logon with the old password fails
    }
    EXPECT_TRUE(refused);
    EXPECT_EQ(countOf("KYTDEFINEUSER"), 0u);
    mgmt()->changePassword("alice", "secret1", "newpass1");
    ASSERT_EQ(countOf("KYTDEFINEUSER"), 1u);
    EXPECT_EQ(sentNumber(callsOf("KYTDEFINEUSER").back(), 10), 4);
    EXPECT_EQ(cat->lastPassword, "newpass1");
    mgmt()->changePassword("BOB", "whatever", "newpass2");
    EXPECT_EQ(sentNumber(callsOf("KYTDEFINEUSER").back(), 10), 2);
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { mgmt()->changePassword("BOB", ""); }), 7175u);
}

TEST_F(UserAdminTest, WorkflowIsAskedOnlyOfAServerWithTheOption) {
    auto* imp = static_cast<PUserMgmtImpKYT*>(ds->getExtension("PUserMgmtKYT"));
    EXPECT_EQ(imp->workflowEnabled(), 0);
    EXPECT_EQ(tabracli::Procedures::calls().size(), 0u);
}

TEST_F(UserAdminTest, AdministratorsNeedEveryPrivilegeOfTheAdministratorsSet) {
    // Set 3 lists nothing here: nobody but sets 1 and 3 is an administrator.
    EXPECT_EQ(mgmt()->isAdminUser("BOB"), 0);
    cat->sets.push_back({3, "ADMINS", "administrators", {1}, {1}});
    mgmt()->clearCache();
    EXPECT_EQ(mgmt()->isAdminUser("ALICE"), 1);   // WRITERS holds ItemRead
}

// A user management the application holds keeps its own worker; the connect
// handle, the connection and the administration objects it reaches belong to
// the session, which a disconnect frees. Held across one, it refuses with 310
// and serves the next session.
TEST_F(UserAdminTest, AHeldUserManagementRefusesWhileDisconnectedAndServesTheNextSession) {
    TQUserMgmtKYT held(ds);
    std::unique_ptr<tqUserDef> bob(held.retrieveUserDef("BOB"));
    ASSERT_NE(bob, nullptr);
    EXPECT_EQ(held.isAdminUser("BOB"), 0);

    ds->disconnect();
    held.clearCache();
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { delete held.retrieveUserDef("BOB"); }), 310u);
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { held.isAdminUser("BOB"); }), 310u);
    long count = 0;
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { delete[] held.listUserNames(count); }), 310u);

    ds->connect("VLOLIB", "alice", "secret1", "");
    bob.reset(held.retrieveUserDef("BOB"));
    ASSERT_NE(bob, nullptr);
    EXPECT_EQ(bob->getName(), "BOB");
    EXPECT_EQ(held.isAdminUser("BOB"), 0);
    std::unique_ptr<TQString[]> names(held.listUserNames(count));
    EXPECT_EQ(count, 2);
}

TEST_F(UserAdminTest, ListingsFillTheirCachesOnceAndHandOutCopiesWithoutPasswords) {
    long count = 0;
    std::unique_ptr<TQString[]> names(mgmt()->listUserNames(count));
    ASSERT_EQ(count, 2);
    std::unique_ptr<TQString[]> again(mgmt()->listUserNames(count));
    EXPECT_EQ(countOf("KYTLISTUSER"), 1u);
    mgmt()->add(newUser("ERIN").get());
    std::unique_ptr<TQString[]> withErin(mgmt()->listUserNames(count));
    ASSERT_EQ(count, 3);
    EXPECT_EQ(withErin[2], "ERIN");

    auto users = acltest::own<TQUserDefKYT>(mgmt()->listUserDefs());
    for (auto& u : users) EXPECT_EQ(u->getUserPWD(), "") << u->getName();
    EXPECT_NE(mgmt()->getUserDef("erin"), nullptr);
    EXPECT_EQ(static_cast<TQUserDefKYT*>(mgmt()->getUserDef("erin"))->getUserPWD(), "");
    mgmt()->clearCache();
    EXPECT_EQ(mgmt()->getUserDef("erin"), nullptr);
}

}  // namespace

namespace {

TEST_F(UserAdminTest, PasswordAndDomainRulesHoldBeforeAnyDefinition) {
    auto* imp = static_cast<PUserMgmtImpKYT*>(ds->getExtension("PUserMgmtKYT"));
    auto user = newUser("HANK", std::string(31, 'p').c_str());
    imp->validatePswd(user.get(), 1);
    user->setUserPWD(std::string(32, 'p').c_str());
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { imp->validatePswd(user.get(), 1); }), 583u);
    user->setUserPWD("fine");
    user->setPwdExpire(65536);
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { imp->validatePswd(user.get(), 1); }), 585u);
    // ALICE's server entry holds no password: an update may not give one.
    auto alice = newUser("ALICE");
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { imp->validatePswd(alice.get(), 2); }), 7175u);

    // A set outside the user's domain and the public one is refused.
    auto outside = newUser("IVAN");
    outside->setPrivSetCode(5);   // READERS: SuperDomain and Sales only
    tabracli::Procedures::clearCalls();
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { mgmt()->add(outside.get()); }), 3824u);
    EXPECT_EQ(countOf("KYTDEFINEUSER"), 0u);
    EXPECT_EQ(outside->getDomainName(), "DefaultDomain");
    // The open fields were settled: grant set and ACL by their codes.
    EXPECT_EQ(outside->getGrantPrivSetName(), "PUBLICSET");

    // The rule an Oracle server applies (594): set 7 or 8, or no password,
    // waits for an explicit transaction to end.
    auto limited = newUser("KIM");
    limited->setPrivSetCode(8);
    EXPECT_EQ(imp->isUserChangeAllowed(limited.get()), 1);
    ds->startTransaction();
    EXPECT_EQ(imp->isUserChangeAllowed(limited.get()), 0);
    EXPECT_EQ(imp->isUserChangeAllowed(newUser("LEE", "").get()), 0);
    EXPECT_EQ(imp->isUserChangeAllowed(newUser("LEE").get()), 1);
    ds->rollback();
}

// A resource manager named without a code is found by its name; it and the
// user's collection must lie in the user's domain or the public one.
TEST_F(UserAdminTest, TheResourceManagerIsFoundByNameAndStorageMustShareTheDomain) {
    store.rms.push_back({2, "RMSIDE", "rm2.example.net", {}});
    store.rms.back().domain = 7;
    store.collections.push_back({2, 1, "COLL.SIDE"});
    store.collections.push_back({1, 2, "COLL.WALLED"});
    store.collections.back().domain = 7;

    auto named = newUser("NORA");
    named->setObjServerName("RMONE");
    mgmt()->add(named.get());
    EXPECT_EQ(named->getObjServerCode(), 1);
    EXPECT_EQ(named->getCollName(), "COLL.ONE");
    EXPECT_NE(userNamed("NORA"), nullptr);

    const struct {
        const char* rm;
        const char* collection;
        unsigned long message;
    } cases[] = {
        {"NOSUCHRM", "COLL.ONE", 582},   // an unknown name gives code -1
        {"RMSIDE", "COLL.SIDE", 3824},   // the manager lies in domain 7, the user in 0
        {"RMONE", "COLL.WALLED", 3824},  // the collection lies in domain 7
    };
    for (const auto& c : cases) {
        auto user = newUser("OTTO");
        user->setObjServerName(c.rm);
        user->setCollName(c.collection);
        tabracli::Procedures::clearCalls();
        EXPECT_EQ(vlotest::errorOf<TQException>([&] { mgmt()->add(user.get()); }), c.message) << c.rm;
        EXPECT_EQ(countOf("KYTDEFINEUSER"), 0u) << c.rm;
    }
    EXPECT_EQ(userNamed("OTTO"), nullptr);
}

}  // namespace
