#include "TextSearch.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <vector>

#include "Dialect.h"
#include "ItemTypes.h"
#include "Items.h"
#include "Kept.h"
#include "ResourceManagers.h"
#include "SearchAccess.h"

namespace libserver {

namespace {

// The name of the text index of `column` of `table`, written into `into`.
void indexNameInto(std::string& into, const std::string& table, const std::string& column) {
    into.assign("LS_TEXT_").append(table).append(1, '_').append(column);
}
std::string indexName(const std::string& table, const std::string& column) {
    std::string name;
    indexNameInto(name, table, column);
    return name;
}

std::string literal(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// The text quoted from `at` (just past the opening quote) up to its closing
// `quote`, a quote written twice read as one; `at` is left on the closing
// quote, or at the end of `s` when there is none.
std::string unquoted(const std::string& s, size_t& at, char quote) {
    std::string text;
    for (; at < s.size(); ++at) {
        if (s[at] != quote) {
            text += s[at];
            continue;
        }
        if (at + 1 < s.size() && s[at + 1] == quote) {
            text += quote;
            ++at;
            continue;
        }
        break;
    }
    return text;
}

// The text of one Tabra term, its escapes read; `prefix` tells whether a
// trailing "%" made it a prefix.
std::string termText(const std::string& term, bool escaped, bool& prefix) {
    std::string text;
    prefix = false;
    for (size_t i = 0; i < term.size(); ++i) {
        const char c = term[i];
        if (escaped && c == '\\' && i + 1 < term.size()) {
            text += term[++i];
            continue;
        }
        if (c == '%' && i + 1 == term.size()) {
            prefix = true;
            continue;
        }
        if (c == '%' || c == '_') throw TextSearchError("the text engine matches a wildcard only at the end of a term");
        text += c;
    }
    if (text.empty()) throw TextSearchError("an empty search term");
    return text;
}

// How an engine writes a query: its operators and one term.
struct QuerySyntax {
    const char* andOp;
    const char* orOp;
    // Between what a text holds and what it lacks.
    const char* notOp;
    std::string (*term)(const std::string& text, bool prefix);
};

// FTS5: a phrase in double quotes, "*" after it for a prefix; NOT between
// its two sides.
std::string ftsTerm(const std::string& text, bool prefix) {
    std::string out = "\"";
    for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"" + (prefix ? " *" : "");
}
constexpr QuerySyntax kFts5{" AND ", " OR ", " NOT ", ftsTerm};

// PostgreSQL's tsquery: the term in single quotes, which the text search
// configuration splits into the words of a phrase, ":*" after it for a
// prefix; "!" before what a text lacks.
std::string tsTerm(const std::string& text, bool prefix) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'' || c == '\\') out += c;
        out += c;
    }
    return out + "'" + (prefix ? ":*" : "");
}
constexpr QuerySyntax kTsQuery{" & ", " | ", " & !", tsTerm};

