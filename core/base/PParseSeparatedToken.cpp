/*
 * Cuts a text into words, where the first character of each token decides how its end is found.
 * The constructor calls _getKeyword until the text is used up, and each call leaves the position
 * on the next non-white character. An unclosed bracket or quote at the start of a token raises an
 * error whatever rejectEmpty says.
 */
#include "PParseSeparatedToken.h"

#include "PDBCSTable.h"
#include "PParseScan.h"
#include "PThrow.h"

PParseSeparatedToken::PParseSeparatedToken(const char* text, int rejectEmpty)
    : _text(text ? text : ""), dbcsMode(initDBCSTable()) {
    _text.strip();
    pparse::cutAll(
        _tokens, _text, rejectEmpty == 1, PThrowSite{"PParseSeparatedToken::PParseSeparatedToken"},
        [this](unsigned long* position) { return _getKeyword(position); }, pparse::noSeparator);
}

PParseSeparatedToken::~PParseSeparatedToken() {
    pparse::deleteTokens(_tokens);
}

unsigned long PParseSeparatedToken::numberOfStrings() { return _tokens.numberOfElements(); }

TQString PParseSeparatedToken::string(unsigned long i) {
    if (i == 0) throwUsageError(303, "PParseSeparatedToken::string", "");
    return pparse::tokenAt(_tokens, i);
}

int PParseSeparatedToken::isdbcs(char c) { return dbcsIsLeadByte(c); }

TQString PParseSeparatedToken::_getKeyword(unsigned long* position) {
    const char* s = _text.GetString();
    const unsigned long n = _text.GetLength();
    const unsigned long start = pparse::skipWhite(s, n, *position);
    // Keeps s[start] below from being read at the end of the text.
    if (start >= n) return pparse::cutToken(s, start, start, start, position);
    const char first = s[start];
    unsigned long end;  // one past the token's last character
    bool closed = false;

    if (!pparse::isLead(dbcsMode, first) && (first == '(' || first == '{' || first == '[')) {
        // The index of the closer plus one, so the closer stays in the token.
        end = pparse::bracketGroup(s, n, start, dbcsMode, &closed) + 1;
        if (!closed) throwUsageError(303, "PParseSeparatedToken::_getKeyword", "");
    } else if (!pparse::isLead(dbcsMode, first) && (first == '"' || first == '\'')) {
        end = pparse::quotedSection(s, n, start, dbcsMode, &closed) + 1;
        if (!closed) throwUsageError(303, "PParseSeparatedToken::_getKeyword", "");
    } else if (first == '$') {
        // A term runs to the next "$" (included); a quoted value after the
        // term's first "=" is stepped over whole, blanks and "$" included.
        bool seenEquals = false;
        bool dollar = false;
        // Starts after the opening "$", which would otherwise end the term at once.
        end = pparse::walk(s, n, start + 1, dbcsMode, [&](unsigned long& j) {
            const char c = s[j];
            if (c == '\r' || c == ' ') return false;
            if (c == '$') {
                dollar = true;
                return false;
            }
            if (c == '=' && !seenEquals) {
                seenEquals = true;
                if (j + 1 < n && (s[j + 1] == '\'' || s[j + 1] == '"')) {
                    // Moves j to the closing quote so that the walk resumes behind it. In "$X='p
                    // q'$" it goes from 2 to 7, and the "$" at 8 ends the term.
                    j = pparse::quotedSection(s, n, j + 1, dbcsMode, &closed);
                    return closed;
                }
            }
            return true;
        });
        // Only a closing "$" is taken in; a blank or carriage return that ended the term stays
        // out.
        if (dollar) ++end;
    } else {
        // Quotes and brackets inside a plain word are ordinary characters, and a line feed does
        // not end it.
        end = pparse::walk(s, n, start, dbcsMode, [s](unsigned long& j) { return s[j] != '\r' && s[j] != ' '; });
    }

    return pparse::cutToken(s, start, end, pparse::skipWhite(s, n, end), position);
}
