// A text prepared again on the same connection, on a new statement handle,
// must behave as the first preparation did: the same columns and rows, no
// binding of an earlier user, the schema as it is now, and in a transaction
// the data as of its first read.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "CliFixture.h"

using namespace clitest;

namespace {

struct Column {
    std::string name;
    SQLSMALLINT type, scale, nullable;
    SQLULEN size;
    bool operator==(const Column&) const = default;
};

std::vector<Column> describe(SQLHSTMT s) {
    std::vector<Column> out;
    SQLSMALLINT count = 0;
    EXPECT_EQ(SQLNumResultCols(s, &count), SQL_SUCCESS);
    for (SQLUSMALLINT i = 1; i <= count; ++i) {
        SQLCHAR name[64];
        SQLSMALLINT nameLength = 0;
        Column c{};
        EXPECT_EQ(SQLDescribeCol(s, i, name, sizeof name, &nameLength, &c.type, &c.size, &c.scale, &c.nullable),
                  SQL_SUCCESS);
        c.name = reinterpret_cast<char*>(name);
        out.push_back(c);
    }
    return out;
}

// The first column of every row, as text.
std::vector<std::string> rows(SQLHSTMT s) {
    std::vector<std::string> out;
    char text[64];
    SQLLEN ind = 0;
    SQLBindCol(s, 1, SQL_C_CHAR, text, sizeof text, &ind);
    while (SQLFetch(s) == SQL_SUCCESS) out.push_back(ind == SQL_NULL_DATA ? "NULL" : text);
    return out;
}

// The names of the columns `text` gives, prepared on a new handle of `dbc`.
std::vector<std::string> columnNames(SQLHDBC dbc, const char* text) {
    SQLHSTMT s = nullptr;
    EXPECT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &s), SQL_SUCCESS);
    EXPECT_EQ(SQLPrepare(s, sql(text), SQL_NTS), SQL_SUCCESS) << diagOf(nullptr, nullptr, s).message;
    std::vector<std::string> names;
    for (const Column& c : describe(s)) names.push_back(c.name);
    SQLFreeHandle(SQL_HANDLE_STMT, s);
    return names;
}

}  // namespace

TEST_F(CliTest, ATextPreparedAgainDescribesAndReadsAsBefore) {
    exec("create table T (ID integer not null primary key, NAME varchar(20), AMOUNT decimal(9,2))");
    exec("insert into T values(1, 'one', 1.5)");
    exec("insert into T values(2, 'two', null)");
    const char* text = "select NAME, AMOUNT, ID from T where ID >= ? order by ID";
    std::vector<Column> first;
    for (int round = 0; round < 3; ++round) {
        SQLHSTMT s = stmt();
        ASSERT_EQ(SQLPrepare(s, sql(text), SQL_NTS), SQL_SUCCESS);
        const std::vector<Column> columns = describe(s);
        if (round == 0) first = columns;
        EXPECT_EQ(columns, first) << "round " << round;
        SQLINTEGER from = round == 2 ? 2 : 1;
        SQLBindParameter(s, 1, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, 0, &from, 0, nullptr);
        ASSERT_EQ(SQLExecute(s), SQL_SUCCESS) << diagOf(nullptr, nullptr, s).message;
        const std::vector<std::string> want =
            round == 2 ? std::vector<std::string>{"two"} : std::vector<std::string>{"one", "two"};
        EXPECT_EQ(rows(s), want) << "round " << round;
        SQLFreeHandle(SQL_HANDLE_STMT, s);
    }
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[2].nullable, SQL_NO_NULLS);

    // The one before left its parameter bound: this one has bound none.
    SQLHSTMT unbound = stmt();
    ASSERT_EQ(SQLPrepare(unbound, sql(text), SQL_NTS), SQL_SUCCESS);
    EXPECT_EQ(SQLExecute(unbound), SQL_ERROR);
    EXPECT_EQ(diagOf(nullptr, nullptr, unbound).state, "07002");
    SQLFreeHandle(SQL_HANDLE_STMT, unbound);

    // Two handles with the same text at once read on their own.
    SQLHSTMT a = stmt(), b = stmt();
    const char* all = "select NAME from T order by ID";
    ASSERT_EQ(SQLExecDirect(a, sql(all), SQL_NTS), SQL_SUCCESS);
    char name[20];
    SQLLEN ind = 0;
    SQLBindCol(a, 1, SQL_C_CHAR, name, sizeof name, &ind);
    ASSERT_EQ(SQLFetch(a), SQL_SUCCESS);
    EXPECT_STREQ(name, "one");
    ASSERT_EQ(SQLExecDirect(b, sql(all), SQL_NTS), SQL_SUCCESS);
    EXPECT_EQ(rows(b), (std::vector<std::string>{"one", "two"}));
    ASSERT_EQ(SQLFetch(a), SQL_SUCCESS);
    EXPECT_STREQ(name, "two");
    EXPECT_EQ(SQLFetch(a), SQL_NO_DATA);
    SQLFreeHandle(SQL_HANDLE_STMT, a);
    SQLFreeHandle(SQL_HANDLE_STMT, b);
}

