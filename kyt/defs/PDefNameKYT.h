#pragma once
// How definition names are compared: "match" strips surrounding white
// space from both and ignores case; "exact" is byte equality.
#include <cstring>
#include <string>

#include "TQString.h"

namespace PDefNameKYT {

// Blank, tab, newline, vertical tab, form feed or carriage return: the last
// five are the codes 9 to 13.
inline bool isWhite(char c) { return c == ' ' || static_cast<unsigned char>(c - '\t') <= '\r' - '\t'; }

inline std::string text(TQString s) { return std::string((char*)s); }

// The form under which names match.
inline std::string key(TQString name) {
    name.strip();
    return std::string((char*)name.upperCase());
}

// The bytes of key(name) before upper-casing: white space stripped from
// both ends, then cut at the first NUL, as the C text key() reads.
inline void keyBytes(const TQString& name, const char*& begin, size_t& size) {
    const char* bytes = name.GetString();
    size_t end = bytes != nullptr ? name.GetLength() : 0;
    while (end > 0 && isWhite(bytes[end - 1])) --end;
    size_t first = 0;
    while (first < end && isWhite(bytes[first])) ++first;
    begin = bytes + first;
    const void* nul = end > first ? std::memchr(begin, 0, end - first) : nullptr;
    size = nul != nullptr ? static_cast<size_t>(static_cast<const char*>(nul) - begin) : end - first;
}

// key(a) == key(b), compared in place: definitions are matched by name
// thousands of times while a cache fills.
// Whether `a` matches a name whose keyBytes are `right` and `rightSize`
// (which hold no NUL): one name matched against many reads its own bytes
// once. `a` is read in place: its stripped text matches when it is as long
// or has its first NUL right after the same bytes.
inline int matchesKey(const TQString& a, const char* right, size_t rightSize) {
    const char* bytes = a.GetString();
    size_t end = bytes != nullptr ? a.GetLength() : 0;
    // Names of one definition are mostly as long as each other and differ
    // in their last byte: when that byte is no white space and differs other
    // than in the case bit, the stripped text is either shorter than the key
    // or ends in that byte, and cannot match.
    if (end == rightSize && end != 0) {
        const char l = bytes[end - 1], r = right[end - 1];
        if (l != r && (l ^ r) != 0x20 && !isWhite(l)) return 0;
    }
    while (end > 0 && isWhite(bytes[end - 1])) --end;
    size_t first = 0;
    while (first < end && isWhite(bytes[first])) ++first;
    const size_t held = end - first;
    if (held < rightSize) return 0;
    const char* left = bytes + first;
    if (held > rightSize && left[rightSize] != '\0') return 0;
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    // From the end: names of one definition mostly differ in their tails.
    // Two bytes that differ other than in the case bit cannot match, which
    // most differing bytes tell at once.
    for (size_t i = rightSize; i-- > 0;) {
        const char l = left[i], r = right[i];
        if (l != r && ((l ^ r) != 0x20 || upper(l) != upper(r))) return 0;
    }
    return 1;
}
inline int matches(const TQString& a, const TQString& b) {
    const char* right;
    size_t rightSize;
    keyBytes(b, right, rightSize);
    return matchesKey(a, right, rightSize);
}

// A qualified attribute name: group name, '.', member name.
inline int isQualified(const TQString& s) { return s.indexOf('.') != 0; }
inline TQString groupPart(const TQString& s) { return s.subString(1, s.indexOf('.') - 1); }
inline TQString memberPart(const TQString& s) { return s.subString(s.indexOf('.') + 1, s.length()); }

inline int startsWith(const TQString& s, const char* prefix) { return text(s).rfind(prefix, 0) == 0; }

}  // namespace PDefNameKYT
