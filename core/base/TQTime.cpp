/*
 * Keeps a time of day as a calendar time on 1 January 1997 and reads back only its clock part.
 * Construction from parts, from the clock and from text goes through one helper that fixes the
 * date; getters, comparison and output break the stored value down again.
 */
#include "TQTime.h"

#include <cstdlib>
#include <cstring>
#include <ostream>

#include "PCalendar.h"
#include "PThrow.h"

namespace {

time_t _onTheDay(int hours, int minutes, int seconds, int daylightSaving) {
    return PCalendar::makeLocal(1997, 1, 1, hours, minutes, seconds, daylightSaving);
}

}  // namespace

TQTime::TQTime(int hours, int minutes, int seconds, int daylightSaving)
    : _time(_onTheDay(hours, minutes, seconds, daylightSaving)) {}

TQTime::TQTime() : _time(0) {
    const struct tm now = PCalendar::breakDown(time(nullptr));
    _time = _onTheDay(now.tm_hour, now.tm_min, now.tm_sec, -1);
}

TQTime::TQTime(const char* text) : _time(0) {
    // The text "24.00.00" parses to midnight on 2 January. Rebuilding from its parts 0, 0 and 0
    // puts the stored value back on 1 January.
    const TQTime parsed = fromString(text);
    _time = _onTheDay(parsed.getHours(), parsed.getMinutes(), parsed.getSeconds(), -1);
}

TQTime::TQTime(const TQTime& other) : _time(other._time) {}

TQTime& TQTime::operator=(const TQTime& other) {
    if (this != &other) _time = other._time;
    return *this;
}

TQTime::~TQTime() {}

TQTime TQTime::fromString(const char* text) {
    static const char* const kFunction = "TQTime::fromString";
    if (!text) throwUsageError(303, kFunction, ": Time null ");
    int hours = 0, minutes = 0, seconds = 0;
    // The upper bounds are inclusive, so "10.60.00" passes and carries over to 11:00:00.
    if (!PCalendar::threeFields(text, '.', hours, minutes, seconds) || hours < 0 || hours > 24 || minutes < 0 ||
        minutes > 60 || seconds < 0 || seconds > 60)
        throwUsageError(303, kFunction, TQString(": Time :") + text);
    return TQTime(hours, minutes, seconds, -1);
}

// Parts are compared because a carried 24:00:00 lies a day after 00:00:00 in _time, yet both read
// as 0, 0, 0.
int TQTime::operator==(const TQTime& other) const {
    return getHours() == other.getHours() && getMinutes() == other.getMinutes() &&
           getSeconds() == other.getSeconds();
}

int TQTime::operator!=(const TQTime& other) const { return !(*this == other); }

TQString TQTime::asString(const char* format) const {
    return PCalendar::format(_time, 0, format ? format : "%H.%M.%S");
}

int TQTime::getHours() const { return PCalendar::breakDown(_time).tm_hour; }

int TQTime::getMinutes() const { return PCalendar::breakDown(_time).tm_min; }

int TQTime::getSeconds() const { return PCalendar::breakDown(_time).tm_sec; }

std::ostream& operator<<(std::ostream& out, const TQTime& time) {
    return out << static_cast<const char*>(time.asString("%H.%M.%S"));
}
