#include "CliSqlText.h"

#include <cstring>

namespace tabracli::detail {
namespace {

struct Token {
    enum Type { word, quoted, string, number, marker, punct } type;
    std::string text;   // as emitted
    std::string upper;  // words: upper case, for keyword tests
    bool spaceBefore = false;
    bool adjacent = false;   // touches the previous token (no blank, no comment)
};

bool wordStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (c & 0x80); }
bool wordChar(char c) { return wordStart(c) || (c >= '0' && c <= '9') || c == '$' || c == '#' || c == '@'; }

std::string toUpper(std::string s) {
    for (auto& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

bool tokenize(std::string_view s, std::vector<Token>& out, std::string& error) {
    size_t i = 0;
    bool space = false;
    bool touching = false;
    while (i < s.size()) {
        char c = s[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
            space = true;
            touching = false;
            ++i;
            continue;
        }
        if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
            while (i < s.size() && s[i] != '\n') ++i;
            space = true;
            touching = false;
            continue;
        }
        if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            size_t end = s.find("*/", i + 2);
            i = end == std::string_view::npos ? s.size() : end + 2;
            space = true;
            touching = false;
            continue;
        }
        Token t;
        t.spaceBefore = space;
        t.adjacent = touching && !out.empty();
        size_t start = i;
        if (c == '\'' || c == '"') {
            ++i;
            for (;;) {
                if (i >= s.size()) {
                    error = c == '\'' ? "unterminated string constant" : "unterminated delimited identifier";
                    return false;
                }
                if (s[i] == c) {
                    if (i + 1 < s.size() && s[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            t.type = c == '\'' ? Token::string : Token::quoted;
            t.text = std::string(s.substr(start, i - start));
        } else if (wordStart(c)) {
            while (i < s.size() && wordChar(s[i])) ++i;
            t.type = Token::word;
            t.upper = toUpper(std::string(s.substr(start, i - start)));
            // Names with the characters the database allows but SQLite does
            // not are passed on delimited.
            t.text = t.upper.find_first_of("$#@") == std::string::npos ? t.upper : "\"" + t.upper + "\"";
        } else if ((c >= '0' && c <= '9') || (c == '.' && i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '9')) {
            while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == '.')) ++i;
            if (i < s.size() && (s[i] == 'e' || s[i] == 'E') && i + 1 < s.size() &&
                ((s[i + 1] >= '0' && s[i + 1] <= '9') ||
                 ((s[i + 1] == '+' || s[i + 1] == '-') && i + 2 < s.size() && s[i + 2] >= '0' && s[i + 2] <= '9'))) {
                i += 2;
                while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
            }
            t.type = Token::number;
            t.text = std::string(s.substr(start, i - start));
        } else if (c == '?') {
            ++i;
            t.type = Token::marker;
            t.text = "?";
        } else {
            ++i;
            t.type = Token::punct;
            t.text = std::string(1, c);
        }
        out.push_back(std::move(t));
        space = false;
        touching = true;
    }
    return true;
}

bool isName(const Token& t) { return t.type == Token::word || t.type == Token::quoted; }
bool is(const std::vector<Token>& v, size_t i, const char* word) {
    return i < v.size() && v[i].type == Token::word && v[i].upper == word;
}
bool isPunct(const std::vector<Token>& v, size_t i, char c) {
    return i < v.size() && v[i].type == Token::punct && v[i].text[0] == c;
}

// The name as the catalogue stores it: delimited names without their quotes.
std::string plainName(const Token& t) {
    if (t.type != Token::quoted) return t.upper;
    std::string out;
    for (size_t i = 1; i + 1 < t.text.size(); ++i) {
        out += t.text[i];
        if (t.text[i] == '"') ++i;
    }
    return out;
}

std::string emit(const std::vector<Token>& v, size_t from, size_t to) {
    std::string out;
    for (size_t i = from; i < to && i < v.size(); ++i) {
        if (i > from && (v[i].spaceBefore || (isName(v[i]) && isName(v[i - 1])))) out += ' ';
        out += v[i].text;
    }
    return out;
}

const char* const kClauseEnd[] = {"WHERE", "GROUP", "ORDER", "HAVING", "UNION", "EXCEPT", "INTERSECT", "LIMIT",
                                  "ON", "USING", "SET", "VALUES", "FOR", "WITH", "FETCH", "SELECT", nullptr};

bool inList(const std::string& word, const char* const* list) {
    for (; *list; ++list)
        if (word == *list) return true;
    return false;
}

// Drops schema qualifiers: "S.T" in a place where a table is named, and the
// first part of every three-part column name. SQLite holds one schema per
// data source; the qualifier of a created table is kept in the catalogue.
void dropQualifiers(std::vector<Token>& v, bool createStatement) {
    std::vector<bool> fromList(1, false);
    int depth = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        const Token& t = v[i];
        if (isPunct(v, i, '(')) {
            ++depth;
            fromList.push_back(false);
            continue;
        }
        if (isPunct(v, i, ')')) {
            if (depth > 0) {
                --depth;
                fromList.pop_back();
            }
            continue;
        }
        if (t.type == Token::word) {
            if (t.upper == "FROM" || t.upper == "JOIN") fromList[size_t(depth)] = true;
            else if (inList(t.upper, kClauseEnd)) fromList[size_t(depth)] = false;
        }
        if (!isName(t) || !isPunct(v, i + 1, '.') || i + 2 >= v.size() || !isName(v[i + 2])) continue;
        bool threePart = isPunct(v, i + 3, '.') && i + 4 < v.size() && isName(v[i + 4]);
        bool tablePlace = false;
        if (i > 0) {
            const Token& p = v[i - 1];
            if (p.type == Token::word) {
                static const char* const kTableWords[] = {"FROM", "JOIN", "INTO", "UPDATE", "TABLE", "VIEW",
                                                          "REFERENCES", "EXISTS", "INDEX", nullptr};
                tablePlace = inList(p.upper, kTableWords) || (createStatement && p.upper == "ON");
            } else if (p.type == Token::punct && p.text == ",") {
                tablePlace = fromList[size_t(depth)];
            }
        }
        if (threePart || tablePlace) {
            v[i + 2].spaceBefore = v[i].spaceBefore;
            v.erase(v.begin() + long(i), v.begin() + long(i) + 2);
        }
    }
}

// CALL [schema.]procedure [(argument, ...)]: the arguments' texts as
// written, split at the commas outside parentheses.
void analyseCall(const std::vector<Token>& v, Analysis& a) {
    a.kind = StatementKind::call;
    size_t i = 1;
    if (i >= v.size() || !isName(v[i])) {
        a.error = "CALL without a procedure name";
        return;
    }
    a.procedure = plainName(v[i]);
    if (isPunct(v, i + 1, '.') && i + 2 < v.size() && isName(v[i + 2])) {
        a.procedureSchema = a.procedure;
        a.procedure = plainName(v[i + 2]);
        i += 2;
    }
    ++i;
    if (i < v.size()) {
        if (!isPunct(v, i, '(') || !isPunct(v, v.size() - 1, ')')) {
            a.error = "CALL arguments must be enclosed in parentheses";
            return;
        }
        int depth = 0;
        size_t argStart = i + 1;
        for (size_t k = i + 1; k < v.size(); ++k) {
            bool last = k == v.size() - 1;
            if (isPunct(v, k, '(')) ++depth;
            else if (isPunct(v, k, ')') && !last) --depth;
            if ((depth == 0 && isPunct(v, k, ',')) || last) {
                if (k > argStart) a.arguments.push_back(emit(v, argStart, k));
                else if (!last || !a.arguments.empty()) a.arguments.push_back("");
                argStart = k + 1;
            }
        }
    }
    a.onlyMarkers = true;
    for (const std::string& arg : a.arguments) a.onlyMarkers = a.onlyMarkers && arg == "?";
}

// Large-object lengths with a multiplier: CLOB(1M).
void multiplyLengths(std::vector<Token>& v) {
    for (size_t i = 1; i < v.size(); ++i) {
        if (v[i].type == Token::word && v[i].adjacent && v[i - 1].type == Token::number &&
            (v[i].upper == "K" || v[i].upper == "M" || v[i].upper == "G")) {
            unsigned long long n = std::strtoull(v[i - 1].text.c_str(), nullptr, 10);
            n *= v[i].upper == "K" ? 1024ULL : v[i].upper == "M" ? 1024ULL * 1024 : 1024ULL * 1024 * 1024;
            v[i - 1].text = std::to_string(n);
            v.erase(v.begin() + long(i));
            --i;
        }
    }
}

// The table or view a CREATE makes, with its schema when it names one.
void recordCreated(const std::vector<Token>& v, Analysis& a) {
    size_t i = 1;
    if (is(v, i, "TABLE") || is(v, i, "VIEW")) {
        ++i;
        if (is(v, i, "IF") && is(v, i + 1, "NOT") && is(v, i + 2, "EXISTS")) i += 3;
        if (i < v.size() && isName(v[i])) {
            if (isPunct(v, i + 1, '.') && i + 2 < v.size() && isName(v[i + 2])) {
                a.createdSchema = plainName(v[i]);
                a.createdTable = plainName(v[i + 2]);
            } else {
                a.createdTable = plainName(v[i]);
            }
        }
    }
}

// The table or view a DROP takes away.
void recordDropped(const std::vector<Token>& v, Analysis& a) {
    size_t i = 2;
    if (is(v, i, "IF") && is(v, i + 1, "EXISTS")) i += 2;
    if (i < v.size() && isName(v[i]))
        a.droppedTable = (isPunct(v, i + 1, '.') && i + 2 < v.size()) ? plainName(v[i + 2]) : plainName(v[i]);
}

// Cursor clauses SQLite does not know: every cursor here can be positioned
// on, and isolation is the connection's.
void dropCursorClauses(std::vector<Token>& v) {
    int depth = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        if (isPunct(v, i, '(')) ++depth;
        else if (isPunct(v, i, ')')) --depth;
        else if (depth == 0 && is(v, i, "FOR") &&
                 (is(v, i + 1, "UPDATE") || is(v, i + 1, "READ") || is(v, i + 1, "FETCH"))) {
            v.resize(i);
            break;
        } else if (depth == 0 && i > 0 && i + 2 >= v.size() && is(v, i, "WITH") &&
                   (is(v, i + 1, "UR") || is(v, i + 1, "CS") || is(v, i + 1, "RS") || is(v, i + 1, "RR"))) {
            v.resize(i);
            break;
        }
    }
}

// A query of one table gets the row id as a hidden last column, so that
// WHERE CURRENT OF can find the row the cursor stands on.
void addRowidColumn(std::vector<Token>& v, Analysis& a) {
    int depth = 0;
    size_t from = 0;
    bool simple = !is(v, 1, "DISTINCT");
    for (size_t i = 1; i < v.size() && simple; ++i) {
        if (isPunct(v, i, '(')) ++depth;
        else if (isPunct(v, i, ')')) --depth;
        else if (depth == 0) {
            if (is(v, i, "FROM") && from == 0) from = i;
            else if (is(v, i, "GROUP") || is(v, i, "HAVING") || is(v, i, "UNION") || is(v, i, "EXCEPT") ||
                     is(v, i, "INTERSECT") || is(v, i, "JOIN") || (from && isPunct(v, i, ',')))
                simple = false;
        }
    }
    if (simple && from && from + 1 < v.size() && isName(v[from + 1]) && !isPunct(v, from + 2, '(')) {
        std::vector<Token> w(v.begin(), v.begin() + long(from));
        Token comma{Token::punct, ",", "", false, false};
        Token rowid{Token::word, "_ROWID_", "_ROWID_", true, false};
        w.push_back(comma);
        w.push_back(rowid);
        v[from].spaceBefore = true;
        w.insert(w.end(), v.begin() + long(from), v.end());
        a.sqlWithRowid = emit(w, 0, w.size());
    }
}

}  // namespace

