#include "CliTypes.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

namespace tabracli::detail {
namespace {

std::string upperTrim(const char* s) {
    std::string out;
    for (; *s; ++s) {
        char c = *s;
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// A size argument with an optional K, M or G multiplier.
bool parseSize(const std::string& text, SQLULEN& out) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    SQLULEN v = 0;
    size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') v = v * 10 + SQLULEN(text[i++] - '0');
    if (i == start) return false;
    while (i < text.size() && text[i] == ' ') ++i;
    if (i < text.size()) {
        if (text[i] == 'K') v *= 1024;
        else if (text[i] == 'M') v *= 1024 * 1024;
        else if (text[i] == 'G') v *= 1024 * 1024 * 1024;
    }
    out = v;
    return true;
}

Outcome fail(const char* state, const char* message) { return Outcome{SQL_ERROR, state, message}; }

// A text read as an integer or as a double: few bound results hold one.
[[gnu::noinline, gnu::cold]] bool textToInteger(const Cell& c, int64_t& out) {
    std::string t(c.p, c.n);
    const char* s = t.c_str();
    while (*s == ' ') ++s;
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(s, &end, 10);
    while (end && *end == ' ') ++end;
    if (end != s && end && *end == '\0' && errno == 0) {
        out = v;
        return true;
    }
    double d = std::strtod(s, &end);
    while (end && *end == ' ') ++end;
    if (end == s || !end || *end != '\0' || !(d > -9.3e18 && d < 9.3e18)) return false;
    out = int64_t(d);
    return true;
}

[[gnu::noinline, gnu::cold]] bool textToDouble(const Cell& c, double& out) {
    std::string t(c.p, c.n);
    const char* s = t.c_str();
    char* end = nullptr;
    out = std::strtod(s, &end);
    while (end && *end == ' ') ++end;
    return end != s && end && *end == '\0';
}

[[gnu::always_inline]] inline bool toInteger(const Cell& c, int64_t& out) {
    switch (c.kind) {
    case SQLITE_INTEGER: out = c.i; return true;
    case SQLITE_FLOAT:
        if (!(c.d > -9.3e18 && c.d < 9.3e18)) return false;
        out = int64_t(c.d);
        return true;
    case SQLITE_TEXT: return textToInteger(c, out);
    default: return false;
    }
}

inline bool toDouble(const Cell& c, double& out) {
    switch (c.kind) {
    case SQLITE_INTEGER: out = double(c.i); return true;
    case SQLITE_FLOAT: out = c.d; return true;
    case SQLITE_TEXT: return textToDouble(c, out);
    default: return false;
    }
}

// The digit groups of a date/time text, with the length of each.
// The first groups of a text, held in place (a date, time or timestamp has
// at most seven); size() counts every group the text has.
template <class T>
class FirstGroups {
public:
    void push_back(T v) {
        if (_count < kHeld) _held[_count] = v;
        ++_count;
    }
    size_t size() const { return _count; }
    bool empty() const { return _count == 0; }
    T operator[](size_t i) const { return _held[i]; }

private:
    static constexpr size_t kHeld = 8;
    T _held[kHeld] = {};
    size_t _count = 0;
};

struct Groups {
    FirstGroups<uint64_t> value;
    FirstGroups<int> digits;
};

// What std::strchr("-.: T", c) finds, its terminator included, without a
// library call for every character of every date a result holds.
bool separator(char c) { return c == '-' || c == '.' || c == ':' || c == ' ' || c == 'T' || c == '\0'; }

Groups scan(std::string_view text) {
    Groups g;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] >= '0' && text[i] <= '9') {
            uint64_t v = 0;
            int n = 0;
            while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
                if (n < 18) v = v * 10 + uint64_t(text[i] - '0');
                ++n;
                ++i;
            }
            g.value.push_back(v);
            g.digits.push_back(n);
        } else if (separator(text[i])) {
            ++i;
        } else {
            return Groups{};
        }
    }
    return g;
}

