/*
 * Does exact signed arithmetic on values held as high * 10^9 + low with a separate sign. The
 * arithmetic joins the two parts into one magnitude, computes on it, and stores the result through
 * _set, which checks the limit and splits it again. Compound operators change the object itself,
 * while the plain ones work on a local copy and return a new object. The comparisons all rest on
 * _compare.
 */
#include "PBigInteger.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "PThrow.h"

namespace {

constexpr unsigned long long kBase = 1000000000ULL;
constexpr unsigned long long kLimit = kBase * kBase;  // 10^18, the first value that does not fit
constexpr unsigned long kMaxDigits = 18;

// `atol` of at most `count` characters of `text`.
long _atolPrefix(const char* text, size_t count) {
    // atol would run on into the digits that follow, so the prefix is first copied into a
    // terminated string of its own.
    std::string part(text, count);
    return std::atol(part.c_str());
}

}  // namespace

TQUsageError PBigInteger::_overflow(const char* function) {
    return vloPrepared<TQUsageError>(kOverflowText, 303, PThrowSite{function});
}

PBigInteger::PBigInteger() : _high(0), _low(0), _sign(0) {}

PBigInteger::PBigInteger(const char* digits) : _high(0), _low(0), _sign(1) { _fromDigits(digits); }

PBigInteger::PBigInteger(const char* digits, short sign) : _high(0), _low(0), _sign(1) {
    _fromDigits(digits);
    _sign = sign == -1 ? -1 : 1;
}

PBigInteger::PBigInteger(int value) : _high(0), _low(0), _sign(1) { _fromSigned(value); }

PBigInteger::PBigInteger(long value) : _high(0), _low(0), _sign(1) { _fromSigned(value); }

PBigInteger::PBigInteger(unsigned int value) : _high(0), _low(0), _sign(1) { _fromUnsigned(value); }

PBigInteger::PBigInteger(unsigned long value) : _high(0), _low(0), _sign(1) { _fromUnsigned(value); }

PBigInteger::PBigInteger(const PBigInteger& other)
    : _high(other._high), _low(other._low), _sign(other._sign) {}

PBigInteger::~PBigInteger() {}

PBigInteger& PBigInteger::operator=(const PBigInteger& other) {
    _high = other._high;
    _low = other._low;
    _sign = other._sign;
    return *this;
}

PBigInteger& PBigInteger::operator=(int value) { return *this = PBigInteger(value); }

PBigInteger& PBigInteger::operator=(unsigned int value) { return *this = PBigInteger(value); }

// The temporary is built first, so a value of 10^18 or more raises from the constructor and leaves
// this object as it was.
PBigInteger& PBigInteger::operator=(long value) { return *this = PBigInteger(value); }

PBigInteger& PBigInteger::operator=(unsigned long value) { return *this = PBigInteger(value); }

// A high part of 12 and a low part of 345 give 12000000345. The cast makes the multiplication run
// in 64 bits even where unsigned long is narrower.
unsigned long long PBigInteger::_magnitude() const {
    return static_cast<unsigned long long>(_high) * kBase + _low;
}

// The limit is checked before any field is written, so a failed operation leaves the old value in
// place. A magnitude of 1234567890123 is stored as high 1234 and low 567890123, which keeps both
// parts below 10^9.
void PBigInteger::_set(unsigned long long magnitude, short sign, const char* function) {
    if (magnitude >= kLimit) vloRaise<TQUsageError>(kOverflowText, 303, function);
    _high = static_cast<unsigned long>(magnitude / kBase);
    _low = static_cast<unsigned long>(magnitude % kBase);
    _sign = sign;
}

void PBigInteger::_fromSigned(long long value) {
    // Negating in unsigned arithmetic keeps the most negative value defined.
    const unsigned long long magnitude =
        value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    // A 64-bit long can hold 19 digits, so this can raise even though the argument fitted its own
    // type.
    _set(magnitude, value < 0 ? -1 : 1, "PBigInteger::PBigInteger");
}

void PBigInteger::_fromUnsigned(unsigned long long value) { _set(value, 1, "PBigInteger::PBigInteger"); }

// Sets only the two parts; the sign is the constructor's business, and the text is expected to
// hold digits alone. It does not go through _set, because the length check below already bounds
// both parts.
void PBigInteger::_fromDigits(const char* digits) {
    _high = 0;
    _low = 0;
    if (!digits) return;
    size_t n = std::strlen(digits);
    if (n > kMaxDigits) {
        // Leading zeros carry no value; anything else beyond 18 digits
        // cannot be held and must not be cut off silently.
        const size_t excess = n - kMaxDigits;
        for (size_t i = 0; i < excess; ++i)
            if (digits[i] != '0') vloRaise<TQUsageError>(kOverflowText, 303, "PBigInteger::PBigInteger");
        digits += excess;
        n = kMaxDigits;
    }
    if (n <= 9) {
        _low = static_cast<unsigned long>(std::atol(digits));
        return;
    }
    // The split counts from the right: "1234567890123" has 13 digits, so the first 4 give high
    // 1234 and the last 9 give low 567890123.
    const size_t highCount = n - 9;
    _high = static_cast<unsigned long>(_atolPrefix(digits, highCount));
    _low = static_cast<unsigned long>(_atolPrefix(digits + highCount, 9));
}

TQString PBigInteger::toString() const {
    if (_high == 0) return TQString(_low);
    char low[16];
    // The low part must be padded to nine digits: high 1 and low 5 mean 1000000005, and without
    // the zeros the text would read "15". With no high part, the return above prints the low part
    // unpadded.
    snprintf(low, sizeof(low), "%09lu", _low);
    return TQString(_high) + low;
}

