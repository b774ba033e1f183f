#pragma once
// What a search statement may read. The client writes the statement, so the
// server runs it with the read rights of the session's user whatever it
// says, and does not count on the access-control markers the query compiler
// puts in it: the item data the statement names (the items, their versions,
// links and parts, the component types' tables, their text indexes and the
// system views over them) it reads through views of the connection that
// show only the rows of items the user may read, and an authorizer refuses
// every other read of the data source's tables (managers, users, sessions,
// the catalogue, the text indexes' own tables, the schema) and whatever is
// not a read.
//
// The views are temporary views of the connection, made for a user's read
// rights when a search first names their tables and kept while those
// rights, the data source's schema and the connection's temporary schema
// stay as they were. Each table has two: the one a statement reads, named
// LS_READ_<table>, shows the one that reads the table, LS_READ_SOURCE_<table>.
// SQLite tells the authorizer which view a read is made for; a read of a
// table is let through only for a view of the second kind, whose names no
// text from the client may hold, so that neither a table named directly
// (or in the main schema), nor a view of the data source, nor a common table
// expression named like one of the views reads past them.
#include <string>
#include <vector>

#include "LibraryServer.h"

namespace libserver {

// True when a text the client sent holds a name of the search's views
// (in any case, anywhere in it); the search refuses such a text.
bool namesSearchViews(const std::string& text);

// True when every place the statement `sql` names `alias` other than as
// "alias.<column>" gives it to a table of item data (named on its own, not
// after a schema's) whose view shows only the rows whose `column` names an
// item the user may read: a condition that the row's `column` is readable
// then holds for every row the statement sees. False when in doubt.
bool viewShowsOnlyReadable(const std::string& sql, const std::string& alias, const std::string& column);

// Runs the search statement `sql` (a query as the connector compiles it,
// its tables named as the data source names them) for a holder of the ACL
// codes `codes` (readableACLs) and answers its rows. Throws a ProcedureError
// (-104, 42601) for a text that is not one query, that reads what the search
// does not show or does more than read, and for a statement that fails.
std::vector<std::vector<Value>> runSearch(Call& call, const std::string& sql, const std::string& codes);

// On a database whose search runs as a reader role of its own
// (PostgreSQL; on SQLite these do nothing, its search limits what it reads
// itself): what that reader may read. letSearchRead gives the items, their
// versions, links and parts row rules that show the rows of the items the
// holder of the search's ACL codes may read, and lets the reader read those
// tables, the system views (which read them with the reader's rights) and
// the fictitious table, once, and each component type's table that has no
// row rule yet, at the server's setup; letSearchReadTable does the same for
// a component type's table as it is made, in the transaction that makes it
// (a search that ruled it would hold the table locked until the client's
// transaction ends). The reader reads nothing else: not the users,
// sessions, managers, ACLs nor the rest of the catalogue.
void letSearchRead(Connection& db);
void letSearchReadTable(Connection& db, const std::string& table);

// Before a statement of this connection renames a table (SQLite checks and
// rewrites every view over it then): the search's views go, and the next
// search makes them again.
void dropSearchViews(Call& call);

}  // namespace libserver
