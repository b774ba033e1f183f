// Declared types, typed binds and fetches, and the statements SQLite lacks.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "CliFixture.h"
#include "TabraLocks.h"

using namespace clitest;

// Creates one column for each supported type and compares what SQLDescribeCol and SQLColAttribute
// report with a table in the same order. Names written in lower case are expected back in upper
// case, while the delimited "Mixed" keeps its spelling.
TEST_F(CliTest, DescribeColReportsDeclaredTypesAndUpperCasesNames) {
    // The K and M suffixes count in steps of 1024, so blob(1M) is expected as 1048576 and clob(2K)
    // as 2048.
    exec("create table typed (c char(4) not null, v varchar(10), s smallint, i integer, d decimal(9,2), f float,"
         " db double, dt date, tm time, ts timestamp, b blob(1M), cl clob(2K), g graphic(3), vg vargraphic(8),"
         " dbc dbclob(100), \"Mixed\" integer)");
    // The display size is the room the value needs as text. An integer of 10 digits needs 11 with
    // its sign, decimal(9,2) needs 9 + 2 = 11 for sign and point, and a blob needs two characters
    // a byte, 2 * 1048576 = 2097152.
    struct Case { const char* name; SQLSMALLINT type; SQLULEN size; SQLSMALLINT scale; SQLSMALLINT nullable; SQLLEN display; };
    const Case cases[] = {
        {"C", SQL_CHAR, 4, 0, SQL_NO_NULLS, 4},          {"V", SQL_VARCHAR, 10, 0, SQL_NULLABLE, 10},
        {"S", SQL_SMALLINT, 5, 0, SQL_NULLABLE, 6},      {"I", SQL_INTEGER, 10, 0, SQL_NULLABLE, 11},
        {"D", SQL_DECIMAL, 9, 2, SQL_NULLABLE, 11},      {"F", SQL_FLOAT, 15, 0, SQL_NULLABLE, 24},
        {"DB", SQL_DOUBLE, 15, 0, SQL_NULLABLE, 24},     {"DT", SQL_TYPE_DATE, 10, 0, SQL_NULLABLE, 10},
        {"TM", SQL_TYPE_TIME, 8, 0, SQL_NULLABLE, 8},    {"TS", SQL_TYPE_TIMESTAMP, 26, 6, SQL_NULLABLE, 26},
        {"B", SQL_BLOB, 1048576, 0, SQL_NULLABLE, 2097152}, {"CL", SQL_CLOB, 2048, 0, SQL_NULLABLE, 2048},
        {"G", SQL_GRAPHIC, 3, 0, SQL_NULLABLE, 3},       {"VG", SQL_VARGRAPHIC, 8, 0, SQL_NULLABLE, 8},
        {"DBC", SQL_DBCLOB, 100, 0, SQL_NULLABLE, 100},  {"Mixed", SQL_INTEGER, 10, 0, SQL_NULLABLE, 11},
    };
    SQLHSTMT s = stmt();
    // Described after prepare and again after execute: both must agree.
    ASSERT_EQ(SQLPrepare(s, sql("select * from TYPED"), SQL_NTS), SQL_SUCCESS);
    for (int pass = 0; pass < 2; ++pass) {
        SQLSMALLINT count = 0;
        SQLNumResultCols(s, &count);
        // Fatal on purpose: the loop below indexes cases by column number, so a larger count would
        // read past the end of the table.
        ASSERT_EQ(count, SQLSMALLINT(std::size(cases)));
        for (SQLUSMALLINT i = 1; i <= count; ++i) {
            // CLI columns are numbered from 1 and the table from 0.
            const Case& c = cases[i - 1];
            SQLCHAR name[64];
            SQLSMALLINT nameLength, type, scale, nullable;
            SQLULEN size;
            ASSERT_EQ(SQLDescribeCol(s, i, name, sizeof name, &nameLength, &type, &size, &scale, &nullable), SQL_SUCCESS);
            EXPECT_STREQ(reinterpret_cast<char*>(name), c.name);
            EXPECT_EQ(type, c.type) << c.name;
            EXPECT_EQ(size, c.size) << c.name;
            EXPECT_EQ(scale, c.scale) << c.name;
            EXPECT_EQ(nullable, c.nullable) << c.name;
            SQLLEN display = 0;
            ASSERT_EQ(SQLColAttribute(s, i, SQL_DESC_DISPLAY_SIZE, nullptr, 0, nullptr, &display), SQL_SUCCESS);
            EXPECT_EQ(display, c.display) << c.name;
        }
        // The first pass has described a statement that was merely prepared. Running it here makes
        // the second pass describe the same handle after execution.
        ASSERT_EQ(SQLExecute(s), SQL_SUCCESS);
    }
    SQLFreeHandle(SQL_HANDLE_STMT, s);
}

