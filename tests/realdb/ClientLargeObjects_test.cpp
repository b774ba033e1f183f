// The SQL/CLI client's large-object calls on whatever client the process is
// given: native on the stand-in, emulated in standard calls on a driver
// manager. A block fetch of locators, their lengths and pieces, and a
// locator sent back as a parameter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PTabraClient.h"
#include "RealDatabaseFixture.h"
#include "TQHandle.h"

namespace {

using realdbtest::RealDatabaseTest;
using realdbtest::guarded;

// Drives the SQL/CLI calls directly, with the datastore lending its connection handle, creating
// the table and committing. One statement writes three BLOB values, one of them NULL, and is then
// reused to fetch all three rows as a block of locators. While its cursor is open, a second
// statement on the same connection reads lengths and pieces through those locators and sends one
// back as a parameter. No commit falls between the fetch and the last use of a locator, since a
// locator belongs to its transaction.
std::string diagnostic(void* stmt) {
    SQLCHAR state[6] = {}, text[512] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    PTabraClient::get().SQLGetDiagRec(SQL_HANDLE_STMT, stmt, 1, state, &native, text, sizeof text, &length);
    return std::string(reinterpret_cast<char*>(state)) + " " + reinterpret_cast<char*>(text);
}

TEST_F(RealDatabaseTest, ABlockFetchOfLocatorsServesLengthsPiecesAndParameters) {
    guarded([&] {
        dropAndCreate("PIECES", "ID INTEGER NOT NULL PRIMARY KEY, B BLOB, T VARCHAR(10)");
        sql("INSERT INTO PIECES (ID, T) VALUES (1, 'one')");
        sql("INSERT INTO PIECES (ID, T) VALUES (2, 'two')");
        sql("INSERT INTO PIECES (ID, T) VALUES (3, 'three')");
        const PTabraClient& cli = PTabraClient::get();
        void* dbc = ds->connection()->handle();
        // The literal is split because a hex escape would otherwise swallow the letters a, b and c
        // as further digits, and the length 5 keeps the leading zero byte. 70000 bytes are more
        // than a 16-bit length can count.
        std::vector<std::string> values = {std::string("\x00\x01" "abc", 5), "", std::string(70000, 'z')};
        SQLHSTMT stmt = nullptr;
        ASSERT_EQ(cli.SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt), SQL_SUCCESS);
        SQLCHAR update[] = "UPDATE PIECES SET B = ? WHERE ID = ?";
        ASSERT_TRUE(SQL_SUCCEEDED(cli.SQLPrepare(stmt, update, SQL_NTS)));
        for (int id = 1; id <= 3; ++id) {
            std::string& v = values[size_t(id - 1)];
            // Row 2 goes in as NULL through the indicator, so its empty string is not what gets
            // stored.
            SQLLEN length = id == 2 ? SQL_NULL_DATA : SQLLEN(v.size());
            SQLINTEGER key = id;
            // The call keeps the addresses of the value, length and key, and SQLExecute reads
            // them. As length and key live for one round only, binding and executing belong in the
            // same round.
            ASSERT_TRUE(SQL_SUCCEEDED(cli.SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_BLOB,
                                                           v.size() + 1, 0, v.data(), SQLLEN(v.size()), &length)));
            ASSERT_TRUE(SQL_SUCCEEDED(cli.SQLBindParameter(stmt, 2, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, 0,
                                                           &key, 0, nullptr)));
            ASSERT_TRUE(SQL_SUCCEEDED(cli.SQLExecute(stmt))) << id << " " << diagnostic(stmt);
        }
        // The parameters still point at variables of the finished loop; they are dropped before
        // the statement is used for the query.
        cli.SQLFreeStmt(stmt, SQL_RESET_PARAMS);
        ds->commit();

        // Three rows at once, column-wise: the locators, their NULLs and an
        // ordinary column beside them.
        SQLINTEGER locators[3] = {};
        SQLLEN locatorIndicators[3] = {};
        // Ten characters of the column and the terminating zero.
        char texts[3][11] = {};
        SQLLEN textIndicators[3] = {};
        SQLUSMALLINT status[3] = {};
        SQLULEN fetched = 0;
        // The row count travels as the pointer value itself, not as the address of a 3.
        ASSERT_TRUE(SQL_SUCCEEDED(cli.SQLSetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(3), 0)));
        ASSERT_TRUE(SQL_SUCCEEDED(cli.SQLSetStmtAttr(stmt, SQL_ATTR_ROW_STATUS_PTR, status, 0)));
        ASSERT_TRUE(SQL_SUCCEEDED(cli.SQLSetStmtAttr(stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0)));
        SQLCHAR select[] = "SELECT B, T FROM PIECES ORDER BY ID";
        ASSERT_TRUE(SQL_SUCCEEDED(cli.SQLExecDirect(stmt, select, SQL_NTS)));
        // Column-wise binding takes the first element and the size of one; the client steps from
        // there, so row n lands in locators[n] and locatorIndicators[n].
        ASSERT_TRUE(SQL_SUCCEEDED(cli.SQLBindCol(stmt, 1, SQL_C_BLOB_LOCATOR, locators, sizeof locators[0],
                                                 locatorIndicators)));
        ASSERT_TRUE(SQL_SUCCEEDED(cli.SQLBindCol(stmt, 2, SQL_C_CHAR, texts, sizeof texts[0], textIndicators)));
        ASSERT_TRUE(SQL_SUCCEEDED(cli.SQLFetchScroll(stmt, SQL_FETCH_NEXT, 0)));
        EXPECT_EQ(fetched, 3u);
        EXPECT_STREQ(texts[0], "one");
        EXPECT_STREQ(texts[2], "three");
        EXPECT_EQ(locatorIndicators[1], SQL_NULL_DATA);

