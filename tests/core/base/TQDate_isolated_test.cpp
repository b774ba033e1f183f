// Dates and times read the local time zone: this executable pins one with
// daylight saving (US Eastern) before any test runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>

#include "TQDate.h"
#include "TQException.h"
#include "TQTime.h"
#include "TQTimestamp.h"

namespace {

// The lambda runs while this translation unit's globals are initialised, before main starts the
// tests; the bool merely gives the call a place to stand. The rule string puts standard time five
// hours behind UTC and switches on the second Sunday of March and the first Sunday of November, in
// whatever year is converted.
const bool kZonePinned = [] {
    setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
    // localtime_r is not required to look at TZ by itself, so the new setting is loaded here
    // before anything converts a time.
    tzset();
    return true;
}();

// Runs `parse` and returns the first text of the TQUsageError it raises
// (the exception ends its first text with a blank of its own).
template <class F>
std::string rejection(F parse, const char* function) {
    // A parse that raises nothing falls through to "accepted", which no expected message equals,
    // so the caller's comparison fails and shows why. Exceptions of other types are not caught
    // here and fail the test themselves.
    try {
        parse();
    } catch (const TQUsageError& e) {
        // These checks do not stop the function: a wrong id or location is reported and the text
        // still goes back to the caller for its own comparison.
        EXPECT_EQ(e.errorId(), 303u);
        EXPECT_STREQ(e.locationAtIndex(0)->functionName(), function);
        // The text becomes a std::string here, while the exception still exists.
        return e.text(0);
    }
    return "accepted";
}

}  // namespace

TEST(TQDate, YearsOutsideTheCalendarRangeKeepTheirParts) {
    // The first three numbers go to the constructor, and the rest is what must come back, as text
    // and as parts. They differ where a day does not exist: 31 April 2004 becomes 1 May, 32
    // December 2050 becomes 1 January 2051, and day 0 of January 1972 becomes the last day of
    // 1971.
    struct Case { int y, m, d; const char* want; int year, month, day; };
    const Case cases[] = {
        {2050, 6, 15, "2050-06-15", 2050, 6, 15},
        {1950, 1, 2, "1950-01-02", 1950, 1, 2},
        {2100, 2, 29, "2100-02-29", 2100, 2, 29},  // the 2036 calendar keeps 29 February
        {1, 12, 31, "1-12-31", 1, 12, 31},
        {2001, 2, 29, "2001-03-01", 2001, 3, 1},
        {2004, 4, 31, "2004-05-01", 2004, 5, 1},
        {2050, 12, 32, "2051-01-01", 2051, 1, 1},
        {1972, 1, 0, "1971-12-31", 1971, 12, 31},
    };
    for (const Case& c : cases) {
        TQDate d(c.y, c.m, c.d);
        // A null format selects the standard form. Its year is not padded, so year 1 prints as
        // "1-12-31" while month and day keep two digits.
        EXPECT_STREQ(d.asString(nullptr), c.want) << c.y;
        EXPECT_EQ(d.getYear(), c.year) << c.want;
        EXPECT_EQ(d.getMonth(), c.month) << c.want;
        EXPECT_EQ(d.getDay(), c.day) << c.want;
        // A date made from parts stands at midnight, and this must hold for the years far outside
        // the usual range as well.
        EXPECT_STREQ(d.asString("%H:%M:%S"), "00:00:00") << c.want;
    }
    // The enumerator's position tells the constructors apart: month, day, year here and day,
    // month, year on the next line. Both must name the same day as the plain year, month, day
    // form.
    EXPECT_TRUE(TQDate(TQDate::February, 29, 2004) == TQDate(2004, 2, 29));
    EXPECT_TRUE(TQDate(29, TQDate::February, 2004) == TQDate(2004, 2, 29));
}

TEST(TQDate, DayOfYearCountsInTheRealYear) {
    // 2050 has no 29 February, so 1 March is 31 + 28 + 1 = 60; in the leap year 2036 it is 31 + 29
    // + 1 = 61. A count taken from a leap year standing in for 2050 would be one too high.
    EXPECT_EQ(TQDate(2050, 3, 1).getDayOfYear(), 60);
    EXPECT_EQ(TQDate(2036, 3, 1).getDayOfYear(), 61);
    EXPECT_EQ(TQDate(2004, 12, 31).getDayOfYear(), 366);
    EXPECT_EQ(TQDate(2003, 12, 31).getDayOfYear(), 365);
    // 1900 is divisible by four but is not a leap year, so its last day is 365 and not 366.
    EXPECT_EQ(TQDate(1900, 12, 31).getDayOfYear(), 365);
    EXPECT_EQ(TQDate(2000, 1, 1).getDayOfYear(), 1);
}

