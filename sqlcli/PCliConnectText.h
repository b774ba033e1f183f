#pragma once
// Connect strings of the SQL/CLI client ("DSN=...;UID=...;PWD=..."), which
// every caller of SQLDriverConnect builds from outside values.
#include <string>

namespace PCliConnectText {

// A value as the client reads it back unchanged: one holding ';', '{' or
// '}' goes between braces with every '}' doubled, so that no value can add
// or change a keyword of its own.
std::string value(const char* value);

}  // namespace PCliConnectText
