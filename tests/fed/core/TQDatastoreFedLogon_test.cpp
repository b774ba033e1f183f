// Logon and logoff of the federated library server on the stand-in: what
// KYTLOGON is sent, what the session keeps of its answer, and how a refusal
// surfaces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ErrorOf.h"
#include "FedAccess.h"
#include "FedCatalog.h"
#include "PBase64.h"
#include "PConnectHandleFed.h"
#include "PEnDeCrypt.h"
#include "PVector.h"
#include "TQAny.h"
#include "TQDatastoreFed.h"
#include "TQException.h"
#include "TQHandle.h"
#include "TabraFaults.h"
#include "TabraProcedures.h"
#include "RecordedCalls.h"

namespace {

using tabracli::ProcedureCall;
using tabracli::ResultValue;

// One scripted reply of the library server. The defaults describe a successful logon with two
// privileges and the full settings row; a test changes only the field it is about.
struct Answer {
    long returnCode = 0;
    long reasonCode = 0;
    int settingsColumns = 31;   // 0: no second result set
    std::vector<long> privileges = {40, 41};
};

void addLogon(const Answer& a) {
    // The answer is captured by value, because the handler stays registered after the caller's
    // object may be gone.
    tabracli::Procedures::add("KYTLOGON", [a](ProcedureCall& call) {
        call.param(1).setInteger(a.returnCode);
        call.param(2).setInteger(a.reasonCode);
        call.param(3).setInteger(0);
        call.param(4).setInteger(0);
        // A refusal carries the codes only: no token, no names and no result sets.
        if (a.returnCode != 0) return;
        call.param(8).setBytes("TOKEN-F1");
        // The user id that was sent comes back unchanged. An empty one is answered with SSOUSER,
        // which lets a test see that the session takes the server's name.
        call.param(11).setBytes(call.param(11).bytes().empty() ? "SSOUSER" : call.param(11).bytes());
        call.param(15).setBytes("Alice Example");
        call.param(26).setInteger(16);
        tabracli::ResultRows privileges;
        privileges.columns = {{"CODE", SQL_INTEGER, 10, 0, SQL_NO_NULLS},
                              {"NAME", SQL_CHAR, 32, 0, SQL_NO_NULLS},
                              {"DESCRIPTION", SQL_VARCHAR, 254, 0, SQL_NULLABLE}};
        for (long code : a.privileges)
            privileges.rows.push_back({ResultValue::ofInteger(code), ResultValue::ofText("P"), ResultValue::ofText("")});
        // The order matters: the privileges are the first result set and the settings the second.
        // With no settings columns the procedure ends after the first.
        call.addResultSet(privileges);
        if (a.settingsColumns == 0) return;
        tabracli::ResultRows settings;
        std::vector<ResultValue> row;
        for (int c = 1; c <= a.settingsColumns; ++c) {
            // These column numbers are text and the others integers. The type is set here and the
            // value below, so a column moved from one kind to the other has to change in both
            // places.
            const bool text = c == 2 || c == 22 || c == 23 || c == 24 || c == 25 || c == 27;
            settings.columns.push_back({"C" + std::to_string(c), static_cast<SQLSMALLINT>(text ? SQL_VARCHAR : SQL_INTEGER), 128, 0,
                                        SQL_NULLABLE});
            // Only the columns that the tests read back get a telling value; the rest are 0 or
            // empty. A narrower row simply ends earlier: with 26 columns neither the version in 27
            // nor the flags in 31 exist.
            if (c == 23) row.push_back(ResultValue::ofText("FEDLIB"));
            else if (c == 25) row.push_back(ResultValue::ofText("lstrace.log"));
            else if (c == 27) row.push_back(ResultValue::ofText("9.1.0"));
            else if (text) row.push_back(ResultValue::ofText(""));
            else if (c == 18) row.push_back(ResultValue::ofInteger(600));
            else if (c == 31) row.push_back(ResultValue::ofInteger(5));
            else row.push_back(ResultValue::ofInteger(0));
        }
        settings.rows.push_back(row);
        call.addResultSet(settings);
    });
    // The logoff is registered along with the logon, so that a test which logs on can also
    // disconnect.
    tabracli::Procedures::add("KYTLOGOFF", [](ProcedureCall& call) {
        for (int i = 1; i <= 4; ++i) call.param(i).setInteger(0);
    });
}

std::vector<tabracli::RecordedParam> lastCall(const char* name) {
    std::vector<tabracli::RecordedParam> params;
    // The loop runs on after a match, so the latest call of that name wins. The result is empty if
    // there was none, which tests use to show that nothing was sent.
    for (const auto& c : tabracli::Procedures::calls())
        if (c.name == name) params = c.params;
    return params;
}

class FedLogonTest : public fedtest::FedCatalogTest {
protected:
    void TearDown() override {
        // Handlers are shared by all tests of the process, and some capture a test's local
        // variables by reference. They have to go before the next test starts.
        tabracli::Procedures::clear();
        FedCatalogTest::TearDown();
    }
    void open(TQDatastoreFed& ds) {
        // Opening the catalogue directly lets a test run the logon by itself, without the server
        // list and the connect string that connect works through.
        TQDatastoreFedAccess::openCatalogue(ds, fedtest::DATA_SOURCE, fedtest::USER, fedtest::PASSWORD);
    }
};

TEST_F(FedLogonTest, TheCallAndWhatTheSessionKeeps) {
    addLogon(Answer{});
    TQDatastoreFed ds;
    open(ds);
    TQDatastoreFedAccess::logon(ds, "alice", "secret", "H;far.example", "FEDDB");

    const auto sent = lastCall("KYTLOGON");
    // The fixed positions used below are valid only if all 29 parameters are there, so this check
    // ends the test when it fails.
    ASSERT_EQ(sent.size(), 29u);
    // Recorded parameters count from 0 and the handler's from 1, so index 6 is parameter 7 and
    // index 10 is parameter 11. The host entry has 20 characters; asking for 21 also shows that
    // nothing follows it.
    EXPECT_EQ(sent[6].input.substr(0, 21), "HOSTNAME=far.example");
    EXPECT_EQ(sent[10].input.substr(0, 5), "alice");
    PBase64 base64;
    const std::string encoded = static_cast<const char*>(base64.encode("secret"));
    // The password travels in base64 in a field of 48 bytes. The six characters used here become
    // eight, and the remaining 40 bytes must be zero.
    ASSERT_EQ(sent[11].input.size(), 48u);
    EXPECT_EQ(sent[11].input.substr(0, encoded.size()), encoded);
    EXPECT_EQ(sent[11].input.find_first_not_of('\0', encoded.size()), std::string::npos);
    // The next field is for a new password. None was given, so it is sent as zeros throughout.
    EXPECT_EQ(sent[12].input, std::string(48, '\0'));
    EXPECT_EQ(TQDatastoreFedAccess::applicationName(ds), "Fed Connector");

    // The session belongs to the datastore and outlives the logoff: the same pointer is read again
    // below, where the token and the privileges are gone.
    PConnectHandleFed* session = TQDatastoreFedAccess::session(ds);
    EXPECT_STREQ(session->getUserToken(), "TOKEN-F1");
    EXPECT_STREQ(session->getUserId(), "alice");
    EXPECT_STREQ(session->getUserName(), "Alice Example");
    EXPECT_EQ(session->adminDomainEnabled(), 1);
    ASSERT_NE(session->getGeneralPrivileges(), nullptr);
    EXPECT_EQ(session->getGeneralPrivileges()->size(), 2u);
    EXPECT_STREQ(session->getLSTuple(), "FEDLIB");
    EXPECT_EQ(session->getMaxTxDuration(), 600);
    EXPECT_STREQ(session->getLSVersion(), "9.1.0");
    EXPECT_STREQ(session->getLSTraceFileName(), "lstrace.log");
    EXPECT_EQ(session->extendedSystemFlags(), 5);

    TQDatastoreFedAccess::logoff(ds);
    EXPECT_EQ(lastCall("KYTLOGOFF").size(), 9u);
    // The logoff identifies the session by the token that the logon returned, sent as parameter 8.
    EXPECT_EQ(lastCall("KYTLOGOFF")[7].input.substr(0, 8), "TOKEN-F1");
    EXPECT_EQ(session->getGeneralPrivileges(), nullptr);
    EXPECT_STREQ(session->getUserToken(), "");
}

TEST_F(FedLogonTest, TheSettingsResultSetByItsWidth) {
    struct Case { int columns; const char* version; long extended; const char* tuple; };
    // Each width cuts off one more value: 31 columns give everything, 27 lose the extended flags,
    // 26 also lose the version, and without the result set the tuple is empty too. None of these
    // fails the logon.
    const Case cases[] = {{31, "9.1.0", 5, "FEDLIB"}, {27, "9.1.0", 0, "FEDLIB"}, {26, "", 0, "FEDLIB"},
                          {0, "", 0, ""}};
    for (const Case& c : cases) {
        Answer a;
        a.settingsColumns = c.columns;
        addLogon(a);
        TQDatastoreFed ds;
        open(ds);
        TQDatastoreFedAccess::logon(ds, "", "secret", "", "FEDDB");
        PConnectHandleFed* session = TQDatastoreFedAccess::session(ds);
        EXPECT_STREQ(session->getLSVersion(), c.version) << c.columns;
        EXPECT_EQ(session->extendedSystemFlags(), c.extended) << c.columns;
        EXPECT_STREQ(session->getLSTuple(), c.tuple) << c.columns;
        // An empty user id takes what the server returned.
        EXPECT_STREQ(session->getUserId(), "SSOUSER") << c.columns;
        tabracli::Procedures::clear();
    }
}

TEST_F(FedLogonTest, RefusalsByReturnCode) {
    {
        Answer a;
        // Code 7172 with reason 9 is the answer that leads to a reconnect in the tests below, so
        // this case shows that the options decide as well.
        a.returnCode = 7172;
        a.reasonCode = 9;   // without "C" in the options: no retry
        addLogon(a);
        TQDatastoreFed ds;
        open(ds);
        try {
            TQDatastoreFedAccess::logon(ds, "alice", "wrong", "", "FEDDB");
            ADD_FAILURE() << "a refused logon passed";
        } catch (const TQLogonFailure& e) {
            EXPECT_EQ(e.errorId(), 394u);
            // The error code holds the server's return code and the error id the connector's own
            // 394. The reason code is found in the state text only.
            EXPECT_EQ(e.errorCode(), 7172);
            EXPECT_STREQ(e.errorState(), "[LS RC = 7172, LS reasonCode = 9]");
            const std::string text = e.text(0);
            EXPECT_EQ(text.rfind("PAV0394A: Error in : TQDatastoreFed.connect [SERVER = FEDDB, USERID = alice];  ", 0),
                      0u) << text;
            // The password that was tried must not show in the message, while the server and the
            // user id do.
            EXPECT_EQ(text.find("wrong"), std::string::npos);
        }
        // The catalogue was open before the logon, so the refusal itself has closed it. The
        // session object remains, without privileges.
        EXPECT_EQ(TQDatastoreFedAccess::catalogueConnected(ds), 0);
        EXPECT_EQ(TQDatastoreFedAccess::session(ds)->getGeneralPrivileges(), nullptr);
        tabracli::Procedures::clear();
    }
    {
        Answer a;
        // Code 7171 has an exception type and an error id of its own, so a caller can tell an
        // expired password from a plain refusal.
        a.returnCode = 7171;
        addLogon(a);
        TQDatastoreFed ds;
        open(ds);
        EXPECT_EQ(vlotest::errorOf<TQPasswordExpiredException>(
                      [&] { TQDatastoreFedAccess::logon(ds, "alice", "old", "", "FEDDB"); }),
                  586u);
    }
}

// A TABRACON repository whose library server asks for the password to be
// changed: the catalogue database takes the new password at a reconnect,
// and the logon runs once more, without a further retry.
TEST_F(FedLogonTest, APasswordDueForChangeReconnectsWithTheNewOne) {
    int calls = 0;
    std::vector<std::string> paths;
    Answer ok;
    addLogon(ok);
    tabracli::ProcedureHandler accept;
    // The accepting handler is fetched before its name is registered again. The new handler
    // refuses the first call and passes later ones on to it.
    ASSERT_TRUE(tabracli::Procedures::find("KYTLOGON", accept));
    tabracli::Procedures::add("KYTLOGON", [&](ProcedureCall& call) {
        // The path in force at each call is noted, so that the one after the reconnect can be
        // checked separately.
        paths.push_back(call.path);
        if (++calls == 1) {
            call.param(1).setInteger(7172);
            call.param(2).setInteger(9);
            call.param(3).setInteger(0);
            call.param(4).setInteger(0);
            return;
        }
        accept(call);
    });
    TQDatastoreFed ds;
    open(ds);
    // The reconnect makes a new database connection, and the second logon must again run under
    // this schema; the check of the second path depends on it.
    TQDatastoreFedAccess::setSchema(ds, fedtest::SCHEMA);
    // The options are read by position: the new password, the "C" that allows the retry, then "H"
    // and the host name. User and password must be the database's real ones here, because the
    // reconnect changes the password there.
    TQDatastoreFedAccess::logon(ds, fedtest::USER, fedtest::PASSWORD, "fresh9pw;C;H;far.example", "FEDDB");

    ASSERT_EQ(calls, 2);
    EXPECT_NE(paths[1].find(fedtest::SCHEMA), std::string::npos) << paths[1];
    const auto sent = lastCall("KYTLOGON");
    PBase64 base64;
    const std::string encoded = static_cast<const char*>(base64.encode("fresh9pw"));
    // The retry sends the new password in the field that was all zeros in the plain logon, and the
    // host name is still passed along.
    EXPECT_EQ(sent[12].input.substr(0, encoded.size()), encoded);
    EXPECT_EQ(sent[6].input.substr(0, 21), "HOSTNAME=far.example");
    EXPECT_STREQ(TQDatastoreFedAccess::session(ds)->getUserToken(), "TOKEN-F1");
    // The database now holds the new password, and the old one is refused.
    TQDatastoreFed old;
    EXPECT_THROW(TQDatastoreFedAccess::openCatalogue(old, fedtest::DATA_SOURCE, fedtest::USER, fedtest::PASSWORD),
                 TQLogonFailure);
    TQDatastoreFed again;
    EXPECT_NO_THROW(TQDatastoreFedAccess::openCatalogue(again, fedtest::DATA_SOURCE, fedtest::USER, "fresh9pw"));
}

// Without "C" the same answer is a plain refusal, and a refusal of the
// nested logon is a database logon failure, never a second retry.
TEST_F(FedLogonTest, ARefusedRetryIsADatabaseLogonFailure) {
    Answer refuse;
    refuse.returnCode = 7172;
    refuse.reasonCode = 9;
    // This handler gives the same answer every time, so the retry meets the refusal that started
    // it.
    addLogon(refuse);
    TQDatastoreFed ds;
    open(ds);
    TQDatastoreFedAccess::setSchema(ds, fedtest::SCHEMA);
    EXPECT_EQ(vlotest::errorOf<TQDatabaseLogonFailure>([&] {
                  TQDatastoreFedAccess::logon(ds, fedtest::USER, fedtest::PASSWORD, "fresh9pw;C", "FEDDB");
              }),
              394u);
    size_t logons = 0;
    for (const auto& c : tabracli::Procedures::calls()) logons += c.name == "KYTLOGON" ? 1 : 0;
    // Two logons are the first attempt and its one retry. A third would mean that the nested logon
    // had started a retry of its own.
    EXPECT_EQ(logons, 2u);
}

// A privilege row that cannot be fetched fails the logon with the client's
// diagnostics, never a shorter privilege list; the session keeps nothing.
TEST_F(FedLogonTest, AFailedPrivilegeFetchIsAnAccessError) {
    addLogon(Answer{});
    // The answer has two privilege rows, so the first two fetches deliver rows and the third would
    // report the end. A failure at the end counts as much as one at a row.
    for (unsigned long n : {1UL, 2UL, 3UL}) {
        TQDatastoreFed ds;
        open(ds);
        // The fault is set after the catalogue is open, so fetches made while opening it do not
        // use up the count.
        tabracli::Faults::failNth("SQLFetch", n, "HY000", -99, "the row went missing");
        try {
            TQDatastoreFedAccess::logon(ds, "alice", "secret", "", "FEDDB");
            ADD_FAILURE() << "fetch " << n << " failed and the logon passed";
        } catch (const TQDatastoreAccessError& e) {
            EXPECT_EQ(e.errorId(), 394u);
            EXPECT_EQ(e.errorCode(), -99);
            const std::string text = e.text(0);
            EXPECT_NE(text.find("SQLFetch [SQLCODE=-99,SQLSTATE=HY000]"), std::string::npos) << text;
            EXPECT_NE(text.find("KYTLOGON"), std::string::npos) << text;
        }
        EXPECT_EQ(TQDatastoreFedAccess::session(ds)->getGeneralPrivileges(), nullptr) << n;
        // The procedure itself had succeeded and returned a token, yet none of it may remain once
        // the privileges cannot be read.
        EXPECT_STREQ(TQDatastoreFedAccess::session(ds)->getUserToken(), "") << n;
        tabracli::Faults::clear();
    }
}

// Nothing is cut to fit a field and nothing is sent: a value wider than its
// field is refused with 303 before the call.
TEST_F(FedLogonTest, OverlongValuesAreRefusedBeforeSending) {
    addLogon(Answer{});
    struct Case { std::string user, password, options; };
    // Each value is one character too long: the user id takes 32, the password and the new
    // password 36 each. In base64, 36 characters fill the 48 bytes of the field exactly, and 37
    // would need 52.
    const Case cases[] = {
        {std::string(33, 'u'), "pw", ""},
        {"alice", std::string(37, 'p'), ""},
        {"alice", "pw", std::string(37, 'n')},
    };
    for (const Case& c : cases) {
        TQDatastoreFed ds;
        open(ds);
        // With the record emptied first, an empty result below can only mean that this logon sent
        // nothing.
        tabracli::Procedures::clearCalls();
        EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] {
                      TQDatastoreFedAccess::logon(ds, c.user.c_str(), c.password.c_str(), c.options.c_str(), "FEDDB");
                  }),
                  303u);
        EXPECT_TRUE(lastCall("KYTLOGON").empty());
    }
    // The widest values that fit are sent whole.
    TQDatastoreFed ds;
    open(ds);
    TQDatastoreFedAccess::logon(ds, std::string(32, 'u').c_str(), std::string(36, 'p').c_str(),
                                std::string(36, 'n').c_str(), "FEDDB");
    // A full 36 characters leave no room for a zero byte, so finding none shows that the new
    // password was neither cut nor padded.
    EXPECT_EQ(lastCall("KYTLOGON")[12].input.find('\0'), std::string::npos);
}

}  // namespace

