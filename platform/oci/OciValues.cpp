// Conversions between stored values and the caller's buffers. Dates travel
// in Oracle's seven-byte form (century + 100, year of century + 100, month,
// day, hour + 1, minute + 1, second + 1) and are stored as text,
// "YYYY-MM-DD HH:MM:SS"; timestamps add nine digits of fraction. Reading
// accepts the SQL/CLI stand-in's forms as well ("YYYY-MM-DD",
// "YYYY-MM-DD-HH.MM.SS.ffffff", "HH.MM.SS"), since both clients share files
// and procedure handlers.

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "OciHandles.h"

namespace ociclient::detail {
namespace {

// Reads exactly n decimal digits starting at offset at; a sign, a space or a short field fails.
// The bounds test comes first, so callers may pass an offset beyond the end of the text. out is
// written only on success, which lets parseDateTime keep its defaults. digits("2024-03-07", 5, 2,
// mo) sets mo to 3.
bool digits(std::string_view t, size_t at, size_t n, int& out) {
    if (at + n > t.size()) return false;
    int v = 0;
    for (size_t i = at; i < at + n; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(t[i]))) return false;
        v = v * 10 + (t[i] - '0');
    }
    out = v;
    return true;
}

// The range tests on m must stay ahead of days[m - 1], since || stops at the first failure and the
// table has only twelve entries.
bool validDate(int y, int m, int d) {
    static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > days[m - 1]) return false;
    // The table allows 29 days in February, and this line settles whether the year has them:
    // 2000-02-29 passes, 1900-02-29 does not.
    if (m == 2 && d == 29) return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return true;
}

// Any kind other than integer is formatted from v.d, so callers must pass only integer or real
// values.
std::string numberText(const tabracli::ResultValue& v) {
    char buf[64];
    if (v.kind == tabracli::ResultValue::integer) {
        std::snprintf(buf, sizeof buf, "%lld", v.i);
    } else {
        // Fifteen significant digits hide binary rounding noise, so 0.1 prints as "0.1" and 2.0 as
        // "2". From 1e15 upward the text turns to exponent form, "1e+15".
        std::snprintf(buf, sizeof buf, "%.15g", v.d);
    }
    return buf;
}

std::string hexOf(const std::string& bytes) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The loop variable must be unsigned: a negative char would shift to a negative index into
    // hex. Byte 0x1F becomes "1F", so the result is twice as long as the input.
    for (unsigned char c : bytes) {
        out += hex[c >> 4];
        out += hex[c & 15];
    }
    return out;
}

// The value as the database would show it in a character column.
std::string textOf(const tabracli::ResultValue& v, const Column& column) {
    switch (v.kind) {
    case tabracli::ResultValue::integer:
    case tabracli::ResultValue::real: return numberText(v);
    // Only a SQLT_BIN column shows its bytes as hex; bytes from other columns, a BLOB for one,
    // pass through unchanged.
    case tabracli::ResultValue::bytes: return column.type == SQLT_BIN ? hexOf(v.s) : v.s;
    default: return v.s;
    }
}

// Gives integers, reals and numeric text one common type for the numeric defines. Null and bytes
// are refused, and out is untouched on failure.
bool numberOf(const tabracli::ResultValue& v, long double& out) {
    switch (v.kind) {
    case tabracli::ResultValue::integer: out = static_cast<long double>(v.i); return true;
    case tabracli::ResultValue::real: out = v.d; return true;
    case tabracli::ResultValue::text: {
        const char* s = v.s.c_str();
        char* end = nullptr;
        // strtold sets errno on a range error but does not clear it on success, so an ERANGE left
        // by an earlier call would make a good number look out of range.
        errno = 0;
        long double d = std::strtold(s, &end);
        while (end && std::isspace(static_cast<unsigned char>(*end))) ++end;
        // The whole text has to be a number: "42 " passes because the trailing space was skipped,
        // "42x" fails because x remains.
        if (end == s || (end && *end) || errno == ERANGE) return false;
        out = d;
        return true;
    }
    default: return false;
    }
}

void setLength(Define& d, size_t n) {
    // The returned length is 16 bits wide, so it is capped instead of wrapping: 70000 is reported
    // as 65535, not 4464.
    if (d.rlenp) *d.rlenp = static_cast<ub2>(std::min<size_t>(n, 0xFFFF));
}

}  // namespace

