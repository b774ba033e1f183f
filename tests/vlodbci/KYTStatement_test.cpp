// Statements, stored-procedure calls, result sets and large objects through
// the call interface and the Tabra driver, against handlers registered in
// the stand-in client.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "DbciFixture.h"
#include "PDBCallSpecKYT.h"
#include "TQException.h"
#include "RecordedCalls.h"

using namespace dbcitest;
using tabracli::ProcedureCall;
using tabracli::ResultColumn;
using tabracli::ResultRows;
using tabracli::ResultValue;

namespace {

// Builds a one-column set with one row for each value, in the order given: rows("A", {1, 2, 3})
// has a nullable INTEGER column A and three rows. An empty list would leave the column with no
// rows under it.
ResultRows rows(const char* column, std::vector<long long> values) {
    ResultRows r;
    r.columns.push_back(ResultColumn{column, SQL_INTEGER, 10, 0, SQL_NULLABLE});
    for (long long v : values) r.rows.push_back({ResultValue::ofInteger(v)});
    return r;
}

}  // namespace

// The nine positions mix directions on purpose: 1 and 7 to 9 go in, 2 is NULL, 3, 4 and 6 come
// out, and 5 does both. The handler runs inside execute(), so the outputs can be checked straight
// after it, before any result set is walked.
TEST_F(DbciTest, LogoffCallSendsTheRegistryTextReadsOutputsAndWalksTwoResultSets) {
    tabracli::Procedures::add("KYTLOGOFF", [](ProcedureCall& call) {
        EXPECT_EQ(call.params.size(), 9u);
        call.param(3).setInteger(call.param(1).integer() * 2);
        call.param(4).setInteger(-7);
        // The input is read before it is overwritten, so "token" must have travelled in for
        // "answer:token" to come back. Its 12 characters and terminator fit the 32 bytes bound.
        call.param(5).setBytes("answer:" + call.param(5).bytes());
        call.param(6).setInteger(3000000000LL);
        call.addResultSet(rows("A", {1, 2, 3}));
        call.addResultSet(rows("B", {40, 50}));
    });
    KYT::Statement st(*conn, "KYTLOGOFF", PDBCallSpecKYT::getInstance());
    EXPECT_EQ(st.getName(), "KYTLOGOFF");
    // The -1 in wide sets all of its bits. 3000000000 does not fit a signed 32-bit integer, so a
    // write of the low half alone would leave the upper bits set and show -1294967296.
    long in = 21, doubled = 0, small = 0, wide = -1;
    char text[32] = "token";
    char bytes[48];
    // No byte of this buffer is a terminator, so the length sent for parameter 7 has to come from
    // the indicator, 48, and not from a search for the end of a string.
    std::memset(bytes, 0xAB, sizeof bytes);
    long bytesIndicator = 48;
    st.bind(1, in, KYT::PARAM_IN, nullptr);
    st.setNull(2);
    st.bind(3, doubled, KYT::PARAM_OUT, nullptr);
    st.bind(4, small, KYT::PARAM_OUT, nullptr);
    st.bindVarchar(5, text, sizeof text, KYT::PARAM_INOUT, nullptr);
    st.bind(6, wide, KYT::PARAM_OUT, nullptr);
    st.bindBytes(7, bytes, sizeof bytes, KYT::PARAM_IN, &bytesIndicator);
    short s8 = 8;
    int i9 = 9;
    st.bind(8, s8, KYT::PARAM_IN, nullptr);
    st.bind(9, i9, KYT::PARAM_IN, nullptr);
    KYT::ResultSet rs;
    KYT::ResultSetList list(rs);
    // The list takes no position of its own. It is bound before execute() and afterwards moves rs
    // from one result set to the next.
    st.bind(list);
    st.execute();

    EXPECT_EQ(doubled, 42);
    EXPECT_EQ(small, -7);
    EXPECT_EQ(wide, 3000000000L);   // the whole 64-bit variable is set
    EXPECT_STREQ(text, "answer:token");
    EXPECT_EQ(bytesIndicator, 48);  // the caller's indicator is never written

    auto calls = tabracli::Procedures::calls();
    ASSERT_EQ(calls.size(), 1u);
    // params is indexed from 0 while param() and bind() count from 1: params[1] is position 2,
    // bound by setNull, and params[6] is position 7, the bytes.
    EXPECT_TRUE(calls[0].params[1].inputNull);
    EXPECT_EQ(calls[0].params[6].input, std::string(48, '\xAB'));

    std::vector<long> seen;
    int sets = 0;
    while (list.next()) {
        ++sets;
        long value = 0;
        // The column is bound again for each result set because value lives only for one pass of
        // the loop; a binding kept from the pass before would point at a variable that has ended.
        rs.bind(1, value);
        while (rs.next()) seen.push_back(value);
    }
    EXPECT_EQ(sets, 2);
    EXPECT_EQ(seen, (std::vector<long>{1, 2, 3, 40, 50}));
    EXPECT_FALSE(list.next());   // and again after the end
}

