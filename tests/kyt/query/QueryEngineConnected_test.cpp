// The engine over a connected datastore and its own catalogue: the one-row
// table follows the version the library server reported at logon.
#include <gtest/gtest.h>

#include "../session/ConnectFixture.h"
#include "PQueryEngineKYT.h"
#include "TQDatastoreKYT.h"

namespace {
class ConnectedEngine : public kyttest::ConnectTest {
protected:
    // Scripts the version the server reports, logs on, and asks an engine of the given kind for
    // its one-row table.
    std::string oneRowTable(const char* version, short driverKind) {
        lsdouble::LogonAnswer answer;
        answer.users = {{"BOB", {"bobpw", false}}};
        answer.version = version;
        lsdouble::addLogon(answer);
        TQDatastoreKYT ds;
        ds.connect("VLOLIB", "bob", "bobpw", "");
        std::string table;
        {
            // The inner block ends the engine's life before the datastore it points to is
            // disconnected.
            KYTDBType kind(driverKind);
            PQueryEngineKYT qe(&ds, &kind);
            table = qe.getFictitiousTableName();
        }
        ds.disconnect();
        return table;
    }
};
}  // namespace

TEST_F(ConnectedEngine, OneRowTableByServerVersionAndKind) {
    EXPECT_EQ(oneRowTable("8.2.0.9", 0), "SYSORVANE.SYSDUMMY1");
    EXPECT_EQ(oneRowTable("8.2.0.9", 1), "DUAL");
    EXPECT_EQ(oneRowTable("8.3.0.0", 0), "KYTFICTITIOUS");
    EXPECT_EQ(oneRowTable("8.3.0.0", 1), "KYTFICTITIOUS");
}

TEST_F(ConnectedEngine, AnEngineMadeWithoutAKindTakesTheDatastores) {
    TQDatastoreKYT ds;
    ds.connect("VLOLIB", "bob", "bobpw", "");
    {
        // With a null kind the engine must take its type from the datastore, so ds has to be
        // connected first.
        PQueryEngineKYT qe(&ds, nullptr);
        EXPECT_EQ(qe.getDBType().getType(), KYTDBType::Tabra);
        EXPECT_STREQ(qe.getFictitiousTableName(), "KYTFICTITIOUS");
    }
    ds.disconnect();
}
