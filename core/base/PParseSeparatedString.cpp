/*
 * Cuts a text at a single separator character and wipes its copies of the text when they are no
 * longer needed. The constructor alternates _getKeyword, which stops on the separator, with
 * _getSeparator, which steps over it; the accessors then read the token list.
 */
#include "PParseSeparatedString.h"

#include "PDBCSTable.h"
#include "PParseScan.h"
#include "PThrow.h"
#include "os/OsWipe.h"

PParseSeparatedString::PParseSeparatedString(const char* text, char separator, int rejectEmpty)
    : _text(text ? text : ""), _separator(separator), dbcsMode(initDBCSTable()) {
    _text.strip();
    // Positions here are 0-based indexes; the text is not changed any more.
    try {
        pparse::cutAll(
            _tokens, _text, rejectEmpty == 1,
            PThrowSite{"PParseSeparatedString::PParseSeparatedString"},
            [this](unsigned long* position) { return _getKeyword(position); },
            [this](unsigned long* position) { _getSeparator(position); });
    } catch (...) {
        // The destructor does not run: the copy goes wiped all the same.
        os::wipe(_text);
        throw;
    }
}

PParseSeparatedString::~PParseSeparatedString() {
    pparse::deleteTokens(_tokens);
    os::wipe(_text);
}

unsigned long PParseSeparatedString::numberOfStrings() { return _tokens.numberOfElements(); }

TQString PParseSeparatedString::string(unsigned long i) {
    if (i == 0) throwUsageError(303, "PParseSeparatedString::string", "");
    return pparse::tokenAt(_tokens, i);
}

PParseTokenString PParseSeparatedString::tokenString(unsigned long i) {
    TQString text = string(i);
    // The parsed token holds its own parts, so this intermediate copy is wiped on return or on a
    // throw.
    pparse::WipeOnExit wipeText{text};
    return PParseTokenString(text);
}

unsigned long PParseSeparatedString::tokenStringNumber(const char* name) {
    return pparse::tokenNumber(_tokens, name);
}

int PParseSeparatedString::isdbcs(char c) { return dbcsIsLeadByte(c); }

TQString PParseSeparatedString::_getKeyword(unsigned long* position) {
    return pparse::cutSeparated(
        _text, position, dbcsMode, [this](unsigned long j) { return _text.GetString()[j] == _separator; },
        PThrowSite{"PParseSeparatedString::_getKeyword"});
}

void PParseSeparatedString::_getSeparator(unsigned long* position) {
    // At most one separator is passed. In "a;;b" the second one stops the next cut at once, giving
    // an empty token, and cutToken consumes it; a trailing separator adds no token.
    if (*position < _text.GetLength() && _text.GetString()[*position] == _separator) ++*position;
}