namespace {

// Fixture for tests that go through connect itself. It adds what connect looks up on its own: a
// server list entry for the repository and a library server that accepts the logon.
class FedConnectTest : public FedLogonTest {
protected:
    void SetUp() override {
        FedLogonTest::SetUp();
        // Server authentication under the user's own account.
        writeServers(std::string("FEDSERVER=") + fedtest::DATA_SOURCE + ";FEDSCHEMA=" + fedtest::SCHEMA +
                     ";FEDDBAUTH=SERVER;FEDREMOTE=FALSE;FEDOSTYPE=LNX\n");
        addLogon(Answer{});
    }
};

// The schema comes from the server list, the logon runs under it, the
// session is handed out as "DSFED", and disconnect logs off; a second
// connect works.
TEST_F(FedConnectTest, ConnectLogsOnUnderTheListedSchemaAndDisconnectLogsOff) {
    TQDatastoreFed ds;
    for (int round = 0; round < 2; ++round) {
        // Emptying the record each round keeps the path and the parameters checked below from
        // coming out of the round before.
        tabracli::Procedures::clearCalls();
        try {
            // The parentheses and the blanks inside them are not part of the value: the host name
            // is sent without them.
            ds.connect("FEDDB", fedtest::USER, fedtest::PASSWORD, "HOSTNAME=( far.example )");
        } catch (const TQException& e) {
            FAIL() << e.errorId() << " " << e.text(0);
        }
        EXPECT_EQ(ds.isConnected(), 1);
        std::string path;
        for (const auto& c : tabracli::Procedures::calls())
            if (c.name == "KYTLOGON") path = c.path;
        EXPECT_NE(path.find(fedtest::SCHEMA), std::string::npos) << path;
        EXPECT_EQ(lastCall("KYTLOGON")[6].input.substr(0, 20), "HOSTNAME=far.example");
        TQHandle* session = ds.handle("DSFED");
        ASSERT_NE(session, nullptr);
        // The handle given out by name wraps the session object, so the cast reaches the same
        // token that the logon stored.
        EXPECT_STREQ(static_cast<PConnectHandleFed*>(session->handle())->getUserToken(), "TOKEN-F1");
        EXPECT_NE(ds.connection()->handle(), nullptr);
        EXPECT_STREQ(ds.userName(), fedtest::USER);
        ds.disconnect();
        EXPECT_EQ(ds.isConnected(), 0);
        EXPECT_EQ(lastCall("KYTLOGOFF").size(), 9u);
    }
}

TEST_F(FedConnectTest, RefusalsBeforeAndAfterConnecting) {
    TQDatastoreFed ds;
    // A datastore that was never connected refuses disconnect with 310; the opposite case,
    // connecting twice, gives 309 further down.
    EXPECT_EQ(vlotest::errorOf<TQDatastoreError>([&] { ds.disconnect(); }), 310u);
    struct Case { const char* user; const char* password; const char* connectString; const char* ending; };
    // The cases are an unsupported language, single sign-on together with server authentication,
    // and a missing user without single sign-on. The message names the keys with the prefix FED
    // even where the caller wrote SSO and DBAUTH.
    const Case cases[] = {
        {"u", "p", "LANG=ENUS", "[ENUS]"},
        {"u", "p", "SSO=TRUE;DBAUTH=SERVER", "FEDSSO=TRUE;FEDDBAUTH=SERVER"},
        {"", "", "", "FEDSSO=FALSE"},
    };
    for (const Case& c : cases) {
        try {
            ds.connect("FEDDB", c.user, c.password, c.connectString);
            ADD_FAILURE() << c.connectString;
        } catch (const TQUsageError& e) {
            EXPECT_EQ(e.errorId(), 303u) << c.connectString;
            const std::string text = e.text(0);
            EXPECT_NE(text.find(c.ending), std::string::npos) << text;
        }
    }
    EXPECT_EQ(ds.isConnected(), 0);
    // The refusals left the object usable, so the same datastore now connects with valid values.
    ds.connect("FEDDB", fedtest::USER, fedtest::PASSWORD, "");
    EXPECT_EQ(vlotest::errorOf<TQDatastoreError>([&] { ds.connect("FEDDB", fedtest::USER, fedtest::PASSWORD, ""); }),
              309u);
    // The refused second connect does not disturb the connection that exists.
    EXPECT_EQ(ds.isConnected(), 1);
    ds.disconnect();
}

// With DESAPPID and DESAPPPW in the connect string the user is mapped
// through FAUSERS: the member user name and the unscrambled password.
TEST_F(FedConnectTest, DesignatedApplicationUsersMapThroughTheCatalogue) {
    PEnDeCrypt cipher;
    char plain[] = "m3mb3r";
    // The catalogue stores the member password in encrypted form. The check of memberPassword
    // below expects it in clear, so connect has to decrypt it.
    fedtest::addUser(fedtest::USER, "member-ann", static_cast<const char*>(cipher.encrypt(plain)));
    TQDatastoreFed ds;
    ds.connect("FEDDB", fedtest::USER, fedtest::PASSWORD, "DESAPPID=a;DESAPPPW=b");
    // After the mapping the datastore reports the member's name, not the one that was passed to
    // connect.
    EXPECT_STREQ(ds.userName(), "member-ann");
    EXPECT_EQ(TQDatastoreFedAccess::memberPassword(ds), "m3mb3r");
    ds.disconnect();
}

TEST_F(FedConnectTest, AnUnmappedUserIsRefusedAfterTheLogon) {
    TQDatastoreFed ds;
    try {
        ds.connect("FEDDB", fedtest::USER, fedtest::PASSWORD, "DESAPPID=a;DESAPPPW=b");
        ADD_FAILURE() << "an unmapped user was connected";
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 2407u);
        EXPECT_NE(std::string(e.text(0)).find("Invalid user ID or password"), std::string::npos) << e.text(0);
    }
    EXPECT_EQ(ds.isConnected(), 0);
    // The mapping is looked up after the logon, so a refusal at this point has to take down a
    // catalogue connection that already worked.
    EXPECT_EQ(TQDatastoreFedAccess::catalogueConnected(ds), 0);
    // Only one of the two keys asks for no mapping.
    ds.connect("FEDDB", fedtest::USER, fedtest::PASSWORD, "DESAPPID=a");
    EXPECT_STREQ(ds.userName(), fedtest::USER);
    ds.disconnect();
}

