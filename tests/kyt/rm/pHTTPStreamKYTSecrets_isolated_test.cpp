// Credentials, tokens and the outside password never reach a log line of
// an exchange, whatever the level. Its own executable: it installs a
// capturing log factory for the whole process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExchangeFixture.h"
#include "TQException.h"
#include "TQLogAccessor.h"
#include "CapturingLog.h"

namespace {

using vlotest::CapturingFactory;

CapturingFactory factory;

class SecretsTest : public rmtest::ExchangeTest {
protected:
    void SetUp() override {
        TQLogAccessor::setLogManagerFactory(&factory);
        ExchangeTest::SetUp();
    }
};

TEST_F(SecretsTest, NoCredentialTokenOrPasswordInAnyLogLine) {
    {
        auto s = exchange();
        s->setPassword("outside-pw-3");
        s->setTxToken("tx-token-44");
        store(*s, "abc", rmtest::Form::Memory);
        s->BuildStoreFrom();
        s->buildURL("retrieve", 1);
        s->BuildEndTrans(0);
        s->logReturnInfo();
        EXPECT_THROW(s->OpenFile(file("missing").c_str(), pHTTPStreamKYT::GENERIC_READ_ACCESS,
                                 pHTTPStreamKYT::OPEN_EXISTING_DISPOSITION, false),
                     TQException);
    }
    ASSERT_FALSE(factory.log.lines.empty());
    bool sawHeader = false;
    for (const std::string& line : factory.log.lines) {
        for (const char* secret : {"cm11c2VyOnJtcGFzcw==", "tok-secret-77", "outside-pw-3", "tx-token-44"})
            EXPECT_EQ(line.find(secret), std::string::npos) << secret << " in: " << line;
        if (line.find("authorization: Basic ********") != std::string::npos) sawHeader = true;
    }
    EXPECT_TRUE(sawHeader);  // the debug header was written, masked
}

}  // namespace
