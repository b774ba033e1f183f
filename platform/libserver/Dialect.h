#pragma once
// The SQL texts whose forms differ between the dialects a connection may
// speak, kept here side by side by name; a text that is the same in every
// dialect stays where it is used, as one text. A form not written yet for
// a dialect is refused when asked for (a ProcedureError naming the text),
// never run in another dialect's form.
#include <string>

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
};

// The form of `text` in `dialect`.
LIBSERVER_API const std::string& sql(Dialect dialect, Sql text);
// In the dialect of the call's connection.
LIBSERVER_API const std::string& sql(tabracli::ProcedureCall& call, Sql text);

// Fragments of texts made as they run.
// After the column list of a table kept in its key's order alone: SQLite's
// " WITHOUT ROWID" (a primary key is that order elsewhere).
LIBSERVER_API const char* withoutRowid(Dialect dialect);
// Setting the version of the stand-in's tables to `version`.
LIBSERVER_API std::string setTablesVersion(Dialect dialect, int version);

}  // namespace libserver
