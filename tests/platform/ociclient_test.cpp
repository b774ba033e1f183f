// Contract tests of the Oracle Call Interface stand-in: what the Oracle
// driver relies on, through the client's own functions.

#include <algorithm>
#include <cstring>

#include <sqlite3.h>

#include "OciFixture.h"
#include "RecordedCalls.h"

using namespace ocitest;

namespace {

// The entries are taken once into a local, so both iterators belong to the same container. The
// match is on the whole entry, not on a part of it.
bool hasEntry(const std::string& entry) {
    auto e = ociclient::Monitor::entries();
    return std::find(e.begin(), e.end(), entry) != e.end();
}

}  // namespace

TEST_F(OciTest, LogonFailuresCarryTheOracleErrorNumbers) {
    // One refused logon for each row: the service, user and password to try, and the error number
    // the session must report afterwards.
    struct Case {
        const char* service;
        const char* user;
        const char* password;
        sb4 code;
    } cases[] = {
        {"NOSUCH", "alice", "secret1", 12154},   // unknown service: at attach
        {"ORADB", "alice", "wrong", 1017},
        {"ORADB", "nobody", "secret1", 1017},
        {"ORADB", "bob", "old", 28001},           // expired
    };
    for (const Case& c : cases) {
        Session s;
        sword rc = s.attach(c.service);
        // The logon is tried only when the attach went through. The unknown service therefore
        // stops with the attach's error, while the other three rows attach to a known service and
        // get theirs from the logon; both ways end in the same check of rc.
        if (rc == OCI_SUCCESS) rc = s.begin(c.user, c.password);
        EXPECT_EQ(rc, OCI_ERROR) << c.service << "/" << c.user;
        std::string text;
        EXPECT_EQ(s.code(&text), c.code) << c.service << "/" << c.user;
        // rfind with position 0 can match only at the very start, so this demands the ORA- prefix
        // and not merely its presence somewhere in the text.
        EXPECT_EQ(text.rfind("ORA-", 0), 0u) << text;
        EXPECT_EQ(text.find(c.password), std::string::npos) << "password in " << text;
    }
}

TEST_F(OciTest, WarningStateMakesTheCallSucceedWithInformation) {
    // The state chosen for the fault decides what the caller sees. Class 01 is a warning, so the
    // logon goes through with information attached; the 57011 used further down makes the call
    // fail outright.
    tabracli::Faults::failOnce("OCISessionBegin", "01000", 28002, "the password will expire within 7 days");
    Session s;
    ASSERT_EQ(s.attach("ORADB"), OCI_SUCCESS);
    ASSERT_EQ(s.begin("alice", "secret1"), OCI_SUCCESS_WITH_INFO);
    std::string text;
    EXPECT_EQ(s.code(&text), 28002);
    EXPECT_EQ(text, "ORA-28002: the password will expire within 7 days");
    s.run("CREATE TABLE W(A INTEGER)");   // the session is usable
    // The fault is keyed by the client function's name, so the prepare that follows does not use
    // it up and the first execute meets it. The second execute of the same handle then succeeds,
    // which shows that a failed execute does not spoil the statement.
    tabracli::Faults::failOnce("OCIStmtExecute", "57011", 1013, "user requested cancel of current operation");
    OCIStmt* st = s.prepare("SELECT 1 FROM DUAL");
    EXPECT_EQ(s.execute(st), OCI_ERROR);
    EXPECT_EQ(s.code(), 1013);
    EXPECT_EQ(s.execute(st), OCI_SUCCESS);   // once only
    OCIHandleFree(st, OCI_HTYPE_STMT);
}

TEST_F(OciTest, TheNthCallFailsAndOnlyIt) {
    OCIStmt* st = main.prepare("SELECT 1 FROM DUAL");
    // Calls are counted from here: the first execute passes and leaves the fault pending, the
    // second meets it and removes it, and the third passes again. The pending counts of 1 and 0
    // tell a fault still waiting from one already used.
    tabracli::Faults::failNth("OCIStmtExecute", 2, "", 1013, "user requested cancel of current operation");
    EXPECT_EQ(main.execute(st), OCI_SUCCESS);
    EXPECT_EQ(tabracli::Faults::pending(), 1u);
    EXPECT_EQ(main.execute(st), OCI_ERROR);
    EXPECT_EQ(main.code(), 1013);
    EXPECT_EQ(tabracli::Faults::pending(), 0u);
    EXPECT_EQ(main.execute(st), OCI_SUCCESS);
    OCIHandleFree(st, OCI_HTYPE_STMT);
}

