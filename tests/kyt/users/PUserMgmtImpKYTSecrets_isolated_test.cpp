// A user's password and its Base64 text never reach a log line, whatever
// the level, whether the definition succeeds, fails at the server or is
// refused. Its own executable: it installs a capturing log factory for the
// whole process.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../acl/AccessFixture.h"
#include "CapturingLog.h"
#include "TQException.h"
#include "TQLogAccessor.h"
#include "TQUserDefKYT.h"

namespace {

vlotest::CapturingFactory factory;

class UserSecretsTest : public acltest::AccessTest {
protected:
    void SetUp() override {
        TQLogAccessor::setLogManagerFactory(&factory);
        AccessTest::SetUp();
    }
};

TEST_F(UserSecretsTest, NoPasswordOrItsBase64InAnyLogLine) {
    const std::string password = "Sup3rSecret-pw";
    const std::string encoded = kyttest::base64(password);
    const std::string refused(32, 'Q');
    factory.log.lines.clear();
    {
        TQUserDefKYT user(ds);
        user.setName("FRANK");
        user.setUserPWD(password.c_str());
        users->defineUser(&user, 1);
        cat->scripted["KYTDEFINEUSER"] = {7001, 0, 0};
        EXPECT_THROW(users->defineUser(&user, 2), TQException);
        user.setUserPWD(refused.c_str());
        EXPECT_THROW(users->defineUser(&user, 2), TQException);
        cat->scripted.clear();
        std::unique_ptr<tqCollection> listed(users->listUserDefs());
        for (auto* u : acltest::elementsOf<TQUserDefKYT>(listed.get())) delete u;
    }
    EXPECT_EQ(cat->lastPassword, password);
    ASSERT_FALSE(factory.log.lines.empty());
    for (const std::string& line : factory.log.lines)
        for (const std::string& secret : {password, encoded, refused, kyttest::base64(refused)})
            EXPECT_EQ(line.find(secret), std::string::npos) << secret << " in: " << line;
}

}  // namespace
