// The federated user listing over the library server's access-control
// double: definitions with the names of their domains and privilege sets,
// one definition, bare names, and the password field that never enters a
// definition.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AccessControlDouble.h"
#include "FedMappingCatalog.h"
#include "PUserMgmtImpFed.h"
#include "TQAny.h"
#include "TQException.h"
#include "PVector.h"
#include "TQNLSKeywordDefKYT.h"
#include "TQUserDataFed.h"
#include "TQUserGroupDataFed.h"
#include "tqCollection.h"
#include "tqIterator.h"

namespace {

struct Raised {
    unsigned long id = 0;
    template <class F>
    explicit Raised(F&& call) {
        try {
            call();
        } catch (const TQException& e) {
            id = e.errorId();
        }
    }
};

class UserListingTest : public fedtest::FedMappingTest {
protected:
    std::shared_ptr<lsdouble::AccessCatalogue> server;
    std::unique_ptr<PUserMgmtImpFed> users;

    void SetUp() override {
        FedMappingTest::SetUp();
        lsdouble::AccessCatalogue c;
        c.domains = {{1, "PublicDomain", ""}, {2, "DefaultDomain", ""}};
        c.sets = {{11, "Readers", "", {}, {2}}};
        lsdouble::DoubleUser alice;
        alice.id = "ALICE";
        alice.description = "first";
        alice.domain = 2;
        alice.privilegeSet = 11;
        alice.expiry = "2099-12-31";
        alice.passwordMarker = "held-by-server";
        alice.dn = "cn=alice";
        lsdouble::DoubleUser bob;
        bob.id = "BOB";
        bob.domain = 9;
        bob.privilegeSet = 99;
        c.users = {alice, bob};
        server = lsdouble::addAccessControl(c);
        users = std::make_unique<PUserMgmtImpFed>(ds.get());
    }
    void TearDown() override {
        users.reset();
        FedMappingTest::TearDown();
    }
};

TEST_F(UserListingTest, DefinitionsWithDomainAndPrivilegeSetNames) {
    std::unique_ptr<tqCollection> list(static_cast<tqCollection*>(users->listRetrieveUsers("", "", -1, 1).value()));
    ASSERT_EQ(list->cardinality(), 2u);
    std::unique_ptr<tqIterator> it(list->createIterator());
    std::unique_ptr<TQUserDataFed> alice(static_cast<TQUserDataFed*>(it->next()->value()));
    std::unique_ptr<TQUserDataFed> bob(static_cast<TQUserDataFed*>(it->next()->value()));
    EXPECT_STREQ(alice->getUserName(), "ALICE");
    EXPECT_STREQ(alice->getDescription(), "first");
    EXPECT_STREQ(alice->getDomainName(), "DefaultDomain");
    EXPECT_STREQ(alice->getPrivSetName(), "Readers");
    EXPECT_EQ(alice->getPwdExpire(), 0);
    EXPECT_STREQ(alice->getUserDN(), "cn=alice");
    EXPECT_STREQ(alice->getUserPWD(), "");   // the server's password field stays on the server
    // Codes no list has give empty names; a NULL DN after one with a value
    // reads empty.
    EXPECT_STREQ(bob->getDomainName(), "");
    EXPECT_STREQ(bob->getPrivSetName(), "");
    EXPECT_STREQ(bob->getUserDN(), "");
}

TEST_F(UserListingTest, OneDefinitionNamesAndOtherModes) {
    std::unique_ptr<TQUserDataFed> one(static_cast<TQUserDataFed*>(users->listRetrieveUsers("", "BOB", -1, 2).value()));
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->getDomainId(), 9);
    EXPECT_EQ(users->listRetrieveUsers("", "NOBODY", -1, 2).value(), nullptr);

    std::unique_ptr<tqCollection> names(static_cast<tqCollection*>(users->listRetrieveUsers("", "", 2, 3).value()));
    ASSERT_EQ(names->cardinality(), 1u);
    std::unique_ptr<tqIterator> it(names->createIterator());
    std::unique_ptr<TQString> name(static_cast<TQString*>(it->next()->value()));
    EXPECT_STREQ(*name, "ALICE");

