// A relational member reached through an ODBC driver manager whose driver
// answers an older version than the connector asks for (the manager warns
// at the connect, as it does for the SQL/CLI stand-in beside a member
// library server inside PostgreSQL): the connect is open and serves. In a
// process of its own, as the connector's SQL/CLI client is chosen once a
// process.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "FederatedFixture.h"

namespace e2efed {
namespace {

// Connects STAFFDB through the manager, runs a statement and disconnects
// in a folder of its own; 0 when all went through.
int connectThroughTheDriverManager() {
    char folder[] = "/tmp/vlo-e2efed-XXXXXX";
    if (mkdtemp(folder) == nullptr) return 2;
    const std::string dir = folder;
    setenv("TABRACLI_DATASOURCES", (dir + "/registry").c_str(), 1);
    int result = 0;
    if (!Federated::changeRegistry({"create", "STAFFDB", "staffdb.sqlite", "STAFF", kAdmin}, kPassword)) result = 2;
    std::ofstream(dir + "/odbcinst.ini") << "[Stand-in]\nDriver=" << VLO_E2E_STANDIN_CLIENT << "\n";
    std::ofstream(dir + "/odbc.ini") << "[STAFFDB]\nDriver=Stand-in\n";
    setenv("VLO_SQLCLI_LIBRARY", "libodbc.so.2", 1);
    setenv("ODBCSYSINI", dir.c_str(), 1);
    setenv("ODBCINI", (dir + "/odbc.ini").c_str(), 1);
    if (result == 0) {
        try {
            TQDatastoreTabra db;
            db.connect("STAFFDB", kAdmin, kPassword, "");
            if (db.isConnected() != 1) result = 3;
            delete db.execute("CREATE TABLE PAPERS(ID INTEGER NOT NULL PRIMARY KEY)", 4, nullptr);
            db.commit();
            db.disconnect();
        } catch (const TQExceptionBase& e) {
            std::fprintf(stderr, "the connector raised %lu: %s\n", e.errorId(),
                         e.textCount() > 0 ? static_cast<const char*>(e.text(0)) : "");
            result = 1;
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return result;
}

TEST(FederatedMembers, ARelationalMemberWhoseDriverTheManagerWarnsAboutConnectsAndServes) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(connectThroughTheDriverManager()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace e2efed