TEST_F(DbciTest, TheRegistrySpecReachesTheDriverWithItsCallText) {
    std::string name;
    size_t count = 0;
    // The handler stores through references to name and count, which are filled only when
    // execute() runs below.
    tabracli::Procedures::add("KYTLISTNLSLANG", [&](ProcedureCall& call) {
        name = call.name;
        count = call.params.size();
    });
    KYT::Statement st(*conn, "KYTLISTNLSLANG", PDBCallSpecKYT::getInstance());
    std::vector<long> values(9, 0);
    // Positions start at 1, hence i + 1. The vector has its full size before the first bind, so
    // the elements bound here do not move before execute() reads them.
    for (unsigned i = 0; i < 9; ++i) st.bind(i + 1, values[i], KYT::PARAM_IN, nullptr);
    st.execute();
    EXPECT_EQ(name, "KYTLISTNLSLANG");
    EXPECT_EQ(count, 9u);
    // Positions past the procedure's parameters are refused, not written.
    EXPECT_THROW(st.bind(10, values[0], KYT::PARAM_IN, nullptr), TQUsageError);
    // An unknown procedure is refused by the constructor itself; no bind or execute is needed to
    // find out.
    EXPECT_THROW(KYT::Statement(*conn, "NOSUCHPROC", PDBCallSpecKYT::getInstance()), TQUsageError);
}

// A statement's handle goes back to its connection reset, and the next
// statement may run on it: that one sees no binding of the one before,
// whatever text either ran, and a closed connection hands none of its
// handles to a statement made after it opens again.
TEST_F(DbciTest, AStatementSeesNothingOfTheOneBeforeOnItsConnection) {
    tabracli::Procedures::add("TRIPLE", [](ProcedureCall& call) {
        call.param(2).setInteger(call.param(1).integer() * 3);
    });
    // One parameter serves as input and output here, so the old value is read before the new one
    // is stored.
    tabracli::Procedures::add("NEGATE", [](ProcedureCall& call) { call.param(1).setInteger(-call.param(1).integer()); });
    // The statement lives only inside the lambda, so each call ends one statement before the next
    // is made. Its out variable ends too, and a binding left over from it would point at dead
    // storage.
    auto triple = [&](long in) {
        KYT::Statement st(*conn, "CALL TRIPLE(?, ?)", nullptr);
        long out = 0;
        st.bind(1, in, KYT::PARAM_IN, nullptr);
        st.bind(2, out, KYT::PARAM_OUT, nullptr);
        st.execute();
        return out;
    };
    auto negate = [&](long value) {
        KYT::Statement st(*conn, "CALL NEGATE(?)", nullptr);
        st.bind(1, value, KYT::PARAM_INOUT, nullptr);
        st.execute();
        return value;
    };
    // The order matters: the same text twice, then a text with fewer parameters and another
    // direction at position 1, then the first text again. Each step meets what the statement
    // before it could have left behind.
    EXPECT_EQ(triple(2), 6);
    EXPECT_EQ(triple(5), 15);
    EXPECT_EQ(negate(4), -4);
    EXPECT_EQ(triple(7), 21);
    {
        // The statement before bound the second parameter: this one did not.
        KYT::Statement st(*conn, "CALL TRIPLE(?, ?)", nullptr);
        long in = 1;
        st.bind(1, in, KYT::PARAM_IN, nullptr);
        // With only position 1 bound the call has to fail. If the earlier binding of position 2
        // were still there, it would succeed and write 3 into a variable that no longer exists.
        EXPECT_THROW(st.execute(), TQDatastoreAccessError);
    }
    // The refused call must not spoil the connection for the next statement either.
    EXPECT_EQ(negate(-9), 9);
    // Both texts have run on this connection by now, so after reopening each is run once more to
    // show that nothing from the closed session is reused.
    conn->close();
    conn->open("alice", "secret1", nullptr);
    EXPECT_EQ(triple(3), 9);
    EXPECT_EQ(negate(8), -8);
}

