// The call interface's connections over the Tabra driver plug-in: driver
// loading, the stored credentials, connect-string quoting, connection
// attributes and cataloguing through tabracmd. Connect failures and the
// schema statement are in the two-driver suite (DriverConnect_test).
#include <dirent.h>
#include <sys/stat.h>

#include <string>

#include "DbciFixture.h"
#include "PClsEnv.h"
#include "TQException.h"

using namespace dbcitest;

namespace {

// The directory entries for REMOTEDB on a node of the given system type.
KYT::CatalogInfo remoteCatalogInfo(const char* osType) {
    KYT::CatalogInfo info;
    info.serverName = "REMOTEDB";
    info.hostName = "db.example";
    info.port = "50000";
    info.remoteDatabase = "REMOTEDB";
    info.nodeName = "NODE1";
    info.osType = osType;
    return info;
}

}  // namespace

TEST(KYTConnectionLoading, UnknownKindIsRefused) {
    try {
        KYT::Connection c(static_cast<KYT::DBType>(7), "X", "");
        FAIL() << "no exception";
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 303u);
        // The call interface's locations name its files "vlodbci/<file>", without the suffix.
        EXPECT_STREQ(e.locationAtIndex(0)->fileName(), "vlodbci/KYTConnection");
    }
}

TEST_F(DbciTest, StoredCredentialsFollowSuccessfulOpensOnly) {
    KYT::Connection c(KYT::DB_TABRA, "TESTDB", "conn string");
    EXPECT_EQ(c.getUserName(), nullptr);
    EXPECT_EQ(c.getPassword(), nullptr);
    EXPECT_STREQ(c.getDBName(), "TESTDB");
    EXPECT_STREQ(c.getConnectionString(), "conn string");
    EXPECT_EQ(c.getDBType(), KYT::DB_TABRA);
    EXPECT_THROW(c.open("alice", "wrong", nullptr), TQDatastoreAccessError);
    EXPECT_EQ(c.getUserName(), nullptr);
    c.open("alice", "secret1", nullptr);
    EXPECT_STREQ(c.getUserName(), "alice");
    EXPECT_STREQ(c.getPassword(), "secret1");
    c.close();
    EXPECT_THROW(c.open("bob", "x", nullptr), TQDatastoreAccessError);
    EXPECT_STREQ(c.getUserName(), "alice");

    // disconnect drops the driver connection; reopen makes and opens a new one.
    c.disconnect();
    EXPECT_FALSE(c.isConnected());
    c.reopen();
    EXPECT_TRUE(c.isConnected());
    EXPECT_TRUE(c.isOpen());
    c.reopen();   // already open: nothing to do
    EXPECT_TRUE(c.isOpen());
}

TEST_F(DbciTest, ChangedPasswordIsTheOneReopenUses) {
    KYT::Connection c(KYT::DB_TABRA, "TESTDB", "");
    c.open("alice", "secret1", "secret2");
    EXPECT_STREQ(c.getPassword(), "secret2");
    c.disconnect();
    c.reopen();
    EXPECT_TRUE(c.isOpen());
}

TEST_F(DbciTest, ConnectStringValuesCannotAddKeys) {
    tabracli::DataSources::create({"QUOTED", "q.sqlite", {{"carol", "pa;ss}{word", false}}, true, ""});
    KYT::Connection c(KYT::DB_TABRA, "QUOTED", "");
    c.open("carol", "pa;ss}{word", nullptr);
    EXPECT_TRUE(c.isOpen());
    c.close();
    // A user name that tries to replace the data source stays one value.
    KYT::Connection d(KYT::DB_TABRA, "QUOTED", "");
    EXPECT_THROW(d.open("carol;DSN=TESTDB;UID=alice;PWD=secret1", "x", nullptr), TQDatastoreAccessError);
    // Too long for the connect string: refused, never cut.
    EXPECT_THROW(d.open("carol", std::string(300, 'p').c_str(), nullptr), TQUsageError);
}