std::string upperAscii(std::string s) {
    // toupper is defined only for EOF and unsigned char values, hence the cast before the call.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Works from left to right with at as the cursor: an optional date, an optional time, an optional
// fraction. out is filled only after every check has passed, so a failed parse leaves the caller's
// value alone.
bool parseDateTime(std::string_view t, DateTime& out) {
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.remove_suffix(1);
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front()))) t.remove_prefix(1);
    // These defaults stand for the parts the text lacks: "12.30.00" becomes 1900-01-01 12:30:00,
    // and a date alone becomes midnight.
    int y = 1900, mo = 1, d = 1, h = 0, mi = 0, s = 0;
    size_t at = 0;
    // The size test protects the two index reads. Text without dashes at offsets 4 and 7 is taken
    // as a time, with at still 0.
    if (t.size() >= 10 && t[4] == '-' && t[7] == '-') {
        if (!digits(t, 0, 4, y) || !digits(t, 5, 2, mo) || !digits(t, 8, 2, d)) return false;
        at = 10;
        if (at < t.size()) {
            if (t[at] != ' ' && t[at] != 'T' && t[at] != '-') return false;
            ++at;
        }
    }
    if (at < t.size()) {
        // HH:MM:SS or HH.MM.SS
        if (!digits(t, at, 2, h) || at + 8 > t.size() || (t[at + 2] != ':' && t[at + 2] != '.') ||
            t[at + 5] != t[at + 2] || !digits(t, at + 3, 2, mi) || !digits(t, at + 6, 2, s))
            return false;
        at += 8;
    }
    ub4 nanos = 0;
    if (at < t.size()) {
        if (t[at] != '.') return false;
        ++at;
        int n = 0;
        while (at < t.size()) {
            if (!std::isdigit(static_cast<unsigned char>(t[at]))) return false;
            // Nine digits fit in ub4 (at most 999999999). Further digits are still checked but
            // dropped, not rounded.
            if (n < 9) nanos = nanos * 10 + ub4(t[at] - '0');
            ++n, ++at;
        }
        // Scales a short fraction to nanoseconds: ".5" leaves nanos at 5 and n at 1, and eight
        // more multiplications give 500000000.
        for (; n < 9; ++n) nanos *= 10;
    }
    // No lower bounds are needed for the time, since digits cannot yield a negative number. Hour
    // 24 and second 60 are refused.
    if (!validDate(y, mo, d) || h > 23 || mi > 59 || s > 59) return false;
    out.year = sb2(y);
    out.month = ub1(mo);
    out.day = ub1(d);
    out.hour = ub1(h);
    out.minute = ub1(mi);
    out.second = ub1(s);
    out.nanos = nanos;
    return true;
}

// For years 1 to 9999 the text is always 19 characters, so it sorts in date order and
// parseDateTime reads it back. The fraction is left out.
std::string formatDate(const DateTime& dt) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u %02u:%02u:%02u", int(dt.year), unsigned(dt.month),
                  unsigned(dt.day), unsigned(dt.hour), unsigned(dt.minute), unsigned(dt.second));
    return buf;
}

std::string formatTimestamp(const DateTime& dt) {
    char buf[48];
    // All nine fraction digits are written, zeros included: nanos of 7 gives ".000000007", which
    // parseDateTime turns back into 7.
    std::snprintf(buf, sizeof buf, "%s.%09u", formatDate(dt).c_str(), unsigned(dt.nanos));
    return buf;
}

// Reads exactly seven bytes, so the caller must check the buffer size first. The bytes 120, 124,
// 3, 7, 16, 31, 1 give 2024-03-07 15:30:00. out changes only if every field is in range.
bool decodeDate7(const unsigned char* b, DateTime& out) {
    int century = int(b[0]) - 100, year = int(b[1]) - 100;
    // Centuries stored below 100 would be years before year 1, which validDate does not accept
    // either.
    if (century < 0 || year < 0 || year > 99) return false;
    int y = century * 100 + year;
    // Hour, minute and second are stored one higher than their value, so zero is invalid here and
    // the upper limits are 24, 60 and 60.
    if (!validDate(y, b[2], b[3]) || b[4] < 1 || b[4] > 24 || b[5] < 1 || b[5] > 60 || b[6] < 1 || b[6] > 60)
        return false;
    out.year = sb2(y);
    out.month = b[2];
    out.day = b[3];
    out.hour = ub1(b[4] - 1);
    out.minute = ub1(b[5] - 1);
    out.second = ub1(b[6] - 1);
    out.nanos = 0;
    return true;
}