bool validDate(uint64_t m, uint64_t d) { return m >= 1 && m <= 12 && d >= 1 && d <= 31; }
bool validTime(uint64_t h, uint64_t m, uint64_t s) { return h <= 24 && m <= 59 && s <= 60; }

bool readDeclaredType(const char* declared, TypeInfo& info) {
    std::string t = upperTrim(declared);
    std::string base = t, args;
    size_t open = t.find('(');
    if (open != std::string::npos) {
        size_t close = t.find(')', open);
        base = t.substr(0, open);
        args = t.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
        while (!base.empty() && base.back() == ' ') base.pop_back();
    }
    bool forBitData = t.find("FOR BIT DATA") != std::string::npos;
    SQLULEN a1 = 0, a2 = 0;
    bool has1 = false, has2 = false;
    if (!args.empty()) {
        size_t comma = args.find(',');
        has1 = parseSize(args.substr(0, comma), a1);
        if (comma != std::string::npos) has2 = parseSize(args.substr(comma + 1), a2);
    }
    auto set = [&](SQLSMALLINT type, SQLULEN defSize, SQLSMALLINT scale = 0) {
        info.sqlType = type;
        info.size = has1 ? a1 : defSize;
        info.scale = scale;
        return true;
    };
    if (base == "CHAR" || base == "CHARACTER") return set(forBitData ? SQL_BINARY : SQL_CHAR, 1);
    if (base == "VARCHAR" || base == "CHARACTER VARYING" || base == "CHAR VARYING")
        return set(forBitData ? SQL_VARBINARY : SQL_VARCHAR, 254);
    if (base == "LONG VARCHAR") return set(forBitData ? SQL_LONGVARBINARY : SQL_LONGVARCHAR, 32700);
    if (base == "CLOB" || base == "CHARACTER LARGE OBJECT") return set(SQL_CLOB, 1048576);
    if (base == "BLOB" || base == "BINARY LARGE OBJECT") return set(SQL_BLOB, 1048576);
    if (base == "DBCLOB") return set(SQL_DBCLOB, 1048576);
    if (base == "GRAPHIC") return set(SQL_GRAPHIC, 1);
    if (base == "VARGRAPHIC") return set(SQL_VARGRAPHIC, 128);
    if (base == "LONG VARGRAPHIC") return set(SQL_LONGVARGRAPHIC, 16350);
    if (base == "BINARY") return set(SQL_BINARY, 1);
    if (base == "VARBINARY") return set(SQL_VARBINARY, 254);
    if (base == "SMALLINT") return set(SQL_SMALLINT, 5);
    if (base == "INTEGER" || base == "INT") return set(SQL_INTEGER, 10);
    if (base == "BIGINT") return set(SQL_BIGINT, 19);
    if (base == "DECIMAL" || base == "DEC") return set(SQL_DECIMAL, 5, has2 ? SQLSMALLINT(a2) : 0);
    if (base == "NUMERIC" || base == "NUM") return set(SQL_NUMERIC, 5, has2 ? SQLSMALLINT(a2) : 0);
    if (base == "REAL") return set(SQL_REAL, 7);
    if (base == "FLOAT") {
        has1 = false;
        return set(SQL_FLOAT, 15);
    }
    if (base == "DOUBLE" || base == "DOUBLE PRECISION") return set(SQL_DOUBLE, 15);
    if (base == "DATE") return set(SQL_TYPE_DATE, 10);
    if (base == "TIME") return set(SQL_TYPE_TIME, 8);
    if (base == "TIMESTAMP") {
        has1 = false;
        return set(SQL_TYPE_TIMESTAMP, 26, 6);
    }
    info = TypeInfo{};
    return false;
}

}  // namespace

// Every description of a result column reads its declared type, and a
// program describes the same few types again and again: each thread keeps
// what it read of each text, emptied when full.
bool parseDeclaredType(const char* declared, TypeInfo& info) {
    info = TypeInfo{};
    if (!declared || !*declared) return false;
    struct Read {
        bool known;
        TypeInfo info;
    };
    constexpr size_t kKept = 256;
    thread_local std::unordered_map<std::string, Read> kept;
    std::string text(declared);
    auto it = kept.find(text);
    if (it == kept.end()) {
        if (kept.size() >= kKept) kept.clear();
        Read read{};
        read.known = readDeclaredType(declared, read.info);
        it = kept.emplace(std::move(text), read).first;
    }
    info = it->second.info;
    return it->second.known;
}