TEST(TQDate, AddingDaysMovesInRangeDatesOnly) {
    const TQDate d(2003, 12, 31);
    // The object is const and still moves: the method can be called on a const date and changes
    // the date it prints.
    d.addDaysToCurrentDate(1);
    EXPECT_STREQ(d.asString(nullptr), "2004-01-01");
    // From 1 January 2004, one day back reaches 31 December 2003 and the other 365 cross the whole
    // of 2003, ending on 31 December 2002.
    d.addDaysToCurrentDate(-366);
    EXPECT_STREQ(d.asString(nullptr), "2002-12-31");
    // Across the spring daylight-saving change the time of day stays.
    TQDate spring(2004, 4, 3);
    spring.addDaysToCurrentDate(2);
    EXPECT_STREQ(spring.asString("%Y-%m-%d %H:%M"), "2004-04-05 00:00");
    TQDate far(2050, 6, 15);
    // The year 2050 lies outside the range in which days can be added, so the call leaves the date
    // as it was.
    far.addDaysToCurrentDate(1);
    EXPECT_STREQ(far.asString(nullptr), "2050-06-15");
}

TEST(TQDate, TodayKeepsTheTimeOfDayButComparesByDate) {
    // The clock is read before `today` is built, so midnight may pass between the two; the day
    // check below skips the comparison in that case.
    const time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    TQDate today;
    // struct tm counts years from 1900 and months from 0, hence the two corrections.
    TQDate same(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    if (today.getDay() == same.getDay()) {  // not across midnight
        // `same` is made from parts and stands at midnight, so equality has to ignore the time of
        // day to hold here.
        EXPECT_TRUE(today == same);
    }
    EXPECT_TRUE(today != TQDate(1999, 1, 1));
    TQDate copy(today);
    copy = same;
    EXPECT_TRUE(copy == same);
}

TEST(TQDate, ParsesDateTextsAndRejectsWithTheCatalogueText) {
    struct Case { const char* text; const char* want; };
    // Month and day may have one digit, and what follows the day is ignored, be it a time or plain
    // words. The standard form then pads them back to two digits.
    const Case good[] = {
        {"2004-2-29", "2004-02-29"}, {"2004-02-29-10.00.00", "2004-02-29"},
        {"1999-12-31 and more", "1999-12-31"}, {"2050-1-1", "2050-01-01"},
    };
    for (const Case& c : good) {
        // The static function and the constructor must read a text alike, so each text goes
        // through both.
        EXPECT_STREQ(TQDate::fromString(c.text).asString(nullptr), c.want) << c.text;
        EXPECT_STREQ(TQDate(c.text).asString(nullptr), c.want) << c.text;
    }
    // The refused texts have a month of 13, no day, slashes as separators, a day of 32, a month of
    // 0, and nothing at all. Unlike the numeric constructor, which carries a day of 32 into the
    // next month, the text reader refuses it.
    for (const char* bad : {"2004-13-01", "2004-02-", "2004/02/01", "2004-02-32", "2004-0-1", ""}) {
        // The message quotes the refused text directly after "Date :" and ends in one blank, so
        // the empty text yields "Date : ".
        EXPECT_EQ(rejection([&] { TQDate::fromString(bad); }, "TQDate::fromString"),
                  std::string("PAV0303A: Invalid parameter: Date :") + bad + " ")
            << bad;
    }
    // The cast picks the constructor that takes a text. A null has a message of its own, ending in
    // two blanks, and the location is fromString although the constructor was called.
    EXPECT_EQ(rejection([] { TQDate d(static_cast<const char*>(nullptr)); }, "TQDate::fromString"),
              "PAV0303A: Invalid parameter: Date null  ");
}

TEST(TQDate, TextFormsAreNotCutShort) {
    const TQDate d(2004, 2, 29);
    std::ostringstream out;
    out << d;
    EXPECT_EQ(out.str(), "2004-02-29");
    EXPECT_STREQ(d.asString("%d/%m/%Y"), "29/02/2004");
    // Five dates of ten characters and four blanks make 54 characters, far longer than the ten of
    // the standard form, so a result buffer sized for that form would cut the text.
    const char* longFormat = "%Y-%m-%d %Y-%m-%d %Y-%m-%d %Y-%m-%d %Y-%m-%d";
    EXPECT_STREQ(d.asString(longFormat), "2004-02-29 2004-02-29 2004-02-29 2004-02-29 2004-02-29");
}

TEST(TQTime, PartsCarryAndTextsParse) {
    EXPECT_STREQ(TQTime(10, 11, 12).asString(nullptr), "10.11.12");
    // Sixty minutes carry into the hour, so 10:60 becomes 11:00. Texts are stricter, as the
    // refused list below shows.
    EXPECT_STREQ(TQTime(10, 60, 0, -1).asString(nullptr), "11.00.00");
    // Hour 24 is accepted in a text and reads back as hour 0, while 25 is refused below.
    const TQTime midnight("24.00.00");
    EXPECT_EQ(midnight.getHours(), 0);
    EXPECT_EQ(midnight.getMinutes(), 0);
    EXPECT_TRUE(TQTime::fromString("7.5.9") == TQTime(7, 5, 9));
    EXPECT_TRUE(TQTime(7, 5, 9) != TQTime(7, 5, 8));
    std::ostringstream out;
    out << TQTime(1, 2, 3);
    EXPECT_EQ(out.str(), "01.02.03");
    // Refused are a missing third part, an hour of 25, a minute or second of 61, a dot with no
    // seconds after it, and the empty text.
    for (const char* bad : {"10.00", "25.00.00", "10.61.00", "10.00.61", "10.00.", ""}) {
        EXPECT_EQ(rejection([&] { TQTime t(bad); }, "TQTime::fromString"),
                  std::string("PAV0303A: Invalid parameter: Time :") + bad + " ")
            << bad;
    }
    EXPECT_EQ(rejection([] { TQTime::fromString(nullptr); }, "TQTime::fromString"),
              "PAV0303A: Invalid parameter: Time null  ");
}

TEST(TQTimestamp, ParsesSeparatorAndFraction) {
    // `nanos` is the fraction in nanoseconds, although texts carry microseconds: ".000007" is 7
    // microseconds, hence 7000. `printed` has the parts padded and six fraction digits, even when
    // the text had none or ended at the dot.
    struct Case { const char* text; int nanos; char separator; const char* printed; };
    const Case cases[] = {
        {"2004-02-29-10.11.12.123456", 123456000, '-', "2004-02-29-10.11.12.123456"},
        {"2004-02-29 10.11.12", 0, ' ', "2004-02-29 10.11.12.000000"},
        {"2004-2-9T1.2.3.000007", 7000, 'T', "2004-02-09T01.02.03.000007"},
        // A short fraction is completed with zeros: ".5" is half a second.
        {"2004-02-29-10.11.12.5", 500000000, '-', "2004-02-29-10.11.12.500000"},
        {"2004-02-29-10.11.12.05", 50000000, '-', "2004-02-29-10.11.12.050000"},
        {"2004-02-29-10.11.12.12345", 123450000, '-', "2004-02-29-10.11.12.123450"},
        {"2050-06-15-23.59.59.999999", 999999000, '-', "2050-06-15-23.59.59.999999"},
        {"2004-02-29-10.11.12.", 0, '-', "2004-02-29-10.11.12.000000"},
    };
    for (const Case& c : cases) {
        const TQTimestamp t(c.text);
        EXPECT_EQ(t.getNanos(), c.nanos) << c.text;
        // The character between date and time is not fixed. It is taken from the text, kept with
        // the value and printed again.
        EXPECT_EQ(t.getDateTimeSeparator(), c.separator) << c.text;
        EXPECT_STREQ(t.asString(nullptr), c.printed) << c.text;
    }
    const TQTimestamp t = TQTimestamp::fromString("2050-06-15-23.59.58.000001");
    EXPECT_EQ(t.getYear(), 2050);
    EXPECT_EQ(t.getMonth(), 6);
    EXPECT_EQ(t.getDay(), 15);
    EXPECT_EQ(t.getHours(), 23);
    EXPECT_EQ(t.getMinutes(), 59);
    EXPECT_EQ(t.getSeconds(), 58);
}

TEST(TQTimestamp, RejectsWithTheCatalogueText) {
    // Among the refused texts, one has a single-digit second with no fraction, although "1.2.3"
    // followed by a fraction is accepted above, and one has seven fraction digits. The others have
    // a part out of range, slashes in the date, colons in the time, or a day of 0.
    for (const char* bad : {"2004-02-29-10.11.1", "2004-02-29-10.11.12.1234567", "2004-13-29-10.11.12",
                            "2004-02-29-25.11.12", "2004-02-29-10.61.12", "2004-02-29-10.11.61.0",
                            "2004/02/29-10.11.12.0", "2004-02-29-10:11:12.0", "2004-02-00-10.11.12"}) {
        // This message has a blank after the colon, which the date and time messages lack.
        EXPECT_EQ(rejection([&] { TQTimestamp t(bad); }, "TQTimestamp::fromString"),
                  std::string("PAV0303A: Invalid parameter: Timestamp : ") + bad + " ")
            << bad;
    }
    EXPECT_EQ(rejection([] { TQTimestamp::fromString(nullptr); }, "TQTimestamp::fromString"),
              "PAV0303A: Invalid parameter: Timestamp null  ");
}

TEST(TQTimestamp, PrintsSixDigitsWhateverTheFormat) {
    // 5000 nanoseconds are 5 microseconds and print as "000005".
    TQTimestamp t(2004, 2, 29, 10, 11, 12, 5000, -1, '-');
    EXPECT_STREQ(t.asString(nullptr), "2004-02-29-10.11.12.000005");
    t.setNanos(999999999);
    // The last three digits are cut, not rounded: rounding 999999999 would carry into the seconds.
    EXPECT_STREQ(t.asString(nullptr), "2004-02-29-10.11.12.999999");
    t.setNanos(123456789);
    // The fraction is appended after whatever the format yields, so "%Y" alone gives the year, a
    // dot and six digits.
    EXPECT_STREQ(t.asString("%Y"), "2004.123456");
    t.setDateTimeSeparator(' ');
    EXPECT_STREQ(t.asString(nullptr), "2004-02-29 10.11.12.123456");
    std::ostringstream out;
    out << t;
    EXPECT_EQ(out.str(), "2004-02-29 10.11.12.123456");
    EXPECT_STREQ(TQTimestamp(1950, 1, 2, 3, 4, 5, 0).asString(nullptr), "1950-01-02-03.04.05.000000");
}

// The standard form, written digit by digit, reads as the same pattern
// given explicitly, down to years of other than four digits, nanoseconds
// out of range and separators the pattern itself would read.
TEST(TQTimestamp, StandardFormIsTheExplicitPattern) {
    struct Case { int year, month, day, hours, minutes, seconds, nanos; char separator; };
    const Case cases[] = {
        {2004, 2, 29, 10, 11, 12, 5000, '-'},     {1950, 1, 2, 3, 4, 5, 0, '-'},
        {2050, 12, 31, 23, 59, 59, 999999999, ' '}, {1000, 1, 1, 0, 0, 0, 1000, 'T'},
        {9999, 6, 15, 12, 30, 45, 123456789, '-'},  {999, 3, 4, 5, 6, 7, 1000, '-'},
        {10000, 3, 4, 5, 6, 7, 1000, '-'},          {2004, 2, 29, 10, 11, 12, -1, '-'},
        {2004, 2, 29, 10, 11, 12, 1000000000, '-'}, {2004, 2, 29, 10, 11, 12, 999, '%'},
        {2004, 2, 29, 10, 11, 12, 999, '\0'},
    };
    for (const Case& c : cases) {
        TQTimestamp t(c.year, c.month, c.day, c.hours, c.minutes, c.seconds, 0, -1, c.separator);
        // The nanoseconds go in through the setter, after the constructor was given 0, so that the
        // values -1 and 1000000000 reach the printing code.
        t.setNanos(c.nanos);
        char pattern[] = "%Y-%m-%d-%H.%M.%S";
        // "%Y-%m-%d" fills positions 0 to 7, so 8 is the separator. A '%' there joins the one
        // before H into "%%", which prints a percent sign and a plain H; a NUL ends the pattern
        // after the date. The standard form must give the same results.
        pattern[8] = c.separator;
        const std::string explicitForm(static_cast<const char*>(t.asString(pattern)));
        EXPECT_EQ(std::string(static_cast<const char*>(t.asString(nullptr))), explicitForm)
            << c.year << " " << c.nanos << " " << static_cast<int>(c.separator);
    }
}

TEST(TQTimestamp, EqualityTakesEveryPartAndTheSeparator) {
    const TQTimestamp a(2004, 2, 29, 10, 11, 12, 1000, -1, '-');
    TQTimestamp b(a);
    EXPECT_TRUE(a == b);
    b.setDateTimeSeparator(' ');
    EXPECT_TRUE(a != b);
    // Assigning takes the separator back from `a`, so the next inequality can come from the
    // nanoseconds alone.
    b = a;
    b.setNanos(2000);
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(a != TQTimestamp(2004, 2, 29, 10, 11, 13, 1000, -1, '-'));
    // The text's last fraction digit is one microsecond, the same 1000 nanoseconds that were given
    // to `a`.
    EXPECT_TRUE(a == TQTimestamp("2004-02-29-10.11.12.000001"));
    const TQTimestamp now;
    // A timestamp of the present moment carries no fraction and gets the dash as separator.
    EXPECT_EQ(now.getNanos(), 0);
    EXPECT_EQ(now.getDateTimeSeparator(), '-');
}

// A new TZ setting governs the dates made after it, as the runtime's own
// conversion would, even for parts converted before under another zone.
TEST(TQDate, FollowsAChangedZoneSetting) {
    const TQDate eastern(2004, 7, 1);
    EXPECT_STREQ(eastern.asString("%H:%M"), "00:00");
    // No tzset follows, so the library itself has to notice the new setting at the next
    // conversion.
    setenv("TZ", "UTC0", 1);
    const TQDate utc(2004, 7, 1);
    const TQTimestamp noon(2004, 7, 1, 12, 0, 0, 0);
    EXPECT_STREQ(utc.asString("%H:%M"), "00:00");
    // A date holds a moment, and printing converts it under the zone now in force. Midnight on 1
    // July in the eastern zone, four hours behind UTC in summer, is 04:00 UTC.
    EXPECT_STREQ(eastern.asString("%Y-%m-%d %H:%M"), "2004-07-01 04:00");
    setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
    const TQDate again(2004, 7, 1);
    EXPECT_STREQ(again.asString("%H:%M"), "00:00");
    // Going back, midnight UTC is 20:00 of the evening before, and the noon below is 08:00.
    EXPECT_STREQ(utc.asString("%Y-%m-%d %H:%M"), "2004-06-30 20:00");
    EXPECT_STREQ(noon.asString(), "2004-07-01-08.00.00.000000");
}

// The setting is followed however the environment changes: replaced,
// removed and added again at the end, given as a string of the caller's
// and that string changed in place, and with other entries coming and
// going around it.
TEST(TQDate, FollowsTheZoneSettingHoweverTheEnvironmentChanges) {
    // putenv places this very array in the environment instead of a copy, so it must outlive the
    // call. Static storage also lets the lambdas below name it without a capture, which they need
    // to convert to plain function pointers.
    static char given[] = "TZ=JST-9";
    const TQDate eastern(2004, 7, 1);
    struct Step {
        const char* what;
        void (*change)();
        const char* easternMidnight;  // the Eastern midnight as the zone now in force shows it
    };
    // The steps depend on their order, as each starts from the environment the one before it left.
    // The expected times are one moment seen from each zone: 00:00 in the eastern summer, 04:00 in
    // UTC and 13:00 nine hours east of it.
    const Step steps[] = {
        {"replaced", [] { setenv("TZ", "UTC0", 1); }, "2004-07-01 04:00"},
        {"removed, then added at the end",
         [] {
             unsetenv("TZ");
             // The extra entry goes in while TZ is absent, so that TZ is added after it and no
             // longer sits where it was.
             setenv("VLO_ZONE_TEST_A", "1", 1);
             setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
         },
         "2004-07-01 00:00"},
        {"an entry before it removed", [] { unsetenv("VLO_ZONE_TEST_A"); setenv("TZ", "UTC0", 1); },
         "2004-07-01 04:00"},
        {"given as the caller's string", [] { putenv(given); }, "2004-07-01 13:00"},
        {"that string changed in place", [] { std::snprintf(given, sizeof given, "TZ=UTC0"); },
         "2004-07-01 04:00"},
        {"removed and another entry added in its place",
         [] {
             unsetenv("TZ");
             setenv("VLO_ZONE_TEST_B", "1", 1);
             // Making a date here forces a conversion while TZ is absent, so that state is seen
             // before the next setting arrives.
             const TQDate unset(2004, 7, 1);  // converts with no setting at all
             unsetenv("VLO_ZONE_TEST_B");
             setenv("TZ", "JST-9", 1);
         },
         "2004-07-01 13:00"},
        {"back", [] { setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1); }, "2004-07-01 00:00"},
    };
    for (const Step& step : steps) {
        step.change();
        // Built before `eastern` is printed, so making a date, and not just printing one, must
        // notice the change.
        const TQDate made(2004, 7, 1);  // the first conversion after the change
        EXPECT_STREQ(eastern.asString("%Y-%m-%d %H:%M"), step.easternMidnight) << step.what;
        EXPECT_STREQ(made.asString("%H:%M"), "00:00") << step.what;
    }
    unsetenv("VLO_ZONE_TEST_B");
}
