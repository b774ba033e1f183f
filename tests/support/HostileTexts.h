#pragma once
// Names and values that would change a statement they were pasted into:
// quotes of both kinds, comment and statement ends, separators, control
// characters, multibyte text and very long runs of quotes. The SQL-text
// round trips write each into statements and expect it back byte for byte.
#include <string>
#include <vector>

namespace hostile {

inline std::vector<std::string> texts() {
    return {
        "plain",
        "O'Brien",
        "''",
        "'",
        "\"",
        "\"\"\"",
        "a\"b",
        "x'; DROP TABLE T; --",
        "x\"; DROP TABLE T; --",
        "-- comment",
        "/* open comment",
        "*/",
        "a;b;c",
        "semi;",
        "back\\slash\\",
        "tab\there\nnewline\r",
        "percent%_under",
        "dot.ted.name",
        "' OR '1'='1",
        "\" OR \"1\"=\"1",
        "?:1 @p $x",
        "\xC3\xA4\xE2\x82\xAC multibyte",
        std::string(2000, '\''),
        std::string(3000, 'n') + "\"" + std::string(3000, '\''),
    };
}

}  // namespace hostile
