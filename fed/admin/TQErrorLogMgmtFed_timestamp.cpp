// The catalogue's text of a time stamp in the form TQTimestamp reads; kept
// apart so that it can be fuzzed without the catalogue.
#include <string>

#include "TQErrorLogMgmtFed.h"

TQString TQErrorLogMgmtFed::_convertTimestampText(const TQString& text) {
    const char* s = text;
    if (s == nullptr || text.length() != 26) return text;
    if (s[4] != '-' || s[7] != '-' || s[10] != ' ' || s[13] != ':' || s[16] != ':' || s[19] != '.') return text;
    std::string out(s, 26);
    out[10] = '-';
    out[13] = '.';
    out[16] = '.';
    return TQString(out.c_str());
}