// The reverse of decodeDate7, without any checks: dt must already hold a valid date, and b must
// have room for seven bytes. nanos has no place in this form and is lost.
void encodeDate7(const DateTime& dt, unsigned char* b) {
    b[0] = static_cast<unsigned char>(dt.year / 100 + 100);
    b[1] = static_cast<unsigned char>(dt.year % 100 + 100);
    b[2] = dt.month;
    b[3] = dt.day;
    b[4] = static_cast<unsigned char>(dt.hour + 1);
    b[5] = static_cast<unsigned char>(dt.minute + 1);
    b[6] = static_cast<unsigned char>(dt.second + 1);
}

// The declared type decides the column's type; the first row's value is consulted only when no
// type was declared. Names are matched by prefix in upper case, so "varchar2(30)" gives SQLT_CHR
// with size 30.
Column columnFromDeclared(const char* name, const char* declared, const tabracli::ResultValue* first) {
    Column c;
    c.name = upperAscii(name ? name : "");
    std::string d = upperAscii(declared ? declared : "");
    unsigned n = 0;
    // strtoul stops at the first character that is not a digit, so "VARCHAR2(30 CHAR)" gives 30.
    // Without a parenthesis n stays 0, and the branches below use their default sizes.
    if (size_t open = d.find('('); open != std::string::npos) n = unsigned(std::strtoul(d.c_str() + open + 1, nullptr, 10));
    auto starts = [&](const char* p) { return d.rfind(p, 0) == 0; };
    if (d.empty()) {
        // With no row or a null there is nothing to judge by, so the column is described as
        // character data of size 0.
        if (!first || first->kind == tabracli::ResultValue::null) {
            c.type = SQLT_CHR, c.size = 0;
        } else if (first->kind == tabracli::ResultValue::integer || first->kind == tabracli::ResultValue::real) {
            c.type = SQLT_NUM, c.size = 22;
        } else if (first->kind == tabracli::ResultValue::bytes) {
            c.type = SQLT_BIN, c.size = 2000;
        } else {
            c.type = SQLT_CHR, c.size = 4000;
        }
    } else if (starts("VARCHAR") || starts("NVARCHAR") || starts("CHARACTER VARYING")) {
        c.type = SQLT_CHR, c.size = ub2(n ? n : 4000);
    } else if (starts("CHAR") || starts("NCHAR")) {
        c.type = SQLT_AFC, c.size = ub2(n ? n : 1);
    } else if (starts("TIMESTAMP")) {
        c.type = SQLT_TIMESTAMP, c.size = 11;
    } else if (starts("DATE")) {
        c.type = SQLT_DAT, c.size = 7;
    } else if (starts("RAW")) {
        c.type = SQLT_BIN, c.size = ub2(n ? n : 2000);
    } else if (starts("BLOB")) {
        c.type = SQLT_BLOB, c.size = 4000;
    } else if (starts("CLOB") || starts("NCLOB")) {
        c.type = SQLT_CLOB, c.size = 4000;
    } else if (d == "LONG") {
        c.type = SQLT_LNG, c.size = 0;
    } else {
        c.type = SQLT_NUM, c.size = 22;   // NUMBER, INTEGER, FLOAT and the other numeric names
    }
    return c;
}