// Each row binds one value with the C and SQL type a caller uses, stores it,
// and reads it back bound with the C type the callers fetch it in.
TEST_F(CliTest, TypedBindsAndFetchesRoundTrip) {
    // One table with a column for each type. Each case fills just k and its own column, so the
    // other columns of its row stay NULL.
    exec("create table vals (k integer primary key, c char(10), v varchar(20), s smallint, i integer, d decimal(9,2),"
         " db double, dt date, tm time, ts timestamp, b blob(100), cl clob(100), g vargraphic(10))");
    // The variables are bound by address in the table below and serve again as the expected values
    // after the fetch, so they must not change while the cases run.
    short sv = -12;
    SQLINTEGER iv = 2000000000;
    double dv = 2.5;
    DATE_STRUCT date{2024, 2, 29};
    TIME_STRUCT time{23, 59, 58};
    // The last member counts nanoseconds: 123456000 is the .123456 seconds that the text form
    // shows with six digits.
    TIMESTAMP_STRUCT stamp{2001, 12, 31, 1, 2, 3, 123456000};
    // The zero byte at the front means that no string function can measure or compare this value.
    // Its length, 4, is therefore passed explicitly and memcmp compares it.
    const char bytes[] = {'\x00', '\x01', '\xff', 'z'};
    // Five characters of two bytes each, which is why the length sent and the indicator expected
    // back are both 10: graphic lengths are given here in bytes.
    const char16_t wide[] = u"Grüße";
    struct Case {
        const char* column;
        SQLSMALLINT cType, sqlType;
        const void* value;
        SQLLEN length;         // indicator sent; SQL_NULL_DATA for NULL
        SQLSMALLINT fetchType;
        const char* asText;    // the value fetched as SQL_C_CHAR
    };
    // Text need not come back as it was sent: "12.5" stored in a column of scale 2 reads as
    // "12.50". A null asText leaves the text unchecked, as for the binary value. The last three
    // rows send a real pointer with SQL_NULL_DATA, so the indicator alone has to make them NULL.
    const Case cases[] = {
        {"C", SQL_C_CHAR, SQL_CHAR, "abc", SQL_NTS, SQL_C_CHAR, "abc"},
        {"V", SQL_C_CHAR, SQL_VARCHAR, "O'Brien; x", SQL_NTS, SQL_C_CHAR, "O'Brien; x"},
        {"S", SQL_C_SHORT, SQL_SMALLINT, &sv, 0, SQL_C_SHORT, "-12"},
        {"I", SQL_C_LONG, SQL_INTEGER, &iv, 0, SQL_C_LONG, "2000000000"},
        {"D", SQL_C_CHAR, SQL_DECIMAL, "12.5", SQL_NTS, SQL_C_CHAR, "12.50"},
        {"DB", SQL_C_DOUBLE, SQL_DOUBLE, &dv, 0, SQL_C_DOUBLE, "2.5"},
        {"DT", SQL_C_TYPE_DATE, SQL_TYPE_DATE, &date, 0, SQL_C_TYPE_DATE, "2024-02-29"},
        {"TM", SQL_C_TYPE_TIME, SQL_TYPE_TIME, &time, 0, SQL_C_TYPE_TIME, "23.59.58"},
        {"TS", SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, &stamp, 0, SQL_C_TYPE_TIMESTAMP, "2001-12-31-01.02.03.123456"},
        {"B", SQL_C_BINARY, SQL_BLOB, bytes, 4, SQL_C_BINARY, nullptr},
        {"CL", SQL_C_CHAR, SQL_CLOB, "large text", 10, SQL_C_CHAR, "large text"},
        {"G", SQL_C_DBCHAR, SQL_VARGRAPHIC, wide, 10, SQL_C_DBCHAR, "Grüße"},
        {"I", SQL_C_LONG, SQL_INTEGER, &iv, SQL_NULL_DATA, SQL_C_LONG, nullptr},
        {"TS", SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, &stamp, SQL_NULL_DATA, SQL_C_TYPE_TIMESTAMP, nullptr},
        {"B", SQL_C_BINARY, SQL_BLOB, bytes, SQL_NULL_DATA, SQL_C_BINARY, nullptr},
    };
    int key = 0;
    for (const Case& c : cases) {
        // A new key for each case keeps rows apart that use the same column, such as the two for
        // I, one with a value and one NULL.
        ++key;
        std::string insert = std::string("insert into vals(k, ") + c.column + ") values(?, ?)";
        SQLHSTMT s = stmt();
        // The indicators are read when the statement runs, not when they are bound, so they have
        // to live until SQLExecDirect below. For fixed-size C types the 0 says no more than that
        // the value is not NULL.
        SQLLEN keyInd = 0, ind = c.length;
        ASSERT_EQ(SQLBindParameter(s, 1, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, 0, &key, 0, &keyInd), SQL_SUCCESS);
        // The same size, scale and buffer length serve all cases, since for input the real length
        // comes from the indicator. The cast is needed because the CLI takes a plain pointer for
        // input and output alike.
        ASSERT_EQ(SQLBindParameter(s, 2, SQL_PARAM_INPUT, c.cType, c.sqlType, 100, 2, const_cast<void*>(c.value), 100, &ind),
                  SQL_SUCCESS);
        ASSERT_EQ(SQLExecDirect(s, sql(insert.c_str()), SQL_NTS), SQL_SUCCESS) << diagOf(nullptr, nullptr, s).message;
        SQLFreeHandle(SQL_HANDLE_STMT, s);

        // The column is selected twice so that one fetch converts the same stored value two ways,
        // to its own C type and to text.
        std::string select = std::string("select ") + c.column + ", " + c.column + " from vals where k = " + std::to_string(key);
        s = stmt();
        ASSERT_EQ(SQLExecDirect(s, sql(select.c_str()), SQL_NTS), SQL_SUCCESS);
        // Zeroed for each case, so nothing left from the case before can satisfy a comparison.
        char typed[64] = {0}, text[64] = {0};
        SQLLEN typedInd = 0, textInd = 0;
        SQLBindCol(s, 1, c.fetchType, typed, sizeof typed, &typedInd);
        SQLBindCol(s, 2, SQL_C_CHAR, text, sizeof text, &textInd);
        ASSERT_EQ(SQLFetch(s), SQL_SUCCESS) << c.column;
        // For NULL the indicators are the whole result. The buffers are not looked at, because a
        // NULL fetch delivers no value in them.
        if (c.length == SQL_NULL_DATA) {
            EXPECT_EQ(typedInd, SQL_NULL_DATA) << c.column;
            EXPECT_EQ(textInd, SQL_NULL_DATA) << c.column;
        } else {
            if (c.asText) {
                EXPECT_STREQ(text, c.asText) << c.column;
            }
            // Chooses the comparison by the C type of the first column; the text of the second has
            // been checked above.
            switch (c.fetchType) {
            case SQL_C_SHORT: EXPECT_EQ(*reinterpret_cast<short*>(typed), sv); break;
            case SQL_C_LONG: EXPECT_EQ(*reinterpret_cast<SQLINTEGER*>(typed), iv); break;
            case SQL_C_DOUBLE: EXPECT_EQ(*reinterpret_cast<double*>(typed), dv); break;
            // Comparing bytes works for this and the two structures below because their members
            // leave no padding between them.
            case SQL_C_TYPE_DATE: EXPECT_EQ(std::memcmp(typed, &date, sizeof date), 0); break;
            case SQL_C_TYPE_TIME: EXPECT_EQ(std::memcmp(typed, &time, sizeof time), 0); break;
            case SQL_C_TYPE_TIMESTAMP: EXPECT_EQ(std::memcmp(typed, &stamp, sizeof stamp), 0); break;
            case SQL_C_BINARY:
                // The indicator is checked before the bytes: typed is larger than the value, and
                // only the indicator tells how much of it was filled.
                EXPECT_EQ(typedInd, 4);
                EXPECT_EQ(std::memcmp(typed, bytes, 4), 0);
                break;
            case SQL_C_DBCHAR:
                EXPECT_EQ(typedInd, 10);
                EXPECT_EQ(std::memcmp(typed, wide, 10), 0);
                break;
            // Reached by the SQL_C_CHAR cases, each of which has a text to compare with.
            default: EXPECT_STREQ(typed, c.asText) << c.column;
            }
        }
        SQLFreeHandle(SQL_HANDLE_STMT, s);
    }
}

