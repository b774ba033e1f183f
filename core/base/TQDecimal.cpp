#include "TQDecimal.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>

#include "PBigInteger.h"
#include "PThrow.h"

namespace {

constexpr unsigned long kMaxText = 128;
constexpr unsigned long kMaxDigits = 18;
// The widest scale a decimal takes: far beyond any database's decimal
// columns, yet small enough that the text of such a value (about a megabyte)
// and the arithmetic on it stay cheap. An exponent of a few characters could
// otherwise ask for a text of gigabytes.
constexpr long kMaxScale = 1000000;

void _checkScale(long scale, const char* function, unsigned long line) {
    if (scale < 0 || scale > kMaxScale) throwUsageError(303, {function, line}, "");
}

bool _isDigit(char c) { return c >= '0' && c <= '9'; }

// The number of digits of `digits` without its leading zeros.
unsigned long _significant(const std::string& digits) {
    const size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? 0 : static_cast<unsigned long>(digits.size() - first);
}

}  // namespace

TQDecimal::TQDecimal() : _sign(0), _scale(0), _digits("0"), _value(new PBigInteger()) {}

TQDecimal::TQDecimal(short value) : TQDecimal(static_cast<long>(value)) {}

TQDecimal::TQDecimal(int value) : TQDecimal(static_cast<long>(value)) {}

TQDecimal::TQDecimal(long value) : _sign(0), _scale(0), _value(nullptr) {
    _setValue(PBigInteger(value), 0);
}

TQDecimal::TQDecimal(unsigned int value) : TQDecimal(static_cast<unsigned long>(value)) {}

TQDecimal::TQDecimal(unsigned long value) : _sign(0), _scale(0), _value(nullptr) {
    _setValue(PBigInteger(value), 0);
}

TQDecimal::TQDecimal(int unscaled, long scale) : TQDecimal(static_cast<long>(unscaled), scale) {}

TQDecimal::TQDecimal(long unscaled, long scale) : _sign(0), _scale(0), _value(nullptr) {
    _checkScale(scale, "TQDecimal::TQDecimal", __LINE__);
    _setValue(PBigInteger(unscaled), scale);
}

TQDecimal::TQDecimal(double value) : _sign(0), _scale(0), _value(nullptr) {
    // "%f" in the "C" convention, independent of the process's locale.
    char text[400];
    const std::to_chars_result written =
        std::to_chars(text, text + sizeof(text) - 1, value, std::chars_format::fixed, 6);
    *(written.ec == std::errc() ? written.ptr : text) = '\0';
    _parse(text);
}

TQDecimal::TQDecimal(const char* text) : _sign(0), _scale(0), _value(nullptr) { _parse(text); }

TQDecimal::TQDecimal(const TQDecimal& other)
    : _sign(other._sign), _scale(other._scale), _digits(other._digits),
      _value(new PBigInteger(*other._value)) {}

TQDecimal& TQDecimal::operator=(const TQDecimal& other) {
    if (this != &other) _assign(other);
    return *this;
}

TQDecimal& TQDecimal::operator=(int value) { return *this = TQDecimal(value); }

TQDecimal& TQDecimal::operator=(unsigned int value) { return *this = TQDecimal(value); }

TQDecimal& TQDecimal::operator=(long value) { return *this = TQDecimal(value); }

TQDecimal& TQDecimal::operator=(unsigned long value) { return *this = TQDecimal(value); }

TQDecimal::~TQDecimal() { delete _value; }

void TQDecimal::_assign(const TQDecimal& other) {
    PBigInteger* value = new PBigInteger(*other._value);
    delete _value;
    _value = value;
    _sign = other._sign;
    _scale = other._scale;
    _digits = other._digits;
}

void TQDecimal::_setValue(const PBigInteger& value, long scale) {
    PBigInteger* copy = new PBigInteger(value);
    delete _value;
    _value = copy;
    _scale = scale;
    _digits = _value->toString();
    _sign = _value->_isNegative() && _value->_magnitude() != 0 ? -1 : 1;
}

int TQDecimal::_lookForSign(const char* text, unsigned long& position) {
    const char c = text[position];
    if (c != '+' && c != '-') return 1;
    if (!_isDigit(text[position + 1])) throwUsageError(303, "TQDecimal::lookForSign", "");
    ++position;
    return c == '-' ? -1 : 1;
}