Column columnFromResult(const tabracli::ResultColumn& rc) {
    Column c;
    c.name = upperAscii(rc.name);
    // The driver's size can be wider than 16 bits; a plain cast would turn 100000 into 34464,
    // while the cap gives 65535.
    ub2 size = static_cast<ub2>(std::min<SQLULEN>(rc.size, 0xFFFF));
    switch (rc.sqlType) {
    case SQL_CHAR:
    case SQL_GRAPHIC: c.type = SQLT_AFC, c.size = size; break;
    case SQL_VARCHAR:
    case SQL_VARGRAPHIC: c.type = SQLT_CHR, c.size = size; break;
    case SQL_LONGVARCHAR:
    case SQL_LONGVARGRAPHIC: c.type = SQLT_LNG, c.size = 0; break;
    case SQL_TYPE_DATE:
    case SQL_DATE:
    case SQL_TYPE_TIME:
    // A time alone is also described as a date, which fits parseDateTime: it supplies 1900-01-01
    // when the text has no date.
    case SQL_TIME: c.type = SQLT_DAT, c.size = 7; break;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP: c.type = SQLT_TIMESTAMP, c.size = 11; break;
    case SQL_BINARY:
    case SQL_VARBINARY: c.type = SQLT_BIN, c.size = size; break;
    case SQL_BLOB:
    case SQL_LONGVARBINARY: c.type = SQLT_BLOB, c.size = 4000; break;
    case SQL_CLOB:
    case SQL_DBCLOB: c.type = SQLT_CLOB, c.size = 4000; break;
    default: c.type = SQLT_NUM, c.size = 22; break;
    }
    return c;
}

