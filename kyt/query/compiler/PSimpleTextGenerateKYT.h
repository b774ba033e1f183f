#pragma once
#include "vloexport.h"
// Rewrites a basic text-search string into the search syntax of the
// database's text-search engine (Tabra or Oracle).
#include "KYTDBType.h"
#include "TQString.h"

class VLO_EXPORT PSimpleTextGenerateKYT {
public:
    explicit PSimpleTextGenerateKYT(KYTDBType* dbType);
    // Throws PQuerySyntaxExceptionKYT for a text it cannot read.
    TQString Generate(TQString text, int phraseForm);
    // Rewrites one term in place; its wildcard and escape flags go to
    // index of the arrays (either may be null).
    void ReplaceWildcardsInString(TQString* term, int* wildcardFlags, int* escapeFlags, unsigned index);

private:
    int32_t phraseForm;
    int32_t hasSqlWildcards;
    KYTDBType dbType;
};
