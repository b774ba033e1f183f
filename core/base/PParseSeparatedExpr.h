#pragma once
#include <vector>

#include "PCollection.h"
#include "PParseTokenString.h"
#include "TQString.h"
#include "vloexport.h"

// Splits an expression at separator words ("OR", "AND", ...) that stand
// between two operands, outside quotes and parentheses, and records which
// word followed each token. A combined query is split into its parametric
// and text parts this way and the parts are found by name.
class VLO_EXPORT PParseSeparatedExpr {
public:
    // Without separator words (count 0 or a null list) the whole text, as
    // given, is the one token. rejectEmpty other than 0 makes an empty token
    // raise TQUsageError 303.
    PParseSeparatedExpr(const char* text, const char** separators, unsigned long count,
                        int rejectEmpty);
    virtual ~PParseSeparatedExpr();

    unsigned long numberOfStrings();
    // Token i, counted from 1.
    TQString string(unsigned long i);
    PParseTokenString tokenString(unsigned long i);
    unsigned long tokenStringNumber(const char* name);
    // The separator word found after token i, empty when none.
    TQString seperator(unsigned long i);

    int isdbcs(char c);

private:
    PParseSeparatedExpr(const PParseSeparatedExpr&) = delete;
    PParseSeparatedExpr& operator=(const PParseSeparatedExpr&) = delete;

    TQString _getKeyword(unsigned long* position);
    void _getSeparator(unsigned long* position);
    bool _separatorAt(unsigned long position) const;

    TQString _text;
    std::vector<TQString> _separators;
    PCollection _tokens;
    PCollection _found;
    int dbcsMode;
};
