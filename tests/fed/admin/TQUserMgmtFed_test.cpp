// The federated user management's definition side over the library
// server's access-control double: names checked and upper-cased, changes
// reserved to administrators (one's own mappings excepted), the cached
// catalogue-wide listings answered as copies without passwords while the
// listings of one domain always ask the server.
#include <gtest/gtest.h>

#include <cstdint>
#include <cctype>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../core/FedAccess.h"
#include "AccessControlDouble.h"
#include "FedMappingCatalog.h"
#include "PBase64.h"
#include "PConnectHandleFed.h"
#include "PVector.h"
#include "TQAny.h"
#include "TQCommonPrivilege.h"
#include "TQException.h"
#include "TQGroupMapDataFed.h"
#include "TQHandle.h"
#include "TQUserDataFed.h"
#include "TQUserGroupDataFed.h"
#include "TQUserMapDataFed.h"
#include "TQUserMgmtFed.h"
#include "TabraProcedures.h"
#include "tqCollection.h"
#include "tqIterator.h"
#include "RecordedCalls.h"

namespace {

// The password the session logs on with. The tests also enter it for FEDADM in passwords(), so
// that the fresh logons and the database agree on it.
constexpr const char* OWN = fedtest::PASSWORD;

// Runs the call in its constructor and keeps the number and text of the TQException it throws; id
// 0 means that it returned normally. Exceptions of other types are not caught and fail the test.
struct Raised {
    unsigned long id = 0;
    std::string text;
    template <class F>
    explicit Raised(F&& call) {
        try {
            call();
        } catch (const TQException& e) {
            id = e.errorId();
            text = e.text(0);
        }
    }
};

// Counts the recorded calls of one procedure. Tests compare two counts around a step to tell
// whether it asked the server or was answered from a cache.
long callsOf(const std::string& procedure) {
    long n = 0;
    for (const auto& c : tabracli::Procedures::calls()) n += c.name == procedure ? 1 : 0;
    return n;
}

// "NAME:password" of each definition of a listing, which is deleted.
std::vector<std::string> users(tqCollection* list) {
    std::vector<std::string> out;
    // A listing may be null when it has nothing to list; that counts as empty.
    if (list == nullptr) return out;
    std::unique_ptr<tqCollection> owned(list);
    // Declared after the collection and so destroyed before it.
    std::unique_ptr<tqIterator> it(owned->createIterator());
    while (it->more() != 0) {
        // The definitions are copies that belong to the caller, so each is deleted here. A cache
        // that handed out its own objects would be broken by the next listing.
        std::unique_ptr<TQUserDataFed> user(static_cast<TQUserDataFed*>(it->next()->value()));
        out.push_back(std::string(user->getName()) + ":" + static_cast<const char*>(user->getUserPWD()));
    }
    return out;
}

class UserFacadeTest : public fedtest::FedMappingTest {
protected:
    // The test's hold on the server's catalogue: changing it changes what the server answers next,
    // and it shows what the server has stored.
    std::shared_ptr<lsdouble::AccessCatalogue> server;
    std::unique_ptr<TQUserMgmtFed> facade;

