#pragma once
// Column types and value conversions of the client: the declared SQL type of
// a column as the database reports it, and the conversions between stored
// values and the caller's C buffers. Dates, times and timestamps are kept in
// the database's text forms: "YYYY-MM-DD", "HH.MM.SS" and
// "YYYY-MM-DD-HH.MM.SS.ffffff".

#include <sqlite3.h>

#include <string>
#include <string_view>

#include "tabracli.h"

namespace tabracli::detail {

struct TypeInfo {
    SQLSMALLINT sqlType = SQL_VARCHAR;
    SQLULEN size = 254;
    SQLSMALLINT scale = 0;
};

// Parses a declared type ("VARCHAR(10)", "DECIMAL(9,2)", "CLOB(1048576)").
// Returns false for a type the client does not know (the info then
// describes it as VARCHAR).
bool parseDeclaredType(const char* declared, TypeInfo& info);
SQLLEN displaySize(const TypeInfo& type);
SQLLEN octetLength(const TypeInfo& type);
const char* typeName(SQLSMALLINT sqlType);
bool isBinarySqlType(SQLSMALLINT sqlType);
bool isGraphicSqlType(SQLSMALLINT sqlType);
bool isCharacterSqlType(SQLSMALLINT sqlType);   // text storage: character, graphic, date/time, decimal

// A stored value as a result row holds it; p/n point into storage owned by
// the row and valid until the row moves.
struct Cell {
    int kind = SQLITE_NULL;
    int64_t i = 0;
    double d = 0;
    const char* p = nullptr;
    size_t n = 0;
};

struct Outcome {
    SQLRETURN rc = SQL_SUCCESS;
    const char* state = nullptr;
    const char* message = nullptr;
};

// Character form of a value for its column: numbers as text (DECIMAL with
// its scale), text and binary values as they are stored.
std::string_view charForm(const Cell& cell, const TypeInfo& type, std::string& scratch);

// Size of a fixed-length C type, 0 for the variable-length ones.
size_t fixedSize(SQLSMALLINT cType);
// On success the indicator, when given, takes the size written.
Outcome writeFixed(const Cell& cell, SQLSMALLINT cType, void* buffer, SQLLEN* indicator);
inline Outcome writeFixed(const Cell& cell, SQLSMALLINT cType, void* buffer) {
    return writeFixed(cell, cType, buffer, nullptr);
}

// Copies data from offset into buffer (capacity bytes, of which nulBytes are
// kept for a terminator); *indicator gets the length still available from
// offset; *consumed the bytes copied.
Outcome writeVariable(std::string_view data, SQLLEN offset, void* buffer, SQLLEN capacity, SQLLEN* indicator,
                      int nulBytes, SQLLEN* consumed);

std::string utf8ToUtf16(std::string_view in);
std::string utf16ToUtf8(std::string_view in);

bool parseDate(std::string_view text, DATE_STRUCT& out);
bool parseTime(std::string_view text, TIME_STRUCT& out);
bool parseTimestamp(std::string_view text, TIMESTAMP_STRUCT& out);
std::string formatDate(const DATE_STRUCT& d);
std::string formatTime(const TIME_STRUCT& t);
std::string formatTimestamp(const TIMESTAMP_STRUCT& ts);

}  // namespace tabracli::detail
