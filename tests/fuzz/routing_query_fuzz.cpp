// Arbitrary name bytes made into the definition queries of commands 1, 3
// and 5 (process, work node and work list by name) at both library-server
// levels, then read by the query language's own scanner. The text must
// scan as "/TYPE[@ATTR=" one string literal "]" with the literal equal to
// the name, whatever the name holds; only a name the language cannot hold
// in a literal at all (a line feed, a carriage return, a lone form feed)
// may make the scanner refuse it. Nothing here starts a thread.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "PRoutingLookupKYT.h"
#include "TQException.h"
#include "XQPELexer.h"
#include "xqpe_tab.hpp"

namespace {

// Whether the scanner may refuse a literal holding `name`.
bool unscannable(const std::string& name) {
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '\n' || name[i] == '\r') return true;
        if (name[i] == '\f') {
            if (i + 1 < name.size() && name[i + 1] == '\f') {
                ++i;
                continue;
            }
            return true;
        }
    }
    return false;
}

void check(int command, const std::string& name, bool level2) {
    const TQString text = routing::definitionQuery(command, name.c_str(), level2);
    std::vector<int> tokens;
    std::vector<std::string> literals;
    try {
        XQPELexer lexer(text);
        for (;;) {
            YYSTYPE value{};
            YYLTYPE where{};
            const int token = lexer.yylex(&value, &where);
            if (token == 0) break;
            tokens.push_back(token);
            if (token == STRING) literals.emplace_back(static_cast<const char*>(*value.str));
            if (token != INTEGER) delete value.str;
        }
    } catch (TQException&) {
        if (!unscannable(name)) std::abort();
        return;
    }
    if (unscannable(name)) std::abort();
    const std::vector<int> expected = {SLASH, NAME, LBRACKET, AT, NAME, EQ, STRING, RBRACKET};
    if (tokens != expected) std::abort();
    if (literals.size() != 1 || literals[0] != name) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string name(reinterpret_cast<const char*>(data), size);
    name = name.c_str();   // a name reaches the query as a C string
    for (int command : {1, 3, 5}) {
        check(command, name, false);
        check(command, name, true);
    }
    return 0;
}
