// No password, new password, stored account, Base64 field or connect string
// reaches a log line, a trace line or an exception text of a federated
// connect, logon, logoff or disconnect, whatever the level. Its own
// executable: it installs a capturing log factory for the whole process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CapturingLog.h"
#include "FedCatalog.h"
#include "PBase64.h"
#include "TQDatastoreFed.h"
#include "TQException.h"
#include "TQLogAccessor.h"
#include "TabraFaults.h"
#include "TabraProcedures.h"

namespace {

vlotest::CapturingFactory factory;

std::string base64(const std::string& text) {
    PBase64 encoder;
    return static_cast<const char*>(encoder.encode(text.c_str()));
}

class FedSecretsTest : public fedtest::FedCatalogTest {
protected:
    std::vector<std::string> texts;   // of every exception raised

    void SetUp() override {
        TQLogAccessor::setLogManagerFactory(&factory);
        FedCatalogTest::SetUp();
        tabracli::Procedures::add("KYTLOGON", [this](tabracli::ProcedureCall& call) {
            for (int i = 1; i <= 4; ++i) call.param(i).setInteger(0);
            if (refuse) call.param(1).setInteger(7172);
            if (refuse) return;
            call.param(8).setBytes("TOKEN-SECRET-8");
            tabracli::ResultRows privileges;
            privileges.columns = {{"CODE", SQL_INTEGER, 10, 0, SQL_NO_NULLS},
                                  {"NAME", SQL_CHAR, 32, 0, SQL_NO_NULLS},
                                  {"DESCRIPTION", SQL_VARCHAR, 254, 0, SQL_NULLABLE}};
            call.addResultSet(privileges);
        });
        tabracli::Procedures::add("KYTLOGOFF", [](tabracli::ProcedureCall& call) {
            for (int i = 1; i <= 4; ++i) call.param(i).setInteger(0);
        });
    }

    void attempt(const char* user, const char* password, const std::string& connectString) {
        try {
            TQDatastoreFed ds;
            ds.connect("FEDDB", user, password, connectString.c_str());
            ds.disconnect();
        } catch (const TQException& e) {
            for (unsigned long i = 0; i < e.textCount(); ++i) texts.emplace_back(e.text(i));
        }
    }

    bool refuse = false;
};

TEST_F(FedSecretsTest, NoSecretInAnyLineOrText) {
    const std::string sharedEntry = base64(std::string(fedtest::USER) + ";" + fedtest::PASSWORD);
    writeServers(std::string("FEDSERVER=FEDDB;FEDSCHEMA=") + fedtest::SCHEMA +
                 ";FEDSERVERREPTYPE=TABRA;FEDDBAUTH=SERVER;FEDREMOTE=FALSE;FEDOSTYPE=LNX\n");
    writeFedEnvironment("FEDDB=(" + sharedEntry + ")\n");
    factory.log.lines.clear();

    // The user's own account refused by the database, then the shared one.
    attempt("alice", "own-secret-1", "HOSTNAME=h1");
    // The explicit account, and a refusal by the library server.
    refuse = true;
    attempt("alice", "own-secret-1", std::string("DBAUTH=SERVER;SQLUID=") + fedtest::USER + ";SQLPWD=" +
                                         fedtest::PASSWORD);
    refuse = false;
    // A failed catalogue connection, under the explicit account.
    tabracli::Faults::failOnce("SQLDriverConnect", "28000", -30082, "refused");
    attempt("alice", "own-secret-1", std::string("DBAUTH=SERVER;SQLUID=") + fedtest::USER + ";SQLPWD=" +
                                         fedtest::PASSWORD);
    // A new password for the catalogue database: it takes it, and keeps it.
    attempt(fedtest::USER, fedtest::PASSWORD, "NPWD=new-secret-2;LANG=ENU");
    attempt(fedtest::USER, "new-secret-2", "");

    // Every level was written, and the last connect, under the new password,
    // got through.
    ASSERT_EQ(texts.size(), 2u);
    bool sawDebug = false, sawTrace = false;
    for (const std::string& line : factory.log.lines) {
        sawDebug = sawDebug || line.find("connect() dsname: FEDDB user_name: alice") != std::string::npos;
        sawTrace = sawTrace || line.find("Exit TQDatastoreFed::disconnect()") != std::string::npos;
    }
    EXPECT_TRUE(sawDebug);
    EXPECT_TRUE(sawTrace);
    std::vector<std::string> all = factory.log.lines;
    all.insert(all.end(), texts.begin(), texts.end());
    const std::string secrets[] = {fedtest::PASSWORD, "own-secret-1", "new-secret-2", sharedEntry,
                                   base64("own-secret-1"), base64("new-secret-2"), "NEWPWD", "SQLPWD="};
    for (const std::string& line : all)
        for (const std::string& secret : secrets)
            EXPECT_EQ(line.find(secret), std::string::npos) << secret << " in: " << line;
}

}  // namespace
