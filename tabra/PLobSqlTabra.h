#pragma once
#include <string>
#include <vector>

#include "TQString.h"
#include "vloexport.h"

// The SQL text of the statements that read and write one large-object
// value, and the reading of the row predicate they end in. A persistent id
// names its table and column as the application wrote them and carries the
// predicate the datastore built over the row's key columns; nothing of it
// enters a statement unless it passes here. Names are quoted through the
// SQL-text module. A database that folds plain names to lower case
// (`lowerCase`) has them folded so; any other, to upper case. They are
// delimited with the database's quote character (`quote`).
namespace PLobSqlTabra {

// SELECT <column> FROM <table> WHERE <predicate>
VLO_EXPORT TQString selectText(const TQString& table, const TQString& column, const TQString& predicate,
                               bool lowerCase = false, char quote = '"');

// UPDATE <table> SET <column> = ? WHERE <predicate>
VLO_EXPORT TQString updateText(const TQString& table, const TQString& column, const TQString& predicate,
                               bool lowerCase = false, char quote = '"');

// The connector's own row predicate: terms "column = literal" joined by
// AND, a literal being a quoted character literal (quotes doubled) or a
// plain number. Fills the term columns (ordinary names in upper case,
// delimited names as written); false for any other text.
bool readKeyTerms(const char* predicate, std::vector<std::string>& columns);

// The schema (empty when the name has none) and table of a table name, as
// the catalogue functions expect them.
void catalogueNames(const char* table, std::string& schema, std::string& name, bool lowerCase = false);

// True when the terms name every key column exactly once, case aside, and
// nothing else: then a statement over the predicate reaches one row at most.
bool namesEachKeyOnce(const std::vector<std::string>& terms, const std::vector<std::string>& keys);

}  // namespace PLobSqlTabra