// A handle keeps its bindings from one statement to the next, and a
// statement binds again only what differs from them: bound alike or not,
// each call reads its own buffers as they are when it runs, and a binding
// the client refused never leaves the one before it in place.
TEST_F(DbciTest, StatementsBoundAlikeOnOneHandleReadTheirOwnValuesAsTheyRun) {
    // The result shows both inputs at once: the hundreds are parameter 1 and the rest is the
    // length of the text received, or 99 for NULL. So 3 with "abcd" gives 304, and 5 with NULL
    // gives 599.
    tabracli::Procedures::add("MIX", [](ProcedureCall& call) {
        const long long text = call.param(2).isNull() ? 99 : static_cast<long long>(call.param(2).bytes().size());
        call.param(3).setInteger(call.param(1).integer() * 100 + text);
    });
    // These variables are shared by all the cases, so consecutive statements bind the same
    // addresses and differ only where a case says so.
    long in = 0, out = 0;
    char text[16] = {};
    struct Case {
        long value;
        const char* text;   // null: parameter 2 bound as NULL
        // The size passed to the bind, not the length of the text: "abcd" bound with 3 arrives as
        // three characters, which gives 403.
        unsigned length;
        bool ownVariable;   // parameter 1 bound to another variable than the statement before
        long want;
    };
    // Each case differs from its neighbour in a chosen way. The first three bind alike with new
    // contents, the fourth changes the size, the fifth turns parameter 2 into NULL and the sixth
    // turns it back, the seventh moves parameter 1 to another variable and the eighth returns it.
    // Order is therefore part of the test.
    const Case cases[] = {
        {1, "ab", 16, false, 102},  {2, "ab", 16, false, 202},   {3, "abcd", 16, false, 304},
        {4, "abcd", 3, false, 403}, {5, nullptr, 0, false, 599}, {6, "x", 16, false, 601},
        {7, "x", 16, true, 701},    {8, "xyz", 16, false, 803},
    };
    for (const Case& c : cases) {
        KYT::Statement st(*conn, "CALL MIX(?, ?, ?)", nullptr);
        // This variable ends with the pass. After the case that binds it, the next statement must
        // really bind parameter 1 again, or it would read storage that is gone.
        long own = 0;
        long& first = c.ownVariable ? own : in;
        first = -5;   // what runs is the value at execute, not at bind
        st.bind(1, first, KYT::PARAM_IN, nullptr);
        if (c.text) {
            // The text is copied into the shared buffer, so the address bound stays the same while
            // the contents change.
            std::snprintf(text, sizeof text, "%s", c.text);
            st.bindVarchar(2, text, c.length, KYT::PARAM_IN, nullptr);
        } else {
            st.setNull(2);
        }
        // Reset on every pass, so that a call that wrote nothing cannot pass on the result of the
        // one before.
        out = -1;
        st.bind(3, out, KYT::PARAM_OUT, nullptr);
        first = c.value;
        st.execute();
        EXPECT_EQ(out, c.want) << c.value;
    }
    {
        // Parameter 2 bound otherwise than before, and refused: the call
        // finds it unbound rather than bound to the buffer of before.
        KYT::Statement st(*conn, "CALL MIX(?, ?, ?)", nullptr);
        st.bind(1, in, KYT::PARAM_IN, nullptr);
        // Armed after parameter 1 is bound, so the single failure falls on parameter 2. The size 8
        // differs from the 16 of the last case; a bind equal to the one before would not need to
        // reach the client, and the failure would stay armed.
        tabracli::Faults::failOnce("SQLBindParameter", "HY000", -99999, "refused");
        EXPECT_THROW(st.bindVarchar(2, text, 8, KYT::PARAM_IN, nullptr), TQDatastoreAccessError);
        st.bind(3, out, KYT::PARAM_OUT, nullptr);
        try {
            st.execute();
            FAIL() << "ran with a binding the client refused";
        } catch (const TQDatastoreAccessError& e) {
            // 07002 is the call interface's state for a call with too few parameters bound, which
            // shows that parameter 2 was left unbound.
            EXPECT_STREQ(e.errorState(), "07002");
        }
    }
    // After the refusal, a complete set of binds works again: 9 * 100 plus the two characters of
    // "ab" is 902.
    KYT::Statement st(*conn, "CALL MIX(?, ?, ?)", nullptr);
    in = 9;
    st.bind(1, in, KYT::PARAM_IN, nullptr);
    std::snprintf(text, sizeof text, "%s", "ab");
    st.bindVarchar(2, text, 16, KYT::PARAM_IN, nullptr);
    st.bind(3, out, KYT::PARAM_OUT, nullptr);
    st.execute();
    EXPECT_EQ(out, 902);
}

