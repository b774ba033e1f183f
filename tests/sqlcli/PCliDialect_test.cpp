// What the connectors make of a driver's answers: the type a column's type
// name gives where the driver's code says less, names folded as the
// database folds them, and the session statements in each database's words.
#include "PCliDialect.h"

#include <gtest/gtest.h>

#include "PTabraClient.h"

TEST(PCliDialect, TypeNamesSayMoreThanGeneralCodes) {
    const struct {
        short reported;
        const char* name;
        short type;
        long size;
        short digits;
    } cases[] = {
        {SQL_VARCHAR, "DECIMAL(9,2)", SQL_DECIMAL, 9, 2},
        {SQL_VARCHAR, "numeric ( 12 , 4 )", SQL_NUMERIC, 12, 4},
        {SQL_CHAR, "DECIMAL(7)", SQL_DECIMAL, 7, 0},
        {SQL_VARCHAR, "DECIMAL", SQL_DECIMAL, 40, 3},   // no precision: the reported size stays
        {SQL_BINARY, "BLOB", SQL_BLOB, 40, 3},
        {SQL_VARCHAR, "CLOB", SQL_CLOB, 40, 3},
        // What the code already says, or a name that is not more precise.
        {SQL_DECIMAL, "DECIMAL(9,2)", SQL_DECIMAL, 40, 3},
        {SQL_INTEGER, "DECIMAL(9,2)", SQL_INTEGER, 40, 3},
        {SQL_VARCHAR, "VARCHAR(40)", SQL_VARCHAR, 40, 3},
        {SQL_VARCHAR, "BLOB", SQL_VARCHAR, 40, 3},
        {SQL_BINARY, "CLOB", SQL_BINARY, 40, 3},
        {SQL_VARCHAR, nullptr, SQL_VARCHAR, 40, 3},
    };
    for (const auto& c : cases) {
        long size = 40;
        short digits = 3;
        EXPECT_EQ(PCliDialect::typeFromName(c.reported, c.name, size, digits), c.type) << (c.name ? c.name : "null");
        EXPECT_EQ(size, c.size) << (c.name ? c.name : "null");
        EXPECT_EQ(digits, c.digits) << (c.name ? c.name : "null");
    }
}

TEST(PCliDialect, NamesFoldAndSessionStatementsFollowTheDatabase) {
    PCliDialect own;   // what a client without SQLGetInfo gets: the CLI's own database
    EXPECT_EQ(own.folded("Staff_1"), "STAFF_1");
    EXPECT_EQ(own.schemaStatement("BOB"), "SET PATH = SYSORVANE, SYSFUN, BOB");
    EXPECT_EQ(own.readOnlyStatement(), "");
    EXPECT_EQ(own.rowIdentity(), "");   // it has positioned statements

    PCliDialect postgres;
    postgres.identifierCase = PCliDialect::Case::lower;
    postgres.product = "PostgreSQL";
    EXPECT_EQ(postgres.folded("Staff_1"), "staff_1");
    EXPECT_EQ(postgres.schemaStatement("BOB"), "SET search_path TO BOB");
    EXPECT_EQ(postgres.readOnlyStatement(), "SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY");
    EXPECT_EQ(postgres.rowIdentity() + " = " + postgres.rowIdentityParameter(), "ctid = CAST(? AS tid)");

    PCliDialect sqlite;
    sqlite.identifierCase = PCliDialect::Case::asWritten;
    sqlite.schemas = false;
    sqlite.product = "SQLite";
    EXPECT_EQ(sqlite.folded("Staff_1"), "Staff_1");
    EXPECT_EQ(sqlite.schemaStatement("BOB"), "");
    EXPECT_EQ(sqlite.readOnlyStatement(), "PRAGMA query_only = 1");
    EXPECT_EQ(sqlite.rowIdentity() + " = " + sqlite.rowIdentityParameter(), "_ROWID_ = ?");

    // A database of another make with schemas: no words of ours for it.
    PCliDialect other;
    other.product = "Another";
    EXPECT_EQ(other.schemaStatement("BOB"), "");
}
