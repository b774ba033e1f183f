#include "PCliConnectText.h"

namespace PCliConnectText {

std::string value(const char* value) {
    std::string text = value ? value : "";
    if (text.find_first_of(";{}") == std::string::npos) return text;
    std::string quoted = "{";
    for (char c : text) {
        quoted += c;
        if (c == '}') quoted += '}';
    }
    quoted += '}';
    return quoted;
}

}  // namespace PCliConnectText
