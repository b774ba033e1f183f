/*
 * Stores a local date and time as a calendar time plus a year offset, with nanoseconds and the
 * date-time separator kept beside it. Construction from parts splits the year so that the calendar
 * time stays within the supported years, and getYear adds the offset back. Parsing checks the text
 * from left to right and hands the parts to that constructor. Output has a quick path for the
 * standard form and a general one through a format pattern. The stored time and the offset only
 * make sense together, so code that sets one must set the other.
 */
#include "TQTimestamp.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>

#include "PCalendar.h"
#include "PThrow.h"

namespace {

// Returns the calendar time and hands back through yearOffset what must be added to its year to
// get the real one. The caller has to store both.
time_t _make(int year, int month, int day, int hours, int minutes, int seconds, int daylightSaving,
             int& yearOffset) {
    int calendarYear = 0;
    PCalendar::splitYear(year, calendarYear, yearOffset);
    return PCalendar::makeLocal(calendarYear, month, day, hours, minutes, seconds, daylightSaving);
}

// The fraction after the third "." in microseconds. A fraction of fewer
// than six digits is completed with zeros (".5" is half a second), as its
// digits are read left to right.
int _microseconds(const char* fraction) {
    // atoi skips leading spaces and one sign by itself, so the digit count has to start after them
    // too. Otherwise " 5" would count no digits and stay 5 instead of becoming 500000.
    const char* digits = fraction;
    while (std::isspace(static_cast<unsigned char>(*digits))) ++digits;
    if (*digits == '+' || *digits == '-') ++digits;
    int count = 0;
    while (count < 6 && std::isdigit(static_cast<unsigned char>(digits[count]))) ++count;
    int value = std::atoi(fraction);
    // For "25" the count is 2 and four multiplications turn 25 into 250000. A minus sign survives
    // as a negative value, which fromString rejects.
    if (count >= 1 && count < 6)
        for (int i = count; i < 6; ++i) value *= 10;
    return value;
}

}  // namespace

TQTimestamp::TQTimestamp(int year, int month, int day, int hours, int minutes, int seconds,
                         int nanos, int daylightSaving, char separator)
    : _nanos(nanos), _yearOffset(0), _time(0), _separator(separator) {
    _time = _make(year, month, day, hours, minutes, seconds, daylightSaving, _yearOffset);
}

TQTimestamp::TQTimestamp() : _nanos(0), _yearOffset(0), _time(0), _separator('-') {
    time_t clock = time(nullptr);
    const struct tm now = PCalendar::breakDown(clock);
    const int year = now.tm_year + 1900;
    // Within the supported years the clock value is stored untouched with offset 0; only a year
    // outside them needs splitting.
    if (year < PCalendar::kFirstYear || year > PCalendar::kLastYear)
        clock = _make(year, now.tm_mon + 1, now.tm_mday, now.tm_hour, now.tm_min, now.tm_sec, -1,
                      _yearOffset);
    _time = clock;
}

TQTimestamp::TQTimestamp(const char* text) : _nanos(0), _yearOffset(0), _time(0), _separator('-') {
    const TQTimestamp parsed = fromString(text);
    _nanos = parsed._nanos;
    _separator = parsed._separator;
    // The parts of the parsed time, broken down once rather than once per
    // part (each getter converts the whole time again).
    const struct tm local = PCalendar::breakDown(parsed._time);
    // Carrying can move the parsed time into another year after its year was split:
    // "2036-12-31-24.00.00" lands in 2037 with offset 0. Adding the offset back and splitting
    // again gives an offset that fits the carried year.
    _time = _make(local.tm_year + 1900 + parsed._yearOffset, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                  local.tm_min, local.tm_sec, -1, _yearOffset);
}

TQTimestamp::TQTimestamp(const TQTimestamp& other)
    : _nanos(other._nanos),
      _yearOffset(other._yearOffset),
      _time(other._time),
      _separator(other._separator) {}

TQTimestamp& TQTimestamp::operator=(const TQTimestamp& other) {
    if (this != &other) {
        _nanos = other._nanos;
        _yearOffset = other._yearOffset;
        _time = other._time;
        _separator = other._separator;
    }
    return *this;
}

TQTimestamp::~TQTimestamp() {}

TQTimestamp TQTimestamp::fromString(const char* text) {
    static const char* const kFunction = "TQTimestamp::fromString";
    if (!text) throwUsageError(303, kFunction, ": Timestamp null ");
    const long length = static_cast<long>(std::strlen(text));
    auto reject = [&]() {
        throwUsageError(303, kFunction, TQString(": Timestamp : ") + text);
    };
    // Nineteen is the length of the full form without a fraction, as in "1997-03-05-12.30.45".
    // Shorter parts pass only if the whole text still reaches it.
    if (length < 19) reject();
    const long last = length - 1;
    const long dash1 = PCalendar::findBeforeLast(text, length, '-', 0);
    if (dash1 < 0) reject();
    const int year = std::atoi(text);
    const long dash2 = PCalendar::findBeforeLast(text, length, '-', dash1 + 1);
    if (dash2 < 0) reject();
    const int month = std::atoi(text + dash1 + 1);
    // The day has at most two digits; the character after them separates
    // date and time, whatever it is.
    long at = dash2 + 1;
    for (int skipped = 0; skipped < 2 && std::isdigit(static_cast<unsigned char>(text[at])); ++skipped) ++at;
    if (at >= last || month < 1 || month > 12) reject();
    const char separator = text[at];
    const int day = std::atoi(text + dash2 + 1);
    // Searching starts after the separator, so a "." used as separator is not taken for the one
    // that ends the hours.
    const long dot1 = PCalendar::findBeforeLast(text, length, '.', at + 1);
    if (dot1 < 0 || day < 1 || day > 31) reject();
    const int hours = std::atoi(text + at + 1);
    const long dot2 = PCalendar::findBeforeLast(text, length, '.', dot1 + 1);
    if (dot2 < 0 || hours < 0 || hours > 24) reject();
    const int minutes = std::atoi(text + dot1 + 1);
    if (minutes < 0 || minutes > 60) reject();
    const long dot3 = PCalendar::findBeforeLast(text, length, '.', dot2 + 1);
    const int seconds = std::atoi(text + dot2 + 1);
    if (seconds < 0 || seconds > 60) reject();
    int nanos = 0;
    // The third dot is optional; without it the nanoseconds stay 0.
    if (dot3 >= 0) {
        const int fraction = _microseconds(text + dot3 + 1);
        if (fraction < 0 || fraction > 999999) reject();
        nanos = fraction * 1000;
    }
    // The checks do not know month lengths, so the constructor's carrying settles the rest: 31
    // February 1997 becomes 3 March.
    return TQTimestamp(year, month, day, hours, minutes, seconds, nanos, -1, separator);
}

