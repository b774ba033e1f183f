#pragma once
// The SQL texts whose forms differ between the dialects a connection may
// speak, kept here side by side by name; a text that is the same in every
// dialect stays where it is used, as one text. A form not written yet for
// a dialect is refused when asked for (a ProcedureError naming the text),
// never run in another dialect's form.
#include <string>
#include <vector>

#include "Database.h"

namespace libserver {

enum class Sql {
    // A number that moves whenever the schema changes (-1: unknown, so
    // that nothing learnt of the schema is trusted).
    schemaVersion,
    // A number that moves whenever another connection commits a change
    // (-1: unknown).
    dataVersion,
    // The version of the stand-in's own tables (one number), and setting it.
    tablesVersion,
    // One row for a table of that name (?), none otherwise.
    tableExists,
    // One row for a table, view or index of that name (?), none otherwise.
    objectExists,
    // The name and declared type of each column of table ?, in order.
    tableColumns,
    // One row when table ? has column ?.
    columnExists,
    // Sets counter ? to value ?, made when missing.
    setCounter,
    // Keeps the transaction id ? of library ? noted at ?, once.
    noteManagerTransaction,
    // The deletion of item ? (manager ?, collection ?) left for after
    // commit, for library ? and user ?, replacing one of the same item.
    noteDeletion,
    // Makes the outcome tables when missing.
    outcomeTables,
    // Brings the first tables to their second form (with the outcome
    // tables): the check-out release privilege and the writers' set.
    secondTables,
    // An event (code, user, item, five data texts) stamped now, UTC, as
    // "YYYY-MM-DD-HH.MM.SS.ffffff".
    insertEvent,
    // The first tables of the stand-in, with their fixed rows.
    firstTables,
    // The tables of the administration's definitions.
    definitionTables,
    // The access-control tables, with the system's ACLs, privilege sets and domains.
    accessTables,
};

// The form of `text` in `dialect`.
LIBSERVER_API const std::string& sql(Dialect dialect, Sql text);
// In the dialect of the call's connection.
LIBSERVER_API const std::string& sql(tabracli::ProcedureCall& call, Sql text);

// The dialect's form of SQLite's "INSERT OR IGNORE <rest>", where `rest`
// is "INTO table [(columns)] VALUES ... | SELECT ...": a row whose key is
// taken is left out.
LIBSERVER_API std::string insertIgnoring(Dialect dialect, const std::string& rest);
// The dialect's form of SQLite's "INSERT OR REPLACE <rest>": a row whose
// key `key` (its columns, comma-separated) is taken replaces the row there.
// `columns` are the columns the insert writes, comma-separated (those of
// the table, in order, for a text that names none).
LIBSERVER_API std::string insertReplacing(Dialect dialect, const std::string& rest, const std::string& key,
                                          const std::string& columns);

// Each dialect's form of a fixed text, made by `make(dialect)` the first
// time one is asked for at this place (a place of its own per lambda):
// the kept statements are found by their text, which is then made once.
template <class Make>
const std::string& formOnce(Dialect dialect, Make make) {
    static const std::string forms[] = {make(Dialect::sqlite), make(Dialect::postgres)};
    return forms[static_cast<int>(dialect)];
}

// The dialect of the call's connection.
LIBSERVER_API Dialect dialectOf(tabracli::ProcedureCall& call);

// Fragments of texts made as they run.
// After the column list of a table kept in its key's order alone: SQLite's
// " WITHOUT ROWID" (a primary key is that order elsewhere).
LIBSERVER_API const char* withoutRowid(Dialect dialect);
// The dialect's name of a column type declared in SQLite's terms
// ("DOUBLE", "BLOB", "CHAR(n)", ...): the same there; PostgreSQL's own
// where it has none of that name, and dates and times as their text.
LIBSERVER_API std::string columnType(Dialect dialect, const std::string& declared);
// Setting the version of the stand-in's tables to `version`.
LIBSERVER_API std::string setTablesVersion(Dialect dialect, int version);
// `values` as one array value of PostgreSQL's text form ("{"a","b"}"),
// each quoted, for a marker read as an array ("unnest(CAST(? AS text[]))"):
// one text serves a list of any length, and its plan is made once.
LIBSERVER_API std::string arrayValue(const std::vector<std::string>& values);

}  // namespace libserver