namespace {

// The typed row's raw and date values (the date is 2004-03-15 14:05:09).
const unsigned char kRaw[8] = {0, 1, 2, 255};
const unsigned char kDate[7] = {120, 104, 3, 15, 15, 6, 10};

// A table of every type the driver binds, and two rows bound by position:
// one of every value, and one whose text is NULL through the indicator.
void insertTypedRows(Session& main) {
    // The ASSERT macros return from this helper alone, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop as well. Without that, a test would go on with a table that
    // is half set up or missing.
    main.run("CREATE TABLE T(I INTEGER, N NUMBER(10), F FLOAT, S VARCHAR2(20), C CHAR(4), R RAW(8), D DATE, TS TIMESTAMP)");
    OCIStmt* ins = main.prepare("INSERT INTO T VALUES(:1,:2,:3,:4,:5,:6,:7,:8)");
    int32_t i = -7;
    // 4000000000 is above the signed 32-bit limit of 2147483647 but below the unsigned one of
    // 4294967295. The fetch test reads it back into a uint32_t, so a conversion through a signed
    // 32-bit integer on the way would show.
    uint64_t n = 4000000000ULL;
    double f = 2.5;
    char s[20] = "hello";
    // Only the first two bytes count, because cLen is 2. The two x bytes are there to turn up in
    // the fetched value if the length were ignored and the buffer size used instead. The raw value
    // works alike, with 4 bytes used out of 8.
    char c[4] = {'a', 'b', 'x', 'x'};
    ub2 cLen = 2;
    unsigned char raw[8];
    std::memcpy(raw, kRaw, sizeof raw);
    ub2 rawLen = 4;
    unsigned char date[7];
    std::memcpy(date, kDate, sizeof date);
    OCIDateTime* ts = nullptr;
    ASSERT_EQ(OCIDescriptorAlloc(main.env, reinterpret_cast<void**>(&ts), OCI_DTYPE_TIMESTAMP, 0, nullptr), OCI_SUCCESS);
    ASSERT_EQ(OCIDateTimeConstruct(main.env, main.err, ts, 2004, 3, 15, 12, 0, 0, 123456789, nullptr, 0), OCI_SUCCESS);
    // One variable serves all the binds: the bind handles belong to the statement and go with it,
    // so they need no freeing of their own. The statement keeps the addresses of the bound
    // variables and reads them at execute, so those must outlive both executions.
    OCIBind* b = nullptr;
    ASSERT_EQ(OCIBindByPos(ins, &b, main.err, 1, &i, 4, SQLT_INT, nullptr, nullptr, nullptr, 0, nullptr, 0), OCI_SUCCESS);
    OCIBindByPos(ins, &b, main.err, 2, &n, 8, SQLT_UIN, nullptr, nullptr, nullptr, 0, nullptr, 0);
    OCIBindByPos(ins, &b, main.err, 3, &f, 8, SQLT_FLT, nullptr, nullptr, nullptr, 0, nullptr, 0);
    OCIBindByPos(ins, &b, main.err, 4, s, sizeof s, SQLT_STR, nullptr, nullptr, nullptr, 0, nullptr, 0);
    OCIBindByPos(ins, &b, main.err, 5, c, sizeof c, SQLT_CHR, nullptr, &cLen, nullptr, 0, nullptr, 0);
    OCIBindByPos(ins, &b, main.err, 6, raw, sizeof raw, SQLT_BIN, nullptr, &rawLen, nullptr, 0, nullptr, 0);
    OCIBindByPos(ins, &b, main.err, 7, date, 7, SQLT_DAT, nullptr, nullptr, nullptr, 0, nullptr, 0);
    // A timestamp is bound by the address of the descriptor pointer and the size of that pointer,
    // not by the descriptor itself. The LOB locators and the cursors in the tests below are passed
    // the same way.
    OCIBindByPos(ins, &b, main.err, 8, &ts, sizeof ts, SQLT_TIMESTAMP, nullptr, nullptr, nullptr, 0, nullptr, 0);
    ASSERT_EQ(main.execute(ins), OCI_SUCCESS) << main.code();
    ub4 rows = 0;
    // The count belongs to the latest execute of this statement, so it is read before the second
    // insert.
    OCIAttrGet(ins, OCI_HTYPE_STMT, &rows, nullptr, OCI_ATTR_ROW_COUNT, main.err);
    EXPECT_EQ(rows, 1u);
    // A NULL through the indicator, the other binds unchanged.
    sb2 nullInd = -1;
    // Binding position 4 again replaces its earlier bind. The text buffer still holds "hello", but
    // an indicator of -1 makes the value NULL whatever the buffer says. The execute after it
    // commits on success, which makes both rows permanent since they share one transaction.
    OCIBindByPos(ins, &b, main.err, 4, s, sizeof s, SQLT_STR, &nullInd, nullptr, nullptr, 0, nullptr, 0);
    ASSERT_EQ(main.execute(ins, OCI_COMMIT_ON_SUCCESS), OCI_SUCCESS);
    OCIHandleFree(ins, OCI_HTYPE_STMT);
}

}  // namespace

