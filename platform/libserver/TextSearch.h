#pragma once
// Text search with the data source's own text engine. A text index on an
// attribute of a component type follows every add, update, version and
// delete of the type's rows: on SQLite an FTS5 table over that column of
// the type's table, kept by triggers; on PostgreSQL a GIN index over the
// column's words (to_tsvector), which the table keeps itself. The
// text-search functions the compiler prints for the Tabra kind,
// contains(column, 'text') and score(column, 'text'), become the engine's
// match and its rank (FTS5's bm25, PostgreSQL's ts_rank).

#include <stdexcept>
#include <string>

#include "LibraryServer.h"

namespace libserver {

// A text the engine cannot run, or a column without a text index.
struct TextSearchError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The system attribute of the text-search reference (column NUVREF): on a
// text-searchable resource item type it holds the text of the item's
// content, on a document's parts component the text of each text part, so
// that the text index of that column finds the item by its content.
constexpr long kTextReferenceAttr = 20;

// Makes the text index of `column` of `table` (and fills it) when missing;
// drops the text indexes of a table; fills every index of a table again
// from its column, or merges each (`optimize`, a reorganisation).
void ensureTextIndex(Call& call, const std::string& table, const std::string& column);
void dropTextIndexes(Call& call, const std::string& table);
void refreshTextIndexes(Call& call, const std::string& table, bool optimize);

// The text of stored content, read from its manager, as the text-search
// reference of the row `itemId`/`compId`/`version` of `compTypeId`'s table,
// when that table's reference has a text index. A text that cannot be read
// is left out and traced: the item stays.
void indexContentText(Call& call, long compTypeId, const std::string& itemId, const std::string& compId,
                      int16_t version, long rmCode, long collCode);
// A document's text part in the text index of the document's parts
// component (a row under the document's root, keyed by the part's
// component id), or out of it again.
void indexPartText(Call& call, long docCompTypeId, const std::string& docId, const std::string& docCompId,
                   int16_t docVersion, long partItemTypeId, int16_t textFlag, const std::string& partId,
                   const std::string& partCompId, long rmCode, long collCode);
void unindexPartText(Call& call, long docCompTypeId, const std::string& docId, const std::string& partCompId);

// The FTS5 query of a Tabra text: quoted terms (a doubled quote inside),
// "&", "|", "NOT" after a term, parentheses, "FUZZY FORM OF n" and
// "PRECISE FORM OF" before a term (matched as written), "ESCAPE" after
// one, and "%" at the end of a term (a prefix). Anything else throws.
std::string ftsQuery(const std::string& tabra);
// The same text as PostgreSQL's tsquery: "&", "|", "& !" for NOT, a quoted
// term (its words a phrase) and ":*" after a prefix.
std::string tsQuery(const std::string& tabra);

// The statement with its contains() and score() calls on text-indexed
// columns turned into the engine's matches and ranks; throws for a column
// without a text index or a text the engine cannot run.
// `oracle`: the texts are written in the Oracle kind's text syntax.
std::string withTextSearch(Call& call, const std::string& sql, bool oracle = false);

// The Tabra form of a text written in Oracle's text syntax as the compiler
// prints it for the Oracle kind: quoted terms and bare words (a "%" at the
// end of either makes it a prefix), "&" or AND, "|" or OR, "~"
// or NOT between terms, "?" before a term (the fuzzy form, matched as
// written here) and "%" alone (every text, which only a NOT follows).
std::string tabraFormOfOracleText(const std::string& oracle);

}  // namespace libserver
