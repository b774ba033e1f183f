#pragma once
// Date, time and timestamp values of the Oracle driver. They carry values
// from the database to the program: a date or time holds the seven bytes of
// Oracle's date form, a timestamp an OCI timestamp descriptor.
#include "KYTDriver.h"
#include "PDriverDependent.h"
#include "oci.h"

namespace KYT {

class POraConnection;

class POraDate : public IDate {
public:
    POraDate();
    ~POraDate() override;
    void setDate(int year, unsigned int month, unsigned int day, unsigned int hour, unsigned int minute,
                 unsigned int second) override;
    void getDate(int& year, unsigned int& month, unsigned int& day, unsigned int& hour, unsigned int& minute,
                 unsigned int& second) override;
    unsigned char* _buffer() { return _value; }

private:
    unsigned char _value[7];
};

class POraTime : public ITime {
public:
    POraTime();
    ~POraTime() override;
    void setTime(unsigned int hour, unsigned int minute, unsigned int second) override;
    void getTime(unsigned int& hour, unsigned int& minute, unsigned int& second) override;
    unsigned char* _buffer() { return _value; }

private:
    unsigned char _value[7];
};

class POraTimestamp : public ITimestamp, public PDriverDependent {
public:
    explicit POraTimestamp(POraConnection* connection);
    ~POraTimestamp() override;
    // The descriptor belongs to the environment, not to the session: it goes
    // when the connection does, and the value with it.
    void _detach() override;
    bool _outlivesSession() const override { return true; }
    void getTimestamp(int& year, unsigned int& month, unsigned int& day, unsigned int& hour, unsigned int& minute,
                      unsigned int& second, unsigned int& fraction) override;
    OCIDateTime** _descriptorAddress() { return &_descriptor; }

private:
    POraTimestamp(const POraTimestamp&) = delete;
    POraTimestamp& operator=(const POraTimestamp&) = delete;

    POraConnection* _conn;   // null once detached
    OCIDateTime* _descriptor;
};

}  // namespace KYT