TEST_F(OciTest, PlainSqlBindsByPositionAndFetchesIntoDefines) {
    ASSERT_NO_FATAL_FAILURE(insertTypedRows(main));
    // The descending order puts the "hello" row first and the row with the NULL text second. The
    // checks after each fetch rely on that order.
    OCIStmt* sel = main.prepare("SELECT I, N, F, S, C, R, D, TS FROM T ORDER BY S DESC");
    ASSERT_EQ(main.execute(sel), OCI_SUCCESS);
    // Three of the targets differ in width from what was bound: the 4-byte integer comes back in 8
    // bytes, the 8-byte unsigned in 4 and the double in a float. The value -7 also shows that the
    // sign is carried into the wider integer.
    int64_t oi = 0;
    uint32_t on = 0;
    float of = 0;
    char os[20] = {0}, oc[8] = {0};
    unsigned char oraw[8] = {0}, odate[7] = {0};
    OCIDateTime* ots = nullptr;
    OCIDescriptorAlloc(main.env, reinterpret_cast<void**>(&ots), OCI_DTYPE_TIMESTAMP, 0, nullptr);
    sb2 ind[8] = {0};
    ub2 len[8] = {0};
    OCIDefine* d = nullptr;
    // Defines are made after the execute and before the first fetch. They only record where
    // values, indicators and lengths go; each fetch then writes through these addresses, so one
    // set serves both rows.
    OCIDefineByPos(sel, &d, main.err, 1, &oi, 8, SQLT_INT, &ind[0], &len[0], nullptr, OCI_DEFAULT);
    OCIDefineByPos(sel, &d, main.err, 2, &on, 4, SQLT_UIN, &ind[1], &len[1], nullptr, OCI_DEFAULT);
    OCIDefineByPos(sel, &d, main.err, 3, &of, 4, SQLT_FLT, &ind[2], &len[2], nullptr, OCI_DEFAULT);
    OCIDefineByPos(sel, &d, main.err, 4, os, sizeof os, SQLT_STR, &ind[3], &len[3], nullptr, OCI_DEFAULT);
    OCIDefineByPos(sel, &d, main.err, 5, oc, sizeof oc, SQLT_CHR, &ind[4], &len[4], nullptr, OCI_DEFAULT);
    OCIDefineByPos(sel, &d, main.err, 6, oraw, sizeof oraw, SQLT_BIN, &ind[5], &len[5], nullptr, OCI_DEFAULT);
    OCIDefineByPos(sel, &d, main.err, 7, odate, 7, SQLT_DAT, &ind[6], &len[6], nullptr, OCI_DEFAULT);
    OCIDefineByPos(sel, &d, main.err, 8, &ots, sizeof ots, SQLT_TIMESTAMP, &ind[7], &len[7], nullptr, OCI_DEFAULT);
    ASSERT_EQ(OCIStmtFetch2(sel, main.err, 1, OCI_FETCH_NEXT, 0, OCI_DEFAULT), OCI_SUCCESS) << main.code();
    EXPECT_EQ(oi, -7);
    EXPECT_EQ(on, 4000000000u);
    EXPECT_FLOAT_EQ(of, 2.5f);
    EXPECT_STREQ(os, "hello");
    // SQLT_CHR adds no terminator, so the value must be cut by the returned length. That length is
    // 2, the bytes stored, and neither the 4 of the column nor the 8 of the buffer.
    EXPECT_EQ(len[4], 2);
    EXPECT_EQ(std::string(oc, len[4]), "ab");
    EXPECT_EQ(len[5], 4);
    EXPECT_EQ(std::memcmp(oraw, kRaw, 4), 0);
    EXPECT_EQ(std::memcmp(odate, kDate, 7), 0);
    sb2 y = 0;
    ub1 mo = 0, dd = 0, hh = 0, mi = 0, ss = 0;
    ub4 ns = 0;
    OCIDateTimeGetDate(main.env, main.err, ots, &y, &mo, &dd);
    OCIDateTimeGetTime(main.env, main.err, ots, &hh, &mi, &ss, &ns);
    EXPECT_EQ(y, 2004);
    EXPECT_EQ(hh, 12);
    EXPECT_EQ(ns, 123456789u);
    ASSERT_EQ(OCIStmtFetch2(sel, main.err, 1, OCI_FETCH_NEXT, 0, OCI_DEFAULT), OCI_SUCCESS);
    // The second row overwrites the same indicators: the text column turns to -1 while the integer
    // column stays at 0, so a NULL in one column does not touch its neighbour. The third fetch
    // finds the two rows used up.
    EXPECT_EQ(ind[3], -1);
    EXPECT_EQ(ind[0], 0);
    EXPECT_EQ(OCIStmtFetch2(sel, main.err, 1, OCI_FETCH_NEXT, 0, OCI_DEFAULT), OCI_NO_DATA);
    OCIHandleFree(sel, OCI_HTYPE_STMT);
}