SQLLEN displaySize(const TypeInfo& t) {
    switch (t.sqlType) {
    case SQL_SMALLINT: return 6;
    case SQL_INTEGER: return 11;
    case SQL_BIGINT: return 20;
    case SQL_REAL: return 14;
    case SQL_FLOAT:
    case SQL_DOUBLE: return 24;
    case SQL_DECIMAL:
    case SQL_NUMERIC: return SQLLEN(t.size) + 2;
    case SQL_TYPE_DATE: return 10;
    case SQL_TYPE_TIME: return 8;
    case SQL_TYPE_TIMESTAMP: return 26;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
    case SQL_BLOB: return SQLLEN(t.size) * 2;
    default: return SQLLEN(t.size);
    }
}

SQLLEN octetLength(const TypeInfo& t) {
    switch (t.sqlType) {
    case SQL_SMALLINT: return 2;
    case SQL_INTEGER: return 4;
    case SQL_BIGINT: return 8;
    case SQL_REAL: return 4;
    case SQL_FLOAT:
    case SQL_DOUBLE: return 8;
    case SQL_DECIMAL:
    case SQL_NUMERIC: return SQLLEN(t.size) + 2;
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME: return 6;
    case SQL_TYPE_TIMESTAMP: return 16;
    case SQL_GRAPHIC:
    case SQL_VARGRAPHIC:
    case SQL_LONGVARGRAPHIC:
    case SQL_DBCLOB: return SQLLEN(t.size) * 2;
    default: return SQLLEN(t.size);
    }
}

const char* typeName(SQLSMALLINT t) {
    switch (t) {
    case SQL_CHAR: return "CHAR";
    case SQL_VARCHAR: return "VARCHAR";
    case SQL_LONGVARCHAR: return "LONG VARCHAR";
    case SQL_CLOB: return "CLOB";
    case SQL_BLOB: return "BLOB";
    case SQL_DBCLOB: return "DBCLOB";
    case SQL_GRAPHIC: return "GRAPHIC";
    case SQL_VARGRAPHIC: return "VARGRAPHIC";
    case SQL_LONGVARGRAPHIC: return "LONG VARGRAPHIC";
    case SQL_BINARY: return "BINARY";
    case SQL_VARBINARY: return "VARBINARY";
    case SQL_LONGVARBINARY: return "LONG VARBINARY";
    case SQL_SMALLINT: return "SMALLINT";
    case SQL_INTEGER: return "INTEGER";
    case SQL_BIGINT: return "BIGINT";
    case SQL_DECIMAL: return "DECIMAL";
    case SQL_NUMERIC: return "NUMERIC";
    case SQL_REAL: return "REAL";
    case SQL_FLOAT: return "FLOAT";
    case SQL_DOUBLE: return "DOUBLE";
    case SQL_TYPE_DATE: return "DATE";
    case SQL_TYPE_TIME: return "TIME";
    case SQL_TYPE_TIMESTAMP: return "TIMESTAMP";
    default: return "VARCHAR";
    }
}

bool isBinarySqlType(SQLSMALLINT t) {
    return t == SQL_BINARY || t == SQL_VARBINARY || t == SQL_LONGVARBINARY || t == SQL_BLOB;
}

bool isGraphicSqlType(SQLSMALLINT t) {
    return t == SQL_GRAPHIC || t == SQL_VARGRAPHIC || t == SQL_LONGVARGRAPHIC || t == SQL_DBCLOB;
}

bool isCharacterSqlType(SQLSMALLINT t) {
    return t == SQL_CHAR || t == SQL_VARCHAR || t == SQL_LONGVARCHAR || t == SQL_CLOB || isGraphicSqlType(t) ||
           t == SQL_TYPE_DATE || t == SQL_TYPE_TIME || t == SQL_TYPE_TIMESTAMP || t == SQL_DATE ||
           t == SQL_TIME || t == SQL_TIMESTAMP || t == SQL_DECIMAL || t == SQL_NUMERIC;
}

