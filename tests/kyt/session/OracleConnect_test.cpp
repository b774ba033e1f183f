// A datastore on an Oracle library server: the logon answers database type
// 1, the connection goes through the OCI stand-in, and only there does the
// Oracle text-index manager ask the server for its defined preferences.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OracleConnectFixture.h"
#include "TabraProcedures.h"
#include "TQDatastoreDefKYT.h"
#include "TextIndexDouble.h"
#include "tqOracleTextIndexKYT.h"
#include "RecordedCalls.h"

// The Oracle driver writes each caller's indicator back when a call has run,
// so a variable bound by a helper that has returned is written after its
// frame is gone. Such a write lands in whatever frame is there then and
// shows up, if at all, much later and elsewhere; kept stack frames make
// AddressSanitizer report it at the write itself, in every test of this
// program.
extern "C" const char* __asan_default_options() { return "detect_stack_use_after_return=1"; }

namespace {

using OracleConnect = kyttest::OracleConnectTest;
using Names = std::vector<std::string>;

Names namesOf(tqOracleTextIndexKYT::DefinedPreferences::PreferenceNames* names) {
    Names out;
    for (unsigned long i = 0; names != nullptr && i < names->count(); ++i) {
        TQString name = names->name(i);
        out.push_back(static_cast<char*>(name));
    }
    return out;
}

tqOracleTextIndexKYT::Manager* oracleManagerOf(TQDatastoreKYT& ds) {
    auto* def = static_cast<TQDatastoreDefKYT*>(ds.datastoreDef());
    return dynamic_cast<tqOracleTextIndexKYT::Manager*>(def->textIndexManager(TQTextIndexTypeKYT::ORACLE));
}

TEST_F(OracleConnect, DatastoreConnectsAsAnOracleServer) {
    TQDatastoreKYT ds;
    ds.connect("VLOLIB", "bob", "bobpw", "");
    EXPECT_EQ(ds.getDBType(), 1);
    ds.disconnect();
}

// Both forms of the Oracle logon's new-password parameter, one after the
// other in one process: NULL without a new password, its 48 bytes with one.
TEST_F(OracleConnect, LogonSendsTheNewPasswordOrNullAndBindsNothingThatDiesBeforeTheCall) {
    for (const std::string newPassword : {"", "newpw"}) {
        tabracli::Procedures::clearCalls();
        TQDatastoreKYT ds;
        ds.connect("VLOLIB", "bob", "bobpw", newPassword.empty() ? "" : ("NPWD=" + newPassword).c_str());
        ASSERT_EQ(ds.getDBType(), 1);
        ds.disconnect();
        bool seen = false;
        for (const tabracli::CallRecord& call : tabracli::Procedures::calls()) {
            if (call.name != "KYTLOGON") continue;
            seen = true;
            ASSERT_GE(call.params.size(), 13u);
            EXPECT_EQ(call.params[12].inputNull, newPassword.empty()) << newPassword;
            if (!newPassword.empty()) {
                EXPECT_EQ(call.params[12].input.size(), 48u);
            }
        }
        EXPECT_TRUE(seen) << newPassword;
    }
}

TEST_F(OracleConnect, DefinedPreferencesArriveByClassAndAFailureGivesNone) {
    TQDatastoreKYT ds;
    ds.connect("VLOLIB", "bob", "bobpw", "");
    ASSERT_EQ(ds.getDBType(), 1);
    lsdouble::addDefinedPreferences({{"KYT_LEXER", "LEXER"},
                                     {"low_lexer", "lexer"},
                                     {"PADDED", "LEXER "},
                                     {"KYT_DS", "DATASTORE"},
                                     {"KYT_FILTER", "FILTER"},
                                     {"KYT_WORDS", "WORDLIST"},
                                     {"KYT_STORE", "STORAGE"},
                                     {"KYT_STOP", "STOPLIST"},
                                     {"KYT_SECTIONS", "SECTIONGROUP"},
                                     {"SECOND_LEXER", "LEXER"}});
    tqOracleTextIndexKYT::Manager* oracle = oracleManagerOf(ds);
    ASSERT_NE(oracle, nullptr);
    tqOracleTextIndexKYT::DefinedPreferences* prefs = oracle->definedPreferences();
    ASSERT_NE(prefs, nullptr);
    EXPECT_EQ(lsdouble::definedPreferencesCalls(), 1);
    EXPECT_EQ(namesOf(prefs->lexer()), (Names{"KYT_LEXER", "SECOND_LEXER"}));
    EXPECT_EQ(namesOf(prefs->datastore()), Names{"KYT_DS"});
    EXPECT_EQ(namesOf(prefs->filter()), Names{"KYT_FILTER"});
    EXPECT_EQ(namesOf(prefs->wordlist()), Names{"KYT_WORDS"});
    EXPECT_EQ(namesOf(prefs->storage()), Names{"KYT_STORE"});
    EXPECT_EQ(namesOf(prefs->stoplist()), Names{"KYT_STOP"});
    EXPECT_EQ(namesOf(prefs->sectionGroup()), Names{"KYT_SECTIONS"});

    lsdouble::addDefinedPreferences({{"KYT_LEXER", "LEXER"}}, true);
    EXPECT_EQ(oracle->definedPreferences(), nullptr);
    EXPECT_EQ(lsdouble::definedPreferencesCalls(), 1);
    ds.disconnect();
}

using TabraConnect = kyttest::ConnectTest;

TEST_F(TabraConnect, DefinedPreferencesAreNotAskedOfATabraServer) {
    TQDatastoreKYT ds;
    ds.connect("VLOLIB", "bob", "bobpw", "");
    lsdouble::addDefinedPreferences({{"KYT_LEXER", "LEXER"}});
    EXPECT_EQ(oracleManagerOf(ds)->definedPreferences(), nullptr);
    EXPECT_EQ(lsdouble::definedPreferencesCalls(), 0);
    ds.disconnect();
}

}  // namespace