// A changed table changes the columns of a text prepared before; a dropped
// one fails the text at its preparation, as it fails a text never prepared.
TEST_F(CliTest, ATextPreparedAgainAfterASchemaChangeSeesTheNewSchema) {
    exec("create table S (A integer, B varchar(5))");
    const char* text = "select * from S";
    auto columnsNow = [&] { return columnNames(dbc, text); };
    EXPECT_EQ(columnsNow(), (std::vector<std::string>{"A", "B"}));
    exec("drop table S");
    exec("create table S (A integer, B varchar(5), C integer)");
    EXPECT_EQ(columnsNow(), (std::vector<std::string>{"A", "B", "C"}));
    exec("alter table S add column D integer");
    EXPECT_EQ(columnsNow(), (std::vector<std::string>{"A", "B", "C", "D"}));

    exec("drop table S");
    SQLHSTMT again = stmt();
    EXPECT_EQ(SQLPrepare(again, sql(text), SQL_NTS), SQL_ERROR);
    EXPECT_EQ(diagOf(nullptr, nullptr, again).state, "42704");
    SQLFreeHandle(SQL_HANDLE_STMT, again);
}

// A change of the schema undone by a rollback, or made by a procedure, is
// seen by a text prepared after it as by one never prepared.
TEST_F(CliTest, ATextPreparedAgainSeesASchemaChangeRolledBackOrMadeByAProcedure) {
    exec("create table U (A integer)");
    const char* text = "select * from U";
    auto columnCount = [&] { return columnNames(dbc, text).size(); };
    EXPECT_EQ(columnCount(), 1u);
    ASSERT_EQ(SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), SQL_IS_UINTEGER),
              SQL_SUCCESS);
    exec("alter table U add column B integer");
    EXPECT_EQ(columnCount(), 2u);
    ASSERT_EQ(SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_ROLLBACK), SQL_SUCCESS);
    EXPECT_EQ(columnCount(), 1u);
    ASSERT_EQ(SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), SQL_IS_UINTEGER),
              SQL_SUCCESS);

    tabracli::Procedures::add("WIDEN", [](tabracli::ProcedureCall& call) {
        sqlite3_exec(call.db, "alter table U add column C integer", nullptr, nullptr, nullptr);
    });
    exec("call WIDEN()");
    EXPECT_EQ(columnCount(), 2u);
}

// A transaction that has read nothing yet sees the rows as they are when it
// first reads, however often its text was prepared before: a preparation
// fixes no view of the database.
TEST_F(CliTest, APreparationInATransactionThatHasReadNothingSeesLaterRows) {
    exec("create table V (A integer)");
    SQLHDBC other = connect("DSN=TESTDB;UID=alice;PWD=secret1");
    ASSERT_NE(other, nullptr);
    const char* text = "select count(*) from V";
    EXPECT_EQ(scalar(text), 0);
    ASSERT_EQ(SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), SQL_IS_UINTEGER),
              SQL_SUCCESS);
    exec("set path = SYSTEM");  // opens the transaction, reads nothing
    SQLHSTMT s = stmt();
    ASSERT_EQ(SQLPrepare(s, sql(text), SQL_NTS), SQL_SUCCESS);
    exec("insert into V values(1)", other);
    ASSERT_EQ(SQLExecute(s), SQL_SUCCESS);
    long long count = -1;
    SQLLEN ind = 0;
    SQLBindCol(s, 1, SQL_C_SBIGINT, &count, 0, &ind);
    ASSERT_EQ(SQLFetch(s), SQL_SUCCESS);
    EXPECT_EQ(count, 1);
    SQLFreeHandle(SQL_HANDLE_STMT, s);
    ASSERT_EQ(SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_COMMIT), SQL_SUCCESS);
}

