/*
 * Cuts a text into operands at the separator words the caller lists, for example "a AND b" at AND.
 * The constructor does the whole job: it alternates _getKeyword, which finds where an operand
 * ends, and _getSeparator, which takes the word standing there, until their shared position
 * reaches the end of the text. With a separator list, _tokens and _found grow in step, so entry i
 * of one belongs to entry i of the other. The accessors read these lists by 1-based number.
 */
#include "PParseSeparatedExpr.h"

#include <cstring>

#include "PDBCSTable.h"
#include "PParseScan.h"
#include "PThrow.h"

namespace {

bool endsOperand(char c) {
    return c == ' ' || c == '"' || c == '\'' || c == ')' || c == '}' || c == ']';
}

bool startsOperand(char c) {
    return c == ' ' || c == '"' || c == '\'' || c == '(' || c == '{' || c == '[';
}

}  // namespace

PParseSeparatedExpr::PParseSeparatedExpr(const char* text, const char** separators,
                                         unsigned long count, int rejectEmpty)
    : _text(text ? text : ""), dbcsMode(initDBCSTable()) {
    // Without separators the whole text becomes the one token, unstripped and even when empty.
    // With separators an empty text gives no token.
    if (!separators || count == 0) {
        _tokens.add(new TQString(_text));
        return;
    }
    for (unsigned long k = 0; k < count; ++k) _separators.push_back(separators[k] ? separators[k] : "");
    _text.strip();
    // A failure part-way leaves nothing behind: the tokens cut so far go.
    try {
        unsigned long position = 0;
        while (position < _text.GetLength()) {
            TQString token = _getKeyword(&position);
            if (token.GetLength() == 0 && rejectEmpty != 0)
                throwUsageError(303, "PParseSeparatedExpr::PParseSeparatedExpr", __FILE__, __LINE__, "");
            _getSeparator(&position);
            _tokens.add(new TQString(token));
        }
    } catch (...) {
        // The destructor does not run for an object whose constructor threw, so both lists must be
        // emptied here.
        pparse::deleteTokens(_tokens);
        pparse::deleteTokens(_found);
        throw;
    }
}

PParseSeparatedExpr::~PParseSeparatedExpr() {
    pparse::deleteTokens(_tokens);
    pparse::deleteTokens(_found);
}

unsigned long PParseSeparatedExpr::numberOfStrings() { return _tokens.numberOfElements(); }

TQString PParseSeparatedExpr::string(unsigned long i) {
    if (i == 0 || i > _tokens.numberOfElements())
        throwUsageError(303, "PParseSeparatedExpr::string", __FILE__, __LINE__, "");
    return pparse::tokenAt(_tokens, i);
}

PParseTokenString PParseSeparatedExpr::tokenString(unsigned long i) {
    return PParseTokenString(string(i));
}

// Parses each token anew and answers the first whose name matches, or 0. A null name looks for an
// empty one. A token that starts with an unclosed quote makes the parse, and so the search, throw.
unsigned long PParseSeparatedExpr::tokenStringNumber(const char* name) {
    for (unsigned long i = 1; i <= _tokens.numberOfElements(); ++i) {
        PParseTokenString token(pparse::tokenAt(_tokens, i));
        if (token.name() == (name ? name : "")) return i;
    }
    return 0;
}

TQString PParseSeparatedExpr::seperator(unsigned long i) {
    if (i == 0 || i > _tokens.numberOfElements())
        throwUsageError(303, "PParseSeparatedExpr::seperator", __FILE__, __LINE__, "");
    // Without a separator list nothing was recorded for the single token.
    return i <= _found.numberOfElements() ? pparse::tokenAt(_found, i) : TQString();
}

int PParseSeparatedExpr::isdbcs(char c) { return dbcsIsLeadByte(c); }

// A separator word counts only between two operands: after a blank, quote or
// closing bracket, and followed by at least two characters of which the
// first is a blank, quote or opening bracket.
bool PParseSeparatedExpr::_separatorAt(unsigned long p) const {
    const char* s = _text.GetString();
    const unsigned long n = _text.GetLength();
    if (p == 0 || !endsOperand(s[p - 1])) return false;
    for (const TQString& word : _separators) {
        const unsigned long length = word.GetLength();
        // In "a AND b" the word AND starts at 2, and 2 + 3 + 2 = 7 does not exceed the length 7,
        // so it counts. In "a AND" the same sum exceeds 5, and AND stays part of the operand.
        if (length == 0 || p + length + 2 > n) continue;
        if (memcmp(s + p, word.GetString(), length) == 0 && startsOperand(s[p + length])) return true;
    }
    return false;
}

TQString PParseSeparatedExpr::_getKeyword(unsigned long* position) {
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
        if (c == '\n' || c == '\r') break;
        if (c == '"' || c == '\'') {
            bool closed = false;
            j = pparse::quotedSection(s, n, j, dbcsMode, &closed);
            // An unclosed quote is no error here: the operand ends at the carriage return or at
            // the end of the text.
            if (!closed) break;
            continue;
        }
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        } else if (depth == 0 && _separatorAt(j)) {
            break;
        }
    }
    // Catches both "(a" and "a)". A line end inside round brackets also lands here, because it
    // stops the scan while depth is still 1 or more.
    if (depth != 0) throwUsageError(303, "PParseSeparatedExpr::_getKeyword", __FILE__, __LINE__, "");
    // The position has to move even when nothing was cut, or the constructor's loop would never
    // end.
    if (j == start) {
        *position = start + 1;
        return TQString();
    }
    TQString token(static_cast<const void*>(s + start), j - start);
    token.strip();
    *position = j;
    return token;
}

void PParseSeparatedExpr::_getSeparator(unsigned long* position) {
    const char* s = _text.GetString();
    const unsigned long n = _text.GetLength();
    // The first match in list order is taken, not the longest. With AND listed before AND NOT, "a
    // AND NOT b" records AND and the next token starts at NOT.
    for (const TQString& word : _separators) {
        const unsigned long length = word.GetLength();
        if (length > 0 && *position + length <= n &&
            memcmp(s + *position, word.GetString(), length) == 0) {
            _found.add(new TQString(word));
            *position += length;
            return;
        }
    }
    // An operand ended by a line end or the end of the text gets an empty entry, which keeps
    // _found in step with _tokens.
    _found.add(new TQString());
}
