/*
 * Turns the client's date, time and timestamp structures, held as raw bytes, into separate
 * numbers. Each holder allocates its buffer when constructed and frees it when destroyed. The
 * getters read the buffer alone and do not consult the indicator, so a null value cannot be told
 * from their results.
 */
#include "PTabraDateTime.h"

#include <cstring>

namespace KYT {

// The getters copy a whole structure out of the buffer, so a shorter buffer would be read past its
// end.
static_assert(sizeof(DATE_STRUCT) <= size_t(PTabraDate::BUFFER_LENGTH));
static_assert(sizeof(TIME_STRUCT) <= size_t(PTabraTime::BUFFER_LENGTH));
static_assert(sizeof(TIMESTAMP_STRUCT) <= size_t(PTabraTimestamp::BUFFER_LENGTH));

// The trailing () zeroes the buffer, so getDate before any fetch gives zeros, not stray bytes.
PTabraDate::PTabraDate() : _buffer(new char[BUFFER_LENGTH]()), _indicator(0), _bufferLength(BUFFER_LENGTH) {}
PTabraDate::~PTabraDate() { delete[] _buffer; }
void PTabraDate::setDate(int, unsigned int, unsigned int, unsigned int, unsigned int, unsigned int) {}
void PTabraDate::getDate(int& year, unsigned int& month, unsigned int& day, unsigned int& hour, unsigned int& minute,
                         unsigned int& second) {
    DATE_STRUCT d;
    // Copied, not cast: a char array may not be read through a structure pointer.
    std::memcpy(&d, _buffer, sizeof d);
    year = d.year;
    month = d.month;
    day = d.day;
    hour = minute = second = 0;
}

PTabraTime::PTabraTime() : _buffer(new char[BUFFER_LENGTH]()), _indicator(0), _bufferLength(BUFFER_LENGTH) {}
PTabraTime::~PTabraTime() { delete[] _buffer; }
void PTabraTime::setTime(unsigned int, unsigned int, unsigned int) {}
void PTabraTime::getTime(unsigned int& hour, unsigned int& minute, unsigned int& second) {
    TIME_STRUCT t;
    std::memcpy(&t, _buffer, sizeof t);
    hour = t.hour;
    minute = t.minute;
    second = t.second;
}

PTabraTimestamp::PTabraTimestamp()
    : _buffer(new char[BUFFER_LENGTH]()), _indicator(0), _bufferLength(BUFFER_LENGTH) {}
PTabraTimestamp::~PTabraTimestamp() { delete[] _buffer; }
void PTabraTimestamp::getTimestamp(int& year, unsigned int& month, unsigned int& day, unsigned int& hour,
                                   unsigned int& minute, unsigned int& second, unsigned int& fraction) {
    TIMESTAMP_STRUCT t;
    std::memcpy(&t, _buffer, sizeof t);
    year = t.year;
    month = t.month;
    day = t.day;
    hour = t.hour;
    minute = t.minute;
    second = t.second;
    // The client counts billionths of a second; callers get millionths, cut off, not rounded:
    // 123456789 becomes 123456.
    fraction = t.fraction / 1000;
}

}  // namespace KYT
