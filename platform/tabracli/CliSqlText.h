#pragma once
// Reading statement texts before SQLite sees them. The database folds
// unquoted identifiers to upper case, knows schema-qualified names, CALL,
// SET PATH, LOCK TABLE and positioned UPDATE/DELETE; SQLite does not, so the
// text is tokenised once at prepare time and rewritten or dispatched here.

#include <string>
#include <string_view>
#include <vector>

namespace tabracli::detail {

enum class StatementKind { plain, call, setPath, lock, positioned };

struct Analysis {
    StatementKind kind = StatementKind::plain;
    std::string sql;            // text for SQLite; for a positioned change the part before WHERE CURRENT OF
    std::string sqlWithRowid;   // single-table query with the row id as an extra last column, else empty
    std::string procedure;      // CALL: upper-case name without schema
    std::string procedureSchema;
    std::vector<std::string> arguments;   // CALL: "?" or the literal's text
    bool onlyMarkers = false;             // CALL: every argument is "?", argument k is marker k + 1
    std::string path;           // SET PATH: the value
    std::string cursor;         // positioned change: the cursor name
    bool searchedChange = false;          // UPDATE or DELETE of rows chosen by a condition
    bool isDelete = false;
    bool changesRows = false;             // INSERT, UPDATE, DELETE: SQLRowCount reports the rows changed
    std::string createdTable, createdSchema;   // CREATE TABLE / VIEW
    std::string droppedTable;                  // DROP TABLE / VIEW
    std::string error;          // a text the client refuses before SQLite sees it
};

Analysis analyse(std::string_view text);

// Catalogue search patterns: "%" any run, "_" any one character, "\" escapes.
bool likeMatch(std::string_view pattern, std::string_view value);

}  // namespace tabracli::detail
