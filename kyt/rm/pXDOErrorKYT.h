#pragma once
// Turns an operating-system or Windows Sockets failure of the resource-
// manager client into a logged TQXDOError: the connector's message for the
// code as its error id (kNoOwnMessage for a code without one), the error
// code, its Windows name as the state, and the connector's catalogue text
// for the code followed by " :: " and the caller's details. Addresses among
// the details are left out, with the label before them. The names and the detail formatting are
// the core's (os::errorName, pError); only the texts are the connector's.
// Internal to the connector; exported only for its tests.
#include <initializer_list>

#include "TQException.h"
#include "TQString.h"
#include "pError.h"
#include "vloexport.h"

class VLO_EXPORT pXDOErrorKYT {
public:
    // The connector's message of a failure that has none of its own.
    static constexpr int kNoOwnMessage = 3601;

    // After `n` come n items, each a kind and a value: 0 a text, 1 an int,
    // 2 an unsigned int, 3 an address, 4 a double. Never returns.
    pXDOErrorKYT(int code, int n, ...);

    // The same from a typed list, for the connector's own callers: the
    // constructor's failure, prepared for the caller to throw
    // (`throw pXDOErrorKYT::failure(code, {...})`).
    static TQXDOError failure(int code, std::initializer_list<pErrorItem> items = {});

    // "unrecoverable" for -1, "Unknown" for a number the tables lack.
    static const char* nameOf(int code);
    // The connector message that stands for a code, 0 when there is none.
    static int messageOf(int code);
    // The text of a code: its catalogue message, or "Unknown".
    static TQString textOf(int code);

private:
    static TQXDOError _failure(int code, const pErrorItem* items, int count);
};
