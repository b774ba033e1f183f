// Timestamps stand for the instants mktime gives their local parts, in zones with and
// without daylight saving, through the changes of offset (the hour that
// does not exist, the hour that comes twice) and at the edges of months.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "TQTimestamp.h"

namespace {

struct tm viaMktime(int year, int month, int day, int hours, int minutes, int seconds) {
    struct tm parts;
    std::memset(&parts, 0, sizeof parts);
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hours;
    parts.tm_min = minutes;
    parts.tm_sec = seconds;
    parts.tm_isdst = -1;
    const time_t time = mktime(&parts);
    struct tm local;
    localtime_r(&time, &local);
    return local;
}

// The local parts of the instant a timestamp stands for, beside mktime's.
void expectSame(int year, int month, int day, int hours, int minutes, int seconds, const char* zone) {
    const struct tm expected = viaMktime(year, month, day, hours, minutes, seconds);
    const TQTimestamp made(year, month, day, hours, minutes, seconds, 0);
    EXPECT_EQ(made.getYear(), expected.tm_year + 1900) << zone << " " << year << "-" << month << "-" << day;
    EXPECT_EQ(made.getMonth(), expected.tm_mon + 1) << zone << " " << year << "-" << month << "-" << day;
    EXPECT_EQ(made.getDay(), expected.tm_mday) << zone << " " << year << "-" << month << "-" << day;
    EXPECT_EQ(made.getHours(), expected.tm_hour) << zone << " " << year << "-" << month << "-" << day << " " << hours;
    EXPECT_EQ(made.getMinutes(), expected.tm_min) << zone << " " << year << "-" << month << "-" << day << " " << hours;
    EXPECT_EQ(made.getSeconds(), expected.tm_sec) << zone;
}

TEST(PCalendar, LocalTimesConvertAsMktimeDoesInEveryZone) {
    const char* zones[] = {"UTC0", "EST5EDT,M3.2.0,M11.1.0", "Europe/Berlin", "Australia/Lord_Howe",
                           "America/Sao_Paulo", "Asia/Kolkata"};
    for (const char* zone : zones) {
        setenv("TZ", zone, 1);
        tzset();
        for (int year : {1972, 1999, 2000, 2023, 2024, 2036})  // the calendar's range
            for (int month = 1; month <= 12; ++month)
                for (int day : {1, 2, 14, 28, 29, 30, 31})
                    for (int hours : {0, 1, 2, 3, 12, 23})
                        for (int minutes : {0, 30, 59}) expectSame(year, month, day, hours, minutes, 7, zone);
    }
    unsetenv("TZ");
    tzset();
}

// Conversions are kept per thread, several to a place: read again, in
// another order and after others pushed them down, more keys than the
// places hold still answer what mktime answers.
TEST(PCalendar, KeptConversionsAnswerAsMktimeDoes) {
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    for (int pass = 0; pass < 3; ++pass)
        for (int year = 1990; year <= 2030; ++year)
            for (int month = 1; month <= 12; ++month)
                for (int day = 1; day <= 28; day += 3) {
                    const int y = pass == 1 ? 2020 - (year - 1990) : year;
                    expectSame(y, month, day, pass == 2 ? 12 : 0, 0, 7, "Europe/Berlin");
                    expectSame(y, month, day, 0, 0, 7, "Europe/Berlin");
                }
    unsetenv("TZ");
    tzset();
}

// Midnights, what every date converts, are kept apart from other times, by
// day and zone: far more days than places, read again in turns and after a
// change of zone (Sao Paulo once began its summer time at midnight, so some
// of its midnights do not exist), still answer what mktime answers.
TEST(PCalendar, KeptMidnightsAnswerAsMktimeDoesAfterZoneChanges) {
    for (int round = 0; round < 2; ++round)
        for (const char* zone : {"Europe/Berlin", "America/Sao_Paulo", "UTC0"}) {
            setenv("TZ", zone, 1);
            tzset();
            for (int pass = 0; pass < 2; ++pass)
                for (int year = 1990; year <= 2030; ++year)
                    for (int month = 1; month <= 12; ++month)
                        for (int day = 1 + pass; day <= 31; day += 2) expectSame(year, month, day, 0, 0, 0, zone);
        }
    unsetenv("TZ");
    tzset();
}

// A column of dates repeats one day row after row: the same day converted
// straight after a change of zone, and again, follows the new zone.
TEST(PCalendar, TheSameDayAfterAZoneChangeFollowsTheNewZone) {
    for (int round = 0; round < 2; ++round)
        for (const char* zone : {"Europe/Berlin", "America/Sao_Paulo", "UTC0", "Asia/Tokyo"}) {
            setenv("TZ", zone, 1);
            tzset();
            for (int again = 0; again < 2; ++again) expectSame(2020, 1, 2, 0, 0, 0, zone);
        }
    unsetenv("TZ");
    tzset();
}

// One instant read again and again, as parts and as text, through changes of
// zone: each reading follows the zone in force, not the one the instant was
// last read under.
TEST(PCalendar, OneInstantReadAgainFollowsEachZone) {
    setenv("TZ", "UTC0", 1);
    tzset();
    const TQTimestamp instant(2024, 7, 1, 12, 0, 0, 0);
    const time_t time = 1719835200;  // 2024-07-01 12:00:00 UTC
    for (int round = 0; round < 2; ++round)
        for (const char* zone : {"Europe/Berlin", "UTC0", "Asia/Kolkata", "Europe/Berlin", "America/Sao_Paulo"}) {
            setenv("TZ", zone, 1);
            tzset();
            struct tm expected;
            localtime_r(&time, &expected);
            char text[96];
            std::snprintf(text, sizeof text, "%04d-%02d-%02d-%02d.%02d.%02d.000000", expected.tm_year + 1900,
                          expected.tm_mon + 1, expected.tm_mday, expected.tm_hour, expected.tm_min, expected.tm_sec);
            for (int again = 0; again < 2; ++again) {
                EXPECT_EQ(instant.getDay(), expected.tm_mday) << zone;
                EXPECT_EQ(instant.getHours(), expected.tm_hour) << zone;
                EXPECT_EQ(instant.getMinutes(), expected.tm_min) << zone;
                EXPECT_STREQ(instant.asString(nullptr), text) << zone;
            }
        }
    unsetenv("TZ");
    tzset();
}

// Parts out of their ranges are carried over as mktime carries them.
TEST(PCalendar, PartsOutOfRangeCarryAsMktimeDoes) {
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    expectSame(2023, 2, 29, 0, 0, 0, "Europe/Berlin");
    expectSame(2024, 13, 1, 0, 0, 0, "Europe/Berlin");
    expectSame(2024, 3, 31, 24, 0, 0, "Europe/Berlin");
    expectSame(2024, 3, 31, 2, 30, 0, "Europe/Berlin");
    expectSame(2024, 10, 27, 2, 30, 0, "Europe/Berlin");
    unsetenv("TZ");
    tzset();
}

}  // namespace
