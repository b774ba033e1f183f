// The environment file's connect account leaves no copy behind in freed
// memory: no block freed while it is read holds the password, the account
// or its Base64 form, and the file is not read through a stdio stream. Its
// own executable: the probe replaces the global operator new and delete.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ConnectFixture.h"
#include "DatastoreAccess.h"
#include "FreedSecretsProbe.h"
#include "TempConfigTree.h"
#include "os/OsWipe.h"

namespace {

using Access = TQDatastoreKYTTestAccess;

class EnvSecretsTest : public ::testing::Test {
protected:
    vlotest::TempDir dir{"kytenvsec"};
    std::string env() const { return dir.file("vlokytenv.ini"); }
    std::string config() const {
        return "KYTSERVERSFILE=(" + dir.file("vlokytsrvs.ini") + ");KYTENVFILE=(" + env() + ")";
    }
};

TEST_F(EnvSecretsTest, NoCopyOfTheAccountIsFreedUnwiped) {
    struct Case {
        const char* name;
        std::string password;
    };
    const Case cases[] = {
        {"a password held in string storage", "Horse-Battery-Staple-4711"},
        {"a password short enough to sit inside a string", "pw-4711x"},
    };
    for (const Case& c : cases) {
        const std::string account = "envuser;" + c.password;
        const std::vector<std::string> secrets = {c.password, account, kyttest::base64(account)};
        vlotest::writeFile(env(), "OTHER=(" + kyttest::base64("x;y") + ")\n  VLOLIB=(" +
                                      kyttest::base64(account) + ")  \nLAST=(" + kyttest::base64("a;b") + ")\n");
        auto ds = std::make_unique<TQDatastoreKYT>(config().c_str());

        probe::arm(secrets);
        TQString password = Access::processKYTENV(*ds, "VLOLIB");
        const bool right = password == c.password.c_str();
        os::wipe(password);
        const int inStrings = probe::freedStringBlocksWithSecret();
        probe::disarm();

        EXPECT_TRUE(right) << c.name;
        EXPECT_EQ(Access::connectUserID(*ds), "envuser") << c.name;
        EXPECT_EQ(probe::freedWithSecret(), 0) << c.name << ": blocks freed holding the account";
        EXPECT_EQ(inStrings, 0) << c.name << ": freed string storage holding the account";
        EXPECT_EQ(probe::stdioOpens(), 0) << c.name << ": the file was read through a stdio stream";
    }
}

}  // namespace