namespace {

// "%.*f" of a decimal column's value when the scaled value lies clearly
// inside half a unit of its last digit and within the range where a double
// holds every integer: the text is then the digits of that integer with the
// point put in, which costs a fraction of the general conversion that every
// fetched row used to pay. False where the general conversion must decide
// (a value near a rounding boundary, too large, not finite).
bool scaledFixed(double d, int scale, char* out, size_t room, char*& end) {
    static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    static constexpr uint64_t kUnits[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000,
                                          1000000000};
    if (scale < 1 || scale > 9 || !std::isfinite(d)) return false;
    const double scaled = d * kPowers[scale];
    if (!(std::fabs(scaled) < 4e15)) return false;
    const double nearest = std::nearbyint(scaled);
    // The exact distance of the value from the integer, rounded once: below
    // 0.49 it cannot be a tie or lie nearer another integer.
    if (!(std::fabs(std::fma(d, kPowers[scale], -nearest)) < 0.49)) return false;
    const uint64_t magnitude = uint64_t(std::fabs(nearest));
    char digits[32];
    char* p = digits + sizeof digits;
    uint64_t fraction = magnitude % kUnits[scale];
    for (int i = 0; i < scale; ++i, fraction /= 10) *--p = char('0' + fraction % 10);
    *--p = '.';
    uint64_t whole = magnitude / kUnits[scale];
    do {
        *--p = char('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    if (std::signbit(d)) *--p = '-';
    const size_t length = size_t(digits + sizeof digits - p);
    if (length + 1 > room) return false;
    std::memcpy(out, p, length);
    end = out + length;
    return true;
}

}  // namespace

namespace {

// The conversions of a number that the short way of charForm leaves: kept
// apart, so that a row's columns run through little code.
[[gnu::noinline]] std::string_view integerText(int64_t i, bool decimal, SQLSMALLINT scale, std::string& scratch) {
    scratch = std::to_string(i);
    if (decimal) {
        scratch.push_back('.');
        scratch.append(size_t(scale), '0');
    }
    return scratch;
}

[[gnu::noinline]] std::string_view fixedText(double d, int scale, std::string& scratch) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf - 1, d, std::chars_format::fixed, scale);
    if (r.ec == std::errc()) *r.ptr = '\0';
    else std::snprintf(buf, sizeof buf, "%.*f", scale, d);
    scratch = buf;
    return scratch;
}

[[gnu::noinline]] std::string_view shortestText(double d, std::string& scratch) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    *r.ptr = '\0';
    scratch = buf;
    return scratch;
}

}  // namespace

[[gnu::hot]] std::string_view charForm(const Cell& c, const TypeInfo& type, std::string& scratch) {
    bool decimal = (type.sqlType == SQL_DECIMAL || type.sqlType == SQL_NUMERIC) && type.scale > 0;
    switch (c.kind) {
    case SQLITE_INTEGER: return integerText(c.i, decimal, type.scale, scratch);
    case SQLITE_FLOAT: {
        if (!decimal) return shortestText(c.d, scratch);
        // The printf form of "%.*f" in the "C" locale, without going
        // through printf for every row; a value too long for the buffer
        // is cut as before.
        char buf[64];
        char* end = nullptr;
        if (scaledFixed(c.d, int(type.scale), buf, sizeof buf, end)) {
            scratch.assign(buf, size_t(end - buf));
            return scratch;
        }
        return fixedText(c.d, int(type.scale), scratch);
    }
    case SQLITE_TEXT:
    case SQLITE_BLOB: return std::string_view(c.p, c.n);
    default: return std::string_view();
    }
}

