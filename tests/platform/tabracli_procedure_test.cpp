// CALL statements and the procedure registry.

#include <sqlite3.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CliFixture.h"
#include "RecordedCalls.h"

using namespace clitest;
using tabracli::ProcedureCall;
using tabracli::ResultValue;

// The parameter block pair of a library-server call: a CLOB and a BLOB bound
// in/out in the caller's buffers; the handler's answer must be in those same
// buffers when SQLExecDirect returns, before any result set is read.
TEST_F(CliTest, InOutLargeObjectPairIsWrittenBackInPlace) {
    std::string seenPath, seenClob, seenBlob;
    short seenShort = 0;
    tabracli::Procedures::add("KYTSTORE", [&](ProcedureCall& call) {
        seenPath = call.path;
        seenShort = short(call.param(1).integer());
        seenClob = call.param(2).bytes();
        seenBlob = call.param(3).bytes();
        call.param(2).setBytes("reply text");
        call.param(3).setBytes(std::string("\x07\x00\x08", 3));
        call.param(4).setInteger(7005);
        call.addResultSet(tabracli::ResultRows{{{"X", SQL_INTEGER, 10, 0, SQL_NULLABLE}}, {{ResultValue::ofInteger(1)}}});
    });
    exec("SET PATH = SYSORVANE, SYSFUN, KYTADMIN");
    char clob[64] = "request text";
    char blob[32] = {'\x01', '\x02'};
    short traceLevel = 3;
    SQLINTEGER rc = 0;
    SQLLEN clobInd = 12, blobInd = 2, shortInd = 0, rcInd = 0;
    SQLHSTMT s = stmt();
    ASSERT_EQ(SQLBindParameter(s, 1, SQL_PARAM_INPUT, SQL_C_SHORT, SQL_SMALLINT, 0, 0, &traceLevel, 0, &shortInd), SQL_SUCCESS);
    ASSERT_EQ(SQLBindParameter(s, 2, SQL_PARAM_INPUT_OUTPUT, SQL_C_CHAR, SQL_CLOB, 63, 0, clob, 64, &clobInd), SQL_SUCCESS);
    ASSERT_EQ(SQLBindParameter(s, 3, SQL_PARAM_INPUT_OUTPUT, SQL_C_BINARY, SQL_BLOB, 32, 0, blob, 32, &blobInd), SQL_SUCCESS);
    ASSERT_EQ(SQLBindParameter(s, 4, SQL_PARAM_OUTPUT, SQL_C_LONG, SQL_INTEGER, 0, 0, &rc, 0, &rcInd), SQL_SUCCESS);
    ASSERT_EQ(SQLExecDirect(s, sql("CALL KYTADMIN.KYTSTORE(?, ?, ?, ?)"), SQL_NTS), SQL_SUCCESS)
        << diagOf(nullptr, nullptr, s).message;
    EXPECT_EQ(seenPath, "SYSORVANE, SYSFUN, KYTADMIN");
    EXPECT_EQ(seenShort, 3);
    EXPECT_EQ(seenClob, "request text");
    EXPECT_EQ(seenBlob, std::string("\x01\x02", 2));
    EXPECT_STREQ(clob, "reply text");
    EXPECT_EQ(clobInd, 10);
    EXPECT_EQ(blobInd, 3);
    EXPECT_EQ(std::memcmp(blob, "\x07\x00\x08", 3), 0);
    EXPECT_EQ(rc, 7005);
    SQLFreeHandle(SQL_HANDLE_STMT, s);

    auto calls = tabracli::Procedures::calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, "KYTSTORE");
    EXPECT_EQ(calls[0].user, "ALICE");
    ASSERT_EQ(calls[0].params.size(), 4u);
    EXPECT_EQ(calls[0].params[1].direction, SQL_PARAM_INPUT_OUTPUT);
    EXPECT_EQ(calls[0].params[1].sqlType, SQL_CLOB);
    EXPECT_EQ(calls[0].params[1].columnSize, 63u);
    EXPECT_EQ(calls[0].params[1].input, "request text");
    EXPECT_EQ(calls[0].params[1].output, "reply text");
    EXPECT_EQ(calls[0].params[3].output, "7005");
}

