/*
 * Wraps the driver's date, time and timestamp objects: each wrapper gets its object from the
 * connection, deletes it in its destructor and turns its fields into text on request. The text
 * methods read the fields from the driver at each call, so they show the value held at that
 * moment. Timestamp text takes one of two paths: the standard form is written by writeStandard,
 * other formats go through the printf family.
 */
#include "KYTDateTime.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace KYT {

// The format is the caller's own constant text, never outside input.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"

namespace {

// The form nearly every caller asks for. It is written digit by digit, the
// same text as the format gives: a format pass per value was the largest
// single cost of a listed row that carries a few timestamps.
constexpr const char* kStandardForm = "%4.4d-%2.2d-%2.2d-%2.2d.%2.2d.%2.2d.%6.6d";

// `value` as "%<least>.<least>d" writes it: a minus sign for a negative
// value, then at least `least` digits, zeros in front.
char* writeDigits(char* out, int value, int least) {
    // The subtraction is done unsigned because negating the smallest int would overflow:
    // -2147483648 gives magnitude 2147483648.
    const unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value) : value;
    if (value < 0) *out++ = '-';
    char digits[24];
    const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, magnitude);
    const long count = written.ptr - digits;
    // The minimum counts digits only, not the sign: -5 with least 4 becomes "-0005". A value with
    // more digits than least is written whole, so 123 with least 2 stays "123".
    for (long pad = count; pad < least; ++pad) *out++ = '0';
    std::memcpy(out, digits, static_cast<size_t>(count));
    return out + count;
}

// The standard form into `text` (room for 80 bytes), terminated; answers
// its length.
int writeStandard(char* text, int year, unsigned int month, unsigned int day, unsigned int hour, unsigned int minute,
                  unsigned int second, unsigned int fraction) {
    // With fields in their usual ranges the text has 4 + 5 * 2 + 6 digits and 6 separators, 26
    // characters before the terminator.
    char* at = writeDigits(text, year, 4);
    *at++ = '-';
    // The casts to int match what the sprintf path passes for %d, so both paths see the same
    // number.
    at = writeDigits(at, static_cast<int>(month), 2);
    *at++ = '-';
    at = writeDigits(at, static_cast<int>(day), 2);
    *at++ = '-';
    at = writeDigits(at, static_cast<int>(hour), 2);
    *at++ = '.';
    at = writeDigits(at, static_cast<int>(minute), 2);
    *at++ = '.';
    at = writeDigits(at, static_cast<int>(second), 2);
    *at++ = '.';
    at = writeDigits(at, static_cast<int>(fraction), 6);
    *at = '\0';
    return static_cast<int>(at - text);
}

}  // namespace

// On a disconnected connection _requireDriver throws before createDate is reached, so no half-made
// Date is left to destroy.
Date::Date(Connection& connection) : _date(connection._requireDriver("KYT::Date::Date")->createDate()) {}
Date::~Date() { delete _date; }

void Date::getDate(int& year, unsigned int& month, unsigned int& day, unsigned int& hour, unsigned int& minute,
                   unsigned int& second) const {
    _date->getDate(year, month, day, hour, minute, second);
}

void Date::getDateString(char* buffer, char* format) {
    int year = 0;
    unsigned int month = 0, day = 0, hour = 0, minute = 0, second = 0;
    _date->getDate(year, month, day, hour, minute, second);
    // The format must take its integers in the order year, month, day, and the caller's buffer
    // must hold the whole result: "%4.4d-%2.2d-%2.2d" needs 11 bytes for a four-digit year.
    std::sprintf(buffer, format, year, static_cast<int>(month), static_cast<int>(day));
}

void Date::getTimeString(char* buffer, char* format) {
    int year = 0;
    unsigned int month = 0, day = 0, hour = 0, minute = 0, second = 0;
    _date->getDate(year, month, day, hour, minute, second);
    std::sprintf(buffer, format, static_cast<int>(hour), static_cast<int>(minute), static_cast<int>(second));
}

// The wrapper keeps ownership: the pointer is for handing to driver operations and dies with this
// object.
IDate* Date::_driverDate() const { return _date; }

Time::Time(Connection& connection) : _time(connection._requireDriver("KYT::Time::Time")->createTime()) {}
Time::~Time() { delete _time; }

void Time::setTime(unsigned int hour, unsigned int minute, unsigned int second) {
    _time->setTime(hour, minute, second);
}
void Time::getTime(unsigned int& hour, unsigned int& minute, unsigned int& second) {
    _time->getTime(hour, minute, second);
}
void Time::getTimeString(char* buffer, char* format) {
    unsigned int hour = 0, minute = 0, second = 0;
    _time->getTime(hour, minute, second);
    std::sprintf(buffer, format, static_cast<int>(hour), static_cast<int>(minute), static_cast<int>(second));
}

ITime* Time::_driverTime() const { return _time; }

Timestamp::Timestamp(Connection& connection) : _timestamp(connection._requireDriver("KYT::Timestamp::Timestamp")->createTimestamp()) {}
Timestamp::~Timestamp() { delete _timestamp; }

void Timestamp::getTimestampString(char* buffer, char* format) {
    int year = 0;
    unsigned int month = 0, day = 0, hour = 0, minute = 0, second = 0, fraction = 0;
    _timestamp->getTimestamp(year, month, day, hour, minute, second, fraction);
    // The text of the format is compared, not its address, so a caller's own copy of the standard
    // form also takes the short path. An equivalent spelling such as "%04d" in place of "%4.4d"
    // goes to sprintf and gives the same result.
    if (std::strcmp(format, kStandardForm) == 0) {
        char text[80];
        const int length = writeStandard(text, year, month, day, hour, minute, second, fraction);
        // The extra byte carries the terminator, so the caller's buffer needs 27 bytes for an
        // ordinary timestamp.
        std::memcpy(buffer, text, static_cast<size_t>(length) + 1);
        return;
    }
    std::sprintf(buffer, format, year, static_cast<int>(month), static_cast<int>(day), static_cast<int>(hour),
                 static_cast<int>(minute), static_cast<int>(second), static_cast<int>(fraction));
}

int Timestamp::getTimestampString(char* buffer, unsigned long size, const char* format) {
    int year = 0;
    unsigned int month = 0, day = 0, hour = 0, minute = 0, second = 0, fraction = 0;
    _timestamp->getTimestamp(year, month, day, hour, minute, second, fraction);
    if (std::strcmp(format, kStandardForm) == 0) {
        char text[80];
        const int length = writeStandard(text, year, month, day, hour, minute, second, fraction);
        // With size 0 nothing is written, not even a terminator, and the full length is still
        // answered.
        if (size != 0) {
            // One byte is held back for the terminator. For "2024-03-15-09.05.07.000120" and size
            // 11, kept is min(26, 10) = 10: the buffer gets "2024-03-15" and the answer is 26. A
            // result of size or more therefore means the text was cut.
            const size_t kept = std::min<size_t>(static_cast<size_t>(length), size - 1);
            std::memcpy(buffer, text, kept);
            buffer[kept] = '\0';
        }
        return length;
    }
    return std::snprintf(buffer, size, format, year, static_cast<int>(month), static_cast<int>(day),
                         static_cast<int>(hour), static_cast<int>(minute), static_cast<int>(second),
                         static_cast<int>(fraction));
}

ITimestamp* Timestamp::_driverTimestamp() const { return _timestamp; }

#pragma GCC diagnostic pop

}  // namespace KYT
