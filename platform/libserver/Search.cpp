// The search call: the connector sends the query it compiled as text parts
// (element 166) with access-control markers between them (element 170).
// Each marker becomes the condition that the user may read the row's item
// under its ACL, and the statement runs over the component types' tables of
// the data source, which it sees only as far as the user may read them
// (SearchAccess.h): the markers narrow a search early, they do not guard it.
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "AccessControl.h"
#include "ItemTypes.h"
#include "LibraryServer.h"
#include "OracleForms.h"
#include "SearchAccess.h"
#include "SearchStatement.h"
#include "TextSearch.h"

namespace libserver {

namespace {

// Each marker (table alias 170, then its item id column 167) becomes the
// condition that the row's item is one the session's user may read, a
// holder of `codes`; trivially true where the view the alias reads already
// shows only such rows, so that a row is checked once.
std::string joinedStatement(Dialect dialect, const std::string& codes, const std::vector<Element>& elements) {
    std::string text;
    for (const Element& e : elements)
        if (e.id == element::kQueryPart) text += untilZero(e.value);
    std::string sql, alias;
    for (const Element& e : elements) {
        if (e.id == element::kQueryPart) sql += untilZero(e.value);
        else if (e.id == element::kMarkerTableAlias) alias = untilZero(e.value);
        else if (e.id == element::kMarkerItemIdColumn) {
            const std::string column = untilZero(e.value);
            std::string condition = shownItemCondition(dialect, codes, alias, column);
            if (!codes.empty() && viewShowsOnlyReadable(text, alias, column)) condition = "1 = 1";
            sql += condition;
        }
    }
    return sql;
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
    if (oracle) addOracleFunctions(database(call));
    const std::string codes = readableACLs(call);
    const std::string joined = joinedStatement(dialectOf(call), codes, request);
    if (namesSearchViews(joined) || namesSearchViews(options.orderBy))
        throw tabracli::ProcedureError{-104, "42601", "the search statement names the search's own views"};
    std::string sql;
    try {
        sql = searchStatement(withTextSearch(call, joined, oracle), options.orderBy,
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
    std::vector<std::vector<Value>> found;
    try {
        found = runSearch(call, sql, codes);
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
    // The rows found are the rows answered, cut to their five columns.
    for (auto& row : found) row.resize(5);
    result.rows = std::move(found);
    call.addResultSet(std::move(result));
}

}  // namespace

void addSearch() { serve("KYTSEARCH", search); }

}  // namespace libserver
