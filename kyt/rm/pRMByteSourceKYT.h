#pragma once
// Where a resource-manager reply is read from: the exchange's socket, or a
// buffer (the parser's own tests and fuzzing). The reader asks for the
// header one byte at a time, so that content behind it stays unread.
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