TEST_F(CliTest, TwoResultSetsKeepTheirBindingsAcrossMoreResults) {
    exec("create table priv (id integer, name varchar(10))");
    exec("insert into priv values(1, 'read')");
    exec("insert into priv values(2, 'write')");
    tabracli::Procedures::add("KYTLOGON", [](ProcedureCall& call) {
        call.addResultSet("select id, name from priv order by id");
        call.addResultSet(tabracli::ResultRows{{{"A", SQL_INTEGER, 10, 0, SQL_NULLABLE},
                                                {"B", SQL_VARCHAR, 10, 0, SQL_NULLABLE},
                                                {"C", SQL_SMALLINT, 5, 0, SQL_NULLABLE}},
                                               {{ResultValue::ofInteger(42), ResultValue::ofText("cfg"), ResultValue{}}}});
    });
    SQLHSTMT s = stmt();
    SQLINTEGER id = 0;
    char name[11] = {0};
    short third = 5;
    SQLLEN idInd, nameInd, thirdInd = 0;
    ASSERT_EQ(SQLExecDirect(s, sql("CALL KYTLOGON()"), SQL_NTS), SQL_SUCCESS);
    ASSERT_EQ(SQLBindCol(s, 1, SQL_C_LONG, &id, 0, &idInd), SQL_SUCCESS);
    ASSERT_EQ(SQLBindCol(s, 2, SQL_C_CHAR, name, sizeof name, &nameInd), SQL_SUCCESS);
    // Column 3 exists only in the second result.
    ASSERT_EQ(SQLBindCol(s, 3, SQL_C_SHORT, &third, 0, &thirdInd), SQL_SUCCESS);
    SQLSMALLINT count = 0;
    SQLNumResultCols(s, &count);
    EXPECT_EQ(count, 2);
    std::vector<std::string> first;
    while (SQLFetch(s) == SQL_SUCCESS) first.push_back(std::to_string(id) + name);
    EXPECT_EQ(first, (std::vector<std::string>{"1read", "2write"}));
    ASSERT_EQ(SQLMoreResults(s), SQL_SUCCESS);
    SQLNumResultCols(s, &count);
    EXPECT_EQ(count, 3);
    ASSERT_EQ(SQLFetch(s), SQL_SUCCESS);
    EXPECT_EQ(id, 42);
    EXPECT_STREQ(name, "cfg");
    EXPECT_EQ(thirdInd, SQL_NULL_DATA);
    EXPECT_EQ(SQLFetch(s), SQL_NO_DATA);
    EXPECT_EQ(SQLMoreResults(s), SQL_NO_DATA);
    SQLFreeHandle(SQL_HANDLE_STMT, s);
}

TEST_F(CliTest, ProcedureFailuresReachTheCaller) {
    tabracli::Procedures::add("FAILS", [](ProcedureCall&) { throw tabracli::ProcedureError{-438, "38001", "server said no"}; });
    tabracli::Procedures::add("WORKS", [](ProcedureCall& call) { call.param(1).setBytes(call.param(2).bytes() + "!"); });
    tabracli::Faults::failOnce("CALL WORKS", "40001", -911, "injected deadlock");
    char out[16] = {0};
    SQLLEN outInd = 0;
    struct Case { const char* text; const char* state; SQLINTEGER native; };
    const Case cases[] = {
        {"CALL FAILS()", "38001", -438},
        {"CALL NOSUCH(1)", "42884", -440},
        {"CALL WORKS(?, 'hi')", "40001", -911},   // the injected failure, once
        {"CALL WORKS(?, 'hi')", "", 0},
        {"CALL WORKS(?)", "38000", -443},         // the handler asked for a parameter that is not there
    };
    for (const Case& c : cases) {
        SQLHSTMT s = stmt();
        SQLBindParameter(s, 1, SQL_PARAM_OUTPUT, SQL_C_CHAR, SQL_VARCHAR, 15, 0, out, sizeof out, &outInd);
        SQLRETURN rc = SQLExecDirect(s, sql(c.text), SQL_NTS);
        Diag d = diagOf(nullptr, nullptr, s);
        EXPECT_EQ(rc, *c.state ? SQL_ERROR : SQL_SUCCESS) << c.text;
        EXPECT_EQ(d.state, c.state) << c.text;
        EXPECT_EQ(d.native, c.native) << c.text;
        SQLFreeHandle(SQL_HANDLE_STMT, s);
    }
    EXPECT_STREQ(out, "hi!");
    auto calls = tabracli::Procedures::calls();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_TRUE(calls[0].failed);
    EXPECT_FALSE(calls[3].failed);
    EXPECT_EQ(calls[3].params[1].input, "hi");
}