// A decimal column's text is the value printed with the column's scale
// ("%.*f"), whatever way the conversion takes: ties of the binary value,
// values just beside a rounding boundary, negative values that print as
// zero, and large ones.
TEST_F(CliTest, DecimalColumnsReadAsTextAreTheValuePrintedWithTheScale) {
    // Four columns hold the same number at scales 1, 2, 4 and 9, so each value is tested at four
    // rounding places.
    exec("create table dec (k integer, d1 decimal(5,1), d2 decimal(9,2), d4 decimal(15,4), d9 decimal(31,9))");
    // Picked by hand for rounding. 0.125 is exact in binary and so a true tie at scale 2, while
    // 2.675 is stored slightly below its decimal form and prints as 2.67. -0.001 at scale 2 prints
    // as -0.00, sign included.
    std::vector<double> values = {0.125,   0.375,    2.675,      -0.001,   -0.0049,  0.005,    1.005,
                                  -1.005,  1234.565, 99999.995,  0.05,     -0.05,    1e-9,     4.5e-10,
                                  123456789.123456789, 3.9999999999999996, 1e15,   -9007199254740991.0,
                                  1e18 + 0.5, 0.1 + 0.2};
    // The fixed seed gives the same values on each run, so a failure can be repeated. The
    // multiplication is meant to overflow: unsigned arithmetic wraps by definition.
    unsigned long long seed = 1;
    for (int i = 0; i < 400; ++i) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        // The remainder is 0 to 1999999999, so whole runs from -1000000000 to 999999999. The
        // conversion to signed must come before the subtraction, or small remainders would wrap to
        // huge numbers.
        const double whole = double(long((seed >> 20) % 2000000000) - 1000000000);
        // The added 1 keeps the divisor between 1 and 100000, never zero.
        values.push_back(whole / double(1 + (seed >> 8) % 100000));
        // Gives four decimals ending in 5: whole = 1234 becomes 1.2345, which prints as 1.2, 1.23
        // and 1.2345 at scales 1, 2 and 4. With the 20 values above, the 400 rounds make 820 rows.
        values.push_back((whole + 0.5) / 1000.0);
    }
    SQLHSTMT s = stmt();
    int key = 0;
    // Bound once by address below. Each execution reads what key and value hold at that moment, so
    // the loop assigns them and runs the statement again without binding.
    double value = 0;
    ASSERT_EQ(SQLPrepare(s, sql("insert into dec values(?, ?, ?, ?, ?)"), SQL_NTS), SQL_SUCCESS);
    SQLBindParameter(s, 1, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, 0, &key, 0, nullptr);
    // Parameters 2 to 5 all point to the one variable, which puts the same number in all four
    // decimal columns of a row.
    for (SQLUSMALLINT column = 2; column <= 5; ++column)
        SQLBindParameter(s, column, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &value, 0, nullptr);
    for (double v : values) {
        // Keys rise in the order of values, and the select sorts by k, so the nth row fetched
        // belongs to the nth value without a lookup.
        ++key;
        value = v;
        ASSERT_EQ(SQLExecute(s), SQL_SUCCESS) << diagOf(nullptr, nullptr, s).message;
    }
    SQLFreeHandle(SQL_HANDLE_STMT, s);

    s = stmt();
    ASSERT_EQ(SQLExecDirect(s, sql("select k, d1, d2, d4, d9 from dec order by k"), SQL_NTS), SQL_SUCCESS);
    // In the order of the selected columns: scales[c] and texts[c] both belong to result column c
    // + 2.
    const int scales[] = {1, 2, 4, 9};
    char texts[4][64];
    SQLLEN indicators[5];
    SQLBindCol(s, 1, SQL_C_LONG, &key, 0, &indicators[0]);
    // Column 1 is the key, so the texts start at column 2 and their indicators at slot 1.
    for (SQLUSMALLINT c = 0; c < 4; ++c) SQLBindCol(s, c + 2, SQL_C_CHAR, texts[c], sizeof texts[c], &indicators[c + 1]);
    for (double v : values) {
        ASSERT_EQ(SQLFetch(s), SQL_SUCCESS);
        for (int c = 0; c < 4; ++c) {
            // Long enough for the widest case: 1e18 at scale 9 has 19 digits, a point and 9
            // decimals, 29 characters.
            char want[64];
            std::snprintf(want, sizeof want, "%.*f", scales[c], v);
            EXPECT_STREQ(texts[c], want) << "value " << v << " at scale " << scales[c];
        }
    }
    // As many rows as values have been read, so a further one would mean that a row was stored
    // twice.
    EXPECT_EQ(SQLFetch(s), SQL_NO_DATA);
    SQLFreeHandle(SQL_HANDLE_STMT, s);
}

// A stored text read as a date: the parts of the common form and of the
// others, and texts that are no date refused with 22007.
TEST_F(CliTest, TextsReadAsDatesGiveTheirPartsOrInvalidDatetimeFormat) {
    struct Case { const char* text; int year, month, day; };  // year 0: refused
    // The accepted texts show what is tolerated: "-", ".", a blank or "T" between the parts,
    // one-digit months and days, and a time after the date, which is ignored. A slash, a two-digit
    // year, missing separators, a letter in the day and parts out of range are refused.
    const Case cases[] = {
        {"2024-02-29", 2024, 2, 29}, {"1999.12.31", 1999, 12, 31}, {"2001 01T09", 2001, 1, 9},
        {"2024-1-5", 2024, 1, 5},    {"2024-01-05 10:11:12", 2024, 1, 5}, {"2024-13-01", 0, 0, 0},
        {"2024-00-10", 0, 0, 0},     {"2024-01-32", 0, 0, 0},   {"2024/01/05", 0, 0, 0},
        {"24-01-05", 0, 0, 0},       {"2024-01-0x", 0, 0, 0},   {"20240105", 0, 0, 0},
    };
    SQLHSTMT s = nullptr;
    // A fatal failure inside a called function ends just that function, so the macro is needed to
    // stop this test as well. The loop below relies on s yielding one row a case, in table order,
    // with the text in column 1.
    ASSERT_NO_FATAL_FAILURE(readTextsBack("dates", cases, s));
    DATE_STRUCT date{};
    SQLLEN indicator = 0;
    SQLBindCol(s, 1, SQL_C_TYPE_DATE, &date, sizeof date, &indicator);
    for (const Case& c : cases) {
        // Cleared before each fetch, so a fetch that wrote nothing cannot pass with the parts of
        // the row before.
        date = DATE_STRUCT{};
        const SQLRETURN rc = SQLFetch(s);
        if (c.year == 0) {
            EXPECT_EQ(rc, SQL_ERROR) << c.text;
            EXPECT_STREQ(diagOf(nullptr, nullptr, s).state.c_str(), "22007") << c.text;
            // A refused conversion does not end the cursor: the next fetch is expected to deliver
            // the next text.
            continue;
        }
        ASSERT_EQ(rc, SQL_SUCCESS) << c.text;
        EXPECT_EQ(date.year, c.year) << c.text;
        EXPECT_EQ(date.month, c.month) << c.text;
        EXPECT_EQ(date.day, c.day) << c.text;
    }
    SQLFreeHandle(SQL_HANDLE_STMT, s);
}