void PBigInteger::_add(const PBigInteger& other, bool subtract, const char* function) {
    // Work on signed magnitudes; both lie below 10^18, so their sum or
    // difference fits a 64-bit signed integer exactly.
    const long long a = static_cast<long long>(_magnitude());
    // Both magnitudes and signs are read before _set writes anything, so an object may be added to
    // or subtracted from itself.
    const long long b = static_cast<long long>(other._magnitude());
    const bool thisNegative = _isNegative();
    // Subtraction is addition with the other sign flipped. For 5 - (-3) both count as non-negative
    // and the magnitudes add to 8; for 5 - 8 the signs differ, and 5 + (-8) stores magnitude 3
    // with sign -1.
    const bool otherNegative = subtract ? !other._isNegative() : other._isNegative();
    if (thisNegative == otherNegative) {
        // Same signs: the magnitudes add and the sign stays.
        _set(static_cast<unsigned long long>(a + b), _sign, function);
        return;
    }
    const long long result = (thisNegative ? -a : a) + (otherNegative ? -b : b);
    if (result < 0)
        _set(static_cast<unsigned long long>(-result), -1, function);
    else
        _set(static_cast<unsigned long long>(result), 1, function);
}

PBigInteger& PBigInteger::operator+=(const PBigInteger& other) {
    _add(other, false, "PBigInteger::operator`+='");
    return *this;
}

PBigInteger& PBigInteger::operator-=(const PBigInteger& other) {
    _add(other, true, "PBigInteger::operator`-='");
    return *this;
}

PBigInteger& PBigInteger::operator*=(const PBigInteger& other) {
    const unsigned long long a = _magnitude(), b = other._magnitude();
    // A zero product gets sign 1, so -5 * 0 does not become a negative zero, which _compare would
    // place below 0.
    if (a == 0 || b == 0) {
        _set(0, 1, "PBigInteger::operator`*='");
        return *this;
    }
    // Two 18-digit factors can give nearly 10^36, far beyond 64 bits. The limit is therefore
    // tested on the 128-bit product, before the cast: a product cut to 64 bits could fall below
    // the limit and pass the check in _set.
    const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    if (product >= kLimit) vloRaise<TQUsageError>(kOverflowText, 303, "PBigInteger::operator`*='");
    _set(static_cast<unsigned long long>(product), _isNegative() != other._isNegative() ? -1 : 1,
         "PBigInteger::operator`*='");
    return *this;
}

void PBigInteger::_divide(const PBigInteger& other, const char* function) {
    const unsigned long long divisor = other._magnitude();
    if (divisor == 0)
        vloRaise<TQUsageError>("Arithmetic Exception: Division by 0 is not defined", 303,
                               PThrowSite{function});
    // Dividing magnitudes truncates toward zero: -7 / 2 computes 7 / 2 = 3 and stores it with sign
    // -1. The quotient is never larger than the dividend, so the limit cannot be exceeded here.
    _set(_magnitude() / divisor, _isNegative() != other._isNegative() ? -1 : 1, function);
}

PBigInteger& PBigInteger::operator/=(const PBigInteger& other) {
    _divide(other, "PBigInteger::operator`/='");
    return *this;
}

PBigInteger& PBigInteger::operator+(const PBigInteger& other) const {
    PBigInteger result(*this);
    // The result is completed on the local copy before new runs, so an overflow raises with
    // nothing allocated for it.
    result._add(other, false, "PBigInteger::operator`+'");
    return *new PBigInteger(result);
}

PBigInteger& PBigInteger::operator-(const PBigInteger& other) const {
    PBigInteger result(*this);
    result._add(other, true, "PBigInteger::operator`-'");
    return *new PBigInteger(result);
}

PBigInteger& PBigInteger::operator*(const PBigInteger& other) const {
    PBigInteger result(*this);
    // The work is left to the compound operator, so an overflow is reported under that operator's
    // name.
    result *= other;
    return *new PBigInteger(result);
}

PBigInteger& PBigInteger::operator/(const PBigInteger& other) const {
    PBigInteger result(*this);
    result._divide(other, "PBigInteger::operator`/'");
    return *new PBigInteger(result);
}

// Differing signs settle the order without looking at the magnitudes. For two negatives the order
// of magnitudes is reversed: comparing -5 with -3 finds 5 > 3, gives 1, and returns -1.
int PBigInteger::_compare(const PBigInteger& other) const {
    const bool thisNegative = _isNegative(), otherNegative = other._isNegative();
    if (thisNegative != otherNegative) return thisNegative ? -1 : 1;
    const unsigned long long a = _magnitude(), b = other._magnitude();
    const int byMagnitude = a < b ? -1 : (a > b ? 1 : 0);
    return thisNegative ? -byMagnitude : byMagnitude;
}

short PBigInteger::operator<(const PBigInteger& other) const { return _compare(other) < 0; }

short PBigInteger::operator<=(const PBigInteger& other) const { return _compare(other) <= 0; }

short PBigInteger::operator>(const PBigInteger& other) const { return _compare(other) > 0; }

short PBigInteger::operator>=(const PBigInteger& other) const { return _compare(other) >= 0; }

// Signs 0 and 1 both count as non-negative, so a default-constructed zero equals one built from
// the number 0.
short PBigInteger::operator==(const PBigInteger& other) const { return _compare(other) == 0; }