TEST_F(DbciTest, ProcedureFailuresAndResultSetFailuresAreRaised) {
    // The code and state thrown by the procedure must reach the caller unchanged, as -438 and
    // "38001".
    tabracli::Procedures::add("FAILS", [](ProcedureCall&) {
        throw tabracli::ProcedureError{-438, "38001", "the procedure failed"};
    });
    KYT::Statement st(*conn, "CALL FAILS()", nullptr);
    try {
        st.execute();
        FAIL() << "no exception";
    } catch (const TQDatastoreAccessError& e) {
        EXPECT_EQ(e.errorCode(), -438);
        EXPECT_STREQ(e.errorState(), "38001");
    }
    // A failure to move to the next result is not the end of the results.
    tabracli::Procedures::add("TWO", [](ProcedureCall& call) {
        call.addResultSet(rows("A", {1}));
        call.addResultSet(rows("B", {2}));
    });
    KYT::Statement two(*conn, "CALL TWO()", nullptr);
    KYT::ResultSet rs;
    KYT::ResultSetList list(rs);
    two.bind(list);
    two.execute();
    ASSERT_TRUE(list.next());
    // Armed only after the first move has succeeded, so it strikes the step from the first result
    // set to the second. Returning false there would silently lose the row 2.
    tabracli::Faults::failOnce("SQLMoreResults", "HY000", -901, "lost");
    EXPECT_THROW(list.next(), TQDatastoreAccessError);
}

// The refusals leave the statement usable: the same object later takes a text through bindSql,
// reports that text as its name and runs it.
TEST_F(DbciTest, ExecuteWithoutTextAndUnsupportedBindsAreRefused) {
    KYT::Statement st(*conn, nullptr, nullptr);
    EXPECT_EQ(st.getName(), "");
    try {
        st.execute();
        FAIL() << "no exception";
    } catch (const TQDatastoreAccessError& e) {
        EXPECT_EQ(e.errorId(), 562u);
    }
    EXPECT_THROW(st.bindSql(nullptr, nullptr), TQDatastoreAccessError);
    KYT::Timestamp ts(*conn);
    KYT::Date date(*conn);
    // Date and timestamp objects are refused as parameters, although the same types can be bound
    // to result columns.
    EXPECT_THROW(st.bind(1, ts, KYT::PARAM_IN, nullptr), TQUsageError);
    EXPECT_THROW(st.bind(1, date, KYT::PARAM_IN, nullptr), TQUsageError);
    st.bindSql("CREATE TABLE Z(A INTEGER)", nullptr);
    EXPECT_EQ(st.getName(), "CREATE TABLE Z(A INTEGER)");
    st.execute();
}

