// Passwords, the user token and the shared connect user never reach a log
// line, whatever the level. Its own executable: it installs a capturing log
// factory for the whole process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CapturingLog.h"
#include "ConnectFixture.h"
#include "TQException.h"
#include "TQLogAccessor.h"
#include "TQLogPriority_default.h"

namespace {

using P = TQLogPriority_default;

using vlotest::CapturingFactory;

CapturingFactory factory;

class SecretsTest : public kyttest::ConnectTest {
protected:
    void SetUp() override {
        TQLogAccessor::setLogManagerFactory(&factory);
        ConnectTest::SetUp();
    }
};

TEST_F(SecretsTest, NoSecretInAnyLogLine) {
    {
        TQDatastoreKYT ds;
        ds.connect("VLOLIB", "bob", "bobpw", "");   // through the shared connect user
        EXPECT_EQ(ds.isConnected(), 1);
        EXPECT_THROW(ds.changePassword("BOB", "wrongold", "newpw1"), TQLogonFailure);
        ds.disconnect();
    }
    {
        TQDatastoreKYT ds;
        EXPECT_THROW(ds.connect("VLOLIB", "bob", "badpw", "LANG=DEU"), TQLogonFailure);
    }
    ASSERT_FALSE(factory.log.lines.empty());
    bool sawLogon = false;
    for (const std::string& line : factory.log.lines) {
        for (const char* secret : {"bobpw", "badpw", "secret1", "wrongold", "newpw1", "TOKEN-0001"})
            EXPECT_EQ(line.find(secret), std::string::npos) << secret << " in: " << line;
        EXPECT_EQ(line.find(kyttest::base64("alice;secret1")), std::string::npos) << line;
        if (line.find("userToken = ") != std::string::npos) sawLogon = true;
    }
    EXPECT_TRUE(sawLogon);   // the debug entry of logon was written, masked
}

}  // namespace
