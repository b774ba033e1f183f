// Statements, result sets and large objects that behave the same on both
// database kinds, run through the call interface against each driver.
#include <sqlite3.h>

#include <cstring>
#include <string>
#include <vector>

#include "DriverKinds.h"
#include "TQException.h"
#include "RecordedCalls.h"

using namespace kindtest;
using tabracli::ProcedureCall;
using tabracli::ResultColumn;
using tabracli::ResultRows;
using tabracli::ResultValue;

namespace {

class DriverKindTest : public KindFixture, public ::testing::TestWithParam<KYT::DBType> {
protected:
    void SetUp() override { start(GetParam()); }
    void TearDown() override { stop(); }
    bool oracle() const { return GetParam() == KYT::DB_ORACLE; }
};

ResultRows numbers(const char* column, std::vector<long long> values) {
    ResultRows r;
    r.columns.push_back(ResultColumn{column, SQL_INTEGER, 10, 0, SQL_NULLABLE});
    for (long long v : values) r.rows.push_back({ResultValue::ofInteger(v)});
    return r;
}

}  // namespace

TEST_P(DriverKindTest, CallSendsEveryBoundValueAndReadsOutputsBack) {
    catalog.add("PROBE", 11, 0);
    tabracli::Procedures::add("PROBE", [](ProcedureCall& call) {
        call.param(2).setInteger(call.param(1).integer() * 2);
        call.param(3).setInteger(-7);
        call.param(4).setBytes("answer:" + call.param(4).bytes());
        call.param(5).setInteger(3000000000LL);
        call.param(6).setReal(call.param(6).real() / 4);
    });
    KYT::Statement st(*conn, "PROBE", &catalog);
    long in = 21, doubled = 0;
    short small = 0;
    char text[32] = "token";
    long wide = -1;
    double real = 10;
    char bytes[48];
    std::memset(bytes, 0xAB, sizeof bytes);
    long bytesIndicator = 48, nullBytes = -1;
    unsigned int u = 123456;   // the SQL/CLI driver sends unsigned int as a signed 32-bit value
    float f = 1.5f;
    st.bind(1, in, KYT::PARAM_IN, nullptr);
    st.bind(2, doubled, KYT::PARAM_OUT, nullptr);
    st.bind(3, small, KYT::PARAM_OUT, nullptr);
    st.bindVarchar(4, text, sizeof text, KYT::PARAM_INOUT, nullptr);
    st.bind(5, wide, KYT::PARAM_OUT, nullptr);
    st.bind(6, real, KYT::PARAM_INOUT, nullptr);
    st.bindBytes(7, bytes, sizeof bytes, KYT::PARAM_IN, &bytesIndicator);
    st.bindBytes(8, bytes, sizeof bytes, KYT::PARAM_IN, &nullBytes);
    st.setNull(9);
    st.bind(10, u, KYT::PARAM_IN, nullptr);
    st.bind(11, f, KYT::PARAM_IN, nullptr);
    st.execute();

    EXPECT_EQ(doubled, 42);
    EXPECT_EQ(small, -7);
    EXPECT_STREQ(text, "answer:token");
    EXPECT_EQ(wide, 3000000000L);
    EXPECT_DOUBLE_EQ(real, 2.5);
    auto calls = tabracli::Procedures::calls();
    ASSERT_EQ(calls.size(), 1u);
    const auto& p = calls[0].params;
    ASSERT_EQ(p.size(), 11u);
    EXPECT_EQ(p[0].input, "21");
    EXPECT_EQ(p[6].input, std::string(48, '\xAB'));
    EXPECT_TRUE(p[7].inputNull);
    EXPECT_TRUE(p[8].inputNull);
    EXPECT_EQ(p[9].input, "123456");
    EXPECT_EQ(p[10].input.substr(0, 3), "1.5");
}