void TQDecimal::_parse(const char* text) {
    if (!text || !*text) throwUsageError(303, "TQDecimal::TQDecimal", "");
    const std::string limited(text, strnlen(text, kMaxText));
    const char* t = limited.c_str();
    unsigned long position = 0;
    const int sign = _lookForSign(t, position);

    // Mantissa up to the first "e" or "E" (any at the start are skipped),
    // the exponent after it up to a blank or line feed.
    while (t[position] == 'e' || t[position] == 'E') ++position;
    const unsigned long mantissaStart = position;
    while (t[position] && t[position] != 'e' && t[position] != 'E') ++position;
    if (position == mantissaStart) throwUsageError(303, "TQDecimal::TQDecimal", "");
    const TQString mantissa(t + mantissaStart, position - mantissaStart);
    const bool hasExponent = t[position] != '\0';

    _bkDigitStr(mantissa);
    if (hasExponent) {
        ++position;
        while (t[position] == ' ' || t[position] == '\n') ++position;
        const unsigned long exponentStart = position;
        while (t[position] && t[position] != ' ' && t[position] != '\n') ++position;
        _applyExponent(TQString(t + exponentStart, position - exponentStart));
    }
    // More than 18 significant digits cannot be held: refused rather than cut.
    if (_significant(std::string(_digits)) > kMaxDigits) throwUsageError(303, "TQDecimal::TQDecimal", "");
    _sign = sign;
    _value = new PBigInteger(_digits, static_cast<short>(sign));
}

void TQDecimal::_bkDigitStr(const TQString& mantissa) {
    const char* m = mantissa;
    const unsigned long length = mantissa.length();
    if (length == 1) {
        if (!_isDigit(m[0])) throwUsageError(303, "TQDecimal::bkDigitStr", "");
        _digits = mantissa;
        _scale = 0;
        return;
    }
    const char* point = std::strchr(m, '.');
    if (!point) point = std::strchr(m, ',');
    if (point && point == m + length - 1) throwUsageError(303, "TQDecimal::bkDigitStr", "");
    std::string digits;
    for (const char* c = m; c < m + length; ++c) {
        if (c == point) continue;
        if (!_isDigit(*c)) throwUsageError(303, "TQDecimal::bkDigitStr", "");
        digits += *c;
    }
    _digits = digits.c_str();
    _scale = point ? static_cast<long>(m + length - point - 1) : 0;
}

void TQDecimal::_applyExponent(const TQString& exponent) {
    unsigned long position = 0;
    const int sign = _lookForSign(exponent, position);
    errno = 0;
    const long number = std::strtol(static_cast<const char*>(exponent) + position, nullptr, 10);
    // After a sign character the number has no sign of its own.
    const long value = sign < 0 ? -number : number;
    if (value == 0 || errno == ERANGE || value == LONG_MIN) throwUsageError(303, "TQDecimal::TQDecimal", "");
    if (value < 0) {
        // A negative exponent moves the point left: the scale grows. The
        // mantissa's scale is below the text's length, so the sum is only
        // formed once it is known to stay within the limit.
        if (-value > kMaxScale - _scale) throwUsageError(303, "TQDecimal::TQDecimal", "");
        _scale -= value;
        return;
    }
    // A positive exponent moves the point right: first through the fraction
    // digits, then by appending zeros, so that "1.5e3" is 1500.
    if (value <= _scale) {
        _scale -= value;
        return;
    }
    const long zeros = value - _scale;
    _scale = 0;
    if (_significant(std::string(_digits)) == 0) return;  // zero stays zero
    if (static_cast<unsigned long>(zeros) > kMaxDigits) throwUsageError(303, "TQDecimal::TQDecimal", "");
    _digits += std::string(static_cast<size_t>(zeros), '0').c_str();
}

double TQDecimal::toDouble() const {
    // Read in the "C" convention without touching the process's locale.
    const TQString text = toString();
    const char* begin = text;
    double value = 0;
    std::from_chars(begin, begin + text.length(), value);
    return value;
}

int TQDecimal::toInteger() const { return static_cast<int>(toLong()); }

long TQDecimal::toLong() const { return static_cast<long>(toDouble()); }

unsigned long TQDecimal::toULong() const {
    const double value = toDouble();
    // A negative value wraps as a negative integer converted to unsigned does.
    return value < 0 ? static_cast<unsigned long>(static_cast<long>(value))
                     : static_cast<unsigned long>(value);
}

TQString TQDecimal::toString() const {
    const TQString t = _value->toString();
    const long n = static_cast<long>(t.length());
    const char* negative = _sign == -1 ? "-" : "";
    std::string text(negative);
    if (_scale == 0) {
        text += static_cast<const char*>(t);
    } else if (_scale >= n) {
        text += "0.";
        text.append(static_cast<size_t>(_scale - n), '0');
        text += static_cast<const char*>(t);
    } else {
        text.append(static_cast<const char*>(t), static_cast<size_t>(n - _scale));
        text += '.';
        text += static_cast<const char*>(t) + (n - _scale);
    }
    return TQString(text.c_str());
}

