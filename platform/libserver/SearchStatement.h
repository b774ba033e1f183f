#pragma once
// The statement the search runs: the compiled text brought into the form
// the data source's SQL accepts, with the sort and the limit the request
// asks for.
#include <string>
#include <vector>

#include "LSBlock.h"

namespace libserver {

// Every parenthesised query that is an operand of UNION, INTERSECT or
// EXCEPT, or the whole statement, becomes a named subquery ("SELECT * FROM
// (...) AS operand");
// a parenthesised query elsewhere (EXISTS, IN) stays as it is; Oracle's
// MINUS becomes EXCEPT. Quoted texts and names are copied unread.
std::string runnableForm(const std::string& compiled);

// The statement as run: the runnable form, only the rows of each item's
// latest version when `latestOnly`, ordered by `orderBy` (the text the
// connector sends, " ORDER BY Exp_1 DESC, ..."), at most `limit` rows when
// `limit` > 0.
std::string searchStatement(const std::string& compiled, const std::string& orderBy, long limit, bool latestOnly = false);

// What the search request asks beside its query: the first element 90 (the
// most rows wanted, 0 for all), 127 (the ORDER BY text) and 172 (only the
// latest version of each item).
struct SearchOptions {
    long maxResults = 0;
    std::string orderBy;
    bool latestOnly = false;
};
SearchOptions searchOptions(const std::vector<Element>& request);

}  // namespace libserver
