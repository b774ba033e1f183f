// The catalogue persistence object on a connected federated datastore: its
// row operations read and write what the tables hold, refuse what the
// readers could not read back, and raise every failure.
#include <gtest/gtest.h>

#include <string>

#include "ErrorOf.h"
#include "FedMappingCatalog.h"
#include "PSchemaMappingFed.h"
#include "TQException.h"

namespace {

using fedtest::queryText;
using fedtest::rowCount;
using fedtest::runStatements;

class PSchemaMappingFedTest : public fedtest::FedMappingTest {
protected:
    PSchemaMappingFed imp{nullptr};

    void SetUp() override {
        FedMappingTest::SetUp();
        imp.setCatalogDatastore(catalogue());
    }
    // Rows from another connection: the catalogue's transaction ends first,
    // so that its next read sees them.
    void seed(const std::string& statement) {
        imp.commit();
        runStatements(fedtest::DATA_SOURCE, fedtest::USER, fedtest::PASSWORD, {statement});
    }
};

// Stored type codes read back: the federated writer of definitions folds a
// character type's string type into DATATYPE, the native one stores the
// string type whole.
TEST_F(PSchemaMappingFedTest, DatatypeDecoding) {
    struct Fed { int stored; short type; short stringType; };
    const Fed fed[] = {{105, 1, 5}, {250, 2, 50}, {100, 1, 0}, {299, 2, 99}, {99, 99, 99}, {300, 300, 99}};
    long id = 0;
    for (const Fed& c : fed) {
        seed("INSERT INTO FAFEDATTRIBUTE VALUES (" + std::to_string(++id) + ", 9, 1, " + std::to_string(c.stored) +
             ", 10, 0, 0, 0, 7, 0, null)");
        imp.retrieveFedAttribute(id);
        EXPECT_EQ(imp.getFedAttrType(), c.type) << c.stored;
        // 99 and 300 carry no string type: the earlier one stays.
        EXPECT_EQ(imp.getFedAttrStringType(), c.stringType) << c.stored;
    }
    struct Native { int stored; short type; short stringType; };
    const Native native[] = {{205, 2, 205}, {150, 1, 150}, {8, 8, 0}};
    for (const Native& c : native) {
        seed("INSERT INTO FANATIVEENTITYATTR VALUES (" + std::to_string(++id) + ", 5, 6, 1, " +
             std::to_string(c.stored) + ", 30, 0, 0, 0, 0, 7, 0)");
        imp.retrieveNativeEntityAttr(id);
        EXPECT_EQ(imp.getNativeAttrType(), c.type) << c.stored;
        EXPECT_EQ(imp.getNativeAttrStringType(), c.stringType) << c.stored;
    }
}

// Ids past the small-integer range are fetched and bound whole.
TEST_F(PSchemaMappingFedTest, IdsPast32767) {
    seed("INSERT INTO FAFEDENTITY VALUES (40000, 77, 1, 0)");
    EXPECT_EQ(imp.checkFedEntity(77), 40000);
    EXPECT_EQ(imp.checkFedEntity(78), 0);
    seed("INSERT INTO FAFEDATTRMAP VALUES (40000, 40001, '', '', '', '', 'toV', 'fromV', '', '', 'libto', 'libfrom', "
         "'', '', 8)");
    imp.retrieveFedAttrMap(40000, 40001);
    EXPECT_STREQ(imp.getToNative(), "toV");
    EXPECT_STREQ(imp.getFromDLLName(), "libfrom");
    EXPECT_EQ(imp.getAttrMapControl(), 8);
}

// Identifiers are the largest + 1, the first 1; lookups that find nothing
// answer 0 or the empty text and raise nothing.
TEST_F(PSchemaMappingFedTest, IdentifiersAndMissingRows) {
    EXPECT_EQ(imp.getNextId("FAFEDENTITY", "FENTITYID"), 1);
    seed("INSERT INTO FAFEDENTITY VALUES (41, 77, 1, 0)");
    EXPECT_EQ(imp.getNextId("FAFEDENTITY", "FENTITYID"), 42);
    EXPECT_EQ(imp.getNextId("FANLSWORD", "NLSID"), fedtest::SEEDED_WORDS + 1);

    EXPECT_EQ(imp.checkNLSWord(1, "NOSUCH", "ENU"), 0);
    EXPECT_EQ(imp.checkServers("NOSUCH"), 0);
    EXPECT_EQ(imp.checkServers("MEMBERB"), fedtest::SERVER_B);
    EXPECT_STREQ(imp.retrieveNLSWord(999, 4, "ENU"), "");
    EXPECT_STREQ(imp.retrieveServerTypeName(fedtest::SERVER_A), "Library server");
    EXPECT_STREQ(imp.retrieveServerTypeName(99), "");
    TQString name("kept"), description("kept too");
    imp.retrieveNLSNameDesc(999, 2, "ENU", name, description);
    EXPECT_STREQ(name, "kept");
    EXPECT_STREQ(description, "kept too");
}

// Names the readers take back into 255-byte buffers, and language codes,
// are refused before anything is bound or written.
TEST_F(PSchemaMappingFedTest, OverlongTextsAreRefused) {
    const std::string longest(254, 'N'), over(255, 'N');
    const long before = rowCount("FANLSWORD");
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { imp.insertNLSWord(50, 1, over.c_str(), "", "ENU"); }), 303u);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { imp.checkNLSWord(1, over.c_str(), "ENU"); }), 303u);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { imp.checkServers(over.c_str()); }), 303u);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { imp.checkNLSWord(1, "A", "EN"); }), 303u);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { imp.insertNLSWord(50, 1, "A", "", "ENUS"); }), 303u);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>(
                  [&] { imp.insertFedAttrMap(1, 2, over.c_str(), "", "", "", 0); }),
              303u);
    EXPECT_EQ(rowCount("FANLSWORD"), before);
    EXPECT_EQ(rowCount("FAFEDATTRMAP"), 0);

    imp.insertNLSWord(50, 1, longest.c_str(), "", "ENU");
    EXPECT_EQ(imp.checkNLSWord(1, longest.c_str(), "ENU"), 50);
    EXPECT_STREQ(imp.retrieveNLSWord(50, 1, "ENU"), longest.c_str());
}

