/*
 * Drives user and group management against a server double and checks both what was sent and what
 * came back. Most tests call a management method, take the last recorded call of a procedure and
 * compare its parameters, while the double's catalogue shows the effect on the server side.
 * Answers scripted for a procedure stay in force until they are replaced or cleared, which is how
 * failures are provoked. Call counts prove that a refused request was stopped before it was sent.
 * The expiry tests need no session, as they call static date functions with a given "today".
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../acl/AccessFixture.h"
#include "ErrorOf.h"
#include "LSBlock.h"
#include "TQDate.h"
#include "TQUserDefKYT.h"
#include "TQUserGroupDefKYT.h"

namespace {

using acltest::AccessTest;
using acltest::elementsOf;
using acltest::own;

// Parameters are numbered from 1 here, so sentText(sent, 20) reads params[19]. The text ends at
// the first zero byte; if there is none, find() returns npos and substr() yields the whole input.
std::string sentText(const tabracli::CallRecord& call, int param) {
    const std::string& bytes = call.params[param - 1].input;
    return bytes.substr(0, bytes.find('\0'));
}

// Numbered from 1 like sentText. std::stol throws if the input does not start with a number, which
// fails the test.
long sentNumber(const tabracli::CallRecord& call, int param) { return std::stol(call.params[param - 1].input); }

class UserProceduresTest : public AccessTest {
protected:
    std::unique_ptr<TQUserDefKYT> newUser(const char* id, const std::string& password) {
        auto user = std::make_unique<TQUserDefKYT>(ds);
        user->setName(id);
        user->setDescription("new user");
        user->setUserPWD(password.c_str());
        // These codes come back as expected values in the tests: 5 is looked for in parameter 14
        // of the definition call.
        user->setPrivSetCode(5);
        user->setObjServerCode(0);
        user->setCollCode(0);
        return user;
    }

    // Logs on again with administration domains switched on.
    void withDomains() {
        ds->disconnect();
        lsdouble::LogonAnswer answer;
        answer.systemFlags = 0x10;
        // The answer must be queued before connect(), which consumes it.
        lsdouble::addLogon(answer);
        ds->connect("VLOLIB", "alice", "secret1", "");
        // The management fetched for the earlier session went away with the disconnect, so the
        // pointer has to be fetched anew.
        users = static_cast<PUserMgmtImpKYT*>(ds->getExtension("PUserMgmtKYT"));
        tabracli::Procedures::clearCalls();
    }
};

TEST_F(UserProceduresTest, ThePasswordGoesAsBase64IntoItsParameterAndATooLongOneNever) {
    users->defineUser(newUser("NOPASS", "").get(), 1);
    auto sent = callsOf("KYTDEFINEUSER").back();
    // With no password the field still goes out at its full 48 bytes, filled with zeros.
    EXPECT_EQ(sent.params[18].input, std::string(48, '\0'));
    EXPECT_EQ(cat->lastPassword, "");

    // 31 characters make 11 groups of three, the last one padded, so 44 Base64 characters and four
    // zero bytes fill the field. 32 characters would also give 44, so the limit is one on the
    // password and does not follow from the field size.
    const std::string longest(31, 'p');
    users->defineUser(newUser("LONGPASS", longest).get(), 1);
    sent = callsOf("KYTDEFINEUSER").back();
    const std::string& bytes = sent.params[18].input;
    ASSERT_EQ(bytes.size(), 48u);
    EXPECT_EQ(bytes.find('\0'), 44u);
    EXPECT_EQ(bytes.substr(44), std::string(4, '\0'));
    EXPECT_EQ(cat->lastPassword, longest);
    EXPECT_NE(cat->users.back().passwordMarker, "");

    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { users->defineUser(newUser("TOOLONG", std::string(32, 'p')).get(), 1); }),
              583u);
    // Two calls for three attempts: the password that is too long is refused before anything is
    // sent.
    EXPECT_EQ(countOf("KYTDEFINEUSER"), 2u);
}

TEST_F(UserProceduresTest, AUserIsSentWithItsCodesExpiryAndDomain) {
    auto user = newUser("DAVE", "pw");
    // An expiry of 0 days means that the password does not expire, which is sent as the date
    // 2099-12-31.
    user->setPwdExpire(0);
    user->setUserDN("cn=dave");
    users->defineUser(user.get(), 1);
    auto sent = callsOf("KYTDEFINEUSER").back();
    EXPECT_EQ(sentText(sent, 11), "DAVE");
    EXPECT_EQ(sentNumber(sent, 13), 1000);   // no domain: the default
    EXPECT_EQ(sentNumber(sent, 14), 5);
    EXPECT_EQ(sentText(sent, 20), "2099-12-31");
    EXPECT_EQ(sentText(sent, 21), "cn=dave");

    // With the system password switched on, the expiry date is sent empty although the period is
    // still 0.
    user->setSysPswd(1);
    user->setDomainName("Sales");
    users->defineUser(user.get(), 2);
    sent = callsOf("KYTDEFINEUSER").back();
    EXPECT_EQ(sentText(sent, 20), "");
    EXPECT_EQ(sentNumber(sent, 13), 3);
    // Domains off: an unknown domain name is the default domain.
    user->setDomainName("Nowhere");
    users->defineUser(user.get(), 2);
    EXPECT_EQ(sentNumber(callsOf("KYTDEFINEUSER").back(), 13), 1000);

    // The message depends on the server's answer and on the action together: 7001 gives 3825 for
    // action 3, 7175 for action 4 and 3804 for action 2.
    const struct {
        long rc;
        short action;
        unsigned long message;
    } cases[] = {{7027, 3, 3821}, {7010, 1, 3821}, {7023, 2, 3823}, {7001, 3, 3825}, {7001, 4, 7175}, {7001, 2, 3804}};
    for (auto& c : cases) {
        cat->scripted["KYTDEFINEUSER"] = {c.rc, 0, 0};
        try {
            users->defineUser(user.get(), c.action);
            ADD_FAILURE() << c.rc;
        } catch (const TQException& e) {
            EXPECT_EQ(e.errorId(), c.message) << c.rc << " " << c.action;
            EXPECT_NE(std::string(e.text(0)).find("DAVE : new user"), std::string::npos) << e.text(0);
        }
    }
}

TEST_F(UserProceduresTest, WithDomainsOnAnUnknownDomainIsRefused) {
    withDomains();
    auto user = newUser("ERIN", "");
    user->setDomainName("Nowhere");
    // With domains off the same name would be sent as code 1000. With them on it raises, and the
    // count below shows that this happens before the call.
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { users->defineUser(user.get(), 1); }), 4169u);
    EXPECT_EQ(countOf("KYTDEFINEUSER"), 0u);
}

TEST_F(UserProceduresTest, GroupsSendTheirMembersOnlyWhenAddingOrRemoving) {
    TQUserGroupDefKYT group(ds);
    group.setName("CREW");
    group.setDescription("crew");
    for (const char* id : {"BOB", "ALICE", "DAVE"}) {
        auto* member = new TQUserDefKYT(ds);
        member->setName(id);
        group.addUser(member);
    }
    users->defineUserGroup(&group, 1);
    auto sent = callsOf("KYTDEFINEGROUP").back();
    EXPECT_EQ(sentNumber(sent, 13), 2);   // no domain: the public one
    EXPECT_EQ(sentNumber(sent, 14), 3);
    std::vector<lsdouble::Element> block;
    std::string error;
    // Parameters 15 and 16 belong to one block and have to be decoded together.
    ASSERT_TRUE(lsdouble::readBlock(sent.params[14].input, sent.params[15].input, block, error)) << error;
    ASSERT_EQ(block.size(), 3u);
    // Members go out in the order they were added, so the second element is ALICE.
    EXPECT_EQ(block[1].id, 105);
    EXPECT_EQ(block[1].value, "ALICE");

    users->defineUserGroup(&group, 2);
    sent = callsOf("KYTDEFINEGROUP").back();
    EXPECT_EQ(sentNumber(sent, 14), 0);

    group.setDomainName("Nowhere");
    // Domains are off in this test, yet a group with an unknown domain is refused, unlike a user,
    // who falls back to the default.
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { users->defineUserGroup(&group, 2); }), 4169u);
    TQUserGroupDefKYT longName(ds);
    longName.setName(std::string(33, 'G').c_str());
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { users->defineUserGroup(&longName, 1); }), 591u);
    EXPECT_EQ(countOf("KYTDEFINEGROUP"), 2u);
}

TEST_F(UserProceduresTest, ListedUsersCarryResolvedNamesAndNoPassword) {
    auto listed = own<TQUserDefKYT>(users->listUserDefs());
    ASSERT_EQ(listed.size(), 2u);
    TQUserDefKYT& bob = *listed[0];
    EXPECT_EQ(bob.getName(), "BOB");
    EXPECT_EQ(bob.getUserPWD(), "");   // the server holds one; it is never handed out
    EXPECT_EQ(bob.getDomainName(), "SuperDomain");
    EXPECT_EQ(bob.getPrivSetName(), "READERS");
    EXPECT_EQ(bob.getDflItemACLName(), "DocACL");
    EXPECT_EQ(bob.getObjServerName(), "");   // codes 0: empty names, no failure
    EXPECT_EQ(bob.getCollName(), "");
    EXPECT_EQ(bob.getPwdExpire(), 0);
    TQUserDefKYT& alice = *listed[1];
    EXPECT_EQ(alice.getUserDN(), "cn=alice");
    EXPECT_GT(alice.getPwdExpire(), 0);
    // Copying a listed definition must not bring a password to light either.
    TQUserDefKYT copy(alice);
    EXPECT_EQ(copy.getUserPWD(), "");

    // A name without a match gives a null value, and a last argument of 9 gives the null type
    // code; neither raises.
    EXPECT_EQ(users->listRetrieveUsers("", "NOBODY", -1, 2).value(), nullptr);
    EXPECT_EQ(users->listRetrieveUsers("", "", -1, 9).typeCode(), TQAny::tc_null);
    long count = 0;
    std::unique_ptr<TQString[]> active(users->listActiveUserNames(count));
    ASSERT_EQ(count, 1);
    EXPECT_EQ(active[0], "BOB");
    // Parameter 11 tells the two listings apart: 1 asks for active users only, 0 for everybody.
    EXPECT_EQ(sentNumber(callsOf("KYTLISTUSER").back(), 11), 1);
    std::unique_ptr<TQString[]> all(users->listUserNames(count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(sentNumber(callsOf("KYTLISTUSER").back(), 11), 0);
    EXPECT_EQ(vlotest::errorOf<TQNotExistException>([&] { delete users->retrieveUserDef("NOBODY"); }), 3819u);
    cat->scripted["KYTLISTUSER"] = {7001, 0, 0};
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { delete users->listUserDefs(); }), 3811u);
}

TEST_F(UserProceduresTest, MembershipsAreReadWholeEvenForFullLengthNames) {
    const std::string full(32, 'Z');
    // A name of 32 characters is the longest allowed, so a reader that counts on a spare byte
    // after it would lose the row or cut the name.
    cat->userGroups.push_back({full, "full length", 2, {"BOB"}});
    auto groups = own<TQUserGroupDefKYT>(users->listGroupsForTheUser("BOB", 0));
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0]->getName(), "TEAM");
    EXPECT_EQ(groups[0]->getDomainName(), "Sales");
    ASSERT_NE(groups[1], nullptr);
    EXPECT_EQ(groups[1]->getName(), full.c_str());

    auto members = own<TQUserDefKYT>(users->listUsersInGroup("TEAM"));
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[1]->getName(), "BOB");
    // Both members come from a single call, not from one call for each.
    EXPECT_EQ(countOf("KYTLISTUSERSINGRP"), 1u);

    std::unique_ptr<TQUserGroupDefKYT> team(users->retrieveUserGroupDef("TEAM"));
    EXPECT_EQ(team->getUsers()->cardinality(), 2u);
    EXPECT_EQ(vlotest::errorOf<TQNotExistException>([&] { delete users->retrieveUserGroupDef("NONE"); }), 3820u);
    long count = 0;
    std::unique_ptr<TQString[]> names(users->listUserGroupNames("Sales", count));
    ASSERT_EQ(count, 1);
    EXPECT_EQ(names[0], "TEAM");
}

// ---------------------------------------------------------------- expiry

TEST(PasswordExpiry, EveryPeriodUpTo2036ReadsBackAsItself) {
    const TQDate today;
    const TQDate end(2036, 12, 31);
    long last = 0;
    // The loop has no bound of its own and ends once the computed date passes 2036. It starts from
    // the current date, so the number of periods tried depends on the day of the run.
    for (long days = 1;; ++days) {
        const TQString date = PUserMgmtImpKYT::expireDateOf(days, 0, today);
        if (TQDate(date).getYear() > 2036) break;
        ASSERT_EQ(PUserMgmtImpKYT::expireDurationOf(date, today), days) << date;
        last = days;
    }
    // Makes sure that the loop did not break off early and pass without testing much.
    EXPECT_GT(last, 3000);
}

TEST(PasswordExpiry, SpecialDatesAndRefusedParts) {
    const TQDate today(2024, 1, 15);
    // 16 days lead to January 31 and the other 14 to February 14. Month and day are written
    // without leading zeros.
    EXPECT_EQ(PUserMgmtImpKYT::expireDateOf(30, 0, today), "2024-2-14");
    EXPECT_EQ(PUserMgmtImpKYT::expireDateOf(0, 12, today), "2099-12-31");
    // A period of -2 stands for the second argument, the server's duration: 0 there means no
    // expiry, and 10 gives January 25. A period of 0 ignores it, as the 12 above shows.
    EXPECT_EQ(PUserMgmtImpKYT::expireDateOf(-2, 0, today), "2099-12-31");
    EXPECT_EQ(PUserMgmtImpKYT::expireDateOf(-2, 10, today), "2024-1-25");
    EXPECT_EQ(PUserMgmtImpKYT::expireDurationOf("2099-12-31", today), 0);
    EXPECT_EQ(PUserMgmtImpKYT::expireDurationOf("2099/12/31", today), 0);
    EXPECT_EQ(PUserMgmtImpKYT::expireDurationOf("2024-1-16", today), 1);
    // The day itself already counts as expired, so today and earlier dates both give -1, and 0 is
    // left to mean no expiry.
    EXPECT_EQ(PUserMgmtImpKYT::expireDurationOf("2024-1-15", today), -1);
    EXPECT_EQ(PUserMgmtImpKYT::expireDurationOf("2023-12-31", today), -1);
    // 366 and not 365, because February 29, 2024 lies in between.
    EXPECT_EQ(PUserMgmtImpKYT::expireDurationOf("2025-1-15", today), 366);
    for (const char* bad : {"2024-13-01", "2024-0-10", "2024-1-32", "99999-1-1", "", "garbage"})
        EXPECT_EQ(vlotest::errorOf<TQException>([&] { PUserMgmtImpKYT::expireDurationOf(bad, today); }), 397u) << bad;
}

TEST_F(UserProceduresTest, TheServersDurationIsReadOncePerObject) {
    cat->passwordDuration = 10;
    // -2 needs the server's duration and makes the one call. The two calls after it must manage
    // with the value already read.
    const TQString first = users->pswdExpireDate(-2);
    EXPECT_EQ(users->pswdExpireDurationTime(first), 10);
    users->pswdExpireDate(0);
    EXPECT_EQ(countOf("KYTLISTCNTRLPARM"), 1u);
}

}  // namespace
