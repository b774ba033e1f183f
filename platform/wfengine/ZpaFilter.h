#pragma once
// The engine's filter language: conditions FIELD = "text" (a quote inside
// the text written twice) or FIELD = WORD, joined by AND. Fields and words
// are upper-case letters and underscores.
#include <string>
#include <vector>

namespace zpa {

struct Condition {
    std::string field;
    bool quoted = false;
    std::string value;
};

// False for a text that is not a filter; `out` then holds what was read.
bool parseFilter(const char* text, std::vector<Condition>& out);

}  // namespace zpa