// A statement that runs its CALL again after the registry changed reaches
// the handler registered now, and none once it is gone.
TEST_F(CliTest, ACallRunAgainReachesTheHandlerRegisteredNow) {
    char out[16] = {0};
    SQLLEN outInd = 0;
    SQLHSTMT s = stmt();
    SQLBindParameter(s, 1, SQL_PARAM_OUTPUT, SQL_C_CHAR, SQL_VARCHAR, 15, 0, out, sizeof out, &outInd);
    auto answering = [](const char* answer) { return [answer](ProcedureCall& call) { call.param(1).setBytes(answer); }; };
    for (const char* answer : {"first", "second"}) {
        tabracli::Procedures::add("ANSWERS", answering(answer));
        for (int run = 0; run < 2; ++run) {
            ASSERT_EQ(SQLExecDirect(s, sql("CALL ANSWERS(?)"), SQL_NTS), SQL_SUCCESS) << answer;
            EXPECT_STREQ(out, answer);
        }
    }
    tabracli::Procedures::remove("ANSWERS");
    EXPECT_EQ(SQLExecDirect(s, sql("CALL ANSWERS(?)"), SQL_NTS), SQL_ERROR);
    EXPECT_EQ(diagOf(nullptr, nullptr, s).state, "42884");
    SQLFreeHandle(SQL_HANDLE_STMT, s);
}

// Each way of naming the session's path reaches the handler; the latest wins.
TEST_F(CliTest, PathAndCurrentSqlidAreSeenByTheHandler) {
    std::string seenPath;
    tabracli::Procedures::add("SEEPATH", [&](ProcedureCall& call) { seenPath = call.path; });
    struct Case { const char* set; const char* want; };
    const Case cases[] = {
        {"SET CURRENT SQLID = \"FEDADMIN\"", "\"FEDADMIN\""},
        {"SET PATH = SYSFUN, FEDADMIN", "SYSFUN, FEDADMIN"},
        {"set current sqlid = \"lower\"", "\"lower\""},
        {"SET CURRENT PATH = A", "A"},
    };
    for (const Case& c : cases) {
        exec(c.set);
        exec("CALL SEEPATH()");
        EXPECT_EQ(seenPath, c.want) << c.set;
    }
}

