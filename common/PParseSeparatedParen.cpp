/*
 * Cuts a text into round-bracket groups and the runs between them, so "a(b)c" gives "a", "(b)" and
 * "c". The constructor first removes one pair of brackets if it encloses the whole text and
 * remembers that in _enclosed. It then calls _getKeyword until the position reaches the end; each
 * call moves the position past the token and the white space behind it. The tokens are read by
 * 1-based number.
 */
#include "PParseSeparatedParen.h"

#include "PDBCSTable.h"
#include "PParseScan.h"
#include "PThrow.h"

PParseSeparatedParen::PParseSeparatedParen(const char* text, int rejectEmpty)
    : _text(text ? text : ""), dbcsMode(initDBCSTable()), _enclosed(0) {
    _text.strip();
    const char* s = _text.GetString();
    const unsigned long n = _text.GetLength();
    if (n > 0 && s[0] == '(') {
        long depth = 0;
        bool test = true;
        for (unsigned long j = 0; j < n; ++j) {
            const char c = s[j];
            if (!test) {
                test = true;
                continue;
            }
            if (pparse::isLead(dbcsMode, c)) {
                test = false;
                continue;
            }
            if (c == '(') {
                ++depth;
            } else if (c == ')' && --depth == 0) {
                // The pair is removed only when the first "(" is closed by the very last
                // character. "(a(b))" returns to depth 0 at index 5 = n - 1 and becomes "a(b)";
                // "(a)(b)" does so at index 2 and is left alone. Only one layer goes: "((a))"
                // becomes "(a)".
                if (j == n - 1) {
                    // From here on s and n describe the old text, so the loop must be left without
                    // reading through them again.
                    _text = TQString(static_cast<const void*>(s + 1), n - 2);
                    _enclosed = 1;
                }
                break;
            }
        }
    }
    // A failure part-way leaves nothing behind: the tokens cut so far go.
    try {
        // The inner text is not stripped again: "()" leaves nothing and gives no token, while "(
        // )" leaves a blank and gives one empty token.
        unsigned long position = 0;
        while (position < _text.GetLength()) {
            TQString token = _getKeyword(&position);
            if (token.GetLength() == 0 && rejectEmpty == 1)
                throwUsageError(303, "PParseSeparatedParen::PParseSeparatedParen", __FILE__, __LINE__,
                                "");
            _tokens.add(new TQString(token));
        }
    } catch (...) {
        pparse::deleteTokens(_tokens);
        throw;
    }
}

PParseSeparatedParen::~PParseSeparatedParen() {
    pparse::deleteTokens(_tokens);
}

unsigned long PParseSeparatedParen::numberOfStrings() { return _tokens.numberOfElements(); }

TQString PParseSeparatedParen::string(unsigned long i) {
    if (i == 0) throwUsageError(303, "PParseSeparatedParen::string", __FILE__, __LINE__, "");
    return pparse::tokenAt(_tokens, i);
}

int PParseSeparatedParen::isEnclosedInParen() { return _enclosed; }

int PParseSeparatedParen::isdbcs(char c) { return dbcsIsLeadByte(c); }

TQString PParseSeparatedParen::_getKeyword(unsigned long* position) {
    const char* s = _text.GetString();
    const unsigned long n = _text.GetLength();
    const unsigned long start = pparse::skipWhite(s, n, *position);
    unsigned long end;
    if (start < n && s[start] == '(') {
        bool closed = false;
        end = pparse::bracketGroup(s, n, start, dbcsMode, &closed) + 1;
        if (!closed) throwUsageError(303, "PParseSeparatedParen::_getKeyword", __FILE__, __LINE__, "");
    } else {
        // A run up to the next "(" or carriage return; quoted sections are
        // stepped over, blanks and line feeds belong to the run.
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
            // A ")" without its opener is an ordinary character here, so "a)b" stays one token.
            if (c == '(' || c == '\r') break;
            if (c == '"' || c == '\'') {
                bool closed = false;
                j = pparse::quotedSection(s, n, j, dbcsMode, &closed);
                // When the quote is not closed, j already stands on the carriage return or at n,
                // and the run ends there without an error.
                if (!closed) break;
            }
        }
        end = j;
    }
    // Reached only when nothing but white space is left, since a "(" takes the other branch and
    // any other character makes the run at least one long.
    if (end == start) {
        *position = start + 1;
        return TQString();
    }
    TQString token(static_cast<const void*>(s + start), end - start);
    token.strip();
    *position = pparse::skipWhite(s, n, end);
    return token;
}
