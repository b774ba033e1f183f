#pragma once
// Text search with SQLite's FTS5 as the server's text engine. A text index
// on an attribute of a component type is an FTS5 table over that column of
// the type's table, kept by triggers, so it follows every add, update,
// version and delete of the rows. The text-search functions the compiler
// prints for the Tabra kind, contains(column, 'text') and score(column,
// 'text'), become an FTS5 match and its rank.
#include <sqlite3.h>

#include <stdexcept>
#include <string>

#include "LibraryServer.h"

namespace libserver {

// A text the engine cannot run, or a column without a text index.
struct TextSearchError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Makes the text index of `column` of `table` (and fills it) when missing;
// drops the text indexes of a table.
void ensureTextIndex(Call& call, const std::string& table, const std::string& column);
void dropTextIndexes(Call& call, const std::string& table);

// The FTS5 query of a Tabra text: quoted terms (a doubled quote inside),
// "&", "|", "NOT" after a term, parentheses, "FUZZY FORM OF n" and
// "PRECISE FORM OF" before a term (matched as written), "ESCAPE" after
// one, and "%" at the end of a term (a prefix). Anything else throws.
std::string ftsQuery(const std::string& tabra);

// The statement with its contains() and score() calls on text-indexed
// columns turned into FTS5 matches and ranks; throws for a column without
// a text index or a text FTS5 cannot run.
std::string withTextSearch(sqlite3* db, const std::string& sql);

}  // namespace libserver