TEST_F(OciTest, DescribeGivesInternalTypeCodesAndDataSizes) {
    ASSERT_NO_FATAL_FAILURE(insertTypedRows(main));
    OCIStmt* sel = main.prepare("SELECT I, N, F, S, C, R, D, TS FROM T ORDER BY S DESC");
    ASSERT_EQ(main.execute(sel), OCI_SUCCESS);
    // What the describe must answer for one column, by its position counted from 1. The codes are
    // the database's internal types, not those used to bind: the INTEGER column is reported as
    // SQLT_NUM of 22 bytes although it was filled from a 4-byte SQLT_INT. Text and raw columns
    // report their declared sizes.
    struct Col {
        ub4 pos;
        ub2 type, size;
        const char* name;
    } cols[] = {{1, SQLT_NUM, 22, "I"}, {4, SQLT_CHR, 20, "S"}, {5, SQLT_AFC, 4, "C"},  {6, SQLT_BIN, 8, "R"},
                {7, SQLT_DAT, 7, "D"},  {8, SQLT_TIMESTAMP, 11, "TS"}};
    for (const Col& col : cols) {
        void* p = nullptr;
        ASSERT_EQ(OCIParamGet(sel, OCI_HTYPE_STMT, main.err, &p, col.pos), OCI_SUCCESS);
        ub2 type = 0, size = 0;
        OraText* name = nullptr;
        ub4 nameLen = 0;
        OCIAttrGet(p, OCI_DTYPE_PARAM, &type, nullptr, OCI_ATTR_DATA_TYPE, main.err);
        OCIAttrGet(p, OCI_DTYPE_PARAM, &size, nullptr, OCI_ATTR_DATA_SIZE, main.err);
        OCIAttrGet(p, OCI_DTYPE_PARAM, &name, &nameLen, OCI_ATTR_NAME, main.err);
        EXPECT_EQ(type, col.type) << col.name;
        EXPECT_EQ(size, col.size) << col.name;
        // The name comes as a pointer with a separate length, so the string is built from both
        // without counting on a terminator.
        EXPECT_EQ(std::string(reinterpret_cast<char*>(name), nameLen), col.name);
    }
    void* none = nullptr;
    // The select list has eight columns, so position 9 is the first one past its end.
    EXPECT_EQ(OCIParamGet(sel, OCI_HTYPE_STMT, main.err, &none, 9), OCI_ERROR);
    OCIHandleFree(sel, OCI_HTYPE_STMT);
}

TEST_F(OciTest, UnboundMarkersTruncationAndOverflowAreReported) {
    main.run("CREATE TABLE T(A INTEGER, S VARCHAR2(40))");
    OCIStmt* ins = main.prepare("INSERT INTO T VALUES(:1, :2)");
    // 70000 fits the 4-byte bind but not the 2-byte define used later, whose largest value is
    // 32767. The overflow at the end of the test depends on this choice.
    int a = 70000;
    OCIBind* b = nullptr;
    OCIBindByPos(ins, &b, main.err, 1, &a, 4, SQLT_INT, nullptr, nullptr, nullptr, 0, nullptr, 0);
    // Only the first of two markers is bound, so the execute is refused with 1008. The failure
    // keeps the bind already made: adding the second one is enough for the next execute to
    // succeed.
    EXPECT_EQ(main.execute(ins), OCI_ERROR);
    EXPECT_EQ(main.code(), 1008);
    char s[] = "a long enough text";
    OCIBindByPos(ins, &b, main.err, 2, s, sizeof s, SQLT_STR, nullptr, nullptr, nullptr, 0, nullptr, 0);
    ASSERT_EQ(main.execute(ins), OCI_SUCCESS);

    OCIStmt* sel = main.prepare("SELECT A, S FROM T");
    ASSERT_EQ(main.execute(sel), OCI_SUCCESS);
    short small = 0;
    char out[5] = {0};
    sb2 ind[2] = {0};
    ub2 rcode = 0;
    OCIDefine* d = nullptr;
    // Only the second column gets a define, so the integer that would overflow plays no part yet.
    // The 5-byte buffer holds four characters and the terminator, which cuts the text to "a lo".
    OCIDefineByPos(sel, &d, main.err, 2, out, sizeof out, SQLT_STR, &ind[1], nullptr, &rcode, OCI_DEFAULT);
    EXPECT_EQ(OCIStmtFetch2(sel, main.err, 1, OCI_FETCH_NEXT, 0, OCI_DEFAULT), OCI_SUCCESS_WITH_INFO);
    EXPECT_EQ(main.code(), 1406);
    EXPECT_STREQ(out, "a lo");
    // On truncation the indicator carries the full length of the value, here 18, so a caller can
    // learn how large a buffer it needs. The column's own return code repeats the 1406 of the
    // call.
    EXPECT_EQ(ind[1], sb2(std::strlen(s)));
    EXPECT_EQ(rcode, 1406);

    // The single row was consumed by the fetch above, so the statement is executed again to have
    // it back.
    ASSERT_EQ(main.execute(sel), OCI_SUCCESS);
    OCIDefineByPos(sel, &d, main.err, 1, &small, 2, SQLT_INT, &ind[0], nullptr, nullptr, OCI_DEFAULT);
    // An integer that does not fit is an error, unlike a text that is cut, which is delivered with
    // information.
    EXPECT_EQ(OCIStmtFetch2(sel, main.err, 1, OCI_FETCH_NEXT, 0, OCI_DEFAULT), OCI_ERROR);
    EXPECT_EQ(main.code(), 1455);
    OCIHandleFree(sel, OCI_HTYPE_STMT);
    OCIHandleFree(ins, OCI_HTYPE_STMT);
}