// The record of calls serves tests alone: switched off, it keeps nothing; on,
// it keeps the newest calls up to its limit; and a parameter declared a
// credential is never in it, neither as sent nor as answered.
TEST_F(CliTest, TheRecordOfCallsIsBoundedAndHoldsNoCredential) {
    tabracli::Procedures::add("SIGNS", [](ProcedureCall&) {});
    tabracli::Procedures::withhold("signs", {2});
    tabracli::Procedures::clearCalls();
    tabracli::Procedures::setRecording(false);
    exec("CALL SIGNS('plain', 'secret-token')");
    EXPECT_TRUE(tabracli::Procedures::calls().empty());
    tabracli::Procedures::setRecording(true);
    exec("CALL SIGNS('plain', 'secret-token')");
    auto calls = tabracli::Procedures::calls();
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].params.size(), 2u);
    EXPECT_EQ(calls[0].params[0].input, "plain");
    EXPECT_EQ(calls[0].params[1].input, "");
    EXPECT_TRUE(tabracli::Procedures::withheld("SIGNS", 2));
    EXPECT_FALSE(tabracli::Procedures::withheld("SIGNS", 1));

    tabracli::CallRecord answered;
    answered.name = "signs";
    answered.params.push_back(tabracli::RecordedParam{2, SQL_PARAM_INPUT_OUTPUT, 0, 0, 0, 0, false, "in", false, "out"});
    tabracli::Procedures::record(answered);
    EXPECT_EQ(tabracli::Procedures::calls().back().params[0].output, "");

    tabracli::Procedures::clearCalls();
    const size_t limit = tabracli::Procedures::kRecordLimit;
    for (size_t i = 0; i < limit + 5; ++i) {
        tabracli::CallRecord r;
        r.name = "N" + std::to_string(i);
        tabracli::Procedures::record(std::move(r));
    }
    calls = tabracli::Procedures::calls();
    ASSERT_EQ(calls.size(), limit);
    EXPECT_EQ(calls.front().name, "N5");   // the oldest went first
    EXPECT_EQ(calls.back().name, "N" + std::to_string(limit + 4));
    tabracli::Procedures::clearCalls();
}

// Two procedure libraries loaded into one process may serve the same name,
// each on the data sources that name it: a library that registers again
// (every connect does) must not take the name from the other.
TEST(ProcedureRegistry, TwoLibrariesServeOneNameEachOnItsOwnDataSources) {
    using tabracli::ProcedureHandler;
    using tabracli::Procedures;
    std::string served;
    auto handlerOf = [&served](const char* library) {
        return ProcedureHandler([&served, library](ProcedureCall&) { served = library; });
    };
    for (const char* library : {"vlotesta", "vlotestb", "vlotesta"}) {
        Procedures::registering(library);
        Procedures::add("VLOTWICE", handlerOf(library));
    }
    Procedures::registering("");
    ProcedureCall call;
    ProcedureHandler found;
    for (const char* library : {"vlotesta", "vlotestb"}) {
        ASSERT_TRUE(Procedures::find("VLOTWICE", library, found)) << library;
        found(call);
        EXPECT_EQ(served, library);
    }
    EXPECT_FALSE(Procedures::find("VLOTWICE", "vlotestc", found));
    EXPECT_FALSE(Procedures::find("VLOTWICE", "", found));
    Procedures::remove("VLOTWICE");
    EXPECT_FALSE(Procedures::find("VLOTWICE", found));
}

