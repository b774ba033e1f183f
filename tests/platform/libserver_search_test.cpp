// The library-server stand-in's search: the statement a client sends runs
// as one query over the data source; a statement that would change it, or
// a second statement after the query, is refused and changes nothing.
#include <cstring>

#include "CliFixture.h"
#include "LSBlock.h"
#include "LibraryServer.h"
#include "Setup.h"

using namespace clitest;


namespace {

struct SearchAnswer {
    bool ok = false;
    std::string message;
    long long count = -1;
};

SearchAnswer searchBlock(SQLHSTMT s, const libserver::Parts& block, const char* session = "SEARCHTEST");

SearchAnswer searchCount(CliTest& test, SQLHDBC on, SQLHSTMT s, const std::string& statement) {
    (void)test;
    (void)on;
    return searchBlock(s, libserver::BlockWriter().text(166, statement).parts());
}

SearchAnswer searchBlock(SQLHSTMT s, const libserver::Parts& block, const char* session) {
    SQLINTEGER codes[4] = {}, ninth = 0, sixth = -1, eleventh = 0;
    SQLSMALLINT trace = 0, countFlag = 1;
    char info[64] = "", token[33] = "";
    std::strncpy(token, session, sizeof token - 1);
    std::vector<char> clob(4096, 0), blob(4096, 0);
    std::memcpy(clob.data(), block.clob.data(), block.clob.size());
    std::memcpy(blob.data(), block.blob.data(), block.blob.size());
    SQLLEN lengths[13] = {};
    lengths[6] = SQL_NTS;
    lengths[7] = SQL_NTS;
    lengths[11] = static_cast<SQLLEN>(block.clob.size());
    lengths[12] = static_cast<SQLLEN>(block.blob.size());
    for (int i = 0; i < 4; ++i)
        SQLBindParameter(s, i + 1, SQL_PARAM_OUTPUT, SQL_C_LONG, SQL_INTEGER, 0, 0, &codes[i], 0, &lengths[i]);
    SQLBindParameter(s, 5, SQL_PARAM_INPUT, SQL_C_SHORT, SQL_SMALLINT, 0, 0, &trace, 0, &lengths[4]);
    SQLBindParameter(s, 6, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, 0, &sixth, 0, &lengths[5]);
    SQLBindParameter(s, 7, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 63, 0, info, 64, &lengths[6]);
    SQLBindParameter(s, 8, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_CHAR, 32, 0, token, 33, &lengths[7]);
    SQLBindParameter(s, 9, SQL_PARAM_OUTPUT, SQL_C_LONG, SQL_INTEGER, 0, 0, &ninth, 0, &lengths[8]);
    SQLBindParameter(s, 10, SQL_PARAM_INPUT, SQL_C_SHORT, SQL_SMALLINT, 0, 0, &countFlag, 0, &lengths[9]);
    SQLBindParameter(s, 11, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, 0, &eleventh, 0, &lengths[10]);
    SQLBindParameter(s, 12, SQL_PARAM_INPUT_OUTPUT, SQL_C_CHAR, SQL_CLOB, 4095, 0, clob.data(), 4096, &lengths[11]);
    SQLBindParameter(s, 13, SQL_PARAM_INPUT_OUTPUT, SQL_C_BINARY, SQL_BLOB, 4096, 0, blob.data(), 4096, &lengths[12]);
    SearchAnswer answer;
    const SQLRETURN rc = SQLExecDirect(s, sql("CALL KYTSEARCH(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"), SQL_NTS);
    answer.ok = rc == SQL_SUCCESS && codes[0] == 0;
    if (rc != SQL_SUCCESS) answer.message = diagOf(nullptr, nullptr, s).message;
    if (answer.ok) {
        long long count = -1;
        SQLLEN ind = 0;
        SQLBindCol(s, 1, SQL_C_SBIGINT, &count, 0, &ind);
        if (SQLFetch(s) == SQL_SUCCESS) answer.count = count;
    }
    SQLFreeStmt(s, SQL_CLOSE);
    SQLFreeStmt(s, SQL_RESET_PARAMS);
    return answer;
}

// A connection to a new library server.
class LibraryServerSearch : public CliTest {
protected:
    SQLHDBC libraryServer() {
        libserver::SetUp setUp;
        setUp.alias = "LSDB";
        setUp.file = "ls.sqlite";
        setUp.admin = "editor";
        setUp.adminPassword = "search-test-pw";
        setUp.rmPort = 1;
        libserver::setUpLibraryServer(setUp);
        return connect("DSN=LSDB;UID=editor;PWD=search-test-pw");
    }
};

}  // namespace

