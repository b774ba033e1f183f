#pragma once
// How definition names are compared: "match" strips surrounding white
// space from both and ignores case; "exact" is byte equality.
#include <string>

#include "TQString.h"

namespace PDefNameKYT {

inline std::string text(TQString s) { return std::string((char*)s); }

// The form under which names match.
inline std::string key(TQString name) {
    name.strip();
    return std::string((char*)name.upperCase());
}

inline int matches(const TQString& a, const TQString& b) { return key(a) == key(b); }

// A qualified attribute name: group name, '.', member name.
inline int isQualified(const TQString& s) { return s.indexOf('.') != 0; }
inline TQString groupPart(const TQString& s) { return s.subString(1, s.indexOf('.') - 1); }
inline TQString memberPart(const TQString& s) { return s.subString(s.indexOf('.') + 1, s.length()); }

inline int startsWith(const TQString& s, const char* prefix) { return text(s).rfind(prefix, 0) == 0; }

}  // namespace PDefNameKYT
