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

SearchAnswer searchBlock(SQLHSTMT s, const libserver::Parts& block);

SearchAnswer searchCount(CliTest& test, SQLHDBC on, SQLHSTMT s, const std::string& statement) {
    (void)test;
    (void)on;
    return searchBlock(s, libserver::BlockWriter().text(166, statement).parts());
}

SearchAnswer searchBlock(SQLHSTMT s, const libserver::Parts& block) {
    SQLINTEGER codes[4] = {}, ninth = 0, sixth = -1, eleventh = 0;
    SQLSMALLINT trace = 0, countFlag = 1;
    char info[64] = "", token[33] = "SEARCHTEST";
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

}  // namespace

TEST_F(CliTest, TheLibraryServersSearchRunsOneQueryAndNothingElse) {
    libserver::SetUp setUp;
    setUp.alias = "LSDB";
    setUp.file = "ls.sqlite";
    setUp.admin = "editor";
    setUp.adminPassword = "search-test-pw";
    setUp.rmPort = 1;
    libserver::setUpLibraryServer(setUp);
    SQLHDBC c = connect("DSN=LSDB;UID=editor;PWD=search-test-pw");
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
TEST_F(CliTest, TheLibraryServersSearchReadsEachMarkerAsTheUsersReadCondition) {
    libserver::SetUp setUp;
    setUp.alias = "LSDB";
    setUp.file = "ls.sqlite";
    setUp.admin = "editor";
    setUp.adminPassword = "search-test-pw";
    setUp.rmPort = 1;
    libserver::setUpLibraryServer(setUp);
    SQLHDBC c = connect("DSN=LSDB;UID=editor;PWD=search-test-pw");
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
