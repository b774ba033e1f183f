#pragma once
// What every part of the relational connector does around an SQL/CLI call:
// reach the client (bound by name at run time), raise a failed call with
// the diagnostic text of PCliDiagnostic, and escape search patterns of the
// catalogue functions.
// Internal to the connector: the client's types stay out of its public
// headers.
#include "PCliDiagnostic.h"
#include "PTabraClient.h"
#include "PCoreStatics.h"
#include "PThrow.h"
#include "TQString.h"
#include "vloexport.h"

namespace PCliTabra {

// The SQL/CLI client; raises TQSystemError 301 or 428 when it cannot be
// loaded.
inline const PTabraClient& cli() { return PTabraClient::get(); }

// 1 for SQL_SUCCESS and SQL_SUCCESS_WITH_INFO.
inline bool ok(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

// Raises E with message number 394, `text`, and the native code and
// SQLSTATE as error code and state.
template <class E>
[[noreturn]] void raise(const TQString& text, long sqlCode, const TQString& sqlState, const char* file,
                        const char* function, unsigned long line) {
    vloRaise<E>(text, 394, PThrowSite{file, function, line}, PCoreStatics::emptyInserts(), sqlCode,
                sqlState);
}

// A name as a search-pattern argument of the catalogue functions that
// matches only itself: '\', '_' and '%' are escaped with '\'.
VLO_EXPORT TQString literalPattern(const char* name);

}  // namespace PCliTabra
