// The datastore contract: connect and disconnect, refused logons, open
// cursors at disconnect, values refused rather than cut, and failed calls.
#include "DatastoreContract.h"

#include <string>

#include "ErrorOf.h"
#include "TQException.h"

using contract::DatastoreContract;

namespace {

using vlotest::errorOf;

// Whether `call` raised an exception of the system's tree.
template <class F>
bool raises(F&& call) {
    try {
        call();
    } catch (const TQException&) {
        return true;
    }
    return false;
}

}  // namespace

TEST_P(DatastoreContract, ConnectsDisconnectsAndConnectsAgain) {
    EXPECT_EQ(ds->isConnected(), 0);
    connect();
    EXPECT_EQ(ds->isConnected(), 1);
    EXPECT_EQ(ds->datastoreName(), "VLOLIB");
    GetParam().use(*ds);
    ds->disconnect();
    EXPECT_EQ(ds->isConnected(), 0);
    // A disconnected datastore refuses work instead of touching what it
    // released.
    EXPECT_TRUE(raises([&] { GetParam().use(*ds); }));
    connect();
    GetParam().use(*ds);
}

TEST_P(DatastoreContract, ARefusedLogonLeavesNothingConnected) {
    for (const char* password : {"wrong", ""}) {
        EXPECT_EQ(errorOf<TQLogonFailure>([&] { ds->connect("VLOLIB", "bob", password, ""); }), 394u) << password;
        EXPECT_EQ(ds->isConnected(), 0);
        if (!GetParam().connectionWhileDisconnected) {
            EXPECT_EQ(ds->connection(), nullptr);
        }
        EXPECT_TRUE(raises([&] { GetParam().use(*ds); }));
    }
    // The same object connects once the credentials are right.
    connect();
    GetParam().use(*ds);
}

TEST_P(DatastoreContract, DisconnectWithCursorsOpen) {
    connect();
    tqResultSetCursor* first = GetParam().openCursor(*ds);
    tqResultSetCursor* second = GetParam().openCursor(*ds);
    ds->disconnect();   // ASan reports a cursor freed twice, used after freeing, or leaked
    EXPECT_EQ(ds->isConnected(), 0);
    if (!GetParam().disconnectDeletesCursors) {
        EXPECT_EQ(first->isOpen(), 0);
        EXPECT_EQ(second->isOpen(), 0);
        delete first;
        delete second;
    }
    connect();
    GetParam().use(*ds);
}

TEST_P(DatastoreContract, ValuesAreRefusedRatherThanCut) {
    const size_t longest = GetParam().longestPassword;
    // The longest password reaches the server whole (and is wrong there);
    // one byte more is refused before anything is sent.
    EXPECT_EQ(errorOf<TQLogonFailure>([&] { ds->connect("VLOLIB", "bob", std::string(longest, 'p').c_str(), ""); }),
              394u);
    EXPECT_EQ(errorOf<TQUsageError>([&] {
                  ds->connect("VLOLIB", "bob", std::string(longest + 1, 'p').c_str(), "");
              }),
              303u);
    EXPECT_EQ(ds->isConnected(), 0);
    connect();
    GetParam().use(*ds);
}

TEST_P(DatastoreContract, AFailedCallLeavesTheObjectUsable) {
    connect();
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(raises([&] { GetParam().failingCall(*ds); })) << round;
        EXPECT_EQ(ds->isConnected(), 1);
        GetParam().use(*ds);
    }
    ds->disconnect();
    EXPECT_EQ(ds->isConnected(), 0);
}