    EXPECT_EQ(users->listRetrieveUsers("", "", -1, 4).typeCode(), TQAny().typeCode());
    EXPECT_EQ(Raised([&] { users->listRetrieveUsers("", std::string(33, 'U').c_str(), -1, 2); }).id, 590u);
    server->scripted["KYTLISTUSER"] = {7015, 0, 0};
    EXPECT_EQ(Raised([&] { users->listRetrieveUsers("", "", -1, 3); }).id, 2603u);
}

}  // namespace

namespace {

lsdouble::DoubleUserGroup groupWith(const char* name, long domain, std::vector<std::string> members) {
    lsdouble::DoubleUserGroup group;
    group.name = name;
    group.domain = domain;
    group.members = std::move(members);
    return group;
}

std::vector<std::string> namesOf(TQString* array, const long& count) {
    std::vector<std::string> out;
    for (long i = 0; i < count; ++i) out.emplace_back(static_cast<const char*>(array[i]));
    delete[] array;
    return out;
}

TEST_F(UserListingTest, NameAndDefinitionListsOfOneDomainOrAll) {
    server->userGroups = {groupWith("STAFF", 2, {"ALICE", "GONE"}),
                          groupWith("ALL", 1, {})};
    long count = -1;
    EXPECT_EQ(namesOf(users->listUserNames(count), count), (std::vector<std::string>{"ALICE", "BOB"}));
    EXPECT_EQ(namesOf(users->listUserNames("DefaultDomain", count), count), (std::vector<std::string>{"ALICE"}));
    EXPECT_EQ(users->listUserNames("PublicDomain", count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(namesOf(users->listUserGroupNames("PublicDomain", count), count), (std::vector<std::string>{"ALL"}));
    // A domain the server does not know selects nothing, never everything.
    for (auto call : std::vector<std::function<void()>>{[&] { delete[] users->listUserNames("Nowhere", count); },
                                                        [&] { delete users->listUserDefs("Nowhere"); },
                                                        [&] { delete users->listUserGroupDefs("Nowhere"); }})
        EXPECT_EQ(Raised(call).id, 2655u);

    std::unique_ptr<tqCollection> defs(users->listUserDefs("DefaultDomain"));
    ASSERT_EQ(defs->cardinality(), 1u);
    std::unique_ptr<tqIterator> it(defs->createIterator());
    std::unique_ptr<TQUserDataFed> alice(static_cast<TQUserDataFed*>(it->next()->value()));
    EXPECT_STREQ(alice->getPrivSetName(), "Readers");

    // Members the server no longer defines are left out.
    std::unique_ptr<tqCollection> groups(users->listUserGroupDefs("DefaultDomain"));
    ASSERT_EQ(groups->cardinality(), 1u);
    std::unique_ptr<tqIterator> g(groups->createIterator());
    std::unique_ptr<TQUserGroupDataFed> staff(static_cast<TQUserGroupDataFed*>(g->next()->value()));
    EXPECT_EQ(staff->isRetrieved(), 1);
    ASSERT_EQ(staff->getUsers()->cardinality(), 1u);
    std::unique_ptr<tqIterator> m(staff->getUsers()->createIterator());
    EXPECT_STREQ(static_cast<TQUserDataFed*>(m->next()->value())->getName(), "ALICE");

    PVector* sets = users->listPrivSetKeywords();
    ASSERT_EQ(sets->size(), 1u);
    EXPECT_STREQ(static_cast<TQNLSKeywordDefKYT*>((*sets)[0])->getName(), "Readers");
    PUserMgmtImpFed::freePrivSetList(sets);
    PVector* domains = users->listAdminDomains();
    EXPECT_GE(domains->size(), 2u);
    PUserMgmtImpFed::freePrivSetList(domains);
}

}  // namespace
