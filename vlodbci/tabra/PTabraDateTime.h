/*
 * Declares three holders of one shape: a buffer the object owns, an indicator and the buffer's
 * length, all public so that other driver code can reach them. The getters decode whatever the
 * buffer holds at that moment.
 */
#pragma once
// Date, time and timestamp holders of the Tabra driver: a fetch writes the
// client's date, time or timestamp structure into the holder's buffer.
#include "KYTDriver.h"
#include "PTabraClient.h"

namespace KYT {

class PTabraDate : public IDate {
public:
    // May grow, but not below the size of DATE_STRUCT, which getDate copies out whole.
    static constexpr SQLLEN BUFFER_LENGTH = 11;
    PTabraDate();
    ~PTabraDate() override;
    void setDate(int year, unsigned int month, unsigned int day, unsigned int hour, unsigned int minute,
                 unsigned int second) override;
    void getDate(int& year, unsigned int& month, unsigned int& day, unsigned int& hour, unsigned int& minute,
                 unsigned int& second) override;
    // Freed by the destructor, so an address handed to the client is good only while this object
    // lives.
    char* _buffer;
    SQLLEN _indicator;
    SQLLEN _bufferLength;
};

class PTabraTime : public ITime {
public:
    static constexpr SQLLEN BUFFER_LENGTH = 11;
    PTabraTime();
    ~PTabraTime() override;
    void setTime(unsigned int hour, unsigned int minute, unsigned int second) override;
    void getTime(unsigned int& hour, unsigned int& minute, unsigned int& second) override;
    char* _buffer;
    SQLLEN _indicator;
    SQLLEN _bufferLength;
};

class PTabraTimestamp : public ITimestamp {
public:
    static constexpr SQLLEN BUFFER_LENGTH = 27;
    PTabraTimestamp();
    ~PTabraTimestamp() override;
    void getTimestamp(int& year, unsigned int& month, unsigned int& day, unsigned int& hour, unsigned int& minute,
                      unsigned int& second, unsigned int& fraction) override;
    char* _buffer;
    // Starts at 0; getTimestamp does not read it.
    SQLLEN _indicator;
    SQLLEN _bufferLength;
};

}  // namespace KYT