TEST_F(OciTest, WorkIsOneTransactionUntilCommitAndDdlCommits) {
    main.run("CREATE TABLE T(A INTEGER)");
    main.run("INSERT INTO T VALUES(1)");
    Session other;
    ASSERT_EQ(other.attach("ORADB"), OCI_SUCCESS);
    ASSERT_EQ(other.begin("alice", "secret1"), OCI_SUCCESS);
    // Counts the rows a session sees. The count starts at -1 so that a fetch that wrote nothing
    // cannot pass for an empty table. The closing rollback would also drop the session's own
    // uncommitted work, so count(main) is called only when main has none.
    auto count = [&](Session& s) {
        OCIStmt* st = s.prepare("SELECT COUNT(*) FROM T");
        int n = -1;
        OCIDefine* d = nullptr;
        EXPECT_EQ(s.execute(st), OCI_SUCCESS);
        OCIDefineByPos(st, &d, s.err, 1, &n, 4, SQLT_INT, nullptr, nullptr, nullptr, OCI_DEFAULT);
        EXPECT_EQ(OCIStmtFetch2(st, s.err, 1, OCI_FETCH_NEXT, 0, OCI_DEFAULT), OCI_SUCCESS);
        OCIHandleFree(st, OCI_HTYPE_STMT);
        OCITransRollback(s.svc, s.err, OCI_DEFAULT);   // ends the reader's snapshot
        return n;
    };
    // The first insert is still uncommitted in main, so the other session sees no row; the same
    // query gives 1 once main commits.
    EXPECT_EQ(count(other), 0);
    ASSERT_EQ(OCITransCommit(main.svc, main.err, OCI_DEFAULT), OCI_SUCCESS);
    EXPECT_EQ(count(other), 1);
    main.run("INSERT INTO T VALUES(2)");
    ASSERT_EQ(OCITransRollback(main.svc, main.err, OCI_DEFAULT), OCI_SUCCESS);
    EXPECT_EQ(count(main), 1);
    main.run("INSERT INTO T VALUES(3)");
    main.run("CREATE TABLE U(B INTEGER)");   // commits the insert before it
    // Rows 1 and 3 are there: row 2 was rolled back, and row 3 was committed by the CREATE TABLE
    // with no commit call of its own.
    EXPECT_EQ(count(other), 2);
    // Ending a session rolls back what it did not commit.
    main.run("INSERT INTO T VALUES(4)");
    ASSERT_EQ(OCISessionEnd(main.svc, main.err, main.usr, OCI_DEFAULT), OCI_SUCCESS);
    // The session was ended by a direct call, so the fixture's flag is brought in line by hand.
    main.begun = false;
    EXPECT_EQ(count(other), 2);
}

TEST_F(OciTest, CallReachesTheSharedRegistryAndOpensCursorsInOrder) {
    main.run("CREATE TABLE T(K INTEGER, V VARCHAR2(10))");
    main.run("INSERT INTO T VALUES(1, 'one')");
    main.run("INSERT INTO T VALUES(2, 'two')");
    std::string seenSchema;
    // The handler runs inside the execute of the CALL, so what it captures by reference must still
    // be alive then. Its parameters are numbered from 1 like the markers: 4 in the first gives 40
    // in the second, and the third is read and then rewritten in place.
    tabracli::Procedures::add("PAIR", [&](tabracli::ProcedureCall& call) {
        EXPECT_EQ(call.kind, tabracli::DatabaseKind::oracle);
        seenSchema = call.schema;
        long long in = call.param(1).integer();
        call.param(2).setInteger(in * 10);
        call.param(3).setBytes("text:" + call.param(3).bytes());
        // "abc" becomes "text:abc", eight characters, which fits the caller's 16-byte buffer with
        // its terminator.
        call.addResultSet("SELECT K, V FROM T WHERE K = 1");
        tabracli::ResultRows rows;
        rows.columns = {{"N", SQL_INTEGER, 10, 0, SQL_NULLABLE}};
        rows.rows = {{tabracli::ResultValue::ofInteger(5)}, {tabracli::ResultValue::ofInteger(6)}};
        // The two result sets, one from a query and one from rows made up here, go to the cursor
        // markers in the order they are added. The call has three such markers, so the last cursor
        // gets none.
        call.addResultSet(rows);
    });
    main.run("ALTER SESSION SET CURRENT_SCHEMA = appschema");
    OCIStmt* st = main.prepare("CALL KYTLSPKG.PAIR(:1,:2,:3,:4,:5,:6)");
    int in = 4, out = 0;
    char text[16] = "abc";
    OCIStmt* cursors[3] = {nullptr, nullptr, nullptr};
    // Cursor markers take the address of a statement handle that already exists, so the three
    // handles are allocated before they are bound to positions 4 to 6.
    for (OCIStmt*& c : cursors) OCIHandleAlloc(main.env, reinterpret_cast<void**>(&c), OCI_HTYPE_STMT, 0, nullptr);
    OCIBind* b = nullptr;
    OCIBindByPos(st, &b, main.err, 1, &in, 4, SQLT_INT, nullptr, nullptr, nullptr, 0, nullptr, 0);
    OCIBindByPos(st, &b, main.err, 2, &out, 4, SQLT_INT, nullptr, nullptr, nullptr, 0, nullptr, 0);
    OCIBindByPos(st, &b, main.err, 3, text, sizeof text, SQLT_STR, nullptr, nullptr, nullptr, 0, nullptr, 0);
    for (ub4 k = 0; k < 3; ++k)
        OCIBindByPos(st, &b, main.err, 4 + k, &cursors[k], sizeof(OCIStmt*), SQLT_RSET, nullptr, nullptr, nullptr, 0, nullptr, 0);
    ASSERT_EQ(main.execute(st), OCI_SUCCESS) << main.code();
    // The schema was set in lower case without quotes, and the handler sees it folded to upper
    // case.
    EXPECT_EQ(seenSchema, "APPSCHEMA");
    EXPECT_EQ(out, 40);
    EXPECT_STREQ(text, "text:abc");

    char v[11] = {0};
    OCIDefine* d = nullptr;
    // The cursor was opened by the call, so it is defined and fetched without a prepare or an
    // execute. The 11 bytes of v are the ten of the column and a terminator.
    OCIDefineByPos(cursors[0], &d, main.err, 2, v, sizeof v, SQLT_STR, nullptr, nullptr, nullptr, OCI_DEFAULT);
    ASSERT_EQ(OCIStmtFetch2(cursors[0], main.err, 1, OCI_FETCH_NEXT, 0, OCI_DEFAULT), OCI_SUCCESS);
    EXPECT_STREQ(v, "one");
    EXPECT_EQ(OCIStmtFetch2(cursors[0], main.err, 1, OCI_FETCH_NEXT, 0, OCI_DEFAULT), OCI_NO_DATA);
    int n = 0;
    OCIDefineByPos(cursors[1], &d, main.err, 1, &n, 4, SQLT_INT, nullptr, nullptr, nullptr, OCI_DEFAULT);
    ASSERT_EQ(OCIStmtFetch2(cursors[1], main.err, 1, OCI_FETCH_NEXT, 0, OCI_DEFAULT), OCI_SUCCESS);
    EXPECT_EQ(n, 5);
    // A cursor the procedure left unopened cannot be fetched.
    EXPECT_EQ(OCIStmtFetch2(cursors[2], main.err, 1, OCI_FETCH_NEXT, 0, OCI_DEFAULT), OCI_ERROR);
    EXPECT_EQ(main.code(), 24338);

    auto calls = tabracli::Procedures::calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, "PAIR");
    ASSERT_EQ(calls[0].params.size(), 6u);
    // The recorded parameters are an ordinary vector counted from 0, so params[0] is what the
    // handler knows as param(1). Numbers are recorded as text.
    EXPECT_EQ(calls[0].params[0].input, "4");
    EXPECT_EQ(calls[0].params[1].output, "40");
    EXPECT_EQ(calls[0].params[2].sqlType, SQLT_STR);   // the OCI external type
    for (OCIStmt* c : cursors) OCIHandleFree(c, OCI_HTYPE_STMT);
    OCIHandleFree(st, OCI_HTYPE_STMT);
}

