// Connect, logon and disconnect against the library-server double, with a
// temporary configuration tree holding the server list and the environment
// file.
#include <gtest/gtest.h>

#include <string>

#include "ConnectFixture.h"
#include "DatastoreAccess.h"
#include "TQAny.h"
#include "TQException.h"
#include "TabraDataSources.h"
#include "TabraFaults.h"

namespace {

using Access = TQDatastoreKYTTestAccess;
using kyttest::ConnectTest;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(ConnectTest, SharedUserFallbackLogsOnAndDisconnectLogsOff) {
    lsdouble::LogonAnswer answer;
    answer.users = {{"BOB", {"bobpw", false}}};
    answer.systemFlags = 0x11;   // text search (and with it workflow), administration domains
    answer.version = "8.3.0.100";
    lsdouble::addLogon(answer);

    TQDatastoreKYT ds;
    TQAny on(1L);
    ds.setOption(1009, on);
    // bob is a library-server user, not a database user: the direct open
    // fails with 28000 and the shared connect user of the environment file
    // opens the connection; bob's own credentials go to KYTLOGON.
    ds.connect("VLOLIB", "bob", "bobpw", "");

    EXPECT_EQ(ds.isConnected(), 1);
    EXPECT_EQ(Access::dbUser(ds), "alice");
    EXPECT_EQ(Access::connectUserID(ds), "alice");
    EXPECT_EQ(Access::directLogon(ds), 0);
    EXPECT_EQ(ds.userName(), "BOB");
    EXPECT_EQ(ds.datastoreName(), "VLOLIB");
    EXPECT_EQ(ds.schemaName(), "KYTADMIN");
    EXPECT_STREQ(Access::connectHandle(ds)->getUserToken(), "TOKEN-0001");
    EXPECT_EQ(ds.getLSVersion(), "8.3.0.100");
    EXPECT_EQ(Access::connectHandle(ds)->isLSVersionMajorMinor83(), 1);
    EXPECT_EQ(ds.textSearchEnabled(), 1);
    EXPECT_EQ(ds.workflowEnabled(), 1);
    EXPECT_EQ(ds.adminDomainEnabled(), 1);
    EXPECT_EQ(ds.LDAPEnabled(), 0);
    EXPECT_EQ(ds.informationMiningEnabled(), 0);
    EXPECT_EQ(ds.platform(), 1);
    EXPECT_EQ(ds.getDBType(), 0);
    EXPECT_NE(ds.connection(), nullptr);

    const auto logons = callsOf("KYTLOGON");
    ASSERT_EQ(logons.size(), 1u);
    EXPECT_EQ(logons[0].user, "ALICE");   // the database session is the shared user's
    EXPECT_EQ(lsdouble::sentPassword(), "bobpw");
    EXPECT_EQ(logons[0].params[11].input, "");   // never in the record of calls
    EXPECT_EQ(logons[0].params[10].input.substr(0, 3), "BOB");

    ds.disconnect();
    const auto logoffs = callsOf("KYTLOGOFF");
    ASSERT_EQ(logoffs.size(), 1u);
    EXPECT_EQ(logoffs[0].params[7].input.substr(0, 10), "TOKEN-0001");
    EXPECT_EQ(ds.isConnected(), 0);
    EXPECT_EQ(ds.handle("DSKYT"), nullptr);
    EXPECT_EQ(ds.connection(), nullptr);
    EXPECT_EQ(ds.schemaName(), "");
    TQAny value;
    ds.getOption(1009, value);
    EXPECT_EQ(static_cast<long>(value), 0);
    ds.getOption(60, value);
    EXPECT_EQ(static_cast<long>(value), 62);

    // The same object connects again.
    ds.connect("VLOLIB", "bob", "bobpw", "");
    EXPECT_EQ(ds.isConnected(), 1);
}

// Option 71 is taken without a search of the options: the values a
// disconnect puts back are the ones read from then on.
TEST_F(ConnectTest, TheCachingOptionReadsWhatADisconnectPutsBack) {
    TQDatastoreKYT ds;
    TQAny off(0L), value;
    ds.setOption(71, off);
    ds.connect("VLOLIB", "bob", "bobpw", "");
    ds.disconnect();
    ds.getOption(71, value);
    EXPECT_EQ(static_cast<long>(value), 1);
    ds.setOption(71, off);
    ds.getOption(71, value);
    EXPECT_EQ(static_cast<long>(value), 0);
}

TEST_F(ConnectTest, AnUncataloguedAliasIsCataloguedAndTheOpenRetriedOnce) {
    tabracli::DataSources::create({"REMOTEDB", "remote.sqlite", {{"alice", "secret1", false}}, false, "KYTADMIN"});
    // Lines are read in pieces of 124 characters: the entry takes two
    // lines, the second inheriting the first one's values.
    writeServers(std::string(kServerLine) +
                 "\nKYTSERVER=REMOTEDB;KYTSERVERREPTYPE=TABRA;KYTSCHEMA=KYTADMIN;KYTREMOTE=TRUE;"
                 "KYTHOSTNAME=db.example;KYTPORT=50000\nKYTREMOTEDB=REMOTEDB;KYTNODENAME=NODE1;KYTOSTYPE=LINUX\n");
    TQDatastoreKYT ds;
    ds.connect("REMOTEDB", "alice", "secret1", "");
    EXPECT_EQ(ds.isConnected(), 1);
    EXPECT_EQ(Access::directLogon(ds), 1);   // the retried open was the caller's own
    EXPECT_EQ(Access::dbUser(ds), "alice");

    const auto commands = tabracli::DataSources::recordedCommands();
    ASSERT_EQ(commands.size(), 3u);   // node, database, data source
    EXPECT_EQ(commands[0], (std::vector<std::string>{"tabracmd", "/c", "/w", "/i", "tabra", "catalog", "tcpip", "node",
                                                     "NODE1", "remote", "db.example", "server", "50000", "ostype",
                                                     "LINUX"}));
    EXPECT_EQ(commands[1], (std::vector<std::string>{"tabracmd", "/c", "/w", "/i", "tabra", "catalog", "database",
                                                     "REMOTEDB", "as", "REMOTEDB", "at", "node", "NODE1"}));
    EXPECT_EQ(callsOf("KYTLOGON").size(), 1u);
}

TEST_F(ConnectTest, AnUncataloguedAliasWithoutAServerListEntryIsReported) {
    tabracli::DataSources::create({"REMOTEDB", "remote.sqlite", {{"alice", "secret1", false}}, false, "KYTADMIN"});
    TQDatastoreKYT ds;
    try {
        ds.connect("REMOTEDB", "alice", "secret1", "SCHEMA=KYTADMIN");
        FAIL();
    } catch (const TQDatabaseLogonFailure& e) {
        EXPECT_EQ(e.errorCode(), -1013);
        EXPECT_TRUE(contains(e.text(0), "[SERVER=REMOTEDB:USERID=alice]")) << e.text(0);
    }
    EXPECT_TRUE(tabracli::DataSources::recordedCommands().empty());
    EXPECT_TRUE(callsOf("KYTLOGON").empty());   // no shared user for a configuration failure
}

TEST_F(ConnectTest, RefusedLogonsReachTheCallerAndLeaveNoSessionBehind) {
    lsdouble::LogonAnswer answer;
    answer.users = {{"BOB", {"bobpw", false}}, {"CAROL", {"carolpw", true}}};
    lsdouble::addLogon(answer);
    struct Case {
        const char* user;
        const char* password;
        unsigned long id;
        long code;
    };
    const Case cases[] = {{"bob", "wrong", 394, 7172}, {"carol", "carolpw", 586, 7171}, {"nobody", "x", 394, 7172}};
    for (const Case& c : cases) {
        TQDatastoreKYT ds;
        try {
            ds.connect("VLOLIB", c.user, c.password, "");
            ADD_FAILURE() << c.user;
        } catch (const TQLogonFailure& e) {
            EXPECT_EQ(e.errorId(), c.id) << c.user;
            EXPECT_EQ(e.errorCode(), c.code) << c.user;
            EXPECT_EQ(dynamic_cast<const TQPasswordExpiredException*>(&e) != nullptr, c.id == 586) << c.user;
            const std::string text = e.text(0);
            EXPECT_TRUE(contains(text, "TQDatastoreKYT.connect [SERVER = VLOLIB, USERID = ")) << text;
            EXPECT_FALSE(contains(text, c.password)) << text;
            EXPECT_STREQ(e.errorState(), (std::string("[LS RC = ") + std::to_string(c.code) + "]").c_str());
        }
        EXPECT_EQ(ds.isConnected(), 0) << c.user;
        // The connection opened under the shared connect user does not
        // outlive the refused check of the caller's credentials.
        EXPECT_EQ(ds.handle("DSKYT"), nullptr) << c.user;
        EXPECT_EQ(Access::dbconnected(ds), 0) << c.user;
    }
}

TEST_F(ConnectTest, FailedOpensBecomeTheirExceptions) {
    tabracli::DataSources::create(
        {"VLOLIB", "lib.sqlite", {{"alice", "secret1", false}, {"carol", "old", true}}, true, "ALICE"});
    struct Case {
        const char* name;
        const char* fault;   // a failure of the next connect, or null
        const char* connectString;
        unsigned long id;
        long code;
        const char* tail;
        bool expired;
    };
    const Case cases[] = {
        // The server is down: reported, never answered by the shared user.
        {"server down", "08001", "", 394, -30081, "[SERVER=VLOLIB:USERID=bob]", false},
        {"expired database password", nullptr, "SQLUID=carol;SQLPWD=old", 586, -1404,
         "[SERVER=VLOLIB:USERID=carol]", true},
        {"wrong database password", nullptr, "SQLUID=alice;SQLPWD=nope", 394, -30082,
         "[SERVER=VLOLIB:USERID=alice]", false},
        {"client authentication refused", nullptr, "DBAUTH=CLIENT", 394, -30082, "[SERVER=VLOLIB:USERID=]",
         false},
    };
    for (const Case& c : cases) {
        tabracli::Procedures::clearCalls();
        if (c.fault != nullptr)
            tabracli::Faults::failOnce("SQLDriverConnect", c.fault, -30081, "SQL30081N A communication error");
        TQDatastoreKYT ds;
        try {
            ds.connect("VLOLIB", "bob", "bobpw", c.connectString);
            ADD_FAILURE() << c.name;
        } catch (const TQDatabaseLogonFailure& e) {
            EXPECT_FALSE(c.expired) << c.name;
            EXPECT_EQ(e.errorId(), c.id) << c.name;
            EXPECT_EQ(e.errorCode(), c.code) << c.name;
            EXPECT_TRUE(contains(e.text(0), c.tail)) << c.name << ": " << e.text(0);
        } catch (const TQPasswordExpiredException& e) {
            EXPECT_TRUE(c.expired) << c.name;
            EXPECT_EQ(e.errorId(), c.id) << c.name;
            EXPECT_EQ(e.errorCode(), c.code) << c.name;
            EXPECT_STREQ(e.errorState(), "08004") << c.name;
            EXPECT_TRUE(contains(e.text(0), c.tail)) << c.name << ": " << e.text(0);
        }
        EXPECT_TRUE(callsOf("KYTLOGON").empty()) << c.name;
        EXPECT_EQ(ds.isConnected(), 0) << c.name;
    }
}

TEST_F(ConnectTest, TheSharedUserNeverStandsInForTheCallersOwnLogon) {
    {   // the shared user's name with another password
        TQDatastoreKYT ds;
        try {
            ds.connect("VLOLIB", "alice", "nope", "");
            FAIL();
        } catch (const TQDatastoreAccessError& e) {
            EXPECT_EQ(e.errorId(), 394u);
            EXPECT_EQ(dynamic_cast<const TQLogonFailure*>(&e), nullptr);
        }
        EXPECT_EQ(ds.handle("DSKYT"), nullptr);
    }
    {   // the shared user's password in other letter case
        TQDatastoreKYT ds;
        try {
            ds.connect("VLOLIB", "Alice", "SECRET1", "");
            FAIL();
        } catch (const TQLogonFailure& e) {
            EXPECT_EQ(e.errorId(), 464u);
        }
        EXPECT_EQ(Access::serverName(ds), "");
    }
    EXPECT_TRUE(callsOf("KYTLOGON").empty());
}

TEST_F(ConnectTest, ConnectStringRefusals) {
    struct Case {
        const char* connectString;
        const char* user;
        const char* password;
        unsigned long id;
        const char* appended;
    };
    const Case cases[] = {
        {"LANG=ENUS", "bob", "bobpw", 303, " [ENUS]"},
        {"HOSTNAME=(a)b", "bob", "bobpw", 303, " [(a)b]"},
        {"LANCACHE=MAYBE", "bob", "bobpw", 303, "Invalid parameter"},
        {"SSO=TRUE", "", "", 303, " KYTSSO=TRUE;KYTDBAUTH=SERVER"},
        {"", "", "", 303, " KYTSSO=FALSE"},
        {"LANG=EN;;SCHEMA=X", "bob", "bobpw", 303, "Invalid parameter"},
    };
    for (const Case& c : cases) {
        TQDatastoreKYT ds;
        try {
            ds.connect("VLOLIB", c.user, c.password, c.connectString);
            ADD_FAILURE() << c.connectString;
        } catch (const TQUsageError& e) {
            EXPECT_EQ(e.errorId(), c.id) << c.connectString;
            EXPECT_TRUE(contains(e.text(0), c.appended)) << c.connectString << ": " << e.text(0);
        }
        EXPECT_EQ(ds.isConnected(), 0);
    }
    // No schema from the connect string or the server list.
    writeServers("KYTSERVER=VLOLIB;KYTSERVERREPTYPE=TABRA;KYTOSTYPE=LINUX\n");
    TQDatastoreKYT ds;
    try {
        ds.connect("VLOLIB", "bob", "bobpw", "");
        FAIL();
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 587u);
    }
    EXPECT_EQ(Access::dbconnected(ds), 0);
    // A connected datastore refuses a second connect and stays as it was.
    // The entry would replace the connect string's schema with its empty
    // one; schema, repository type and authentication skip the list.
    EXPECT_THROW(ds.connect("VLOLIB", "bob", "bobpw", "SCHEMA=LIB"), TQUsageError);
    ds.connect("VLOLIB", "bob", "bobpw", "SCHEMA=lib;REPTYPE=TABRA;DBAUTH=SERVER");
    try {
        ds.connect("OTHER", "bob", "bobpw", "");
        FAIL();
    } catch (const TQDatastoreError& e) {
        EXPECT_EQ(e.errorId(), 309u);
    }
    EXPECT_EQ(ds.datastoreName(), "VLOLIB");
    EXPECT_EQ(ds.schemaName(), "LIB");
    EXPECT_EQ(ds.isConnected(), 1);
}

