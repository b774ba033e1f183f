#include "TQString.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <locale>
#include <ostream>

#include "PStringManager.h"
#include "PStringPool.h"

namespace {

inline bool isWhite(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Room for any "%f" of a double (309 integral digits, sign, point, six
// decimals).
constexpr int kNumberRoom = 330;

}  // namespace

// Integers are written directly: the same text as "%d", "%u", "%ld" and
// "%lu", without the cost of the formatter, since numbers become text on
// every row a cursor reads (identifier lengths, key values).
namespace {

constexpr int kIntegerRoom = 24;

// The digits of `magnitude`, with a sign when asked, ending at `end`;
// returns where they begin.
char* writeInteger(char* end, unsigned long magnitude, bool negative) {
    char* p = end;
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative) *--p = '-';
    return p;
}

unsigned long magnitudeOf(long value) {
    return value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
}

}  // namespace

#define VLO_INTEGER(magnitude, negative)                                         \
    PBaseString(getStringManager()) {                                            \
        char text[kIntegerRoom];                                                 \
        char* first = writeInteger(text + kIntegerRoom, (magnitude), (negative)); \
        SetString(first, static_cast<unsigned long>(text + kIntegerRoom - first)); \
    }

TQString::TQString(int value) : VLO_INTEGER(magnitudeOf(value), value < 0)
TQString::TQString(unsigned int value) : VLO_INTEGER(value, false)
TQString::TQString(short value) : VLO_INTEGER(magnitudeOf(value), value < 0)
TQString::TQString(long value) : VLO_INTEGER(magnitudeOf(value), value < 0)
TQString::TQString(unsigned short value) : VLO_INTEGER(value, false)
TQString::TQString(unsigned long value) : VLO_INTEGER(value, false)

#undef VLO_INTEGER

TQString::TQString(double value) : PBaseString(getStringManager()) {
    char text[kNumberRoom];
    int length = snprintf(text, sizeof(text), "%f", value);
    SetString(text, length > 0 ? length : 0);
}

void TQString::_anchor() {}

int TQString::operator==(const TQString& other) const {
    return Compare(other.GetString()) == 0;
}

int TQString::operator==(const char* text) const {
    return Compare(text) == 0;
}

int TQString::operator==(char* text) const {
    return Compare(text) == 0;
}

int TQString::operator!=(const TQString& other) const {
    return Compare(other.GetString()) != 0;
}

int TQString::operator!=(const char* text) const {
    return Compare(text) != 0;
}

int TQString::operator!=(char* text) const {
    return Compare(text) != 0;
}

int TQString::operator==(char c) const {
    return GetLength() == 1 && GetString()[0] == c;
}

int TQString::operator!=(char c) const {
    return !(*this == c);
}

int operator==(const char* left, const TQString& right) {
    return right.Compare(left) == 0;
}

int operator!=(const char* left, const TQString& right) {
    return right.Compare(left) != 0;
}

unsigned long TQString::indexOf(char c) const {
    return indexOf(c, 1);
}

unsigned long TQString::indexOf(char c, unsigned long start) const {
    if (start == 0) start = 1;
    if (start > GetLength()) return 0;
    const char* tail = GetString() + (start - 1);
    const void* found = memchr(tail, c, GetLength() - (start - 1));
    return found ? static_cast<const char*>(found) - GetString() + 1 : 0;
}

unsigned long TQString::indexOf(TQString text, unsigned long start) const {
    if (start == 0) start = 1;
    if (start > GetLength()) return 0;
    const char* tail = GetString() + (start - 1);
    const void* found = memmem(tail, GetLength() - (start - 1), text.GetString(), text.GetLength());
    return found ? static_cast<const char*>(found) - GetString() + 1 : 0;
}

TQString TQString::subString(unsigned long start, unsigned long count) const {
    if (start == 0) start = 1;
    if (start > GetLength()) return TQString();
    unsigned long available = GetLength() - (start - 1);
    return TQString(GetString() + (start - 1), count < available ? count : available);
}

// The range must lie wholly inside the string; anything else leaves it as it
// is. The check is written so that a huge count cannot wrap around.
TQString& TQString::remove(unsigned long start, unsigned long count) {
    if (start == 0) start = 1;
    unsigned long before = start - 1;
    if (before > GetLength() || count > GetLength() - before) return *this;
    if (count == 0) return *this;
    char* bytes = _bytes();
    memmove(bytes + before, bytes + before + count, GetLength() - before - count);
    Truncate(GetLength() - count);
    return *this;
}

TQString& TQString::insert(const TQString& text, unsigned long position) {
    if (&text == this) {
        TQString copy(text);
        return insert(copy, position);
    }
    while (GetLength() < position) AppendChar(' ');
    TQString tail(GetString() + position, GetLength() - position);
    Truncate(position);
    Append(text.GetString(), text.GetLength());
    Append(tail.GetString(), tail.GetLength());
    return *this;
}

TQString& TQString::leftJustify(unsigned long width) {
    while (GetLength() < width) AppendChar(' ');
    Truncate(width);
    return *this;
}

char TQString::operator[](unsigned long i) {
    return i == 0 || i > GetLength() ? '\0' : GetString()[i - 1];
}

char TQString::operator[](unsigned long i) const {
    return i == 0 || i > GetLength() ? '\0' : GetString()[i - 1];
}

void TQString::strip() {
    const char* bytes = GetString();
    unsigned long end = GetLength();
    while (end > 0 && isWhite(bytes[end - 1])) --end;
    unsigned long begin = 0;
    while (begin < end && isWhite(bytes[begin])) ++begin;
    if (begin == 0) {
        Truncate(end);
        return;
    }
    SetString(bytes + begin, end - begin);
}

TQString& TQString::upperCase() {
    char* bytes = _bytes();
    for (unsigned long i = 0; i < GetLength(); ++i)
        if (bytes[i] >= 'a' && bytes[i] <= 'z') bytes[i] = static_cast<char>(bytes[i] - 32);
    return *this;
}

int TQString::isDigits() {
    const char* bytes = GetString();
    for (unsigned long i = 0; i < GetLength(); ++i)
        if (bytes[i] < '0' || bytes[i] > '9') return 0;
    return 1;
}

// strtol rather than atol: the same reading, but defined (clamped) outside
// the range of long.
long TQString::asInt() {
    return strtol(GetString(), nullptr, 10);
}

// The value is taken as a 32-bit number and read as unsigned, so "-1" gives
// 4294967295; larger texts keep their low 32 bits.
unsigned long TQString::asUnsigned() {
    return static_cast<uint32_t>(strtol(GetString(), nullptr, 10));
}

TQString::operator char*() {
    return _bytes();
}

std::ostream& operator<<(std::ostream& out, const TQString& text) {
    return out << text.GetString();
}

std::istream& operator>>(std::istream& in, TQString& text) {
    text.Empty();
    std::streamsize width = in.width();
    in.width(0);
    std::istream::sentry ready(in);
    if (!ready) return in;

    const std::ctype<char>& kinds = std::use_facet<std::ctype<char>>(in.getloc());
    std::streambuf* source = in.rdbuf();
    std::streamsize taken = 0;
    std::ios_base::iostate state = std::ios_base::goodbit;
    while (width <= 0 || taken < width - 1) {
        int next = source->sgetc();
        if (next == std::char_traits<char>::eof()) {
            state |= std::ios_base::eofbit;
            break;
        }
        char c = std::char_traits<char>::to_char_type(next);
        if (kinds.is(std::ctype_base::space, c)) break;
        text.AppendChar(c);
        ++taken;
        source->sbumpc();
    }
    // As with every other extractor, a read that yields nothing fails, so a
    // reading loop ends instead of spinning on the same white space.
    if (taken == 0) state |= std::ios_base::failbit;
    in.setstate(state);
    return in;
}
