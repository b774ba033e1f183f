#pragma once
#include <iosfwd>

#include "TQString.h"
#include "vloexport.h"

// Raw bytes with their count: the content of parts and large objects held
// in memory, and the byte values inside TQAny. The array owns its buffer,
// which always comes from the array form of new.
class VLO_EXPORT TQByteArray {
public:
    // Empty: length 0, no buffer.
    TQByteArray();
    // Mode 0 copies `length` bytes of `buffer`. Mode 1 takes `buffer` itself
    // (allocated with new[]) and frees it later; the caller must not. A null
    // buffer, a length of 0 or less, or any other mode give an empty array.
    TQByteArray(char* buffer, long length, short mode);
    TQByteArray(const TQByteArray& other);
    TQByteArray& operator=(const TQByteArray& other);
    virtual ~TQByteArray();

    // Equal when both hold the same number of the same bytes.
    int operator==(const TQByteArray& other) const;
    int operator!=(const TQByteArray& other) const;
    // Appends the other's bytes; appending an array to itself doubles it.
    TQByteArray& operator+=(const TQByteArray& other);

    long length() const;
    // The buffer, still owned by the array; null only when nothing was ever
    // stored (storing 0 bytes leaves an empty buffer).
    char* getData() const;
    // Replaces the bytes with a copy of `length` bytes of `data`; a null
    // `data` or a length of 0 or less stores 0 bytes.
    void setData(const char* data, long length);
    // Exactly length() bytes, NUL bytes included.
    TQString asString() const;

private:
    void _replace(const char* data, long length);

    long _length;
    char* _data;
};

// Writes the bytes as a C text: the output ends at the first NUL byte.
VLO_EXPORT std::ostream& operator<<(std::ostream& out, const TQByteArray& bytes);
