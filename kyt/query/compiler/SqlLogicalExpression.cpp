#include "SqlLogicalExpression.h"

#include "TQString.h"

namespace xqpe {

TQString doubleSingleQuotes(const TQString& text) {
    TQString doubled;
    const char* p = text;
    for (; *p; ++p) {
        doubled += *p;
        if (*p == '\'') doubled += '\'';
    }
    return doubled;
}

void appendAndFree(TQString& target, TQString* part) {
    target += *part;
    delete part;
}

}  // namespace xqpe