TEST_P(DriverKindTest, ResultSetsAreWalkedInOrderWithTheirColumns) {
    exec("CREATE TABLE T(K INTEGER, V VARCHAR(10))");
    exec("INSERT INTO T VALUES (1, 'one')");
    exec("INSERT INTO T VALUES (2, 'two')");
    catalog.add("TWO", 1, 2);
    tabracli::Procedures::add("TWO", [](ProcedureCall& call) {
        announceResults(call, 1, 2);
        call.addResultSet("SELECT K, V FROM T ORDER BY K");
        call.addResultSet(numbers("B", {40, 50, 60}));
    });
    KYT::Statement st(*conn, "TWO", &catalog);
    int unused = 0;
    st.bind(1, unused, KYT::PARAM_IN, nullptr);
    KYT::ResultSet rs;
    KYT::ResultSetList list(rs);
    st.bind(list);
    st.execute();

    ASSERT_TRUE(list.next());
    EXPECT_EQ(rs.getColumnCount(), 2);
    int k = 0;
    char v[11] = {};
    rs.bind(1, k);
    rs.bind(2, v, sizeof v - 1);
    std::vector<std::string> first;
    while (rs.next()) first.push_back(std::to_string(k) + v);
    EXPECT_EQ(first, (std::vector<std::string>{"1one", "2two"}));

    ASSERT_TRUE(list.next());
    long b = 0;
    rs.bind(1, b);
    std::vector<long> second;
    while (rs.next()) second.push_back(b);
    EXPECT_EQ(second, (std::vector<long>{40, 50, 60}));
    EXPECT_FALSE(list.next());
    EXPECT_FALSE(list.next());   // and again after the end
}

// A column bound with a size holds that many characters and its
// terminator: a value as long as its column arrives whole on either driver,
// and nothing is written past the terminator.
TEST_P(DriverKindTest, TextsAsLongAsTheirBoundSizeArriveWhole) {
    const std::string language = "ENU", name(32, 'n'), description = std::string(253, 'd') + "z";
    catalog.add("WIDE", 0, 1);
    tabracli::Procedures::add("WIDE", [&](ProcedureCall& call) {
        announceResults(call, 0, 1);
        ResultRows r;
        r.columns = {{"LANG", SQL_CHAR, 3, 0, SQL_NULLABLE},
                     {"NAME", SQL_VARCHAR, 32, 0, SQL_NULLABLE},
                     {"TEXT", SQL_VARCHAR, 254, 0, SQL_NULLABLE}};
        r.rows.push_back({ResultValue::ofText(language), ResultValue::ofText(name), ResultValue::ofText(description)});
        call.addResultSet(r);
    });
    KYT::Statement st(*conn, "WIDE", &catalog);
    KYT::ResultSet rs;
    KYT::ResultSetList list(rs);
    st.bind(list);
    st.execute();
    ASSERT_TRUE(list.next());
    // Each field is followed by guard bytes the driver must leave alone.
    struct {
        char lang[4];
        char guard1[4];
        char name[33];
        char guard2[4];
        char text[255];
        char guard3[4];
    } row;
    std::memset(&row, 'G', sizeof row);
    rs.bind(1, row.lang, sizeof row.lang - 1);
    rs.bind(2, row.name, sizeof row.name - 1);
    rs.bind(3, row.text, sizeof row.text - 1);
    ASSERT_TRUE(rs.next());
    EXPECT_EQ(std::string(row.lang), language);
    EXPECT_EQ(std::string(row.name), name);
    EXPECT_EQ(std::string(row.text), description);
    for (const char* guard : {row.guard1, row.guard2, row.guard3}) EXPECT_EQ(std::string(guard, 4), "GGGG");
    EXPECT_FALSE(rs.next());
}

