#pragma once
#include <iosfwd>

#include "os/PBaseString.h"
#include "vloexport.h"

// The one string type of the system: names, message texts, query strings and
// the text forms of values cross every class interface as TQString. A
// counted run of bytes in the process's code page, always NUL-terminated, so
// it passes wherever a C text is expected; no character-set conversion
// happens here. Positions are 1-based and a failed search answers 0. Storage
// comes from the string pool: each string is bound at construction to the
// manager of the thread that builds it.
class VLO_EXPORT TQString : public PBaseString {
public:
    TQString();
    TQString(const char* text);
    TQString(char* text);
    TQString(char c);
    // Exactly `length` bytes, NUL bytes included.
    TQString(const void* buffer, unsigned long length);
    TQString(const TQString& other);
    TQString(int value);
    TQString(unsigned int value);
    TQString(short value);
    TQString(long value);
    TQString(unsigned short value);
    TQString(unsigned long value);
    TQString(double value);
    virtual ~TQString();

    // Assignment and appending hand back a copy of the new value, not a
    // reference: changing what they return leaves this string alone.
    const TQString operator=(const TQString& other);
    const TQString operator=(const PBaseString& other);
    const TQString operator=(const char* text);
    const TQString operator=(char c);
    const TQString operator+=(const TQString& other);
    const TQString operator+=(const PBaseString& other);
    const TQString operator+=(const char* text);
    const TQString operator+=(char c);

    // The joined text, read as a C text: it ends at its first NUL byte.
    const TQString operator+(const TQString& other) const;
    const TQString operator+(const PBaseString& other) const;
    const TQString operator+(const char* text) const;
    const TQString operator+(char c) const;

    // Equality of the C texts, byte for byte.
    int operator==(const TQString& other) const;
    int operator==(const char* text) const;
    int operator==(char* text) const;
    int operator!=(const TQString& other) const;
    int operator!=(const char* text) const;
    int operator!=(char* text) const;
    // True only for a one-byte string holding `c`.
    int operator==(char c) const;
    int operator!=(char c) const;

    unsigned long length() const;
    unsigned long size() const;

    unsigned long indexOf(char c) const;
    unsigned long indexOf(char c, unsigned long start) const;
    unsigned long indexOf(TQString text, unsigned long start) const;
    TQString subString(unsigned long start, unsigned long count) const;
    TQString& remove(unsigned long start, unsigned long count);
    TQString& insert(const TQString& text, unsigned long position);
    TQString& leftJustify(unsigned long width);
    char operator[](unsigned long i);
    char operator[](unsigned long i) const;

    void strip();
    TQString& upperCase();
    int isDigits();
    long asInt();
    unsigned long asUnsigned();

    // The string's own text; callers only read through it.
    operator char*();
};

VLO_EXPORT const TQString operator+(const char* left, const TQString& right);
VLO_EXPORT const TQString operator+(const PBaseString& left, const TQString& right);
VLO_EXPORT int operator==(const char* left, const TQString& right);
VLO_EXPORT int operator!=(const char* left, const TQString& right);

// Writes the text up to its first NUL.
VLO_EXPORT std::ostream& operator<<(std::ostream& out, const TQString& text);
// Reads one word: leading white space is skipped when the stream skips it,
// the word ends before white space or the end of input, and a width above 0
// allows at most width - 1 bytes. Sets failbit when no byte was read.
VLO_EXPORT std::istream& operator>>(std::istream& in, TQString& text);
