#pragma once
#include <ctime>
#include <iosfwd>

#include "TQString.h"
#include "vloexport.h"

// A time of day in local time. The text form is "%H.%M.%S". The value is a
// calendar time on 1 January 1997 of which only the clock is read.
class VLO_EXPORT TQTime {
public:
    // Out-of-range parts carry over (24:00:00 is 00:00:00, 60 minutes add
    // an hour). `daylightSaving` is the local-time conversion's flag; -1 lets
    // it decide.
    TQTime(int hours, int minutes, int seconds, int daylightSaving = -1);
    // Now, from the local clock.
    TQTime();
    // Parses `text` as fromString does.
    TQTime(const char* text);
    TQTime(const TQTime& other);
    TQTime& operator=(const TQTime& other);
    virtual ~TQTime();

    // Reads "hours.minutes.seconds": hours 0 to 24, minutes and seconds 0 to
    // 60. Anything else raises TQUsageError 303.
    static TQTime fromString(const char* text);

    int operator==(const TQTime& other) const;
    int operator!=(const TQTime& other) const;

    // The text through strftime; a null format means "%H.%M.%S".
    TQString asString(const char* format = nullptr) const;

    int getHours() const;
    int getMinutes() const;
    int getSeconds() const;

private:
    time_t _time;
};

VLO_EXPORT std::ostream& operator<<(std::ostream& out, const TQTime& time);
