#include <gtest/gtest.h>

#include <memory>

#include "PBigInteger.h"
#include "TQException.h"

namespace {

// The signed value as text, for comparing results in one expression.
std::string show(const PBigInteger& v) {
    return std::string(v < PBigInteger(0) ? "-" : "") + static_cast<const char*>(v.toString());
}

}  // namespace

TEST(PBigInteger, DigitTextsSplitExactly) {
    struct Case { const char* digits; const char* want; };
    const Case cases[] = {
        {"0", "0"}, {"42", "42"}, {"999999999", "999999999"}, {"1000000000", "1000000000"},
        {"1234567890123", "1234567890123"}, {"0001234567890123", "1234567890123"},
        {"999999999999999999", "999999999999999999"},
        {"000999999999999999999", "999999999999999999"},  // leading zeros beyond 18 digits
        {"1000000000000000005", nullptr},
    };
    for (const Case& c : cases) {
        if (c.want) {
            EXPECT_STREQ(PBigInteger(c.digits).toString(), c.want) << c.digits;
        } else {
            EXPECT_THROW(PBigInteger{c.digits}, TQUsageError) << c.digits;
        }
    }
    EXPECT_STREQ(PBigInteger(static_cast<const char*>(nullptr)).toString(), "0");
    EXPECT_EQ(show(PBigInteger("15", -1)), "-15");
    EXPECT_EQ(show(PBigInteger("15", 7)), "15");
}

TEST(PBigInteger, NumbersKeepSignAndMagnitude) {
    EXPECT_EQ(show(PBigInteger(-5)), "-5");
    EXPECT_EQ(show(PBigInteger(1000000000)), "1000000000");
    EXPECT_EQ(show(PBigInteger(-999999999999999999L)), "-999999999999999999");
    EXPECT_EQ(show(PBigInteger(4294967295u)), "4294967295");
    EXPECT_THROW(PBigInteger{1000000000000000000L}, TQUsageError);
    EXPECT_THROW(PBigInteger{static_cast<long>(-9223372036854775807L - 1)}, TQUsageError);
    PBigInteger v;
    v = -7L;
    EXPECT_EQ(show(v), "-7");
    v = 7u;
    EXPECT_EQ(show(v), "7");
    v = -3;
    EXPECT_EQ(show(v), "-3");
    v = 4000000000UL;
    EXPECT_EQ(show(v), "4000000000");
    // A value too large to hold is refused and leaves the number as it was.
    EXPECT_THROW(v = 1000000000000000000UL, TQUsageError);
    EXPECT_EQ(show(v), "4000000000");
}

TEST(PBigInteger, AdditionAndSubtractionAcrossSignsAndParts) {
    struct Case { long a, b; char op; const char* want; };
    const Case cases[] = {
        {999999999, 1, '+', "1000000000"},
        {-5, 3, '+', "-2"}, {5, -3, '+', "2"}, {-5, -3, '+', "-8"}, {3, -5, '+', "-2"},
        {1000000005, 2000000003, '-', "-999999998"},
        {2000000003, 1000000005, '-', "999999998"},
        {-5, -3, '-', "-2"}, {-5, 3, '-', "-8"}, {5, -3, '-', "8"}, {4, 4, '-', "0"},
        // Beyond 2^53, where a detour through double would change digits.
        {999999999999999998L, 1, '+', "999999999999999999"},
        {123456789012345678L, -1, '+', "123456789012345677"},
    };
    for (const Case& c : cases) {
        PBigInteger v(c.a);
        if (c.op == '+') v += PBigInteger(c.b); else v -= PBigInteger(c.b);
        EXPECT_EQ(show(v), c.want) << c.a << c.op << c.b;
    }
    PBigInteger max(999999999999999999L);
    EXPECT_THROW(max += PBigInteger(1), TQUsageError);
    EXPECT_EQ(show(max), "999999999999999999");
    PBigInteger min(-999999999999999999L);
    EXPECT_THROW(min -= PBigInteger(1), TQUsageError);
}

