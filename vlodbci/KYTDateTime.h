#pragma once
// Date, time and timestamp values read from result columns, each owning the
// driver object made by its connection, with text forms written by the
// caller's printf-style format (one integer argument per value).
#include "KYTConnection.h"
#include "KYTDriver.h"
#include "vloexport.h"

namespace KYT {

class VLO_EXPORT Date {
public:
    explicit Date(Connection& connection);
    virtual ~Date();

    void getDate(int& year, unsigned int& month, unsigned int& day, unsigned int& hour, unsigned int& minute,
                 unsigned int& second) const;
    // Year, month, day with `format`, e.g. "%4.4d-%2.2d-%2.2d".
    void getDateString(char* buffer, char* format);
    // Hour, minute, second of the date with `format`.
    void getTimeString(char* buffer, char* format);

    IDate* _driverDate() const;

private:
    Date(const Date&) = delete;
    Date& operator=(const Date&) = delete;
    IDate* _date;
};

class VLO_EXPORT Time {
public:
    explicit Time(Connection& connection);
    virtual ~Time();

    void setTime(unsigned int hour, unsigned int minute, unsigned int second);
    void getTime(unsigned int& hour, unsigned int& minute, unsigned int& second);
    void getTimeString(char* buffer, char* format);

    ITime* _driverTime() const;

private:
    Time(const Time&) = delete;
    Time& operator=(const Time&) = delete;
    ITime* _time;
};

class VLO_EXPORT Timestamp {
public:
    explicit Timestamp(Connection& connection);
    virtual ~Timestamp();

    // Year, month, day, hour, minute, second and microseconds with `format`,
    // e.g. "%4.4d-%2.2d-%2.2d-%2.2d.%2.2d.%2.2d.%6.6d" (27 bytes with the
    // terminator).
    void getTimestampString(char* buffer, char* format);
    // Bounded: writes at most size bytes (terminated) and answers the
    // length the full text has, as snprintf does.
    int getTimestampString(char* buffer, unsigned long size, const char* format);

    ITimestamp* _driverTimestamp() const;

private:
    Timestamp(const Timestamp&);
    Timestamp& operator=(const Timestamp&) = delete;
    ITimestamp* _timestamp;
};

}  // namespace KYT
