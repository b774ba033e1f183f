// The federated user management's definition side over the library
// server's access-control double: names checked and upper-cased, changes
// reserved to administrators (one's own mappings excepted), the cached
// catalogue-wide listings answered as copies without passwords while the
// listings of one domain always ask the server.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AccessControlDouble.h"
#include "FedMappingCatalog.h"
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

namespace {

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

long callsOf(const std::string& procedure) {
    long n = 0;
    for (const auto& c : tabracli::Procedures::calls()) n += c.name == procedure ? 1 : 0;
    return n;
}

// "NAME:password" of each definition of a listing, which is deleted.
std::vector<std::string> users(tqCollection* list) {
    std::vector<std::string> out;
    if (list == nullptr) return out;
    std::unique_ptr<tqCollection> owned(list);
    std::unique_ptr<tqIterator> it(owned->createIterator());
    while (it->more() != 0) {
        std::unique_ptr<TQUserDataFed> user(static_cast<TQUserDataFed*>(it->next()->value()));
        out.push_back(std::string(user->getName()) + ":" + static_cast<const char*>(user->getUserPWD()));
    }
    return out;
}

class UserFacadeTest : public fedtest::FedMappingTest {
protected:
    std::shared_ptr<lsdouble::AccessCatalogue> server;
    std::unique_ptr<TQUserMgmtFed> facade;