// What a procedure library keeps for a connection: one state per connection,
// the same one on every call of it, told of each rollback however it comes
// and of no commit, and destroyed when the connection disconnects, before
// its database closes.
namespace {

struct Noted {
    int made = 0, rollbacks = 0, destroyed = 0;
    bool databaseOpenAtDestruction = false;
};

struct NotingState : tabracli::ConnectionState {
    NotingState(Noted& n, sqlite3* database) : noted(n), db(database) { ++noted.made; }
    ~NotingState() override {
        ++noted.destroyed;
        // A database still open answers a statement.
        noted.databaseOpenAtDestruction = sqlite3_exec(db, "SELECT 1", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    void rolledBack() override { ++noted.rollbacks; }
    Noted& noted;
    sqlite3* db;
};

const char kNotingKey = 0;

}  // namespace

TEST_F(CliTest, AConnectionsKeptStateLastsItsCallsHearsItsRollbacksAndGoesBeforeItsDatabase) {
    Noted noted;
    std::vector<const tabracli::ConnectionState*> seen;
    tabracli::Procedures::add("KYTKEEP", [&](ProcedureCall& call) {
        ASSERT_NE(call.states, nullptr);
        auto& slot = (*call.states)[&kNotingKey];
        if (slot == nullptr) slot = std::make_unique<NotingState>(noted, call.db);
        seen.push_back(slot.get());
        sqlite3_exec(call.db, "CREATE TABLE IF NOT EXISTS kept_t(x INTEGER); INSERT INTO kept_t VALUES (1)", nullptr,
                     nullptr, nullptr);
    });
    ASSERT_EQ(SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), SQL_IS_UINTEGER),
              SQL_SUCCESS);
    exec("CALL KYTKEEP()");
    ASSERT_EQ(SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_COMMIT), SQL_SUCCESS);
    exec("CALL KYTKEEP()");
    EXPECT_EQ(noted.rollbacks, 0) << "a commit is no rollback";
    ASSERT_EQ(SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_ROLLBACK), SQL_SUCCESS);
    EXPECT_EQ(noted.rollbacks, 1);
    exec("CALL KYTKEEP()");
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[1], seen[2]);
    EXPECT_EQ(noted.made, 1);

    ASSERT_EQ(SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_COMMIT), SQL_SUCCESS);

    // A second connection has a state of its own.
    SQLHDBC other = connect("DSN=TESTDB;UID=alice;PWD=secret1");
    ASSERT_NE(other, nullptr) << lastDiag.message;
    exec("CALL KYTKEEP()", other);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_NE(seen[3], seen[0]);
    EXPECT_EQ(noted.made, 2);
    exec("CALL KYTKEEP()");

    // The open transaction rolled back by the disconnect is no business of a
    // state already gone; the state goes while the database is still open.
    ASSERT_EQ(SQLDisconnect(dbc), SQL_SUCCESS);
    EXPECT_EQ(noted.destroyed, 1);
    EXPECT_TRUE(noted.databaseOpenAtDestruction);
    EXPECT_EQ(noted.rollbacks, 1);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    dbc = nullptr;
    ASSERT_EQ(SQLDisconnect(other), SQL_SUCCESS);
    EXPECT_EQ(noted.destroyed, 2);
}

// One handle runs its calls in turn: each handler finds only its own call
// (its name, its parameters, no result set or found state left by the call
// before), whether the call before answered, failed or was another
// procedure's.
TEST_F(CliTest, CallsInTurnOnOneHandleEachSeeOnlyTheirOwn) {
    struct Seen {
        std::string name;
        size_t params = 0;
        bool resultsEmpty = false;
        bool foundEmpty = false;
    };
    std::vector<Seen> seen;
    auto noting = [&](ProcedureCall& call) {
        seen.push_back(Seen{call.name, call.params.size(), call.results.empty(), call.found.state == nullptr});
        call.found.state = reinterpret_cast<tabracli::ConnectionState*>(&seen);
    };
    tabracli::Procedures::add("TWOPARMS", [&](ProcedureCall& call) {
        noting(call);
        call.param(2).setInteger(call.param(1).integer() + 1);
        call.addResultSet(tabracli::ResultRows{{{"X", SQL_INTEGER, 10, 0, SQL_NULLABLE}}, {{ResultValue::ofInteger(1)}}});
    });
    tabracli::Procedures::add("ONEPARM", [&](ProcedureCall& call) {
        noting(call);
        throw tabracli::ProcedureError{-438, "38001", "refused"};
    });
    SQLINTEGER in = 41, out = 0;
    SQLLEN inInd = 0, outInd = 0;
    SQLHSTMT s = stmt();
    ASSERT_EQ(SQLBindParameter(s, 1, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, 0, &in, 0, &inInd), SQL_SUCCESS);
    ASSERT_EQ(SQLBindParameter(s, 2, SQL_PARAM_OUTPUT, SQL_C_LONG, SQL_INTEGER, 0, 0, &out, 0, &outInd), SQL_SUCCESS);
    ASSERT_EQ(SQLExecDirect(s, sql("CALL TWOPARMS(?, ?)"), SQL_NTS), SQL_SUCCESS) << diagOf(nullptr, nullptr, s).message;
    EXPECT_EQ(out, 42);
    EXPECT_EQ(SQLExecDirect(s, sql("CALL ONEPARM(?)"), SQL_NTS), SQL_ERROR);
    EXPECT_EQ(diagOf(nullptr, nullptr, s).state, "38001");
    in = 7;
    ASSERT_EQ(SQLExecDirect(s, sql("CALL TWOPARMS(?, ?)"), SQL_NTS), SQL_SUCCESS) << diagOf(nullptr, nullptr, s).message;
    EXPECT_EQ(out, 8);
    SQLFreeHandle(SQL_HANDLE_STMT, s);
    ASSERT_EQ(seen.size(), 3u);
    const char* names[] = {"TWOPARMS", "ONEPARM", "TWOPARMS"};
    const size_t counts[] = {2, 1, 2};
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].name, names[i]) << i;
        EXPECT_EQ(seen[i].params, counts[i]) << i;
        EXPECT_TRUE(seen[i].resultsEmpty) << i;
        EXPECT_TRUE(seen[i].foundEmpty) << i;
    }
}

