// Writing federated users and groups through KYTDEFINEUSER and
// KYTDEFINEGROUP: the password's Base64 field, the refusals before
// anything is sent, the members as elements 105, and the messages of the
// server's return codes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "AccessControlDouble.h"
#include "FedMappingCatalog.h"
#include "PBase64.h"
#include "PUserMgmtImpFed.h"
#include "TQAny.h"
#include "TQException.h"
#include "TQUserDataFed.h"
#include "TQUserGroupDataFed.h"
#include "TabraProcedures.h"
#include "RecordedCalls.h"

namespace {

struct Raised {
    unsigned long id = 0;
    std::string name;
    template <class F>
    explicit Raised(F&& call) {
        try {
            call();
        } catch (const TQException& e) {
            id = e.errorId();
            name = e.name();
        }
    }
};

size_t callsOf(const std::string& procedure) {
    size_t n = 0;
    for (const auto& c : tabracli::Procedures::calls()) n += c.name == procedure ? 1 : 0;
    return n;
}

const tabracli::RecordedParam* lastParam(const std::string& procedure, int number) {
    static std::vector<tabracli::CallRecord> calls;
    calls = tabracli::Procedures::calls();
    for (auto c = calls.rbegin(); c != calls.rend(); ++c)
        if (c->name == procedure)
            for (const auto& p : c->params)
                if (p.number == number) return &p;
    return nullptr;
}

class DefineTest : public fedtest::FedMappingTest {
protected:
    std::shared_ptr<lsdouble::AccessCatalogue> server;
    std::unique_ptr<PUserMgmtImpFed> users;

    void SetUp() override {
        FedMappingTest::SetUp();
        lsdouble::AccessCatalogue c;
        c.domains = {{1, "PublicDomain", ""}, {2, "DefaultDomain", ""}};
        server = lsdouble::addAccessControl(c);
        users = std::make_unique<PUserMgmtImpFed>(ds.get());
        tabracli::Procedures::clearCalls();
    }
    void TearDown() override {
        users.reset();
        FedMappingTest::TearDown();
    }
};

TEST_F(DefineTest, PasswordTravelsBase64InItsFieldAndLongOnesNeverLeave) {
    const std::string password(31, 'k');
    TQUserDataFed user("HANK");
    user.setUserPWD(password.c_str());
    user.setPrivSetCode(6);
    users->defineUser(&user, 1);
    catalogue()->commit();
    EXPECT_EQ(server->lastPassword, password);
    EXPECT_EQ(server->lastExpiry, "2099-12-31");
    const tabracli::RecordedParam* field = lastParam("KYTDEFINEUSER", 19);
    ASSERT_NE(field, nullptr);
    PBase64 encoder;
    const std::string encoded = static_cast<const char*>(encoder.encode(password.c_str()));
    ASSERT_EQ(field->input.size(), 48u);
    EXPECT_EQ(field->input.substr(0, encoded.size()), encoded);
    EXPECT_EQ(field->input.substr(encoded.size()), std::string(48 - encoded.size(), '\0'));

    tabracli::Procedures::clearCalls();
    user.setUserPWD(std::string(32, 'k').c_str());
    for (short action : {short(1), short(2), short(4)})
        EXPECT_EQ(Raised([&] { users->defineUser(&user, action); }).id, 583u) << action;
    EXPECT_EQ(callsOf("KYTDEFINEUSER"), 0u);

    TQUserDataFed elsewhere("IVY");
    elsewhere.setUserPWD("pw");
    elsewhere.setDomainName("Nowhere");
    EXPECT_EQ(Raised([&] { users->defineUser(&elsewhere, 1); }).id, 2655u);
    TQUserDataFed longName(std::string(33, 'N').c_str());
    EXPECT_EQ(Raised([&] { users->defineUser(&longName, 1); }).id, 590u);
    EXPECT_EQ(callsOf("KYTDEFINEUSER"), 0u);
}

TEST_F(DefineTest, ReturnCodesOfUserAndGroupCalls) {
    TQUserDataFed user("JO");
    user.setUserPWD("pw");
    server->scripted["KYTDEFINEUSER"] = {7015, 0, 0};
    EXPECT_EQ(Raised([&] { users->defineUser(&user, 1); }).id, 2616u);
    EXPECT_EQ(Raised([&] { users->defineUser(&user, 4); }).id, 2619u);   // one's own password too
    server->scripted.clear();

    TQUserGroupDataFed group("CREW");
    server->scripted["KYTDEFINEGROUP"] = {7027, 0, 0};
    const Raised exists([&] { users->defineUserGroup(&group, 3); });
    EXPECT_EQ(exists.id, 2614u);
    EXPECT_EQ(exists.name, "TQAlreadyExistException");
    server->scripted["KYTDEFINEGROUP"] = {7015, 0, 0};
    EXPECT_EQ(Raised([&] { users->defineUserGroup(&group, 2); }).id, 2598u);
}

TEST_F(DefineTest, GroupMembersTravelAsElements) {
    TQUserGroupDataFed group("CREW");
    group.addUser(new TQUserDataFed("KIM"));
    group.addUser(new TQUserDataFed("LEE"));
    users->defineUserGroup(&group, 1);
    catalogue()->commit();
    ASSERT_EQ(server->userGroups.size(), 1u);
    EXPECT_EQ(server->userGroups[0].members, (std::vector<std::string>{"KIM", "LEE"}));
    EXPECT_EQ(server->userGroups[0].domain, 2);

    TQUserGroupDataFed nameless("CREW");
    nameless.addUser(new TQUserDataFed(""));
    EXPECT_EQ(Raised([&] { users->defineUserGroup(&nameless, 3); }).id, 2671u);
    TQUserGroupDataFed elsewhere("CREW2");
    elsewhere.setDomainName("Nowhere");
    EXPECT_EQ(Raised([&] { users->defineUserGroup(&elsewhere, 1); }).id, 2655u);
    EXPECT_EQ(Raised([&] { TQUserGroupDataFed g(std::string(33, 'G').c_str()); users->defineUserGroup(&g, 1); }).id,
              591u);
}

}  // namespace
