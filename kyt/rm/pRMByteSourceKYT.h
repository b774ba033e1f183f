#pragma once
// Where a resource-manager reply is read from: the exchange's socket, or a
// buffer (the parser's own tests and fuzzing). The reader asks for the
// header a line at a time, never past the LF that ends a line, and stops at
// its end, so that content behind it stays with the source for whoever
// reads the content.
#include <cstddef>
#include <exception>
#include <string>

#include "vloexport.h"

class VLO_EXPORT pRMByteSourceKYT {
public:
    virtual ~pRMByteSourceKYT();

    // One byte; false when the peer has closed the connection.
    virtual bool nextByte(char& byte) = 0;
    // Appends to `line` the bytes up to and including the next LF, at most
    // `most` of them (`most` > 0); the number appended, 0 when the peer has
    // closed the connection. Nothing behind the LF is taken. By default one
    // nextByte at a time; a buffered source finds the LF in what it holds.
    virtual size_t appendLine(std::string& line, size_t most);
    // Up to `size` bytes; 0 when the peer has closed the connection.
    virtual long read(char* bytes, size_t size) = 0;
    // The connection ended inside a reply header: the failure the reader
    // throws.
    virtual std::exception_ptr endedInHeader() = 0;
};
