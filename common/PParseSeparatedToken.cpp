/*
 * Cuts a text into tokens whose extent depends on their first character: a bracketed group, a
 * quoted section, a term opened by "$", or a plain word. The constructor calls _getKeyword until
 * the position reaches the end of the text, and each call leaves the position on the next
 * non-white character. No blank is needed after a closed group or quote, so "(a)b" gives "(a)" and
 * "b".
 */
#include "PParseSeparatedToken.h"

#include "PDBCSTable.h"
#include "PParseScan.h"
#include "PThrow.h"

PParseSeparatedToken::PParseSeparatedToken(const char* text, int rejectEmpty)
    : _text(text ? text : ""), dbcsMode(initDBCSTable()) {
    _text.strip();
    // A failure part-way leaves nothing behind: the tokens cut so far go.
    try {
        unsigned long position = 0;
        while (position < _text.GetLength()) {
            TQString token = _getKeyword(&position);
            if (token.GetLength() == 0 && rejectEmpty == 1)
                throwUsageError(303, "PParseSeparatedToken::PParseSeparatedToken", __FILE__, __LINE__,
                                "");
            _tokens.add(new TQString(token));
        }
    } catch (...) {
        pparse::deleteTokens(_tokens);
        throw;
    }
}

PParseSeparatedToken::~PParseSeparatedToken() {
    pparse::deleteTokens(_tokens);
}

unsigned long PParseSeparatedToken::numberOfStrings() { return _tokens.numberOfElements(); }

TQString PParseSeparatedToken::string(unsigned long i) {
    if (i == 0) throwUsageError(303, "PParseSeparatedToken::string", __FILE__, __LINE__, "");
    return pparse::tokenAt(_tokens, i);
}

int PParseSeparatedToken::isdbcs(char c) { return dbcsIsLeadByte(c); }

TQString PParseSeparatedToken::_getKeyword(unsigned long* position) {
    const char* s = _text.GetString();
    const unsigned long n = _text.GetLength();
    const unsigned long start = pparse::skipWhite(s, n, *position);
    // Only white space was left. The position goes past the end, which stops the constructor's
    // loop after this one empty token.
    if (start >= n) {
        *position = start + 1;
        return TQString();
    }
    const char first = s[start];
    unsigned long end;  // one past the token's last character
    bool closed = false;

    if (!pparse::isLead(dbcsMode, first) && (first == '(' || first == '{' || first == '[')) {
        // The closing bracket belongs to the token, hence the + 1. An unclosed group answers n,
        // but then the throw comes before end is used.
        end = pparse::bracketGroup(s, n, start, dbcsMode, &closed) + 1;
        if (!closed) throwUsageError(303, "PParseSeparatedToken::_getKeyword", __FILE__, __LINE__, "");
    } else if (!pparse::isLead(dbcsMode, first) && (first == '"' || first == '\'')) {
        // The quotes stay in the token, and a doubled quote does not end it: 'it''s' is one token.
        end = pparse::quotedSection(s, n, start, dbcsMode, &closed) + 1;
        if (!closed) throwUsageError(303, "PParseSeparatedToken::_getKeyword", __FILE__, __LINE__, "");
    } else if (first == '$') {
        // A term runs to the next "$" (included); a quoted value after the
        // term's first "=" is stepped over whole, blanks and "$" included.
        bool seenEquals = false;
        bool test = true;
        unsigned long j = start + 1;
        // This holds when the loop runs out without meeting a closing "$", a blank or a carriage
        // return.
        end = n;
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
            if (c == '\r' || c == ' ') {
                // The term ends before the blank, without a closing "$": "$A b" gives "$A" and
                // "b".
                end = j;
                break;
            }
            if (c == '$') {
                end = j + 1;
                break;
            }
            // In $A='x $y'$ the "=" is at 2 and the quoted value runs from 3 to 8, so its blank
            // and "$" are passed over and the "$" at 9 ends the term. After a later "=" quotes are
            // ordinary: $A=b='c d'$ is cut at the blank.
            if (c == '=' && !seenEquals) {
                seenEquals = true;
                if (j + 1 < n && (s[j + 1] == '\'' || s[j + 1] == '"')) {
                    bool quoted = false;
                    j = pparse::quotedSection(s, n, j + 1, dbcsMode, &quoted);
                    // Unlike a token that starts with a quote, a term with an unclosed value does
                    // not throw; it ends where the quoted section was cut short.
                    if (!quoted) {
                        end = j;
                        break;
                    }
                }
            }
        }
    } else {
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
            // Brackets, quotes, "$" and line feeds inside a word are ordinary characters, so "a(b
            // c)" gives "a(b" and "c)".
            if (c == '\r' || c == ' ') break;
        }
        end = j;
    }

    TQString token(static_cast<const void*>(s + start), end - start);
    token.strip();
    *position = pparse::skipWhite(s, n, end);
    return token;
}