TEST_F(DbciTest, ColumnsAreDescribedAndValuesFetched) {
    exec("CREATE TABLE T(S SMALLINT, V VARCHAR(10), AVERYLONGCOLUMNNAME1 VARCHAR(10), D DATE, TM TIME, "
         "TS TIMESTAMP, R REAL, N INTEGER, BL BLOB(1K))");
    exec("INSERT INTO T VALUES (5, 'abc', 'x', '2004-03-05', '13.07.09', '2004-03-05-13.07.09.000250', 1.5, NULL, "
         "X'00FF10')");
    KYT::Statement st(*conn, "SELECT S, V, AVERYLONGCOLUMNNAME1, D, TM, TS, R, N, BL FROM T", nullptr);
    KYT::ResultSet rs;
    KYT::ResultSetList list(rs);
    st.bind(list);
    st.execute();
    ASSERT_TRUE(list.next());
    EXPECT_EQ(rs.getColumnCount(), 9);
    struct Want {
        short column;
        KYT::DataType type;
        long size;
        const char* name;
    };
    // A character or date size is the longer of the column's width and its name, plus one for the
    // terminator: V gives 10 + 1, while AVERYLONGCOLUMNNAME1, also 10 wide, gives its 20-character
    // name + 1. SMALLINT and BLOB report 0.
    const Want wants[] = {{1, KYT::DT_SHORT, 0, "S"},
                          {2, KYT::DT_CHAR, 11, "V"},
                          {3, KYT::DT_CHAR, 21, "AVERYLONGCOLUMNNAME1"},
                          {4, KYT::DT_DATE, 11, "D"},
                          {9, KYT::DT_BLOB, 0, "BL"}};
    for (const Want& w : wants) {
        char name[257] = {};
        // The starting type and size match no expected entry, so an output that was never written
        // fails the check.
        KYT::DataType type = KYT::DT_UNKNOWN;
        long size = -1;
        rs.describeColumn(w.column, name, type, size);
        EXPECT_STREQ(name, w.name);
        EXPECT_EQ(type, w.type) << w.name;
        EXPECT_EQ(size, w.size) << w.name;
    }
    char name[257];
    KYT::DataType type;
    long size;
    EXPECT_THROW(rs.describeColumn(7, name, type, size), TQException);   // REAL is not in the table

    short s = 0;
    char v[11] = {};
    KYT::Date d(*conn);
    KYT::Time t(*conn);
    KYT::Timestamp stamp(*conn);
    long n = 99;
    char bytes[8] = {};
    unsigned int byteLength = 123;
    // Columns 3 and 7 stay unbound. The REAL column cannot be described, but that does not stop
    // the row from being fetched.
    rs.bind(1, s);
    // The size given leaves out the terminator, so 10 goes with a buffer of 11. bindBytes below
    // adds no terminator and gets the whole buffer.
    rs.bind(2, v, 10);
    rs.bind(4, d);
    rs.bind(5, t);
    rs.bind(6, stamp);
    rs.bind(8, n);
    rs.bindBytes(9, bytes, byteLength, sizeof bytes);
    ASSERT_TRUE(rs.next());
    EXPECT_EQ(s, 5);
    EXPECT_STREQ(v, "abc");
    EXPECT_TRUE(rs.isNull(8));
    EXPECT_FALSE(rs.isNull(1));
    EXPECT_EQ(byteLength, 3u);
    // The lengths are explicit because the value starts with a zero byte; compared as C strings,
    // both sides would be empty.
    EXPECT_EQ(std::string(bytes, 3), std::string("\x00\xFF\x10", 3));
    char buffer[32];
    d.getDateString(buffer, const_cast<char*>("%4.4d-%2.2d-%2.2d"));
    EXPECT_STREQ(buffer, "2004-03-05");
    t.getTimeString(buffer, const_cast<char*>("%2.2d.%2.2d.%2.2d"));
    EXPECT_STREQ(buffer, "13.07.09");
    stamp.getTimestampString(buffer, const_cast<char*>("%4.4d-%2.2d-%2.2d-%2.2d.%2.2d.%2.2d.%6.6d"));
    EXPECT_STREQ(buffer, "2004-03-05-13.07.09.000250");
    EXPECT_FALSE(rs.next());
    EXPECT_FALSE(list.next());
}