TEST_P(DriverKindTest, PlainSqlSendsItsBoundParameters) {
    exec("CREATE TABLE T(K INTEGER, V VARCHAR(20), N INTEGER)");
    std::string sql = "INSERT INTO T VALUES (" + markers(GetParam(), 3) + ")";
    KYT::Statement ins(*conn, sql.c_str(), nullptr);
    int k = 7;
    char v[20] = "seven";
    ins.bind(1, k, KYT::PARAM_IN, nullptr);
    ins.bindVarchar(2, v, sizeof v, KYT::PARAM_IN, nullptr);
    ins.setNull(3);
    ins.execute();
    k = 8;
    std::strcpy(v, "eight");
    ins.execute();
    conn->commit();

    catalog.add("READ", 0, 1);
    tabracli::Procedures::add("READ", [](ProcedureCall& call) {
        announceResults(call, 0, 1);
        call.addResultSet("SELECT K, V, N FROM T ORDER BY K");
    });
    KYT::Statement read(*conn, "READ", &catalog);
    KYT::ResultSet rs;
    KYT::ResultSetList list(rs);
    read.bind(list);
    read.execute();
    ASSERT_TRUE(list.next());
    int key = 0, n = 5;
    char text[21] = {};
    rs.bind(1, key);
    rs.bind(2, text, sizeof text - 1);
    rs.bind(3, n);
    std::vector<std::string> rows;
    while (rs.next()) rows.push_back(std::to_string(key) + text + (rs.isNull(3) ? "-" : "+"));
    EXPECT_EQ(rows, (std::vector<std::string>{"7seven-", "8eight-"}));
}