    void SetUp() override {
        FedMappingTest::SetUp();
        lsdouble::AccessCatalogue c;
        // Only SELLER is put into domain 5, so a listing of Sales must give exactly that user.
        c.domains = {{1, "PublicDomain", ""}, {2, "DefaultDomain", ""}, {5, "Sales", ""}};
        c.privileges = {{121, "P121", ""}, {150, "P150", ""}};
        // The set the ordinary users share: 121 and 150, neither of which makes an administrator.
        c.sets = {{6, "UserSet", "", {121, 150}, {2}}};
        lsdouble::DoubleUser self, seller;
        self.id = "FEDADM";
        self.privilegeSet = 6;
        // FEDADM alone starts with this marker; the password test sets it for SELLER before that
        // user's change goes through.
        self.passwordMarker = "held";
        seller.id = "SELLER";
        seller.domain = 5;
        seller.privilegeSet = 6;
        lsdouble::DoubleUser quoted;
        quoted.id = "O'HARA";
        // The order counts: the tests reach FEDADM as users[0] and SELLER as users[1].
        c.users = {self, seller, quoted};
        lsdouble::DoubleUserGroup staff;
        staff.name = "STAFF";
        staff.members = {"FEDADM"};
        lsdouble::DoubleUserGroup empty;
        empty.name = "EMPTY";
        c.userGroups = {staff, empty};
        server = lsdouble::addAccessControl(c);
        // Works on the bare pointer to ds, so the base set-up must have run before.
        facade = std::make_unique<TQUserMgmtFed>(ds.get());
        // Comes last, so that callsOf counts from the start of the test and not what the set-up
        // sent.
        tabracli::Procedures::clearCalls();
    }
    void TearDown() override {
        // The facade goes before the base tears down the datastore it points to.
        facade.reset();
        FedMappingTest::TearDown();
    }
    // The library server's privilege set decides: FEDADM's gains 800.
    void administrator() {
        // Keeps 121 and 150 in the new set and adds 800, so FEDADM gains the administrator's right
        // without losing the others.
        server->privileges.push_back({800, "P800", ""});
        server->sets.push_back({9, "AdminSet", "", {121, 150, 800}, {2}});
        server->users[0].privilegeSet = 9;
    }
    // A library server that accepts only these passwords; counts the logons.
    // A user without an account of the catalogue database reaches it
    // through the shared account, and the library server judges the
    // password; FEDADM's is its database password.
    long logons = 0;
    // Writes the shared account into the environment and answers KYTLOGON from the map. The keys
    // are upper-case names, for example SELLER. The map is copied into the handler, since it is
    // called long after this function has returned.
    void passwords(std::map<std::string, std::string> known) {
        PBase64 base64;
        // The entry is the account as user;password, encoded in base64 and put in parentheses.
        writeFedEnvironment(std::string("FEDDB=(") +
                            static_cast<const char*>(
                                base64.encode((std::string(fedtest::USER) + ";" + fedtest::PASSWORD).c_str())) +
                            ")\n");
        tabracli::Procedures::add("KYTLOGON", [this, known](tabracli::ProcedureCall& call) {
            // Counted before the password is judged, so refused logons count as well.
            ++logons;
            // Zeroes the result codes first; a refusal then overwrites the first one with 7172.
            for (int i = 1; i <= 4; ++i) call.param(i).setInteger(0);
            std::string user = call.param(11).bytes();
            // Callers may send seller for SELLER. The cast to unsigned char is needed because
            // toupper is undefined for negative char values.
            for (char& c : user) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            const auto it = known.find(user);
            // An unknown user and a wrong password get the same answer, so the caller cannot tell
            // them apart.
            if (it == known.end() || lsdouble::decodePasswordParameter(call.param(12).bytes()) != it->second) {
                call.param(1).setInteger(7172);
                return;
            }
            call.param(8).setBytes("TOKEN-P1");
            // The columns are described but no row is added: this logon brings no privileges, so
            // none can come from it.
            tabracli::ResultRows privileges;
            privileges.columns = {{"CODE", SQL_INTEGER, 10, 0, SQL_NO_NULLS}};
            call.addResultSet(privileges);
        });
    }
    // Option 71 is the cache switch: 0 makes the listings ask the server each time.
    void setCaching(long value) {
        TQAny option(value);
        ds->setOption(71, option);
    }
};

TEST_F(UserFacadeTest, ChangesAreTheAdministratorsAndNothingIsSentForOthers) {
    TQUserDataFed user("newcomer");
    user.setUserPWD("pw-eight");
    TQUserGroupDataFed group("crew");
    TQUserMapDataFed others;
    others.setFedUserName("SELLER");
    others.setMapServerName("MEMBERA");
    TQGroupMapDataFed groupMap;
    // Collects the changes an ordinary user must not make. add and update exist for users and for
    // groups, so the casts pick the overload.
    const std::vector<std::function<void()>> changes = {
        [&] { facade->add(static_cast<tqUserDef*>(&user)); },      [&] { facade->add(static_cast<tqUserGroupDef*>(&group)); },
        [&] { facade->update(static_cast<tqUserDef*>(&user)); },   [&] { facade->update(static_cast<tqUserGroupDef*>(&group)); },
        [&] { facade->delUser("SELLER"); },                        [&] { facade->delUserGroup("CREW"); },
        [&] { facade->addMapUser(others); },                       [&] { facade->updateMapUser(others); },
        [&] { delete facade->listMapUsers("SELLER"); },            [&] { facade->removeMapUser("acct", "MEMBERA"); },
        [&] { facade->addGroupMapping(groupMap); },                [&] { facade->setUserMappingEnable(1); }};
    // The index is printed with a failure, as the calls have no names of their own.
    for (size_t i = 0; i < changes.size(); ++i) EXPECT_EQ(Raised(changes[i]).id, 2402u) << i;
    // Another user's password: refused before the old one is even tried.
    passwords({{"FEDADM", OWN}, {"SELLER", "sell-pw"}});
    EXPECT_EQ(Raised([&] { facade->changePassword("seller", "new-pw-1"); }).id, 2402u);
    // The right old password does not help either: who is asking decides first, and the logon
    // count of 0 below proves that no password was tried.
    EXPECT_EQ(Raised([&] { facade->changePassword("seller", "sell-pw", "new-pw-1"); }).id, 2402u);
    EXPECT_EQ(logons, 0);
    // Refused on this side: no definition was sent to the server, not even one it would have
    // rejected.
    EXPECT_EQ(callsOf("KYTDEFINEUSER") + callsOf("KYTDEFINEGROUP"), 0);
    EXPECT_EQ(server->users.size(), 3u);
    // One's own mappings and password stay open.
    delete facade->listMapUsers("fedadm");
    // For one's own password the old one is proved by a logon, then the new one is sent.
    facade->changePassword("fedadm", OWN, "own-pw-2");
    EXPECT_EQ(server->lastPassword, "own-pw-2");
}

// Separates three answers: checkUser returns 0 or 1, validateUser returns or raises 2407, and
// changePassword writes only after the old password has been proved.
TEST_F(UserFacadeTest, PasswordsAreProvedByAFreshLogon) {
    administrator();
    passwords({{"FEDADM", OWN}, {"SELLER", "sell-pw"}});
    // A wrong password is 0 also for an administrator; a right one answers
    // as the access level does.
    EXPECT_EQ(facade->checkUser("fedadm", "wrong"), 0);
    EXPECT_EQ(facade->checkUser("fedadm", OWN), 1);
    // SELLER's password is right, yet the answer is 0 because SELLER is no administrator. From 0
    // alone a caller cannot conclude that the password was wrong; validateUser tells the two
    // apart.
    EXPECT_EQ(facade->checkUser("seller", "sell-pw"), 0);
    EXPECT_EQ(facade->checkUser("nobody", "sell-pw"), 0);
    EXPECT_GE(logons, 3);   // a database account with a wrong password may be refused before it
    // The session's own logon is untouched by the fresh ones.
    EXPECT_EQ(ds->isConnected(), 1);
    EXPECT_STREQ(ds->userName(), "fedadm");

    facade->validateUser("seller", "sell-pw");
    const Raised wrong([&] { facade->validateUser("seller", "sell-pw2"); });
    EXPECT_EQ(wrong.id, 2407u);
    // rfind with position 0 tests for the beginning of the text alone.
    EXPECT_EQ(wrong.text.rfind("PAV2407A: Invalid user ID or password", 0), 0u) << wrong.text;
    // Neither password may appear in the message. Searching for sell-pw also covers the wrong one,
    // sell-pw2, which begins with it.
    EXPECT_EQ(wrong.text.find("sell-pw"), std::string::npos);
    const long before = logons;
    EXPECT_NE(Raised([&] { facade->validateUser("nobody", "x"); }).id, 0u);
    EXPECT_EQ(logons, before);   // no definition: no logon

    // A wrong old password changes nothing; the right one changes it.
    EXPECT_EQ(Raised([&] { facade->changePassword("seller", "wrong", "new-sell"); }).id, 2407u);
    // The proof comes before the change, so a wrong old password sends no definition.
    EXPECT_EQ(callsOf("KYTDEFINEUSER"), 0);
    server->users[1].passwordMarker = "held";
    facade->changePassword("seller", "sell-pw", "new-sell");
    EXPECT_EQ(callsOf("KYTDEFINEUSER"), 1);
    EXPECT_EQ(server->lastPassword, "new-sell");
    // The one-argument form is the logged-on user's.
    facade->changePassword("own-pw-3");
    EXPECT_EQ(server->lastPassword, "own-pw-3");
}

TEST_F(UserFacadeTest, AdministratorsByTheServersPrivilegeSet) {
    struct Case { long code; int admin; };
    // 800, 900, 904 and 908 each make an administrator; 899 and 909 lie right beside such codes
    // and do not, so a test by range would fail here.
    const std::vector<Case> cases = {{800, 1}, {900, 1}, {904, 1}, {908, 1}, {899, 0}, {909, 0}};
    long set = 20;
    for (const Case& c : cases) {
        // Each code gets a set of its own, numbered 21 to 26 in the order of the cases. 121 is in
        // each of them, to show that a harmless privilege beside the code changes nothing.
        server->privileges.push_back({c.code, "P" + std::to_string(c.code), ""});
        server->sets.push_back({++set, "Set" + std::to_string(set), "", {121, c.code}, {2}});
    }
    // Starts over so that the second loop meets the same numbers: 21 for 800 up to 26 for 909.
    set = 20;
    for (const Case& c : cases) {
        // Gives SELLER the next set; the same facade must see the change at the following
        // question.
        server->users[1].privilegeSet = ++set;
        EXPECT_EQ(facade->isAdminUser("seller"), c.admin) << c.code;
        EXPECT_EQ(facade->getAccessLevel("SELLER"), c.admin) << c.code;
    }
    // The logon's privileges do not make an administrator.
    static_cast<PConnectHandleFed*>(ds->handle("DSFED")->handle())
        ->getGeneralPrivileges()
        ->addLast(reinterpret_cast<void*>(static_cast<intptr_t>(800)));
    // 800 now stands among the privileges of the connection, but FEDADM's set on the server is
    // still 6 without it, and the set decides.
    EXPECT_EQ(facade->isAdminUser("fedadm"), 0);
    EXPECT_EQ(Raised([&] { facade->delUser("SELLER"); }).id, 2402u);
    // A user the server does not know fails in the lookup.
    EXPECT_EQ(Raised([&] { facade->isAdminUser("nobody"); }).id, 2404u);
}

TEST_F(UserFacadeTest, NamesAreUpperCasedAndChecked) {
    administrator();
    // 33 characters are too many for a user and, below, for a group; the two have error numbers of
    // their own.
    TQUserDataFed tooLong(std::string(33, 'u').c_str());
    EXPECT_EQ(Raised([&] { facade->add(static_cast<tqUserDef*>(&tooLong)); }).id, 590u);
    EXPECT_STREQ(tooLong.getName(), std::string(33, 'U').c_str());   // upper-cased although refused
    TQUserGroupDataFed longGroup(std::string(33, 'g').c_str());
    EXPECT_EQ(Raised([&] { facade->add(static_cast<tqUserGroupDef*>(&longGroup)); }).id, 591u);
    // A star, a quote and a letter outside ASCII. O'HARA is even a user the server has, but the
    // check of the characters comes first and refuses it.
    for (const char* bad : {"a*b", "O'HARA", "caf\xc3\xa9"}) {
        TQUserDataFed user(bad);
        EXPECT_EQ(Raised([&] { facade->add(static_cast<tqUserDef*>(&user)); }).id, 303u) << bad;
    }
    // None of the refused names reached the server.
    EXPECT_EQ(callsOf("KYTDEFINEUSER"), 0);

    // Digits, the blank and these signs are allowed, and upper-casing leaves them unchanged.
    TQUserDataFed allowed("a1 @#$%-._");
    allowed.setUserPWD("pw-eight");
    facade->add(static_cast<tqUserDef*>(&allowed));
    EXPECT_EQ(callsOf("KYTDEFINEUSER"), 1);
    EXPECT_STREQ(allowed.getName(), "A1 @#$%-._");
    TQUserDataFed nameless("");
    EXPECT_EQ(Raised([&] { facade->update(static_cast<tqUserDef*>(&nameless)); }).id, 303u);
}

TEST_F(UserFacadeTest, CatalogueWideListingsAreCachedCopiesAndDomainListingsAskEachTime) {
    administrator();
    const std::vector<std::string> listed = {"FEDADM:", "SELLER:", "O'HARA:"};
    // The first listing is deleted with all its definitions by users(). That the second one is
    // whole shows that both were copies.
    EXPECT_EQ(users(facade->listUserDefs()), listed);
    EXPECT_EQ(users(facade->listUserDefs()), listed);
    EXPECT_EQ(callsOf("KYTLISTUSER") > 0, true);
    // Taken after the cache is filled; the next listing must leave the count where it is.
    const long listingsBefore = callsOf("KYTLISTUSER");
    users(facade->listUserDefs());
    EXPECT_EQ(callsOf("KYTLISTUSER"), listingsBefore);   // answered from the cache

    // An added user joins the cache without its password.
    TQUserDataFed added("newcomer");
    added.setUserPWD("pw-eight");
    facade->add(static_cast<tqUserDef*>(&added));
    // The new user stands at the end, and nothing follows the colon although the definition added
    // had a password.
    EXPECT_EQ(users(facade->listUserDefs()), (std::vector<std::string>{"FEDADM:", "SELLER:", "O'HARA:", "NEWCOMER:"}));
    // The name is trimmed and upper-cased for the search. The result is not deleted here: unlike
    // the definitions of a listing, it stays with the facade.
    ASSERT_NE(facade->getUser(" newcomer "), nullptr);
    EXPECT_STREQ(facade->getUser("NEWCOMER")->getUserPWD(), "");

    // One domain's users come from the server and leave the cache whole.
    EXPECT_EQ(users(facade->listUserDefs("Sales")), (std::vector<std::string>{"SELLER:"}));
    // Still four: the listing of one domain did not replace the cached one with its single user.
    EXPECT_EQ(users(facade->listUserDefs()).size(), 4u);
    long count = 0;
    std::unique_ptr<TQString[]> sales(facade->listUserNames("Sales", count));
    EXPECT_EQ(count, 1);
    std::unique_ptr<TQString[]> all(facade->listUserNames(count));
    EXPECT_EQ(count, 4);

    facade->delUser("newcomer");
    // The removal reaches the cache as well; without that the deleted user would still be found.
    EXPECT_EQ(facade->getUser("NEWCOMER"), nullptr);
    std::unique_ptr<TQString[]> left(facade->listUserNames(count));
    EXPECT_EQ(count, 3);

    facade->clearCache();
    // Taken after the clearing, so the difference comes from the listing alone.
    const long beforeClear = callsOf("KYTLISTUSER");
    users(facade->listUserDefs());
    EXPECT_GT(callsOf("KYTLISTUSER"), beforeClear);
    // With the switch off the filled cache is passed over, although it was not cleared.
    setCaching(0);
    const long uncached = callsOf("KYTLISTUSER");
    users(facade->listUserDefs());
    EXPECT_GT(callsOf("KYTLISTUSER"), uncached);
}

TEST_F(UserFacadeTest, OnesOwnMappingNeedsNoAdministrator) {
    TQUserMapDataFed own;
    // Given in lower case and still taken as the logged-on user FEDADM; otherwise the add below
    // would end in 2402.
    own.setFedUserName("fedadm");
    own.setMapServerName("MEMBERA");
    own.setMapUserName("member-account");
    own.setMapPassword("member-pw");
    std::unique_ptr<tqCollection> before(facade->listMapUsers());
    EXPECT_EQ(before->cardinality(), 0u);
    facade->addMapUser(own);   // one's own mapping: no administrator needed
    // Without a name the listing is that of the logged-on user, here the mapping just added.
    std::unique_ptr<tqCollection> after(facade->listMapUsers());
    ASSERT_EQ(after->cardinality(), 1u);
    std::unique_ptr<tqIterator> it(after->createIterator());
    std::unique_ptr<TQUserMapDataFed> map(static_cast<TQUserMapDataFed*>(it->next()->value()));
    EXPECT_STREQ(map->getMapUserName(), "member-account");
}

TEST_F(UserFacadeTest, MembersChangeInOneSendingAndQuotesTravelAsTheyAre) {
    administrator();
    // SELLER is new to the group but FEDADM is already in it. One such name refuses the whole
    // request with 2601.
    const char* twice[] = {"seller", "fedadm"};
    EXPECT_EQ(Raised([&] { facade->addUsersToGroup("staff", twice, 2); }).id, 2601u);
    EXPECT_EQ(Raised([&] { facade->removeFromGroup("staff", "seller"); }).id, 2602u);
    // Both refusals came before anything was sent, so SELLER has not joined either: there is no
    // half-done change.
    EXPECT_EQ(callsOf("KYTDEFINEGROUP"), 0);

    // O'HARA may not be added as a new user, but a user who exists can become a member, quote and
    // all.
    const char* names[] = {"seller", "o'hara"};
    const Raised r([&] { facade->addUsersToGroup("staff", names, 2); });
    EXPECT_EQ(r.id, 0u) << r.text;
    // The new members are appended in the order given, behind those who were there.
    EXPECT_EQ(server->userGroups[0].members, (std::vector<std::string>{"FEDADM", "SELLER", "O'HARA"}));
    const Raised r2([&] { facade->removeFromGroup("staff", "o'hara"); });
    EXPECT_EQ(r2.id, 0u) << r2.text;
    // Starts at -1 so that the 2 below must have been written by the call.
    long count = -1;
    std::unique_ptr<TQString[]> members(facade->listGroupUsers("staff", count));
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(members[0], "FEDADM");
    EXPECT_EQ(facade->getAccessLevel(ds->userName()), 1);
    std::unique_ptr<TQCommonPrivilege> common(facade->getCommonPrivilege(""));
    ASSERT_NE(common, nullptr);
    // 2 is the answer for a privilege the user holds and 0, below for 122, for one not held.
    EXPECT_EQ(common->checkAuthorization(121), 2);
    EXPECT_EQ(common->checkAuthorization(150), 2);
    EXPECT_EQ(common->checkAuthorization(122), 0);
    EXPECT_EQ(Raised([&] { facade->getGroupCoordinator("STAFF"); }).id, 482u);
}

TEST_F(UserFacadeTest, AGroupDefinitionListsItsMembersOnceWhileCaching) {
    // The group definition asks through the datastore itself, without the facade, and keeps a
    // member list of its own.
    TQUserGroupDataFed staff(ds.get());
    staff.setUserGroupName("STAFF");
    std::unique_ptr<tqCollection> first(staff.listUsers());
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->cardinality(), 1u);
    {
        std::unique_ptr<tqIterator> it(first->createIterator());
        // Deleting the copy must not harm what the group keeps: the names below are still read
        // from it.
        delete static_cast<TQUserDataFed*>(it->next()->value());   // the caller's copy
    }
    const long asked = callsOf("KYTLISTUSERSINGRP");
    long count = -1;
    std::unique_ptr<TQString[]> names(staff.listUserNames(count));
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(names[0], "FEDADM");
    // No further call to the server: the names come from the list fetched for listUsers.
    EXPECT_EQ(callsOf("KYTLISTUSERSINGRP"), asked);
    staff.clearCache();
    std::unique_ptr<TQString[]> again(staff.listUserNames(count));
    // After the clearing exactly one call fetches the members again.
    EXPECT_EQ(callsOf("KYTLISTUSERSINGRP"), asked + 1);

