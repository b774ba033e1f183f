// Passwords, the user token and the shared connect user never reach a log
// line, whatever the level. Its own executable: it installs a capturing log
// factory for the whole process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConnectFixture.h"
#include "TQException.h"
#include "TQLogAccessor.h"
#include "TQLogPriority_default.h"
#include "tqLog.h"
#include "tqLogException.h"
#include "tqLogManagerFactory.h"

namespace {

using P = TQLogPriority_default;

// Everything at every level, exceptions included.
class CapturingLog : public tqLog {
public:
    std::vector<std::string> lines;

    void fatal(const tqLogException& e) override { add(e); }
    void fatal(const char* t) override { add(t); }
    void error(const tqLogException& e) override { add(e); }
    void error(const char* t) override { add(t); }
    void perf(const char* t) override { add(t); }
    void info(const tqLogException& e) override { add(e); }
    void info(const char* t) override { add(t); }
    void trace_native_api(const tqLogException& e) override { add(e); }
    void trace_native_api(const char* t) override { add(t); }
    void trace_entry_exit(const tqLogException& e) override { add(e); }
    void trace_entry_exit(const char* t) override { add(t); }
    void trace(const tqLogException& e) override { add(e); }
    void trace(const char* t) override { add(t); }
    void debug(const tqLogException& e) override { add(e); }
    void debug(const char* t) override { add(t); }
    bool isEnabled_logging() override { return true; }
    bool isEnabled_fatal() override { return true; }
    bool isEnabled_error() override { return true; }
    bool isEnabled_perf() override { return true; }
    bool isEnabled_info() override { return true; }
    bool isEnabled_trace_native_api() override { return true; }
    bool isEnabled_trace_entry_exit() override { return true; }
    bool isEnabled_trace() override { return true; }
    bool isEnabled_debug() override { return true; }
    void forcedLog(int, const char* t) override { add(t); }

private:
    void add(const char* t) { lines.emplace_back(t != nullptr ? t : ""); }
    void add(const tqLogException& e) { lines.emplace_back(e.toString()); }
};

class CapturingFactory : public tqLogManagerFactory {
public:
    CapturingLog log;
    tqLog* makeLogManager(const char*) override { return &log; }
    tqLog* makeLogManager() override { return &log; }
};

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
