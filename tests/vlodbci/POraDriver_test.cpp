// What only the Oracle driver does: a warning at logon, refused cataloguing,
// paging through a follow-up procedure, temporary large objects and the
// session restart they force, and its own column details. Connect failures
// and the schema statement are in the two-driver suite (DriverConnect_test).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DriverKinds.h"
#include "TQException.h"

using namespace kindtest;
using tabracli::ProcedureCall;
using tabracli::ResultColumn;
using tabracli::ResultRows;
using tabracli::ResultValue;

namespace {

class OracleTest : public KindFixture, public ::testing::Test {
protected:
    void SetUp() override { start(KYT::DB_ORACLE); }
    void TearDown() override { stop(); }
    KYT::IConnection* driver() { return conn->_driverConnection(); }

    // The schema the next procedure call runs in.
    std::string schemaSeen() {
        std::string schema;
        tabracli::Procedures::add("WHERE", [&](ProcedureCall& call) { schema = call.schema; });
        catalog.add("WHERE", 0, 0);
        KYT::Statement st(*conn, "WHERE", &catalog);
        st.execute();
        return schema;
    }
};

ResultRows single(long long value) {
    ResultRows r;
    r.columns.push_back(ResultColumn{"N", SQL_INTEGER, 10, 0, SQL_NULLABLE});
    r.rows.push_back({ResultValue::ofInteger(value)});
    return r;
}

}  // namespace

// Success with information is raised like an error, whichever call answers
// it: a warning at logon leaves the connection closed, and a value longer
// than its bound size raises at the fetch instead of arriving cut.
TEST_F(OracleTest, EveryWarningIsRaised) {
    catalog.add("LONGER", 0, 1);
    tabracli::Procedures::add("LONGER", [](ProcedureCall& call) {
        announceResults(call, 0, 1);
        ResultRows r;
        r.columns = {{"LANG", SQL_VARCHAR, 4, 0, SQL_NULLABLE}};
        r.rows.push_back({ResultValue::ofText("ENUS")});
        call.addResultSet(r);
    });
    KYT::Connection other(KYT::DB_ORACLE, "TESTDB", "");
    char lang[4] = {};
    struct Case {
        const char* what;
        long code;
        std::function<void()> run;
    } cases[] = {
        {"logon", 28002,
         [&] {
             tabracli::Faults::failOnce("OCISessionBegin", "01000", 28002, "the password will expire within 7 days");
             other.open("alice", "secret1", nullptr);
         }},
        {"execute", 24347,
         [&] {
             tabracli::Faults::failOnce("OCIStmtExecute", "01000", 24347, "NULL column in a SQL aggregate function");
             KYT::Statement st(*conn, "CREATE TABLE W(A INTEGER)", nullptr);
             st.execute();
         }},
        {"fetch", 1406,
         [&] {
             KYT::Statement st(*conn, "LONGER", &catalog);
             KYT::ResultSet rs;
             KYT::ResultSetList list(rs);
             st.bind(list);
             st.execute();
             ASSERT_TRUE(list.next());
             rs.bind(1, lang, sizeof lang - 1);
             rs.next();
         }},
    };
    for (const Case& c : cases) {
        try {
            c.run();
            ADD_FAILURE() << c.what << ": nothing raised";
        } catch (const TQDatastoreAccessError& e) {
            EXPECT_EQ(e.errorId(), 394u) << c.what;
            EXPECT_EQ(e.errorCode(), c.code) << c.what;
        }
    }
    EXPECT_FALSE(other.isOpen());
    EXPECT_EQ(std::string(lang), "ENU");   // what came before the raise
    // No warning now; the session the warning came with was ended, or the
    // client would refuse a second begin on the same handle.
    other.open("alice", "secret1", nullptr);
    EXPECT_TRUE(other.isOpen());
    other.close();
    other.close();   // nothing to do
}

TEST_F(OracleTest, CatalogingIsRefusedWithTheClientFileNamed) {
    KYT::CatalogInfo info;
    try {
        conn->catalogDatabase(&info);
        FAIL() << "catalogued";
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 706u);
        // The insert in its place, once, and nothing after the added text.
        EXPECT_STREQ(e.text(0), "PAV0706A: Access to the configuration file[ tnsnames.ora ] failed."
                                " need to manually configure the client ");
    }
    conn->setIsolationLevel(7);   // ignored
    conn->setAccessMode(9);
}

