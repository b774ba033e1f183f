// The catalogue's time-stamp text in the form TQTimestamp reads; on its own
// so that the fuzz target compiles it alone.
#include <string>

#include "PWFMgmtImpFed.h"

TQString PWFMgmtImpFed::convertTimestamp(const char* text) {
    std::string out = text != nullptr ? text : "";
    for (char& c : out) {
        if (c == ':') c = '.';
        else if (c == ' ') c = '-';
    }
    return TQString(out.c_str());
}