        SQLHSTMT other = nullptr;
        ASSERT_EQ(cli.SQLAllocHandle(SQL_HANDLE_STMT, dbc, &other), SQL_SUCCESS);
        // The middle row is NULL and has no locator to ask about.
        for (int row : {0, 2}) {
            SQLINTEGER length = 0, indicator = 0;
            ASSERT_TRUE(SQL_SUCCEEDED(cli.SQLGetLength(other, SQL_C_BLOB_LOCATOR, locators[row], &length, &indicator)));
            EXPECT_EQ(size_t(length), values[size_t(row)].size()) << row;
            char piece[4] = {};
            SQLINTEGER got = 0;
            // Positions count from 1: start 2 and length 3 match substr(1, 3). The first value
            // gives the byte 1 followed by a and b, the last one zzz.
            ASSERT_TRUE(SQL_SUCCEEDED(cli.SQLGetSubString(other, SQL_C_BLOB_LOCATOR, locators[row], 2, 3, SQL_C_BINARY,
                                                          piece, sizeof piece, &got, &indicator)));
            EXPECT_EQ(std::string(piece, size_t(got)), values[size_t(row)].substr(1, 3)) << row;
        }
        // The first row's value written to the second through its locator.
        SQLLEN locatorLength = 0;
        // The buffer holds the four-byte locator, not the data; the indicator only has to differ
        // from SQL_NULL_DATA.
        ASSERT_TRUE(SQL_SUCCEEDED(cli.SQLBindParameter(other, 1, SQL_PARAM_INPUT, SQL_C_BLOB_LOCATOR, SQL_BLOB, 0, 0,
                                                       &locators[0], 4, &locatorLength)));
        SQLCHAR copy[] = "UPDATE PIECES SET B = ? WHERE ID = 2";
        ASSERT_TRUE(SQL_SUCCEEDED(cli.SQLExecDirect(other, copy, SQL_NTS)));
        cli.SQLFreeHandle(SQL_HANDLE_STMT, other);
        cli.SQLFreeStmt(stmt, SQL_CLOSE);
        cli.SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        ds->commit();

        std::unique_ptr<tqResultSetCursor> cursor(ds->execute("SELECT ID FROM PIECES WHERE B IS NOT NULL", 4, nullptr));
        long rows = 0;
        while (TQDDO* row = cursor->fetchNext()) {
            ++rows;
            delete row;
        }
        // Rows 1 and 3 had values from the start, so a count of 3 shows that the copy replaced the
        // NULL in row 2.
        EXPECT_EQ(rows, 3);
    });
}

}  // namespace