// Works like the test for dates, with a whole TIMESTAMP_STRUCT as the expected value, and covers
// the limits of the time parts and the length of the fraction.
TEST_F(CliTest, TextsReadAsTimestampsGiveTheirPartsOrInvalidDatetimeFormat) {
    // A separate flag says whether the text is accepted, since year 0 is a valid result here and
    // cannot mark a refusal.
    struct Case { const char* text; bool read; TIMESTAMP_STRUCT want; };
    // Fraction digits are filled up on the right to nanoseconds: ".5" gives 500000000 and
    // ".000002" gives 2000, while digits after the ninth are dropped. Hour 24 and second 60 are
    // the highest accepted; hour 25, minute 60 and second 61 are refused. A date alone gives a
    // time of zero, but a time without seconds is refused.
    const Case cases[] = {
        {"2024-02-29-10.11.12.123456", true, {2024, 2, 29, 10, 11, 12, 123456000}},
        {"2024-02-29-10.11.12.000002", true, {2024, 2, 29, 10, 11, 12, 2000}},
        {"2024-02-29 10:11:12.000001", true, {2024, 2, 29, 10, 11, 12, 1000}},
        {"0000-01-01T24.00.60.999999", true, {0, 1, 1, 24, 0, 60, 999999000}},
        {"2024-02-29-10.11.12", true, {2024, 2, 29, 10, 11, 12, 0}},
        {"2024-02-29", true, {2024, 2, 29, 0, 0, 0, 0}},
        {"2024-02-29-10.11.12.5", true, {2024, 2, 29, 10, 11, 12, 500000000}},
        {"2024-02-29-10.11.12.1234567891", true, {2024, 2, 29, 10, 11, 12, 123456789}},
        {"2024-2-9-1.2.3.123456", true, {2024, 2, 9, 1, 2, 3, 123456000}},
        {"2024-02-29--10.11.12.12345", true, {2024, 2, 29, 10, 11, 12, 123450000}},
        {"2024-02-29-10.11.12.123456.7", true, {2024, 2, 29, 10, 11, 12, 123456000}},
        {"2024-02-29-10.11.12.12345x", false, {}},
        {"2024-02-29-10.60.12.123456", false, {}},
        {"2024-02-29-25.11.12.123456", false, {}},
        {"2024-02-29-10.11.61.123456", false, {}},
        {"2024-13-29-10.11.12.123456", false, {}},
        {"2024-02-00-10.11.12.123456", false, {}},
        {"2024/02/29-10.11.12.123456", false, {}},
        {"024-02-29-10.11.12.1234567", false, {}},
        {"2024-02-29-10.11", false, {}},
        {"20240229101112123456789012", false, {}},
    };
    SQLHSTMT s = nullptr;
    ASSERT_NO_FATAL_FAILURE(readTextsBack("stamps", cases, s));
    TIMESTAMP_STRUCT stamp{};
    SQLLEN indicator = 0;
    SQLBindCol(s, 1, SQL_C_TYPE_TIMESTAMP, &stamp, sizeof stamp, &indicator);
    for (const Case& c : cases) {
        // Also gives the fraction a known zero, which the texts without one are compared against.
        stamp = TIMESTAMP_STRUCT{};
        const SQLRETURN rc = SQLFetch(s);
        if (!c.read) {
            EXPECT_EQ(rc, SQL_ERROR) << c.text;
            EXPECT_STREQ(diagOf(nullptr, nullptr, s).state.c_str(), "22007") << c.text;
            continue;
        }
        ASSERT_EQ(rc, SQL_SUCCESS) << c.text;
        // One comparison covers all seven members; the structure has no padding that could differ.
        // The message spells the parts out, since memcmp does not tell which one was wrong.
        EXPECT_EQ(std::memcmp(&stamp, &c.want, sizeof stamp), 0)
            << c.text << " read as " << stamp.year << "-" << stamp.month << "-" << stamp.day << " " << stamp.hour
            << ":" << stamp.minute << ":" << stamp.second << "." << stamp.fraction;
    }
    SQLFreeHandle(SQL_HANDLE_STMT, s);
}

// Reads one value of ten characters through buffers that are too small, once through a bound
// column and once piece by piece with SQLGetData.
TEST_F(CliTest, CharFetchTruncatesWithInfoAndGetDataReadsInChunks) {
    exec("create table t (v varchar(20))");
    exec("insert into t values('abcdefghij')");
    SQLHSTMT s = stmt();
    // The value is selected twice because column 2 stays unbound and is left for SQLGetData.
    ASSERT_EQ(SQLExecDirect(s, sql("select v, v from t"), SQL_NTS), SQL_SUCCESS);
    // Room for four characters and the terminating zero, hence "abcd" below.
    char small[5];
    SQLLEN ind = 0;
    SQLBindCol(s, 1, SQL_C_CHAR, small, sizeof small, &ind);
    ASSERT_EQ(SQLFetch(s), SQL_SUCCESS_WITH_INFO);
    EXPECT_STREQ(small, "abcd");
    // The indicator gives the full length of the value, not the four characters copied, so a
    // caller can tell how large a buffer is needed.
    EXPECT_EQ(ind, 10);
    EXPECT_EQ(diagOf(nullptr, nullptr, s).state, "01004");
    std::string chunks;
    // Each call delivers at most three characters and a zero: "abc", "def", "ghi", "j". The fifth
    // call finds nothing left and returns SQL_NO_DATA, which ends the loop.
    char chunk[4];
    SQLRETURN rc;
    while ((rc = SQLGetData(s, 2, SQL_C_CHAR, chunk, sizeof chunk, &ind)) != SQL_NO_DATA) {
        // Truncated pieces return SQL_SUCCESS_WITH_INFO and the last one SQL_SUCCESS; the macro
        // accepts both. It also stops the test on an error, which would otherwise keep the loop
        // running.
        ASSERT_TRUE(SQL_SUCCEEDED(rc));
        chunks += chunk;
    }
    EXPECT_EQ(chunks, "abcdefghij");
    SQLFreeHandle(SQL_HANDLE_STMT, s);
}

