// The checks of a federated user definition before it reaches the server:
// domain and privilege set completed and checked against each other, the
// password rules (the server's password is never read back, only whether
// it holds one), the super-workflow privilege and the workflow service.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "AccessControlDouble.h"
#include "FedMappingCatalog.h"
#include "PConnectHandleFed.h"
#include "PUserMgmtImpFed.h"
#include "TQException.h"
#include "TQUserDataFed.h"
#include "TQUserGroupDataFed.h"
#include "tqService.h"
#include "tqServiceMgr.h"

namespace {

struct Raised {
    unsigned long id = 0;
    std::string text;
    bool raised = false;
    template <class F>
    explicit Raised(F&& call) {
        try {
            call();
        } catch (const TQException& e) {
            raised = true;
            id = e.errorId();
            text = e.text(0);
        }
    }
};

// A workflow service whose connection a test sets.
class FakeWorkflowService : public tqService {
public:
    FakeWorkflowService() : tqService("ZOPA", "WFFAKE") {}
    int connected = 0;
    int isConnected() override { return connected; }
};

class UserChecksTest : public fedtest::FedMappingTest {
protected:
    std::shared_ptr<lsdouble::AccessCatalogue> server;
    std::unique_ptr<PUserMgmtImpFed> users;

    void SetUp() override {
        FedMappingTest::SetUp();
        lsdouble::AccessCatalogue c;
        c.domains = {{1, "PublicDomain", ""}, {2, "DefaultDomain", ""}, {3, "SuperDomain", ""}, {4, "Sales", ""}};
        c.privileges = {{1, "SystemSuperDomainAdmin", ""}, {2, "ItemRead", ""}, {3, " wfSuperWorkflowPriv ", ""}};
        c.sets = {{6, "UserSet", "", {2}, {2}}, {1, "SuperSet", "", {1}, {3}}, {7, "PublicSet", "", {2, 3}, {1}}};
        lsdouble::DoubleUser alice;
        alice.id = "ALICE";
        alice.privilegeSet = 7;
        alice.passwordMarker = "held";
        lsdouble::DoubleUser sys;
        sys.id = "SYSU";
        sys.privilegeSet = 404;
        c.users = {alice, sys};
        server = lsdouble::addAccessControl(c);
        users = std::make_unique<PUserMgmtImpFed>(ds.get());
    }
    void TearDown() override {
        users.reset();
        FedMappingTest::TearDown();
    }
    void domainsOn(bool on) {
        auto* handle = static_cast<PConnectHandleFed*>(ds->handle("DSFED")->handle());
        handle->setSystemFlags(on ? 0x10 : 0);
    }
};

TEST_F(UserChecksTest, DomainAndPrivilegeSetCompleted) {
    domainsOn(true);
    TQUserDataFed bare("CAROL");
    users->validateDomains(&bare);
    EXPECT_STREQ(bare.getDomainName(), "DefaultDomain");
    EXPECT_EQ(bare.getDomainId(), 2);
    EXPECT_EQ(bare.getPrivSetCode(), 6);
    EXPECT_STREQ(bare.getPrivSetName(), "UserSet");

    // A set of PublicDomain passes in every domain; one of another domain
    // only there.
    for (const char* domain : {"Sales", "DefaultDomain", "SuperDomain"}) {
        TQUserDataFed user("DAN");
        user.setDomainName(domain);
        user.setPrivSetName("PublicSet");
        EXPECT_FALSE(Raised([&] { users->validateDomains(&user); }).raised) << domain;
        EXPECT_EQ(user.getPrivSetCode(), 7);
    }
    TQUserDataFed misplaced("ERIN");
    misplaced.setDomainName("Sales");
    misplaced.setPrivSetName("UserSet");
    EXPECT_EQ(Raised([&] { users->validateDomains(&misplaced); }).id, 2616u);
    TQUserDataFed unknown("FRED");
    unknown.setDomainName("Sales");
    unknown.setPrivSetName("NoSuchSet");
    EXPECT_EQ(Raised([&] { users->validateDomains(&unknown); }).id, 582u);

    domainsOn(false);
    TQUserDataFed super("GINA");
    super.setPrivSetName("SuperSet");
    users->validateDomains(&super);
    EXPECT_STREQ(super.getDomainName(), "SuperDomain");
    EXPECT_EQ(super.getDomainId(), 0);
    EXPECT_EQ(super.getPrivSetCode(), 1);

    TQUserGroupDataFed group("STAFF");
    users->validateGroupDomain(&group);
    EXPECT_STREQ(group.getDomainName(), "PublicDomain");
    EXPECT_EQ(group.getDomainId(), 1);
}

TEST_F(UserChecksTest, PasswordRules) {
    TQUserDataFed user("NEWBIE");
    user.setUserPWD(std::string(31, 'p').c_str());
    EXPECT_FALSE(Raised([&] { users->validatePswd(&user, 1); }).raised);
    user.setUserPWD(std::string(32, 'p').c_str());
    EXPECT_EQ(Raised([&] { users->validatePswd(&user, 1); }).id, 583u);
    user.setUserPWD("");
    EXPECT_EQ(Raised([&] { users->validatePswd(&user, 1); }).id, 582u);
    user.setUserPWD("fine");
    user.setPwdExpire(65536);
    EXPECT_EQ(Raised([&] { users->validatePswd(&user, 1); }).id, 585u);

    // A retrieved user updated unchanged keeps the server's password.
    TQUserDataFed alice("ALICE");
    EXPECT_FALSE(Raised([&] { users->validatePswd(&alice, 2); }).raised);
    // A password where the server holds none is refused; so is a system
    // password over one the server holds.
    TQUserDataFed sys("SYSU");
    sys.setUserPWD("newpass");
    EXPECT_EQ(Raised([&] { users->validatePswd(&sys, 2); }).id, 2675u);
    alice.setSysPswd(1);
    EXPECT_EQ(Raised([&] { users->validatePswd(&alice, 2); }).id, 2675u);
}

TEST_F(UserChecksTest, WorkflowPrivilegeAndService) {
    TQUserDataFed alice("ALICE");
    EXPECT_EQ(users->hasSuperWorkflowPriv(&alice), 1);
    TQUserDataFed sys("SYSU");   // its set does not exist
    EXPECT_EQ(users->hasSuperWorkflowPriv(&sys), 0);
    EXPECT_EQ(Raised([&] { users->getGroupCoordinator("STAFF"); }).id, 482u);

    const Raised none([&] { users->getWFService(); });
    EXPECT_TRUE(none.raised);
    EXPECT_EQ(none.id, 0u);
    EXPECT_EQ(none.text.rfind("PAV2521A: Workflow service not available", 0), 0u) << none.text;
    auto service = std::make_unique<FakeWorkflowService>();
    const TQString id = ds->serviceMgr()->registerService(service.get());
    EXPECT_TRUE(Raised([&] { users->getWFService(); }).raised);   // registered, not connected
    service->connected = 1;
    EXPECT_EQ(users->getWFService(), service.get());
    ds->serviceMgr()->unregisterService(id);
}

}  // namespace
