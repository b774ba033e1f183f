#include "PSqlText.h"

#include <cctype>
#include <cstring>

namespace {

bool isLetter(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return std::isalpha(u) || c == '_' || c == '$' || c == '#' || c == '@';
}

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

bool isNumber(const char* p) {
    if (*p == '+' || *p == '-') ++p;
    bool digits = false;
    while (isDigit(*p)) ++p, digits = true;
    if (*p == '.') {
        ++p;
        while (isDigit(*p)) ++p, digits = true;
    }
    if (!digits) return false;
    if (*p == 'e' || *p == 'E') {
        ++p;
        if (*p == '+' || *p == '-') ++p;
        if (!isDigit(*p)) return false;
        while (isDigit(*p)) ++p;
    }
    return *p == '\0';
}

bool isQuotedString(const char* p) {
    size_t length = std::strlen(p);
    if (length < 2 || p[0] != '\'' || p[length - 1] != '\'') return false;
    for (size_t i = 1; i + 1 < length; ++i) {
        if (p[i] != '\'') continue;
        if (i + 2 >= length || p[i + 1] != '\'') return false;  // a lone quote ends the string early
        ++i;
    }
    return true;
}

bool isNull(const char* p) {
    static const char null[] = "NULL";
    for (size_t i = 0; i < 4; ++i)
        if (std::toupper(static_cast<unsigned char>(p[i])) != null[i]) return false;
    return p[4] == '\0';
}

}  // namespace

namespace PSqlText {

bool isIdentifier(const char* text) {
    if (!text || !*text) return false;
    const char* p = text;
    for (;;) {
        if (!isLetter(*p)) return false;
        ++p;
        while (isLetter(*p) || isDigit(*p)) ++p;
        if (*p == '\0') return true;
        if (*p != '.') return false;
        ++p;
    }
}

bool isLiteral(const char* text) {
    if (!text || !*text) return false;
    return isNumber(text) || isNull(text) || isQuotedString(text);
}

}  // namespace PSqlText