// An update or delete that matches no row is a return code of its own, not an error, and still has
// a row count of 0.
TEST_F(CliTest, SearchedChangesOfNoRowReturnNoDataAndDuplicatesGive23505) {
    exec("create table k (id integer primary key, n varchar(5))");
    exec("insert into k values(1, 'a')");
    struct Case { const char* text; SQLRETURN rc; const char* state; SQLLEN rows; };
    // The cases run in order on one table holding just id 1, which is why id 2 matches nothing and
    // the insert of id 1 is a duplicate. State is compared for the errors alone and rows for the
    // others, so "" and -1 are fillers.
    const Case cases[] = {
        {"update k set n = 'b' where id = 2", SQL_NO_DATA, "", 0},
        {"delete from k where id = 2", SQL_NO_DATA, "", 0},
        {"update k set n = 'b' where id = 1", SQL_SUCCESS, "", 1},
        {"insert into k values(1, 'c')", SQL_ERROR, "23505", -1},
        {"insert into missing values(1)", SQL_ERROR, "42704", -1},
    };
    for (const Case& c : cases) {
        SQLHSTMT s = stmt();
        EXPECT_EQ(SQLExecDirect(s, sql(c.text), SQL_NTS), c.rc) << c.text;
        if (c.rc == SQL_ERROR) {
            EXPECT_EQ(diagOf(nullptr, nullptr, s).state, c.state) << c.text;
        } else {
            // A value that no case expects, so a call that leaves rows untouched is noticed.
            SQLLEN rows = -2;
            SQLRowCount(s, &rows);
            EXPECT_EQ(rows, c.rows) << c.text;
        }
        SQLFreeHandle(SQL_HANDLE_STMT, s);
    }
}

// Checks that a schema-qualified name with a blank in it works in create, insert, lock, select and
// the catalogue.
TEST_F(CliTest, SchemaQualifiedDelimitedNamesAndCursorClauses) {
    exec("create table ADMIN.\"Mixed Case\" (id integer primary key, \"lower\" varchar(5))");
    // The schema is written in lower case here and in upper case above: undelimited names match
    // whatever their case, delimited ones are kept as written.
    exec("insert into admin.\"Mixed Case\" values(1, 'x')");
    exec("lock table ADMIN.\"Mixed Case\" in exclusive mode");
    // The clauses at the end of this select and the next, "for read only" and "with ur", must be
    // accepted without changing the result.
    EXPECT_EQ(scalar("select count(*) from ADMIN.\"Mixed Case\" a where a.id = 1 for read only"), 1);
    EXPECT_EQ(scalar("select ADMIN.\"Mixed Case\".id from ADMIN.\"Mixed Case\" with ur"), 1);
    SQLHSTMT s = stmt();
    // The name argument is a pattern: "Mixed%" finds the table by its stored spelling. Result
    // column 3, bound below, holds the table name.
    ASSERT_EQ(SQLTables(s, nullptr, 0, sql("ADMIN"), SQL_NTS, sql("Mixed%"), SQL_NTS, sql("TABLE"), SQL_NTS), SQL_SUCCESS);
    char name[129];
    SQLLEN ind;
    SQLBindCol(s, 3, SQL_C_CHAR, name, sizeof name, &ind);
    ASSERT_EQ(SQLFetch(s), SQL_SUCCESS);
    EXPECT_STREQ(name, "Mixed Case");
    EXPECT_EQ(SQLFetch(s), SQL_NO_DATA);
    SQLFreeHandle(SQL_HANDLE_STMT, s);
}

// Uses two statements: one holds the cursor open on its row while the other deletes and updates
// that row through the cursor's name.
TEST_F(CliTest, PositionedDeleteAndUpdateActOnTheCursorRow) {
    exec("create table p (id integer primary key, n varchar(10))");
    exec("insert into p values(1, 'one')");
    exec("insert into p values(2, 'two')");
    exec("insert into p values(3, 'three')");
    SQLHSTMT cursor = stmt();
    ASSERT_EQ(SQLPrepare(cursor, sql("select id, n from p order by id for update"), SQL_NTS), SQL_SUCCESS);
    ASSERT_EQ(SQLExecute(cursor), SQL_SUCCESS);
    SQLCHAR name[50];
    SQLSMALLINT length;
    // The test sets no name, so it asks for the one the statement has and builds it into the texts
    // below.
    ASSERT_EQ(SQLGetCursorName(cursor, name, sizeof name, &length), SQL_SUCCESS);
    SQLINTEGER id = 0;
    SQLLEN ind;
    SQLBindCol(cursor, 1, SQL_C_LONG, &id, 0, &ind);

    SQLHSTMT change = stmt();
    std::string del = "DELETE FROM p WHERE CURRENT OF " + std::string(reinterpret_cast<char*>(name));
    std::string upd = "update p set n = ? WHERE CURRENT OF " + std::string(reinterpret_cast<char*>(name));
    // The cursor is open but nothing has been fetched, so there is no current row to delete and
    // the state is 24504.
    EXPECT_EQ(SQLExecDirect(change, sql(del.c_str()), SQL_NTS), SQL_ERROR);   // not on a row yet
    EXPECT_EQ(diagOf(nullptr, nullptr, change).state, "24504");
    ASSERT_EQ(SQLFetch(cursor), SQL_SUCCESS);
    // The second fetch puts the cursor on id 2, the row that the delete below must hit.
    ASSERT_EQ(SQLFetch(cursor), SQL_SUCCESS);
    ASSERT_EQ(id, 2);
    ASSERT_EQ(SQLExecDirect(change, sql(del.c_str()), SQL_NTS), SQL_SUCCESS) << diagOf(nullptr, nullptr, change).message;
    // Deleting the current row must not disturb the cursor: the next fetch goes on to id 3,
    // neither skipping it nor ending early.
    ASSERT_EQ(SQLFetch(cursor), SQL_SUCCESS);
    ASSERT_EQ(id, 3);
    char value[] = "drei";
    SQLLEN valueInd = SQL_NTS;
    // The parameter marker for n is number 1; the row itself is named by the cursor, so no key is
    // bound.
    SQLBindParameter(change, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 10, 0, value, sizeof value, &valueInd);
    ASSERT_EQ(SQLExecDirect(change, sql(upd.c_str()), SQL_NTS), SQL_SUCCESS) << diagOf(nullptr, nullptr, change).message;
    EXPECT_EQ(SQLFetch(cursor), SQL_NO_DATA);
    SQLFreeHandle(SQL_HANDLE_STMT, change);
    SQLFreeHandle(SQL_HANDLE_STMT, cursor);
    // Three rows were inserted and the one with id 2 deleted. The next check shows that the update
    // reached id 3.
    EXPECT_EQ(scalar("select count(*) from p"), 2);
    EXPECT_EQ(scalar("select count(*) from p where id = 3 and n = 'drei'"), 1);
}

