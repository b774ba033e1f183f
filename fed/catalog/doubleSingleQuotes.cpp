#include "doubleSingleQuotes.h"

#include <string>

void doubleSingleQuotes(TQString& text) {
    const char* in = text;
    std::string out;
    bool quoted = false;
    for (unsigned long i = 0, n = text.length(); i < n; ++i) {
        out += in[i];
        if (in[i] == '\'') {
            out += '\'';
            quoted = true;
        }
    }
    if (quoted) text = TQString(out.data(), static_cast<unsigned long>(out.size()));
}

TQString doubledSingleQuotes(TQString text) {
    doubleSingleQuotes(text);
    return text;
}

TQString quoteOrEmpty(TQString text) { return text.length() == 0 ? TQString("''") : TQString("'") + text + "'"; }

TQString quoteOrNull(TQString text) { return text.length() == 0 ? TQString("NULL") : TQString("'") + text + "'"; }

// COALESCE: the maximum of no rows is NULL, and NULL + 1 would be a word
// without an id.
TQString nextNLSIDSubquery() { return "1 + (SELECT COALESCE(MAX(NLSID), 0) FROM FANLSWORD)"; }
