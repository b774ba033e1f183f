#pragma once
// Connect strings of the SQL/CLI client ("DSN=...;UID=...;PWD=..."), which
// every caller of SQLDriverConnect builds from outside values.
#include <initializer_list>
#include <string>

namespace PCliConnectText {

// A value as the client reads it back unchanged: one holding ';', '{' or
// '}' goes between braces with every '}' doubled, so that no value can add
// or change a keyword of its own.
std::string value(const char* value);

// One "KEYWORD=value" of a connect string. A null keyword appends the value
// as it stands (attributes the caller has already written in the client's
// form); with `skipEmpty` a null or empty value leaves the field out.
struct Field {
    const char* keyword;
    const char* value;
    bool skipEmpty = false;
};

// The fields joined by ';'. The text holds a password: it is written into
// room reserved once, so that no copy is left behind in freed memory, and
// the caller wipes it with os::wipe once the client has read it.
std::string build(std::initializer_list<Field> fields);

}  // namespace PCliConnectText