TEST_P(DriverKindTest, LargeObjectsRoundTrip) {
    exec("CREATE TABLE L(B BLOB, C CLOB)");
    catalog.add("STORE", 2, 0);
    tabracli::Procedures::add("STORE", [](ProcedureCall& call) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(call.db, "INSERT INTO L VALUES(?, ?)", -1, &st, nullptr);
        std::string b = call.param(1).bytes(), c = call.param(2).bytes();
        sqlite3_bind_blob(st, 1, b.data(), int(b.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, c.data(), int(c.size()), SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_finalize(st);
    });
    std::string binary;
    for (int i = 0; i < 3000; ++i) binary += char(i * 7);
    std::string text(5000, 'x');
    text += "end";
    {
        KYT::Statement st(*conn, "STORE", &catalog);
        KYT::Blob blob(st, 0);
        KYT::Clob clob(st, 0);
        EXPECT_EQ(blob.getLobType(), KYT::DT_BLOB);
        EXPECT_EQ(blob.writeBuffer(binary.data(), unsigned(binary.size()), 0, unsigned(binary.size())),
                  int(binary.size()));
        EXPECT_EQ(clob.writeBuffer(text.data(), unsigned(text.size()), 0, unsigned(text.size())), int(text.size()));
        st.bind(1, blob, KYT::PARAM_IN, nullptr);
        st.bind(2, clob, KYT::PARAM_IN, nullptr);
        st.execute();
    }

    catalog.add("FETCH", 0, 1);
    tabracli::Procedures::add("FETCH", [](ProcedureCall& call) {
        announceResults(call, 0, 1);
        call.addResultSet("SELECT B, C FROM L");
    });
    KYT::Statement st(*conn, "FETCH", &catalog);
    KYT::ResultSet rs;
    KYT::ResultSetList list(rs);
    st.bind(list);
    st.execute();
    ASSERT_TRUE(list.next());
    KYT::Blob blob(st, 1);
    KYT::Clob clob(st, 2);
    rs.bind(1, blob);
    rs.bind(2, clob);
    ASSERT_TRUE(rs.next());
    ASSERT_EQ(blob.length(), binary.size());
    ASSERT_EQ(clob.length(), text.size());
    // Room for a terminator: the SQL/CLI client ends character data with one.
    std::string gotBinary(binary.size() + 1, '\0'), gotText(text.size() + 1, '\0');
    EXPECT_EQ(blob.readBuffer(gotBinary.data(), 0, unsigned(gotBinary.size())), int(binary.size()));
    EXPECT_EQ(clob.readBuffer(gotText.data(), 0, unsigned(gotText.size())), int(text.size()));
    EXPECT_EQ(gotBinary.substr(0, binary.size()), binary);
    EXPECT_EQ(gotText.substr(0, text.size()), text);
}

TEST_P(DriverKindTest, InOutLargeObjectComesBackInTheCallersBuffer) {
    catalog.add("BLOCK", 1, 0);
    tabracli::Procedures::add("BLOCK", [](ProcedureCall& call) {
        EXPECT_EQ(call.param(1).bytes(), "request");
        call.param(1).setBytes("reply-longer");
    });
    KYT::Statement st(*conn, "BLOCK", &catalog);
    KYT::Blob blob(st, 0);
    char buffer[64] = "request";
    blob.writeBuffer(buffer, sizeof buffer, 0, 7);
    st.bind(1, blob, KYT::PARAM_INOUT, nullptr);
    st.execute();
    EXPECT_EQ(std::string(buffer, 12), "reply-longer");
}

TEST_P(DriverKindTest, DatesTimesAndTimestampsAreRead) {
    exec("CREATE TABLE D(D DATE, TM TIME, TS TIMESTAMP)");
    exec("INSERT INTO D VALUES ('2004-03-15', '14.05.09', '2004-03-15-12.00.00.123456')");
    catalog.add("DATES", 0, 1);
    tabracli::Procedures::add("DATES", [](ProcedureCall& call) {
        announceResults(call, 0, 1);
        call.addResultSet("SELECT D, TM, TS FROM D");
    });
    KYT::Statement st(*conn, "DATES", &catalog);
    KYT::ResultSet rs;
    KYT::ResultSetList list(rs);
    st.bind(list);
    st.execute();
    ASSERT_TRUE(list.next());
    KYT::Date date(*conn);
    KYT::Time time(*conn);
    KYT::Timestamp stamp(*conn);
    rs.bind(1, date);
    rs.bind(2, time);
    rs.bind(3, stamp);
    ASSERT_TRUE(rs.next());
    int year = 0;
    unsigned month = 0, day = 0, hour = 9, minute = 9, second = 9, fraction = 0;
    date.getDate(year, month, day, hour, minute, second);
    EXPECT_EQ(year, 2004);
    EXPECT_EQ(month, 3u);
    EXPECT_EQ(day, 15u);
    time.getTime(hour, minute, second);
    EXPECT_EQ(hour * 10000 + minute * 100 + second, 140509u);
    stamp._driverTimestamp()->getTimestamp(year, month, day, hour, minute, second, fraction);
    EXPECT_EQ(hour, 12u);
    EXPECT_EQ(fraction, 123456u);
}

TEST_P(DriverKindTest, DatabaseErrorsBecomeTheMappedExceptions) {
    struct Case {
        int native;
        const char* exception;
        const char* textStart;   // after the catalogue text, where there is one
    } cases[] = {
        {2291, "TQException", "Invalid foreign key value "},
        {2292, "TQException", "Delete restriction violated "},
        {955, "TQDataObjectAlreadyExists", nullptr},
        {2112, "TQDataObjectNotUnique", nullptr},
        {1017, "TQDatabaseLogonFailure", nullptr},
        {4711, "TQDatastoreAccessError", nullptr},
    };
    catalog.add("FAILS", 0, 0);
    for (const Case& c : cases) {
        tabracli::Procedures::add("FAILS", [&](ProcedureCall&) {
            throw tabracli::ProcedureError{c.native, "38001", "the procedure failed"};
        });
        KYT::Statement st(*conn, "FAILS", &catalog);
        try {
            st.execute();
            ADD_FAILURE() << "no exception for " << c.native;
        } catch (const TQException& e) {
            EXPECT_STREQ(e.name(), c.exception) << c.native;
            EXPECT_EQ(e.errorCode(), c.native);
            std::string text = e.text(0) ? e.text(0) : "";
            if (c.textStart) {
                EXPECT_EQ(text.rfind(c.textStart, 0), 0u) << text;
            }
            EXPECT_NE(text.find("the procedure failed"), std::string::npos) << text;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothKinds, DriverKindTest, ::testing::Values(KYT::DB_TABRA, KYT::DB_ORACLE),
                         [](const ::testing::TestParamInfo<KYT::DBType>& info) {
                             return info.param == KYT::DB_ORACLE ? std::string("Oracle") : std::string("Tabra");
                         });
