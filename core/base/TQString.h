#pragma once
#include <iosfwd>

#include "PStringManager.h"
#include "PStringPool.h"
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
    // Inline, so that the copy that assignment and appending hand back, when
    // the caller drops it, vanishes with its destructor for short strings.
    virtual ~TQString() {}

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

private:
    // Defined in the library, so that the class's virtual table and type
    // information live there alone, as they did when the destructor was out
    // of line.
    virtual void _anchor();
    // A copy of another string's bytes bound to `manager`.
    TQString(const PBaseString& other, PBaseStringManager* manager) : PBaseString(other, manager) {}
    // The joined text read as a C text: the left side up to its first NUL,
    // then, when it holds none, the first `rightText` bytes of `right`
    // (which hold no NUL).
    static TQString _join(const PBaseString& left, const char* right, unsigned long rightText);
    static const char* _textOf(const char* text) { return text ? text : ""; }

    friend const TQString operator+(const char* left, const TQString& right);
    friend const TQString operator+(const PBaseString& left, const TQString& right);
};

const TQString operator+(const char* left, const TQString& right);
const TQString operator+(const PBaseString& left, const TQString& right);
VLO_EXPORT int operator==(const char* left, const TQString& right);
VLO_EXPORT int operator!=(const char* left, const TQString& right);

// Writes the text up to its first NUL.
VLO_EXPORT std::ostream& operator<<(std::ostream& out, const TQString& text);
// Reads one word: leading white space is skipped when the stream skips it,
// the word ends before white space or the end of input, and a width above 0
// allows at most width - 1 bytes. Sets failbit when no byte was read.
VLO_EXPORT std::istream& operator>>(std::istream& in, TQString& text);

// Construction, assignment, appending and concatenation of short strings are
// the hottest paths of the system: they are inline, and leave the library only
// when a string outgrows its inline bytes.

inline TQString::TQString() : PBaseString(getStringManager()) {}

inline TQString::TQString(const char* text)
    : PBaseString(_textOf(text), __builtin_strlen(_textOf(text)), getStringManager()) {}

inline TQString::TQString(char* text)
    : PBaseString(_textOf(text), __builtin_strlen(_textOf(text)), getStringManager()) {}

inline TQString::TQString(char c) : PBaseString(&c, 1, getStringManager()) {}

inline TQString::TQString(const void* buffer, unsigned long length)
    : PBaseString(buffer ? static_cast<const char*>(buffer) : "", buffer ? length : 0,
                  getStringManager()) {}

inline TQString::TQString(const TQString& other) : PBaseString(other, getStringManager()) {}

inline const TQString TQString::operator=(const TQString& other) {
    _assign(other);
    return *this;
}

inline const TQString TQString::operator=(const PBaseString& other) {
    _assign(other);
    return *this;
}

inline const TQString TQString::operator=(const char* text) {
    text = _textOf(text);
    SetString(text, __builtin_strlen(text));
    return *this;
}

inline const TQString TQString::operator=(char c) {
    SetString(&c, 1);
    return *this;
}

inline const TQString TQString::operator+=(const TQString& other) {
    Append(other.GetString(), other.GetLength());
    return *this;
}

inline const TQString TQString::operator+=(const PBaseString& other) {
    Append(other.GetString(), other.GetLength());
    return *this;
}

inline const TQString TQString::operator+=(const char* text) {
    text = _textOf(text);
    Append(text, __builtin_strlen(text));
    return *this;
}

inline const TQString TQString::operator+=(char c) {
    AppendChar(c);
    return *this;
}

inline TQString TQString::_join(const PBaseString& left, const char* right,
                                unsigned long rightText) {
    // One result object on every path, so that it is built in place.
    TQString result(left, getStringManager());
    unsigned long leftText = _textLength(left);
    if (leftText == left.GetLength())
        result.Append(right, rightText);
    else
        result.Truncate(leftText);
    return result;
}

inline const TQString TQString::operator+(const TQString& other) const {
    return _join(*this, other.GetString(), _textLength(other));
}

inline const TQString TQString::operator+(const PBaseString& other) const {
    return _join(*this, other.GetString(), _textLength(other));
}

inline const TQString TQString::operator+(const char* text) const {
    text = _textOf(text);
    return _join(*this, text, __builtin_strlen(text));
}

inline const TQString TQString::operator+(char c) const {
    return _join(*this, &c, c ? 1 : 0);
}

inline const TQString operator+(const char* left, const TQString& right) {
    left = TQString::_textOf(left);
    TQString result(left);
    result.Append(right.GetString(), TQString::_textLength(right));
    return result;
}

inline const TQString operator+(const PBaseString& left, const TQString& right) {
    return TQString::_join(left, right.GetString(), TQString::_textLength(right));
}

inline unsigned long TQString::length() const {
    return GetLength();
}

inline unsigned long TQString::size() const {
    return GetLength();
}
