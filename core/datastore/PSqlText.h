#pragma once

#include <string>
#include <vector>

#include "TQString.h"
#include "vloexport.h"

// The one place where names and values become SQL text. Every statement
// that the connectors and drivers build from outside names or values takes
// them through these functions, so that no name or value can change the
// shape of the statement it enters. Values go in as bound parameters
// wherever the statement allows; the literal form serves the texts that are
// stored and run later (a row's data predicate).
namespace PSqlText {

// Whose rules a text follows. `query` is the system's own query texts,
// which any connector may run: their names follow the query language.
enum class Kind { tabra, oracle, query };

// A name that may stand in a statement without delimiters and that the
// database folds to upper case:
//   tabra   a letter or '_' first, then letters, digits and '_';
//   oracle  a letter first, then letters, digits, '_', '$' and '#', at
//           most 30 characters;
//   query   a letter, '_', '$', '#' or '@' first, then also digits.
VLO_EXPORT bool isPlainIdentifier(const char* text, Kind kind);

// Plain identifiers joined by single dots ("SCHEMA.TABLE.COLUMN").
VLO_EXPORT bool isIdentifier(const char* text, Kind kind);

// A complete delimited identifier: '"', at least one character, '"', with
// every '"' inside doubled and no NUL.
VLO_EXPORT bool isDelimitedIdentifier(const TQString& text);

// Exactly one literal: a number ("12", "-1.5", "2E10"), NULL, or a string
// in single quotes whose inner quotes are doubled ('O''Brien').
VLO_EXPORT bool isLiteral(const char* text);

// A name exactly as the catalogue holds it, as a delimited identifier:
// every '"' doubled, the whole enclosed in '"'. An empty name, or one that
// holds a NUL, cannot be written: refused with 303.
VLO_EXPORT TQString quoteIdentifier(const TQString& name, Kind kind);
// The same, delimited with `quote`, the character a database names for its
// delimited identifiers (doubled inside as '"' is).
VLO_EXPORT TQString quoteIdentifier(const TQString& name, Kind kind, char quote);

// A name as the user writes it, as delimited identifiers part by part (the
// parts split at every dot): a plain part is upper-cased first, so that it
// names the same object as it would without delimiters.
VLO_EXPORT TQString quoteName(const TQString& name, Kind kind);

// A value as a character literal: enclosed in single quotes, every single
// quote doubled. A NUL, which no literal can hold, is joined in as the
// database writes that character (X'00' or CHR(0)); the query language has
// no such form and refuses it with 303.
VLO_EXPORT TQString quoteLiteral(const TQString& value, Kind kind);

// The same literal of `length` bytes at `value`, appended to `out`: for
// texts built piece by piece, such as a row predicate made for every row a
// cursor reads.
VLO_EXPORT void appendLiteral(std::string& out, const char* value, unsigned long length, Kind kind);

// The inner text of a delimited identifier, its doubled quotes single.
VLO_EXPORT TQString undelimited(const TQString& text);

// One part of a name as the catalogue holds it: a delimited identifier
// without its delimiters, a plain one in upper case, anything else as
// written.
VLO_EXPORT TQString catalogueName(const TQString& part, Kind kind);

// The table references of a statement: the text after its first FROM
// (a whole word outside quotes) up to the first of WHERE, GROUP, HAVING
// and ORDER, split at commas, in upper case, each with its schema and alias
// as written. Empty when there is no FROM; an empty reference is refused
// with 303.
VLO_EXPORT std::vector<TQString> fromTables(const char* statement);

}  // namespace PSqlText
