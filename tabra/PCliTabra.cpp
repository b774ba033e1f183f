#include "PCliTabra.h"

#include <cstring>


namespace PCliTabra {

namespace {

bool ordinary(const char* p, size_t n) {
    if (n == 0) return false;
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (!letter(p[0])) return false;
    for (size_t i = 1; i < n; ++i)
        if (!letter(p[i]) && !(p[i] >= '0' && p[i] <= '9') && p[i] != '_') return false;
    return true;
}

void appendPart(TQString& out, const char* p, size_t n) {
    bool fold = ordinary(p, n);
    out += "\"";
    for (size_t i = 0; i < n; ++i) {
        char c = p[i];
        if (fold && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c == '"') out += "\"";
        char one[2] = {c, 0};
        out += one;
    }
    out += "\"";
}

}  // namespace

TQString quotedName(const char* name) {
    TQString out;
    if (!name) return out;
    const char* start = name;
    for (const char* p = name;; ++p) {
        if (*p == '.' || *p == 0) {
            if (start != name) out += ".";
            appendPart(out, start, static_cast<size_t>(p - start));
            if (*p == 0) break;
            start = p + 1;
        }
    }
    return out;
}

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