// The standard timestamp form is written without a format pass; it must
// give what the format gives for the same parts, bounded or not.
TEST_F(DbciTest, TheStandardTimestampFormIsWhatTheFormatGives) {
    exec("CREATE TABLE TSF(TS TIMESTAMP)");
    const char* const texts[] = {"2004-03-05-13.07.09.000250", "0001-01-01-00.00.00.000000",
                                 "9999-12-31-23.59.59.999999", "2003-02-04-05.06.07.000042"};
    // The loop below expects the rows in the order they are inserted here.
    for (const char* text : texts) exec((std::string("INSERT INTO TSF VALUES ('") + text + "')").c_str());
    KYT::Statement st(*conn, "SELECT TS FROM TSF", nullptr);
    KYT::ResultSet rs;
    KYT::ResultSetList list(rs);
    st.bind(list);
    st.execute();
    ASSERT_TRUE(list.next());
    KYT::Timestamp stamp(*conn);
    // Bound once for all rows; each rs.next() refills the same object.
    rs.bind(1, stamp);
    const char* const form = "%4.4d-%2.2d-%2.2d-%2.2d.%2.2d.%2.2d.%6.6d";
    for (const char* text : texts) {
        ASSERT_TRUE(rs.next()) << text;
        int year = 0;
        unsigned int month = 0, day = 0, hour = 0, minute = 0, second = 0, fraction = 0;
        // The expected text is formatted from the numeric parts, so it does not depend on the
        // method under test. The casts below are there because the form's %d takes an int and
        // these parts are unsigned.
        stamp._driverTimestamp()->getTimestamp(year, month, day, hour, minute, second, fraction);
        char want[64];
        const int wantLength = std::snprintf(want, sizeof want, form, year, int(month), int(day), int(hour),
                                             int(minute), int(second), int(fraction));
        EXPECT_STREQ(want, text);
        char whole[32];
        stamp.getTimestampString(whole, const_cast<char*>(form));
        EXPECT_STREQ(whole, want);
        char bounded[32];
        EXPECT_EQ(stamp.getTimestampString(bounded, sizeof bounded, form), wantLength);
        EXPECT_STREQ(bounded, want);
        // As with snprintf, the return value is the full length, 26, even when the text is cut.
        // Eleven bytes hold ten characters and the terminator, here "2004-03-05" for the first
        // row, and with size 0 nothing at all is written.
        char cut[11] = "xxxxxxxxxx";
        EXPECT_EQ(stamp.getTimestampString(cut, sizeof cut, form), wantLength);
        EXPECT_STREQ(cut, std::string(want, 10).c_str());
        char untouched = 'x';
        EXPECT_EQ(stamp.getTimestampString(&untouched, 0, form), wantLength);
        EXPECT_EQ(untouched, 'x');
    }
    EXPECT_FALSE(rs.next());
}