TEST_F(ConnectTest, ConnectStringValuesReachLogon) {
    TQDatastoreKYT ds;
    ds.connect("VLOLIB", "bob", "bobpw", "HOSTNAME=( myhost );LANG=DEU;TRACESERVERLEVEL=2;LANCACHE=NO");
    const auto logons = callsOf("KYTLOGON");
    ASSERT_EQ(logons.size(), 1u);
    EXPECT_EQ(logons[0].params[6].input, "HOSTNAME=myhost;AL=0803000000;");
    EXPECT_EQ(logons[0].params[9].input.substr(0, 3), "DEU");
    EXPECT_EQ(logons[0].params[13].input, "KYT Connector");   // the default application name
    EXPECT_EQ(logons[0].params[12].input, std::string(48, '\0'));          // no new password
    // Version 8.3: the server's trace level is kept.
    EXPECT_EQ(ds.getUserTraceLevel(), 0);
}

TEST_F(ConnectTest, TheConnectUserRetryReopensWithTheCallersOwnUser) {
    int calls = 0;
    tabracli::Procedures::add("KYTLOGON", [&calls](tabracli::ProcedureCall& call) {
        if (++calls == 1) {
            lsdouble::answerCodes(call, 7172, 9);
            return;
        }
        lsdouble::answerCodes(call, 0);
        call.param(8).setBytes("TOKEN-0002");
        tabracli::ResultRows none;
        none.columns = {{"C1", SQL_INTEGER, 10, 0, SQL_NULLABLE}};
        call.addResultSet(none);
        call.addResultSet(none);
    });
    tabracli::DataSources::create(
        {"VLOLIB", "lib.sqlite", {{"alice", "secret1", false}, {"BOB", "bobpw", false}}, true, "ALICE"});
    TQDatastoreKYT ds;
    ds.connect("VLOLIB", "bob", "bobpw", "REPTYPE=TABRACON;HOSTNAME=(h1)");
    const auto logons = callsOf("KYTLOGON");
    ASSERT_EQ(logons.size(), 2u);
    EXPECT_EQ(logons[0].user, "ALICE");            // shared user: REPTYPE=TABRACON skips the direct open
    EXPECT_EQ(logons[0].params[6].input, "HOSTNAME=h1;AL=0803000000;");
    EXPECT_EQ(Access::directLogon(ds), 1);          // the retry opened the caller's own connection
    EXPECT_EQ(Access::dbUser(ds), "BOB");
    EXPECT_STREQ(Access::connectHandle(ds)->getUserToken(), "TOKEN-0002");
    // The forwarded list keeps the host and drops "C".
    EXPECT_EQ(logons[1].params[6].input, "HOSTNAME=h1;AL=0803000000;");
    // A settings row without a version: the server trace level is 0.
    EXPECT_EQ(ds.getLSVersion(), "");
    EXPECT_EQ(ds.getUserTraceLevel(), 0);
}

}  // namespace
