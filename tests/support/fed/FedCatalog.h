#pragma once
// The federated catalogue database as the federated connector's tests see
// it: a stand-in data source FEDDB whose tables (schema FEDADMIN) are made
// by running the catalogue's one definition (platform/fedcat/vlofedcat.sql,
// as vlofedadmin has it) through the SQL/CLI client, helpers that seed
// rows, and the configuration tree the connector reads (vloluenv.properties
// naming the folder of vlods.ini and vlofedenv.ini).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempConfigTree.h"

namespace fedtest {

inline constexpr const char* DATA_SOURCE = "FEDDB";
inline constexpr const char* SCHEMA = "FEDADMIN";
inline constexpr const char* USER = "fedadm";
inline constexpr const char* PASSWORD = "cat4logue";

// Runs `statements` on a fresh connection to `dataSource` and commits; a
// failing statement fails the test with the client's diagnostics.
void runStatements(const std::string& dataSource, const std::string& user, const std::string& password,
                   const std::vector<std::string>& statements);

// The SQLSTATE with which `statement` fails on the catalogue, "" when it
// succeeds (and is committed).
std::string failureState(const std::string& statement);

// One value of the first row of `query`, as text ("" with no row); the
// catalogue's own rows are checked through the client, never through the
// connector under test.
std::string queryText(const std::string& query);

// Catalogue rows. Every name goes through FANLSWORD (language "ENU").
void addWord(int type, long nlsId, const std::string& name, const std::string& description = "");
void addServerType(long serverType, const std::string& datastoreType, long descNlsId);
void addServer(long serverId, const std::string& name, long serverType, const std::string& connectString,
               long descNlsId);
void addUser(const std::string& longName, const std::string& userName, const std::string& storedPassword,
             int authority = 0);
void setOptions(long control);

// The stand-in registry in a folder of the test's own, data source FEDDB
// (user fedadm, schema FEDADMIN) with the catalogue tables, and the
// configuration tree with ORVANELUROOT exported. No procedures registered.
class FedCatalogTest : public ::testing::Test {
protected:
    vlotest::TempDir dir{"vlofed"};
    vlotest::TempConfigTree tree;

    void SetUp() override;
    void TearDown() override;

    // The folder named LUCFGDIR, without a trailing separator.
    std::string configDirectory() const;
    void writeServers(const std::string& content) const;       // vlods.ini
    void writeFedEnvironment(const std::string& content) const; // vlofedenv.ini
    // A vlods.ini line that catalogues FEDDB with schema FEDADMIN, local.
    static std::string localServerLine();

private:
    std::string _savedRoot;
    bool _hadRoot = false;
};

}  // namespace fedtest
