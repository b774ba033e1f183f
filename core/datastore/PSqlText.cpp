/*
 * Checks names and values and turns them into SQL text, and picks the table references out of a
 * statement. The checks share one scanner, plainLength(), which measures a plain identifier under
 * the rules of the given Kind; a text passes only when the measured length covers it whole. The
 * quoting functions work on explicit lengths, so an embedded NUL is noticed instead of cutting the
 * text short. Names that cannot be written are refused through throwUsageError. fromTables() works
 * on an upper-cased copy and looks for keywords only outside quotes.
 */
#include "PSqlText.h"

#include <cstring>
#include <string>

#include "PParseSeparatedString.h"
#include "PThrow.h"

namespace {

using PSqlText::Kind;

// ASCII only: a byte of another code page is never part of a plain name,
// whatever locale the application has set.
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
// Changes a to z only and leaves other bytes alone, so text in another code page keeps its bytes
// and its length.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

constexpr size_t ORACLE_IDENTIFIER_LIMIT = 30;

bool startsPlain(char c, Kind kind) {
    switch (kind) {
    case Kind::tabra: return isLetter(c) || c == '_';
    case Kind::oracle: return isLetter(c);
    case Kind::query: return isLetter(c) || c == '_' || c == '$' || c == '#' || c == '@';
    }
    return false;
}

bool continuesPlain(char c, Kind kind) {
    if (isLetter(c) || isDigit(c) || c == '_') return true;
    switch (kind) {
    case Kind::tabra: return false;
    case Kind::oracle: return c == '$' || c == '#';
    case Kind::query: return c == '$' || c == '#' || c == '@';
    }
    return false;
}

// The length of the plain identifier at p, or 0 when none starts there.
size_t plainLength(const char* p, size_t n, Kind kind) {
    // For "A1-B" the answer is 2, for "1A" it is 0. Callers compare it with the full length to
    // learn whether the whole text is plain.
    if (n == 0 || !startsPlain(p[0], kind)) return 0;
    size_t i = 1;
    while (i < n && continuesPlain(p[i], kind)) ++i;
    // A name over the limit counts as no identifier at all and is not cut to 30, which could make
    // it name another object.
    if (kind == Kind::oracle && i > ORACLE_IDENTIFIER_LIMIT) return 0;
    return i;
}

// Digits may stand on either side of the point, so "5." and ".5" pass while "." fails. An exponent
// needs at least one digit: "1E" is refused. The last test makes the number fill the whole text.
bool isNumber(const char* p) {
    if (*p == '+' || *p == '-') ++p;
    bool digits = false;
    while (isDigit(*p)) ++p, digits = true;
    if (*p == '.') {
        ++p;
        while (isDigit(*p)) ++p, digits = true;
    }
    if (!digits) return false;
    if (*p == 'e' || *p == 'E') {
        ++p;
        if (*p == '+' || *p == '-') ++p;
        if (!isDigit(*p)) return false;
        while (isDigit(*p)) ++p;
    }
    return *p == '\0';
}

// Two quotes alone are the empty string and pass. In 'a'' the quote at index 2 is followed only by
// the closing one, so i + 2 reaches the length 4 and the text is refused.
bool isQuotedString(const char* p) {
    size_t length = std::strlen(p);
    if (length < 2 || p[0] != '\'' || p[length - 1] != '\'') return false;
    for (size_t i = 1; i + 1 < length; ++i) {
        if (p[i] != '\'') continue;
        if (i + 2 >= length || p[i + 1] != '\'') return false;  // a lone quote ends the string early
        ++i;
    }
    return true;
}

bool isNull(const char* p) {
    static const char null[] = "NULL";
    // A shorter text stops at its own terminator, which matches no letter, so nothing is read past
    // the end.
    for (size_t i = 0; i < 4; ++i)
        if (upper(p[i]) != null[i]) return false;
    return p[4] == '\0';
}

// Encloses n bytes in `quote`, doubling every quote inside.
void appendQuoted(std::string& out, const char* p, size_t n, char quote) {
    out += quote;
    for (size_t i = 0; i < n; ++i) {
        if (p[i] == quote) out += quote;
        out += p[i];
    }
    out += quote;
}

// A name as a delimited identifier; empty or with a NUL it cannot be one.
void appendDelimited(std::string& out, const char* p, size_t n, const char* function, char quote = '"') {
    if (n == 0 || std::memchr(p, '\0', n))
        throwUsageError(303, function, " [identifier]");
    appendQuoted(out, p, n, quote);
}

std::string folded(const char* p, size_t n) {
    std::string out(p, n);
    for (char& c : out) c = upper(c);
    return out;
}

// Passes the length along, so the string is not measured up to its first NUL.
TQString toText(const std::string& s) { return TQString(s.data(), s.size()); }

// The characters of a word of a statement: any byte of another code page
// counts, so that a name in one is never cut into words.
bool isWordChar(char c) {
    return isLetter(c) || isDigit(c) || c == '_' || c == '$' || c == '#' || c == '@' || (c & 0x80);
}

// Position (0-based) of `word` as a whole word outside quotes in the
// upper-cased `text`, from `from`; npos when absent.
size_t findWord(const std::string& text, const char* word, size_t from = 0) {
    // In "SELECT FROMAGE FROM T" the match at 7 is rejected because a word character follows, and
    // 15 is returned. A doubled quote closes and at once reopens the quoted stretch, so it needs
    // no special case. The search must start outside quotes, and a quote never closed hides the
    // rest of the text.
    size_t n = std::strlen(word);
    char quote = 0;
    for (size_t i = from; i < text.size(); ++i) {
        char c = text[i];
        if (quote) {
            if (c == quote) quote = 0;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            continue;
        }
        if (text.compare(i, n, word) == 0 && (i == 0 || !isWordChar(text[i - 1])) &&
            (i + n >= text.size() || !isWordChar(text[i + n])))
            return i;
    }
    return std::string::npos;
}

}  // namespace

