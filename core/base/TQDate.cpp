#include "TQDate.h"

#include <cstdlib>
#include <cstring>
#include <ostream>
#include <stdexcept>

#include "PCalendar.h"
#include "PThrow.h"

namespace {

bool _isLeap(long year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

}  // namespace

[[gnu::hot]] TQDate::TQDate(int year, int month, int day) : _yearOffset(0), _time(0) {
    _time = _make(year, month, day, _yearOffset);
}

TQDate::TQDate(Month month, int day, int year) : _yearOffset(0), _time(0) {
    _time = _make(year, month, day, _yearOffset);
}

TQDate::TQDate(int day, Month month, int year) : _yearOffset(0), _time(0) {
    _time = _make(year, month, day, _yearOffset);
}

TQDate::TQDate() : _yearOffset(0), _time(0) {
    time_t clock = time(nullptr);
    const struct tm now = PCalendar::breakDown(clock);
    const int year = now.tm_year + 1900;
    if (year < PCalendar::kFirstYear || year > PCalendar::kLastYear) {
        int calendarYear = 0;
        PCalendar::splitYear(year, calendarYear, _yearOffset);
        clock = PCalendar::makeLocal(calendarYear, now.tm_mon + 1, now.tm_mday, now.tm_hour,
                                     now.tm_min, now.tm_sec, -1);
    }
    _time = clock;
}

TQDate::TQDate(const char* text) : _yearOffset(0), _time(0) {
    const TQDate parsed = fromString(text);
    _time = _make(parsed.getYear(), parsed.getMonth(), parsed.getDay(), _yearOffset);
}

TQDate::TQDate(const TQDate& other) : _yearOffset(other._yearOffset), _time(other._time) {}

TQDate& TQDate::operator=(const TQDate& other) {
    if (this != &other) {
        _yearOffset = other._yearOffset;
        _time = other._time;
    }
    return *this;
}

[[gnu::hot]] TQDate::~TQDate() {}

[[gnu::hot]] time_t TQDate::_make(int year, int month, int day, int& yearOffset) {
    int calendarYear = 0;
    PCalendar::splitYear(year, calendarYear, yearOffset);
    return PCalendar::makeLocal(calendarYear, month, day, 0, 0, 0, -1);
}

TQDate TQDate::fromString(const char* text) {
    static const char* const kFunction = "TQDate::fromString";
    if (!text) throwUsageError(303, kFunction, ": Date null ");
    int year = 0, month = 0, day = 0;
    if (!PCalendar::threeFields(text, '-', year, month, day) || month < 1 || month > 12 || day < 1 || day > 31)
        throwUsageError(303, kFunction, TQString(": Date :") + text);
    return TQDate(year, month, day);
}

int TQDate::operator==(const TQDate& other) const {
    return getYear() == other.getYear() && getMonth() == other.getMonth() && getDay() == other.getDay();
}

int TQDate::operator!=(const TQDate& other) const { return !(*this == other); }

TQString TQDate::asString(const char* format) const {
    return PCalendar::format(_time, _yearOffset, format ? format : "%Y-%m-%d");
}

int TQDate::getYear() const { return PCalendar::breakDown(_time).tm_year + 1900 + _yearOffset; }

int TQDate::getMonth() const { return PCalendar::breakDown(_time).tm_mon + 1; }

int TQDate::getDay() const { return PCalendar::breakDown(_time).tm_mday; }

int TQDate::getDayOfYear() const {
    // Counted in the date's own year: the calendar time of a year outside
    // the range lies in a leap year that the real year may not be.
    static const int kDaysBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const struct tm parts = PCalendar::breakDown(_time);
    const long year = static_cast<long>(parts.tm_year) + 1900 + _yearOffset;
    return kDaysBefore[parts.tm_mon] + parts.tm_mday + (parts.tm_mon > 1 && _isLeap(year) ? 1 : 0);
}

void TQDate::addDaysToCurrentDate(int days) const {
    if (_yearOffset != 0) return;
    struct tm parts = PCalendar::breakDown(_time);
    const long long day = static_cast<long long>(parts.tm_mday) + days;
    if (day > 0x7fffffff || day < -0x7fffffff) throw std::invalid_argument("date out of range");
    // Through the broken-down time, so that a day across a daylight-saving
    // change keeps its time of day.
    _time = PCalendar::makeLocal(parts.tm_year + 1900, parts.tm_mon + 1, static_cast<int>(day),
                                  parts.tm_hour, parts.tm_min, parts.tm_sec, -1);
}

std::ostream& operator<<(std::ostream& out, const TQDate& date) {
    return out << static_cast<const char*>(date.asString("%Y-%m-%d"));
}