// A refused statement reaches the caller, whatever road it took, and the
// object writes nothing to standard output.
TEST_F(PSchemaMappingFedTest, FailuresAreRaised) {
    testing::internal::CaptureStdout();
    tabracli::Faults::failOnce("EXECUTE Lock table FAFEDATTRIBUTE", "57033", -911, "lock refused");
    EXPECT_NE(vlotest::errorOf<TQException>([&] { imp.lockMappingTables(); }), 0u);
    EXPECT_EQ(imp.mappingTablesLocked(), 0);
    tabracli::Faults::failOnce("EXECUTE Insert into FAFEDENTITY", "23505", -803, "duplicate");
    EXPECT_NE(vlotest::errorOf<TQException>([&] { imp.insertFedEntity(1, 2, 1, 0); }), 0u);
    tabracli::Faults::failOnce("SQLFetch", "58004", -901, "fetch refused");
    try {
        imp.checkServers("MEMBERA");
        ADD_FAILURE() << "no failure";
    } catch (const TQDatastoreAccessError& e) {
        EXPECT_EQ(e.errorId(), 394u);
        const std::string text = e.text(0);
        EXPECT_NE(text.find("[SQLFetch] [SQLCODE=-901,SQLSTATE=58004]"), std::string::npos) << text;
    }
    EXPECT_EQ(imp.getSqlCode(), -901);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    imp.rollback();
    EXPECT_EQ(rowCount("FAFEDENTITY"), 0);
}

// The lock statements as the database is sent them.
TEST_F(PSchemaMappingFedTest, LockForms) {
    imp.lockNLSWordTable(1);
    imp.lockTextMapTable(0);
    imp.lockTextNativeEntityTable(2);
    imp.commit();
    const std::vector<std::string> want = {"Lock table FANLSWORD in  SHARE MODE",
                                           "Lock table FATEXTMAP in  EXCLUSIVE MODE",
                                           "Lock table FATEXTNATIVEENT in  EXCLUSIVE MODE"};
    EXPECT_EQ(tabracli::Locks::taken(), want);
}

// Deleting a text map of an index the catalogue lacks writes nothing;
// text index names keep their quotes.
TEST_F(PSchemaMappingFedTest, TextRowsAndTheirDeletes) {
    imp.setServerName("MEMBERB");
    imp.setNativeEntityName("BOOK'S INDEX");
    imp.addTextEntity();
    imp.commit();
    EXPECT_EQ(queryText("SELECT TEXTINDEX FROM FATEXTNATIVEENT"), "BOOK'S INDEX");
    EXPECT_EQ(imp.checkTextNativeEntity(fedtest::SERVER_B, "BOOK'S INDEX"), 1);

    imp.setNativeEntityName("NO INDEX");
    imp.deleteTextMap();
    imp.commit();
    EXPECT_EQ(rowCount("FATEXTNATIVEENT"), 1);
    EXPECT_EQ(imp.getTextNativeEntityId(), 0);
    imp.deleteTextEntity();
    imp.commit();
    EXPECT_EQ(rowCount("FATEXTNATIVEENT"), 1);
}

}  // namespace
