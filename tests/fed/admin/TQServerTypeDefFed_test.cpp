// Server types: a quoted name stored and found as itself, the caller's
// definition untouched, the description word, unknown names, the first
// number of an empty table, rollback of a failed write, administrators only.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "AdminFixture.h"
#include "TQAny.h"
#include "TQServerTypeDefFed.h"
#include "TabraFaults.h"
#include "tqCollection.h"
#include "tqIterator.h"

namespace {

using admintest::Raised;
using fedtest::queryText;

class ServerTypeTest : public admintest::AdminTest {};

// Follows one type with quotes in its name, description and Java class through add, read, update,
// listing and removal. Each step passes the plain text; the doubled quotes appear just in the SQL
// the test writes itself.
TEST_F(ServerTypeTest, AQuotedTypeLivesAsItself) {
    TQServerTypeDefFed def(ds.get());
    def.setDatasttype("T'1");
    def.setDescription("O'Brien's type");
    def.setJavaClass("j'c");
    def.setCppClass("TQDatastoreT1");
    def.add();
    // The caller's texts are not doubled by the add.
    EXPECT_STREQ(def.getDatasttype(), "T'1");
    EXPECT_STREQ(def.getDescription(), "O'Brien's type");
    EXPECT_STREQ(def.getJavaClass(), "j'c");
    // The first type of an empty table gets 1.
    EXPECT_EQ(queryText("SELECT SERVERTYPE FROM FASERVERTYPES WHERE DATASTTYPE = 'T''1'"), "1");
    // Adding the same object again stores the same texts, not doubled ones
    // (the catalogue holds a type name once: the first row goes before).
    fedtest::runStatements(fedtest::DATA_SOURCE, fedtest::USER, fedtest::PASSWORD,
                           {"UPDATE FASERVERTYPES SET DATASTTYPE = 'FIRST' WHERE SERVERTYPE = 1"});
    // Works on the same object with nothing set anew. Had the first add doubled its texts, this
    // one would store T''1 with two quotes.
    def.add();
    // Finds one row, since the first one is called FIRST at this point.
    EXPECT_EQ(queryText("SELECT COUNT(*) FROM FASERVERTYPES WHERE DATASTTYPE = 'T''1' AND JAVACLASS = 'j''c'"), "1");
    EXPECT_EQ(queryText("SELECT MAX(SERVERTYPE) FROM FASERVERTYPES"), "2");
    // Brings the table back to the single row 1 under its own name, so that the reads below meet
    // what the first add stored.
    fedtest::runStatements(fedtest::DATA_SOURCE, fedtest::USER, fedtest::PASSWORD,
                           {"DELETE FROM FASERVERTYPES WHERE SERVERTYPE = 2",
                            "UPDATE FASERVERTYPES SET DATASTTYPE = 'T''1' WHERE SERVERTYPE = 1"});

    std::unique_ptr<TQServerTypeDefFed> read(admin->getServerType("T'1"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getServerType(), 1);
    EXPECT_STREQ(read->getDescription(), "O'Brien's type");
    EXPECT_STREQ(read->getJavaClass(), "j'c");
    EXPECT_STREQ(read->getCppClass(), "TQDatastoreT1");
    // A definition read through admin carries the datastore, which lets it call del by itself
    // further down.
    EXPECT_EQ(read->getDatastore(), ds.get());

    read->setDescription("");
    read->setAXClass("ax'");
    // The row is found by the type name in the definition. The definition remains the caller's.
    admin->updateServerType(read.get());
    EXPECT_STREQ(read->getAXClass(), "ax'");
    // Reads the row anew, since the object passed to the update proves nothing about the
    // catalogue.
    std::unique_ptr<TQServerTypeDefFed> updated(admin->getServerType("T'1"));
    EXPECT_STREQ(updated->getAXClass(), "ax'");
    EXPECT_STREQ(updated->getDescription(), "");

    long count = 0;
    std::unique_ptr<TQString[]> names(admin->listServerTypeNames(count));
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(names[0], "T'1");

    updated->del();
    EXPECT_EQ(queryText("SELECT COUNT(*) FROM FASERVERTYPES"), "0");
    names.reset(admin->listServerTypeNames(count));
    // An empty table gives an empty array, not null, so callers may delete[] the result either
    // way.
    EXPECT_EQ(count, 0);
    EXPECT_NE(names, nullptr);
}

TEST_F(ServerTypeTest, EmptyDescriptionIsOneBlankAfterAdd) {
    TQServerTypeDefFed def(ds.get());
    def.setDatasttype("PLAIN");
    def.add();
    EXPECT_STREQ(def.getDescription(), "");
    std::unique_ptr<TQServerTypeDefFed> read(admin->getServerType("PLAIN"));
    // A description never set is stored as one blank. The added object does not take that blank
    // over, so its text and the one read back differ.
    EXPECT_STREQ(read->getDescription(), " ");
}

TEST_F(ServerTypeTest, TheDescriptionInTheObjectsLanguageComesFirst) {
    fedtest::addWord(13, 5, "Zuerst");
    // Word 5 now has two rows under one number: Zuerst in DEU and First in ENU. The type refers to
    // the number, and the language picks the row.
    fedtest::runStatements(fedtest::DATA_SOURCE, fedtest::USER, fedtest::PASSWORD,
                           {"UPDATE FANLSWORD SET LANGUAGECODE = 'DEU' WHERE NLSID = 5",
                            "INSERT INTO FANLSWORD VALUES (13, 5, 'First', '', 'ENU')"});
    fedtest::addServerType(3, "LANG", 5);
    std::unique_ptr<TQServerTypeDefFed> read(admin->getServerType("LANG"));
    EXPECT_STREQ(read->getDescription(), "First");
    // Applies to reads from here on; a definition read earlier keeps its text.
    admin->setDefLanguage("DEU");
    read.reset(admin->getServerType("LANG"));
    EXPECT_STREQ(read->getDescription(), "Zuerst");
}

TEST_F(ServerTypeTest, UnknownNamesGive2414AfterTheLine) {
    TQServerTypeDefFed def(ds.get());
    def.setDatasttype("NOSUCH");
    // The three calls run while stdout is captured and the expectations follow after it ends, so a
    // failure message of the test itself is not swallowed.
    testing::internal::CaptureStdout();
    const Raised get([&] { delete admin->getServerType("NOSUCH"); });
    const Raised update([&] { admin->updateServerType(&def); });
    const Raised remove([&] { def.del(); });
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(get.id, 2414u);
    EXPECT_EQ(update.id, 2414u);
    EXPECT_EQ(remove.id, 2414u);
    // One line for each of get, update and remove: each reports the miss on stdout before it
    // raises 2414.
    EXPECT_EQ(out, "server type not found\nserver type not found\nserver type not found\n");
    TQServerTypeDefFed detached;
    // Without a datastore there is nothing to search, so 458 comes instead of 2414.
    EXPECT_EQ(Raised([&] { detached.add(); }).id, 458u);
    EXPECT_EQ(Raised([&] { detached.del(); }).id, 458u);
}

TEST_F(ServerTypeTest, AFailedAddLeavesNoWordBehind) {
    // Hits the insert of the type row. The description is a row of its own in FANLSWORD, so a
    // failed add could leave that word behind.
    tabracli::Faults::failOnce("EXECUTE INSERT INTO FASERVERTYPES", "58004", -1042, "injected failure");
    TQServerTypeDefFed def(ds.get());
    def.setDatasttype("HALF");
    def.setDescription("half");
    EXPECT_NE(Raised([&] { def.add(); }).id, 0u);
    // Nothing rides on the next commit.
    catalogue()->commit();
    // A word still pending on the connection would have become permanent with the commit above and
    // be counted here. 0 shows that the add rolled it back.
    EXPECT_EQ(queryText("SELECT COUNT(*) FROM FANLSWORD WHERE NAME = 'half'"), "0");
    EXPECT_EQ(queryText("SELECT COUNT(*) FROM FASERVERTYPES"), "0");
}

TEST_F(ServerTypeTest, ManagementListsDefinitions) {
    for (const char* name : {"A1", "B2"}) {
        TQServerTypeDefFed def(ds.get());
        def.setDatasttype(name);
        // Name and description get the same text, so the comparison in the loop below notices a
        // description joined to the wrong type.
        def.setDescription(name);
        def.add();
    }
    TQServerTypeMgmtImpFed mgmt(ds.get());
    std::unique_ptr<tqCollection> types(mgmt.listServerTypes());
    ASSERT_EQ(types->cardinality(), 2u);
    std::unique_ptr<tqIterator> it(types->createIterator());
    std::vector<std::string> names;
    while (it->more()) {
        // Each definition of the listing is the caller's and is deleted at the end of its turn.
        std::unique_ptr<TQServerTypeDefFed> def(static_cast<TQServerTypeDefFed*>(it->next()->value()));
        names.push_back(static_cast<const char*>(def->getDatasttype()));
        EXPECT_STREQ(def->getDescription(), def->getDatasttype());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"A1", "B2"}));
    long count = 0;
    std::unique_ptr<TQString[]> list(mgmt.list(count));
    EXPECT_EQ(count, 2);
    mgmt.remove("A1");
    // The removed type is gone for the next search. The delete frees the definition should the
    // call return one after all.
    EXPECT_EQ(Raised([&] { delete mgmt.get("A1"); }).id, 2414u);
}

class ServerTypeNonAdminTest : public admintest::NonAdminTest {};

TEST_F(ServerTypeNonAdminTest, WritesNeedAnAdministrator) {
    // The rows are put in by the helpers because this session may not add them itself.
    fedtest::addWord(13, 1, "kept");
    fedtest::addServerType(1, "KEPT", 1);
    // Unlike the inventory definitions, a server type definition can be built without
    // administrator rights; the writes are what is refused.
    TQServerTypeDefFed def(ds.get());
    def.setDatasttype("KEPT");
    EXPECT_EQ(Raised([&] { def.add(); }).id, 2402u);
    EXPECT_EQ(Raised([&] { admin->updateServerType(&def); }).id, 2402u);
    EXPECT_EQ(Raised([&] { def.del(); }).id, 2402u);
    // Reading stays open to everyone, and it also shows that the refused update and removal left
    // the row alone.
    std::unique_ptr<TQServerTypeDefFed> read(admin->getServerType("KEPT"));
    EXPECT_STREQ(read->getDescription(), "kept");
    EXPECT_EQ(queryText("SELECT COUNT(*) FROM FASERVERTYPES"), "1");
}

}  // namespace
