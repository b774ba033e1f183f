#pragma once
#include <ctime>

#include "TQString.h"

// Local calendar time shared by TQDate, TQTime and TQTimestamp; internal to
// the core library. Calendar times are kept within the years 1972 to 2036,
// which every local-time conversion represents; a year outside that range
// is carried as an offset from 1972 or 2036, both leap years, so that
// 29 February stays valid in every year.
namespace PCalendar {

constexpr int kFirstYear = 1972;
constexpr int kLastYear = 2036;

// Splits `year` into the year the calendar time is built in and the offset
// that is added back when the year is read.
void splitYear(int year, int& calendarYear, int& offset);

// The local calendar time of the parts; out-of-range parts carry into the
// neighbouring unit. `daylightSaving` is the runtime library's flag (-1 lets
// it decide). A time the library cannot represent raises
// std::invalid_argument.
time_t makeLocal(int year, int month, int day, int hours, int minutes, int seconds,
                 int daylightSaving);

// The local broken-down time of a calendar time.
struct tm breakDown(time_t time);

// `time` formatted through strftime: the broken-down time carries the parts
// and the year with `yearOffset`, while weekday, day of the year and the
// daylight-saving flag are -1, so only directives that need neither give
// meaningful text. The text is not cut to a fixed buffer.
TQString format(time_t time, int yearOffset, const char* format);

// The position of the first `c` at or after `from` that lies before the last
// character of the text (a separator there does not count); -1 when none.
long findBeforeLast(const char* text, long length, char c, long from);

// The numbers of a text of three fields "a<c>b<c>c" (each read as atoi
// reads it): false, with b and c untouched, when the text has no two
// separators before its last character.
bool threeFields(const char* text, char c, int& a, int& b, int& third);

}  // namespace PCalendar
