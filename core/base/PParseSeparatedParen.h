#pragma once
#include "PCollection.h"
#include "TQString.h"
#include "vloexport.h"

// Splits a text into parenthesised groups and the runs of text between
// them: "(a) b (c d)" gives "(a)", "b" and "(c d)". One pair of parentheses
// enclosing the whole text is removed first.
class VLO_EXPORT PParseSeparatedParen {
public:
    // rejectEmpty 1: an empty token raises TQUsageError 303.
    PParseSeparatedParen(const char* text, int rejectEmpty);
    virtual ~PParseSeparatedParen();

    unsigned long numberOfStrings();
    // Token i, counted from 1.
    TQString string(unsigned long i);
    // 1 when the constructor removed parentheses enclosing the whole text.
    int isEnclosedInParen();

    int isdbcs(char c);

private:
    PParseSeparatedParen(const PParseSeparatedParen&) = delete;
    PParseSeparatedParen& operator=(const PParseSeparatedParen&) = delete;

    TQString _getKeyword(unsigned long* position);

    TQString _text;
    PCollection _tokens;
    int dbcsMode;
    int _enclosed;
};