TEST_F(FedConnectTest, LoadSchemaMappingsTurnsTheCatalogueCacheOn) {
    struct Case { const char* value; long want; };
    const Case cases[] = {{"true", 1}, {"TRUE", 1}, {"yes", 0}};
    for (const Case& c : cases) {
        TQDatastoreFed ds;
        TQAny off(0L);
        // The cache is on by default. Switching it off first means that a 1 after connect can come
        // only from LOADSM, and that "yes" visibly leaves the setting alone.
        ds.setOption(71, off);
        ds.connect("FEDDB", fedtest::USER, fedtest::PASSWORD, (std::string("LOADSM=") + c.value).c_str());
        EXPECT_EQ(TQDatastoreFedAccess::cacheEnabled(ds), c.want) << c.value;
        ds.disconnect();
    }
}

// A TABRACON repository makes no attempt under the user's own account: the
// shared connect account of vlofedenv.ini opens the catalogue, and a user
// who names that account with another password is refused.
TEST_F(FedConnectTest, TheSharedConnectAccountAndItsPasswordRule) {
    writeServers(std::string("FEDSERVER=") + fedtest::DATA_SOURCE + ";FEDSCHEMA=" + fedtest::SCHEMA +
                 ";FEDSERVERREPTYPE=TABRACON;FEDDBAUTH=SERVER;FEDREMOTE=FALSE;FEDOSTYPE=LNX\n");
    PBase64 base64;
    // The entry is keyed by the server name and holds user and password, joined by a semicolon, in
    // base64.
    writeFedEnvironment(std::string("FEDDB=(") +
                        static_cast<const char*>(base64.encode((std::string(fedtest::USER) + ";" +
                                                                fedtest::PASSWORD).c_str())) +
                        ")\n");
    TQDatastoreFed ds;
    // The database has no such account, so this works only because the shared one opens the
    // catalogue. The library server is still asked to log on alice herself, as the parameter check
    // shows.
    ds.connect("FEDDB", "alice", "her-own", "");
    EXPECT_EQ(ds.isConnected(), 1);
    EXPECT_STREQ(ds.userName(), "alice");
    EXPECT_EQ(lastCall("KYTLOGON")[10].input.substr(0, 5), "alice");
    ds.disconnect();

    TQDatastoreFed other;
    EXPECT_EQ(vlotest::errorOf<TQLogonFailure>([&] { other.connect("FEDDB", "FEDADM", "not-shared", ""); }), 464u);
    EXPECT_EQ(TQDatastoreFedAccess::catalogueConnected(other), 0);
    // The refusal comes before a session is made, so the pointer is null, unlike after a refusal
    // by the library server in the direct logon tests.
    EXPECT_EQ(TQDatastoreFedAccess::session(other), nullptr);
}

}  // namespace

