/*
 * Joins keyword and value pairs into one connect string in two passes over the fields: the first
 * sizes the buffer, the second writes into it.
 */
#include "PCliConnectText.h"

#include <cstring>

namespace PCliConnectText {

namespace {

bool needsBraces(const char* value) { return std::strpbrk(value, ";{}") != nullptr; }

void appendValue(std::string& out, const char* value) {
    if (!needsBraces(value)) {
        out += value;
        return;
    }
    out += '{';
    // A closing brace is written twice, so `a}b;c` comes out as `{a}}b;c}`.
    for (const char* p = value; *p; ++p) {
        out += *p;
        if (*p == '}') out += '}';
    }
    out += '}';
}

bool skipped(const Field& f) { return f.skipEmpty && (!f.value || !*f.value); }

}  // namespace

std::string value(const char* value) {
    std::string text;
    appendValue(text, value ? value : "");
    return text;
}

std::string build(std::initializer_list<Field> fields) {
    // Room for the longest form of every field: each byte doubled, braces,
    // '=' and ';'.
    size_t room = 0;
    for (const Field& f : fields) {
        if (skipped(f)) continue;
        // `PWD` with `a}b` reserves 3 + 6 + 4 = 13 bytes and needs the 10 of `PWD={a}}b}`, so no
        // append below makes the buffer grow.
        room += (f.keyword ? std::strlen(f.keyword) : 0) + 2 * std::strlen(f.value ? f.value : "") + 4;
    }
    std::string text;
    text.reserve(room);
    for (const Field& f : fields) {
        if (skipped(f)) continue;
        if (!text.empty()) text += ';';
        if (!f.keyword) {
            text += f.value ? f.value : "";
            continue;
        }
        text += f.keyword;
        text += '=';
        appendValue(text, f.value ? f.value : "");
    }
    return text;
}

}  // namespace PCliConnectText
