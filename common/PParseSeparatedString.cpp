/*
 * Cuts a text into tokens at a single separator character. The constructor alternates _getKeyword,
 * which stops at the separator or a line end outside quotes and round brackets, and _getSeparator,
 * which steps over the separator if one stands there. Both work on the same position, and the loop
 * ends once it reaches the length. Tokens are then read by 1-based number, as text or parsed into
 * a PParseTokenString.
 */
#include "PParseSeparatedString.h"

#include "PDBCSTable.h"
#include "PParseScan.h"
#include "PThrow.h"

PParseSeparatedString::PParseSeparatedString(const char* text, char separator, int rejectEmpty)
    : _text(text ? text : ""), _separator(separator), dbcsMode(initDBCSTable()) {
    _text.strip();
    // Positions here are 0-based indexes; the text is not changed any more.
    // A failure part-way leaves nothing behind: the tokens cut so far go.
    try {
        unsigned long position = 0;
        while (position < _text.GetLength()) {
            TQString token = _getKeyword(&position);
            // Only the value 1 rejects empty tokens; any other value keeps them.
            if (token.GetLength() == 0 && rejectEmpty == 1)
                throwUsageError(303, "PParseSeparatedString::PParseSeparatedString", __FILE__,
                                __LINE__, "");
            _getSeparator(&position);
            _tokens.add(new TQString(token));
        }
    } catch (...) {
        pparse::deleteTokens(_tokens);
        throw;
    }
}

PParseSeparatedString::~PParseSeparatedString() {
    pparse::deleteTokens(_tokens);
}

unsigned long PParseSeparatedString::numberOfStrings() { return _tokens.numberOfElements(); }

TQString PParseSeparatedString::string(unsigned long i) {
    if (i == 0) throwUsageError(303, "PParseSeparatedString::string", __FILE__, __LINE__, "");
    return pparse::tokenAt(_tokens, i);
}

PParseTokenString PParseSeparatedString::tokenString(unsigned long i) {
    return PParseTokenString(string(i));
}

// Tokens are parsed again on every call, so a token starting with an unclosed quote throws here
// and not in the constructor. The first match wins, and 0 means none.
unsigned long PParseSeparatedString::tokenStringNumber(const char* name) {
    for (unsigned long i = 1; i <= _tokens.numberOfElements(); ++i) {
        PParseTokenString token(pparse::tokenAt(_tokens, i));
        if (token.name() == (name ? name : "")) return i;
    }
    return 0;
}

int PParseSeparatedString::isdbcs(char c) { return dbcsIsLeadByte(c); }

TQString PParseSeparatedString::_getKeyword(unsigned long* position) {
    const char* s = _text.GetString();
    const unsigned long n = _text.GetLength();
    const unsigned long start = pparse::skipWhite(s, n, *position);
    long depth = 0;
    bool test = true;
    unsigned long j = start;
    for (; j < n; ++j) {
        const char c = s[j];
        if (!test) {
            test = true;
            continue;
        }
        if (pparse::isLead(dbcsMode, c)) {
            test = false;
            continue;
        }
        // A line end outside quotes separates tokens too: _getSeparator leaves it in place, and
        // skipWhite passes it on the next call.
        if (c == '\n' || c == '\r') break;
        if (c == '"' || c == '\'') {
            bool closed = false;
            j = pparse::quotedSection(s, n, j, dbcsMode, &closed);
            if (!closed) break;  // a carriage return or the end stopped it
            continue;
        }
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            // Quotes and round brackets are tested before the separator, so none of these
            // characters can serve as one.
            --depth;
        } else if (depth == 0 && c == _separator) {
            break;
        }
    }
    // With the separator ",", "f(a,b)" stays one token because its comma is met at depth 1. A
    // bracket without its partner throws.
    if (depth != 0)
        throwUsageError(303, "PParseSeparatedString::_getKeyword", __FILE__, __LINE__, "");
    // In "a,,b" the second call starts on the second comma, gives an empty token and steps past
    // it, so the result is "a", "" and "b".
    if (j == start) {
        // Nothing cut out: consume the character that stopped the scan.
        *position = start + 1;
        return TQString();
    }
    TQString token(static_cast<const void*>(s + start), j - start);
    token.strip();
    *position = j;
    return token;
}

void PParseSeparatedString::_getSeparator(unsigned long* position) {
    // At most one separator is taken, and one at the very end adds no empty token: "a," gives just
    // "a".
    if (*position < _text.GetLength() && _text.GetString()[*position] == _separator) ++*position;
}
