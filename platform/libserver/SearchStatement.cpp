#include "SearchStatement.h"

#include <cctype>
#include <stdexcept>

namespace libserver {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

// The position after the quoted text that starts at `at` (its quote doubled
// inside it).
size_t afterQuoted(const std::string& s, size_t at) {
    const char quote = s[at];
    for (size_t i = at + 1; i < s.size(); ++i) {
        if (s[i] != quote) continue;
        if (i + 1 < s.size() && s[i + 1] == quote) {
            ++i;
            continue;
        }
        return i + 1;
    }
    throw std::invalid_argument("a quoted text of the search statement is not closed");
}

// The position of the parenthesis that closes the one at `open`.
size_t closing(const std::string& s, size_t open) {
    int depth = 0;
    for (size_t i = open; i < s.size();) {
        const char c = s[i];
        if (c == '\'' || c == '"') {
            i = afterQuoted(s, i);
            continue;
        }
        if (c == '(') ++depth;
        else if (c == ')' && --depth == 0) return i;
        ++i;
    }
    throw std::invalid_argument("a parenthesis of the search statement is not closed");
}

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// The word that ends just before `end` (spaces skipped), upper-cased.
std::string wordBefore(const std::string& s, size_t begin, size_t end) {
    size_t i = end;
    while (i > begin && isSpace(s[i - 1])) --i;
    size_t last = i;
    while (i > begin && isWordChar(s[i - 1])) --i;
    return upper(s.substr(i, last - i));
}

std::string wordAfter(const std::string& s, size_t from, size_t end) {
    size_t i = from;
    while (i < end && isSpace(s[i])) ++i;
    size_t first = i;
    while (i < end && isWordChar(s[i])) ++i;
    return upper(s.substr(first, i - first));
}

bool isSetOperator(const std::string& word) {
    return word == "UNION" || word == "INTERSECT" || word == "EXCEPT" || word == "MINUS" || word == "ALL";
}

// True when the text in [begin, end) starts a query: SELECT, or a
// parenthesis (a combined query).
bool startsQuery(const std::string& s, size_t begin, size_t end) {
    size_t i = begin;
    while (i < end && isSpace(s[i])) ++i;
    if (i < end && s[i] == '(') return true;
    return wordAfter(s, i, end) == "SELECT";
}

std::string rewrite(const std::string& s, size_t begin, size_t end) {
    // The range's own text without its surrounding spaces: a parenthesis
    // around all of it is the whole statement (or the whole operand).
    size_t first = begin, last = end;
    while (first < last && isSpace(s[first])) ++first;
    while (last > first && isSpace(s[last - 1])) --last;
    std::string out;
    for (size_t i = begin; i < end;) {
        const char c = s[i];
        if (c == '\'' || c == '"') {
            const size_t next = afterQuoted(s, i);
            out.append(s, i, next - i);
            i = next;
            continue;
        }
        if (isWordChar(c) && (i == begin || !isWordChar(s[i - 1]))) {
            // A whole word: Oracle's MINUS is the EXCEPT of the data source.
            size_t after = i;
            while (after < end && isWordChar(s[after])) ++after;
            const std::string word = s.substr(i, after - i);
            out += upper(word) == "MINUS" ? std::string("EXCEPT") : word;
            i = after;
            continue;
        }
        if (c != '(') {
            out += c;
            ++i;
            continue;
        }
        const size_t close = closing(s, i);
        if (close >= end) throw std::invalid_argument("a parenthesis of the search statement is not closed");
        const std::string inner = rewrite(s, i + 1, close);
        const bool whole = i == first && close + 1 == last;
        const bool operand = isSetOperator(wordBefore(s, begin, i)) || isSetOperator(wordAfter(s, close + 1, end));
        if (startsQuery(s, i + 1, close) && (whole || operand)) {
            // A space before: "UNION(" stays two words.
            if (!out.empty() && !isSpace(out.back())) out += ' ';
            // Every derived table has a name, as PostgreSQL wants one.
            out += "SELECT * FROM (" + inner + ") AS operand";
        } else {
            out += "(" + inner + ")";
        }
        i = close + 1;
    }
    return out;
}

}  // namespace

std::string runnableForm(const std::string& compiled) { return rewrite(compiled, 0, compiled.size()); }

std::string searchStatement(const std::string& compiled, const std::string& orderBy, long limit, bool latestOnly) {
    std::string sql = runnableForm(compiled);
    bool hasOrder = false;
    for (char c : orderBy)
        if (!isSpace(c)) hasOrder = true;
    if (!hasOrder && limit <= 0 && !latestOnly) return sql;
    sql = "SELECT * FROM (" + sql + ") AS found";
    // The found row's id is read once, as a value of its own: compared as
    // it stands (a fixed-width id against the item table's text) it needs
    // a conversion a row rule must not come after, and PostgreSQL then
    // reads the whole item table under its rule for every row found.
    if (latestOnly)
        sql += " WHERE found.VERSIONID = (SELECT VERSIONID FROM LS_ITEM WHERE ITEMID = (SELECT CAST(found.ITEMID AS TEXT)))";
    if (hasOrder) sql += (isSpace(orderBy.front()) ? "" : " ") + orderBy;
    if (limit > 0) sql += " LIMIT " + std::to_string(limit);
    return sql;
}

SearchOptions searchOptions(const std::vector<Element>& request) {
    SearchOptions o;
    bool limitSeen = false;
    for (const Element& e : request) {
        if (e.isNull) continue;
        if (e.id == element::kSearchRows && !limitSeen) {
            limitSeen = true;
            o.maxResults = e.asLong();
        } else if (e.id == element::kOrderBy) {
            o.orderBy = e.value.substr(0, e.value.find('\0'));
        } else if (e.id == element::kLatestVersionOnly) {
            o.latestOnly = e.asShort() != 0;
        }
    }
    return o;
}

}  // namespace libserver