long TQDecimal::getScale() const { return _scale; }

TQDecimal& TQDecimal::setScale(long scale) {
    _checkScale(scale, "TQDecimal::setScale", __LINE__);
    if (scale == _scale) return *this;
    PBigInteger value(*_value);
    const PBigInteger ten(10);
    if (scale < _scale) {
        for (long i = scale; i < _scale && value._magnitude() != 0; ++i) value /= ten;
    } else if (value._magnitude() != 0) {
        for (long i = _scale; i < scale; ++i) value *= ten;  // raises beyond 18 digits
    }
    // Only now that nothing can fail does the decimal change.
    const int sign = _sign;
    _setValue(value, scale);
    _sign = sign;
    return *this;
}

int TQDecimal::operator==(const TQDecimal& other) const {
    return _sign == other._sign && _scale == other._scale && _digits == other._digits;
}

TQDecimal TQDecimal::_addOrSubtract(const TQDecimal& other, bool subtract) const {
    TQDecimal left(*this), right(other);
    const long scale = _scale > other._scale ? _scale : other._scale;
    left.setScale(scale);
    right.setScale(scale);
    PBigInteger value(*left._value);
    if (subtract)
        value -= *right._value;
    else
        value += *right._value;
    TQDecimal result;
    result._setValue(value, scale);
    return result;
}

TQDecimal TQDecimal::operator+(const TQDecimal& other) const { return _addOrSubtract(other, false); }

TQDecimal TQDecimal::operator+(int other) const { return _addOrSubtract(TQDecimal(other), false); }

TQDecimal TQDecimal::operator+(long other) const { return _addOrSubtract(TQDecimal(other), false); }

TQDecimal TQDecimal::operator+(unsigned long other) const {
    return _addOrSubtract(TQDecimal(other), false);
}

TQDecimal TQDecimal::operator-(const TQDecimal& other) const { return _addOrSubtract(other, true); }

TQDecimal TQDecimal::operator-(int other) const { return _addOrSubtract(TQDecimal(other), true); }

TQDecimal TQDecimal::operator-(long other) const { return _addOrSubtract(TQDecimal(other), true); }

TQDecimal TQDecimal::operator-(unsigned long other) const {
    return _addOrSubtract(TQDecimal(other), true);
}

TQDecimal TQDecimal::operator/(const TQDecimal& other) const {
    TQDecimal left(*this), right(other);
    const long scale = _scale > other._scale ? _scale : other._scale;
    left.setScale(scale);
    right.setScale(scale);
    const unsigned long long divisor = right._value->_magnitude();
    if (divisor == 0) {
        PBigInteger check(*left._value);
        check /= *right._value;  // raises the division error
    }
    // (a / 10^s) / (b / 10^s) at scale s has the unscaled value a * 10^s / b:
    // long division, one decimal digit at a time, exact and truncated.
    const unsigned long long dividend = left._value->_magnitude();
    unsigned long long quotient = dividend / divisor;
    unsigned long long remainder = dividend % divisor;
    for (long i = 0; i < scale && (quotient != 0 || remainder != 0); ++i) {
        quotient = quotient * 10 + remainder * 10 / divisor;
        remainder = remainder * 10 % divisor;
        if (quotient >= 1000000000000000000ULL) throw PBigInteger::_overflow("TQDecimal::operator/");
    }
    PBigInteger value(static_cast<unsigned long>(quotient));
    if (left._value->_isNegative() != right._value->_isNegative()) value._sign = -1;
    TQDecimal result;
    result._setValue(value, scale);
    return result;
}

TQDecimal TQDecimal::_divideUnscaled(const PBigInteger& divisor) const {
    PBigInteger value(*_value);
    value /= divisor;
    TQDecimal result;
    result._setValue(value, _scale);
    return result;
}

TQDecimal TQDecimal::operator/(int other) const { return _divideUnscaled(PBigInteger(other)); }

TQDecimal TQDecimal::operator/(long other) const { return _divideUnscaled(PBigInteger(other)); }

TQDecimal TQDecimal::operator/(unsigned long other) const { return _divideUnscaled(PBigInteger(other)); }

std::ostream& operator<<(std::ostream& out, const TQDecimal& decimal) {
    return out << static_cast<const char*>(decimal.toString());
}
