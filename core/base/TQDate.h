#pragma once
#include <ctime>
#include <iosfwd>

#include "TQString.h"
#include "vloexport.h"

// A calendar date in local time: attribute values, password expiry dates,
// dates read from relational tables. The text form is "%Y-%m-%d". Years
// outside 1972 to 2036 are carried as an offset from the nearest end of
// that range, so any year can be held.
class VLO_EXPORT TQDate {
public:
    enum Month {
        January = 1, February, March, April, May, June,
        July, August, September, October, November, December
    };

    // Out-of-range parts carry over as the local-time conversion does
    // (31 April is 1 May). The time of day is 00:00:00.
    TQDate(int year, int month, int day);
    TQDate(Month month, int day, int year);
    TQDate(int day, Month month, int year);
    // Today, keeping the current time of day.
    TQDate();
    // Parses `text` as fromString does.
    TQDate(const char* text);
    TQDate(const TQDate& other);
    TQDate& operator=(const TQDate& other);
    virtual ~TQDate();

    // Reads "year-month-day": the month must be 1 to 12 and the day 1 to 31;
    // whatever follows the day's digits is ignored. Anything else raises
    // TQUsageError 303.
    static TQDate fromString(const char* text);

    // Equal when year, month and day are; the time of day is ignored.
    int operator==(const TQDate& other) const;
    int operator!=(const TQDate& other) const;

    // The text through strftime; a null format means "%Y-%m-%d". Directives
    // that need the weekday or the day of the year are not supported.
    TQString asString(const char* format = nullptr) const;

    int getYear() const;
    int getMonth() const;
    int getDay() const;
    // 1 for 1 January, 365 or 366 for 31 December of the date's own year.
    int getDayOfYear() const;

    // Moves the date by `days` calendar days (back for a negative number).
    // A date whose year lies outside 1972 to 2036 is left unchanged.
    void addDaysToCurrentDate(int days) const;

private:
    // The calendar time of a date at 00:00:00, with the year's offset.
    static time_t _make(int year, int month, int day, int& yearOffset);

    int _yearOffset;
    // Held in place; mutable so that a const date can still move.
    mutable time_t _time;
};

VLO_EXPORT std::ostream& operator<<(std::ostream& out, const TQDate& date);