TEST(PBigInteger, MultiplicationIsExact) {
    struct Case { long a, b; const char* want; };
    const Case cases[] = {
        {0, -7, "0"}, {-3, 4, "-12"}, {-3, -4, "12"},
        {999999999, 999999999, "999999998000000001"},
        {123456789012345678L, 7, "864197523086419746"},
        {100000000000000000L, 9, "900000000000000000"},
    };
    for (const Case& c : cases) {
        PBigInteger v(c.a);
        v *= PBigInteger(c.b);
        EXPECT_EQ(show(v), c.want) << c.a << "*" << c.b;
    }
    PBigInteger big(1000000000000L);
    EXPECT_THROW(big *= PBigInteger(1000000L), TQUsageError);
    PBigInteger zero(-5);
    zero *= PBigInteger(0);
    EXPECT_EQ(show(zero), "0");  // a zero product is never negative
}

TEST(PBigInteger, DivisionTruncatesTowardZero) {
    struct Case { long a, b; const char* want; };
    const Case cases[] = {
        {7, 2, "3"}, {2, 7, "0"}, {5, 5, "1"}, {-6, 3, "-2"}, {6, -3, "-2"}, {-7, -2, "3"},
        {999999999999999999L, 3, "333333333333333333"},
        {999999999999999999L, 999999999999999998L, "1"},
    };
    for (const Case& c : cases) {
        PBigInteger v(c.a);
        v /= PBigInteger(c.b);
        // A zero quotient keeps the operands' sign rule, so only its
        // magnitude is compared.
        if (c.want[0] == '0') {
            EXPECT_STREQ(v.toString(), "0") << c.a << "/" << c.b;
        } else {
            EXPECT_EQ(show(v), c.want) << c.a << "/" << c.b;
        }
    }
}

TEST(PBigInteger, DivisionByZeroRaisesTheArithmeticText) {
    PBigInteger v(5);
    try {
        v /= PBigInteger();
        FAIL();
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 303u);
        EXPECT_STREQ(e.text(0), "Arithmetic Exception: Division by 0 is not defined ");
        EXPECT_STREQ(e.locationAtIndex(0)->functionName(), "PBigInteger::operator`/='");
    }
    try {
        delete &(v / PBigInteger(0));
        FAIL();
    } catch (const TQUsageError& e) {
        EXPECT_STREQ(e.locationAtIndex(0)->functionName(), "PBigInteger::operator`/'");
    }
    EXPECT_EQ(show(v), "5");
}

TEST(PBigInteger, BinaryOperatorsAllocateAndLeaveOperandsAlone) {
    const PBigInteger a(1500000000L), b(-70000000L);
    std::unique_ptr<PBigInteger> sum(&(a + b)), diff(&(a - b)), prod(&(a * b)), quot(&(a / b));
    EXPECT_EQ(show(*sum), "1430000000");
    EXPECT_EQ(show(*diff), "1570000000");
    EXPECT_EQ(show(*prod), "-105000000000000000");
    EXPECT_EQ(show(*quot), "-21");
    EXPECT_EQ(show(a), "1500000000");
    EXPECT_EQ(show(b), "-70000000");
}

TEST(PBigInteger, ComparisonsOrderSignedValues) {
    const PBigInteger m5(-5), m3(-3), p3(3), p3b("3"), zero;
    EXPECT_EQ(m5 < p3, 1);
    EXPECT_EQ(m5 < m3, 1);
    EXPECT_EQ(p3 < m5, 0);
    EXPECT_EQ(m5 >= p3, 0);
    EXPECT_EQ(m3 > m5, 1);
    EXPECT_EQ(p3 == p3b, 1);
    EXPECT_EQ(p3 <= p3b, 1);
    EXPECT_EQ(zero == PBigInteger(0), 1);  // sign 0 counts as non-negative
    EXPECT_EQ(PBigInteger("5", -1) == PBigInteger(5), 0);
    EXPECT_EQ(PBigInteger(1000000000L) > PBigInteger(999999999L), 1);
}
