/*
 * Cuts a text into top-level parenthesised groups and the runs between them. The constructor first
 * takes off a pair that encloses everything, then calls _getKeyword until the text is used up.
 * Each call also skips the white space behind its token, so no separator step is needed.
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
        // Unlike a bracketed token, the enclosing pair may span line breaks.
        long depth = 0;
        // Finds the partner of the opening parenthesis at index 0. In "(a) (b)" that is index 2,
        // not the last index 6, so nothing is removed.
        const unsigned long close = pparse::walk(s, n, 0, dbcsMode, [&](unsigned long& j) {
            if (s[j] == '(') ++depth;
            else if (s[j] == ')' && --depth == 0) return false;
            return true;
        });
        if (close == n - 1) {
            // The new string is built from the old buffer before _text is replaced; s and n are
            // stale afterwards. "()" leaves an empty text and so no tokens.
            _text = TQString(static_cast<const void*>(s + 1), n - 2);
            _enclosed = 1;
        }
    }
    pparse::cutAll(
        _tokens, _text, rejectEmpty == 1, PThrowSite{"PParseSeparatedParen::PParseSeparatedParen"},
        [this](unsigned long* position) { return _getKeyword(position); }, pparse::noSeparator);
}

PParseSeparatedParen::~PParseSeparatedParen() {
    pparse::deleteTokens(_tokens);
}

unsigned long PParseSeparatedParen::numberOfStrings() { return _tokens.numberOfElements(); }

TQString PParseSeparatedParen::string(unsigned long i) {
    if (i == 0) throwUsageError(303, "PParseSeparatedParen::string", "");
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
        // An unclosed group leaves end at n + 1, past the text, so this must come before the cut.
        if (!closed) throwUsageError(303, "PParseSeparatedParen::_getKeyword", "");
    } else {
        // A run up to the next "(" or carriage return; quoted sections are
        // stepped over, blanks and line feeds belong to the run.
        end = pparse::walk(s, n, start, dbcsMode, [&](unsigned long& j) {
            const char c = s[j];
            if (c == '(' || c == '\r') return false;
            if (c != '"' && c != '\'') return true;
            bool closed = false;
            j = pparse::quotedSection(s, n, j, dbcsMode, &closed);
            // An unclosed quote ends the run where its section was cut short.
            return closed;
        });
    }
    return pparse::cutToken(s, start, end, pparse::skipWhite(s, n, end), position);
}
