/*
 * Converts between time_t and local calendar fields and formats the result, while letting a year
 * lie outside kFirstYear to kLastYear. Such a year is carried as the nearest calendar year plus an
 * offset: makeLocal can work on the first, and format adds the second back just before printing. A
 * failed conversion throws std::invalid_argument.
 */
#include "PCalendar.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace PCalendar {

// The sum calendarYear + offset equals year in every branch; the offset is positive past kLastYear
// and negative before kFirstYear.
void splitYear(int year, int& calendarYear, int& offset) {
    if (year > kLastYear) {
        calendarYear = kLastYear;
        offset = year - kLastYear;
    } else if (year < kFirstYear) {
        calendarYear = kFirstYear;
        offset = year - kFirstYear;
    } else {
        calendarYear = year;
        offset = 0;
    }
}

time_t makeLocal(int year, int month, int day, int hours, int minutes, int seconds,
                 int daylightSaving) {
    struct tm parts;
    std::memset(&parts, 0, sizeof(parts));
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hours;
    parts.tm_min = minutes;
    parts.tm_sec = seconds;
    parts.tm_isdst = daylightSaving;
    // mktime also answers -1 for the valid time one second before the epoch, so errno is cleared
    // first to tell that apart from a failure.
    errno = 0;
    const time_t result = mktime(&parts);
    if (result == static_cast<time_t>(-1) && errno != 0)
        throw std::invalid_argument("local time conversion failed");
    return result;
}

struct tm breakDown(time_t time) {
    struct tm parts;
    std::memset(&parts, 0, sizeof(parts));
    if (!localtime_r(&time, &parts)) throw std::invalid_argument("local time conversion failed");
    return parts;
}

TQString format(time_t time, int yearOffset, const char* format) {
    const struct tm local = breakDown(time);
    struct tm parts;
    std::memset(&parts, 0, sizeof(parts));
    parts.tm_sec = local.tm_sec;
    parts.tm_min = local.tm_min;
    parts.tm_hour = local.tm_hour;
    parts.tm_mday = local.tm_mday;
    parts.tm_mon = local.tm_mon;
    parts.tm_year = local.tm_year + yearOffset;
    parts.tm_wday = -1;
    parts.tm_yday = -1;
    parts.tm_isdst = -1;
    if (!format || !*format) return TQString();
    // strftime answers 0 both for no room and for an empty result; the room
    // grows until the text fits or no directive could need more.
    const size_t limit = 256 + 64 * std::strlen(format);
    // For the format "%Y" the limit is 256 + 64 * 2 = 384, so rooms of 64, 128 and 256 are tried.
    // A result that really is empty goes through all of them.
    for (size_t room = 64; room <= limit; room *= 2) {
        std::vector<char> buffer(room);
        const size_t length = strftime(buffer.data(), room, format, &parts);
        if (length > 0) return TQString(buffer.data(), static_cast<unsigned long>(length));
    }
    return TQString();
}

long findBeforeLast(const char* text, long length, char c, long from) {
    for (long i = from; i < length - 1; ++i)
        if (text[i] == c) return i;
    return -1;
}

}  // namespace PCalendar
