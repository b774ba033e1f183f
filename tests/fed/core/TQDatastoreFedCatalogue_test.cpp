// Opening the catalogue connection at connect: a catalogue database this
// client does not know is catalogued from its remote server-list entry with
// tabracmd before one more attempt, and the client's refusals become the
// federated connector's exceptions, by account.
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "ErrorOf.h"
#include "FedAccess.h"
#include "FedCatalog.h"
#include "LibraryServerDouble.h"
#include "os/OsFault.h"
#include "PBase64.h"
#include "TQDatastoreFed.h"
#include "TQException.h"
#include "TabraDataSources.h"
#include "TabraFaults.h"
#include "TabraProcedures.h"

#ifndef VLO_TEST_BIN_DIR
#error "the build names the folder of tabracmd"
#endif

namespace {

using Commands = std::vector<std::vector<std::string>>;

std::vector<std::string> command(std::vector<std::string> words) {
    std::vector<std::string> argv{"tabracmd", "/c", "/w", "/i", "tabra"};
    argv.insert(argv.end(), words.begin(), words.end());
    return argv;
}

class FedCatalogueTest : public fedtest::FedCatalogTest {
protected:
    void SetUp() override {
        FedCatalogTest::SetUp();
        _savedPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
        const char* tmp = std::getenv("TMPDIR");
        _hadTmp = tmp != nullptr;
        if (_hadTmp) _savedTmp = tmp;
        setenv("PATH", (std::string(VLO_TEST_BIN_DIR) + ":" + _savedPath).c_str(), 1);
        setenv("TMPDIR", dir.path().c_str(), 1);
        // The catalogue database exists, but this client has not catalogued it.
        tabracli::DataSources::create(
            {fedtest::DATA_SOURCE, "feddb.sqlite", {{fedtest::USER, fedtest::PASSWORD, false}}, false, fedtest::SCHEMA});
        lsdouble::addLogon(lsdouble::LogonAnswer{});
        lsdouble::addLogoff();
    }
    void TearDown() override {
        setenv("PATH", _savedPath.c_str(), 1);
        if (_hadTmp) setenv("TMPDIR", _savedTmp.c_str(), 1);
        else unsetenv("TMPDIR");
        FedCatalogTest::TearDown();
    }

    // A remote entry of FEDDB under server authentication.
    void writeRemote(const std::string& host, const std::string& osType = "LNX") const {
        writeServers(std::string("FEDSERVER=FEDDB;FEDSCHEMA=") + fedtest::SCHEMA +
                     ";FEDDBAUTH=SERVER;FEDREMOTE=TRUE;FEDHOSTNAME=" + host +
                     ";FEDPORT=50000;FEDREMOTEDB=FEDDB;FEDNODENAME=NODE7;FEDOSTYPE=" + osType + "\n");
    }

    static std::string explicitAccount() {
        return std::string("SQLUID=") + fedtest::USER + ";SQLPWD=" + fedtest::PASSWORD;
    }

