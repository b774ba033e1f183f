// A session's passwords leave no copy behind in freed memory: a connect
// through the environment file's shared account, a logon that sets a new
// password and the disconnects free no block that still holds a password,
// the shared account or its Base64 form. Its own executable: the probe
// replaces the global operator new and delete.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ConnectFixture.h"
#include "FreedSecretsProbe.h"
#include "TQException.h"

namespace {

class ConnectSecretsTest : public kyttest::ConnectTest {};

TEST_F(ConnectSecretsTest, ConnectLogonWithANewPasswordAndDisconnectFreeNoSecretUnwiped) {
    const std::vector<std::string> secrets = {"secret1", "alice;secret1", kyttest::base64("alice;secret1"), "bobpw",
                                              "Fresh-pw-4711"};
    struct Step {
        const char* what;
        const char* user;
        const char* password;
        const char* options;
    } steps[] = {
        {"through the shared account", "bob", "bobpw", ""},
        {"with a new password", "BOB", "bobpw", "NPWD=Fresh-pw-4711"},
    };
    // The database client's and the library server's stand-ins keep what
    // they are sent as a real client and server would.
    probe::skipFreesWithin({"libtabracli.so", "libvlolibserver.so"});
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        auto ds = std::make_unique<TQDatastoreKYT>();
        probe::arm(secrets);
        try {
            ds->connect("VLOLIB", s.user, s.password, s.options);
        } catch (const TQExceptionBase& e) {
            ADD_FAILURE() << e.name() << " " << e.errorId() << " " << e.text(0);
        }
        const bool connected = ds->isConnected() == 1;
        ds->disconnect();
        ds.reset();
        const int inStrings = probe::freedStringBlocksWithSecret();
        probe::disarm();
        EXPECT_TRUE(connected);
        EXPECT_EQ(probe::freedWithSecret(), 0) << "blocks freed holding a password";
        EXPECT_EQ(inStrings, 0) << "freed string storage holding a password";
    }
}

}  // namespace