[[gnu::hot]] size_t fixedSize(SQLSMALLINT cType) {
    switch (cType) {
    case SQL_C_SHORT:
    case SQL_C_SSHORT:
    case SQL_C_USHORT: return 2;
    case SQL_C_LONG:
    case SQL_C_SLONG:
    case SQL_C_ULONG: return 4;
    case SQL_C_SBIGINT:
    case SQL_C_UBIGINT: return 8;
    case SQL_C_TINYINT:
    case SQL_C_STINYINT:
    case SQL_C_UTINYINT:
    case SQL_C_BIT: return 1;
    case SQL_C_FLOAT: return 4;
    case SQL_C_DOUBLE: return 8;
    case SQL_C_DATE:
    case SQL_C_TYPE_DATE:
    case SQL_C_TIME:
    case SQL_C_TYPE_TIME: return 6;
    case SQL_C_TIMESTAMP:
    case SQL_C_TYPE_TIMESTAMP: return 16;
    case SQL_C_BLOB_LOCATOR:
    case SQL_C_CLOB_LOCATOR:
    case SQL_C_DBCLOB_LOCATOR: return 4;
    default: return 0;
    }
}

namespace {

// The failures of a fixed-size write, made only when one is answered: every
// bound number and date of every fetched row passes through here.
constexpr Outcome kBadValue{SQL_ERROR, "22018", "Invalid character value for cast."};
constexpr Outcome kRange{SQL_ERROR, "22003", "Numeric value out of range."};

// An integer written as a T when it lies in [lo, hi], its size then given
// to the indicator.
template <class T>
[[gnu::always_inline]] inline Outcome putInteger(const Cell& c, int64_t lo, int64_t hi, void* buffer,
                                                 SQLLEN* indicator) {
    int64_t v;
    if (!toInteger(c, v)) return c.kind == SQLITE_FLOAT ? kRange : kBadValue;
    if (v < lo || v > hi) return kRange;
    const T x = T(v);
    std::memcpy(buffer, &x, sizeof x);
    if (indicator) *indicator = SQLLEN(sizeof x);
    return Outcome{};
}

template <class T>
[[gnu::always_inline]] inline void putStruct(const T& value, void* buffer, SQLLEN* indicator) {
    std::memcpy(buffer, &value, sizeof value);
    if (indicator) *indicator = SQLLEN(sizeof value);
}

}  // namespace

[[gnu::hot]] Outcome writeFixed(const Cell& c, SQLSMALLINT cType, void* buffer, SQLLEN* indicator) {
    switch (cType) {
    case SQL_C_SHORT:
    case SQL_C_SSHORT: return putInteger<int16_t>(c, -32768, 32767, buffer, indicator);
    case SQL_C_USHORT: return putInteger<uint16_t>(c, 0, 65535, buffer, indicator);
    case SQL_C_LONG:
    case SQL_C_SLONG: return putInteger<int32_t>(c, INT32_MIN, INT32_MAX, buffer, indicator);
    case SQL_C_ULONG: return putInteger<uint32_t>(c, 0, UINT32_MAX, buffer, indicator);
    case SQL_C_SBIGINT: return putInteger<int64_t>(c, INT64_MIN, INT64_MAX, buffer, indicator);
    case SQL_C_UBIGINT: return putInteger<int64_t>(c, 0, INT64_MAX, buffer, indicator);
    case SQL_C_TINYINT:
    case SQL_C_STINYINT: return putInteger<int8_t>(c, -128, 127, buffer, indicator);
    case SQL_C_UTINYINT: return putInteger<uint8_t>(c, 0, 255, buffer, indicator);
    case SQL_C_BIT: return putInteger<uint8_t>(c, 0, 1, buffer, indicator);
    case SQL_C_FLOAT:
    case SQL_C_DOUBLE: {
        double d;
        if (!toDouble(c, d)) return kBadValue;
        if (cType == SQL_C_DOUBLE) {
            putStruct(d, buffer, indicator);
        } else {
            if (std::fabs(d) > double(std::numeric_limits<float>::max())) return kRange;
            putStruct(float(d), buffer, indicator);
        }
        return Outcome{};
    }
    case SQL_C_DATE:
    case SQL_C_TYPE_DATE:
    case SQL_C_TIME:
    case SQL_C_TYPE_TIME:
    case SQL_C_TIMESTAMP:
    case SQL_C_TYPE_TIMESTAMP: {
        if (c.kind != SQLITE_TEXT) return fail("07006", "Restricted data type attribute violation.");
        std::string_view text(c.p, c.n);
        bool ok;
        if (cType == SQL_C_DATE || cType == SQL_C_TYPE_DATE) {
            DATE_STRUCT d{};
            ok = parseDate(text, d);
            if (ok) putStruct(d, buffer, indicator);
        } else if (cType == SQL_C_TIME || cType == SQL_C_TYPE_TIME) {
            TIME_STRUCT t{};
            ok = parseTime(text, t);
            if (ok) putStruct(t, buffer, indicator);
        } else {
            TIMESTAMP_STRUCT ts{};
            ok = parseTimestamp(text, ts);
            if (ok) putStruct(ts, buffer, indicator);
        }
        return ok ? Outcome{} : fail("22007", "Invalid datetime format.");
    }
    default: return fail("HY003", "Program type out of range.");
    }
}