    // The private folders the logs of each cataloguing went to.
    std::vector<std::string> logFolders() const {
        std::vector<std::string> out;
        if (DIR* d = opendir(dir.path().c_str())) {
            while (dirent* e = readdir(d))
                if (std::string(e->d_name).rfind("vlodcat.", 0) == 0) out.push_back(dir.file(e->d_name));
            closedir(d);
        }
        return out;
    }

private:
    std::string _savedPath, _savedTmp;
    bool _hadTmp = false;
};

TEST_F(FedCatalogueTest, AnUncataloguedDatabaseIsCataloguedAndTheRetryConnects) {
    writeRemote("db.example");
    const char* const accounts[] = {"explicit", "own"};
    for (const char* account : accounts) {
        tabracli::DataSources::create({fedtest::DATA_SOURCE, "feddb.sqlite",
                                       {{fedtest::USER, fedtest::PASSWORD, false}}, false, fedtest::SCHEMA});
        const size_t before = tabracli::DataSources::recordedCommands().size();
        TQDatastoreFed ds;
        const std::string connectString = std::string(account) == "own" ? "" : explicitAccount();
        try {
            ds.connect("FEDDB", fedtest::USER, fedtest::PASSWORD, connectString.c_str());
        } catch (const TQException& e) {
            FAIL() << account << ": " << e.errorId() << " " << e.text(0);
        }
        EXPECT_EQ(ds.isConnected(), 1) << account;
        const Commands all = tabracli::DataSources::recordedCommands();
        const Commands ran(all.begin() + static_cast<long>(before), all.end());
        EXPECT_EQ(ran, (Commands{command({"catalog", "tcpip", "node", "NODE7", "remote", "db.example", "server",
                                          "50000", "ostype", "LNX"}),
                                 command({"catalog", "database", "FEDDB", "as", "FEDDB", "at", "node", "NODE7"}),
                                 command({"catalog", "system", "odbc", "data", "source", "FEDDB"})}))
            << account;
        ds.disconnect();
    }
    // Each cataloguing kept its logs, under their own names, in a folder only
    // this user can enter.
    const std::vector<std::string> folders = logFolders();
    ASSERT_EQ(folders.size(), 2u);
    for (const std::string& folder : folders) {
        struct stat st;
        ASSERT_EQ(stat(folder.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
        for (const char* log : {"vlodcat1.log", "vlodcat3.log", "vlodcat4.log"})
            EXPECT_NE(vlotest::readFile(folder + "/" + log).find("completed successfully"), std::string::npos)
                << folder << "/" << log;
        EXPECT_NE(stat((folder + "/vlodcat2.log").c_str(), &st), 0);
    }
}

TEST_F(FedCatalogueTest, AQORHostAlsoCataloguesItsDcsDatabase) {
    writeRemote("db.example", "QOR");
    TQDatastoreFed ds;
    ds.connect("FEDDB", fedtest::USER, fedtest::PASSWORD, explicitAccount().c_str());
    EXPECT_EQ(ds.isConnected(), 1);
    const Commands ran = tabracli::DataSources::recordedCommands();
    ASSERT_EQ(ran.size(), 4u);
    EXPECT_EQ(ran[1], command({"catalog", "dcs", "database", "FEDDB", "as", "FEDDB"}));
    EXPECT_EQ(ran[2], command({"catalog", "database", "FEDDB", "as", "FEDDB", "at", "node", "NODE7", "AUTHENTICATION",
                               "DCS"}));
    ds.disconnect();
}

// An entry that is missing, not remote, or holds a value that a command line
// could read as more than one word runs no command: the failure of the first
// attempt is reported as it came.
TEST_F(FedCatalogueTest, NoUsableEntryRunsNothing) {
    const std::string notRemote = std::string("FEDSERVER=FEDDB;FEDSCHEMA=") + fedtest::SCHEMA +
                                  ";FEDDBAUTH=SERVER;FEDREMOTE=FALSE;FEDOSTYPE=LNX\n";
    const std::string blankHost = "db host.example";
    struct Case { const char* name; std::string servers; };
    writeRemote(blankHost);
    std::vector<Case> cases;
    cases.push_back({"host with a blank", ""});
    cases.push_back({"not remote", notRemote});
    cases.push_back({"missing", "FEDSERVER=OTHERDB;FEDSCHEMA=X;FEDREMOTE=FALSE;FEDOSTYPE=LNX\n"});
    for (const Case& c : cases) {
        if (!c.servers.empty()) writeServers(c.servers);
        TQDatastoreFed ds;
        try {
            ds.connect("FEDDB", fedtest::USER, fedtest::PASSWORD,
                       (std::string("SCHEMA=FEDADMIN;") + explicitAccount() + ";DBAUTH=SERVER").c_str());
            ADD_FAILURE() << c.name << ": connected";
        } catch (const TQDatabaseLogonFailure& e) {
            EXPECT_EQ(e.errorId(), 394u) << c.name;
            EXPECT_EQ(e.errorCode(), -1013) << c.name;
            EXPECT_STREQ(e.errorState(), "08001") << c.name;
            EXPECT_NE(std::string(e.text(0)).find("not catalogued"), std::string::npos) << e.text(0);
            EXPECT_EQ(std::string(e.text(0)).find(fedtest::PASSWORD), std::string::npos) << e.text(0);
        }
        EXPECT_EQ(ds.isConnected(), 0) << c.name;
        EXPECT_EQ(TQDatastoreFedAccess::catalogueConnected(ds), 0) << c.name;
        EXPECT_TRUE(tabracli::DataSources::recordedCommands().empty()) << c.name;
    }
    EXPECT_TRUE(logFolders().empty());
}

// Cataloguing never fails connect by itself: without a private folder for
// the logs nothing runs and the retry reports what it meets; a command
// processor that cannot be started is passed over and the others run.
TEST_F(FedCatalogueTest, CataloguingThatCannotRunIsPassedOver) {
    writeRemote("db.example");
    const std::string account = explicitAccount() + ";DBAUTH=SERVER";
    os::failNext(os::Call::makeTempDirectory, ENOSPC);
    TQDatastoreFed ds;
    try {
        ds.connect("FEDDB", fedtest::USER, fedtest::PASSWORD, account.c_str());
        ADD_FAILURE() << "connected without cataloguing";
    } catch (const TQDatabaseLogonFailure& e) {
        EXPECT_EQ(e.errorId(), 394u);
        EXPECT_EQ(e.errorCode(), -1013);
    }
    EXPECT_TRUE(tabracli::DataSources::recordedCommands().empty());

    os::failNext(os::Call::startProgram, EAGAIN);
    ds.connect("FEDDB", fedtest::USER, fedtest::PASSWORD, account.c_str());
    EXPECT_EQ(ds.isConnected(), 1);
    const Commands ran = tabracli::DataSources::recordedCommands();
    ASSERT_EQ(ran.size(), 2u);
    EXPECT_EQ(ran[0][5], "catalog");
    EXPECT_EQ(ran[0][6], "database");
    ds.disconnect();
}

// The client's refusals of the first attempt, by account: an expired
// password stops every account, the user's own account falls back to the
// shared one on anything else, and a refused shared account is reported at
// once, never catalogued.
TEST_F(FedCatalogueTest, RefusalsByAccount) {
    writeRemote("db.example");
    PBase64 base64;
    writeFedEnvironment(std::string("FEDDB=(") +
                        static_cast<const char*>(
                            base64.encode((std::string(fedtest::USER) + ";" + fedtest::PASSWORD).c_str())) +
                        ")\n");
    struct Case {
        const char* name;
        const char* state;
        int code;
        const char* message;
        bool ownAccount;
        const char* raised;  // "" when the connect succeeds
        unsigned long id;
    };
    const char* const REASON_1 = "Security processing failed with reason \"1\" (password expired).";
    const char* const REASON_24 = "Security processing failed with reason \"24\".";
    const Case cases[] = {
        {"expired", "08004", -1404, "The password has expired.", false, "TQPasswordExpiredException", 586},
        {"expired, own", "08004", -1404, "The password has expired.", true, "TQPasswordExpiredException", 586},
        {"reason 1", "08001", -30082, REASON_1, false, "TQPasswordExpiredException", 586},
        {"reason 24", "08001", -30082, REASON_24, false, "TQDatabaseLogonFailure", 394},
        {"refused", "28000", -30082, REASON_24, false, "TQDatabaseLogonFailure", 394},
        {"access error", "HY001", -99, "No memory.", false, "TQDatastoreAccessError", 394},
        {"refused, own", "28000", -30082, REASON_24, true, "", 0},
        {"access error, own", "HY001", -99, "No memory.", true, "", 0},
    };
    for (const Case& c : cases) {
        tabracli::Faults::clear();
        tabracli::DataSources::create({fedtest::DATA_SOURCE, "feddb.sqlite",
                                       {{fedtest::USER, fedtest::PASSWORD, false}}, true, fedtest::SCHEMA});
        tabracli::Faults::failOnce("SQLDriverConnect", c.state, c.code, c.message);
        const size_t before = tabracli::DataSources::recordedCommands().size();
        TQDatastoreFed ds;
        const std::string connectString = c.ownAccount ? "" : explicitAccount() + ";DBAUTH=SERVER";
        std::string raised;
        unsigned long id = 0;
        try {
            ds.connect("FEDDB", fedtest::USER, fedtest::PASSWORD, connectString.c_str());
        } catch (const TQException& e) {
            raised = e.name();
            id = e.errorId();
            EXPECT_EQ(e.errorCode(), c.code) << c.name;
            EXPECT_STREQ(e.errorState(), c.state) << c.name;
            EXPECT_NE(std::string(e.text(0)).find(c.message), std::string::npos) << c.name << ": " << e.text(0);
        }
        EXPECT_EQ(raised, c.raised) << c.name;
        EXPECT_EQ(id, c.id) << c.name;
        EXPECT_EQ(ds.isConnected(), raised.empty() ? 1 : 0) << c.name;
        if (!raised.empty()) {
            EXPECT_EQ(TQDatastoreFedAccess::catalogueConnected(ds), 0) << c.name;
        }
        EXPECT_EQ(tabracli::DataSources::recordedCommands().size(), before) << c.name;
        if (ds.isConnected() != 0) ds.disconnect();
    }
    // Refused under their own account and under the shared one, a user is
    // refused with the shared account's failure, and nothing is catalogued.
    writeFedEnvironment(std::string("FEDDB=(") +
                        static_cast<const char*>(base64.encode((std::string(fedtest::USER) + ";wrong").c_str())) +
                        ")\n");
    TQDatastoreFed ds;
    try {
        ds.connect("FEDDB", "bob", "bobpw", "");
        ADD_FAILURE() << "connected under a refused shared account";
    } catch (const TQDatabaseLogonFailure& e) {
        EXPECT_EQ(e.errorId(), 394u);
        EXPECT_STREQ(e.errorState(), "28000");
        EXPECT_EQ(std::string(e.text(0)).find("wrong"), std::string::npos) << e.text(0);
    }
    EXPECT_TRUE(tabracli::DataSources::recordedCommands().empty());
}

// A second attempt that fails again after cataloguing is not catalogued
// again: the explicit account reports it.
TEST_F(FedCatalogueTest, AFailedRetryIsNotCataloguedAgain) {
    writeRemote("db.example");
    // The first attempt finds the alias missing; the retry is refused.
    tabracli::Faults::failNth("SQLDriverConnect", 2, "08001", -1013, "still not catalogued");
    TQDatastoreFed ds;
    EXPECT_EQ(vlotest::errorOf<TQDatabaseLogonFailure>([&] {
                  ds.connect("FEDDB", fedtest::USER, fedtest::PASSWORD,
                             (explicitAccount() + ";DBAUTH=SERVER").c_str());
              }),
              394u);
    EXPECT_EQ(tabracli::DataSources::recordedCommands().size(), 3u);
    EXPECT_EQ(ds.isConnected(), 0);
}

}  // namespace
