#pragma once
#include "TQString.h"
#include "vloexport.h"

class tqCollection;

// Reads a little from an SQL statement without parsing SQL: the names after
// FROM, a counting form of a SELECT, and the plain form of a delimited
// identifier. The relational connector finds the tables of a query this way.
// The keywords FROM, WHERE, GROUP and HAVING count only as whole words that
// stand outside quoted literals and delimited identifiers, so a column such
// as FROMDATE or a literal 'WHERE' does not cut the statement.
class VLO_EXPORT PParseSQLString {
public:
    explicit PParseSQLString(const char* sql);
    virtual ~PParseSQLString();

    // 1 when `c` begins a double-byte character in the process code page.
    int isdbcs(char c);

    // "SELECT count(*) " followed by the statement from its FROM on, as
    // written; empty for a statement that is not a SELECT or has no FROM.
    // Computed once per object.
    TQString countSelectString();

    // A new collection (owned by the caller, as are the TQString objects its
    // elements point to) of the upper-cased table references after FROM, up
    // to WHERE, or else GROUP, or else HAVING; empty without a FROM.
    tqCollection* listTables();

    // The text without its enclosing double quotes when it is one quoted
    // name with no further double quote inside; otherwise unchanged.
    static TQString unDoubleQuoteString(const char* text);

private:
    PParseSQLString(const PParseSQLString&) = delete;
    PParseSQLString& operator=(const PParseSQLString&) = delete;

    // 0-based index of the first whole-word `keyword` in `text` (already
    // upper-cased) from `from` on, outside quotes; -1 when there is none.
    long _findKeyword(const TQString& text, const char* keyword, unsigned long from = 0);

    TQString _sqlString;
    int _countDone;
    TQString _countString;
    int dbcsMode;
};
