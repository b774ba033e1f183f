#pragma once
// The first diagnostic record of a failed SQL/CLI call, read with SQLError,
// and the text that the system reports for such a failure. Every caller of
// the client reads its diagnostics here, so the text has one form.
#include "PTabraClient.h"
#include "TQString.h"

struct PCliDiagnostic {
    static constexpr SQLSMALLINT MESSAGE_SIZE = 1025;

    SQLRETURN status = SQL_ERROR;   // what SQLError itself returned
    SQLINTEGER nativeCode = 0;
    SQLCHAR sqlState[SQL_SQLSTATE_SIZE + 1] = {};
    SQLCHAR message[MESSAGE_SIZE] = {};

    // Asks the most specific handle given; a statement handle counts only
    // together with a connection handle. When SQLError finds nothing the
    // code stays 0 and the texts empty.
    static PCliDiagnostic read(void* environment, void* connection, void* statement);

    const char* state() const { return reinterpret_cast<const char*>(sqlState); }
    const char* text() const { return reinterpret_cast<const char*>(message); }

    // The text of a failed call: when the record was read (SQLError returned
    // SQL_SUCCESS), the client's message, the call's tag ("[SQLFetch]"),
    // " [SQLCODE=", the native code, ",SQLSTATE=", the state and "]", and
    // `sqlCode` and `sqlState` take the record's values; when it could not
    // be read, the core text of 394, the tag and " [SQLCODE=", SQLError's
    // return code, ",SQLSTATE=0]", and `sqlCode` and `sqlState` keep what
    // they held. A non-empty `extra` ends the text in both cases: it names
    // what failed, which matters most when the client could not say.
    static TQString errorText(void* environment, void* connection, void* statement, const char* call,
                              const char* extra, long& sqlCode, TQString& sqlState);
};
