/*
 * Splits one condition into name, operator and value, so both "A >= 5" and "A>=5" give A, >= and
 * 5. parseString first reads a quoted or plain name, then searches onward for the first operator,
 * and takes the rest of the text as the value. matchOperator picks the operator from one of two
 * lists, depending on whether a blank stands before it. The constructor from text and setString
 * both go through parseString; the accessors just return the stored parts.
 */
#include "PParseTokenString.h"

#include <cstring>

#include "PDBCSTable.h"
#include "PParseScan.h"
#include "PThrow.h"

namespace {

const char kNameOfFullTextOperand[] = "CONTAINS_TEXT_IN_CONTENT";

// Operators recognised right after a non-blank character.
const char* const kJoinedOperators[] = {"==", "<>", "<=", ">=", "=", "<", ">"};

// Operators recognised after a blank; each must itself be followed by one.
const char* const kSpacedOperators[] = {
    "&",   "|",   "^",   ">",    "<",    "=",    "OR",      "<=",      "EQ",      "LT",
    "GT",  "IN",  ">=",  "==",   "!=",   "<>",   "AND",     "NOR",     "LEQ",     "GEQ",
    "NEQ", "NEAR", "NAND", "LIKE", "NOTIN", "NOTLIKE", "BETWEEN", "AND NOT", "NOTBETWEEN",
    "CONTAINS_TEXT"};

TQString stripped(const char* bytes, unsigned long length) {
    TQString text(static_cast<const void*>(bytes), length);
    text.strip();
    return text;
}

// The length of the longest operator of the list that matches at `at`, 0
// when none does.
unsigned long matchOperator(const char* s, unsigned long n, unsigned long at, bool afterBlank) {
    unsigned long best = 0;
    if (afterBlank) {
        for (const char* op : kSpacedOperators) {
            unsigned long length = strlen(op);
            // The blank required behind the operator keeps the start of ORDER from being read as
            // OR. As the longest match wins, "AND NOT " gives AND NOT although AND matches too.
            // The comparison is exact, so a lower-case "like" is not found.
            if (length > best && at + length < n && memcmp(s + at, op, length) == 0 &&
                s[at + length] == ' ')
                best = length;
        }
    } else {
        // This list has no word operators, so a word such as LIKE is recognised only with a blank
        // in front of it.
        for (const char* op : kJoinedOperators) {
            unsigned long length = strlen(op);
            if (length > best && at + length <= n && memcmp(s + at, op, length) == 0)
                best = length;
        }
    }
    return best;
}

}  // namespace

PParseTokenString::PParseTokenString() : dbcsMode(initDBCSTable()) {}

PParseTokenString::PParseTokenString(const char* text) : dbcsMode(initDBCSTable()) {
    if (text && *text) parseString(text);
}

// The mode is asked for again instead of being copied from the other object; assignment leaves it
// as it was set at construction.
PParseTokenString::PParseTokenString(const PParseTokenString& other)
    : _name(other._name), _value(other._value), _op(other._op), dbcsMode(initDBCSTable()) {}

PParseTokenString& PParseTokenString::operator=(const PParseTokenString& other) {
    _name = other._name;
    _value = other._value;
    _op = other._op;
    return *this;
}

PParseTokenString::~PParseTokenString() {}

TQString PParseTokenString::name() { return _name; }

TQString PParseTokenString::value() { return _value; }

TQString PParseTokenString::op() { return _op; }

void PParseTokenString::setString(const char* text) {
    // The old parts go first, so after a null or empty text, or a failed parse, nothing of the
    // previous condition remains.
    _name.Empty();
    _value.Empty();
    _op.Empty();
    if (text && *text) parseString(text);
}

int PParseTokenString::isdbcs(char c) { return dbcsIsLeadByte(c); }

// The parts are assigned only once the whole text has been read, so a failed
// parse leaves them empty.
void PParseTokenString::parseString(const char* text) {
    using pparse::isLead;
    const char* s = text;
    const unsigned long n = strlen(text);
    unsigned long i = pparse::skipWhite(s, n, 0);
    unsigned long p;  // where scanning goes on after the name
    TQString name;

    if (i < n && (s[i] == '"' || s[i] == '\'')) {
        const char quote = s[i];
        bool closed = false;
        bool test = true;
        unsigned long j = i + 1;
        for (; j < n; ++j) {
            const char c = s[j];
            if (!test) {
                test = true;
                continue;
            }
            if (isLead(dbcsMode, c)) {
                test = false;
                continue;
            }
            // A line feed also ends a quoted name, whereas quotedSection lets it pass.
            if (c == '\r' || c == '\n') break;
            if (c == quote) {
                if (j + 1 < n && s[j + 1] == quote) {
                    ++j;
                    continue;
                }
                closed = true;
                break;
            }
        }
        if (!closed)
            throwUsageError(303, "PParseTokenString::parseString", __FILE__, __LINE__, "");
        // The name keeps both its quotes, and a doubled quote inside it stays doubled.
        name = stripped(s + i, j - i + 1);
        p = j + 1;
    } else {
        unsigned long j = i;
        bool test = true;
        for (; j < n; ++j) {
            const char c = s[j];
            if (!test) {
                test = true;
                continue;
            }
            if (isLead(dbcsMode, c)) {
                test = false;
                continue;
            }
            if (c == ' ' || c == '\r' || c == '\n' || c == '=' || c == '<' || c == '>') break;
        }
        name = stripped(s + i, j - i);
        // For "A=5" the name stops on "=" at 1, and p stays there so that the search can see the
        // operator. For "A = 5" it stops on the blank and p is 2. If the name reaches the end, p
        // becomes n + 1, which is why later reads test against n.
        p = (j < n && (s[j] == '=' || s[j] == '<' || s[j] == '>')) ? j : j + 1;
    }

    // The full-text operand takes everything after it as its value.
    if (name == kNameOfFullTextOperand) {
        _name = name;
        _op = name;
        _value = p < n ? stripped(s + p, n - p) : TQString();
        return;
    }

    p = pparse::skipWhite(s, n, p);

    // Operator search: the first position where an operator of the list
    // that applies there matches; the longest operator wins.
    bool test = true;
    for (unsigned long k = p; k < n; ++k) {
        const char c = s[k];
        if (!test) {
            test = true;
            continue;
        }
        if (isLead(dbcsMode, c)) {
            test = false;
            continue;
        }
        // The search ends with the line, but once an operator is found the value runs to the end
        // of the text, later lines included.
        if (c == '\r' || c == '\n') break;
        // The test of k keeps a text that begins with its operator, such as "=5", from reading
        // before the start; it gives an empty name, "=" and "5".
        const bool afterBlank = k > 0 && s[k - 1] == ' ';
        const unsigned long length = matchOperator(s, n, k, afterBlank);
        if (length == 0) continue;
        _name = name;
        _op = TQString(static_cast<const void*>(s + k), length);
        const unsigned long valueStart = k + length;
        _value = valueStart < n ? stripped(s + valueStart, n - valueStart) : TQString();
        return;
    }

    // Without an operator the whole text is the name, not just its first word: "A B" gives the
    // name "A B" with operator and value left empty.
    _name = stripped(s, n);
}
