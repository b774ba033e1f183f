#pragma once
#include <iosfwd>

#include "TQString.h"
#include "vloexport.h"

class PBigInteger;

// The fixed-point decimal of the system: the value of decimal attributes,
// built from default-value texts, from doubles read from the database or
// from integers. It keeps an unscaled integer of up to 18 digits and a
// scale, so that a decimal text converts back to the same digits. The scale
// lies between 0 and one million: whatever would go beyond raises
// TQUsageError 303. Text is read and written in the "C" convention whatever
// the process's locale.
class VLO_EXPORT TQDecimal {
public:
    // 0 with sign 0.
    TQDecimal();
    TQDecimal(short value);
    TQDecimal(int value);
    TQDecimal(long value);
    TQDecimal(unsigned int value);
    TQDecimal(unsigned long value);
    // unscaled x 10^-scale: TQDecimal(150, 2) is 1.50. A scale out of range
    // raises TQUsageError 303.
    TQDecimal(int unscaled, long scale);
    TQDecimal(long unscaled, long scale);
    // The double with six digits after the point (scale 6).
    TQDecimal(double value);
    // A decimal text: optional sign, digits with "." or "," as the point,
    // optional exponent ("1.5e-1" is 0.15, "1.5e3" is 1500). A malformed
    // text, or one needing more than 18 digits or a scale out of range,
    // raises TQUsageError 303.
    TQDecimal(const char* text);
    TQDecimal(const TQDecimal& other);
    TQDecimal& operator=(const TQDecimal& other);
    TQDecimal& operator=(int value);
    TQDecimal& operator=(unsigned int value);
    TQDecimal& operator=(long value);
    TQDecimal& operator=(unsigned long value);
    ~TQDecimal();

    double toDouble() const;
    // toDouble() truncated toward zero.
    int toInteger() const;
    long toLong() const;
    unsigned long toULong() const;
    // Exactly getScale() digits after the point: 0 at scale 2 is "0.00".
    TQString toString() const;
    long getScale() const;
    // Cuts digits off (no rounding) or adds zeros; a scale out of range
    // raises TQUsageError 303 and leaves the decimal unchanged.
    TQDecimal& setScale(long scale);

    // 1 when digits, scale and sign are all equal: 1.5 and 1.50 differ.
    int operator==(const TQDecimal& other) const;

    // With a decimal, both sides are brought to the larger scale first; an
    // integer counts as a decimal of scale 0.
    TQDecimal operator+(const TQDecimal& other) const;
    TQDecimal operator+(int other) const;
    TQDecimal operator+(long other) const;
    TQDecimal operator+(unsigned long other) const;
    TQDecimal operator-(const TQDecimal& other) const;
    TQDecimal operator-(int other) const;
    TQDecimal operator-(long other) const;
    TQDecimal operator-(unsigned long other) const;
    // The quotient of two decimals keeps their common scale (6.00 / 2.00 is
    // 3.00), truncated; an integer divisor divides the unscaled value and
    // keeps the scale (6.00 / 4 is 1.50). A zero divisor raises 303.
    TQDecimal operator/(const TQDecimal& other) const;
    TQDecimal operator/(int other) const;
    TQDecimal operator/(long other) const;
    TQDecimal operator/(unsigned long other) const;

private:
    void _parse(const char* text);
    static int _lookForSign(const char* text, unsigned long& position);
    void _bkDigitStr(const TQString& mantissa);
    void _applyExponent(const TQString& exponent);
    void _setValue(const PBigInteger& value, long scale);
    void _assign(const TQDecimal& other);
    TQDecimal _addOrSubtract(const TQDecimal& other, bool subtract) const;
    TQDecimal _divideUnscaled(const PBigInteger& divisor) const;

    int _sign;
    long _scale;
    TQString _digits;
    PBigInteger* _value;
};

VLO_EXPORT std::ostream& operator<<(std::ostream& out, const TQDecimal& decimal);
