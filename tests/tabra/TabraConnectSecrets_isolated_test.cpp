// A connect of the relational datastore leaves no copy of its password
// behind in freed memory: the connect string it reads (its native connect
// text holds a key of its own here) and the connect text it builds go
// wiped, through the connect and the disconnect. Its own executable: the
// probe replaces the global operator new and delete.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FreedSecretsProbe.h"
#include "TQDatastoreTabra.h"
#include "TQException.h"
#include "TabraFixture.h"

namespace {

class TabraConnectSecretsTest : public tabratest::TabraTest {};

TEST_F(TabraConnectSecretsTest, ConnectAndDisconnectFreeNoSecretUnwiped) {
    const std::string password = "Horse-Battery-Staple-4711";
    const std::string nativeKey = "Native-Token-0815-Native";
    createSource(password);
    const std::vector<std::string> secrets = {password, nativeKey};
    const std::string connectString = "NATIVECONNECTSTRING=(APPTOKEN=" + nativeKey + ");SCHEMA=ALICE";
    // The database client's stand-in keeps what it is sent as a real client
    // would.
    probe::skipFreesWithin({"libtabracli.so"});
    auto ds = std::make_unique<TQDatastoreTabra>("DSNAME=TESTDB;AUTOCOMMIT=OFF");
    probe::arm(secrets);
    try {
        ds->connect("TESTDB", "alice", password.c_str(), connectString.c_str());
    } catch (const TQExceptionBase& e) {
        ADD_FAILURE() << e.name() << " " << e.errorId() << " " << e.text(0);
    }
    const bool connected = ds->isConnected() == 1;
    if (connected) ds->disconnect();
    ds.reset();
    const int inStrings = probe::freedStringBlocksWithSecret();
    probe::disarm();
    EXPECT_TRUE(connected);
    EXPECT_EQ(probe::freedWithSecret(), 0) << "blocks freed holding a secret";
    EXPECT_EQ(inStrings, 0) << "freed string storage holding a secret";
}

}  // namespace
