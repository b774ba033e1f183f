#include "KYTDateTime.h"

#include <cstdio>

namespace KYT {

// The format is the caller's own constant text, never outside input.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"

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
    std::sprintf(buffer, format, year, static_cast<int>(month), static_cast<int>(day));
}

void Date::getTimeString(char* buffer, char* format) {
    int year = 0;
    unsigned int month = 0, day = 0, hour = 0, minute = 0, second = 0;
    _date->getDate(year, month, day, hour, minute, second);
    std::sprintf(buffer, format, static_cast<int>(hour), static_cast<int>(minute), static_cast<int>(second));
}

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
    std::sprintf(buffer, format, year, static_cast<int>(month), static_cast<int>(day), static_cast<int>(hour),
                 static_cast<int>(minute), static_cast<int>(second), static_cast<int>(fraction));
}

int Timestamp::getTimestampString(char* buffer, unsigned long size, const char* format) {
    int year = 0;
    unsigned int month = 0, day = 0, hour = 0, minute = 0, second = 0, fraction = 0;
    _timestamp->getTimestamp(year, month, day, hour, minute, second, fraction);
    return std::snprintf(buffer, size, format, year, static_cast<int>(month), static_cast<int>(day),
                         static_cast<int>(hour), static_cast<int>(minute), static_cast<int>(second),
                         static_cast<int>(fraction));
}

ITimestamp* Timestamp::_driverTimestamp() const { return _timestamp; }

#pragma GCC diagnostic pop

}  // namespace KYT