// The client reads each text once and keeps what it read: a text refused
// before it reaches the database is refused again with the same diagnostic,
// texts of each kind prepared again keep their kind, and more texts than
// are kept are each read as their own, the first ones again afterwards.
TEST_F(CliTest, TextsPreparedAgainAreReadAsTheFirstTime) {
    exec("create table R (A integer)");
    exec("insert into R values(7)");
    Diag first;
    for (int round = 0; round < 2; ++round) {
        SQLHSTMT s = stmt();
        EXPECT_EQ(SQLPrepare(s, sql("call"), SQL_NTS), SQL_ERROR);
        const Diag d = diagOf(nullptr, nullptr, s);
        if (round == 0) first = d;
        EXPECT_EQ(d.state, "42601");
        EXPECT_EQ(d.native, first.native);
        EXPECT_EQ(d.message, first.message);
        SQLFreeHandle(SQL_HANDLE_STMT, s);

        exec("set path = SYSTEM");  // read as a path, never handed to SQLite
        EXPECT_EQ(scalar("select A from R"), 7) << "round " << round;
    }
    for (int i = 0; i < 700; ++i) {
        const std::string text = "select A + " + std::to_string(i) + " from R";
        ASSERT_EQ(scalar(text.c_str()), 7 + i) << text;
    }
    EXPECT_EQ(scalar("select A + 0 from R"), 7);
    EXPECT_EQ(scalar("select A + 699 from R"), 706);
}

// One handle prepared for calls in turn, as a connector's kept handle is:
// each runs its own procedure with its own arguments, markers and literals
// alike, whichever texts came before it.
TEST_F(CliTest, CallsPreparedInTurnOnOneHandleEachRunTheirOwnText) {
    std::vector<std::string> seen;
    for (const char* name : {"P1", "P2", "P3"})
        tabracli::Procedures::add(name, [&seen](tabracli::ProcedureCall& call) {
            std::string line = call.name;
            for (const tabracli::ProcedureParam& p : call.params)
                line += " " + (p.isNull() ? std::string("null") : std::to_string(p.integer()));
            seen.push_back(line);
        });
    SQLHSTMT s = stmt();
    SQLINTEGER a = 0, b = 0;
    SQLBindParameter(s, 1, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, 0, &a, 0, nullptr);
    SQLBindParameter(s, 2, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, 0, &b, 0, nullptr);
    struct Case {
        const char* text;
        SQLINTEGER a, b;
        const char* want;   // null: the text is refused
    };
    const Case cases[] = {
        {"call P1(?, ?)", 1, 2, "P1 1 2"},         {"call P2(?, 5, ?)", 3, 4, "P2 3 5 4"},
        {"call P1(?, ?)", 6, 7, "P1 6 7"},         {"call P2(?, 5, ?)", 8, 9, "P2 8 5 9"},
        {"call P3(?)", 10, 0, "P3 10"},            {"call P1(?, ?)", 11, 12, "P1 11 12"},
        {"call P2(?, null, ?)", 13, 14, "P2 13 null 14"}, {"call P2(?, 5, ?", 0, 0, nullptr},
        {"call P2(?, 5, ?)", 15, 16, "P2 15 5 16"}, {"call P3(?)", 17, 0, "P3 17"},
    };
    for (const Case& c : cases) {
        a = c.a;
        b = c.b;
        const SQLRETURN rc = SQLExecDirect(s, sql(c.text), SQL_NTS);
        if (!c.want) {
            EXPECT_EQ(rc, SQL_ERROR) << c.text;
            EXPECT_EQ(diagOf(nullptr, nullptr, s).state, "42601") << c.text;
            continue;
        }
        ASSERT_EQ(rc, SQL_SUCCESS) << c.text << ": " << diagOf(nullptr, nullptr, s).message;
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back(), c.want) << c.text;
    }
    EXPECT_EQ(seen.size(), 9u);
    SQLFreeHandle(SQL_HANDLE_STMT, s);
}