// Fetches 120 rows in blocks of 50 into an array of structures and checks each slot, also those
// that the short last block leaves unused.
TEST_F(CliTest, BlockFetchOfFiftyRowsRowWise) {
    exec("create table many (id integer, name varchar(20))");
    // The recursive query counts x from 1 to 120 and stores the name "row x" with each, so both
    // columns can be predicted from the position.
    exec("with recursive n(x) as (select 1 union all select x + 1 from n where x < 120)"
         " insert into many select x, 'row ' || x from n");
    // One element is one row, with each indicator next to its value. The name has room for 20
    // characters and the terminating zero.
    struct Row {
        SQLLEN idInd;
        SQLINTEGER id;
        SQLLEN nameInd;
        char name[21];
    } rows[50];
    SQLUSMALLINT status[50];
    SQLULEN fetched = 0;
    SQLHSTMT s = stmt();
    // Integer attributes travel in the pointer argument itself, hence the cast of 50; the status
    // array and the counter are passed as real addresses.
    ASSERT_EQ(SQLSetStmtAttr(s, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(50), 0), SQL_SUCCESS);
    // The size of the structure is the distance between rows. Without it the driver would bind by
    // column and write each column as an array of its own, over the other members.
    ASSERT_EQ(SQLSetStmtAttr(s, SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(sizeof(Row)), 0), SQL_SUCCESS);
    ASSERT_EQ(SQLSetStmtAttr(s, SQL_ATTR_ROW_STATUS_PTR, status, 0), SQL_SUCCESS);
    ASSERT_EQ(SQLSetStmtAttr(s, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0), SQL_SUCCESS);
    ASSERT_EQ(SQLExecDirect(s, sql("select id, name from many order by id"), SQL_NTS), SQL_SUCCESS);
    // Only the addresses in the first element are bound. Row r is written at the same member r *
    // sizeof(Row) bytes further on.
    SQLBindCol(s, 1, SQL_C_LONG, &rows[0].id, 0, &rows[0].idInd);
    SQLBindCol(s, 2, SQL_C_CHAR, rows[0].name, sizeof rows[0].name, &rows[0].nameInd);
    // 120 rows make two full blocks and one of 20. The short block is still a success; SQL_NO_DATA
    // comes with the fetch after it.
    const SQLULEN expected[] = {50, 50, 20};
    SQLINTEGER next = 1;
    for (SQLULEN block : expected) {
        ASSERT_EQ(SQLFetchScroll(s, SQL_FETCH_NEXT, 0), SQL_SUCCESS);
        ASSERT_EQ(fetched, block);
        // Runs over all 50 slots, not just the filled ones: in the last block, slots 20 to 49 must
        // be marked SQL_ROW_NOROW, since their data is left from the block before.
        for (SQLULEN r = 0; r < 50; ++r) {
            if (r < block) {
                EXPECT_EQ(status[r], SQL_ROW_SUCCESS);
                EXPECT_EQ(rows[r].id, next);
                EXPECT_EQ(std::string(rows[r].name), "row " + std::to_string(next));
                ++next;
            } else {
                EXPECT_EQ(status[r], SQL_ROW_NOROW);
            }
        }
    }
    EXPECT_EQ(SQLFetchScroll(s, SQL_FETCH_NEXT, 0), SQL_NO_DATA);
    // The counter must go back to 0 at the end, or a caller that trusts it would handle the last
    // block twice.
    EXPECT_EQ(fetched, 0u);
    SQLFreeHandle(SQL_HANDLE_STMT, s);
}

// Follows locators from the fetch that creates them through reads on another statement to the
// close that ends them.
TEST_F(CliTest, LocatorReadWithGetLengthGetSubStringAndGetData) {
    exec("create table lob (id integer, doc clob(1M), pic blob(1M))");
    exec("insert into lob values(1, 'The quick brown fox', x'00010203040506')");
    SQLHSTMT s = stmt();
    ASSERT_EQ(SQLExecDirect(s, sql("select doc, pic from lob where id = 1"), SQL_NTS), SQL_SUCCESS);
    SQLINTEGER docLoc = 0, picLoc = 0;
    SQLLEN docInd = 0, picInd = 0;
    // The bound column receives a four-byte handle in place of the large object, so the indicator
    // checked below is 4, not the length of the text.
    ASSERT_EQ(SQLBindCol(s, 1, SQL_C_CLOB_LOCATOR, &docLoc, 4, &docInd), SQL_SUCCESS);
    ASSERT_EQ(SQLBindCol(s, 2, SQL_C_BLOB_LOCATOR, &picLoc, 4, &picInd), SQL_SUCCESS);
    ASSERT_EQ(SQLFetch(s), SQL_SUCCESS);
    EXPECT_EQ(docInd, 4);

    // Read on a second statement while the first keeps its row.
    SQLHSTMT ll = stmt();
    // Starts at a value the call would not return, so the 0 expected below proves that the
    // indicator was written.
    SQLINTEGER length = 0, ind = -7;
    ASSERT_EQ(SQLGetLength(ll, SQL_C_CLOB_LOCATOR, docLoc, &length, &ind), SQL_SUCCESS);
    EXPECT_EQ(length, 19);
    EXPECT_EQ(ind, 0);
    ASSERT_EQ(SQLGetLength(ll, SQL_C_BLOB_LOCATOR, picLoc, &length, nullptr), SQL_SUCCESS);
    EXPECT_EQ(length, 7);
    char buffer[32];
    // Positions count from 1: in "The quick brown fox" the fifth character is the "q", and five
    // from there are "quick".
    ASSERT_EQ(SQLGetSubString(ll, SQL_C_CLOB_LOCATOR, docLoc, 5, 5, SQL_C_CHAR, buffer, sizeof buffer, &length, &ind),
              SQL_SUCCESS);
    EXPECT_STREQ(buffer, "quick");
    EXPECT_EQ(length, 5);
    // Asks for 10 bytes from position 6 of a value of 7. The result is cut at the end to bytes 6
    // and 7, which hold 5 and 6, and this is no error.
    ASSERT_EQ(SQLGetSubString(ll, SQL_C_BLOB_LOCATOR, picLoc, 6, 10, SQL_C_BINARY, buffer, sizeof buffer, &length, &ind),
              SQL_SUCCESS);
    EXPECT_EQ(length, 2);
    EXPECT_EQ(buffer[0], 5);
    EXPECT_EQ(buffer[1], 6);

    // The locator-bound column reads as a value too.
    SQLLEN dataInd = 0;
    ASSERT_EQ(SQLGetData(s, 1, SQL_C_CHAR, buffer, sizeof buffer, &dataInd), SQL_SUCCESS);
    EXPECT_STREQ(buffer, "The quick brown fox");

    // Closing the statement that produced a locator frees it.
    SQLFreeStmt(s, SQL_CLOSE);
    EXPECT_EQ(SQLGetLength(ll, SQL_C_CLOB_LOCATOR, docLoc, &length, nullptr), SQL_ERROR);
    EXPECT_EQ(diagOf(nullptr, nullptr, ll).state, "0F001");
    SQLFreeHandle(SQL_HANDLE_STMT, ll);
    SQLFreeHandle(SQL_HANDLE_STMT, s);
}

