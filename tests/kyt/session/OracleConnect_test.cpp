#include <gtest/gtest.h>

#include "OracleConnectFixture.h"

namespace {

using OracleConnect = kyttest::OracleConnectTest;

// The logon answers database type 1 and the connection goes through the OCI
// stand-in.
TEST_F(OracleConnect, DatastoreConnectsAsAnOracleServer) {
    TQDatastoreKYT ds;
    ds.connect("VLOLIB", "bob", "bobpw", "");
    EXPECT_EQ(ds.getDBType(), 1);
    ds.disconnect();
}

}  // namespace