std::string textQuery(const std::string& tabra, const QuerySyntax& syntax) {
    struct Token {
        enum Kind { term, andOp, orOp, notOp, open, close } kind;
        std::string text;
    };
    std::vector<Token> tokens;
    size_t i = 0;
    auto word = [&]() {
        size_t start = i;
        while (i < tabra.size() && isWordChar(tabra[i])) ++i;
        return upper(tabra.substr(start, i - start));
    };
    auto skipSpace = [&] {
        while (i < tabra.size() && isSpace(tabra[i])) ++i;
    };
    auto readQuoted = [&]() {
        ++i;
        std::string text = unquoted(tabra, i, '"');
        if (i >= tabra.size()) throw TextSearchError("a search term is not closed");
        ++i;
        return text;
    };
    while (true) {
        skipSpace();
        if (i >= tabra.size()) break;
        const char c = tabra[i];
        if (c == '"') {
            std::string term = readQuoted();
            // An ESCAPE clause after the term makes its backslashes escapes.
            size_t save = i;
            skipSpace();
            bool escaped = false;
            if (upper(tabra.substr(i, 6)) == "ESCAPE" && (i + 6 >= tabra.size() || !isWordChar(tabra[i + 6]))) {
                i += 6;
                skipSpace();
                if (i >= tabra.size() || tabra[i] != '"') throw TextSearchError("ESCAPE without its character");
                if (readQuoted() != "\\") throw TextSearchError("the text engine takes only the backslash as escape");
                escaped = true;
            } else {
                i = save;
            }
            bool prefix = false;
            const std::string text = termText(term, escaped, prefix);
            tokens.push_back({Token::term, syntax.term(text, prefix)});
        } else if (c == '&' || c == '|' || c == '(' || c == ')') {
            tokens.push_back({c == '&' ? Token::andOp : c == '|' ? Token::orOp : c == '(' ? Token::open : Token::close, ""});
            ++i;
        } else if (isWordChar(c)) {
            const std::string w = word();
            if (w == "NOT") {
                tokens.push_back({Token::notOp, ""});
            } else if (w == "FUZZY" || w == "PRECISE") {
                // The text engine matches the term as written.
                skipSpace();
                if (word() != "FORM") throw TextSearchError("FORM expected after " + w);
                skipSpace();
                if (word() != "OF") throw TextSearchError("OF expected after FORM");
                skipSpace();
                if (w == "FUZZY" && i < tabra.size() && std::isdigit(static_cast<unsigned char>(tabra[i]))) word();
            } else {
                throw TextSearchError("the text engine has no " + w + " in a text search");
            }
        } else {
            throw TextSearchError(std::string("unexpected character '") + c + "' in a text search");
        }
    }
    // AND, OR and a NOT that follows what it is taken from.
    std::string out;
    bool operand = false;   // the last token ends an operand
    int depth = 0;
    for (size_t t = 0; t < tokens.size(); ++t) {
        const Token& k = tokens[t];
        switch (k.kind) {
            case Token::term:
            case Token::open:
                if (operand) throw TextSearchError("an operator is missing between two terms");
                if (k.kind == Token::open) {
                    ++depth;
                    out += "(";
                } else {
                    out += k.text;
                    operand = true;
                }
                break;
            case Token::close:
                if (!operand || depth == 0) throw TextSearchError("a parenthesis does not match");
                --depth;
                out += ")";
                break;
            case Token::andOp:
            case Token::orOp:
                if (!operand) throw TextSearchError("an operator without its left side");
                // "& NOT" is the engine's NOT.
                if (k.kind == Token::andOp && t + 1 < tokens.size() && tokens[t + 1].kind == Token::notOp) break;
                out += k.kind == Token::andOp ? syntax.andOp : syntax.orOp;
                operand = false;
                break;
            case Token::notOp:
                if (!operand) throw TextSearchError("the text engine cannot search for what a text lacks alone");
                out += syntax.notOp;
                operand = false;
                break;
        }
    }
    if (!operand || depth != 0) throw TextSearchError("the text search ends early");
    return out;
}

}  // namespace

std::string ftsQuery(const std::string& tabra) { return textQuery(tabra, kFts5); }

std::string tsQuery(const std::string& tabra) { return textQuery(tabra, kTsQuery); }

