#pragma once
// The same library server as ConnectTest, catalogued as an Oracle server:
// the connection goes through the OCI stand-in, whose calls reach the same
// canned handlers, and the logon answers database type 1.
#include "ConnectFixture.h"
#include "TabraDataSources.h"

namespace kyttest {

class OracleConnectTest : public ConnectTest {
protected:
    static constexpr const char* kOracleServerLine =
        "KYTSERVER=VLOLIB;KYTSERVERREPTYPE=ORACLE;KYTSCHEMA=KYTADMIN;KYTOSTYPE=LINUX";

    void SetUp() override {
        ConnectTest::SetUp();
        // An Oracle server logs the library-server user on to the database
        // itself, so the data source knows that user as well.
        tabracli::DataSources::create(
            {"VLOLIB", "lib.sqlite", {{"alice", "secret1", false}, {"bob", "bobpw", false}}, true, "ALICE"});
        writeServers(std::string(kOracleServerLine) + "\n");
        lsdouble::LogonAnswer answer;
        // The user arrives as given, not folded to upper case.
        answer.users = {{"BOB", {"bobpw", false}}, {"bob", {"bobpw", false}}, {"alice", {"secret1", false}}};
        answer.dbType = 1;
        lsdouble::addLogon(answer);
    }
};

}  // namespace kyttest