TEST_F(OracleTest, ResultsPageThroughTheFollowUpProcedure) {
    catalog.addPaged("PAGED", 1, 1, "PAGED2", 10);
    struct Page {
        long long first, count, last, base;
    };
    std::vector<Page> pages;
    int total = 25;
    tabracli::Procedures::add("PAGED", [&](ProcedureCall& call) {
        call.param(2).setInteger(total);
        call.addResultSet(single(1));
    });
    tabracli::Procedures::add("PAGED2", [&](ProcedureCall& call) {
        Page p{call.param(2).integer(), call.param(3).integer(), call.param(4).integer(), call.param(1).integer()};
        pages.push_back(p);
        for (long long i = 0; i < p.count; ++i) call.addResultSet(single(p.first + i));
    });
    KYT::Statement st(*conn, "PAGED", &catalog);
    int base = 77;
    st.bind(1, base, KYT::PARAM_IN, nullptr);
    KYT::ResultSet rs;
    KYT::ResultSetList list(rs);
    st.bind(list);
    st.execute();
    std::vector<long> seen;
    while (list.next()) {
        long n = 0;
        rs.bind(1, n);
        while (rs.next()) seen.push_back(n);
    }
    std::vector<long> want;
    for (long i = 1; i <= 25; ++i) want.push_back(i);
    EXPECT_EQ(seen, want);   // result 26 is null: the walk stops after 25
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].first, 2);
    EXPECT_EQ(pages[0].count, 10);
    EXPECT_EQ(pages[0].last, 0);
    EXPECT_EQ(pages[1].first, 12);
    EXPECT_EQ(pages[1].count, 10);
    EXPECT_EQ(pages[1].last, 0);
    EXPECT_EQ(pages[2].first, 22);
    EXPECT_EQ(pages[2].count, 4);
    EXPECT_EQ(pages[2].last, 1);
    EXPECT_EQ(pages[2].base, 77);   // the first call's parameters again

    // A total of 0 hands out nothing, though the cursor was bound.
    total = 0;
    pages.clear();
    st.execute();
    KYT::ResultSetList none(rs);
    st.bind(none);
    EXPECT_FALSE(none.next());
    EXPECT_TRUE(pages.empty());
}

TEST_F(OracleTest, TwoThousandTemporaryLobsRestartTheSessionAtCommit) {
    conn->setSchema("APPSCHEMA");
    auto makeLobs = [&](int count) {
        for (int i = 0; i < count; ++i) {
            std::unique_ptr<KYT::IBlob> blob(driver()->createBlob(0));
            char data[] = "x";
            blob->writeBuffer(data, 1, 0, 1);
        }
    };
    std::unique_ptr<KYT::IBlob> held(driver()->createBlob(0));
    char data[] = "held";
    held->writeBuffer(data, 4, 0, 4);
    makeLobs(1998);   // 1999 in all: below the threshold
    conn->commit();
    EXPECT_EQ(held->length(), 4u);   // same session: the temporary is still there

    makeLobs(1);      // the 2000th
    conn->commit();
    EXPECT_TRUE(conn->isOpen());
    try {
        held->length();
        FAIL() << "the temporary outlived its session";
    } catch (const TQDatastoreAccessError& e) {
        EXPECT_EQ(e.errorCode(), 22922);
    }
    EXPECT_EQ(schemaSeen(), "APPSCHEMA");   // the new session has the schema again
    makeLobs(1);
    conn->rollback();                        // the count started again: no restart
    std::unique_ptr<KYT::IBlob> after(driver()->createBlob(0));
    after->writeBuffer(data, 4, 0, 4);
    conn->commit();
    EXPECT_EQ(after->length(), 4u);
    held->close();   // freeing a temporary of an ended session is harmless
}