Analysis analyse(std::string_view text) {
    Analysis a;
    std::vector<Token> v;
    if (!tokenize(text, v, a.error)) return a;
    while (!v.empty() && isPunct(v, v.size() - 1, ';')) v.pop_back();
    if (v.empty()) {
        a.error = "empty statement";
        return a;
    }
    const std::string first = v[0].type == Token::word ? v[0].upper : std::string();

    if (first == "CALL") {
        analyseCall(v, a);
        return a;
    }
    // The federated connector names its catalogue schema with SET CURRENT
    // SQLID; the database would resolve unqualified procedure names through
    // it, so it is recorded where a handler looks for the path.
    const bool sqlId = is(v, 1, "CURRENT") && is(v, 2, "SQLID");
    if (first == "SET" &&
        (sqlId || is(v, 1, "PATH") || is(v, 1, "CURRENT_PATH") || (is(v, 1, "CURRENT") && is(v, 2, "PATH")))) {
        a.kind = StatementKind::setPath;
        size_t i = is(v, 1, "CURRENT") ? 3 : 2;
        if (isPunct(v, i, '=')) ++i;
        a.path = emit(v, i, v.size());
        return a;
    }
    if (first == "LOCK" && is(v, 1, "TABLE")) {
        a.kind = StatementKind::lock;
        dropQualifiers(v, false);
        a.sql = emit(v, 0, v.size());
        return a;
    }

    bool create = first == "CREATE";
    if (create) {
        multiplyLengths(v);
        recordCreated(v, a);
    }
    if (first == "DROP" && (is(v, 1, "TABLE") || is(v, 1, "VIEW"))) recordDropped(v, a);

    dropQualifiers(v, create);

    // Positioned change: ... WHERE CURRENT OF cursor
    size_t n = v.size();
    if ((first == "UPDATE" || first == "DELETE") && n >= 4 && is(v, n - 4, "WHERE") && is(v, n - 3, "CURRENT") &&
        is(v, n - 2, "OF") && isName(v[n - 1])) {
        a.kind = StatementKind::positioned;
        a.cursor = plainName(v[n - 1]);
        a.isDelete = first == "DELETE";
        a.sql = emit(v, 0, n - 4);
        return a;
    }
    a.searchedChange = first == "UPDATE" || first == "DELETE";
    a.changesRows = a.searchedChange || first == "INSERT";
    a.isDelete = first == "DELETE";

    if (first == "SELECT" || first == "WITH" || first == "VALUES") dropCursorClauses(v);
    a.sql = emit(v, 0, v.size());
    if (first == "SELECT") addRowidColumn(v, a);
    return a;
}

bool likeMatch(std::string_view p, std::string_view s) {
    size_t pi = 0, si = 0, starP = std::string_view::npos, starS = 0;
    while (si < s.size()) {
        if (pi < p.size() && p[pi] == '\\' && pi + 1 < p.size() && p[pi + 1] == s[si]) {
            pi += 2;
            ++si;
        } else if (pi < p.size() && p[pi] != '%' && p[pi] != '\\' && (p[pi] == '_' || p[pi] == s[si])) {
            ++pi;
            ++si;
        } else if (pi < p.size() && p[pi] == '%') {
            starP = pi++;
            starS = si;
        } else if (starP != std::string_view::npos) {
            pi = starP + 1;
            si = ++starS;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '%') ++pi;
    return pi == p.size();
}

}  // namespace tabracli::detail
