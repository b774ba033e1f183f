/*
 * Builds the SELECT and UPDATE text for one large-object value and parses the row predicate that
 * such text ends in. Names are split at periods, folded or stripped of their delimiters, and
 * quoted again before they join a statement; catalogue lookups share the split and the folding but
 * get the names without quotes. The builders append the predicate as it stands, so checking it
 * through readKeyTerms and then namesEachKeyOnce is a separate step for the caller. No state is
 * kept between calls.
 */
#include "PLobSqlTabra.h"

#include "PSqlText.h"

namespace {

// Changes ASCII letters only, whatever the locale; the bytes of other characters pass through
// unchanged.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string upperCased(std::string text) {
    for (char& c : text) c = upper(c);
    return text;
}

std::string folded(std::string text, bool lowerCase) {
    if (!lowerCase) return upperCased(std::move(text));
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// A name of the large-object statements as a delimited identifier in the
// database's quote character: one already written as a complete delimited
// identifier names what it encloses; any other is folded as the database
// folds it.
std::string quotedPart(const std::string& part, bool lowerCase, char quote) {
    TQString text(part.data(), part.size());
    TQString name;
    if (PSqlText::isDelimitedIdentifier(text)) {
        // The part already has the wanted delimiters, doubled inner quotes included. For another
        // quote character it is undelimited first and quoted anew.
        if (quote == '"') return part;
        name = PSqlText::undelimited(text);
    } else {
        std::string foldedPart = folded(part, lowerCase);
        name = TQString(foldedPart.data(), foldedPart.size());
    }
    TQString quoted = PSqlText::quoteIdentifier(name, PSqlText::Kind::tabra, quote);
    return std::string(static_cast<const char*>(quoted), quoted.length());
}

// The parts of a name, split at periods outside double quotes.
std::vector<std::string> partsOf(const std::string& name) {
    std::vector<std::string> parts(1);
    bool quoted = false;
    for (char c : name) {
        // A doubled quote inside a delimited part flips the flag twice and so leaves it as it was:
        // "A.""B".C gives the parts "A.""B" and C.
        if (c == '"') quoted = !quoted;
        if (c == '.' && !quoted) {
            parts.emplace_back();
            continue;
        }
        parts.back() += c;
    }
    return parts;
}

// A table name is quoted part by part.
std::string quotedName(const char* name, bool lowerCase, char quote) {
    std::string out;
    for (const std::string& part : partsOf(name ? name : "")) {
        if (!out.empty()) out += ".";
        out += quotedPart(part, lowerCase, quote);
    }
    return out;
}

// The name a catalogue function expects for one part: a delimited name
// without its quotes, any other in upper case (as the statements fold it).
std::string catalogueName(const std::string& part, bool lowerCase) {
    TQString text(part.data(), part.size());
    if (!PSqlText::isDelimitedIdentifier(text)) return folded(part, lowerCase);
    TQString inner = PSqlText::undelimited(text);
    return std::string(static_cast<const char*>(inner), inner.length());
}

bool sameColumn(const std::string& term, const std::string& key) {
    if (term.size() != key.size()) return false;
    for (size_t i = 0; i < term.size(); ++i)
        if (upper(term[i]) != upper(key[i])) return false;
    return true;
}

}  // namespace

namespace PLobSqlTabra {

TQString selectText(const TQString& table, const TQString& column, const TQString& predicate, bool lowerCase,
                    char quote) {
    std::string text = "SELECT " + quotedName(column, lowerCase, quote) + " FROM " + quotedName(table, lowerCase, quote) +
                       " WHERE " +
                       static_cast<const char*>(predicate);
    return TQString(text.c_str());
}

TQString updateText(const TQString& table, const TQString& column, const TQString& predicate, bool lowerCase,
                    char quote) {
    std::string text = "UPDATE " + quotedName(table, lowerCase, quote) + " SET " + quotedName(column, lowerCase, quote) +
                       " = ? WHERE " +
                       static_cast<const char*>(predicate);
    return TQString(text.c_str());
}

// Scans once from left to right. The columns are appended, not cleared first, and may hold the
// terms read so far when the result is false. ID = 7 AND "a""b" = 'x''y' adds ID and a"b; an empty
// text fails for want of a column.
bool readKeyTerms(const char* text, std::vector<std::string>& columns) {
    const char* p = text;
    auto blanks = [&] {
        while (*p == ' ' || *p == '\t') ++p;
    };
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    for (;;) {
        blanks();
        std::string column;
        if (*p == '"') {
            ++p;
            for (;;) {
                if (!*p) return false;
                if (*p == '"') {
                    if (p[1] != '"') break;
                    ++p;
                }
                column += *p++;
            }
            ++p;
            if (column.empty()) return false;
        } else if (letter(*p)) {
            while (letter(*p) || digit(*p) || *p == '$' || *p == '#' || *p == '@') column += upper(*p++);
        } else {
            return false;
        }
        blanks();
        if (*p++ != '=') return false;
        blanks();
        if (*p == '\'') {
            ++p;
            for (;;) {
                if (!*p) return false;
                if (*p == '\'') {
                    if (p[1] != '\'') break;
                    ++p;
                }
                ++p;
            }
            ++p;
        } else {
            if (*p == '-' || *p == '+') ++p;
            // A digit must come before any period: -12.5 and 12. are accepted, .5 is not.
            if (!digit(*p)) return false;
            while (digit(*p)) ++p;
            if (*p == '.') {
                ++p;
                while (digit(*p)) ++p;
            }
        }
        columns.push_back(column);
        const char* before = p;
        blanks();
        if (!*p) return true;
        // At least one blank must part the literal from AND, so 1AND is refused, while blanks
        // after the last literal are allowed.
        if (p == before) return false;
        // The tests stop at the first mismatch, so nothing past the terminating null is read.
        if (!(upper(p[0]) == 'A' && upper(p[1]) == 'N' && upper(p[2]) == 'D' && (p[3] == ' ' || p[3] == '\t')))
            return false;
        p += 3;
    }
}

// Takes the last two parts: X.S.T gives schema S and table T. partsOf returns at least one part,
// so back() is valid even for a null or empty name.
void catalogueNames(const char* table, std::string& schema, std::string& name, bool lowerCase) {
    std::vector<std::string> parts = partsOf(table ? table : "");
    name = catalogueName(parts.back(), lowerCase);
    schema = parts.size() >= 2 ? catalogueName(parts[parts.size() - 2], lowerCase) : "";
}

// With equal counts, one match per key leaves no room for an extra term. Keys ID and SEQ against
// terms id and ID fail because ID is matched twice. An empty key list fails, since nothing then
// identifies a row.
bool namesEachKeyOnce(const std::vector<std::string>& terms, const std::vector<std::string>& keys) {
    if (keys.empty() || keys.size() != terms.size()) return false;
    for (const std::string& key : keys) {
        int named = 0;
        for (const std::string& term : terms)
            if (sameColumn(term, key)) ++named;
        if (named != 1) return false;
    }
    return true;
}

}  // namespace PLobSqlTabra
