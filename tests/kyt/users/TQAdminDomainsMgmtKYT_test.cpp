/*
 * Checks the management of administration domains against a server double: adding, listing and
 * deleting domains, and moving users and groups between them. Each test works through one
 * management object built on a session with domains switched on, and compares the double's
 * catalogue before and after. Recorded calls show whether a refused operation was stopped before
 * it reached the server. The last test holds on to the management object across a disconnect and a
 * new connect.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../acl/AccessFixture.h"
#include "DefStore.h"
#include "ErrorOf.h"
#include "TQAdminDomainDefKYT.h"
#include "TQAdminDomainsMgmtKYT.h"
#include "RecordedCalls.h"

namespace {

// Administration domains on, with users whose sets and ACL are public, so
// that they may move between domains.
class DomainsTest : public acltest::AccessTest {
protected:
    defstore::DefStore store;
    std::unique_ptr<TQAdminDomainsMgmtKYT> domains;

    void SetUp() override {
        store.rms = {{1, "RMONE", "rm1.example.net", {}}};
        store.collections = {{1, 1, "COLL.ONE"}};
        store.install();
        acltest::AccessTest::SetUp();
        ds->disconnect();
        lsdouble::LogonAnswer answer;
        answer.systemFlags = 0x10;
        answer.users = {{"BOB", {"bobpw", false}}, {"alice", {"secret1", false}}};
        lsdouble::addLogon(answer);
        ds->connect("VLOLIB", "alice", "secret1", "");
        cat->sets.push_back({6, "PUBLICSET", "public set", {1}, {2}});
        cat->acls.push_back({3, "PublicACL", "public", 0, {}, {2}});
        // Users taken out of a domain end up in this one. The entry with code 0 below is there to
        // be left out of listings.
        cat->domains.push_back({4, "DefaultDomain", "default"});
        cat->domains.push_back({0, "NoCode", "listed with code 0"});
        for (auto& u : cat->users) {
            u.privilegeSet = 6;
            u.grantSet = 6;
            u.defaultACL = 3;
        }
        lsdouble::keywordsFollow(cat);
        domains = std::make_unique<TQAdminDomainsMgmtKYT>(ds);
        // Calls made by the set-up are forgotten, so the counts in the tests start at zero.
        tabracli::Procedures::clearCalls();
    }
    void TearDown() override {
        // The management works through the session, so it is released before the base tear-down
        // ends that session.
        domains.reset();
        acltest::AccessTest::TearDown();
        defstore::DefStore::uninstall();
    }

    // The pointer leads into the catalogue's vector and is good only until that vector changes, so
    // it is looked up again for each check. An unknown id gives a null pointer.
    lsdouble::DoubleUser* userNamed(const std::string& id) {
        for (auto& u : cat->users)
            if (u.id == id) return &u;
        return nullptr;
    }
    lsdouble::DoubleDomain* domainNamed(const std::string& name) {
        for (auto& d : cat->domains)
            if (d.name == name) return &d;
        return nullptr;
    }
};

TEST_F(DomainsTest, DomainsAreAddedWithTheServersCodeListedWithoutCodeZeroAndKeptWhileInUse) {
    TQAdminDomainDefKYT fresh(ds);
    fresh.setName("Research");
    fresh.setDescription("research");
    domains->add(&fresh);
    ASSERT_NE(domainNamed("Research"), nullptr);
    // add() writes the code given by the server back into the caller's object.
    EXPECT_EQ(fresh.getID(), domainNamed("Research")->code);

    long count = 0;
    std::unique_ptr<TQString[]> names(domains->listAdminDomainNames(count));
    std::vector<std::string> listed;
    for (long i = 0; i < count; ++i) listed.emplace_back(static_cast<const char*>(names[i]));
    // Five of the six domains appear, in catalogue order: "NoCode" is missing because its code is
    // 0.
    EXPECT_EQ(listed, (std::vector<std::string>{"SuperDomain", "PublicDomain", "Sales", "DefaultDomain", "Research"}));

    // Sales holds ALICE, TEAM, sets and ACLs: it stays, and says why.
    try {
        domains->del("Sales");
        ADD_FAILURE();
    } catch (const TQException& e) {
        EXPECT_EQ(e.errorId(), 558u);
        EXPECT_NE(std::string(e.text(0)).find("Sales"), std::string::npos);
    }
    EXPECT_NE(domainNamed("Sales"), nullptr);
    // The one call is the earlier add. A domain in use is refused before any delete is sent.
    EXPECT_EQ(countOf("KYTDEFINEDOMAIN"), 1u);

    EXPECT_EQ(vlotest::errorOf<TQNotExistException>([&] { domains->del("Nowhere"); }), 4169u);
    EXPECT_EQ(countOf("KYTDEFINEDOMAIN"), 1u);
    domains->del(&fresh);
    EXPECT_EQ(domainNamed("Research"), nullptr);
}

TEST_F(DomainsTest, UsersAndGroupsMoveKeepingTheirPasswordsAndLeaveToTheDefaultDomains) {
    // Kept as a copy, because the user's record is rewritten by the moves. An unchanged marker
    // afterwards shows that a move does not overwrite the password.
    const std::string marker = userNamed("BOB")->passwordMarker;
    const char* bob[] = {"BOB"};
    domains->addUserNames("Sales", bob, 1);
    EXPECT_EQ(userNamed("BOB")->domain, 3);
    EXPECT_EQ(userNamed("BOB")->passwordMarker, marker);
    domains->removeUserNames("Sales", bob, 1);
    EXPECT_EQ(userNamed("BOB")->domain, 4);   // "DefaultDomain"
    EXPECT_EQ(userNamed("BOB")->passwordMarker, marker);

    const char* team[] = {"TEAM"};
    domains->removeGroupNames("Sales", team, 1);
    // Groups leave to another place than users do: code 2 here, code 4 for BOB above.
    EXPECT_EQ(cat->userGroups[0].domain, 2);   // "PublicDomain"

    // Every name is resolved first: one unknown group moves nobody.
    const char* mixed[] = {"TEAM", "NOSUCHGROUP"};
    tabracli::Procedures::clearCalls();
    EXPECT_EQ(vlotest::errorOf<TQException>([&] { domains->addGroupNames("Sales", mixed, 2); }), 3820u);
    EXPECT_EQ(cat->userGroups[0].domain, 2);
    EXPECT_EQ(countOf("KYTDEFINEGROUP"), 0u);
    const std::string longName(33, 'G');
    const char* tooLong[] = {"TEAM", longName.c_str()};
    // 33 characters are one too many for a group name. The valid "TEAM" ahead of it is not moved
    // either, as the count below shows.
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { domains->addGroupNames("Sales", tooLong, 2); }), 303u);
    EXPECT_EQ(countOf("KYTDEFINEGROUP"), 0u);
}

// Resource managers and collections are no domain members here: the slots
// answer without raising, send nothing, and leave the domain deletable.
TEST_F(DomainsTest, ResourceManagerAndCollectionSlotsDoNothing) {
    // The calls go through the base interface, so the overrides are reached as any holder of that
    // type would reach them.
    tqAdminDomainsMgmt* slots = domains.get();
    const char* names[] = {"RMONE", "COLL.ONE"};
    tabracli::Procedures::clearCalls();
    // names + 1 with a count of 1 passes just the second entry, "COLL.ONE".
    slots->addResourceMgrNames("Sales", names, 1);
    slots->addSMSCollectionNames("Sales", names + 1, 1);
    slots->removeResourceMgrNames("Sales", names, 1);
    slots->removeSMSCollectionNames("Sales", names + 1, 1);
    // 7 is a marker value: the listings return a null pointer and must leave the count as it was.
    long count = 7;
    EXPECT_EQ(slots->listResourceMgrNames("Sales", count), nullptr);
    EXPECT_EQ(count, 7);
    EXPECT_EQ(slots->listSMSCollectionNames("Sales", count), nullptr);
    EXPECT_EQ(count, 7);
    EXPECT_TRUE(tabracli::Procedures::calls().empty());

    TQAdminDomainDefKYT fresh(ds);
    fresh.setName("Storage");
    domains->add(&fresh);
    EXPECT_EQ(domains->isDomainEmpty("Storage"), 1);
    domains->del("Storage");
    EXPECT_EQ(domainNamed("Storage"), nullptr);
}

}  // namespace

namespace {

// A disconnect frees the connect handle and the session's definition with
// its user and authorization managements: a held domain management refuses
// until the next connect and then works through the new session's.
TEST_F(DomainsTest, AfterDisconnectItRefusesAndAfterANewConnectItServesAgain) {
    long count = 0;
    // Shows that the object works while connected, so the refusals below are due to the
    // disconnect.
    delete[] domains->listAdminDomainNames(count);
    ds->disconnect();
    const char* bob[] = {"BOB"};
    TQAdminDomainDefKYT fresh(ds);
    fresh.setName("Research");
    // Each entry is run on its own, so one that fails to raise does not hide the others. Listings
    // delete their result in case one is returned after all.
    const std::vector<std::function<void()>> calls = {
        [&] { delete[] domains->listAdminDomainNames(count); },
        [&] { domains->add(&fresh); },
        [&] { domains->addUserNames("Sales", bob, 1); },
        [&] { delete[] domains->listACLNames("Sales", count); },
        [&] { delete[] domains->listUserNames("Sales", count); },
    };
    for (size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(vlotest::errorOf<TQDatastoreError>(calls[i]), 310u) << "call " << i;

    ds->connect("VLOLIB", "alice", "secret1", "");
    // The same management object and the same definition are used again. The refused add has left
    // the definition fit for use.
    domains->add(&fresh);
    EXPECT_NE(domainNamed("Research"), nullptr);
    domains->addUserNames("Sales", bob, 1);
    EXPECT_EQ(userNamed("BOB")->domain, 3);
    std::unique_ptr<TQString[]> names(domains->listUserNames("Sales", count));
    EXPECT_GT(count, 0);
}

}  // namespace
