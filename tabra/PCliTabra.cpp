#include "PCliTabra.h"

namespace PCliTabra {

TQString literalPattern(const char* name) {
    TQString out;
    if (!name) return out;
    for (const char* p = name; *p; ++p) {
        if (*p == '\\' || *p == '_' || *p == '%') out += "\\";
        char one[2] = {*p, 0};
        out += one;
    }
    return out;
}

}  // namespace PCliTabra
