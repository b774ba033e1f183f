// The federated user and group definition operations as units of work:
// a user added into its groups, a failing call undoing all before it, and
// the password change of oneself and of another user.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "AccessControlDouble.h"
#include "FedMappingCatalog.h"
#include "PUserMgmtImpFed.h"
#include "TQAny.h"
#include "TQException.h"
#include "TQUserDataFed.h"
#include "TQUserGroupDataFed.h"
#include "TabraProcedures.h"
#include "tqCollection.h"
#include "tqIterator.h"
#include "RecordedCalls.h"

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

std::vector<std::string> callNames() {
    std::vector<std::string> out;
    for (const auto& c : tabracli::Procedures::calls())
        if (c.name.rfind("KYTDEFINE", 0) == 0) out.push_back(c.name);
    return out;
}

std::string actionOfLastUserCall() {
    const auto calls = tabracli::Procedures::calls();
    for (auto c = calls.rbegin(); c != calls.rend(); ++c)
        if (c->name == "KYTDEFINEUSER")
            for (const auto& p : c->params)
                if (p.number == 10) return p.input;
    return "";
}

class DefinitionOpsTest : public fedtest::FedMappingTest {
protected:
    std::shared_ptr<lsdouble::AccessCatalogue> server;
    std::unique_ptr<PUserMgmtImpFed> users;

    void SetUp() override {
        FedMappingTest::SetUp();
        lsdouble::AccessCatalogue c;
        c.domains = {{1, "PublicDomain", ""}, {2, "DefaultDomain", ""}};
        c.sets = {{6, "UserSet", "", {}, {2}}};
        lsdouble::DoubleUser self;
        self.id = "FEDADM";
        self.passwordMarker = "held";
        lsdouble::DoubleUser other;
        other.id = "OTHER";
        other.passwordMarker = "held";
        lsdouble::DoubleUser bare;
        bare.id = "BARE";
        c.users = {self, other, bare};
        server = lsdouble::addAccessControl(c);
        users = std::make_unique<PUserMgmtImpFed>(ds.get());
        tabracli::Procedures::clearCalls();
    }
    void TearDown() override {
        users.reset();
        FedMappingTest::TearDown();
    }
    bool hasUser(const std::string& id) {
        for (const auto& u : server->users)
            if (u.id == id) return true;
        return false;
    }
    TQUserDataFed* withGroups(const char* name) {
        auto* user = new TQUserDataFed(name);
        user->setUserPWD("pw-eight");
        for (const char* g : {"G43", "G44"}) {
            TQAny element(static_cast<void*>(new TQUserGroupDataFed(g)));
            user->getGroups()->addElement(element);
        }
        return user;
    }
};

TEST_F(DefinitionOpsTest, AddedUserJoinsItsGroups) {
    std::unique_ptr<TQUserDataFed> user(withGroups("NEWCOMER"));
    users->addUserDef(user.get());
    EXPECT_EQ(callNames(), (std::vector<std::string>{"KYTDEFINEUSER", "KYTDEFINEGROUP", "KYTDEFINEGROUP"}));
    EXPECT_TRUE(hasUser("NEWCOMER"));
    ASSERT_EQ(server->userGroups.size(), 2u);
    for (const auto& g : server->userGroups) EXPECT_EQ(g.members, (std::vector<std::string>{"NEWCOMER"})) << g.name;
    EXPECT_EQ(user->getPrivSetCode(), 6);
    EXPECT_STREQ(user->getDomainName(), "DefaultDomain");
}

TEST_F(DefinitionOpsTest, AFailingCallUndoesTheWholeOperation) {
    server->scripted["KYTDEFINEGROUP"] = {7015, 0, 0};
    std::unique_ptr<TQUserDataFed> user(withGroups("DOOMED"));
    EXPECT_EQ(Raised([&] { users->addUserDef(user.get()); }).id, 2600u);
    server->scripted.clear();
    EXPECT_FALSE(hasUser("DOOMED"));
    EXPECT_TRUE(server->userGroups.empty());
}

TEST_F(DefinitionOpsTest, WorkflowIntegrationWithoutAConnectedServiceUndoesTheAdd) {
    fedtest::setOptions(2);
    catalogue()->commit();
    std::unique_ptr<TQUserDataFed> user(new TQUserDataFed("FLOWLESS"));
    user->setUserPWD("pw-eight");
    std::string text;
    try {
        users->addUserDef(user.get());
    } catch (const TQException& e) {
        text = e.text(0);
    }
    EXPECT_EQ(text.rfind("PAV2521A: Workflow service not available", 0), 0u) << text;
    EXPECT_FALSE(hasUser("FLOWLESS"));
}

TEST_F(DefinitionOpsTest, PasswordChangesOfOneselfAndOfAnother) {
    users->changePassword(" fedadm ", "new-own");
    EXPECT_EQ(actionOfLastUserCall(), "4");
    EXPECT_EQ(server->lastPassword, "new-own");
    users->changePassword("other", "new-other");
    EXPECT_EQ(actionOfLastUserCall(), "2");
    EXPECT_EQ(server->lastPassword, "new-other");

    tabracli::Procedures::clearCalls();
    EXPECT_EQ(Raised([&] { users->changePassword("other", std::string(32, 'z').c_str()); }).id, 583u);
    EXPECT_EQ(Raised([&] { users->changePassword("bare", "pw"); }).id, 2675u);
    EXPECT_EQ(Raised([&] { users->changePassword("other", ""); }).id, 2675u);
    EXPECT_EQ(Raised([&] { users->changePassword("ghost", "pw"); }).id, 2618u);
    EXPECT_TRUE(callNames().empty());

    users->delUserDef("OTHER");
    EXPECT_FALSE(hasUser("OTHER"));
}

TEST_F(DefinitionOpsTest, UpdatesMoveUsersBetweenGroupsButNeverOutOfThePublicOne) {
    std::unique_ptr<TQUserDataFed> user(withGroups("MOVER"));
    users->addUserDef(user.get());
    server->userGroups.push_back({"KYTPUBLC", "everyone", 2, {"MOVER"}});
    tabracli::Procedures::clearCalls();

    std::unique_ptr<TQUserDataFed> update(static_cast<TQUserDataFed*>(users->retrieveUserDef("MOVER")));
    TQAny keep(static_cast<void*>(new TQUserGroupDataFed("G43")));
    update->getGroups()->addElement(keep);
    users->updateUserDef(update.get());
    EXPECT_EQ(callNames(), (std::vector<std::string>{"KYTDEFINEUSER", "KYTDEFINEGROUP"}));
    for (const auto& g : server->userGroups) {
        const bool member = std::find(g.members.begin(), g.members.end(), "MOVER") != g.members.end();
        EXPECT_EQ(member, g.name != "G44") << g.name;
    }

    // A group updated to other members: the old ones leave, the new join.
    TQUserGroupDataFed group("G43");
    group.addUser(new TQUserDataFed("OTHER"));
    users->updateUserGroupDef(&group);
    std::unique_ptr<TQUserGroupDataFed> read(static_cast<TQUserGroupDataFed*>(users->retrieveUserGroupDef(" G43 ")));
    ASSERT_EQ(read->getUsers()->cardinality(), 1u);
    std::unique_ptr<tqIterator> it(read->getUsers()->createIterator());
    EXPECT_STREQ(static_cast<TQUserDataFed*>(it->next()->value())->getName(), "OTHER");
    EXPECT_EQ(read->isRetrieved(), 1);
    EXPECT_EQ(Raised([&] { users->retrieveUserGroupDef("NOGROUP"); }).id, 2599u);
}

}  // namespace