    TQUserGroupDataFed empty(ds.get());
    empty.setUserGroupName("EMPTY");
    // A group without members gives null, where one might expect an empty collection; callers have
    // to test for it.
    EXPECT_EQ(empty.listUsers(), nullptr);
    count = -1;
    EXPECT_EQ(empty.listUserNames(count), nullptr);
    // The count is left as it was: with a null result it must not be read as a number of members.
    EXPECT_EQ(count, -1);

    setCaching(0);
    const long before = callsOf("KYTLISTUSERSINGRP");
    std::unique_ptr<TQString[]> uncached(staff.listUserNames(count));
    // With the switch off the same object asks again, although it has just fetched its members.
    EXPECT_EQ(callsOf("KYTLISTUSERSINGRP"), before + 1);
}

}  // namespace

namespace {

// A cache switch the facade cannot read stops a change before the server
// sees it: 313 never stands for a change that took effect.
TEST_F(UserFacadeTest, AnUnreadableCacheSwitchChangesNothingOnTheServer) {
    // The rights are given first, so that 313 is what stops the changes and not a 2402.
    administrator();
    // Stores 2, a value that means neither on nor off, through TQDatastoreFedAccess instead of
    // setOption.
    TQDatastoreFedAccess::storeOption(*ds, 71, TQAny(2L));
    TQUserDataFed user("newcomer");
    user.setUserPWD("pw-eight");
    TQUserGroupDataFed group("crew");
    // The switch is read before the change is sent. Read afterwards, it would report a failure for
    // a user who had already been added.
    EXPECT_EQ(Raised([&] { facade->add(static_cast<tqUserDef*>(&user)); }).id, 313u);
    EXPECT_EQ(Raised([&] { facade->add(static_cast<tqUserGroupDef*>(&group)); }).id, 313u);
    EXPECT_EQ(Raised([&] { facade->delUser("SELLER"); }).id, 313u);
    // A listing needs the switch too and does not guess a setting for it.
    EXPECT_EQ(Raised([&] { delete facade->listUserDefs(); }).id, 313u);
    // Nothing was sent, and the server's three users and two groups are as they were.
    EXPECT_EQ(callsOf("KYTDEFINEUSER") + callsOf("KYTDEFINEGROUP"), 0);
    EXPECT_EQ(server->users.size(), 3u);
    EXPECT_EQ(server->userGroups.size(), 2u);
}

}  // namespace

