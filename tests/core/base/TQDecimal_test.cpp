/*
 * Checks a decimal number held as an unscaled integer of up to 18 digits plus a count of digits
 * after the point, the scale. The tests build values from texts, integers and doubles, run them
 * through rescaling, arithmetic and conversion, and compare mostly the printed text, which shows
 * digits and scale together. Refused input is observed through a helper that joins the error text
 * and the reporting function into one string. Several tests also read a value again after a
 * refused or finished operation, since operands must stay as they were.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <sstream>
#include <thread>
#include <utility>

#include "TQDecimal.h"
#include "TQException.h"

namespace {

// The first text and location of the TQUsageError that `f` raises.
template <class F>
std::string failure(F f) {
    // The text ends in a blank of its own, so a typical result is "PAV0303A: Invalid parameter
    // @TQDecimal::setScale". Comparing one string thus checks both what failed and where.
    try {
        f();
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 303u);
        return std::string(e.text(0)) + "@" + e.locationAtIndex(0)->functionName();
    }
    return "no failure";
}

}  // namespace

TEST(TQDecimal, ParsesTexts) {
    // The scale is the number of digits kept after the point. A negative exponent adds to it and a
    // positive one uses it up first: "12.5e-3" has 1 + 3 = 4, "1.5e1" has 0, and "1.5e3" has 0
    // with two zeros appended to the digits.
    struct Case { const char* text; const char* printed; long scale; };
    const Case cases[] = {
        {"12.50", "12.50", 2}, {"-0.05", "-0.05", 2}, {".5", "0.5", 1}, {"1,5", "1.5", 1},
        {"+7", "7", 0}, {"7", "7", 0}, {"0", "0", 0}, {"007.10", "7.10", 2},
        {"1.5e1", "15", 0}, {"1.5E-1", "0.15", 2}, {"1.5e 2\nrest", "150", 0},
        // A positive exponent beyond the fraction digits multiplies.
        {"1.5e3", "1500", 0}, {"-2e+4", "-20000", 0}, {"0.0e5", "0", 0},
        {"999999999999999999", "999999999999999999", 0},
        {"0.000000000000000000000000001", "0.000000000000000000000000001", 27},
        {"12.5e-3", "0.0125", 4},
    };
    for (const Case& c : cases) {
        const TQDecimal d(c.text);
        EXPECT_STREQ(d.toString(), c.printed) << c.text;
        EXPECT_EQ(d.getScale(), c.scale) << c.text;
    }
}

TEST(TQDecimal, MalformedTextsFailWithTheBareCatalogueText) {
    // `where` names the function that reports the error, which depends on what is wrong: a sign
    // with no digit after it is reported by lookForSign, a stray character among the digits by
    // bkDigitStr, and the remaining cases by the constructor.
    struct Case { const char* text; const char* where; };
    const Case cases[] = {
        {"", "TQDecimal::TQDecimal"}, {nullptr, "TQDecimal::TQDecimal"},
        {"1e0", "TQDecimal::TQDecimal"}, {"1e", "TQDecimal::TQDecimal"}, {"eee", "TQDecimal::TQDecimal"},
        {"+", "TQDecimal::lookForSign"}, {"-x", "TQDecimal::lookForSign"}, {"1e-x", "TQDecimal::lookForSign"},
        {"12.", "TQDecimal::bkDigitStr"}, {"1.2.3", "TQDecimal::bkDigitStr"}, {"1 2", "TQDecimal::bkDigitStr"},
        {"x", "TQDecimal::bkDigitStr"}, {"12a", "TQDecimal::bkDigitStr"},
        // Digits beyond the 18 that the unscaled value holds are refused,
        // never cut off.
        {"1234567890123456789", "TQDecimal::TQDecimal"}, {"1e18", "TQDecimal::TQDecimal"},
        {"1e-9223372036854775808", "TQDecimal::TQDecimal"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(failure([&] { TQDecimal d(c.text); }),
                  std::string("PAV0303A: Invalid parameter @") + c.where)
            << (c.text ? c.text : "null");
    // The constructor from unscaled value and scale refuses a negative scale.
    EXPECT_EQ(failure([] { TQDecimal d(5L, -1L); }), "PAV0303A: Invalid parameter @TQDecimal::TQDecimal");
}

TEST(TQDecimal, NumbersAndDoubles) {
    EXPECT_STREQ(TQDecimal().toString(), "0");
    EXPECT_STREQ(TQDecimal(-42).toString(), "-42");
    EXPECT_STREQ(TQDecimal(static_cast<short>(-3)).toString(), "-3");
    EXPECT_STREQ(TQDecimal(4000000000UL).toString(), "4000000000");
    // The first number is the unscaled value and the second the scale, so 150 at scale 2 is 1.50,
    // and -5 at scale 3 below gets zeros in front of its digit.
    EXPECT_STREQ(TQDecimal(150, 2).toString(), "1.50");
    EXPECT_STREQ(TQDecimal(-5L, 3L).toString(), "-0.005");
    const TQDecimal d(1.5);
    // A double is taken with six digits after the point, so its scale is 6 whatever its value.
    EXPECT_STREQ(d.toString(), "1.500000");
    EXPECT_EQ(d.toDouble(), 1.5);
    EXPECT_STREQ(TQDecimal(-0.25).toString(), "-0.250000");
    EXPECT_STREQ(TQDecimal(123456789012.5).toString(), "123456789012.500000");
    // 1e20 needs 27 digits at scale 6: refused instead of read as 1e11.
    EXPECT_THROW(TQDecimal{1e20}, TQUsageError);
    TQDecimal assigned(7.25);
    // Assigning an integer must drop the scale of 6 left by the double.
    assigned = -9L;
    EXPECT_STREQ(assigned.toString(), "-9");
    EXPECT_EQ(assigned.getScale(), 0);
    // Every integer form replaces value and scale alike.
    const std::pair<std::function<void(TQDecimal&)>, const char*> forms[] = {
        {[](TQDecimal& x) { x = -12; }, "-12"},
        {[](TQDecimal& x) { x = 12u; }, "12"},
        {[](TQDecimal& x) { x = 4000000000UL; }, "4000000000"},
    };
    for (const auto& [assign, want] : forms) {
        // Starting from 1.50 makes a leftover scale visible: assigning -12 while keeping scale 2
        // would print "-0.12".
        TQDecimal x(150, 2);
        assign(x);
        EXPECT_STREQ(x.toString(), want);
        EXPECT_EQ(x.getScale(), 0) << want;
    }
}

TEST(TQDecimal, ConversionsTruncateTowardZero) {
    const TQDecimal d("-12.75");
    EXPECT_EQ(d.toDouble(), -12.75);
    // Rounding down would give -13; the digits after the point are dropped instead.
    EXPECT_EQ(d.toInteger(), -12);
    EXPECT_EQ(d.toLong(), -12L);
    EXPECT_EQ(TQDecimal("12.75").toULong(), 12UL);
    EXPECT_EQ(TQDecimal("123456789.5").toLong(), 123456789L);
}

TEST(TQDecimal, TextsIgnoreTheProcessLocale) {
    // A numeric locale with a decimal comma must neither change the texts
    // nor be switched away from under other threads.
    const char* previous = setlocale(LC_NUMERIC, nullptr);
    // The name is copied because a later setlocale call may overwrite the string it returned.
    std::string saved = previous ? previous : "C";
    // setlocale returns null and changes nothing when a locale is not installed, so the second
    // name is tried after the first fails, and the test is skipped when neither exists.
    if (!setlocale(LC_NUMERIC, "de_DE.UTF-8") && !setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma installed";
    const std::string active = setlocale(LC_NUMERIC, nullptr);
    EXPECT_STREQ(TQDecimal(2.5).toString(), "2.500000");
    EXPECT_EQ(TQDecimal("2.5").toDouble(), 2.5);
    // The name is the same after both conversions, so none of them left another locale set.
    EXPECT_EQ(active, setlocale(LC_NUMERIC, nullptr));
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    setlocale(LC_NUMERIC, saved.c_str());
}

TEST(TQDecimal, SetScaleCutsOrPads) {
    TQDecimal d("1.59");
    // Cutting does not round, so 1.59 becomes 1.5. The digit is gone for good: widening again on
    // the next line gives 1.500.
    EXPECT_STREQ(d.setScale(1).toString(), "1.5");
    EXPECT_STREQ(d.setScale(3).toString(), "1.500");
    EXPECT_STREQ(TQDecimal("-0.05").setScale(4).toString(), "-0.0500");
    EXPECT_STREQ(TQDecimal().setScale(2).toString(), "0.00");
    EXPECT_EQ(failure([&] { d.setScale(-1); }), "PAV0303A: Invalid parameter @TQDecimal::setScale");
    TQDecimal big("99999999999999999.9");
    // Going from scale 1 to 3 appends two zeros to digits that already fill the 18 places, so the
    // call is refused.
    EXPECT_THROW(big.setScale(3), TQUsageError);
    EXPECT_STREQ(big.toString(), "99999999999999999.9");  // unchanged after the failure
}

// A scale of a million is the widest there is: a few characters of exponent
// must not ask for a text of gigabytes, nor let a standard exception out.
TEST(TQDecimal, ScaleIsBoundedAtOneMillion) {
    // The limit applies to the sum of fraction digits and exponent: "-1.5e-999999" has 1 + 999999,
    // exactly a million, while "1.5e-1000000" in the refused list is one beyond.
    struct Accepted { const char* text; long scale; };
    const Accepted accepted[] = {
        {"1e-1000000", 1000000}, {"0e-1000000", 1000000}, {"-1.5e-999999", 1000000}, {"2.5e-12", 13},
    };
    for (const Accepted& c : accepted) {
        const TQDecimal d(c.text);
        EXPECT_EQ(d.getScale(), c.scale) << c.text;
        // The text is "0." plus one digit for each unit of scale, hence scale + 2, and one more
        // for a minus sign.
        EXPECT_EQ(d.toString().length(), static_cast<unsigned long>(c.scale) + (c.text[0] == '-' ? 3 : 2))
            << c.text;
    }
    const char* refused[] = {
        "1e-1000001", "1.5e-1000000", "0e-9999999999", "1e-999999999", "1e-9999999999",
        "1e-9223372036854775807", "-0.000001e-999995",
    };
    for (const char* text : refused)
        EXPECT_EQ(failure([&] { TQDecimal d(text); }), "PAV0303A: Invalid parameter @TQDecimal::TQDecimal")
            << text;
    EXPECT_EQ(TQDecimal(7L, 1000000L).getScale(), 1000000);
    EXPECT_EQ(failure([] { TQDecimal d(7L, 1000001L); }), "PAV0303A: Invalid parameter @TQDecimal::TQDecimal");

    TQDecimal d("1.25");
    // The second value is the largest a 64-bit long holds, so the check must not compute with the
    // scale in a way that overflows first.
    for (long scale : {1000001L, 9223372036854775807L})
        EXPECT_EQ(failure([&] { d.setScale(scale); }), "PAV0303A: Invalid parameter @TQDecimal::setScale")
            << scale;
    EXPECT_STREQ(d.toString(), "1.25");
    EXPECT_EQ(TQDecimal().setScale(1000000).getScale(), 1000000);

    // Arithmetic at the widest scale carries it, and goes no further: only
    // zero has room for a million digits after the point.
    const TQDecimal tiny("1e-1000000");
    // The zero has scale 3 and is brought to a million before adding. It can be, because padding
    // zero adds no digits to the unscaled value.
    const TQDecimal sum = tiny + TQDecimal("0e-3");
    EXPECT_EQ(sum.getScale(), 1000000);
    EXPECT_TRUE(sum.toString() == tiny.toString());
    EXPECT_EQ((TQDecimal("0e-1000000") - 0L).getScale(), 1000000);
    // At the common scale, 2.5 would need a million digits in its unscaled value.
    EXPECT_THROW(tiny + TQDecimal("2.5"), TQUsageError);
    EXPECT_THROW(tiny / TQDecimal("3"), TQUsageError);
}

TEST(TQDecimal, EqualityComparesDigitsScaleAndSign) {
    EXPECT_TRUE(TQDecimal("1.5") == TQDecimal("1.5"));
    EXPECT_FALSE(TQDecimal("1.5") == TQDecimal("1.50"));
    // The leading zero counts as a digit here, although printing drops it, as "007.10" showed
    // above.
    EXPECT_FALSE(TQDecimal("01.5") == TQDecimal("1.5"));
    EXPECT_FALSE(TQDecimal("-1.5") == TQDecimal("1.5"));
    EXPECT_FALSE(TQDecimal() == TQDecimal(0));  // sign 0 against sign +1
    TQDecimal copy(TQDecimal("3.25"));
    TQDecimal assigned;
    assigned = copy;
    EXPECT_TRUE(assigned == copy);
    // Cutting the copy to 3 must not reach the value assigned from it.
    copy.setScale(0);
    EXPECT_STREQ(assigned.toString(), "3.25");  // the big integer is not shared
}

TEST(TQDecimal, Arithmetic) {
    // The operands are brought to the larger of their two scales, which the result keeps, and a
    // quotient is cut there: -7.5 / 2 is -3.75 and prints as "-3.7".
    struct Case { TQDecimal result; const char* want; };
    const Case cases[] = {
        {TQDecimal("1.5") + TQDecimal("2.25"), "3.75"},
        {TQDecimal("1.50") + 1, "2.50"},
        {TQDecimal(5) - TQDecimal(7), "-2"},
        {TQDecimal("-1.25") + 1L, "-0.25"},
        {TQDecimal("0.25") - 1UL, "-0.75"},
        {TQDecimal("6.00") / 4, "1.50"},
        {TQDecimal("-6.00") / 4L, "-1.50"},
        // The quotient of two decimals keeps their common scale.
        {TQDecimal("6.00") / TQDecimal("2.00"), "3.00"},
        {TQDecimal("1") / TQDecimal("3.00"), "0.33"},
        {TQDecimal("-7.5") / TQDecimal("2"), "-3.7"},
        {TQDecimal("0.00") / TQDecimal("-3"), "0.00"},
        {TQDecimal("10000000000000.00") / TQDecimal("0.01"), "1000000000000000.00"},
        // Beyond 2^53 every digit survives.
        {TQDecimal("123456789012345678") + 1, "123456789012345679"},
        {TQDecimal("900719925474099.3") - TQDecimal("0.00"), "900719925474099.30"},
    };
    for (const Case& c : cases) EXPECT_STREQ(c.result.toString(), c.want) << c.want;
    const TQDecimal a("1.5"), b("2.25");
    (void)(a + b);
    EXPECT_STREQ(a.toString(), "1.5");
    EXPECT_STREQ(b.toString(), "2.25");
    // Eighteen nines plus one needs a nineteenth digit.
    EXPECT_THROW(TQDecimal("999999999999999999") + 1, TQUsageError);
    EXPECT_THROW(TQDecimal("1.5") / 0, TQUsageError);
    EXPECT_THROW(TQDecimal("1.5") / TQDecimal("0.0"), TQUsageError);
    // At the common scale of 1 the dividend alone would need 19 digits.
    EXPECT_THROW(TQDecimal("100000000000000000") / TQDecimal("0.1"), TQUsageError);
}

TEST(TQDecimal, StreamWritesTheText) {
    std::ostringstream out;
    out << TQDecimal("-0.5") << " " << TQDecimal(3);
    EXPECT_EQ(out.str(), "-0.5 3");
}
