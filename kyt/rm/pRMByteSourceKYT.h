#pragma once
// Where a resource-manager reply is read from: the exchange's socket, or a
// buffer (the parser's own tests and fuzzing). The reader asks for the
// header one byte at a time and stops at its end, so that content behind it
// stays with the source for whoever reads the content.
#include <cstddef>

#include "vloexport.h"

class VLO_EXPORT pRMByteSourceKYT {
public:
    virtual ~pRMByteSourceKYT();

    // One byte; false when the peer has closed the connection.
    virtual bool nextByte(char& byte) = 0;
    // Up to `size` bytes; 0 when the peer has closed the connection.
    virtual long read(char* bytes, size_t size) = 0;
    // The connection ended inside a reply header: raises, never returns.
    [[noreturn]] virtual void endedInHeader() = 0;
};