namespace {

// Cuts each text at the colon, so FEDADM: becomes FEDADM. users() deletes the listing, so the
// pointer must not be used afterwards.
std::vector<std::string> userNames(tqCollection* list) {
    std::vector<std::string> out;
    for (const std::string& u : users(list)) out.push_back(u.substr(0, u.find(':')));
    return out;
}

TEST_F(UserFacadeTest, SwitchesLogonUserAndTheOtherUserListings) {
    // Kept for callers: the facade's own operations do not read them.
    facade->setTraceEnabled(1);
    EXPECT_EQ(facade->isTraceEnabled(), 1);
    facade->setTraceEnabled(0);
    EXPECT_EQ(facade->isTraceEnabled(), 0);
    facade->setDefLanguage("FRA");
    facade->setDefLanguage(nullptr);
    // The user the datastore is logged on as; nobody once it is gone.
    EXPECT_STREQ(facade->getCurrentLogonUser(), ds->userName());
    EXPECT_NE(std::string(facade->getCurrentLogonUser()), "");
    // A facade without a datastore can be built and asked for its user; it answers instead of
    // raising.
    TQUserMgmtFed detached(nullptr);
    EXPECT_STREQ(detached.getCurrentLogonUser(), "");

    // Makes each listing below ask the server. With the cache on, the refusal scripted at the end
    // might never be met.
    setCaching(0);
    const std::vector<std::string> all = {"FEDADM", "SELLER", "O'HARA"};
    EXPECT_EQ(userNames(facade->listUserData()), all);
    EXPECT_EQ(userNames(facade->listUserData("")), all);
    EXPECT_EQ(userNames(facade->listUserData(nullptr)), all);
    EXPECT_EQ(userNames(facade->listUserData("Sales")), (std::vector<std::string>{"SELLER"}));
    EXPECT_EQ(facade->listUsersI(), nullptr);
    // A listing the server refuses reaches the caller.
    server->scripted["KYTLISTUSER"] = {7015, 0, 0};
    // The refusal has to come out as an exception; an empty listing would look like a server
    // without users.
    EXPECT_NE(Raised([&] { delete facade->listUserData(); }).id, 0u);
    EXPECT_NE(Raised([&] { delete facade->listUserData("Sales"); }).id, 0u);
}

// A disconnect frees the catalogue connection and the connect handle: a
// held user management refuses with 310 until the next connect, whose
// session it then uses.
TEST_F(UserFacadeTest, AfterDisconnectItRefusesAndAfterANewConnectItServesAgain) {
    // With the cache on, a listing could be answered without a connection, and the refusal after
    // the disconnect would not show.
    setCaching(0);
    const std::vector<std::string> listed = {"FEDADM:", "SELLER:", "O'HARA:"};
    EXPECT_EQ(users(facade->listUserDefs()), listed);
    ds->disconnect();
    long count = 0;
    // Takes each way in once: a listing of users, the names of one domain, the groups of a user,
    // and a change.
    const std::vector<std::function<void()>> calls = {
        [&] { users(facade->listUserDefs()); },
        [&] { delete[] facade->listUserNames("Sales", count); },
        [&] { delete[] facade->listGroupNamesForUser("FEDADM", count); },
        [&] { facade->delUser("SELLER"); },
    };
    // delUser gives 310 here although this user is no administrator: without a connection the
    // question of rights is not reached.
    for (size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(Raised(calls[i]).id, 310u) << i;

    // Connects the same datastore object again. The facade is not rebuilt, so it must fetch the
    // new session's handles instead of keeping the freed ones.
    ds->connect(fedtest::DATA_SOURCE, fedtest::USER, fedtest::PASSWORD, "");
    EXPECT_EQ(users(facade->listUserDefs()), listed);
    std::unique_ptr<TQString[]> sales(facade->listUserNames("Sales", count));
    EXPECT_EQ(count, 1);
}

}  // namespace