TEST_F(DbciTest, LargeObjectsRoundTripWholeAndInPieces) {
    exec("CREATE TABLE L(ID INTEGER, B BLOB(1M), C CLOB(1M))");
    std::string binary(5000, '\0');
    // The pattern includes zero bytes, the first at index 73, where 73 * 7 + 1 is 512. Code that
    // treated the object as a string would stop there.
    for (size_t i = 0; i < binary.size(); ++i) binary[i] = char(i * 7 + 1);
    std::string text;
    // The numbered entries make a lost, repeated or misplaced piece visible. The whole text is
    // 4390 characters.
    for (int i = 0; i < 500; ++i) text += "line " + std::to_string(i) + ";";

    {
        KYT::Statement insert(*conn, "INSERT INTO L VALUES (1, ?, ?)", nullptr);
        // The second argument is 0 for an object used as a parameter; for one read from a result
        // it is the column number, as in the select below.
        KYT::Blob b(insert, 0);
        KYT::Clob c(insert, 0);
        std::string bbuf = binary, cbuf = text;
        EXPECT_EQ(b.writeBuffer(bbuf.data(), unsigned(bbuf.size()), 0, unsigned(bbuf.size())), int(bbuf.size()));
        EXPECT_EQ(c.writeBuffer(cbuf.data(), unsigned(cbuf.size()), 0, unsigned(cbuf.size())), int(cbuf.size()));
        EXPECT_EQ(b.getChunkSize(), bbuf.size());
        EXPECT_EQ(b.getLobType(), KYT::DT_BLOB);
        EXPECT_EQ(c.getLobType(), KYT::DT_CLOB);
        EXPECT_EQ(b.readBuffer(bbuf.data(), 0, 10), 0);   // a parameter object has nothing to read
        insert.bind(1, b, KYT::PARAM_IN, nullptr);
        insert.bind(2, c, KYT::PARAM_IN, nullptr);
        insert.execute();
    }

    // The first size takes either object in one read. With 777 the 5000 bytes of the BLOB need at
    // least seven reads, and each read has to go on where the last one ended.
    for (unsigned piece : {100000u, 777u}) {
        KYT::Statement select(*conn, "SELECT B, C FROM L WHERE ID = 1", nullptr);
        KYT::ResultSet rs;
        KYT::ResultSetList list(rs);
        select.bind(list);
        select.execute();
        ASSERT_TRUE(list.next());
        KYT::Blob b(select, 1);
        KYT::Clob c(select, 2);
        rs.bind(1, b);
        rs.bind(2, c);
        ASSERT_TRUE(rs.next());
        ASSERT_EQ(b.length(), binary.size());
        ASSERT_EQ(c.length(), text.size());
        std::string gotB, gotC;
        std::vector<char> buffer(piece);
        // A BLOB read may fill the whole buffer, and 0 marks the end. The CLOB loop stops at the
        // known length instead and requires progress from each read, so it cannot spin.
        for (int n; (n = b.readBuffer(buffer.data(), 0, piece)) > 0;) gotB.append(buffer.data(), size_t(n));
        while (gotC.size() < text.size()) {
            int n = c.readBuffer(buffer.data(), 0, piece);
            ASSERT_GT(n, 0);
            ASSERT_LT(unsigned(n), piece);   // room is left for the terminator
            gotC.append(buffer.data(), size_t(n));
        }
        EXPECT_EQ(gotB, binary) << piece;
        EXPECT_EQ(gotC, text) << piece;
        EXPECT_FALSE(rs.next());
    }
}

TEST_F(DbciTest, InOutLargeObjectsAreWrittenBackWithinTheirBuffers) {
    tabracli::Procedures::add("BLOCK", [](ProcedureCall& call) {
        call.param(1).setBytes(std::string(17, 'c'));   // one more than fits with its terminator
        call.param(2).setBytes(std::string("\x01\x02\x03", 3));
    });
    KYT::Statement st(*conn, "CALL BLOCK(?, ?)", nullptr);
    KYT::Clob c(st, 0);
    KYT::Blob b(st, 0);
    // The results come back into these same buffers during execute(), so they have to outlive the
    // call. The guard is added before any address is taken, because growing the vector may move
    // it.
    std::vector<char> cbuf(17, 'x'), bbuf(8, 'y');
    cbuf.push_back('#');   // a guard just past the capacity
    // Capacity and current length are separate arguments: 17 bytes may be written back although
    // only 4 are sent.
    c.writeBuffer(cbuf.data(), 17, 0, 4);
    b.writeBuffer(bbuf.data(), 8, 0, 2);
    st.bind(1, c, KYT::PARAM_INOUT, nullptr);
    st.bind(2, b, KYT::PARAM_INOUT, nullptr);
    st.execute();
    // Reading up to the terminator shows that the 17th byte is one: of the 17 characters returned,
    // 16 are kept.
    EXPECT_EQ(std::string(cbuf.data()), std::string(16, 'c'));
    EXPECT_EQ(cbuf[17], '#');
    EXPECT_EQ(std::string(bbuf.data(), 3), "\x01\x02\x03");
    // Each object's length is now what came back, never more than its buffer.
    EXPECT_EQ(c.length(), 17u);
    // The BLOB went in with 2 bytes and now reports 3. The CLOB reports 17, equal to its capacity,
    // though its buffer holds one character fewer to make room for the terminator.
    EXPECT_EQ(b.length(), 3u);
}

