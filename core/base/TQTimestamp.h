#pragma once
#include <ctime>
#include <iosfwd>

#include "TQString.h"
#include "vloexport.h"

// A date and time of day in local time with nanoseconds, of which six digits
// (microseconds) are written: "%Y-%m-%d-%H.%M.%S.ffffff", the "-" between
// date and time being the timestamp's own separator. Years outside 1972 to
// 2036 are carried as an offset, as in TQDate.
class VLO_EXPORT TQTimestamp {
public:
    // Out-of-range parts carry over as the local-time conversion does.
    TQTimestamp(int year, int month, int day, int hours, int minutes, int seconds, int nanos,
                int daylightSaving = -1, char separator = '-');
    // Now, from the local clock; nanoseconds 0, separator "-".
    TQTimestamp();
    // Parses `text` as fromString does.
    TQTimestamp(const char* text);
    TQTimestamp(const TQTimestamp& other);
    TQTimestamp& operator=(const TQTimestamp& other);
    virtual ~TQTimestamp();

    // Reads "year-month-day" + separator + "hours.minutes.seconds", with an
    // optional "." and a fraction of up to six digits (".5" is 500000
    // microseconds); the separator is whatever single character follows the
    // day. Anything else, or a text shorter than 19 characters, raises
    // TQUsageError 303.
    static TQTimestamp fromString(const char* text);

    // Equal when every part, the nanoseconds and the separator are.
    int operator==(const TQTimestamp& other) const;
    int operator!=(const TQTimestamp& other) const;

    // The text through strftime followed by "." and six digits of
    // microseconds, whatever the format; a null format means
    // "%Y-%m-%d-%H.%M.%S" with the separator in place of the middle "-".
    TQString asString(const char* format = nullptr) const;

    int getYear() const;
    int getMonth() const;
    int getDay() const;
    int getHours() const;
    int getMinutes() const;
    int getSeconds() const;
    int getNanos() const;
    void setNanos(int nanos);
    char getDateTimeSeparator() const;
    void setDateTimeSeparator(char separator);

private:
    int _nanos;
    int _yearOffset;
    time_t _time;
    char _separator;
};

VLO_EXPORT std::ostream& operator<<(std::ostream& out, const TQTimestamp& timestamp);
