#pragma once
// How a driver turns a database's error into an exception of the system:
// each database kind lists its codes in a table, and one function raises
// from it. A row names the code, the exception class, the message number
// and the text: the core catalogue's text of the message when the row asks
// for it, then the row's fixed addition, then the text the driver read from
// the database. A code that no row of the kind (nor of the tables it hands
// on to) names raises TQDatastoreAccessError 394 with the catalogue's text.
#include <span>

#include "PThrow.h"

class TQLogMessageInserts;

namespace KYT {

// Builds, marks, logs and throws one exception class: &vloRaise<E>.
using PDriverRaise = void (*)(const char* text, unsigned long errorId, const PThrowSite& site,
                              const TQLogMessageInserts& inserts, long errorCode, const char* errorState,
                              TQExceptionBase::TQSeverity severity);

struct PDriverError {
    long nativeCode;           // the row's key, unless it names a state
    const char* sqlState;      // when not null, the key in place of the native code
    PDriverRaise raise;
    unsigned long messageId;
    bool catalogueText;        // the text begins with the catalogue's text of messageId
    const char* addition;      // fixed text between that and the database's text
};

struct PDriverErrorTable {
    std::span<const PDriverError> rows;   // tried in order
    const PDriverErrorTable* then;        // tried when no row matched; null for none
};

// Server codes that both drivers report the same way: the Oracle server's,
// which the SQL/CLI driver maps too when a server hands them on.
extern const PDriverErrorTable SERVER_ERRORS;

// Raises the exception of the first row that matches `nativeCode` or
// `sqlState`, carrying both as its error code and state; `text` is what the
// driver read from the database.
[[noreturn]] void raiseDriverError(const PDriverErrorTable& table, long nativeCode, const char* sqlState,
                                   const char* text, const PThrowSite& site);

}  // namespace KYT