namespace PSqlText {

bool isPlainIdentifier(const char* text, Kind kind) {
    if (!text) return false;
    size_t n = std::strlen(text);
    return n > 0 && plainLength(text, n, kind) == n;
}

bool isIdentifier(const char* text, Kind kind) {
    if (!text || !*text) return false;
    for (const char* p = text;;) {
        const char* dot = std::strchr(p, '.');
        size_t n = dot ? static_cast<size_t>(dot - p) : std::strlen(p);
        // An empty part fails here, which refuses "A..B", ".A" and "A.". The Oracle length limit
        // counts for each part, not for the whole name.
        if (n == 0 || plainLength(p, n, kind) != n) return false;
        if (!dot) return true;
        p = dot + 1;
    }
}

bool isDelimitedIdentifier(const TQString& text) {
    const char* p = text;
    unsigned long n = text.length();
    // Three characters are the least: two delimiters and one inside. A name that is a single quote
    // character takes four.
    if (n < 3 || p[0] != '"' || p[n - 1] != '"') return false;
    for (unsigned long i = 1; i + 1 < n; ++i) {
        if (p[i] == '\0') return false;
        if (p[i] != '"') continue;
        if (i + 2 >= n || p[i + 1] != '"') return false;  // a lone quote would end the name early
        ++i;
    }
    return true;
}

bool isLiteral(const char* text) {
    if (!text || !*text) return false;
    // Blanks around the literal are not skipped, so " 12" is refused.
    return isNumber(text) || isNull(text) || isQuotedString(text);
}

TQString quoteIdentifier(const TQString& name, Kind) {
    std::string out;
    appendDelimited(out, name, name.length(), "PSqlText::quoteIdentifier");
    return toText(out);
}

TQString quoteIdentifier(const TQString& name, Kind, char quote) {
    // A NUL cannot delimit anything in statement text, so it is refused before any text is built.
    if (quote == '\0') throwUsageError(303, "PSqlText::quoteIdentifier", " [identifier]");
    std::string out;
    appendDelimited(out, name, name.length(), "PSqlText::quoteIdentifier", quote);
    return toText(out);
}

TQString quoteName(const TQString& name, Kind kind) {
    const char* p = name;
    unsigned long n = name.length();
    std::string out;
    unsigned long start = 0;
    // Runs one step past the last character so that the final part is closed like those before a
    // dot. For the query kind, schema.My-Tab becomes "SCHEMA"."My-Tab": the hyphen makes the
    // second part not plain, so its case is kept. An empty part is refused in appendDelimited().
    for (unsigned long i = 0; i <= n; ++i) {
        if (i < n && p[i] != '.') continue;
        if (start > 0) out += '.';
        size_t length = i - start;
        std::string part = plainLength(p + start, length, kind) == length && length > 0
                               ? folded(p + start, length)
                               : std::string(p + start, length);
        appendDelimited(out, part.data(), part.size(), "PSqlText::quoteName");
        start = i + 1;
    }
    return toText(out);
}

TQString quoteLiteral(const TQString& value, Kind kind) {
    std::string out;
    appendLiteral(out, value, value.length(), kind);
    return toText(out);
}

void appendLiteral(std::string& out, const char* value, unsigned long length, Kind kind) {
    const char* nul = kind == Kind::tabra ? "X'00'" : "CHR(0)";
    out += '\'';
    // Most values hold neither a quote nor a NUL: they go in whole.
    bool plain = true;
    for (unsigned long i = 0; i < length && plain; ++i) plain = value[i] != '\'' && value[i] != '\0';
    if (plain) {
        out.append(value, length);
        out += '\'';
        return;
    }
    // Each NUL closes the literal, joins the character and opens a new literal: for Oracle, a,
    // NUL, b becomes 'a'||CHR(0)||'b'. A quote is doubled, so O'Brien becomes 'O''Brien'.
    for (unsigned long i = 0; i < length; ++i) {
        if (value[i] == '\0') {
            if (kind == Kind::query) throwUsageError(303, "PSqlText::quoteLiteral", " [NUL]");
            out += "'||";
            out += nul;
            out += "||'";
            continue;
        }
        if (value[i] == '\'') out += '\'';
        out += value[i];
    }
    out += '\'';
}

// Expects a text that isDelimitedIdentifier() accepts, since the first and last characters are
// dropped unseen. The inner a""b comes out as a"b: the first quote of a pair is copied and the
// second skipped.
TQString undelimited(const TQString& text) {
    const char* p = text;
    unsigned long n = text.length();
    std::string out;
    for (unsigned long i = 1; i + 1 < n; ++i) {
        out += p[i];
        if (p[i] == '"' && i + 2 < n && p[i + 1] == '"') ++i;
    }
    return toText(out);
}

TQString catalogueName(const TQString& part, Kind kind) {
    // Tested before the plain rule, because a delimited name keeps its case while a plain one is
    // folded.
    if (isDelimitedIdentifier(part)) return undelimited(part);
    if (plainLength(part, part.length(), kind) != part.length() || part.length() == 0) return part;
    return toText(folded(part, part.length()));
}

std::vector<TQString> fromTables(const char* statement) {
    std::vector<TQString> tables;
    std::string text = statement ? statement : "";
    for (char& c : text) c = upper(c);
    size_t from = findWord(text, "FROM");
    if (from == std::string::npos) return tables;
    std::string rest = text.substr(from + 4);
    // npos is the largest size_t, so the first keyword found always lies below it and an absent
    // one never does. The loop thus keeps the earliest keyword, whatever the order in the list.
    size_t cut = std::string::npos;
    for (const char* word : {"WHERE", "GROUP", "HAVING", "ORDER"}) {
        size_t at = findWord(rest, word);
        if (at < cut) cut = at;
    }
    if (cut != std::string::npos) rest.resize(cut);
    PParseSeparatedString parts(rest.c_str(), ',', 1);
    // The parser numbers its strings from 1.
    for (unsigned long i = 1; i <= parts.numberOfStrings(); ++i) tables.push_back(parts.string(i));
    return tables;
}

}  // namespace PSqlText
