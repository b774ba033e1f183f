// The pool manager is one per process and reads ORVANELUROOT once it
// succeeds: this suite has an executable of its own.
#include "TQPoolManagerTabra.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "TQException.h"
#include "TQHandle.h"
#include "TQPoolTabra.h"
#include "TQPropertyPoolTabra.h"
#include "TabraFixture.h"

namespace {

using tabratest::TabraTest;

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(TQPropertyPoolTabra, ReadsNameValueLinesOnce) {
    vlotest::TempDir dir("vlopoolini");
    const std::string file = dir.file("settings.ini");
    writeFile(file,
              "  # a comment\n"
              "  MinPoolSize  =  3  \n"
              "MinPoolSize=9\n"
              "=nameless\n"
              "no equals sign\n"
              "a=b=c\n"
              "Empty=\n");
    TQPropertyPoolTabra settings(file.c_str());
    const std::string listing = dir.file("listing.txt");
    settings.list(listing.c_str());
    EXPECT_EQ(readFile(listing), "-- listing properties --\n");  // nothing read yet

    EXPECT_STREQ(settings.getProperty("MinPoolSize"), "3");
    EXPECT_STREQ(settings.getProperty("a"), "b=c");
    EXPECT_STREQ(settings.getProperty("Empty"), "");
    EXPECT_STREQ(settings.getProperty("minpoolsize"), "0");
    EXPECT_STREQ(settings.getProperty("Missing"), "0");
    settings.list(listing.c_str());
    EXPECT_EQ(readFile(listing), "-- listing properties --\nMinPoolSize=3\nMinPoolSize=9\na=b=c\nEmpty=\n");

    TQPropertyPoolTabra copy;
    copy = settings;
    EXPECT_STREQ(copy.getProperty("a"), "b=c");

    TQPropertyPoolTabra missing(dir.file("none.ini").c_str());
    try {
        missing.getProperty("x");
        FAIL();
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 352u);
        EXPECT_NE(std::string(e.text(0)).find(dir.file("none.ini")), std::string::npos);
    }
    EXPECT_THROW(settings.list((dir.path() + "/no/such/dir/x").c_str()), TQUsageError);
}

class ManagerTest : public TabraTest {};

TEST_F(ManagerTest, IsMadeOnceTheSettingsCanBeReadAndPoolsPerDataSource) {
    unsetenv("ORVANELUROOT");
    try {
        TQPoolManagerTabra::getInstance();
        FAIL();
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 370u);
    }
    setenv("ORVANELUROOT", dir.path().c_str(), 1);
    try {
        TQPoolManagerTabra::getInstance();
        FAIL();
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 352u);
        EXPECT_NE(std::string(e.text(0)).find(dir.path() + "/lugmt/vlopooltabra.ini"), std::string::npos);
    }
    ASSERT_EQ(::system(("mkdir -p " + dir.path() + "/lugmt").c_str()), 0);
    writeFile(dir.path() + "/lugmt/vlopooltabra.ini", "MaxPoolSize=2\nAccessMode=readonly\n");
    TQPoolManagerTabra* manager = TQPoolManagerTabra::getInstance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(TQPoolManagerTabra::getInstance(), manager);
    EXPECT_STREQ(manager->poolConnectType(), "TABRA");

    TQHandle* first = manager->getConnection("TESTDB", "alice", "secret1");
    TQPoolTabra* pool = manager->getPool("TESTDB");
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->getMaxPoolSize(), 2);
    EXPECT_STREQ(pool->getTXNIsolation(), "DATABAE_DEFAULT");
    EXPECT_STREQ(pool->getAccessMode(), "readonly");
    manager->initConnections("TESTDB", "alice", "secret1", 1);
    try {
        delete manager->getConnection("TESTDB", "bob", "secret2");
        FAIL();
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 553u);
    }
    TQHandle* second = manager->getConnection("TESTDB", "alice", "secret1");
    manager->returnConnection("TESTDB", first);
    manager->returnConnection("TESTDB", second);

    // A data source whose first connection fails leaves no pool behind.
    EXPECT_THROW(delete manager->getConnection("NOSUCHDB", "alice", "secret1"), TQDatastoreAccessError);
    EXPECT_EQ(manager->getPool("NOSUCHDB"), nullptr);

    TQHandle stray(nullptr, "TABRA");
    struct Bad {
        const char* dataSource;
        TQHandle* handle;
        unsigned long id;
    };
    for (const Bad& bad : {Bad{"", &stray, 303}, Bad{"TESTDB", nullptr, 303}, Bad{"OTHER", &stray, 555}}) {
        try {
            manager->returnConnection(bad.dataSource, bad.handle);
            FAIL() << bad.dataSource;
        } catch (const TQUsageError& e) {
            EXPECT_EQ(e.errorId(), bad.id) << bad.dataSource;
        }
    }
    EXPECT_THROW(delete manager->getConnection(nullptr, "alice", "secret1"), TQUsageError);
}

}  // namespace
