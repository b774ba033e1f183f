#pragma once
#include "vloexport.h"
// Cuts a basic text-search string into signed terms: "+" for a word that
// must occur, "-" for one that must not, single quotes around a phrase.
#include "TQString.h"

class VLO_EXPORT PSimpleTextTokenKYT {
public:
    enum { SIMPLE_TEXT_REQUIRED = 0, SIMPLE_TEXT_EXCLUDED = 1, SIMPLE_TEXT_TERM = 98, SIMPLE_TEXT_END = 99 };
    PSimpleTextTokenKYT(int32_t t, const TQString& x) : type(t), text(x) {}

    int32_t type;
    TQString text;
};

class VLO_EXPORT PSimpleTextTokenizerKYT {
public:
    // Refuses an empty or blank text with PQuerySyntaxExceptionKYT.
    explicit PSimpleTextTokenizerKYT(const char* text);
    // A new token the caller deletes; SIMPLE_TEXT_END once the text is used up.
    PSimpleTextTokenKYT* NextToken();
    int HasSqlWildcards() { return hasSqlWildcards; }

private:
    TQString _readTerm();

    TQString remaining;
    int32_t hasSqlWildcards;
};