[[gnu::hot]] Outcome writeVariable(std::string_view data, SQLLEN offset, void* buffer, SQLLEN capacity, SQLLEN* indicator,
                      int nulBytes, SQLLEN* consumed) {
    SQLLEN available = offset < SQLLEN(data.size()) ? SQLLEN(data.size()) - offset : 0;
    SQLLEN room = capacity > nulBytes ? capacity - nulBytes : 0;
    if (nulBytes == 2) room &= ~SQLLEN(1);
    SQLLEN copy = available < room ? available : room;
    if (buffer && capacity > 0) {
        if (copy > 0) std::memcpy(buffer, data.data() + offset, size_t(copy));
        if (capacity >= copy + nulBytes) {
            // The terminator's one or two bytes stored in place: a call for
            // them cost each fetched text as much as its copy.
            char* const end = static_cast<char*>(buffer) + copy;
            if (nulBytes > 0) end[0] = 0;
            if (nulBytes > 1) end[1] = 0;
        }
    } else {
        copy = 0;
    }
    if (indicator) *indicator = available;
    if (consumed) *consumed = copy;
    if (copy < available) return Outcome{SQL_SUCCESS_WITH_INFO, "01004", "String data, right truncated."};
    return Outcome{};
}

std::string utf8ToUtf16(std::string_view in) {
    std::string out;
    out.reserve(in.size() * 2);
    auto put = [&](uint32_t u) {
        out += char(u & 0xff);
        out += char((u >> 8) & 0xff);
    };
    for (size_t i = 0; i < in.size();) {
        unsigned char c = static_cast<unsigned char>(in[i]);
        uint32_t cp;
        int extra;
        if (c < 0x80) { cp = c; extra = 0; }
        else if ((c >> 5) == 6) { cp = c & 0x1f; extra = 1; }
        else if ((c >> 4) == 14) { cp = c & 0x0f; extra = 2; }
        else if ((c >> 3) == 30) { cp = c & 0x07; extra = 3; }
        else { cp = 0xfffd; extra = 0; }
        ++i;
        for (int k = 0; k < extra && i < in.size(); ++k, ++i)
            cp = (cp << 6) | (static_cast<unsigned char>(in[i]) & 0x3f);
        if (cp >= 0x10000) {
            cp -= 0x10000;
            put(0xd800 + (cp >> 10));
            put(0xdc00 + (cp & 0x3ff));
        } else {
            put(cp);
        }
    }
    return out;
}