TEST_F(DbciTest, LargeObjectsOutliveTheirStatementOnlyForDeletion) {
    auto st = std::make_unique<KYT::Statement>(*conn, "SELECT 1 FROM SYSIBM.SYSDUMMY1", nullptr);
    std::vector<std::unique_ptr<KYT::Blob>> blobs;
    for (int i = 0; i < 9; ++i) blobs.push_back(std::make_unique<KYT::Blob>(*st, 0));   // grows the table twice
    // The objects are released out of order, which leaves holes at the front and in the middle of
    // the table for the next three to fill.
    blobs[1].reset();
    blobs[6].reset();
    blobs[0].reset();
    for (int i = 0; i < 3; ++i) blobs.push_back(std::make_unique<KYT::Blob>(*st, 0));   // reuse the holes
    auto clob = std::make_unique<KYT::Clob>(*st, 0);
    // The statement ends while nine BLOBs and the CLOB still exist. From here on, using one must
    // raise a usage error, and deleting one must not touch the statement that is gone.
    st.reset();
    EXPECT_THROW(clob->length(), TQUsageError);
    clob.reset();
    blobs.clear();
}

// A result set bound as the second cursor moves to its rows itself; a move
// that succeeds with information is still a move, and its rows are read.
// Without a call layout from the registry a statement has 30 parameter positions, so
// its cursors are positions 31 and 32.
TEST_F(DbciTest, AWarningOnTheMoveToAResultSetKeepsItsRows) {
    tabracli::Procedures::add("TWOSETS", [](ProcedureCall& call) {
        call.addResultSet(rows("A", {1}));
        call.addResultSet(rows("B", {2, 3}));
    });
    for (bool warned : {false, true}) {
        KYT::Statement st(*conn, "CALL TWOSETS()", nullptr);
        KYT::ResultSet first, second;
        st.bind(31, first);
        st.bind(32, second);
        st.execute();
        long value = 0;
        first.bind(1, value);
        ASSERT_TRUE(first.next());
        EXPECT_EQ(value, 1);
        // The first cursor is read to its end before the second is used, since the results arrive
        // one after another on the same statement.
        EXPECT_FALSE(first.next());
        // Armed here, the warning meets the move made by the second cursor's first next(). State
        // 01000 means success with information, so rows 2 and 3 must still arrive.
        if (warned) tabracli::Faults::failOnce("SQLMoreResults", "01000", 0, "a warning with the next result set");
        std::vector<long> seen;
        second.bind(1, value);
        while (second.next()) seen.push_back(value);
        EXPECT_EQ(seen, (std::vector<long>{2, 3})) << (warned ? "warned" : "plain");
        // Nothing pending shows that the warning was really met; otherwise the warned pass could
        // succeed without testing anything.
        EXPECT_EQ(tabracli::Faults::pending(), 0u);
    }
    // A real failure of the move is still raised.
    KYT::Statement st(*conn, "CALL TWOSETS()", nullptr);
    KYT::ResultSet first, second;
    st.bind(31, first);
    st.bind(32, second);
    st.execute();
    long value = 0;
    first.bind(1, value);
    while (first.next()) {}
    second.bind(1, value);
    // The same move with an error state instead of a warning: it has to raise, and not look like
    // an empty second result.
    tabracli::Faults::failOnce("SQLMoreResults", "HY000", -901, "lost");
    EXPECT_THROW(second.next(), TQDatastoreAccessError);
}
