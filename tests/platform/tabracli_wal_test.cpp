// The client's connections hand a commit's log frames to the file system in
// one write: what a commit wrote is in the file when the commit returns (a
// connection of SQLite's own, outside the client, reads it at once), and the
// frames of a transaction that rolled back never overwrite what another
// connection committed after it.
#include <sqlite3.h>

#include <string>

#include "CliFixture.h"

namespace clitest {
namespace {

class WalTest : public CliTest {
protected:
    // A connection of SQLite's own, through the system's file layer.
    sqlite3* plain() {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open_v2(dir.file("test.sqlite").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        sqlite3_busy_timeout(db, 5000);
        return db;
    }
    static long long count(sqlite3* db, const char* text) {
        sqlite3_stmt* st = nullptr;
        long long n = -1;
        if (sqlite3_prepare_v2(db, text, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        return n;
    }
    static std::string text(sqlite3* db, const char* query) {
        sqlite3_stmt* st = nullptr;
        std::string out;
        if (sqlite3_prepare_v2(db, query, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        return out;
    }
    void manualCommit() {
        ASSERT_EQ(SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF),
                                    SQL_IS_UINTEGER),
                  SQL_SUCCESS);
    }
};

TEST_F(WalTest, WhatACommitWroteIsReadByAnotherConnectionAtOnce) {
    exec("CREATE TABLE NOTES(ID INTEGER NOT NULL PRIMARY KEY, TEXT VARCHAR(200))");
    sqlite3* other = plain();
    manualCommit();
    for (int round = 1; round <= 3; ++round) {
        for (int i = 0; i < 100; ++i) {
            const std::string insert = "INSERT INTO NOTES VALUES (" + std::to_string(round * 1000 + i) +
                                       ", '" + std::string(150, static_cast<char>('a' + round)) + "')";
            exec(insert.c_str());
        }
        ASSERT_EQ(SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_COMMIT), SQL_SUCCESS);
        EXPECT_EQ(count(other, "SELECT COUNT(*) FROM NOTES"), round * 100) << "round " << round;
    }
    EXPECT_EQ(text(other, "PRAGMA integrity_check"), "ok");
    sqlite3_close(other);
}

TEST_F(WalTest, ARolledBackTransactionNeverOverwritesALaterCommitOfAnotherConnection) {
    exec("CREATE TABLE NOTES(ID INTEGER NOT NULL PRIMARY KEY, TEXT VARCHAR(2000))");
    exec("INSERT INTO NOTES VALUES (0, 'kept')");
    // A cache of a few pages: the transaction writes its pages to the log
    // long before it ends.
    exec("PRAGMA cache_size = 2");
    manualCommit();
    for (int i = 1; i <= 200; ++i) {
        const std::string insert = "INSERT INTO NOTES VALUES (" + std::to_string(i) + ", '" + std::string(1500, 'x') + "')";
        exec(insert.c_str());
    }
    ASSERT_EQ(SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_ROLLBACK), SQL_SUCCESS);

    // Another connection commits where the rolled-back frames lay.
    sqlite3* other = plain();
    ASSERT_EQ(sqlite3_exec(other, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
    for (int i = 1; i <= 50; ++i) {
        const std::string insert =
            "INSERT INTO NOTES VALUES (" + std::to_string(10000 + i) + ", '" + std::string(1500, 'y') + "')";
        ASSERT_EQ(sqlite3_exec(other, insert.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);

    // The first connection reads the log again and goes.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM NOTES"), 51);
    ASSERT_EQ(SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_COMMIT), SQL_SUCCESS);
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    dbc = nullptr;

    const std::string theirs = "SELECT COUNT(*) FROM NOTES WHERE TEXT = '" + std::string(1500, 'y') + "'";
    EXPECT_EQ(count(other, theirs.c_str()), 50) << "the other connection's rows, whole";
    EXPECT_EQ(text(other, "PRAGMA integrity_check"), "ok");
    sqlite3_close(other);
    sqlite3* fresh = plain();
    EXPECT_EQ(count(fresh, "SELECT COUNT(*) FROM NOTES"), 51);
    EXPECT_EQ(text(fresh, "PRAGMA integrity_check"), "ok");
    sqlite3_close(fresh);
}

}  // namespace
}  // namespace clitest