TEST_F(LibraryServerSearch, TheLibraryServersSearchRunsOneQueryAndNothingElse) {
    SQLHDBC c = libraryServer();
    ASSERT_NE(c, nullptr) << lastDiag.message;
    libserver::openSession("SEARCHTEST", "EDITOR");
    SQLHSTMT s = stmt(c);

    const SearchAnswer query = searchCount(*this, c, s, "SELECT X FROM KYTFICTITIOUS WHERE 1=1");
    EXPECT_TRUE(query.ok) << query.message;
    EXPECT_EQ(query.count, 1);
    for (const char* refused : {"DELETE FROM LS_USER", "SELECT X FROM KYTFICTITIOUS; DELETE FROM LS_USER",
                                "UPDATE LS_USER SET PRIVSETCODE = 2", "DROP TABLE LS_USER",
                                "ATTACH DATABASE 'other.sqlite' AS other", "BEGIN", "COMMIT", "SAVEPOINT s",
                                "PRAGMA writable_schema = ON", "SELECT PASSWORD FROM RMDEF",
                                "SELECT X FROM KYTFICTITIOUS WHERE EXISTS (SELECT PASSWORD FROM RMDEF)"}) {
        const SearchAnswer answer = searchCount(*this, c, s, refused);
        EXPECT_FALSE(answer.ok) << refused;
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM LS_USER WHERE PRIVSETCODE = 1", c), 1) << refused;
    }
    SQLFreeHandle(SQL_HANDLE_STMT, s);
    libserver::closeSession("SEARCHTEST");
}

// An access-control marker names the table alias and item id column its
// condition reads: the names go into the statement, so only plain
// identifiers pass; the condition holds for the items the user may read.
TEST_F(LibraryServerSearch, TheLibraryServersSearchReadsEachMarkerAsTheUsersReadCondition) {
    SQLHDBC c = libraryServer();
    ASSERT_NE(c, nullptr) << lastDiag.message;
    libserver::openSession("SEARCHTEST", "EDITOR");
    SQLHSTMT s = stmt(c);
    auto marked = [&](const std::string& alias, const std::string& column) {
        return searchBlock(s, libserver::BlockWriter()
                                  .text(166, "SELECT X FROM KYTFICTITIOUS T WHERE ")
                                  .text(170, alias)
                                  .text(167, column)
                                  .parts());
    };
    // The fictitious row is no item: no one may read it.
    const SearchAnswer plain = marked("T", "X");
    EXPECT_TRUE(plain.ok) << plain.message;
    EXPECT_EQ(plain.count, 0);
    for (auto [alias, column] : std::vector<std::pair<std::string, std::string>>{
             {"T", "X) OR 1=1 OR (1"}, {"T\" OR 1=1 --", "X"}, {"", "X"}, {"T", ""}}) {
        const SearchAnswer refused = marked(alias, column);
        EXPECT_FALSE(refused.ok) << alias << " " << column;
        EXPECT_NE(refused.message.find("plain table alias"), std::string::npos) << refused.message;
    }
    SQLFreeHandle(SQL_HANDLE_STMT, s);
    libserver::closeSession("SEARCHTEST");
}