std::string utf16ToUtf8(std::string_view in) {
    std::string out;
    for (size_t i = 0; i + 1 < in.size(); i += 2) {
        uint32_t u = static_cast<unsigned char>(in[i]) | (uint32_t(static_cast<unsigned char>(in[i + 1])) << 8);
        if (u >= 0xd800 && u < 0xdc00 && i + 3 < in.size()) {
            uint32_t lo = static_cast<unsigned char>(in[i + 2]) |
                          (uint32_t(static_cast<unsigned char>(in[i + 3])) << 8);
            u = 0x10000 + ((u - 0xd800) << 10) + (lo - 0xdc00);
            i += 2;
        }
        if (u < 0x80) {
            out += char(u);
        } else if (u < 0x800) {
            out += char(0xc0 | (u >> 6));
            out += char(0x80 | (u & 0x3f));
        } else if (u < 0x10000) {
            out += char(0xe0 | (u >> 12));
            out += char(0x80 | ((u >> 6) & 0x3f));
            out += char(0x80 | (u & 0x3f));
        } else {
            out += char(0xf0 | (u >> 18));
            out += char(0x80 | ((u >> 12) & 0x3f));
            out += char(0x80 | ((u >> 6) & 0x3f));
            out += char(0x80 | (u & 0x3f));
        }
    }
    return out;
}

namespace {

// A date in any other form the scan reads.
[[gnu::noinline]] bool scannedDate(std::string_view text, DATE_STRUCT& out) {
    Groups g = scan(text);
    if (g.value.size() < 3 || g.digits[0] != 4 || !validDate(g.value[1], g.value[2])) return false;
    out.year = SQLSMALLINT(g.value[0]);
    out.month = SQLUSMALLINT(g.value[1]);
    out.day = SQLUSMALLINT(g.value[2]);
    return true;
}

}  // namespace

[[gnu::hot]] bool parseDate(std::string_view text, DATE_STRUCT& out) {
    // The form nearly every stored date has, four, two and two digits with a
    // separator between, read as scan reads it without collecting groups.
    auto digit = [&](size_t i) { return text[i] >= '0' && text[i] <= '9'; };
    auto number = [&](size_t at, size_t count) {
        unsigned v = 0;
        for (size_t i = at; i < at + count; ++i) v = v * 10 + unsigned(text[i] - '0');
        return v;
    };
    if (text.size() == 10 && digit(0) && digit(1) && digit(2) && digit(3) && separator(text[4]) && digit(5) &&
        digit(6) && separator(text[7]) && digit(8) && digit(9)) {
        const unsigned month = number(5, 2), day = number(8, 2);
        if (!validDate(month, day)) return false;
        out.year = SQLSMALLINT(number(0, 4));
        out.month = SQLUSMALLINT(month);
        out.day = SQLUSMALLINT(day);
        return true;
    }
    return scannedDate(text, out);
}

bool parseTime(std::string_view text, TIME_STRUCT& out) {
    Groups g = scan(text);
    size_t at = (!g.digits.empty() && g.digits[0] == 4) ? 3 : 0;   // a timestamp: take its time part
    if (g.value.size() < at + 3 || !validTime(g.value[at], g.value[at + 1], g.value[at + 2])) return false;
    out.hour = SQLUSMALLINT(g.value[at]);
    out.minute = SQLUSMALLINT(g.value[at + 1]);
    out.second = SQLUSMALLINT(g.value[at + 2]);
    return true;
}

namespace {

// A timestamp in any other form the scan reads.
[[gnu::noinline]] bool scannedTimestamp(std::string_view text, TIMESTAMP_STRUCT& out) {
    Groups g = scan(text);
    if (g.value.size() < 3 || g.digits[0] != 4 || !validDate(g.value[1], g.value[2])) return false;
    out = TIMESTAMP_STRUCT{};
    out.year = SQLSMALLINT(g.value[0]);
    out.month = SQLUSMALLINT(g.value[1]);
    out.day = SQLUSMALLINT(g.value[2]);
    if (g.value.size() >= 6) {
        if (!validTime(g.value[3], g.value[4], g.value[5])) return false;
        out.hour = SQLUSMALLINT(g.value[3]);
        out.minute = SQLUSMALLINT(g.value[4]);
        out.second = SQLUSMALLINT(g.value[5]);
    } else if (g.value.size() != 3) {
        return false;
    }
    if (g.value.size() >= 7) {
        uint64_t f = g.value[6];
        int d = g.digits[6] > 18 ? 18 : g.digits[6];
        for (; d < 9; ++d) f *= 10;
        for (; d > 9; --d) f /= 10;
        out.fraction = SQLUINTEGER(f);
    }
    return true;
}

}  // namespace

