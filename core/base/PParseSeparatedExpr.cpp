/*
 * Cuts an expression into operands and keeps two lists in step: the operands and the separator
 * word that ended each one. The constructor does all the cutting by alternating _getKeyword, which
 * stops on a separator, with _getSeparator, which records it and moves past it. The other methods
 * only read the finished lists. For "(a) OR (b)" the tokens are "(a)" and "(b)", the recorded
 * words "OR" and an empty string.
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
    if (!separators || count == 0) {
        _tokens.add(new TQString(_text));
        return;
    }
    for (unsigned long k = 0; k < count; ++k) _separators.push_back(separators[k] ? separators[k] : "");
    // Stripping comes after the early return above, which hands the text over unstripped.
    _text.strip();
    // _found goes along because the destructor does not run when a constructor throws; cutAll then
    // empties both lists.
    pparse::cutAll(
        _tokens, _text, rejectEmpty != 0, PThrowSite{"PParseSeparatedExpr::PParseSeparatedExpr"},
        [this](unsigned long* position) { return _getKeyword(position); },
        [this](unsigned long* position) { _getSeparator(position); }, &_found);
}

PParseSeparatedExpr::~PParseSeparatedExpr() {
    pparse::deleteTokens(_tokens);
    pparse::deleteTokens(_found);
}

unsigned long PParseSeparatedExpr::numberOfStrings() { return _tokens.numberOfElements(); }

TQString PParseSeparatedExpr::string(unsigned long i) {
    if (i == 0 || i > _tokens.numberOfElements())
        throwUsageError(303, "PParseSeparatedExpr::string", "");
    return pparse::tokenAt(_tokens, i);
}

PParseTokenString PParseSeparatedExpr::tokenString(unsigned long i) {
    return PParseTokenString(string(i));
}

unsigned long PParseSeparatedExpr::tokenStringNumber(const char* name) {
    return pparse::tokenNumber(_tokens, name);
}

TQString PParseSeparatedExpr::seperator(unsigned long i) {
    if (i == 0 || i > _tokens.numberOfElements())
        throwUsageError(303, "PParseSeparatedExpr::seperator", "");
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
    // Position 0 has no operand before it, and the test also keeps s[p - 1] inside the text.
    if (p == 0 || !endsOperand(s[p - 1])) return false;
    for (const TQString& word : _separators) {
        const unsigned long length = word.GetLength();
        // In "(a) OR (b)" the word is at 4 and 4 + 2 + 2 is within the length of 10, so it can
        // count; an empty word would match everywhere and is passed over.
        if (length == 0 || p + length + 2 > n) continue;
        if (memcmp(s + p, word.GetString(), length) == 0 && startsOperand(s[p + length])) return true;
    }
    return false;
}

TQString PParseSeparatedExpr::_getKeyword(unsigned long* position) {
    return pparse::cutSeparated(_text, position, dbcsMode, [this](unsigned long j) { return _separatorAt(j); },
                                PThrowSite{"PParseSeparatedExpr::_getKeyword"});
}

void PParseSeparatedExpr::_getSeparator(unsigned long* position) {
    const char* s = _text.GetString();
    const unsigned long n = _text.GetLength();
    // The first word in list order that matches is taken, not the longest.
    for (const TQString& word : _separators) {
        const unsigned long length = word.GetLength();
        if (length > 0 && *position + length <= n &&
            memcmp(s + *position, word.GetString(), length) == 0) {
            _found.add(new TQString(word));
            *position += length;
            return;
        }
    }
    // A token ended by a line break or the end of the text still gets an entry, so entry i of
    // _found belongs to token i.
    _found.add(new TQString());
}
