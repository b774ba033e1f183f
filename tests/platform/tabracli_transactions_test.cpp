// A unit of work that has only read: another connection's commit in the
// meantime does not keep it from writing, and what it holds open stays.
#include <atomic>
#include <thread>
#include <vector>

#include "CliFixture.h"

namespace clitest {
namespace {

TEST_F(CliTest, AUnitOfWorkThatOnlyReadWritesAfterAnotherConnectionCommitted) {
    exec("CREATE TABLE NOTES(ID INTEGER NOT NULL PRIMARY KEY, TEXT VARCHAR(20))");
    exec("INSERT INTO NOTES VALUES (1, 'first')");
    ASSERT_EQ(SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), SQL_IS_UINTEGER),
              SQL_SUCCESS);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM NOTES"), 1);   // the unit of work reads
    SQLHDBC other = connect("DSN=TESTDB;UID=alice;PWD=secret1");
    ASSERT_NE(other, nullptr);
    exec("INSERT INTO NOTES VALUES (2, 'second')", other);   // and another connection commits

    SQLHSTMT s = stmt();
    EXPECT_EQ(SQLExecDirect(s, sql("INSERT INTO NOTES VALUES (3, 'third')"), SQL_NTS), SQL_SUCCESS)
        << diagOf(nullptr, nullptr, s).message;
    SQLFreeHandle(SQL_HANDLE_STMT, s);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM NOTES"), 3);
    ASSERT_EQ(SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_COMMIT), SQL_SUCCESS);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM NOTES", other), 3);
}

// A unit of work that wrote keeps its view: its next write after another
// connection's commit is refused, not made on rows it did not see.
TEST_F(CliTest, AUnitOfWorkThatWroteIsNotRestartedUnderneath) {
    exec("CREATE TABLE NOTES(ID INTEGER NOT NULL PRIMARY KEY, TEXT VARCHAR(20))");
    ASSERT_EQ(SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), SQL_IS_UINTEGER),
              SQL_SUCCESS);
    exec("INSERT INTO NOTES VALUES (1, 'mine')");
    SQLHDBC other = connect("DSN=TESTDB;UID=alice;PWD=secret1");
    ASSERT_NE(other, nullptr);
    SQLHSTMT s = stmt(other);
    EXPECT_NE(SQLExecDirect(s, sql("INSERT INTO NOTES VALUES (2, 'theirs')"), SQL_NTS), SQL_SUCCESS);
    SQLFreeHandle(SQL_HANDLE_STMT, s);
    ASSERT_EQ(SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_COMMIT), SQL_SUCCESS);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM NOTES", other), 1);
}

// One connection shared by threads, each writing through its own statement
// with bound parameters: the connection's lock passes between them at every
// call, each waits while another holds it, and every row arrives.
TEST_F(CliTest, ThreadsSharingAConnectionEachWriteAllTheirRows) {
    exec("CREATE TABLE NOTES(ID INTEGER NOT NULL PRIMARY KEY, TEXT VARCHAR(20))");
    constexpr int kThreads = 4, kRows = 300;
    std::atomic<int> failed{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            SQLHSTMT s = nullptr;
            if (SQLAllocHandle(SQL_HANDLE_STMT, dbc, &s) != SQL_SUCCESS) {
                ++failed;
                return;
            }
            for (int i = 0; i < kRows; ++i) {
                SQLINTEGER id = t * kRows + i;
                char text[20] = "row";
                SQLLEN idLength = 0, textLength = SQL_NTS;
                if (SQLBindParameter(s, 1, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, 0, &id, 0, &idLength) !=
                        SQL_SUCCESS ||
                    SQLBindParameter(s, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 20, 0, text, sizeof text,
                                     &textLength) != SQL_SUCCESS ||
                    SQLExecDirect(s, sql("INSERT INTO NOTES VALUES (?, ?)"), SQL_NTS) != SQL_SUCCESS)
                    ++failed;
            }
            SQLFreeHandle(SQL_HANDLE_STMT, s);
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failed.load(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM NOTES"), kThreads * kRows);
    EXPECT_EQ(scalar("SELECT SUM(ID) FROM NOTES"), static_cast<long long>(kThreads * kRows) * (kThreads * kRows - 1) / 2);
}

}  // namespace
}  // namespace clitest