// The year is compared with its offset included, since equal calendar times may stand for
// different years. Two timestamps of the same moment still differ if their separators do.
int TQTimestamp::operator==(const TQTimestamp& other) const {
    return getYear() == other.getYear() && getMonth() == other.getMonth() &&
           getDay() == other.getDay() && getHours() == other.getHours() &&
           getMinutes() == other.getMinutes() && getSeconds() == other.getSeconds() &&
           _nanos == other._nanos && _separator == other._separator;
}

int TQTimestamp::operator!=(const TQTimestamp& other) const { return !(*this == other); }

namespace {

// Writes exactly two characters for a value from 0 to 99 and returns the position after them, so
// calls can be nested to write longer numbers.
char* twoDigits(char* out, int value) {
    out[0] = static_cast<char>('0' + value / 10);
    out[1] = static_cast<char>('0' + value % 10);
    return out + 2;
}

}  // namespace

TQString TQTimestamp::asString(const char* format) const {
    // The standard form is written digit by digit: every part a find reads
    // brings its time stamps in it. A year of other than four digits,
    // nanoseconds out of their range or a separator the general path reads
    // as part of its pattern take that path.
    if (format == nullptr && _nanos >= 0 && _nanos <= 999999999 && _separator != '%' && _separator != '\0') {
        const struct tm local = PCalendar::breakDown(_time);
        const int year = local.tm_year + _yearOffset + 1900;
        if (year >= 1000 && year <= 9999) {
            // Nineteen characters of date and time, a dot and six digits fill the buffer exactly.
            // There is no room for a NUL, so the length is passed to the string.
            char text[26];
            char* out = twoDigits(twoDigits(text, year / 100), year % 100);
            *out++ = '-';
            out = twoDigits(out, local.tm_mon + 1);
            *out++ = '-';
            out = twoDigits(out, local.tm_mday);
            *out++ = _separator;
            out = twoDigits(out, local.tm_hour);
            *out++ = '.';
            out = twoDigits(out, local.tm_min);
            *out++ = '.';
            out = twoDigits(out, local.tm_sec);
            *out++ = '.';
            const int micros = _nanos / 1000;
            // For 123456789 nanoseconds, micros is 123456 and is written as the pairs 12, 34 and
            // 56; the last three digits are dropped, not rounded.
            out = twoDigits(twoDigits(twoDigits(out, micros / 10000), micros / 100 % 100), micros % 100);
            return TQString(text, static_cast<unsigned long>(out - text));
        }
    }
    char standard[] = "%Y-%m-%d-%H.%M.%S";
    // Index 8 is the "-" between "%d" and "%H".
    standard[8] = _separator;
    TQString text = PCalendar::format(_time, _yearOffset, format ? format : standard);
    // Nine digits of nanoseconds, of which the first six are written.
    char nanos[24];
    snprintf(nanos, sizeof(nanos), "%09d", _nanos);
    nanos[6] = '\0';
    text += ".";
    text += nanos;
    return text;
}

int TQTimestamp::getYear() const { return PCalendar::breakDown(_time).tm_year + 1900 + _yearOffset; }

int TQTimestamp::getMonth() const { return PCalendar::breakDown(_time).tm_mon + 1; }

int TQTimestamp::getDay() const { return PCalendar::breakDown(_time).tm_mday; }

int TQTimestamp::getHours() const { return PCalendar::breakDown(_time).tm_hour; }

int TQTimestamp::getMinutes() const { return PCalendar::breakDown(_time).tm_min; }

int TQTimestamp::getSeconds() const { return PCalendar::breakDown(_time).tm_sec; }

int TQTimestamp::getNanos() const { return _nanos; }

// The value is stored unchecked and never carries into the seconds; asString sends one outside 0
// to 999999999 down its general path.
void TQTimestamp::setNanos(int nanos) { _nanos = nanos; }

char TQTimestamp::getDateTimeSeparator() const { return _separator; }

void TQTimestamp::setDateTimeSeparator(char separator) { _separator = separator; }

std::ostream& operator<<(std::ostream& out, const TQTimestamp& timestamp) {
    // The temporary string lives until the end of the full expression, so its text is still valid
    // while it is written.
    return out << static_cast<const char*>(timestamp.asString());
}
