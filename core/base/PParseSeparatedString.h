#pragma once
#include "PCollection.h"
#include "PParseTokenString.h"
#include "TQString.h"
#include "vloexport.h"

// Splits a text at one separator character that stands outside quotes and
// parentheses. Connect strings, configuration strings and server-list lines
// are all read this way: PParseSeparatedString(text, ';', 1), then
// tokenStringNumber(key) and tokenString(i).value(). A value that must hold
// the separator is written in parentheses or quotes, which stay in it.
// A line break also ends a token.
class VLO_EXPORT PParseSeparatedString {
public:
    // rejectEmpty 1: an empty token raises TQUsageError 303; any other value
    // keeps empty tokens as empty strings.
    PParseSeparatedString(const char* text, char separator, int rejectEmpty);
    virtual ~PParseSeparatedString();

    unsigned long numberOfStrings();
    // Token i, counted from 1.
    TQString string(unsigned long i);
    PParseTokenString tokenString(unsigned long i);
    // The first token whose name is exactly `name` (case-sensitive), 0 when
    // none.
    unsigned long tokenStringNumber(const char* name);

    int isdbcs(char c);

private:
    PParseSeparatedString(const PParseSeparatedString&) = delete;
    PParseSeparatedString& operator=(const PParseSeparatedString&) = delete;

    TQString _getKeyword(unsigned long* position);
    void _getSeparator(unsigned long* position);

    TQString _text;
    char _separator;
    PCollection _tokens;
    int dbcsMode;
};