// An integer answered into an integer parameter: written at the kind's
// width when it fits, the buffer left as it was when it does not, and the
// length the kind's size either way.
TEST_F(CliTest, AnIntegerAnswerIsWrittenAtItsParametersWidthOrNotAtAll) {
    struct Case {
        SQLSMALLINT cType;
        long long value;
        long long want;   // what the buffer holds afterwards (it starts at -5)
        SQLLEN length;
    };
    const Case cases[] = {
        {SQL_C_SHORT, 32767, 32767, 2},           {SQL_C_SSHORT, -32768, -32768, 2},
        {SQL_C_SHORT, 32768, -5, 2},              {SQL_C_LONG, 2147483647LL, 2147483647LL, 4},
        {SQL_C_SLONG, -2147483649LL, -5, 4},      {SQL_C_SBIGINT, -9000000000LL, -9000000000LL, 8},
        {SQL_C_USHORT, 65535, 65535, 2},          {SQL_C_USHORT, -1, -5, 2},
    };
    long long answer = 0;
    tabracli::Procedures::add("ANSWERINT", [&](ProcedureCall& call) { call.param(1).setInteger(answer); });
    for (const Case& c : cases) {
        union {
            int16_t s;
            uint16_t us;
            int32_t l;
            int64_t b;
        } buffer{};
        if (c.cType == SQL_C_SBIGINT) buffer.b = -5;
        else if (c.cType == SQL_C_LONG || c.cType == SQL_C_SLONG) buffer.l = -5;
        else buffer.s = -5;
        SQLLEN ind = 0;
        answer = c.value;
        SQLHSTMT s = stmt();
        ASSERT_EQ(SQLBindParameter(s, 1, SQL_PARAM_OUTPUT, c.cType, SQL_BIGINT, 0, 0, &buffer, 0, &ind), SQL_SUCCESS);
        ASSERT_EQ(SQLExecDirect(s, sql("CALL ANSWERINT(?)"), SQL_NTS), SQL_SUCCESS) << diagOf(nullptr, nullptr, s).message;
        SQLFreeHandle(SQL_HANDLE_STMT, s);
        long long held = c.cType == SQL_C_SBIGINT                          ? buffer.b
                         : c.cType == SQL_C_LONG || c.cType == SQL_C_SLONG ? buffer.l
                         : c.cType == SQL_C_USHORT && c.want != -5         ? buffer.us
                                                                           : buffer.s;
        EXPECT_EQ(held, c.want) << c.cType << " " << c.value;
        EXPECT_EQ(ind, c.length) << c.cType << " " << c.value;
    }
}

