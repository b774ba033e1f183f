#pragma once
// A text that tells sessions and transactions apart across threads,
// processes and hosts: time in microseconds (32-bit, wrapping), the host's
// IPv4 address number, the thread id and the process id, run together and
// cut to 20 characters.
#include <cstdint>

#include "TQString.h"
#include "vloexport.h"

class VLO_EXPORT PUIDKYT {
public:
    static constexpr int MAX_LENGTH = 20;

    PUIDKYT();
    virtual ~PUIDKYT();

    TQString getUID();

    // The pieces of the id, exposed for the id's own checks: the address
    // number of a dotted IPv4 text as the network-order bytes read on this
    // machine ("127.0.0.1" gives 16777343), and the id text of the four
    // numbers.
    static uint32_t addressNumber(const char* dotted);
    static void format(char* out, uint32_t time, uint32_t address, uint32_t thread, uint32_t process);

private:
    char _uid[MAX_LENGTH + 1];
};