// Stores a large object straight from a file and writes it back to another, without the content
// passing through a buffer of the test.
TEST_F(CliTest, FileBindingWritesAndReadsLargeObjects) {
    exec("create table f (id integer, pic blob(1M))");
    std::string in = dir.file("in.bin"), out = dir.file("out.bin");
    // The length is given because the content has a zero byte, where a plain string would end: 3
    // bytes and the 13 of " file content" make 16.
    vlotest::writeFile(in, std::string("\x01\x00\x02 file content", 16));
    SQLHSTMT s = stmt();
    // The option and the indicator are bound by address and needed when the statement runs, so
    // they stay in scope past SQLExecute.
    SQLUINTEGER readOption = SQL_FILE_READ;
    SQLINTEGER ind = 0;
    ASSERT_EQ(SQLPrepare(s, sql("insert into f values(1, ?)"), SQL_NTS), SQL_SUCCESS);
    ASSERT_EQ(SQLBindFileToParam(s, 1, SQL_BLOB, sql(in.c_str()), nullptr, &readOption, 255, &ind), SQL_SUCCESS);
    ASSERT_EQ(SQLExecute(s), SQL_SUCCESS) << diagOf(nullptr, nullptr, s).message;
    SQLFreeHandle(SQL_HANDLE_STMT, s);
    s = stmt();
    ASSERT_EQ(SQLExecDirect(s, sql("select pic from f where id = 1"), SQL_NTS), SQL_SUCCESS);
    SQLUINTEGER writeOption = SQL_FILE_OVERWRITE;
    SQLSMALLINT nameLength = SQL_NTS;
    SQLINTEGER length = 0, outInd = 0;
    ASSERT_EQ(SQLBindFileToCol(s, 1, sql(out.c_str()), &nameLength, &writeOption, 256, &length, &outInd), SQL_SUCCESS);
    // The fetch is what writes the file and sets length.
    ASSERT_EQ(SQLFetch(s), SQL_SUCCESS);
    EXPECT_EQ(length, 16);
    EXPECT_EQ(vlotest::readFile(out), vlotest::readFile(in));
    SQLFreeHandle(SQL_HANDLE_STMT, s);
}

TEST_F(CliTest, CatalogueFunctionsOnPrimaryAndForeignKeys) {
    // A key of two columns, so the catalogue functions have to return one row for each part, in
    // key order.
    exec("create table dept (dno integer not null, dsub smallint not null, name varchar(30), primary key(dno, dsub))");
    // The reference names no columns and therefore means the primary key of dept, with dno and
    // dsub paired in that order.
    exec("create table staff (id integer primary key, dno integer, dsub smallint, salary decimal(9,2),"
         " foreign key (dno, dsub) references dept on delete cascade)");
    SQLHSTMT s = stmt();
    char column[129];
    SQLLEN ind;
    // Collects one result column as text until a fetch is no longer a plain success.
    auto names = [&](int col) {
        std::vector<std::string> out;
        SQLBindCol(s, SQLUSMALLINT(col), SQL_C_CHAR, column, sizeof column, &ind);
        while (SQLFetch(s) == SQL_SUCCESS) out.push_back(column);
        // Closing and unbinding lets the next catalogue call use the same statement without the
        // buffer bound for this one.
        SQLFreeStmt(s, SQL_CLOSE);
        SQLFreeStmt(s, SQL_UNBIND);
        return out;
    };
    ASSERT_EQ(SQLTables(s, nullptr, 0, sql("ALICE"), SQL_NTS, sql("%"), SQL_NTS, sql("'TABLE','VIEW'"), SQL_NTS), SQL_SUCCESS);
    EXPECT_EQ(names(3), (std::vector<std::string>{"DEPT", "STAFF"}));
    ASSERT_EQ(SQLPrimaryKeys(s, nullptr, 0, sql("ALICE"), SQL_NTS, sql("DEPT"), SQL_NTS), SQL_SUCCESS);
    EXPECT_EQ(names(4), (std::vector<std::string>{"DNO", "DSUB"}));
    // Given the referencing table, the call lists its foreign keys; column 8 is the name of the
    // referencing column.
    ASSERT_EQ(SQLForeignKeys(s, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, sql("ALICE"), SQL_NTS, sql("STAFF"), SQL_NTS),
              SQL_SUCCESS);
    EXPECT_EQ(names(8), (std::vector<std::string>{"DNO", "DSUB"}));
    // Given the referenced table instead, it lists the keys that point to it; column 4 is the name
    // of the referenced column.
    ASSERT_EQ(SQLForeignKeys(s, nullptr, 0, nullptr, 0, sql("DEPT"), SQL_NTS, nullptr, 0, nullptr, 0, nullptr, 0), SQL_SUCCESS);
    EXPECT_EQ(names(4), (std::vector<std::string>{"DNO", "DSUB"}));

    ASSERT_EQ(SQLColumns(s, nullptr, 0, sql("ALICE"), SQL_NTS, sql("STAFF"), SQL_NTS, sql("%"), SQL_NTS), SQL_SUCCESS);
    struct Col { const char* name; short type; SQLINTEGER size; short scale, nullable; };
    // ID was declared without "not null" but must be reported so, because it is the primary key.
    const Col expected[] = {{"ID", SQL_INTEGER, 10, 0, SQL_NO_NULLS}, {"DNO", SQL_INTEGER, 10, 0, SQL_NULLABLE},
                            {"DSUB", SQL_SMALLINT, 5, 0, SQL_NULLABLE}, {"SALARY", SQL_DECIMAL, 9, 2, SQL_NULLABLE}};
    short type, scale, nullable;
    SQLINTEGER size;
    SQLLEN i1, i2, i3, i4;
    // Column numbers of the SQLColumns result: 4 is the name, 5 the type, 7 the size, 9 the
    // decimal digits and 11 whether NULL is allowed.
    SQLBindCol(s, 4, SQL_C_CHAR, column, sizeof column, &ind);
    SQLBindCol(s, 5, SQL_C_SHORT, &type, 0, &i1);
    SQLBindCol(s, 7, SQL_C_LONG, &size, 0, &i2);
    SQLBindCol(s, 9, SQL_C_SHORT, &scale, 0, &i3);
    SQLBindCol(s, 11, SQL_C_SHORT, &nullable, 0, &i4);
    for (const Col& c : expected) {
        ASSERT_EQ(SQLFetch(s), SQL_SUCCESS);
        EXPECT_STREQ(column, c.name);
        EXPECT_EQ(type, c.type) << c.name;
        EXPECT_EQ(size, c.size) << c.name;
        EXPECT_EQ(scale, c.scale) << c.name;
        EXPECT_EQ(nullable, c.nullable) << c.name;
    }
    EXPECT_EQ(SQLFetch(s), SQL_NO_DATA);
    SQLFreeHandle(SQL_HANDLE_STMT, s);

    exec("insert into dept values(1, 1, 'a')");
    s = stmt();
    // The sole row in dept has the key (1, 1), so (9, 9) has no parent and the insert fails with
    // 23503.
    EXPECT_EQ(SQLExecDirect(s, sql("insert into staff values(1, 9, 9, 1)"), SQL_NTS), SQL_ERROR);
    EXPECT_EQ(diagOf(nullptr, nullptr, s).state, "23503");
    SQLFreeHandle(SQL_HANDLE_STMT, s);
}