TEST_F(OciTest, CallFailuresRollBackTheCallAndReportOracleNumbers) {
    main.run("CREATE TABLE T(A INTEGER)");
    tabracli::Procedures::add("BAD", [](tabracli::ProcedureCall& call) {
        // The row goes in through the call's own connection before the handler throws. The count
        // at the end of the test can therefore be 0 only if the failed call undid work already
        // done.
        sqlite3_exec(call.db, "INSERT INTO T VALUES(1)", nullptr, nullptr, nullptr);
        throw tabracli::ProcedureError{20001, "", "no such item"};
    });
    tabracli::Procedures::add("GOOD", [](tabracli::ProcedureCall&) {});
    // A call that must fail, with the number expected. Where fault is set, the failure is injected
    // under that name; otherwise it comes from the call itself: a handler that throws, an unknown
    // name, an unbound marker or a literal where a marker is needed.
    struct Case {
        const char* sql;
        const char* fault;
        sb4 code;
    } cases[] = {
        {"CALL KYTLSPKG.BAD()", nullptr, 20001},
        {"CALL KYTLSPKG.MISSING()", nullptr, 6550},
        {"CALL KYTLSPKG.GOOD()", "CALL GOOD", 4068},
        {"CALL KYTLSPKG.GOOD(:1)", nullptr, 1008},
        {"CALL KYTLSPKG.GOOD('x')", nullptr, 6550},
    };
    for (const Case& c : cases) {
        // The fault strikes once and is used up by its own row, so the later calls of GOOD fail
        // for their own reasons and not because of it.
        if (c.fault) tabracli::Faults::failOnce(c.fault, "", c.code, "existing state of packages has been discarded");
        OCIStmt* st = main.prepare(c.sql);
        EXPECT_EQ(main.execute(st), OCI_ERROR) << c.sql;
        EXPECT_EQ(main.code(), c.code) << c.sql;
        OCIHandleFree(st, OCI_HTYPE_STMT);
    }
    OCIStmt* st = main.prepare("SELECT COUNT(*) FROM T");
    int n = -1;
    OCIDefine* d = nullptr;
    ASSERT_EQ(main.execute(st), OCI_SUCCESS);
    OCIDefineByPos(st, &d, main.err, 1, &n, 4, SQLT_INT, nullptr, nullptr, nullptr, OCI_DEFAULT);
    ASSERT_EQ(OCIStmtFetch2(st, main.err, 1, OCI_FETCH_NEXT, 0, OCI_DEFAULT), OCI_SUCCESS);
    EXPECT_EQ(n, 0);   // the failed procedure's insert is gone
    OCIHandleFree(st, OCI_HTYPE_STMT);
}

