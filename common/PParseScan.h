#pragma once
// Scanning steps shared by the keyword scanners (PParseTokenString,
// PParseQuoteString and the separated-string family). Internal to the core
// library; not installed as part of the interface.
//
// Every scan walks a text byte by byte. With double-byte mode on, a lead
// byte and the byte after it are passed over untested, so the trail byte is
// never taken for a stop, quote, bracket, separator or operator character.
#include "PCollection.h"
#include "PDBCSTable.h"
#include "PThrow.h"
#include "TQString.h"

namespace pparse {

// The scanners' white space: blank, carriage return, line feed. A tab is an
// ordinary character to them.
inline bool isWhite(char c) { return c == ' ' || c == '\r' || c == '\n'; }

inline bool isLead(int dbcsMode, char c) { return dbcsMode == 1 && dbcsIsLeadByte(c) == 1; }

// The first index at or after `i` that is not white space (a lead byte
// counts as non-white).
inline unsigned long skipWhite(const char* s, unsigned long n, unsigned long i) {
    while (i < n && isWhite(s[i])) ++i;
    return i;
}

// A quoted section opened by the quote at `open`: it runs to the next single
// occurrence of the same quote (a doubled one is part of the section); a
// carriage return or the end of the text cuts it short. Answers the index of
// the closing quote, or of the carriage return / the length when cut short,
// and says which through `closed`.
inline unsigned long quotedSection(const char* s, unsigned long n, unsigned long open,
                                   int dbcsMode, bool* closed) {
    const char quote = s[open];
    bool test = true;
    for (unsigned long j = open + 1; j < n; ++j) {
        const char c = s[j];
        if (!test) {
            test = true;
            continue;
        }
        if (isLead(dbcsMode, c)) {
            test = false;
            continue;
        }
        if (c == '\r') {
            *closed = false;
            return j;
        }
        if (c == quote) {
            if (j + 1 < n && s[j + 1] == quote && !isLead(dbcsMode, s[j + 1])) {
                ++j;
                continue;
            }
            *closed = true;
            return j;
        }
    }
    *closed = false;
    return n;
}

// A bracketed group opened at `open` by "(", "{" or "[": only the same
// opening character nests, quotes are not special. Answers the index of the
// matching closer; when a carriage return or the end of the text comes
// first, `closed` is false and the answer is the length.
inline unsigned long bracketGroup(const char* s, unsigned long n, unsigned long open, int dbcsMode,
                                  bool* closed) {
    const char opener = s[open];
    const char closer = opener == '(' ? ')' : opener == '{' ? '}' : ']';
    long depth = 0;
    bool test = true;
    for (unsigned long j = open; j < n; ++j) {
        const char c = s[j];
        if (!test) {
            test = true;
            continue;
        }
        if (isLead(dbcsMode, c)) {
            test = false;
            continue;
        }
        if (c == '\r') break;
        if (c == opener) {
            ++depth;
        } else if (c == closer) {
            if (--depth == 0) {
                *closed = true;
                return j;
            }
        }
    }
    *closed = false;
    return n;
}

// The scanners keep their tokens as TQString objects of their own in a
// PCollection, in text order.

// Token i (1-based) through a cursor of the list: one past the last token
// leaves the cursor invalid and reading fails in elementAt; further than that
// the cursor fails to step on. Position 0 is the caller's to refuse.
inline TQString tokenAt(PCollection& tokens, unsigned long i) {
    PCollection::Cursor cursor(&tokens);
    tokens.setToPosition(i, cursor);
    return *static_cast<TQString*>(tokens.elementAt(cursor));
}

inline void deleteTokens(PCollection& tokens) {
    PCollection::Cursor cursor(&tokens);
    for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext())
        delete static_cast<TQString*>(cursor.element());
    tokens.removeAll();
}

}  // namespace pparse
