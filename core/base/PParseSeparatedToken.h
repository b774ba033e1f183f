#pragma once
#include "PCollection.h"
#include "TQString.h"
#include "vloexport.h"

// Splits a text at white space, keeping bracketed groups ("(b c)", "{x}",
// "[f]"), quoted strings and dollar-delimited terms ("$X='p q'$") whole.
class VLO_EXPORT PParseSeparatedToken {
public:
    // rejectEmpty 1: an empty token raises TQUsageError 303.
    PParseSeparatedToken(const char* text, int rejectEmpty);
    virtual ~PParseSeparatedToken();

    unsigned long numberOfStrings();
    // Token i, counted from 1.
    TQString string(unsigned long i);

    int isdbcs(char c);

private:
    PParseSeparatedToken(const PParseSeparatedToken&) = delete;
    PParseSeparatedToken& operator=(const PParseSeparatedToken&) = delete;

    TQString _getKeyword(unsigned long* position);

    TQString _text;
    PCollection _tokens;
    int dbcsMode;
};