namespace {

// Gives a table kept without row numbers (WITHOUT ROWID) its numbers, as a
// text index over it reads its rows by them: the table is made again with
// the same columns, rows and indexes, in the caller's transaction.
void numberRows(Call& call, const std::string& table) {
    auto made = query(call, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?", {txt(table)});
    if (made.empty() || made[0][0].kind != Value::text) return;
    std::string sql = made[0][0].s;
    static const std::string kNoRowid = "WITHOUT ROWID";
    size_t end = sql.size();
    while (end > 0 && isSpace(sql[end - 1])) --end;
    if (end < kNoRowid.size() || upper(sql.substr(end - kNoRowid.size(), kNoRowid.size())) != kNoRowid) return;
    size_t cut = end - kNoRowid.size();
    while (cut > 0 && (isSpace(sql[cut - 1]) || sql[cut - 1] == ',')) --cut;
    sql.resize(cut);
    std::vector<std::string> indexes;
    for (auto& row : query(call, "SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL",
                           {txt(table)}))
        indexes.push_back(row[0].s);
    const std::string held = table + "_NUMBERING";
    // SQLite checks every view at a rename, and the search's views over a
    // table dropped meanwhile would fail it.
    dropSearchViews(call);
    exec(call, "ALTER TABLE " + quoted(table) + " RENAME TO " + quoted(held));
    exec(call, sql);
    exec(call, "INSERT INTO " + quoted(table) + " SELECT * FROM " + quoted(held));
    exec(call, "DROP TABLE " + quoted(held));
    for (const std::string& index : indexes) exec(call, index);
}

}  // namespace

// SQLite's text indexes are FTS5 tables kept by triggers; PostgreSQL's are
// GIN indexes over the words of the column (textWords), which the table
// keeps up to date itself.
namespace {

bool onPostgres(Call& call) { return dialectOf(call) == Dialect::postgres; }

// The words of a column (or of any expression) as PostgreSQL's index and
// the search read them: the 'simple' configuration folds case and neither
// stems nor drops words, as FTS5's tokenizer does.
std::string textWords(const std::string& column) { return "to_tsvector('simple', CAST(" + column + " AS text))"; }

// The PostgreSQL text indexes of a table, by name.
std::vector<std::string> postgresTextIndexes(Call& call, const std::string& table) {
    std::vector<std::string> out;
    for (auto& row : query(call, "SELECT indexname FROM pg_catalog.pg_indexes WHERE schemaname = current_schema()"
                                 " AND upper(indexname) LIKE ? ESCAPE '\\'",
                           {txt("LS\\_TEXT\\_" + upper(table) + "\\_%")}))
        out.push_back(row[0].s);
    return out;
}

// True when `column` of `table` has its text index. Known while the schema
// stands: every write of a content asks it of its table.
bool textIndexed(Call& call, const std::string& table, const std::string& column) {
    // The name written where the thread's last one was: every add asks it
    // twice, and a name made for each took two blocks of the heap.
    struct NameRoom;
    std::string& index = threadRoom<std::string, NameRoom>();
    indexNameInto(index, table, column);
    Kept* k = kept(call);
    if (k != nullptr) {
        const auto known = k->textIndexes.find(index);
        if (known != k->textIndexes.end()) return known->second;
    }
    const bool there = !catalogueQuery(call, sql(call, Sql::objectExists), {txt(index)}).empty();
    if (k != nullptr) k->textIndexes.emplace(index, there);
    return there;
}

}  // namespace

void ensureTextIndex(Call& call, const std::string& table, const std::string& column) {
    const std::string index = indexName(table, column);
    if (onPostgres(call)) {
        exec(call, "CREATE INDEX IF NOT EXISTS " + index + " ON " + table + " USING GIN (" +
                       textWords(quotedColumn(Dialect::postgres, column)) + ")");
        return;
    }
    if (!query(call, sql(call, Sql::objectExists), {txt(index)}).empty()) return;
    numberRows(call, table);
    const std::string i = quoted(index), c = quoted(column), t = quoted(table);
    exec(call, "CREATE VIRTUAL TABLE " + i + " USING fts5(" + c + ", content=" + literal(table) + ", content_rowid='rowid')");
    exec(call, "CREATE TRIGGER " + quoted(index + "_AI") + " AFTER INSERT ON " + t + " BEGIN INSERT INTO " + i +
                   "(rowid, " + c + ") VALUES (new.rowid, new." + c + "); END");
    exec(call, "CREATE TRIGGER " + quoted(index + "_AD") + " AFTER DELETE ON " + t + " BEGIN INSERT INTO " + i + "(" +
                   i + ", rowid, " + c + ") VALUES ('delete', old.rowid, old." + c + "); END");
    exec(call, "CREATE TRIGGER " + quoted(index + "_AU") + " AFTER UPDATE OF " + c + " ON " + t + " BEGIN INSERT INTO " +
                   i + "(" + i + ", rowid, " + c + ") VALUES ('delete', old.rowid, old." + c + "); INSERT INTO " + i +
                   "(rowid, " + c + ") VALUES (new.rowid, new." + c + "); END");
    exec(call, "INSERT INTO " + i + "(" + i + ") VALUES ('rebuild')");
}

void dropTextIndexes(Call& call, const std::string& table) {
    if (onPostgres(call)) {
        for (const std::string& index : postgresTextIndexes(call, table)) exec(call, "DROP INDEX IF EXISTS " + quoted(index));
        return;
    }
    for (auto& row : query(call, "SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE ? ESCAPE '\\'",
                           {txt("LS\\_TEXT\\_" + table + "\\_%")}))
        exec(call, "DROP TABLE IF EXISTS " + quoted(row[0].s));
}

void refreshTextIndexes(Call& call, const std::string& table, bool optimize) {
    if (onPostgres(call)) {
        // Made again from the table, or the words written since the last
        // merge (GIN's pending list) merged into the index.
        for (const std::string& index : postgresTextIndexes(call, table)) {
            if (optimize) query(call, "SELECT gin_clean_pending_list(CAST(? AS regclass))", {txt(quoted(index))});
            else exec(call, "REINDEX INDEX " + quoted(index));
        }
        return;
    }
    // The indexes themselves, not the tables FTS5 keeps beside them.
    for (auto& row : query(call, "SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE ? ESCAPE '\\'"
                                 " AND sql LIKE 'CREATE VIRTUAL TABLE%'",
                           {txt("LS\\_TEXT\\_" + table + "\\_%")})) {
        const std::string i = quoted(row[0].s);
        exec(call, "INSERT INTO " + i + "(" + i + ") VALUES (" + (optimize ? "'optimize'" : "'rebuild'") + ")");
    }
}

namespace {

void trace(const std::string& what) {
    if (std::getenv("VLOLIBSERVER_TRACE") != nullptr) std::fprintf(stderr, "[vlolibserver] %s\n", what.c_str());
}

const std::string kReference = "NUVREF";

bool referenceIndexed(Call& call, const std::string& table) { return textIndexed(call, table, kReference); }

// The content as text: up to its first zero byte.
bool contentText(Call& call, long rmCode, long collCode, const std::string& itemId, std::string& text) {
    std::string error;
    if (!fetchContent(call, rmCode, collCode, itemId, text, error)) {
        trace("the text of " + itemId + " is not indexed: " + error);
        return false;
    }
    text = untilZero(text);
    return true;
}

// The parts component of a document's root: its child type whose name
// begins with KYTPARTS, in any case.
long partsTypeOf(Call& call, long docCompTypeId) {
    const auto& rows = catalogueQuery(call, formOnce(dialectOf(call), [](Dialect d) {
                                          return "SELECT " + catalogueNumber(d, "C3") +
                                                 " FROM LS_ITSET WHERE SETNO = 1 AND C5 = ? AND upper(C1) LIKE 'KYTPARTS%'";
                                      }),
                                      {num(docCompTypeId)});
    return rows.empty() ? 0 : static_cast<long>(rows[0][0].i);
}

}  // namespace

void indexContentText(Call& call, long compTypeId, const std::string& itemId, const std::string& compId,
                      int16_t version, long rmCode, long collCode) {
    const std::string table = tableOf(compTypeId);
    if (!referenceIndexed(call, table)) return;
    std::string text;
    if (!contentText(call, rmCode, collCode, itemId, text)) return;
    query(call, "UPDATE " + table + " SET " + quotedColumn(dialectOf(call), kReference) + " = ? WHERE ITEMID = ? AND COMPONENTID = ? AND VERSIONID = ?",
          {txt(text), txt(itemId), txt(compId), num(version)});
}

void indexPartText(Call& call, long docCompTypeId, const std::string& docId, const std::string& docCompId,
                   int16_t docVersion, long partItemTypeId, int16_t textFlag, const std::string& partId,
                   const std::string& partCompId, long rmCode, long collCode) {
    const long parts = partsTypeOf(call, docCompTypeId);
    if (parts == 0 || !referenceIndexed(call, tableOf(parts))) return;
    // Text content: a part of the text class, or one the client marks.
    auto xdo = query(call, "SELECT " + catalogueNumber(dialectOf(call), "C12") + " FROM LS_ITSET WHERE SETNO = 0 AND OWNER = ?",
                     {num(partItemTypeId)});
    const bool text = textFlag > 0 || (!xdo.empty() && xdo[0][0].kind == Value::integer && xdo[0][0].i == 2);
    if (!text) return;
    std::string content;
    if (!contentText(call, rmCode, collCode, partId, content)) return;
    const std::string table = tableOf(parts);
    query(call, "DELETE FROM " + table + " WHERE ITEMID = ? AND COMPONENTID = ? AND VERSIONID = ?",
          {txt(docId), txt(partCompId), num(docVersion)});
    query(call, "INSERT INTO " + table + " (ITEMID, COMPONENTID, VERSIONID, PARENTCOMPID, CREATETS, " +
                    quotedColumn(dialectOf(call), kReference) +
                    ") VALUES (?, ?, ?, ?, ?, ?)",
          {txt(docId), txt(partCompId), num(docVersion), txt(docCompId), txt(timestampNow()), txt(content)});
}

void unindexPartText(Call& call, long docCompTypeId, const std::string& docId, const std::string& partCompId) {
    const long parts = partsTypeOf(call, docCompTypeId);
    if (parts == 0) return;
    ensureItemTable(call, parts);
    query(call, "DELETE FROM " + tableOf(parts) + " WHERE ITEMID = ? AND COMPONENTID = ?", {txt(docId), txt(partCompId)});
}

std::string tabraFormOfOracleText(const std::string& oracle) {
    std::string out;
    for (size_t i = 0; i < oracle.size();) {
        const char c = oracle[i];
        if (c == '"') {
            // A quoted term, its doubled quotes inside, is copied as it is.
            size_t j = i + 1;
            for (; j < oracle.size(); ++j)
                if (oracle[j] == '"') {
                    if (j + 1 < oracle.size() && oracle[j + 1] == '"') ++j;
                    else break;
                }
            out.append(oracle, i, std::min(j + 1, oracle.size()) - i);
            i = j + 1;
            continue;
        }
        if (isWordChar(c)) {
            // A bare word is a term (with a "%" at its end, a prefix), but
            // for the operators written as words.
            size_t j = i;
            while (j < oracle.size() && isWordChar(oracle[j])) ++j;
            const std::string w = upper(oracle.substr(i, j - i));
            if (w == "AND") out += "&";
            else if (w == "OR") out += "|";
            else if (w == "NOT") out += "NOT";
            else {
                while (j < oracle.size() && oracle[j] == '%') ++j;
                out += "\"" + oracle.substr(i, j - i) + "\"";
            }
            i = j;
            continue;
        }
        // The fuzzy form is matched as written; "~" is NOT; "%" alone (what
        // every text holds) leaves a NOT that the engine refuses alone.
        if (c == '~') out += " NOT ";
        else if (c != '?' && c != '%') out += c;
        ++i;
    }
    return out;
}

namespace {

// True when the text at `from` is " = 1" or " > 0" (a match found), with
// `after` the position past it.
bool foundTest(const std::string& sql, size_t from, size_t& after) {
    static const std::regex compared(R"(^\s*(=\s*1|>\s*0)(?![0-9.]))");
    std::smatch m;
    const std::string rest = sql.substr(from, 16);
    if (!std::regex_search(rest, m, compared)) return false;
    after = from + static_cast<size_t>(m.length(0));
    return true;
}

}  // namespace

std::string withTextSearch(Call& call, const std::string& sql, bool oracle) {
    // contains(alias.column, 'text') and score(alias.column, 'text'),
    // outside quoted texts.
    static const std::regex function(R"(^(contains|score)\s*\(\s*([A-Za-z_][A-Za-z0-9_]*)\.([A-Za-z_][A-Za-z0-9_]*)\s*,\s*')",
                                 std::regex::icase);
    std::string out;
    for (size_t i = 0; i < sql.size();) {
        const char c = sql[i];
        if (c == '\'' || c == '"') {
            size_t j = i + 1;
            for (; j < sql.size(); ++j)
                if (sql[j] == c) {
                    if (j + 1 < sql.size() && sql[j + 1] == c) ++j;
                    else break;
                }
            out.append(sql, i, j + 1 - i);
            i = j + 1;
            continue;
        }
        std::smatch m;
        const bool atWord = i == 0 || !isWordChar(sql[i - 1]);
        const std::string rest = atWord && (c == 'c' || c == 'C' || c == 's' || c == 'S') ? sql.substr(i, 200) : "";
        if (rest.empty() || !std::regex_search(rest, m, function)) {
            out += c;
            ++i;
            continue;
        }
        // The text: a SQL literal, its quotes doubled.
        size_t j = i + static_cast<size_t>(m.length(0));
        const std::string text = unquoted(sql, j, '\'');
        size_t close = j + 1;
        while (close < sql.size() && isSpace(sql[close])) ++close;
        if (j >= sql.size() || close >= sql.size() || sql[close] != ')')
            throw TextSearchError("a text-search function does not hold together");
        const std::string alias = m[2].str(), column = m[3].str();
        // The alias's table, as the FROM clause names it.
        std::smatch from;
        const std::regex aliased("([A-Za-z_][A-Za-z0-9_]*)\\s+" + alias + "\\b");
        std::string table;
        for (auto it = std::sregex_iterator(sql.begin(), sql.end(), aliased); it != std::sregex_iterator(); ++it)
            if (upper((*it)[1].str()).rfind("KYTUT", 0) == 0) table = (*it)[1].str();
        const std::string index = indexName(table, column);
        if (table.empty() || !textIndexed(call, table, column))
            throw TextSearchError("no text index on " + alias + "." + column);
        const std::string tabra = oracle ? tabraFormOfOracleText(text) : text;
        const bool contains = upper(m[1].str()) == "CONTAINS";
        if (onPostgres(call)) {
            const std::string match =
                "(" + textWords(alias + "." + column) + " @@ to_tsquery('simple', " + literal(tsQuery(tabra)) + "))";
            if (!contains) {
                out += "COALESCE(ts_rank(" + textWords(alias + "." + column) + ", to_tsquery('simple', " +
                       literal(tsQuery(tabra)) + ")), 0)";
            } else if (size_t after = 0; foundTest(sql, close + 1, after)) {
                // "contains(...) = 1" (or "> 0") is the match itself, which
                // the column's index answers.
                out += match;
                close = after - 1;
            } else {
                out += "(CASE WHEN " + match + " THEN 1 ELSE 0 END)";
            }
            i = close + 1;
            continue;
        }
        const std::string match = literal(ftsQuery(tabra));
        if (contains)
            out += "(" + alias + ".rowid IN (SELECT rowid FROM " + quoted(index) + " WHERE " + quoted(index) + " MATCH " +
                   match + "))";
        else
            out += "COALESCE((SELECT -bm25(" + quoted(index) + ") FROM " + quoted(index) + " WHERE " + quoted(index) +
                   " MATCH " + match + " AND rowid = " + alias + ".rowid), 0)";
        i = close + 1;
    }
    return out;
}

}  // namespace libserver
