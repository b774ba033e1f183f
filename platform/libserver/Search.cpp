// The search call: the connector sends the query it compiled as text parts
// (element 166) with access-control markers between them (element 170).
// The stand-in grants every item to every user who may read items, so each
// marker becomes a condition that holds, and the statement runs over the
// component types' tables of the data source.
#include <cstdio>
#include <cstdlib>

#include "LibraryServer.h"

namespace libserver {

namespace {

std::string joinedStatement(const std::vector<Element>& elements) {
    std::string sql;
    for (const Element& e : elements) {
        if (e.id == 166) sql += untilZero(e.value);
        else if (e.id == 170) sql += "1=1";
    }
    return sql;
}

// The statement must be one query that changes nothing: the text comes
// from the client, and a real server runs it with the rights of a reader.
bool readOnlyQuery(sqlite3* db, const std::string& sql, std::string& why) {
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &st, &tail) != SQLITE_OK) {
        why = sqlite3_errmsg(db);
        return true;   // the run reports the error itself
    }
    const bool readOnly = st != nullptr && sqlite3_stmt_readonly(st) != 0;
    sqlite3_finalize(st);
    std::string rest = tail != nullptr ? std::string(tail) : std::string();
    rest.erase(0, rest.find_first_not_of(" \t\r\n;"));
    if (!readOnly) why = "the search statement is not a query";
    else if (!rest.empty()) why = "the search text holds more than one statement";
    return readOnly && rest.empty();
}

void search(Call& call) {
    if (!allowed(call, kPrivItemRead)) return;
    const std::string sql = joinedStatement(requestElements(call, 12));
    if (std::getenv("VLOLIBSERVER_TRACE") != nullptr) std::fprintf(stderr, "[vlolibserver] search: %s\n", sql.c_str());
    std::string why;
    if (!readOnlyQuery(call.db, sql, why)) throw tabracli::ProcedureError{-104, "42601", why};
    std::vector<std::vector<Value>> found;
    try {
        found = query(call, sql);
    } catch (const tabracli::ProcedureError& e) {
        // A component type defined without items has no table until its
        // first item: the query then finds nothing.
        if (e.message.find("no such table") == std::string::npos) throw;
    }
    answerCodes(call, kOk);
    tabracli::ResultRows result;
    if (call.param(10).integer() == 1) {
        result.columns = {{"COUNT", SQL_INTEGER, 10, 0, SQL_NO_NULLS}};
        result.rows.push_back({num(static_cast<long long>(found.size()))});
        call.addResultSet(result);
        return;
    }
    result.columns = {{"ITEMID", SQL_CHAR, 26, 0, SQL_NULLABLE},
                      {"COMPONENTID", SQL_CHAR, 18, 0, SQL_NULLABLE},
                      {"VERSIONID", SQL_SMALLINT, 5, 0, SQL_NULLABLE},
                      {"COMPONENTTYPEID", SQL_INTEGER, 10, 0, SQL_NULLABLE},
                      {"ITEMTYPEID", SQL_INTEGER, 10, 0, SQL_NULLABLE}};
    for (auto& row : found) {
        row.resize(5);
        result.rows.push_back(row);
    }
    call.addResultSet(result);
}

}  // namespace

void addSearch() { serve("KYTSEARCH", search); }

}  // namespace libserver
