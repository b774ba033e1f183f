#pragma once
#include "TQString.h"
#include "vloexport.h"

// Collapses doubled quote characters in a text ("it''s" -> "it's"), up to
// and including its first line break.
class VLO_EXPORT PParseQuoteString {
public:
    // The apostrophe as quote character.
    PParseQuoteString();
    PParseQuoteString(char quote);
    virtual ~PParseQuoteString();

    TQString parseString(const char* text);

    int isdbcs(char c);

private:
    int dbcsMode;
    char _quote;
};
