#pragma once
#include "TQString.h"
#include "vloexport.h"

class TQDecimal;
class TQUsageError;

// A signed integer of up to 18 decimal digits, kept as two base-10^9 parts:
// the unscaled value of a TQDecimal. Arithmetic is exact over the whole
// range; a result that needs more than 18 digits raises TQUsageError 303
// instead of losing digits.
class VLO_EXPORT PBigInteger {
public:
    // 0, with sign 0 (which counts as non-negative).
    PBigInteger();
    // A decimal digits text: up to 9 digits are read as the low part; a
    // longer text splits into the high part (the digits before the last 9)
    // and the low part. Leading zeros beyond 18 digits are dropped; more
    // than 18 significant digits raise 303. A null text gives 0.
    PBigInteger(const char* digits);
    // As above, negative when `sign` is -1 and non-negative otherwise.
    PBigInteger(const char* digits, short sign);
    PBigInteger(int value);
    PBigInteger(long value);
    PBigInteger(unsigned int value);
    PBigInteger(unsigned long value);
    PBigInteger(const PBigInteger& other);
    virtual ~PBigInteger();

    PBigInteger& operator=(const PBigInteger& other);
    PBigInteger& operator=(int value);
    PBigInteger& operator=(unsigned int value);
    PBigInteger& operator=(long value);
    PBigInteger& operator=(unsigned long value);

    // The magnitude in decimal, never with a sign.
    TQString toString() const;

    PBigInteger& operator+=(const PBigInteger& other);
    PBigInteger& operator-=(const PBigInteger& other);
    PBigInteger& operator*=(const PBigInteger& other);
    // A zero divisor raises TQUsageError 303 ("Arithmetic Exception:
    // Division by 0 is not defined"); the quotient is truncated toward 0.
    PBigInteger& operator/=(const PBigInteger& other);

    // Each allocates the result with new and hands it to the caller, who
    // deletes it; neither operand changes.
    PBigInteger& operator+(const PBigInteger& other) const;
    PBigInteger& operator-(const PBigInteger& other) const;
    PBigInteger& operator*(const PBigInteger& other) const;
    PBigInteger& operator/(const PBigInteger& other) const;

    // Signed order: every negative value lies below every non-negative one.
    short operator<(const PBigInteger& other) const;
    short operator<=(const PBigInteger& other) const;
    short operator>(const PBigInteger& other) const;
    short operator>=(const PBigInteger& other) const;
    short operator==(const PBigInteger& other) const;

private:
    friend class TQDecimal;

    // The text of TQUsageError 303, raised for a result beyond 18 digits.
    static constexpr char kOverflowText[] = "Arithmetic Exception: Result exceeds 18 digits";
    // The same failure located at `function`, for a caller that throws it
    // itself: a loop that calls out keeps its frame lean that way, where
    // the family's call would have it set up for the call's arguments.
    [[gnu::noinline, gnu::cold]] static TQUsageError _overflow(const char* function);
    unsigned long long _magnitude() const;
    bool _isNegative() const { return _sign == -1; }
    // Stores a magnitude below 10^18 and a sign; a larger one raises 303
    // located at `function`.
    void _set(unsigned long long magnitude, short sign, const char* function);
    void _fromDigits(const char* digits);
    void _fromSigned(long long value);
    void _fromUnsigned(unsigned long long value);
    void _add(const PBigInteger& other, bool subtract, const char* function);
    void _divide(const PBigInteger& other, const char* function);
    int _compare(const PBigInteger& other) const;

    unsigned long _high;
    unsigned long _low;
    short _sign;
};
