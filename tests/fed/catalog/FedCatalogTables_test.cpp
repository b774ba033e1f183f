// The catalogue tables of the test fixture: whole rows land in the columns
// the readers select by name, and the keys refuse what the writers rely on
// being refused.
#include <gtest/gtest.h>

#include "FedCatalog.h"

namespace {

using fedtest::FedCatalogTest;
using fedtest::failureState;
using fedtest::queryText;

// Writers insert without a column list, so a row given in writer order must
// be read back by name from the right column.
TEST_F(FedCatalogTest, WholeRowsMeetTheNamedColumns) {
    struct Case { const char* insert; const char* query; const char* want; };
    const Case cases[] = {
        {"INSERT INTO FANLSWORD VALUES (2, 7, 'Title', '', 'ENU')", "SELECT NAME FROM FANLSWORD WHERE NLSID = 7", "Title"},
        {"INSERT INTO FAFEDENTITY VALUES (1, 7, 2, 1)", "SELECT CONTROL FROM FAFEDENTITY WHERE FENTITYID = 1", "1"},
        // A large-object attribute: no LENGTH, its size in LOBSIZE.
        {"INSERT INTO FAFEDATTRIBUTE VALUES (1, 7, 1, 18, null, 0, 0, 0, 7, 0, 4096)",
         "SELECT LOBSIZE FROM FAFEDATTRIBUTE WHERE LENGTH IS NULL", "4096"},
        {"INSERT INTO FANATIVEENTITYATTR VALUES (3, 8, 9, 1, 1, 40, 0, 0, 0, 0, 5, 11)",
         "SELECT QUALNLSID FROM FANATIVEENTITYATTR WHERE ENTITYATTRID = 3", "11"},
        {"INSERT INTO FAFEDATTRMAP VALUES (1, 3, '', '', '', '', 'toN', 'fromN', '', '', 'libto', 'libfrom', '', '', 8)",
         "SELECT CFROMDLLNAME || '/' || CPPTONATIVE || '/' || CONTROL FROM FAFEDATTRMAP", "libfrom/toN/8"},
        {"INSERT INTO FATEXTMAP VALUES (4, 5, 4, 0)", "SELECT FENTITYID FROM FATEXTMAP WHERE TXTNATENTID = 5", "4"},
        {"INSERT INTO FASERVERS VALUES (1, 'MEMBER1', 2, 'far.example', 50001, 'J', 'C', 'A', 'SCHEMA=S1', 12, null, 'init')",
         "SELECT PARMSTRING || '/' || DESCNLSID || '/' || INITSTRING FROM FASERVERS WHERE SERVERNAME = 'MEMBER1'",
         "SCHEMA=S1/12/init"},
        {"INSERT INTO FASERVERTYPES VALUES (2, 13, 'KYT', 'j', 'g', 'c', 'a')",
         "SELECT DATASTTYPE FROM FASERVERTYPES WHERE SDESCNLSID = 13", "KYT"},
        {"INSERT INTO FATEMPLATE VALUES (1, 20, 7, 21, '?', '*', '%', 9, null)",
         "SELECT PARMWILDCARD || CONTROL FROM FATEMPLATE WHERE FEDASSOCENTITYNLSID IS NULL", "%9"},
        {"INSERT INTO FATEXTFIELD VALUES (1, 1, 22, 'word', 4, 1, 1)",
         "SELECT SEARCHTEXT || TEXTENTITYID FROM FATEXTFIELD", "word4"},
        {"INSERT INTO FAUSERMAP VALUES ('ALICE', 1, 'member-alice', 'stored')",
         "SELECT SRVUSERNAME FROM FAUSERMAP WHERE USERID = 'ALICE' AND SERVERID = 1", "member-alice"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(failureState(c.insert), "") << c.insert;
        EXPECT_EQ(queryText(c.query), c.want) << c.query;
    }
}

// The identifying columns are keys: a repeated identifier or server name is
// the duplicate-key failure the administration code turns into its message,
// while a word of another type or language may share an NLS id.
TEST_F(FedCatalogTest, IdentifyingColumnsAreKeys) {
    fedtest::addWord(7, 12, "first server");
    fedtest::addServer(1, "MEMBER1", 2, "", 12);
    struct Case { const char* insert; const char* state; };
    const Case cases[] = {
        {"INSERT INTO FASERVERS VALUES (2, 'MEMBER1', 2, '', 0, '', '', '', '', 12, null, '')", "23505"},
        {"INSERT INTO FASERVERS VALUES (1, 'MEMBER2', 2, '', 0, '', '', '', '', 12, null, '')", "23505"},
        {"INSERT INTO FANLSWORD VALUES (7, 12, 'again', '', 'ENU')", "23505"},
        // A word id names one word in each language, whatever its type.
        {"INSERT INTO FANLSWORD VALUES (8, 12, 'other type', '', 'ENU')", "23505"},
        {"INSERT INTO FANLSWORD VALUES (7, 12, 'other language', '', 'DEU')", ""},
        {"INSERT INTO FAASSOCSERV VALUES (1, 2)", ""},
        {"INSERT INTO FAASSOCSERV VALUES (1, 2)", "23505"},
        {"INSERT INTO FASERVERTYPES VALUES (1, 12, 'KYT', '', '', '', '')", ""},
        {"INSERT INTO FASERVERTYPES VALUES (2, 12, 'KYT', '', '', '', '')", "23505"},
    };
    for (const Case& c : cases) EXPECT_EQ(failureState(c.insert), c.state) << c.insert;
    EXPECT_EQ(queryText("SELECT COUNT(*) FROM FEDADMIN.FASERVERS"), "1");
}

// The configuration tree names the folder of the connector's two files.
TEST_F(FedCatalogTest, ConfigurationTreeNamesTheFolder) {
    writeServers(localServerLine());
    EXPECT_NE(vlotest::readFile(tree.environmentFilePath()).find("LUCFGDIR=" + configDirectory()), std::string::npos);
    EXPECT_EQ(vlotest::readFile(configDirectory() + "/vlods.ini"), localServerLine());
}

}  // namespace
