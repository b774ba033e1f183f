/*
 * Parses a filter text in one left-to-right pass: the helpers advance the caller's pointer past
 * what they accept, and the first mismatch ends the parse.
 */
#include "ZpaFilter.h"

namespace zpa {
namespace {

bool isWordChar(char c) { return (c >= 'A' && c <= 'Z') || c == '_'; }
void skipBlanks(const char*& p) {
    while (*p == ' ') ++p;
}
bool readWord(const char*& p, std::string& word) {
    word.clear();
    while (isWordChar(*p)) word += *p++;
    return !word.empty();
}

}  // namespace

bool parseFilter(const char* text, std::vector<Condition>& out) {
    out.clear();
    // Null or blank text is an empty filter, which succeeds with no conditions.
    if (!text) return true;
    const char* p = text;
    skipBlanks(p);
    if (!*p) return true;
    for (;;) {
        Condition c;
        if (!readWord(p, c.field)) return false;
        skipBlanks(p);
        if (*p++ != '=') return false;
        skipBlanks(p);
        if (*p == '"') {
            c.quoted = true;
            ++p;
            for (;;) {
                if (!*p) return false;
                if (*p == '"') {
                    // A doubled quote adds one quote to the value, so "a""b" yields a"b; a single
                    // one ends it.
                    if (p[1] != '"') break;
                    ++p;
                }
                c.value += *p++;
            }
            ++p;
        } else if (!readWord(p, c.value)) {
            return false;
        }
        out.push_back(c);
        const char* before = p;
        skipBlanks(p);
        if (!*p) return true;
        // Comparing left to right stops at the terminator, so a short tail is never overrun.
        if (p == before || p[0] != 'A' || p[1] != 'N' || p[2] != 'D' || p[3] != ' ') return false;
        p += 4;
        skipBlanks(p);
    }
}

}  // namespace zpa
