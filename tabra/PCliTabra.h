#pragma once
// What every part of the relational connector does around an SQL/CLI call:
// reach the client (bound by name at run time), raise a failed call with
// the diagnostic text of PCliDiagnostic, and escape search patterns of the
// catalogue functions.
// Internal to the connector: the client's types stay out of its public
// headers.
#include <string>

#include "PCliDiagnostic.h"
#include "PCliDialect.h"
#include "PTabraClient.h"
#include "PCoreStatics.h"
#include "PThrow.h"
#include "TQString.h"
#include "vloexport.h"

class TQDate;
class TQTime;
class TQTimestamp;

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

// Whether a fetched value of C type `cType` was cut to the `bufferLength`
// bytes it was bound to: the client reports a longer value, or that it
// cannot tell how long it is. Only text and binary values can be cut; the
// client says so with SQL_SUCCESS_WITH_INFO, so this is asked only then.
inline bool cut(SQLSMALLINT cType, SQLLEN indicator, SQLLEN bufferLength) {
    if (cType != SQL_C_CHAR && cType != SQL_C_BINARY) return false;
    if (indicator == SQL_NO_TOTAL) return true;
    if (indicator < 0) return false;
    return cType == SQL_C_CHAR ? indicator >= bufferLength : indicator > bufferLength;
}

// The column size and decimal digits a parameter of `sqlType` is bound
// with: a date, time or time stamp goes with the width of its whole text
// form (seconds, and six fractional digits of a time stamp), as a driver
// that writes the value as text cuts it to the size it is told; any other
// as given.
inline SQLULEN parameterSize(SQLSMALLINT sqlType, SQLULEN given, SQLSMALLINT& digits) {
    switch (sqlType) {
    case SQL_TYPE_DATE: return 10;
    case SQL_TYPE_TIME: return 8;
    case SQL_TYPE_TIMESTAMP: digits = 6; return 26;
    default: return given;
    }
}

// A date, time or time stamp as the client's own structure, the form every
// driver takes them in whatever its database writes.
DATE_STRUCT dateOf(const TQDate& date);
TIME_STRUCT timeOf(const TQTime& time);
TIMESTAMP_STRUCT timestampOf(const TQTimestamp& stamp);

// Column `column` of the row the statement stands on, read whole with
// SQLGetData in pieces as C type `cType` (SQL_C_CHAR or SQL_C_BINARY):
// `known` is its length as the fetch reported it (SQL_NO_TOTAL when the
// client could not say). The bytes, without a terminator; false when the
// client refuses the read, its diagnostics then on the statement.
bool readWhole(void* stmt, SQLUSMALLINT column, SQLSMALLINT cType, SQLLEN known, std::string& bytes);

// What kind of failure the client reported, by its SQLSTATE's class where
// the driver is not the CLI's own: 23 a duplicate key (23505) or another
// constraint, 40001 and 40P01 a deadlock or time-out, 08 the connection,
// 42 the statement. SQLite's driver reports every failed step as HY000
// with SQLite's own code, which then tells the kind. The CLI's own client
// keeps its exact states: 23505, and the connection's 08001, 08003, 08004
// and 28000.
enum class Failure { other, duplicate, constraint, deadlock, connection, statement };
Failure failureOf(const PCliDialect& dialect, long nativeCode, const TQString& sqlState, const TQString& text);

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
