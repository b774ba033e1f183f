// Library-server keywords found by language, class and name through the
// two listing procedures on the catalogue's data source.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "AdminFixture.h"
#include "DefinitionDouble.h"
#include "NLSDouble.h"
#include "PClsEnvFed.h"
#include "TQNLSKeywordDefKYT.h"
#include "TabraFaults.h"
#include "RecordedCalls.h"

namespace {

using admintest::Raised;

const std::string LONG_NAME(32, 'N');
const std::string LONG_DESCRIPTION(254, 'd');

class NLSKeywordTest : public admintest::AdminTest {
protected:
    void registerProcedures() override { lsdouble::addNLS(); }
    void SetUp() override {
        AdminTest::SetUp();
        fedtest::runStatements(
            fedtest::DATA_SOURCE, fedtest::USER, fedtest::PASSWORD,
            {"CREATE TABLE IF NOT EXISTS NLSKEYWORD(LANG TEXT, KWCLASS INTEGER, CODE INTEGER, NAME TEXT, "
             "DESCRIPTION TEXT)",
             "INSERT INTO NLSKEYWORD VALUES ('ENU', 13, 1001, '" + LONG_NAME + "', '" + LONG_DESCRIPTION + "')",
             "INSERT INTO NLSKEYWORD VALUES ('ENU', 13, 1002, 'Readers', 'acl')",
             "INSERT INTO NLSKEYWORD VALUES ('ENU', 24, 7, 'Other', 'o')",
             "INSERT INTO NLSKEYWORD VALUES ('ENU', 24, 8, '" + LONG_NAME + "', '" + LONG_DESCRIPTION + "')",
             "INSERT INTO NLSKEYWORD VALUES ('DEU', 24, 9, 'Readers', 'de')"});
    }
    void TearDown() override {
        lsdouble::clearScripts();
        tabracli::Faults::clear();
        AdminTest::TearDown();
    }
};

TEST_F(NLSKeywordTest, LongNamesAndDescriptionsComeBackWhole) {
    struct Case { short kwClass; long code; };
    for (const Case c : {Case{13, 1001}, Case{24, 8}}) {
        std::unique_ptr<TQNLSKeywordDefKYT> k(admin->retrieveNLSKeyword("ENU", c.kwClass, LONG_NAME.c_str()));
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->getClass(), c.kwClass);
        EXPECT_EQ(k->getCode(), c.code);
        EXPECT_STREQ(k->getLanguageCode(), "ENU");
        EXPECT_STREQ(k->getName(), LONG_NAME.c_str());
        EXPECT_STREQ(k->getDescription(), LONG_DESCRIPTION.c_str());
    }
    // Class 13 asks the server by name; the others list the class.
    EXPECT_EQ(lsdouble::callCount("KYTLISTNLSKWNAME"), 1);
    EXPECT_EQ(lsdouble::callCount("KYTLISTNLSKEYWRD"), 1);
}

TEST_F(NLSKeywordTest, NamesMatchExactlyInTheLanguage) {
    for (short kwClass : {13, 24}) {
        const Raised r([&] { delete admin->retrieveNLSKeyword("ENU", kwClass, "readers"); });
        EXPECT_EQ(r.id, 3859u) << kwClass;
        EXPECT_NE(r.text.find("readers"), std::string::npos) << r.text;
    }
    // "Readers" of class 24 is a German keyword only.
    EXPECT_EQ(Raised([&] { delete admin->retrieveNLSKeyword("ENU", 24, "Readers"); }).id, 3859u);
    std::unique_ptr<TQNLSKeywordDefKYT> de(admin->retrieveNLSKeyword("DEU", 24, "Readers"));
    EXPECT_EQ(de->getCode(), 9);
}

TEST_F(NLSKeywordTest, AFailedListingGives2572WithTheServersText) {
    for (const char* procedure : {"KYTLISTNLSKWNAME", "KYTLISTNLSKEYWRD"}) {
        lsdouble::scriptReturnCode(procedure, 5);
        const Raised r([&] {
            delete admin->retrieveNLSKeyword("ENU", std::string(procedure) == "KYTLISTNLSKWNAME" ? 13 : 24, "Other");
        });
        EXPECT_EQ(r.id, 2572u);
        // The message ends with the library server's text of 5; the state
        // follows it in the exception's text.
        const std::string message = std::string(PClsEnvFed::gantryMsg(2572)) + ";  " +
                                    static_cast<const char*>(PClsEnvFed::lsMsg(5));
        EXPECT_EQ(r.text.rfind(message + "  (STATE) : ", 0), 0u) << r.text;
        EXPECT_EQ(r.state, "[LS RC = 5]");
    }
    // The next listing runs on a statement of its own.
    std::unique_ptr<TQNLSKeywordDefKYT> k(admin->retrieveNLSKeyword("ENU", 24, "Other"));
    EXPECT_EQ(k->getCode(), 7);
}

TEST_F(NLSKeywordTest, OverlongTextsAndFetchErrorsAreRefused) {
    EXPECT_EQ(Raised([&] { delete admin->retrieveNLSKeyword("ENUX", 24, "Other"); }).id, 303u);
    EXPECT_EQ(Raised([&] { delete admin->retrieveNLSKeyword("ENU", 13, (LONG_NAME + "X").c_str()); }).id, 303u);
    EXPECT_EQ(lsdouble::callCount("KYTLISTNLSKWNAME"), 0);
    // A fetch that fails does not end the list as if it were complete.
    tabracli::Faults::failOnce("SQLFetch", "58004", -1042, "injected failure");
    EXPECT_EQ(Raised([&] { delete admin->retrieveNLSKeyword("ENU", 24, "Other"); }).id, 394u);
}

}  // namespace