TEST_F(OracleTest, ColumnsReportOracleTypesAndDeclaredSizes) {
    exec("CREATE TABLE T(V VARCHAR2(254), N NUMBER(10), C CHAR(4), R RAW(16), D DATE, TS TIMESTAMP, B BLOB, L CLOB)");
    exec("INSERT INTO T VALUES ('short', 5, 'ab', X'0102', '2004-03-15 14:05:09', '2004-03-15 12:00:00.123456789', "
         "X'00', 'c')");
    catalog.add("COLS", 0, 1);
    tabracli::Procedures::add("COLS", [](ProcedureCall& call) {
        announceResults(call, 0, 1);
        ResultRows r;
        r.columns = {{"V", SQL_VARCHAR, 254, 0, SQL_NULLABLE}, {"N", SQL_INTEGER, 10, 0, SQL_NULLABLE},
                     {"C", SQL_CHAR, 4, 0, SQL_NULLABLE},      {"R", SQL_BINARY, 16, 0, SQL_NULLABLE},
                     {"D", SQL_TYPE_DATE, 10, 0, SQL_NULLABLE}, {"TS", SQL_TYPE_TIMESTAMP, 26, 0, SQL_NULLABLE},
                     {"B", SQL_BLOB, 1024, 0, SQL_NULLABLE},   {"L", SQL_CLOB, 1024, 0, SQL_NULLABLE}};
        r.rows.push_back({ResultValue::ofText("short"), ResultValue::ofInteger(5), ResultValue{},
                          ResultValue::ofBytes(std::string("\x01\x02", 2)), ResultValue::ofText("2004-03-15 14:05:09"),
                          ResultValue::ofText("2004-03-15 12:00:00.123456789"), ResultValue::ofBytes("b"),
                          ResultValue::ofText("c")});
        call.addResultSet(r);
    });
    KYT::Statement st(*conn, "COLS", &catalog);
    KYT::ResultSet rs;
    KYT::ResultSetList list(rs);
    st.bind(list);
    st.execute();
    ASSERT_TRUE(list.next());
    EXPECT_EQ(rs.getColumnCount(), 8);
    struct Want {
        short column;
        KYT::DataType type;
        long size;
    } wants[] = {{1, KYT::DT_VARCHAR, 254}, {2, KYT::DT_NUMBER, 22}, {3, KYT::DT_CHAR, 4},
                 {4, KYT::DT_BYTES, 16},    {5, KYT::DT_DATE, 7},    {6, KYT::DT_TIMESTAMP, 11},
                 {7, KYT::DT_BLOB, 4000},   {8, KYT::DT_CLOB, 4000}};
    for (const Want& w : wants) {
        char name[33] = {};
        KYT::DataType type = KYT::DT_UNKNOWN;
        long size = -1;
        rs.describeColumn(w.column, name, type, size);
        EXPECT_EQ(type, w.type) << name;
        EXPECT_EQ(size, w.size) << name;
    }
    char v[255] = {};
    unsigned int vLength = 0;
    char c[5] = {};
    KYT::Date date(*conn);
    KYT::Timestamp stamp(*conn);
    rs.bind(1, v, vLength, sizeof v);
    rs.bind(3, c, sizeof c - 1);
    rs.bind(5, date);
    rs.bind(6, stamp);
    ASSERT_TRUE(rs.next());
    EXPECT_EQ(vLength, 254u);   // the declared size, not the value's length
    EXPECT_EQ(std::string(v, 5), "short");
    EXPECT_TRUE(rs.isNull(3));
    EXPECT_FALSE(rs.isNull(1));
    EXPECT_TRUE(rs.isNull(41));   // beyond the 40 column records of a cursor
    int year = 0;
    unsigned month = 0, day = 0, hour = 0, minute = 0, second = 0, fraction = 0;
    date.getDate(year, month, day, hour, minute, second);
    EXPECT_EQ(year, 2004);
    EXPECT_EQ(hour * 10000 + minute * 100 + second, 140509u);
    stamp._driverTimestamp()->getTimestamp(year, month, day, hour, minute, second, fraction);
    EXPECT_EQ(fraction, 123456u);
    EXPECT_FALSE(rs.next());
}

TEST_F(OracleTest, OutputIndicatorsAreWrittenBack) {
    catalog.add("NULLS", 2, 0);
    tabracli::Procedures::add("NULLS", [](ProcedureCall& call) {
        call.param(1).setNull();
        call.param(2).setInteger(3);
    });
    KYT::Statement st(*conn, "NULLS", &catalog);
    int a = 1, b = 0;
    long aIndicator = 0, bIndicator = -1;
    st.bind(1, a, KYT::PARAM_OUT, &aIndicator);
    st.bind(2, b, KYT::PARAM_INOUT, &bIndicator);
    st.execute();
    EXPECT_EQ(aIndicator, -1);
    EXPECT_EQ(bIndicator, 0);
    EXPECT_EQ(b, 3);
}

TEST_F(OracleTest, NoLargeObjectIsMadeBeyondTheTemporarySpaceLimit) {
    for (int i = 0; i <= 15000; ++i) {
        std::unique_ptr<KYT::IBlob> blob(driver()->createBlob(0));
        char data[] = "x";
        blob->writeBuffer(data, 1, 0, 1);
    }
    try {
        std::unique_ptr<KYT::IBlob> blob(driver()->createBlob(0));
        FAIL() << "a large object past the limit";
    } catch (const TQException& e) {
        EXPECT_EQ(e.errorId(), 393u);
        EXPECT_NE(std::string(e.text(0)).find(" disconnect your application and try again"), std::string::npos);
    }
    conn->commit();   // the restart frees the space
    EXPECT_NO_THROW(std::unique_ptr<KYT::IBlob>(driver()->createBlob(0)));
}