TEST_F(OciTest, TemporaryLobsLiveUntilTheSessionEnds) {
    OCILobLocator* loc = nullptr;
    ASSERT_EQ(OCIDescriptorAlloc(main.env, reinterpret_cast<void**>(&loc), OCI_DTYPE_LOB, 0, nullptr), OCI_SUCCESS);
    ASSERT_EQ(OCILobCreateTemporary(main.svc, main.err, loc, 0, 0, OCI_TEMP_BLOB, 1, OCI_DURATION_SESSION), OCI_SUCCESS);
    EXPECT_EQ(ociclient::Monitor::liveTemporaryLobs(), 1);
    char data[] = "0123456789";
    ub4 amount = 10;
    ASSERT_EQ(OCILobWrite(main.svc, main.err, loc, &amount, 1, data, 10, OCI_ONE_PIECE, nullptr, nullptr, 0, SQLCS_IMPLICIT), OCI_SUCCESS);
    amount = 3;
    // LOB offsets count from 1. The first write fills bytes 1 to 10 and this one bytes 13 to 15,
    // so the length becomes 15 with bytes 11 and 12 filled in between.
    ASSERT_EQ(OCILobWrite(main.svc, main.err, loc, &amount, 13, data, 3, OCI_ONE_PIECE, nullptr, nullptr, 0, SQLCS_IMPLICIT), OCI_SUCCESS);
    ub4 length = 0;
    OCILobGetLength(main.svc, main.err, loc, &length);
    EXPECT_EQ(length, 15u);   // the gap is filled
    char out[8] = {0};
    // The amount is both the request and the answer, so it is set anew before each call. Four
    // bytes from offset 3 of "0123456789" are "2345".
    amount = 4;
    ASSERT_EQ(OCILobRead(main.svc, main.err, loc, &amount, 3, out, sizeof out, nullptr, nullptr, 0, SQLCS_IMPLICIT), OCI_SUCCESS);
    EXPECT_EQ(amount, 4u);
    EXPECT_EQ(std::string(out, 4), "2345");
    amount = 8;
    // Offset 20 lies past the 15 bytes. Such a read succeeds and reports 0 bytes, so the amount
    // and not the return code tells that nothing was read.
    ASSERT_EQ(OCILobRead(main.svc, main.err, loc, &amount, 20, out, sizeof out, nullptr, nullptr, 0, SQLCS_IMPLICIT), OCI_SUCCESS);
    EXPECT_EQ(amount, 0u);

    // Stored through a bind and read back through a define.
    main.run("CREATE TABLE L(B BLOB)");
    OCIStmt* ins = main.prepare("INSERT INTO L VALUES(:1)");
    OCIBind* b = nullptr;
    OCIBindByPos(ins, &b, main.err, 1, &loc, sizeof loc, SQLT_BLOB, nullptr, nullptr, nullptr, 0, nullptr, 0);
    ASSERT_EQ(main.execute(ins), OCI_SUCCESS) << main.code();
    OCIStmt* sel = main.prepare("SELECT B FROM L");
    OCILobLocator* fetched = nullptr;
    OCIDescriptorAlloc(main.env, reinterpret_cast<void**>(&fetched), OCI_DTYPE_LOB, 0, nullptr);
    OCIDefine* d = nullptr;
    ASSERT_EQ(main.execute(sel), OCI_SUCCESS);
    // The fetch fills a second locator allocated beforehand, so the length of 15 checked next is
    // that of the stored column and not of the temporary LOB.
    OCIDefineByPos(sel, &d, main.err, 1, &fetched, sizeof fetched, SQLT_BLOB, nullptr, nullptr, nullptr, OCI_DEFAULT);
    ASSERT_EQ(OCIStmtFetch2(sel, main.err, 1, OCI_FETCH_NEXT, 0, OCI_DEFAULT), OCI_SUCCESS);
    OCILobGetLength(main.svc, main.err, fetched, &length);
    EXPECT_EQ(length, 15u);

    ASSERT_EQ(OCISessionEnd(main.svc, main.err, main.usr, OCI_DEFAULT), OCI_SUCCESS);
    main.begun = false;
    EXPECT_EQ(ociclient::Monitor::liveTemporaryLobs(), 0);
    // A new session is begun first, so the error that follows is about the LOB and not about a
    // missing session. The locator itself is still allocated, but the LOB it named went with the
    // old session.
    ASSERT_EQ(main.begin("alice", "secret1"), OCI_SUCCESS);
    EXPECT_EQ(OCILobGetLength(main.svc, main.err, loc, &length), OCI_ERROR);
    EXPECT_EQ(main.code(), 22922);
    EXPECT_TRUE(hasEntry("OCISessionEnd alice"));
    OCIHandleFree(sel, OCI_HTYPE_STMT);
    OCIHandleFree(ins, OCI_HTYPE_STMT);
}

TEST_F(OciTest, SchemaStatementTakesOnlyIdentifiers) {
    // A schema statement and the result it must give. A plain or a quoted identifier is taken,
    // with or without blanks around the equals sign; a second word or anything else after the name
    // makes the execute fail.
    struct Case {
        const char* sql;
        sword rc;
    } cases[] = {
        {"ALTER SESSION SET CURRENT_SCHEMA=KYTADMIN", OCI_SUCCESS},
        {"ALTER SESSION SET CURRENT_SCHEMA = \"Mixed\"", OCI_SUCCESS},
        {"ALTER SESSION SET CURRENT_SCHEMA=A B", OCI_ERROR},
        {"ALTER SESSION SET CURRENT_SCHEMA=x'; DROP TABLE T", OCI_ERROR},
    };
    for (const Case& c : cases) {
        OCIStmt* st = main.prepare(c.sql);
        EXPECT_EQ(main.execute(st), c.rc) << c.sql;
        OCIHandleFree(st, OCI_HTYPE_STMT);
    }
}

