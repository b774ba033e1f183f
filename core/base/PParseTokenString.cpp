#include "PParseTokenString.h"

#include <cstring>

#include "PDBCSTable.h"
#include "PParseScan.h"
#include "PThrow.h"
#include "os/OsWipe.h"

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

// The length of the longest operator of the list that matches at `at`, 0
// when none does.
unsigned long matchOperator(const char* s, unsigned long n, unsigned long at, bool afterBlank) {
    unsigned long best = 0;
    if (afterBlank) {
        for (const char* op : kSpacedOperators) {
            unsigned long length = strlen(op);
            if (length > best && at + length < n && memcmp(s + at, op, length) == 0 &&
                s[at + length] == ' ')
                best = length;
        }
    } else {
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

PParseTokenString::PParseTokenString(const PParseTokenString& other)
    : _name(other._name), _value(other._value), _op(other._op), dbcsMode(initDBCSTable()) {}

PParseTokenString& PParseTokenString::operator=(const PParseTokenString& other) {
    if (this == &other) return *this;
    pparse::store(_name, other._name);
    pparse::store(_value, other._value);
    pparse::store(_op, other._op);
    return *this;
}

// A token is often a key and its password: its parts go wiped. They are
// short, so wiping them always costs less than knowing when to.
PParseTokenString::~PParseTokenString() {
    os::wipe(_name);
    os::wipe(_value);
    os::wipe(_op);
}

TQString PParseTokenString::name() { return _name; }

TQString PParseTokenString::value() { return _value; }

TQString PParseTokenString::op() { return _op; }

void PParseTokenString::setString(const char* text) {
    os::wipe(_name);
    os::wipe(_value);
    os::wipe(_op);
    if (text && *text) parseString(text);
}

int PParseTokenString::isdbcs(char c) { return dbcsIsLeadByte(c); }

// The parts are assigned only once the whole text has been read, so a failed
// parse leaves them empty.
void PParseTokenString::parseString(const char* text) {
    using pparse::stripped;
    const char* s = text;
    const unsigned long n = strlen(text);
    unsigned long i = pparse::skipWhite(s, n, 0);
    unsigned long p;  // where scanning goes on after the name
    TQString name;
    pparse::WipeOnExit wipeName{name};

    if (i < n && (s[i] == '"' || s[i] == '\'')) {
        // A quoted name ends at a line feed as well as a carriage return.
        bool closed = false;
        const unsigned long j = pparse::quotedSection(s, n, i, dbcsMode, &closed, true);
        if (!closed)
            throwUsageError(303, "PParseTokenString::parseString", "");
        pparse::store(name, stripped(s + i, j - i + 1));
        p = j + 1;
    } else {
        const unsigned long j = pparse::walk(s, n, i, dbcsMode, [s](unsigned long& k) {
            const char c = s[k];
            return c != ' ' && c != '\r' && c != '\n' && c != '=' && c != '<' && c != '>';
        });
        pparse::store(name, stripped(s + i, j - i));
        p = (j < n && (s[j] == '=' || s[j] == '<' || s[j] == '>')) ? j : j + 1;
    }

    // The full-text operand takes everything after it as its value.
    if (name == kNameOfFullTextOperand) {
        pparse::store(_name, name);
        pparse::store(_op, name);
        pparse::store(_value, p < n ? stripped(s + p, n - p) : TQString());
        return;
    }

    p = pparse::skipWhite(s, n, p);

    // Operator search: the first position where an operator of the list
    // that applies there matches; the longest operator wins.
    unsigned long length = 0;
    const unsigned long k = pparse::walk(s, n, p, dbcsMode, [&](unsigned long& at) {
        if (s[at] == '\r' || s[at] == '\n') return false;
        length = matchOperator(s, n, at, at > 0 && s[at - 1] == ' ');
        return length == 0;
    });
    if (length > 0) {
        pparse::store(_name, name);
        pparse::store(_op, TQString(static_cast<const void*>(s + k), length));
        const unsigned long valueStart = k + length;
        pparse::store(_value, valueStart < n ? stripped(s + valueStart, n - valueStart) : TQString());
        return;
    }

    pparse::store(_name, stripped(s, n));
}