namespace {

// An integer define of 1, 2, 4 or 8 bytes, signed or not; a value outside
// its range is refused.
sword fetchInteger(const tabracli::ResultValue& v, Define& d, Diagnostics& diags) {
    long double n = 0;
    if (!numberOf(v, n)) {
        diags.set(1722, "invalid number");
        return OCI_ERROR;
    }
    // The fraction is cut toward zero before the range test, so 255.9 fits an unsigned byte as
    // 255, and -0.5 is accepted as 0 by an unsigned define.
    n = std::trunc(n);
    // fetchInto sends only SQLT_INT and SQLT_UIN here, so anything but SQLT_INT means unsigned.
    bool isSigned = d.dty == SQLT_INT;
    long double lo = 0, hi = 0;
    switch (d.size) {
    case 1: lo = isSigned ? -128.0L : 0, hi = isSigned ? 127.0L : 255.0L; break;
    case 2: lo = isSigned ? -32768.0L : 0, hi = isSigned ? 32767.0L : 65535.0L; break;
    case 4: lo = isSigned ? -2147483648.0L : 0, hi = isSigned ? 2147483647.0L : 4294967295.0L; break;
    case 8:
        lo = isSigned ? -9223372036854775808.0L : 0;
        hi = isSigned ? 9223372036854775807.0L : 18446744073709551615.0L;
        break;
    default: diags.set(3115, "unsupported network datatype or representation"); return OCI_ERROR;
    }
    // This test has to precede the casts below: converting a floating value to an integer type
    // that cannot hold it is undefined. A value of 300 for a one-byte define ends here, and the
    // caller's buffer is not written.
    if (n < lo || n > hi) {
        diags.set(1455, "converting column overflows integer datatype");
        return OCI_ERROR;
    }
    if (isSigned) {
        int64_t x = static_cast<int64_t>(n);
        if (d.size == 1) *static_cast<int8_t*>(d.valuep) = int8_t(x);
        if (d.size == 2) *static_cast<int16_t*>(d.valuep) = int16_t(x);
        if (d.size == 4) *static_cast<int32_t*>(d.valuep) = int32_t(x);
        if (d.size == 8) *static_cast<int64_t*>(d.valuep) = x;
    } else {
        // Unsigned values need their own path, because those above 9223372036854775807 do not fit
        // in int64_t.
        uint64_t x = static_cast<uint64_t>(n);
        if (d.size == 1) *static_cast<uint8_t*>(d.valuep) = uint8_t(x);
        if (d.size == 2) *static_cast<uint16_t*>(d.valuep) = uint16_t(x);
        if (d.size == 4) *static_cast<uint32_t*>(d.valuep) = uint32_t(x);
        if (d.size == 8) *static_cast<uint64_t*>(d.valuep) = x;
    }
    setLength(d, size_t(d.size));
    return OCI_SUCCESS;
}

// Numeric text is accepted as well, through numberOf. The define's size picks the C type, and a
// four-byte float rounds: 16777217 is stored as 16777216.
sword fetchFloat(const tabracli::ResultValue& v, Define& d, Diagnostics& diags) {
    long double n = 0;
    if (!numberOf(v, n)) {
        diags.set(1722, "invalid number");
        return OCI_ERROR;
    }
    if (d.size == 4) {
        *static_cast<float*>(d.valuep) = static_cast<float>(n);
    } else if (d.size == 8) {
        *static_cast<double*>(d.valuep) = static_cast<double>(n);
    } else {
        diags.set(3115, "unsupported network datatype or representation");
        return OCI_ERROR;
    }
    setLength(d, size_t(d.size));
    return OCI_SUCCESS;
}

// Character and raw defines, cut to the define's size with a warning.
sword fetchText(const tabracli::ResultValue& v, const Column& column, Define& d, Diagnostics& diags) {
    // Raw bytes go out as they are; a character define sees RAW as hex.
    bool raw = d.dty == SQLT_BIN &&
               (v.kind == tabracli::ResultValue::bytes || v.kind == tabracli::ResultValue::text);
    // A number fetched into a raw define still goes through textOf, so the buffer receives its
    // digits as characters. A ten-byte RAW value in a character define needs 20 characters.
    std::string data = raw ? v.s : textOf(v, column);
    size_t room = d.size > 0 ? size_t(d.size) : 0;
    // With a size of 10, a SQLT_STR define takes at most 9 characters of data, which leaves the
    // last byte for the terminator.
    if (d.dty == SQLT_STR && room > 0) --room;   // the terminator
    size_t n = std::min(room, data.size());
    if (n) std::memcpy(d.valuep, data.data(), n);
    // Written even when no data was copied, so an empty value is still a terminated string. A size
    // of 0 leaves no room for it, and nothing is written.
    if (d.dty == SQLT_STR && d.size > 0) static_cast<char*>(d.valuep)[n] = 0;
    // The reported length is what was copied, without the terminator; after a cut, the full length
    // goes to the indicator instead.
    setLength(d, n);
    if (n < data.size()) {
        // The indicator is a signed 16-bit value, so the full length is capped at 32767. Without
        // the cap 40000 would turn negative, and a negative indicator is how NULL is told apart.
        if (d.indp) *d.indp = static_cast<sb2>(std::min<size_t>(data.size(), 0x7FFF));
        if (d.rcodep) *d.rcodep = 1406;
        diags.set(1406, "fetched column value was truncated");
        return OCI_SUCCESS_WITH_INFO;
    }
    return OCI_SUCCESS;
}

// A seven-byte date, or a timestamp descriptor.
sword fetchDateTime(const tabracli::ResultValue& v, Define& d, Diagnostics& diags) {
    // Parsing goes into a local value, so text that fails to parse leaves the caller's buffer or
    // descriptor unchanged.
    DateTime dt(nullptr);
    // Dates are stored as text only, so a number or raw bytes is refused without trying to parse
    // it.
    if (v.kind != tabracli::ResultValue::text || !parseDateTime(v.s, dt)) {
        diags.set(1861, "literal does not match format string");
        return OCI_ERROR;
    }
    if (d.dty == SQLT_DAT) {
        // encodeDate7 always writes seven bytes, so a smaller buffer must be turned away first.
        if (d.size < 7) {
            diags.set(3115, "unsupported network datatype or representation");
            return OCI_ERROR;
        }
        encodeDate7(dt, static_cast<unsigned char*>(d.valuep));
        setLength(d, 7);
        return OCI_SUCCESS;
    }
    // For a timestamp, valuep points at the caller's descriptor pointer, not at storage for the
    // value, hence the extra dereference.
    DateTime* target = as<DateTime>(*static_cast<void**>(d.valuep), OCI_DTYPE_TIMESTAMP);
    if (!target) {
        diags.set(21560, "argument is null, invalid, or out of range");
        return OCI_ERROR;
    }
    // Only the date and time fields are copied. Assigning the whole object would also carry over
    // whatever dt was given by its null constructor argument.
    target->year = dt.year, target->month = dt.month, target->day = dt.day;
    target->hour = dt.hour, target->minute = dt.minute, target->second = dt.second;
    target->nanos = dt.nanos;
    return OCI_SUCCESS;
}

// A locator that then holds the value as a temporary LOB.
sword fetchLob(const tabracli::ResultValue& v, const Column& column, Define& d, Diagnostics& diags) {
    // As with timestamps, valuep holds the address of a locator pointer. The locator must already
    // exist; none is created here.
    Locator* loc = as<Locator>(*static_cast<void**>(d.valuep), OCI_DTYPE_LOB);
    if (!loc) {
        diags.set(22275, "invalid LOB locator specified");
        return OCI_ERROR;
    }
    // The locator may still hold an earlier value, so that is released before the new one is
    // stored in the fields below.
    loc->releaseTemporary();
    loc->kind = d.dty == SQLT_BLOB ? OCI_TEMP_BLOB : OCI_TEMP_CLOB;
    loc->hasValue = true;
    // Bytes are taken as stored even for a RAW column, where textOf would give hex. Numbers become
    // their text.
    loc->data = v.kind == tabracli::ResultValue::text || v.kind == tabracli::ResultValue::bytes ? v.s
                                                                                              : textOf(v, column);
    return OCI_SUCCESS;
}

}  // namespace

