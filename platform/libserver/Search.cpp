// The search call: the connector sends the query it compiled as text parts
// (element 166) with access-control markers between them (element 170).
// Each marker becomes the condition that the user may read the row's item
// under its ACL, and the statement runs over the component types' tables of
// the data source.
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "AccessControl.h"
#include "ItemTypes.h"
#include "LibraryServer.h"
#include "OracleForms.h"
#include "SearchStatement.h"
#include "TextSearch.h"

namespace libserver {

namespace {

// Each marker (table alias 170, then its item id column 167) becomes the
// condition that the session's user may read the row's item.
std::string joinedStatement(Call& call, const std::vector<Element>& elements) {
    std::string sql, alias;
    for (const Element& e : elements) {
        if (e.id == 166) sql += untilZero(e.value);
        else if (e.id == 170) alias = untilZero(e.value);
        else if (e.id == 167) sql += readCondition(call, alias, untilZero(e.value));
    }
    return sql;
}

// What a search may do: read tables (not the managers' passwords), call
// functions and ask the file's data version. Anything else (ATTACH, a transaction or savepoint, a pragma, a
// change) is refused when the statement is prepared.
int searchAuthorizer(void* denied, int action, const char* first, const char* second, const char*, const char*) {
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_PRAGMA:
        // The text engine asks whether the file changed before it reads
        // its index; that question, without a value, changes nothing.
        if (first != nullptr && second == nullptr && sqlite3_stricmp(first, "data_version") == 0) return SQLITE_OK;
        break;
    case SQLITE_UPDATE:
        // A text index connected for the first time on this connection
        // reads its declaration through the schema table; a statement that
        // itself changes a table is refused as not a query below.
        if (first != nullptr && sqlite3_stricmp(first, "sqlite_master") == 0) return SQLITE_OK;
        break;
    case SQLITE_READ:
        if (first != nullptr && second != nullptr && sqlite3_stricmp(first, "RMDEF") == 0 &&
            sqlite3_stricmp(second, "PASSWORD") == 0)
            break;
        return SQLITE_OK;
    default:
        break;
    }
    *static_cast<bool*>(denied) = true;
    return SQLITE_DENY;
}

// The statement must be one query that changes nothing: the text comes
// from the client, and a real server runs it with the rights of a reader.
bool readOnlyQuery(sqlite3* db, const std::string& sql, std::string& why) {
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    bool denied = false;
    sqlite3_set_authorizer(db, searchAuthorizer, &denied);
    const int prepared = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &st, &tail);
    sqlite3_set_authorizer(db, nullptr, nullptr);
    if (denied) {
        sqlite3_finalize(st);
        why = "the search statement does more than read";
        return false;
    }
    if (prepared != SQLITE_OK) {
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
    const std::vector<Element> request = requestElements(call, 12);
    const SearchOptions options = searchOptions(request);
    // Rows that a view's filters keep out go before the limit counts.
    const bool filtered = viewsFilterRows(call);
    // The compiler writes dates and times for the Oracle kind with Oracle's
    // conversion functions, and its text searches in Oracle's text syntax.
    const bool oracle = call.kind == tabracli::DatabaseKind::oracle;
    if (oracle) addOracleFunctions(call.db);
    std::string sql;
    try {
        sql = searchStatement(withTextSearch(call.db, joinedStatement(call, request), oracle), options.orderBy,
                              filtered ? 0 : options.maxResults, options.latestOnly);
    } catch (const TextSearchError& e) {
        // A text the engine cannot run, or no text index: the search's own
        // refusal, as a server reports an error of its text engine.
        if (std::getenv("VLOLIBSERVER_TRACE") != nullptr) std::fprintf(stderr, "[vlolibserver] search: %s\n", e.what());
        answerCodes(call, kBadRequest, 0, -104);
        return;
    } catch (const std::invalid_argument& e) {
        throw tabracli::ProcedureError{-104, "42601", e.what()};
    }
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
    if (filtered) {
        found = filteredByViews(call, std::move(found));
        if (options.maxResults > 0 && found.size() > static_cast<size_t>(options.maxResults))
            found.resize(static_cast<size_t>(options.maxResults));
    }
    answerCodes(call, kOk);
    tabracli::ResultRows result;
    if (call.param(10).integer() == 1) {
        result.columns = {{"COUNT", SQL_INTEGER, 10, 0, SQL_NO_NULLS}};
        result.rows.push_back({num(static_cast<long long>(found.size()))});
        call.addResultSet(std::move(result));
        return;
    }
    result.columns = {{"ITEMID", SQL_CHAR, 26, 0, SQL_NULLABLE},
                      {"COMPONENTID", SQL_CHAR, 18, 0, SQL_NULLABLE},
                      {"VERSIONID", SQL_SMALLINT, 5, 0, SQL_NULLABLE},
                      {"COMPONENTTYPEID", SQL_INTEGER, 10, 0, SQL_NULLABLE},
                      {"ITEMTYPEID", SQL_INTEGER, 10, 0, SQL_NULLABLE}};
    result.rows.reserve(found.size());
    for (auto& row : found) {
        row.resize(5);
        result.rows.push_back(std::move(row));
    }
    call.addResultSet(std::move(result));
}

}  // namespace

void addSearch() { serve("KYTSEARCH", search); }

}  // namespace libserver