namespace {

// The library server's refusals reach the caller of connect unchanged, and
// nothing stays connected.
TEST_F(FedConnectTest, TheLibraryServersRefusalsThroughConnect) {
    // The accepting handler from SetUp has to go, since this test brings its own answers.
    tabracli::Procedures::clear();
    Answer refused;
    refused.returnCode = 7172;
    addLogon(refused);
    TQDatastoreFed ds;
    try {
        ds.connect("FEDDB", fedtest::USER, fedtest::PASSWORD, "");
        ADD_FAILURE() << "a refused logon connected";
    } catch (const TQLogonFailure& e) {
        EXPECT_EQ(e.errorId(), 394u);
        EXPECT_EQ(e.errorCode(), 7172);
        // A reason code of 0 is left out of the state text; with reason 9 the direct logon test
        // sees both codes.
        EXPECT_STREQ(e.errorState(), "[LS RC = 7172]");
        const std::string text = e.text(0);
        EXPECT_EQ(text.rfind(std::string("PAV0394A: Error in : TQDatastoreFed.connect [SERVER = FEDDB, USERID = ") +
                                 fedtest::USER + "]",
                             0),
                  0u)
            << text;
        EXPECT_EQ(text.find(fedtest::PASSWORD), std::string::npos) << text;
    }
    EXPECT_EQ(ds.isConnected(), 0);

    tabracli::Procedures::clear();
    Answer expired;
    expired.returnCode = 7171;
    addLogon(expired);
    // The same datastore is used again after the first refusal, which shows that the failed
    // connect left nothing behind that blocks another attempt.
    EXPECT_EQ(vlotest::errorOf<TQPasswordExpiredException>(
                  [&] { ds.connect("FEDDB", fedtest::USER, fedtest::PASSWORD, ""); }),
              586u);
    EXPECT_EQ(ds.isConnected(), 0);
}

// A TABRACON repository opened under the shared connect account, whose
// library server asks for the user's password to be changed: connect
// reconnects the catalogue under the user with NEWPWD and logs on again.
TEST_F(FedConnectTest, ANewPasswordOfATabraconRepositoryThroughConnect) {
    writeServers(std::string("FEDSERVER=") + fedtest::DATA_SOURCE + ";FEDSCHEMA=" + fedtest::SCHEMA +
                 ";FEDSERVERREPTYPE=TABRACON;FEDDBAUTH=SERVER;FEDREMOTE=FALSE;FEDOSTYPE=LNX\n");
    PBase64 base64;
    writeFedEnvironment(std::string("FEDDB=(") +
                        static_cast<const char*>(base64.encode((std::string(fedtest::USER) + ";" +
                                                                fedtest::PASSWORD).c_str())) +
                        ")\n");
    tabracli::ProcedureHandler accept;
    ASSERT_TRUE(tabracli::Procedures::find("KYTLOGON", accept));
    int calls = 0;
    tabracli::Procedures::add("KYTLOGON", [&](ProcedureCall& call) {
        if (++calls == 1) {
            // The four codes become 7172, 9, 0 and 0, the answer that asks for a changed password.
            for (int i = 1; i <= 4; ++i) call.param(i).setInteger(i == 1 ? 7172 : i == 2 ? 9 : 0);
            return;
        }
        accept(call);
    });
    TQDatastoreFed ds;
    // The caller names only the new password. That two logons are counted below shows that connect
    // itself allows the retry for this kind of repository.
    ds.connect("FEDDB", fedtest::USER, fedtest::PASSWORD, "NPWD=fresh9pw");
    EXPECT_EQ(ds.isConnected(), 1);
    EXPECT_EQ(calls, 2);
    ds.disconnect();
    // The catalogue database now takes the new password only.
    TQDatastoreFed old;
    // A new datastore tries the old password directly at the database, so the check does not
    // depend on anything the first one still holds.
    EXPECT_THROW(TQDatastoreFedAccess::openCatalogue(old, fedtest::DATA_SOURCE, fedtest::USER, fedtest::PASSWORD),
                 TQLogonFailure);
    TQDatastoreFed fresh;
    EXPECT_NO_THROW(TQDatastoreFedAccess::openCatalogue(fresh, fedtest::DATA_SOURCE, fedtest::USER, "fresh9pw"));
}

}  // namespace
