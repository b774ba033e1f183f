#pragma once
// Scanning steps shared by the keyword scanners (PParseTokenString,
// PParseQuoteString and the separated-string family), and the loop that
// cuts a whole text into a scanner's tokens. Internal to the core library;
// not installed as part of the interface.
//
// Every scan walks a text byte by byte. With double-byte mode on, a lead
// byte and the byte after it are passed over untested, so the trail byte is
// never taken for a stop, quote, bracket, separator or operator character.
#include "PCollection.h"
#include "PDBCSTable.h"
#include "PParseTokenString.h"
#include "PThrow.h"
#include "TQString.h"
#include "os/OsWipe.h"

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

// The one walk every scan takes: from `from` to the end of the text, a
// double-byte character passed over whole. `step(j)` sees every other index
// and answers false to stop there; it may move `j` on past what it has read
// itself (a quoted section). Answers where the walk stopped, else the length.
template <class Step>
unsigned long walk(const char* s, unsigned long n, unsigned long from, int dbcsMode, Step step) {
    bool test = true;
    unsigned long j = from;
    for (; j < n; ++j) {
        if (!test) {
            test = true;
            continue;
        }
        if (isLead(dbcsMode, s[j])) {
            test = false;
            continue;
        }
        if (!step(j)) break;
    }
    return j;
}

// A quoted section opened by the quote at `open`: it runs to the next single
// occurrence of the same quote (a doubled one is part of the section); a
// carriage return, a line feed when `lineFeedEnds`, or the end of the text
// cuts it short. Answers the index of the closing quote, or of the character
// that cut it short / the length, and says which through `closed`.
inline unsigned long quotedSection(const char* s, unsigned long n, unsigned long open, int dbcsMode,
                                   bool* closed, bool lineFeedEnds = false) {
    const char quote = s[open];
    *closed = false;
    return walk(s, n, open + 1, dbcsMode, [&](unsigned long& j) {
        const char c = s[j];
        if (c == '\r' || (lineFeedEnds && c == '\n')) return false;
        if (c != quote) return true;
        if (j + 1 < n && s[j + 1] == quote && !isLead(dbcsMode, s[j + 1])) {
            ++j;
            return true;
        }
        *closed = true;
        return false;
    });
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
    *closed = false;
    const unsigned long j = walk(s, n, open, dbcsMode, [&](unsigned long& k) {
        const char c = s[k];
        if (c == '\r') return false;
        if (c == opener) {
            ++depth;
        } else if (c == closer && --depth == 0) {
            *closed = true;
            return false;
        }
        return true;
    });
    return *closed ? j : n;
}

// The texts cut here are often connect strings and stored accounts: every
// copy a scanner makes goes wiped, on every way out.
using os::WipeOnExit;

// Stores `from` in `into`, wiping what `into` held and the copy. Not by
// assignment, which answers one more copy of the text.
inline void store(TQString& into, TQString from) {
    os::wipe(into);
    into.SetString(from.GetString(), from.GetLength());
    os::wipe(from);
}

inline TQString stripped(const char* bytes, unsigned long length) {
    TQString text(static_cast<const void*>(bytes), length);
    text.strip();
    return text;
}

// The token between `start` and `end`, stripped; the position moves on to
// `next`. An empty cut consumes the character that stopped the scan, so a
// cutting loop always moves on.
inline TQString cutToken(const char* s, unsigned long start, unsigned long end, unsigned long next,
                         unsigned long* position) {
    if (end == start) {
        *position = start + 1;
        return TQString();
    }
    *position = next;
    return stripped(s + start, end - start);
}

// A token of the separated-string kind: it runs from the position to the
// first separator (`atSeparator(j)`) that stands outside quotes and
// parentheses, or to a line break; a quoted section that is not closed ends
// it too. Unbalanced parentheses raise TQUsageError 303 at `site`. The
// position is left on the separator.
template <class AtSeparator>
TQString cutSeparated(const TQString& text, unsigned long* position, int dbcsMode, AtSeparator atSeparator,
                      const PThrowSite& site) {
    const char* s = text.GetString();
    const unsigned long n = text.GetLength();
    const unsigned long start = skipWhite(s, n, *position);
    long depth = 0;
    const unsigned long end = walk(s, n, start, dbcsMode, [&](unsigned long& j) {
        const char c = s[j];
        if (c == '\n' || c == '\r') return false;
        if (c == '"' || c == '\'') {
            bool closed = false;
            j = quotedSection(s, n, j, dbcsMode, &closed);
            return closed;
        }
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        } else if (depth == 0 && atSeparator(j)) {
            return false;
        }
        return true;
    });
    if (depth != 0) throwUsageError(303, site, "");
    return cutToken(s, start, end, end, position);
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

// Tokens are wiped before they go: the texts cut here are often connect
// strings and stored accounts.
inline void deleteTokens(PCollection& tokens) {
    PCollection::Cursor cursor(&tokens);
    for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext()) {
        TQString* token = static_cast<TQString*>(cursor.element());
        os::wipe(*token);
        delete token;
    }
    tokens.removeAll();
}

// For scanners whose tokens follow each other with nothing between them.
inline void noSeparator(unsigned long*) {}

// Cuts `text` into tokens from its start to its end: `cut(&position)`
// answers the next token and moves the position on, then `separator(&position)`
// steps over what ended it. An empty token raises TQUsageError 303 at `site`
// when `rejectEmpty`. A failure part-way leaves nothing behind: the tokens
// cut so far go, and so do the entries of `alongside` (a list a scanner keeps
// next to its tokens) when there is one.
template <class Cut, class Separator>
void cutAll(PCollection& tokens, const TQString& text, bool rejectEmpty, const PThrowSite& site, Cut cut,
            Separator separator, PCollection* alongside = nullptr) {
    try {
        unsigned long position = 0;
        while (position < text.GetLength()) {
            TQString token = cut(&position);
            if (token.GetLength() == 0 && rejectEmpty)
                throwUsageError(303, site, "");
            separator(&position);
            tokens.add(new TQString(token));
            os::wipe(token);
        }
    } catch (...) {
        deleteTokens(tokens);
        if (alongside) deleteTokens(*alongside);
        throw;
    }
}

// The number (from 1) of the first token whose name is exactly `name`
// (case-sensitive), 0 when none.
inline unsigned long tokenNumber(PCollection& tokens, const char* name) {
    for (unsigned long i = 1; i <= tokens.numberOfElements(); ++i) {
        TQString text = tokenAt(tokens, i);
        WipeOnExit wipeText{text};
        PParseTokenString token(text);
        // A token without an operator is its own name: a password, as like
        // as not.
        TQString tokenName = token.name();
        WipeOnExit wipeName{tokenName};
        if (tokenName == (name ? name : "")) return i;
    }
    return 0;
}

}  // namespace pparse
