// The federated environment file's connect account leaves no copy behind in
// freed memory, read from a file or from an address. Its own executable:
// the probe replaces the global operator new and delete.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FedAccess.h"
#include "FreedSecretsProbe.h"
#include "PBase64.h"
#include "TempConfigTree.h"
#include "os/OsWipe.h"

namespace {

using Access = TQDatastoreFedAccess;

std::string base64(const std::string& clear) {
    PBase64 b;
    return static_cast<const char*>(b.encode(clear.c_str()));
}

TEST(FedEnvSecretsTest, NoCopyOfTheAccountIsFreedUnwiped) {
    vlotest::TempDir dir{"fedenvsec"};
    const std::string password = "Horse-Battery-Staple-4711";
    const std::string account = "feduser;" + password;
    // The probe looks for the password, the decoded account and its encoded form, since the lookup
    // handles each of them on the way.
    const std::vector<std::string> secrets = {password, account, base64(account)};
    // The other entry and the blanks around the wanted one make the reader skip a line and trim,
    // steps that can leave extra copies.
    const std::string content = "OTHER=(" + base64("x;y") + ")\n  FEDDB=(" + base64(account) + ")  \n";
    vlotest::writeFile(dir.file("vlofedenv.ini"), content);
    vlotest::writeFile(dir.file("url/vlofedenv.ini"), content);
    struct Case {
        const char* name;
        std::string config;
    };
    const Case cases[] = {
        {"from a file", "FEDSERVERSFILE=(/s);FEDENVFILE=(" + dir.file("vlofedenv.ini") + ")"},
        {"from an address", "FEDSERVERSFILE=(/s);FEDENVURL=(file://" + dir.file("url/vlofedenv.ini") + ")"},
    };
    for (const Case& c : cases) {
        // The datastore is built before the probe is armed, so only the lookup is watched.
        auto ds = std::make_unique<TQDatastoreFed>(c.config.c_str());
        probe::arm(secrets);
        TQString found = Access::connectInfoText(*ds, "FEDDB");
        const bool right = found == password.c_str();
        // The result belongs to the test, which wipes it after the comparison. The checks wait
        // until the probe is disarmed, so that their own strings are not counted.
        os::wipe(found);
        const int inStrings = probe::freedStringBlocksWithSecret();
        probe::disarm();

        EXPECT_TRUE(right) << c.name;
        EXPECT_EQ(Access::connectInfoUserId(*ds), "feduser") << c.name;
        EXPECT_EQ(probe::freedWithSecret(), 0) << c.name << ": blocks freed holding the account";
        EXPECT_EQ(inStrings, 0) << c.name << ": freed string storage holding the account";
        // A stdio stream would keep file content in a buffer of its own, out of reach of a wipe.
        EXPECT_EQ(probe::stdioOpens(), 0) << c.name << ": read through a stdio stream";
    }
}

}  // namespace