// A user whom no rule of an item's ACL names learns nothing of the item
// through statements of his own, whatever tables, names and forms they use;
// the user the ACL names reads the same statements' rows. The two take
// turns on one connection. A row of -1 is refused.
TEST_F(LibraryServerSearch, TheLibraryServersSearchShowsAStatementOnlyWhatItsUserMayRead) {
    SQLHDBC c = libraryServer();
    ASSERT_NE(c, nullptr) << lastDiag.message;
    // Item type 2000 keeps an ACL per item: its hidden item (and that
    // document's part) under ACL 50, whose one rule names the keeper; its
    // open item under the type's public ACL. The open item links to the
    // hidden one; the hidden one has two versions, is checked out and has a
    // text index entry.
    for (const char* fixture :
         {"INSERT INTO LS_USER(USERID, USERNAME, PRIVSETCODE) VALUES ('KEEPER', 'keeper', 1), ('STRANGER', 'stranger', 1)",
          "INSERT INTO LS_ACL VALUES (50, 'KEEPERS', 'the keeper alone', 0)",
          "INSERT INTO LS_ACLRULE VALUES (50, 'KEEPER', 0, 1)",
          "INSERT INTO LS_ITSET(SETNO, OWNER, C5, C6) VALUES (0, 2000, 1, 3)",
          "CREATE TABLE KYTUT02002001 (ITEMID CHAR(26) NOT NULL, COMPONENTID CHAR(18) NOT NULL, VERSIONID SMALLINT NOT NULL,"
          " ACLCODE INTEGER, ATTR0000001001 VARCHAR(64), PRIMARY KEY (ITEMID, COMPONENTID, VERSIONID))",
          "INSERT INTO KYTUT02002001 VALUES ('HIDDENITEM', 'HC1', 1, 50, 'Secret title'),"
          " ('HIDDENITEM', 'HC1', 2, 50, 'Secret title'), ('OPENITEM', 'OC1', 1, 3, 'Open title')",
          "CREATE VIRTUAL TABLE LS_TEXT_KYTUT02002001_ATTR0000001001 USING fts5(ATTR0000001001,"
          " content='KYTUT02002001', content_rowid='rowid')",
          "INSERT INTO LS_TEXT_KYTUT02002001_ATTR0000001001(LS_TEXT_KYTUT02002001_ATTR0000001001) VALUES ('rebuild')",
          "INSERT INTO LS_ITEM(ITEMID, ITEMTYPEID, COMPTYPEID, COMPONENTID, VERSIONID, CHECKOUTUSER, ACLCODE) VALUES"
          " ('HIDDENITEM', 2000, 2002, 'HC1', 2, 'KEEPER', 50), ('HIDDENPART', 2000, 2002, 'PC1', 1, NULL, 50),"
          " ('OPENITEM', 2000, 2002, 'OC1', 1, NULL, NULL)",
          // A new file keeps versions and parts in one table, under their item.
          "INSERT INTO LS_ITEMROWS(ITEMID, KIND, SUBID, VERSIONID) VALUES ('HIDDENITEM', 0, 1, 1), ('HIDDENITEM', 0, 2, 2),"
          " ('OPENITEM', 0, 1, 1)",
          "INSERT INTO LS_LINK VALUES ('OPENITEM', 'HIDDENITEM', 1, NULL)",
          "INSERT INTO LS_ITEMROWS(ITEMID, KIND, SUBID, PARTNUMBER) VALUES ('HIDDENITEM', 1, 'HIDDENPART', 1)"})
        exec(fixture, c);
    libserver::openSession("KEEPERSESSION", "KEEPER");
    libserver::openSession("STRANGERSESSION", "STRANGER");
    SQLHSTMT s = stmt(c);
    auto count = [&](const char* session, const std::string& statement) {
        const SearchAnswer answer = searchBlock(s, libserver::BlockWriter().text(166, statement).parts(), session);
        return answer.ok ? answer.count : -1;
    };
    struct Case {
        const char* statement;
        long long keeper, stranger;
    };
    const Case cases[] = {
        // The tables of item data, named in every form SQLite takes.
        {"SELECT ITEMID FROM KYTUT02002001 WHERE ATTR0000001001 = 'Secret title'", 2, 0},
        {"SELECT * FROM \"kytut02002001\" WHERE ITEMID = 'HIDDENITEM'", 2, 0},
        {"SELECT ITEMID FROM [KYTUT02002001] UNION ALL SELECT ITEMID FROM `KYTUT02002001`", 6, 2},
        {"SELECT COUNT(*) FROM KYTUT02002001 WHERE ITEMID = 'HIDDENITEM' HAVING COUNT(*) > 0", 1, 0},
        {"SELECT ITEMID FROM LS_ITEM WHERE ITEMID LIKE 'HIDDEN%'", 2, 0},
        {"SELECT ITEMID FROM LS_VERSION WHERE ITEMID = 'HIDDENITEM'", 2, 0},
        {"SELECT SOURCEITEMID FROM LS_LINK", 1, 0},
        {"SELECT PARTITEMID FROM LS_PART", 1, 0},
        {"SELECT ITEMID FROM KYTSTITEMS001001", 3, 1},
        {"SELECT ITEMID FROM KYTSVALLITEM001001 WHERE ITEMID = 'HIDDENITEM'", 2, 0},
        {"SELECT TARGETITEMID FROM KYTSTLINKS001001", 1, 0},
        {"SELECT ITEMID FROM KYTSTCHECKEDOUT", 1, 0},
        // The text index, through the search's text functions (also over an
        // alias that is no table of items) and directly.
        {"SELECT T.ITEMID FROM KYTUT02002001 T WHERE contains(T.ATTR0000001001, '\"secret\"') = 1", 2, 0},
        {"SELECT T.X FROM (SELECT 1 AS rowid, 1 AS X) T /* KYTUT02002001 T */"
         " WHERE contains(T.ATTR0000001001, '\"secret\"') = 1", 1, 0},
        {"SELECT rowid FROM LS_TEXT_KYTUT02002001_ATTR0000001001 WHERE LS_TEXT_KYTUT02002001_ATTR0000001001 MATCH 'secret'",
         2, 0},
        {"SELECT * FROM LS_TEXT_KYTUT02002001_ATTR0000001001_data", -1, -1},
        {"SELECT * FROM LS_TEXT_KYTUT02002001_ATTR0000001001_docsize", -1, -1},
        // Unions and subselects into them.
        {"SELECT ITEMID FROM LS_ITEM WHERE ITEMID = 'OPENITEM' UNION SELECT ITEMID FROM KYTUT02002001", 2, 1},
        {"SELECT ITEMID FROM LS_ITEM WHERE EXISTS (SELECT 1 FROM KYTUT02002001 WHERE ATTR0000001001 LIKE 'Secret%')", 3, 0},
        {"SELECT X FROM KYTFICTITIOUS WHERE (SELECT MIN(ITEMID) FROM LS_ITEM) = 'OPENITEM'", 0, 1},
        {"SELECT N FROM (SELECT COUNT(*) AS N FROM LS_VERSION) WHERE N = 3", 1, 0},
        // Common table expressions: over the views, or named like them.
        {"WITH found AS (SELECT ITEMID FROM KYTUT02002001) SELECT ITEMID FROM found", 3, 1},
        {"WITH KYTUT02002001 AS (SELECT * FROM main.KYTUT02002001) SELECT ITEMID FROM KYTUT02002001", -1, -1},
        {"WITH LS_READ_SOURCE_LS_ITEM AS (SELECT * FROM main.LS_ITEM) SELECT ITEMID FROM LS_READ_SOURCE_LS_ITEM", -1, -1},
        {"WITH 'ls_read_source_x' AS (SELECT * FROM main.LS_ITEM) SELECT ITEMID FROM 'ls_read_source_x'", -1, -1},
        {"SELECT ITEMID FROM temp.LS_READ_SOURCE_KYTUT02002001", -1, -1},
        // The tables themselves, in the main schema.
        {"SELECT ITEMID FROM main.KYTUT02002001", -1, -1},
        {"SELECT COUNT(*) FROM main.LS_ITEM", -1, -1},
        {"SELECT ITEMID FROM main.KYTSTITEMS001001", -1, -1},
        {"SELECT rowid FROM main.LS_TEXT_KYTUT02002001_ATTR0000001001 WHERE LS_TEXT_KYTUT02002001_ATTR0000001001 MATCH 'secret'",
         -1, -1},
        // The catalogue, the managers, the users and the schema.
        {"SELECT RMUSER, INET FROM RMDEF", -1, -1},
        {"SELECT DATA FROM RMACCESS", -1, -1},
        {"SELECT USERID FROM LS_USER", -1, -1},
        {"SELECT PATRON FROM LS_ACLRULE", -1, -1},
        {"SELECT C6 FROM LS_ITSET", -1, -1},
        {"SELECT name FROM sqlite_master", -1, -1},
        {"SELECT sql FROM sqlite_temp_master", -1, -1},
        {"SELECT name FROM pragma_table_info('LS_ITEM')", -1, -1},
        {"PRAGMA table_info(LS_ITEM)", -1, -1},
        {"SELECT X FROM KYTFICTITIOUS WHERE EXISTS (SELECT 1 FROM RMDEF WHERE PASSWORD IS NOT NULL)", -1, -1},
        // Another database, a view of its own, a change.
        {"ATTACH DATABASE 'ls.sqlite' AS copy", -1, -1},
        {"CREATE TEMP VIEW KYTUT02002001 AS SELECT * FROM main.KYTUT02002001", -1, -1},
        {"UPDATE LS_ITEM SET ACLCODE = 3", -1, -1},
        {"INSERT INTO LS_ACLRULE VALUES (50, 'STRANGER', 0, 1)", -1, -1},
        {"DELETE FROM KYTUT02002001", -1, -1},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(count("KEEPERSESSION", k.statement), k.keeper) << k.statement;
        EXPECT_EQ(count("STRANGERSESSION", k.statement), k.stranger) << k.statement;
    }
    // A marker over a row its view already filters adds nothing; one over
    // any other column, or an alias that is no table of items, still reads
    // whether the item it names may be read.
    struct Marked {
        const char* before;
        const char* alias;
        const char* column;
        const char* after;
        long long keeper, stranger;
    };
    const Marked markedCases[] = {
        {"SELECT T.ITEMID FROM KYTUT02002001 T WHERE ", "T", "ITEMID", "", 3, 1},
        {"SELECT L.SOURCEITEMID FROM LS_LINK AS L WHERE ", "L", "TARGETITEMID", "", 1, 0},
        {"SELECT L.SOURCEITEMID FROM LS_LINK L WHERE ", "L", "LINKITEMID", "", 0, 0},
        {"SELECT X.ID FROM (SELECT 'HIDDENITEM' AS ID FROM KYTUT02002001 WHERE ITEMID = 'OPENITEM') X WHERE ", "X",
         "ID", "", 1, 0},
        {"SELECT T.ITEMID FROM KYTUT02002001 T WHERE T.ITEMID = 'OPENITEM' AND EXISTS (SELECT 1 FROM"
         " (SELECT 'HIDDENITEM' AS ITEMID) T WHERE ",
         "T", "ITEMID", ")", 1, 0},
    };
    for (const Marked& k : markedCases) {
        auto markedCount = [&](const char* session) {
            const SearchAnswer answer = searchBlock(
                s, libserver::BlockWriter().text(166, k.before).text(170, k.alias).text(167, k.column).text(166, k.after).parts(),
                session);
            return answer.ok ? answer.count : -1;
        };
        EXPECT_EQ(markedCount("KEEPERSESSION"), k.keeper) << k.before << k.alias << "." << k.column << k.after;
        EXPECT_EQ(markedCount("STRANGERSESSION"), k.stranger) << k.before << k.alias << "." << k.column << k.after;
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LS_ACLRULE WHERE ACLCODE = 50", c), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LS_ITEM WHERE ACLCODE = 50", c), 2);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KYTUT02002001", c), 3);
    // A rule that names him lets him read the item at his next search.
    exec("INSERT INTO LS_ACLRULE VALUES (50, 'STRANGER', 0, 2)", c);
    EXPECT_EQ(count("STRANGERSESSION", cases[0].statement), 2);
    SQLFreeHandle(SQL_HANDLE_STMT, s);
    libserver::closeSession("KEEPERSESSION");
    libserver::closeSession("STRANGERSESSION");
}
