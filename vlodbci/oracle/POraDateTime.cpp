/*
 * Turns the values a fetch delivers into plain calendar numbers. The client writes the seven raw
 * bytes of a date or time, or the descriptor of a timestamp, and the getters decode them on
 * request. A timestamp stays registered with its connection until it is deleted or detached, and
 * its getter throws once it is detached.
 */
#include "POraDateTime.h"

#include <cstdlib>
#include <cstring>

#include "POraConnection.h"
#include "PThrow.h"

namespace KYT {

namespace {

// Each time byte is stored one too high, so 14:30:05 arrives as 15, 31, 6. A zero byte, as in an
// unfilled buffer, stays 0, where the subtraction would wrap to a huge unsigned number.
void decodeTime(const unsigned char* b, unsigned int& hour, unsigned int& minute, unsigned int& second) {
    hour = b[4] ? b[4] - 1u : 0u;
    minute = b[5] ? b[5] - 1u : 0u;
    second = b[6] ? b[6] - 1u : 0u;
}

}  // namespace

POraDate::POraDate() { std::memset(_value, 0, sizeof _value); }
POraDate::~POraDate() = default;

// Values travel from the database to the program only.
void POraDate::setDate(int, unsigned int, unsigned int, unsigned int, unsigned int, unsigned int) {}

void POraDate::getDate(int& year, unsigned int& month, unsigned int& day, unsigned int& hour, unsigned int& minute,
                       unsigned int& second) {
    // Century and year each carry an offset of 100: bytes 120 and 124 give 20 * 100 + 24 = 2024.
    year = std::abs(int(_value[0]) - 100) * 100 + std::abs(int(_value[1]) - 100);
    month = _value[2];
    day = _value[3];
    decodeTime(_value, hour, minute, second);
}

POraTime::POraTime() { std::memset(_value, 0, sizeof _value); }
POraTime::~POraTime() = default;

void POraTime::setTime(unsigned int, unsigned int, unsigned int) {}

void POraTime::getTime(unsigned int& hour, unsigned int& minute, unsigned int& second) {
    decodeTime(_value, hour, minute, second);
}

POraTimestamp::POraTimestamp(POraConnection* connection) : _conn(connection), _descriptor(nullptr) {
    _conn->handleStatus(_conn->_client().OCIDescriptorAlloc(_conn->_environment(), reinterpret_cast<void**>(&_descriptor),
                                                            OCI_DTYPE_TIMESTAMP, 0, nullptr),
                        _conn->_errorHandle());
    // Registered last, so a throw during the allocation leaves no entry for an unfinished object.
    _conn->_dependents().adopt(this);
}

POraTimestamp::~POraTimestamp() {
    POraConnection* connection = _conn;
    if (!connection) return;   // detached: the descriptor went then
    // This clears _conn, so forget needs the copy taken above.
    _detach();
    connection->_dependents().forget(this);
}

void POraTimestamp::_detach() {
    if (_descriptor) _conn->_client().OCIDescriptorFree(_descriptor, OCI_DTYPE_TIMESTAMP);
    _descriptor = nullptr;
    _conn = nullptr;
}

void POraTimestamp::getTimestamp(int& year, unsigned int& month, unsigned int& day, unsigned int& hour,
                                 unsigned int& minute, unsigned int& second, unsigned int& fraction) {
    if (!_conn) throwUsageError(341, "KYT::POraTimestamp::getTimestamp");
    const POraClient& oci = _conn->_client();
    sb2 y = 0;
    ub1 mo = 0, d = 0, h = 0, mi = 0, s = 0;
    ub4 nanos = 0;
    _conn->handleStatus(oci.OCIDateTimeGetDate(_conn->_environment(), _conn->_errorHandle(), _descriptor, &y, &mo, &d),
                        _conn->_errorHandle());
    _conn->handleStatus(
        oci.OCIDateTimeGetTime(_conn->_environment(), _conn->_errorHandle(), _descriptor, &h, &mi, &s, &nanos),
        _conn->_errorHandle());
    year = y;
    month = mo;
    day = d;
    hour = h;
    minute = mi;
    second = s;
    // Nanoseconds become microseconds, the rest being dropped: 123456789 gives 123456.
    fraction = nanos / 1000;
}

}  // namespace KYT