TEST_F(OciTest, StaleAndForeignHandlesAreRefused) {
    OCIStmt* st = main.prepare("SELECT 1 FROM DUAL");
    OCIHandleFree(st, OCI_HTYPE_STMT);
    EXPECT_EQ(main.execute(st), OCI_INVALID_HANDLE);
    // The address of a plain integer is passed as a service context, so the client has to
    // recognise that it handed out no such handle before it uses the memory as one.
    int notAHandle = 0;
    EXPECT_EQ(OCITransCommit(reinterpret_cast<OCISvcCtx*>(&notAHandle), main.err, OCI_DEFAULT), OCI_INVALID_HANDLE);
    // The handle is live but is freed as a statement, so the type given has to match the one it
    // was allocated with.
    EXPECT_EQ(OCIHandleFree(main.err, OCI_HTYPE_STMT), OCI_INVALID_HANDLE);   // wrong type
}

TEST_F(OciTest, FreeingTheEnvironmentFreesTheStatementsLeftInIt) {
    OCIEnv* env = nullptr;
    // An environment of its own keeps the fixture's handles out of this: freeing it takes along
    // the statement allocated in it, so the later free of that statement finds an invalid handle.
    ASSERT_EQ(OCIEnvCreate(&env, OCI_THREADED, nullptr, nullptr, nullptr, nullptr, 0, nullptr), OCI_SUCCESS);
    OCIStmt* left = nullptr;
    ASSERT_EQ(OCIHandleAlloc(env, reinterpret_cast<void**>(&left), OCI_HTYPE_STMT, 0, nullptr), OCI_SUCCESS);
    EXPECT_EQ(OCIHandleFree(env, OCI_HTYPE_ENV), OCI_SUCCESS);
    EXPECT_EQ(OCIHandleFree(left, OCI_HTYPE_STMT), OCI_INVALID_HANDLE);
}

// A service may name a procedure library, as a data source of the SQL/CLI
// client does: a session opens it when it begins and its handlers answer
// that session's calls; a library that cannot be opened refuses the
// session. A session begun before, without it, still finds no such
// procedure.
TEST_F(OciTest, AServicesProcedureLibraryAnswersItsSessionsAndAMissingOneRefusesThem) {
    ASSERT_TRUE(tabracli::DataSources::setProcedures("ORADB", "vlonosuchprocedures"));
    {
        Session s;
        // The attach succeeds even with a library that cannot be opened; the refusal comes at the
        // logon. The error text names the file that was looked for, made from the configured name
        // with "lib" before it and ".so" after it.
        ASSERT_EQ(s.attach("ORADB"), OCI_SUCCESS);
        EXPECT_EQ(s.begin("alice", "secret1"), OCI_ERROR);
        std::string text;
        EXPECT_EQ(s.code(&text), 1034);
        EXPECT_NE(text.find("libvlonosuchprocedures.so"), std::string::npos) << text;
    }
    ASSERT_TRUE(tabracli::DataSources::setProcedures("ORADB", "vlolibserver"));
    Session served;
    ASSERT_EQ(served.attach("ORADB"), OCI_SUCCESS);
    ASSERT_EQ(served.begin("alice", "secret1"), OCI_SUCCESS);

    // A logoff without a logon: the library answers it (a token it never
    // handed out is an answer), where no library means PLS-00201.
    auto logoff = [](Session& on) {
        OCIStmt* st = on.prepare("CALL KYTLSPKG.KYTLOGOFF(:1,:2,:3,:4,:5,:6,:7,:8,:9)");
        int codes[7] = {-1, -1, -1, -1, 0, -1, 0};
        char info[8] = "", token[8] = "";
        OCIBind* b = nullptr;
        for (ub4 k = 0; k < 6; ++k)
            OCIBindByPos(st, &b, on.err, k + 1, &codes[k], 4, SQLT_INT, nullptr, nullptr, nullptr, 0, nullptr, 0);
        OCIBindByPos(st, &b, on.err, 7, info, sizeof info, SQLT_STR, nullptr, nullptr, nullptr, 0, nullptr, 0);
        OCIBindByPos(st, &b, on.err, 8, token, sizeof token, SQLT_STR, nullptr, nullptr, nullptr, 0, nullptr, 0);
        OCIBindByPos(st, &b, on.err, 9, &codes[6], 4, SQLT_INT, nullptr, nullptr, nullptr, 0, nullptr, 0);
        const sword rc = on.execute(st);
        OCIHandleFree(st, OCI_HTYPE_STMT);
        return rc == OCI_SUCCESS ? 0 : on.code();
    };
    EXPECT_EQ(logoff(served), 0);
    // The same call on the fixture's session, begun before the library was set, fails with 6550,
    // the number an unknown procedure gives. Setting a library does not reach sessions already
    // open.
    EXPECT_EQ(logoff(main), 6550);
    ASSERT_TRUE(tabracli::DataSources::setProcedures("ORADB", ""));
}