// A procedure's rows written over those of a result set already read, as
// the library server's read procedures write them: a result set gives its
// rows to its thread only once it is done with, a shorter answer after a
// longer one holds only its own rows and values, and a result set read on
// another thread gives its rows to that thread, not to the one that made it.
TEST_F(CliTest, RowsOfAResultSetReadServeALaterAnswerWithNothingOfTheirOwn) {
    while (!tabracli::takeKeptRows(0).empty()) {
    }
    size_t taken = 0;
    tabracli::Procedures::add("KYTROWS", [&](ProcedureCall& call) {
        const size_t count = size_t(call.param(1).integer());
        std::vector<std::vector<ResultValue>> rows = tabracli::takeKeptRows(count);
        taken = rows.size();
        for (size_t r = 0; r < count; ++r) {
            if (r == rows.size()) rows.emplace_back();
            std::vector<ResultValue>& row = rows[r];
            row.resize(2);
            row[0].kind = ResultValue::text;
            row[0].s.assign(count == 1 ? "short" : "row " + std::to_string(r) + " of a text past a string's own room");
            row[1] = count == 1 ? ResultValue{} : ResultValue::ofInteger(long(r) + 10);
        }
        rows.resize(count);
        call.addResultSet(tabracli::ResultRows{{{"T", SQL_VARCHAR, 64, 0, SQL_NULLABLE}, {"N", SQL_INTEGER, 10, 0, SQL_NULLABLE}},
                                               std::move(rows)});
    });
    const auto run = [&](SQLHSTMT s, SQLINTEGER count) {
        SQLLEN countInd = 0;
        ASSERT_EQ(SQLBindParameter(s, 1, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, 0, &count, 0, &countInd), SQL_SUCCESS);
        ASSERT_EQ(SQLExecDirect(s, sql("CALL KYTROWS(?)"), SQL_NTS), SQL_SUCCESS) << diagOf(nullptr, nullptr, s).message;
    };
    const auto read = [](SQLHSTMT s) {
        std::vector<std::string> got;
        char text[65];
        SQLINTEGER n = 0;
        SQLLEN textInd = 0, nInd = 0;
        SQLBindCol(s, 1, SQL_C_CHAR, text, sizeof text, &textInd);
        SQLBindCol(s, 2, SQL_C_LONG, &n, 0, &nInd);
        while (SQLFetch(s) == SQL_SUCCESS)
            got.push_back(std::string(text, size_t(textInd)) + "|" + (nInd == SQL_NULL_DATA ? "null" : std::to_string(n)));
        return got;
    };
    SQLHSTMT a = stmt(), b = stmt();
    run(a, 3);
    // Still being read: its rows are nobody else's.
    run(b, 1);
    EXPECT_EQ(taken, 0u);
    EXPECT_EQ(read(a), (std::vector<std::string>{"row 0 of a text past a string's own room|10",
                                                 "row 1 of a text past a string's own room|11",
                                                 "row 2 of a text past a string's own room|12"}));
    EXPECT_EQ(read(b), (std::vector<std::string>{"short|null"}));
    ASSERT_EQ(SQLFreeStmt(a, SQL_CLOSE), SQL_SUCCESS);
    run(a, 1);
    EXPECT_EQ(taken, 3u);
    EXPECT_EQ(read(a), (std::vector<std::string>{"short|null"}));
    ASSERT_EQ(SQLFreeStmt(a, SQL_CLOSE), SQL_SUCCESS);
    ASSERT_EQ(SQLFreeStmt(b, SQL_CLOSE), SQL_SUCCESS);

    // Read and let go on a thread of its own, which frees it at its end.
    while (!tabracli::takeKeptRows(0).empty()) {
    }
    run(a, 2);
    std::vector<std::string> there;
    std::thread reader([&] {
        there = read(a);
        SQLFreeStmt(a, SQL_CLOSE);
    });
    reader.join();
    EXPECT_EQ(there, (std::vector<std::string>{"row 0 of a text past a string's own room|10",
                                               "row 1 of a text past a string's own room|11"}));
    EXPECT_TRUE(tabracli::takeKeptRows(0).empty());
    SQLFreeHandle(SQL_HANDLE_STMT, a);
    SQLFreeHandle(SQL_HANDLE_STMT, b);
}