// Watches one connection's unit of work from a second connection: an insert is invisible to it
// before the commit and gone after a rollback.
TEST_F(CliTest, RollbackUndoesAndCommitKeepsWithAutoCommitOff) {
    exec("create table tx (id integer)");
    ASSERT_EQ(SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), SQL_IS_UINTEGER),
              SQL_SUCCESS);
    // Read-only access is advisory: writes still go through.
    ASSERT_EQ(SQLSetConnectAttr(dbc, SQL_ATTR_ACCESS_MODE, reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), SQL_IS_UINTEGER),
              SQL_SUCCESS);
    SQLHDBC other = connect("DSN=TESTDB;UID=alice;PWD=secret1");
    ASSERT_NE(other, nullptr);
    exec("insert into tx values(1)");
    EXPECT_EQ(scalar("select count(*) from tx", other), 0);   // not committed yet
    ASSERT_EQ(SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_ROLLBACK), SQL_SUCCESS);
    EXPECT_EQ(scalar("select count(*) from tx"), 0);
    exec("insert into tx values(2)");
    ASSERT_EQ(SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_COMMIT), SQL_SUCCESS);
    // The row with 2 is the only one: the row with 1 was rolled back, so a count of 2 would mean
    // that it had survived.
    EXPECT_EQ(scalar("select count(*) from tx", other), 1);
}

// Arms a failure for one function by name and checks that its state, native code and message reach
// the caller like those of a real error.
TEST_F(CliTest, InjectedFailureHitsOnceThenTheCallWorks) {
    tabracli::Faults::failOnce("SQLExecDirect", "57011", -904, "injected resource shortage");
    SQLHSTMT s = stmt();
    ASSERT_EQ(SQLExecDirect(s, sql("select 1"), SQL_NTS), SQL_ERROR);
    Diag d = diagOf(nullptr, nullptr, s);
    EXPECT_EQ(d.state, "57011");
    EXPECT_EQ(d.native, -904);
    EXPECT_NE(d.message.find("injected resource shortage"), std::string::npos);
    EXPECT_EQ(diagOf(nullptr, nullptr, s).state, "");   // SQLError hands each record out once
    // The same handle is used again, which shows that the failure left neither the fault armed nor
    // the statement unusable.
    EXPECT_EQ(SQLExecDirect(s, sql("select 1"), SQL_NTS), SQL_SUCCESS);
    SQLFreeHandle(SQL_HANDLE_STMT, s);
}

TEST_F(CliTest, TheNthCallFailsAndOnlyIt) {
    SQLHSTMT s = stmt();
    // Counting starts at 1 with the next call, so the third of the four calls below is the one
    // that fails.
    tabracli::Faults::failNth("SQLExecDirect", 3, "57011", -904, "injected");
    // A count of 0 arms nothing, which is why just one fault is pending.
    tabracli::Faults::failNth("SQLFetch", 0, "57011", -904, "never armed");
    EXPECT_EQ(tabracli::Faults::pending(), 1u);
    std::vector<SQLRETURN> got;
    for (int i = 0; i < 4; ++i) {
        got.push_back(SQLExecDirect(s, sql("select 1"), SQL_NTS));
        // Closes the cursor of the select so that the handle can run the next one.
        SQLFreeStmt(s, SQL_CLOSE);
        // Calls of other functions do not count.
        SQLRowCount(s, nullptr);
    }
    EXPECT_EQ(got, (std::vector<SQLRETURN>{SQL_SUCCESS, SQL_SUCCESS, SQL_ERROR, SQL_SUCCESS}));
    // A fault is used up when it strikes, so none is left to fail a later call.
    EXPECT_EQ(tabracli::Faults::pending(), 0u);
    SQLFreeHandle(SQL_HANDLE_STMT, s);
}

// A fault armed for "EXECUTE " and the start of a text refuses only the
// runs of statements that begin so, prepared or direct, whatever the case.
TEST_F(CliTest, AChosenStatementFailsAndOthersRun) {
    exec("create table tx(a integer)");
    // The second matching run is to fail. The direct insert is the first, the select does not
    // count, and the prepared insert is the second when it is executed. The letter case differs
    // from the statements on purpose.
    tabracli::Faults::failNth("EXECUTE insert INTO TX", 2, "57033", -911, "refused insert");
    SQLHSTMT s = stmt();
    EXPECT_EQ(SQLExecDirect(s, sql("Insert into TX values (1)"), SQL_NTS), SQL_SUCCESS);
    EXPECT_EQ(SQLExecDirect(s, sql("select count(*) from tx"), SQL_NTS), SQL_SUCCESS);
    SQLFreeStmt(s, SQL_CLOSE);
    // Preparing a matching text must succeed: the fault waits for the run, not for the prepare.
    ASSERT_EQ(SQLPrepare(s, sql("Insert into TX values (2)"), SQL_NTS), SQL_SUCCESS);
    EXPECT_EQ(SQLExecute(s), SQL_ERROR);
    Diag d = diagOf(nullptr, nullptr, s);
    EXPECT_EQ(d.state, "57033");
    EXPECT_NE(d.message.find("refused insert"), std::string::npos);
    EXPECT_EQ(tabracli::Faults::pending(), 0u);
    // The statement stays prepared after the refusal and can simply be run again.
    EXPECT_EQ(SQLExecute(s), SQL_SUCCESS);
    SQLFreeHandle(SQL_HANDLE_STMT, s);
    // Values 1 and 2 are stored once each; a count of 3 would mean that the refused run had
    // inserted its row after all.
    EXPECT_EQ(scalar("select count(*) from tx"), 2);
}

// The stand-in takes no table locks; it keeps every lock statement of the
// process as it was written.
TEST_F(CliTest, LockStatementsAreKeptAsWritten) {
    exec("create table tx(a integer)");
    // The list belongs to the process, so locks from tests that ran before would otherwise appear
    // in the comparison.
    tabracli::Locks::clear();
    exec("Lock table TX in  EXCLUSIVE MODE");
    exec("LOCK TABLE tx IN SHARE MODE");
    // Order, letter case and the two blanks after "in" must all be kept, so the texts are compared
    // whole.
    EXPECT_EQ(tabracli::Locks::taken(),
              (std::vector<std::string>{"Lock table TX in  EXCLUSIVE MODE", "LOCK TABLE tx IN SHARE MODE"}));
    tabracli::Locks::clear();
    EXPECT_TRUE(tabracli::Locks::taken().empty());
}
