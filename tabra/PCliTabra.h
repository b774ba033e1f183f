#pragma once
// What every part of the relational connector does around an SQL/CLI call:
// reach the client (bound by name at run time), raise a failed call with
// the diagnostic text of PCliDiagnostic, and escape search patterns of the
// catalogue functions.
// Internal to the connector: the client's types stay out of its public
// headers.
#include "PCliDiagnostic.h"
#include "PCliDialect.h"
#include "PTabraClient.h"
#include "PCoreStatics.h"
#include "PThrow.h"
#include "TQString.h"
#include "vloexport.h"

namespace PCliTabra {

// The SQL/CLI client; raises TQSystemError 301 or 428 when it cannot be
// loaded. The client, once loaded, is kept here too: every fetched row
// reaches it, and a test of the guard costs less than a call into the
// loader. A load that fails leaves the guard unset, so the next call tries
// again as the loader does.
inline const PTabraClient& cli() {
    static const PTabraClient& client = PTabraClient::get();
    return client;
}

// 1 for SQL_SUCCESS and SQL_SUCCESS_WITH_INFO.
inline bool ok(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

// Raises E with message number 394, `text`, and the native code and
// SQLSTATE as error code and state.
template <class E>
[[noreturn]] void raise(const TQString& text, long sqlCode, const TQString& sqlState, const PThrowSite& site) {
    vloRaise<E>(text, 394, site, PCoreStatics::emptyInserts(), sqlCode,
                sqlState);
}

// A name as a search-pattern argument of the catalogue functions that
// matches only itself: '\', '_' and '%' are escaped with '\'.
VLO_EXPORT TQString literalPattern(const char* name);

// What the database of a connection supports, asked once per connection;
// `forgetDialect` drops it when the connection ends.
const PCliDialect& dialect(void* connection);
void forgetDialect(void* connection);

// A name as the connector hands it out (a column of a row or of a result):
// the name the catalogue or the result holds, except that a database that
// folds plain names to lower case has a plain lower-case name handed out
// in upper case, as the name is written without delimiters everywhere
// else. Changed in place in a terminated buffer.
void presentName(char* name, const PCliDialect& dialect);
TQString presentedName(const char* name, const PCliDialect& dialect);

// A name as the connector hands it out, for a statement: a plain name that
// the database folds to the catalogue's form goes as it is, any other is
// delimited with the database's quote character (refused with 303 where it
// has none).
VLO_EXPORT TQString sqlName(const TQString& name, const PCliDialect& dialect);

// One part of a name as a user writes it, as the catalogue holds it: a
// delimited identifier without its delimiters, a plain one folded as the
// database folds it, except that on a database that folds to lower case a
// plain name with lower-case letters is taken as the catalogue's own (the
// inverse of presentName).
TQString catalogueName(const TQString& part, const PCliDialect& dialect);

}  // namespace PCliTabra
