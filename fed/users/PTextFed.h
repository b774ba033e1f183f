#pragma once
// Names as the catalogue's fixed-width columns give them back and as the
// library server keeps them (upper-cased); a null text counts as empty.
#include "TQString.h"

inline TQString fedStripped(TQString text) {
    text.strip();
    return text;
}
inline TQString fedStripped(const char* text) { return fedStripped(TQString(text != nullptr ? text : "")); }

inline TQString fedUpperCased(TQString text) {
    text.upperCase();
    return text;
}
inline TQString fedUpperCased(const char* text) { return fedUpperCased(TQString(text != nullptr ? text : "")); }

// Stripped and upper-cased, as names are compared.
inline TQString fedNormalised(TQString text) {
    text.strip();
    text.upperCase();
    return text;
}
inline TQString fedNormalised(const char* text) { return fedNormalised(TQString(text != nullptr ? text : "")); }