namespace {

// The date and time of day (the first 19 bytes) of the last timestamp of
// that form this thread read, with what they read as: the timestamps of a
// result's rows were mostly written within the same second, and reading
// those 19 bytes was most of a timestamp's fetch. What it holds is read
// from the text alone.
struct KeptStampPrefix {
    bool set = false;
    char text[19] = {};
    TIMESTAMP_STRUCT parts{};
};

// The first 19 bytes of `a` and `b` alike, compared a word at a time (the
// last word overlaps the second).
[[gnu::always_inline]] inline bool samePrefix(const char* a, const char* b) {
    uint64_t x[3], y[3];
    std::memcpy(&x[0], a, 8), std::memcpy(&x[1], a + 8, 8), std::memcpy(&x[2], a + 11, 8);
    std::memcpy(&y[0], b, 8), std::memcpy(&y[1], b + 8, 8), std::memcpy(&y[2], b + 11, 8);
    return ((x[0] ^ y[0]) | (x[1] ^ y[1]) | (x[2] ^ y[2])) == 0;
}

}  // namespace

[[gnu::hot]] bool parseTimestamp(std::string_view text, TIMESTAMP_STRUCT& out) {
    // The forms nearly every stored timestamp has, "YYYY-MM-DD-HH.MM.SS"
    // with six digits of fraction or none, any separator the scan takes
    // between the groups: read where they stand, with the scan's checks
    // and its results, without collecting groups.
    const size_t size = text.size();
    if (size != 26 && size != 19) return scannedTimestamp(text, out);
    auto digits = [&](size_t at, size_t count, unsigned& value) {
        unsigned v = 0;
        for (size_t i = at; i < at + count; ++i) {
            const unsigned d = unsigned(text[i]) - unsigned('0');
            if (d > 9) return false;
            v = v * 10 + d;
        }
        value = v;
        return true;
    };
    thread_local KeptStampPrefix kept;
    unsigned fraction = 0;
    if (kept.set && samePrefix(kept.text, text.data())) {
        // Read before, in this form and valid: only its fraction is new.
        if (size == 26 && (!separator(text[19]) || !digits(20, 6, fraction))) return scannedTimestamp(text, out);
        out = kept.parts;
        out.fraction = SQLUINTEGER(fraction * 1000);
        return true;
    }
    unsigned year, month, day, hour, minute, second;
    if (!digits(0, 4, year) || !separator(text[4]) || !digits(5, 2, month) || !separator(text[7]) ||
        !digits(8, 2, day) || !separator(text[10]) || !digits(11, 2, hour) || !separator(text[13]) ||
        !digits(14, 2, minute) || !separator(text[16]) || !digits(17, 2, second) ||
        (size == 26 && (!separator(text[19]) || !digits(20, 6, fraction))))
        return scannedTimestamp(text, out);
    if (!validDate(month, day) || !validTime(hour, minute, second)) return false;
    out = TIMESTAMP_STRUCT{SQLSMALLINT(year),    SQLUSMALLINT(month),  SQLUSMALLINT(day),
                           SQLUSMALLINT(hour),   SQLUSMALLINT(minute), SQLUSMALLINT(second),
                           SQLUINTEGER(fraction * 1000)};
    std::memcpy(kept.text, text.data(), sizeof kept.text);
    kept.parts = out;
    kept.parts.fraction = 0;
    kept.set = true;
    return true;
}

std::string formatDate(const DATE_STRUCT& d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", int(d.year), unsigned(d.month), unsigned(d.day));
    return buf;
}

std::string formatTime(const TIME_STRUCT& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02u.%02u.%02u", unsigned(t.hour), unsigned(t.minute), unsigned(t.second));
    return buf;
}

std::string formatTimestamp(const TIMESTAMP_STRUCT& ts) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u-%02u.%02u.%02u.%06u", int(ts.year), unsigned(ts.month),
                  unsigned(ts.day), unsigned(ts.hour), unsigned(ts.minute), unsigned(ts.second),
                  unsigned(ts.fraction / 1000));
    return buf;
}

}  // namespace tabracli::detail