// Handles what all defines share, the return code, NULL and the indicator, then dispatches on the
// type the caller asked for, not on the column's own type. The helpers rely on this and do not
// test for null themselves.
sword fetchInto(const tabracli::ResultValue& v, const Column& column, Define& d, Diagnostics& diags) {
    if (d.rcodep) *d.rcodep = 0;
    if (v.kind == tabracli::ResultValue::null) {
        // Without an indicator the caller could not tell NULL from a value, so the fetch fails.
        // With one, the indicator becomes -1, the length 0, and the value buffer keeps its old
        // content.
        if (!d.indp) {
            diags.set(1405, "fetched column value is NULL");
            return OCI_ERROR;
        }
        *d.indp = -1;
        setLength(d, 0);
        return OCI_SUCCESS;
    }
    // Must come before the dispatch, because fetchText replaces this 0 with the full length when
    // it cuts a value.
    if (d.indp) *d.indp = 0;
    switch (d.dty) {
    case SQLT_INT:
    case SQLT_UIN: return fetchInteger(v, d, diags);
    case SQLT_FLT: return fetchFloat(v, d, diags);
    case SQLT_STR:
    case SQLT_CHR:
    case SQLT_AFC:
    case SQLT_AVC:
    case SQLT_LNG:
    case SQLT_BIN: return fetchText(v, column, d, diags);
    case SQLT_DAT:
    case SQLT_TIMESTAMP: return fetchDateTime(v, d, diags);
    case SQLT_BLOB:
    case SQLT_CLOB: return fetchLob(v, column, d, diags);
    default: diags.set(3115, "unsupported network datatype or representation"); return OCI_ERROR;
    }
}