    void SetUp() override {
        FedMappingTest::SetUp();
        lsdouble::AccessCatalogue c;
        c.domains = {{1, "PublicDomain", ""}, {2, "DefaultDomain", ""}, {5, "Sales", ""}};
        c.privileges = {{121, "P121", ""}, {150, "P150", ""}};
        c.sets = {{6, "UserSet", "", {121, 150}, {2}}};
        lsdouble::DoubleUser self, seller;
        self.id = "FEDADM";
        self.privilegeSet = 6;
        self.passwordMarker = "held";
        seller.id = "SELLER";
        seller.domain = 5;
        seller.privilegeSet = 6;
        lsdouble::DoubleUser quoted;
        quoted.id = "O'HARA";
        c.users = {self, seller, quoted};
        lsdouble::DoubleUserGroup staff;
        staff.name = "STAFF";
        staff.members = {"FEDADM"};
        lsdouble::DoubleUserGroup empty;
        empty.name = "EMPTY";
        c.userGroups = {staff, empty};
        server = lsdouble::addAccessControl(c);
        facade = std::make_unique<TQUserMgmtFed>(ds.get());
        tabracli::Procedures::clearCalls();
    }
    void TearDown() override {
        facade.reset();
        FedMappingTest::TearDown();
    }
    void administrator() {
        static_cast<PConnectHandleFed*>(ds->handle("DSFED")->handle())
            ->getGeneralPrivileges()
            ->addLast(reinterpret_cast<void*>(static_cast<intptr_t>(800)));
    }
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
    const std::vector<std::function<void()>> changes = {
        [&] { facade->add(static_cast<tqUserDef*>(&user)); },      [&] { facade->add(static_cast<tqUserGroupDef*>(&group)); },
        [&] { facade->update(static_cast<tqUserDef*>(&user)); },   [&] { facade->update(static_cast<tqUserGroupDef*>(&group)); },
        [&] { facade->delUser("SELLER"); },                        [&] { facade->delUserGroup("CREW"); },
        [&] { facade->addMapUser(others); },                       [&] { facade->updateMapUser(others); },
        [&] { delete facade->listMapUsers("SELLER"); },            [&] { facade->removeMapUser("acct", "MEMBERA"); },
        [&] { facade->addGroupMapping(groupMap); },                [&] { facade->setUserMappingEnable(1); }};
    for (size_t i = 0; i < changes.size(); ++i) EXPECT_EQ(Raised(changes[i]).id, 2402u) << i;
    EXPECT_EQ(callsOf("KYTDEFINEUSER") + callsOf("KYTDEFINEGROUP"), 0);
    EXPECT_EQ(server->users.size(), 3u);
    // One's own mappings stay open.
    delete facade->listMapUsers("fedadm");
}

TEST_F(UserFacadeTest, NamesAreUpperCasedAndChecked) {
    administrator();
    TQUserDataFed tooLong(std::string(33, 'u').c_str());
    EXPECT_EQ(Raised([&] { facade->add(static_cast<tqUserDef*>(&tooLong)); }).id, 590u);
    EXPECT_STREQ(tooLong.getName(), std::string(33, 'U').c_str());   // upper-cased although refused
    TQUserGroupDataFed longGroup(std::string(33, 'g').c_str());
    EXPECT_EQ(Raised([&] { facade->add(static_cast<tqUserGroupDef*>(&longGroup)); }).id, 591u);
    for (const char* bad : {"a*b", "O'HARA", "caf\xc3\xa9"}) {
        TQUserDataFed user(bad);
        EXPECT_EQ(Raised([&] { facade->add(static_cast<tqUserDef*>(&user)); }).id, 303u) << bad;
    }
    EXPECT_EQ(callsOf("KYTDEFINEUSER"), 0);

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
    EXPECT_EQ(users(facade->listUserDefs()), listed);
    EXPECT_EQ(users(facade->listUserDefs()), listed);
    EXPECT_EQ(callsOf("KYTLISTUSER") > 0, true);
    const long listingsBefore = callsOf("KYTLISTUSER");
    users(facade->listUserDefs());
    EXPECT_EQ(callsOf("KYTLISTUSER"), listingsBefore);   // answered from the cache

    // An added user joins the cache without its password.
    TQUserDataFed added("newcomer");
    added.setUserPWD("pw-eight");
    facade->add(static_cast<tqUserDef*>(&added));
    EXPECT_EQ(users(facade->listUserDefs()), (std::vector<std::string>{"FEDADM:", "SELLER:", "O'HARA:", "NEWCOMER:"}));
    ASSERT_NE(facade->getUser(" newcomer "), nullptr);
    EXPECT_STREQ(facade->getUser("NEWCOMER")->getUserPWD(), "");

    // One domain's users come from the server and leave the cache whole.
    EXPECT_EQ(users(facade->listUserDefs("Sales")), (std::vector<std::string>{"SELLER:"}));
    EXPECT_EQ(users(facade->listUserDefs()).size(), 4u);
    long count = 0;
    std::unique_ptr<TQString[]> sales(facade->listUserNames("Sales", count));
    EXPECT_EQ(count, 1);
    std::unique_ptr<TQString[]> all(facade->listUserNames(count));
    EXPECT_EQ(count, 4);

    facade->delUser("newcomer");
    EXPECT_EQ(facade->getUser("NEWCOMER"), nullptr);
    std::unique_ptr<TQString[]> left(facade->listUserNames(count));
    EXPECT_EQ(count, 3);

    facade->clearCache();
    const long beforeClear = callsOf("KYTLISTUSER");
    users(facade->listUserDefs());
    EXPECT_GT(callsOf("KYTLISTUSER"), beforeClear);
    setCaching(0);
    const long uncached = callsOf("KYTLISTUSER");
    users(facade->listUserDefs());
    EXPECT_GT(callsOf("KYTLISTUSER"), uncached);
}

TEST_F(UserFacadeTest, OnesOwnMappingNeedsNoAdministrator) {
    TQUserMapDataFed own;
    own.setFedUserName("fedadm");
    own.setMapServerName("MEMBERA");
    own.setMapUserName("member-account");
    own.setMapPassword("member-pw");
    std::unique_ptr<tqCollection> before(facade->listMapUsers());
    EXPECT_EQ(before->cardinality(), 0u);
    facade->addMapUser(own);   // one's own mapping: no administrator needed
    std::unique_ptr<tqCollection> after(facade->listMapUsers());
    ASSERT_EQ(after->cardinality(), 1u);
    std::unique_ptr<tqIterator> it(after->createIterator());
    std::unique_ptr<TQUserMapDataFed> map(static_cast<TQUserMapDataFed*>(it->next()->value()));
    EXPECT_STREQ(map->getMapUserName(), "member-account");
}

TEST_F(UserFacadeTest, MembersChangeInOneSendingAndQuotesTravelAsTheyAre) {
    administrator();
    const char* twice[] = {"seller", "fedadm"};
    EXPECT_EQ(Raised([&] { facade->addUsersToGroup("staff", twice, 2); }).id, 2601u);
    EXPECT_EQ(Raised([&] { facade->removeFromGroup("staff", "seller"); }).id, 2602u);
    EXPECT_EQ(callsOf("KYTDEFINEGROUP"), 0);

    const char* names[] = {"seller", "o'hara"};
    const Raised r([&] { facade->addUsersToGroup("staff", names, 2); });
    EXPECT_EQ(r.id, 0u) << r.text;
    EXPECT_EQ(server->userGroups[0].members, (std::vector<std::string>{"FEDADM", "SELLER", "O'HARA"}));
    const Raised r2([&] { facade->removeFromGroup("staff", "o'hara"); });
    EXPECT_EQ(r2.id, 0u) << r2.text;
    long count = -1;
    std::unique_ptr<TQString[]> members(facade->listGroupUsers("staff", count));
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(members[0], "FEDADM");
    EXPECT_EQ(facade->getAccessLevel(ds->userName()), 1);
    std::unique_ptr<TQCommonPrivilege> common(facade->getCommonPrivilege(""));
    ASSERT_NE(common, nullptr);
    EXPECT_EQ(common->checkAuthorization(121), 2);
    EXPECT_EQ(common->checkAuthorization(150), 2);
    EXPECT_EQ(common->checkAuthorization(122), 0);
    EXPECT_EQ(Raised([&] { facade->getGroupCoordinator("STAFF"); }).id, 482u);
}

TEST_F(UserFacadeTest, AGroupDefinitionListsItsMembersOnceWhileCaching) {
    TQUserGroupDataFed staff(ds.get());
    staff.setUserGroupName("STAFF");
    std::unique_ptr<tqCollection> first(staff.listUsers());
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->cardinality(), 1u);
    {
        std::unique_ptr<tqIterator> it(first->createIterator());
        delete static_cast<TQUserDataFed*>(it->next()->value());   // the caller's copy
    }
    const long asked = callsOf("KYTLISTUSERSINGRP");
    long count = -1;
    std::unique_ptr<TQString[]> names(staff.listUserNames(count));
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(names[0], "FEDADM");
    EXPECT_EQ(callsOf("KYTLISTUSERSINGRP"), asked);
    staff.clearCache();
    std::unique_ptr<TQString[]> again(staff.listUserNames(count));
    EXPECT_EQ(callsOf("KYTLISTUSERSINGRP"), asked + 1);

    TQUserGroupDataFed empty(ds.get());
    empty.setUserGroupName("EMPTY");
    EXPECT_EQ(empty.listUsers(), nullptr);
    count = -1;
    EXPECT_EQ(empty.listUserNames(count), nullptr);
    EXPECT_EQ(count, -1);

    setCaching(0);
    const long before = callsOf("KYTLISTUSERSINGRP");
    std::unique_ptr<TQString[]> uncached(staff.listUserNames(count));
    EXPECT_EQ(callsOf("KYTLISTUSERSINGRP"), before + 1);
}

}  // namespace