TEST_F(DbciTest, IsolationLevelsAndAutoCommit) {
    for (unsigned level = 0; level < 4; ++level) conn->setIsolationLevel(level);
    try {
        conn->setIsolationLevel(4);
        FAIL() << "no exception";
    } catch (const TQDatastoreAccessError& e) {
        EXPECT_EQ(e.errorId(), 394u);
        EXPECT_EQ(e.errorCode(), 0);
        EXPECT_STREQ(e.errorState(), "");
    }
    // Auto-commit off (the default): work is undone by rollback.
    exec("CREATE TABLE T(A INTEGER)");
    conn->commit();
    exec("INSERT INTO T VALUES (1)");
    conn->rollback();
    KYT::Statement count(*conn, "SELECT COUNT(*) FROM T", nullptr);
    count.execute();
    KYT::ResultSet rs;
    KYT::ResultSetList list(rs);
    count.bind(list);
    ASSERT_TRUE(list.next());
    long n = -1;
    rs.bind(1, n);
    ASSERT_TRUE(rs.next());
    EXPECT_EQ(n, 0);
}

TEST_F(DbciTest, CatalogDatabaseRunsTabracmdAndTheAliasConnects) {
    tabracli::DataSources::create({"REMOTEDB", "remote.sqlite", {{"alice", "secret1", false}}, false, ""});
    KYT::Connection c(KYT::DB_TABRA, "REMOTEDB", "");
    long code = 0;
    try {
        c.open("alice", "secret1", nullptr);
    } catch (const TQDatastoreAccessError& e) {
        code = e.errorCode();
    }
    ASSERT_FALSE(c.isDBCataloged(code));
    KYT::CatalogInfo info = remoteCatalogInfo("QOR");
    c.catalogDatabase(&info);
    c.open("alice", "secret1", nullptr);
    EXPECT_TRUE(c.isOpen());

    // The command processor's output is kept in a directory of our own.
    std::string logs;
    if (DIR* d = opendir(dir.path().c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name).rfind("vlodcat.", 0) == 0) logs = dir.file(e->d_name);
        closedir(d);
    }
    ASSERT_FALSE(logs.empty());
    struct stat st;
    ASSERT_EQ(stat(logs.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_NE(vlotest::readFile(logs + "/vlodcat3.log").find("completed successfully"), std::string::npos);

    auto commands = tabracli::DataSources::recordedCommands();
    ASSERT_EQ(commands.size(), 4u);   // the dcs command runs for QOR
    EXPECT_EQ(commands[2], (std::vector<std::string>{"tabracmd", "/c", "/w", "/i", "tabra", "catalog", "database",
                                                     "REMOTEDB", "as", "REMOTEDB", "at", "node", "NODE1",
                                                     "AUTHENTICATION", "DCS"}));

    // A value that could end the command or add another is refused before
    // anything runs.
    info.nodeName = "N1; rm -rf /";
    EXPECT_THROW(c.catalogDatabase(&info), TQUsageError);
    EXPECT_EQ(tabracli::DataSources::recordedCommands().size(), 4u);

    // A command that fails is reported.
    info.nodeName = "NODE2";
    info.osType = "LINUX";
    info.remoteDatabase = "UNKNOWNDB";
    EXPECT_THROW(c.catalogDatabase(&info), TQDatastoreAccessError);
}

// An installed tree need not have its program folder on PATH: the command
// processor is also found in the folder beside the libraries' (here the
// build tree's bin/ beside lib/).
TEST_F(DbciTest, CatalogDatabaseFindsTabracmdBesideTheLibrariesWithoutPath) {
    tabracli::DataSources::create({"REMOTEDB", "remote.sqlite", {{"alice", "secret1", false}}, false, ""});
    const std::string savedPath = getenv("PATH");
    setenv("PATH", dir.path().c_str(), 1);   // holds no tabracmd
    KYT::Connection c(KYT::DB_TABRA, "REMOTEDB", "");
    KYT::CatalogInfo info = remoteCatalogInfo("LINUX");
    c.catalogDatabase(&info);
    setenv("PATH", savedPath.c_str(), 1);
    EXPECT_EQ(tabracli::DataSources::recordedCommands().size(), 3u);
    c.open("alice", "secret1", nullptr);
    EXPECT_TRUE(c.isOpen());
}