// Turns the caller's bound buffer into a stored value, the opposite direction to fetchInto.
// Returning true with out still in its initial state means NULL; false means diags holds the
// error. isDate is set only for dates and timestamps, which otherwise look like plain text.
bool readBind(const Bind& b, tabracli::ResultValue& out, bool& isDate, Diagnostics& diags) {
    isDate = false;
    out = tabracli::ResultValue{};
    if ((b.indp && *b.indp == -1) || (!b.valuep && b.dty != SQLT_RSET)) return true;   // NULL
    switch (b.dty) {
    case SQLT_INT:
    case SQLT_UIN: {
        // Signedness decides how the same bits widen: the byte 0xC8 is -56 for SQLT_INT and 200
        // for SQLT_UIN.
        bool s = b.dty == SQLT_INT;
        long long v = 0;
        switch (b.size) {
        case 1: v = s ? (long long)*static_cast<const int8_t*>(b.valuep) : (long long)*static_cast<const uint8_t*>(b.valuep); break;
        case 2: v = s ? (long long)*static_cast<const int16_t*>(b.valuep) : (long long)*static_cast<const uint16_t*>(b.valuep); break;
        case 4: v = s ? (long long)*static_cast<const int32_t*>(b.valuep) : (long long)*static_cast<const uint32_t*>(b.valuep); break;
        case 8: {
            // Stored integers are signed 64-bit, so a larger unsigned value is sent as a real and
            // keeps only a double's precision: 18446744073709551615 becomes about
            // 1.8446744073709552e19. Smaller ones have the same bits in both types, so the signed
            // read below serves them too.
            if (!s && *static_cast<const uint64_t*>(b.valuep) > uint64_t(std::numeric_limits<int64_t>::max())) {
                out = tabracli::ResultValue::ofReal(double(*static_cast<const uint64_t*>(b.valuep)));
                return true;
            }
            v = *static_cast<const int64_t*>(b.valuep);
            break;
        }
        default: diags.set(3115, "unsupported network datatype or representation"); return false;
        }
        out = tabracli::ResultValue::ofInteger(v);
        return true;
    }
    case SQLT_FLT:
        if (b.size == 4) out = tabracli::ResultValue::ofReal(*static_cast<const float*>(b.valuep));
        else if (b.size == 8) out = tabracli::ResultValue::ofReal(*static_cast<const double*>(b.valuep));
        else {
            diags.set(3115, "unsupported network datatype or representation");
            return false;
        }
        return true;
    case SQLT_STR: {
        const char* p = static_cast<const char*>(b.valuep);
        // The scan for the terminator stops at the bound size, so a buffer filled to its end
        // without one is still read within bounds. A negative size counts as 0.
        out = tabracli::ResultValue::ofText(std::string(p, strnlen(p, size_t(std::max(b.size, 0)))));
        return true;
    }
    case SQLT_CHR:
    case SQLT_AFC:
    case SQLT_AVC:
    case SQLT_LNG:
    case SQLT_BIN: {
        size_t n = b.alenp ? *b.alenp : size_t(std::max(b.size, 0));
        // The caller's length is limited to the bound size: a length of 500 with a 20-byte buffer
        // reads 20 bytes. Embedded zero bytes and trailing blanks are kept.
        n = std::min(n, size_t(std::max(b.size, 0)));
        std::string data(static_cast<const char*>(b.valuep), n);
        out = b.dty == SQLT_BIN ? tabracli::ResultValue::ofBytes(std::move(data))
                                : tabracli::ResultValue::ofText(std::move(data));
        return true;
    }
    case SQLT_DAT: {
        DateTime dt(nullptr);
        // The size is tested first because decodeDate7 reads seven bytes unconditionally.
        if (b.size < 7 || !decodeDate7(static_cast<const unsigned char*>(b.valuep), dt)) {
            diags.set(1841, "(full) year must be between -4713 and +9999, and not be 0");
            return false;
        }
        out = tabracli::ResultValue::ofText(formatDate(dt));
        isDate = true;
        return true;
    }
    case SQLT_TIMESTAMP: {
        DateTime* dt = as<DateTime>(*static_cast<void* const*>(b.valuep), OCI_DTYPE_TIMESTAMP);
        if (!dt) {
            diags.set(21560, "argument is null, invalid, or out of range");
            return false;
        }
        // The fraction is always sent, even when it is zero, so the text is longer than the one a
        // SQLT_DAT bind gives.
        out = tabracli::ResultValue::ofText(formatTimestamp(*dt));
        isDate = true;
        return true;
    }
    case SQLT_BLOB:
    case SQLT_CLOB: {
        Locator* loc = as<Locator>(*static_cast<void* const*>(b.valuep), OCI_DTYPE_LOB);
        if (!loc) {
            diags.set(22275, "invalid LOB locator specified");
            return false;
        }
        // A temporary LOB is usable only while the session span recorded in it is active. Testing
        // this before hasValue means that an expired locator is an error even if it is empty,
        // instead of passing as NULL.
        if (loc->temporary && !sessionSpanActive(loc->sessionSerial)) {
            diags.set(22922, "nonexistent LOB value");
            return false;
        }
        if (!loc->hasValue) return true;   // an empty locator sends NULL
        // A locator that has a value of length zero sends an empty value, not NULL; only hasValue
        // makes that difference.
        out = b.dty == SQLT_BLOB ? tabracli::ResultValue::ofBytes(loc->data) : tabracli::ResultValue::ofText(loc->data);
        return true;
    }
    default: diags.set(3115, "unsupported network datatype or representation"); return false;
    }
}

}  // namespace ociclient::detail
