#pragma once
#include <cstdarg>
#include <initializer_list>
#include <string>

#include "TQException.h"
#include "vloexport.h"

// One detail of a pError: a text, a signed or unsigned number, a
// pointer-sized number shown in hexadecimal, or a double (a content length
// beyond 4 GB) shown without fraction digits and without a blank after it.
struct VLO_EXPORT pErrorItem {
    enum Kind { TEXT = 0, SIGNED = 1, UNSIGNED = 2, POINTER = 3, DOUBLE = 4 };

    pErrorItem(const char* value) : kind(TEXT), text(value), number(0), unsignedNumber(0), pointer(nullptr) {}
    pErrorItem(int value) : kind(SIGNED), text(nullptr), number(value), unsignedNumber(0), pointer(nullptr) {}
    pErrorItem(long value) : kind(SIGNED), text(nullptr), number(value), unsignedNumber(0), pointer(nullptr) {}
    pErrorItem(unsigned int value)
        : kind(UNSIGNED), text(nullptr), number(0), unsignedNumber(value), pointer(nullptr) {}
    pErrorItem(unsigned long value)
        : kind(UNSIGNED), text(nullptr), number(0), unsignedNumber(value), pointer(nullptr) {}
    pErrorItem(const void* value) : kind(POINTER), text(nullptr), number(0), unsignedNumber(0), pointer(value) {}

    pErrorItem(double value)
        : kind(DOUBLE), text(nullptr), number(0), unsignedNumber(0), pointer(nullptr), real(value) {}

    Kind kind;
    const char* text;
    long number;
    unsigned long unsignedNumber;
    const void* pointer;
    double real = 0;
};


// Turns an operating-system or Windows Sockets error number and a list of
// details into a logged TQXDOError: error id 0, the number as error code,
// its symbolic name as error state, and its fixed text followed by " :: "
// and the details. Socket, name-resolution, time-out and file failures of
// the URL reader all leave through here. Internal to the core library;
// exported only for its tests.
class VLO_EXPORT pError {
public:
    // The items follow as pairs of a kind (0 text, 1 signed long, 2 unsigned
    // long, 3 pointer) and a value; `items` counts the pairs. Never returns.
    pError(int code, int items, ...);

    // The same from a typed list, for the library's own callers: the
    // constructor's failure, prepared for the caller to throw
    // (`throw pError::failure(code, {...})`).
    static TQXDOError failure(int code, std::initializer_list<pErrorItem> items = {});

    // "Unknown" for a number without a table entry, "unrecoverable" for -1.
    static const char* nameOf(int code);
    static const char* textOf(int code);

    // The details as every raiser of the system writes them: each item and
    // a blank (a double without the blank), kept whole.
    static std::string formatItems(const pErrorItem* items, int count);

private:
    static TQXDOError _failure(int code, const pErrorItem* items, int count);
};
