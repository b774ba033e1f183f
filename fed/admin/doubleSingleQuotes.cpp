/*
 * Doubles single quotes for SQL literals by building a second text, so O'Brien becomes O''Brien;
 * the text is reassigned only when a quote was found.
 */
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
