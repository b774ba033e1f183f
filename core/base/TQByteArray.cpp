#include "TQByteArray.h"

#include <cstring>
#include <ostream>

#include "os/OsLargeBlock.h"

namespace {

// A new array holding a copy of `length` bytes (none when it is 0).
char* newCopy(const char* data, long length) {
    char* copy = new char[length];
    if (length > 0) {
        os::adviseFilledWhole(copy, static_cast<size_t>(length));
        std::memcpy(copy, data, static_cast<size_t>(length));
    }
    return copy;
}

}  // namespace

TQByteArray::TQByteArray() : _length(0), _data(nullptr) {}

TQByteArray::TQByteArray(char* buffer, long length, short mode) : _length(0), _data(nullptr) {
    if (!buffer || length <= 0) return;
    if (mode == 0) {
        _data = newCopy(buffer, length);
        _length = length;
    } else if (mode == 1) {
        _data = buffer;
        _length = length;
    }
}

TQByteArray::TQByteArray(const TQByteArray& other) : _length(0), _data(nullptr) {
    if (other._length > 0) _replace(other._data, other._length);
}

TQByteArray& TQByteArray::operator=(const TQByteArray& other) {
    if (this != &other) _replace(other._data, other._length);
    return *this;
}

TQByteArray::~TQByteArray() { delete[] _data; }

int TQByteArray::operator==(const TQByteArray& other) const {
    if (_length != other._length) return 0;
    return _length <= 0 || std::memcmp(_data, other._data, static_cast<size_t>(_length)) == 0;
}

int TQByteArray::operator!=(const TQByteArray& other) const { return !(*this == other); }

TQByteArray& TQByteArray::operator+=(const TQByteArray& other) {
    const long otherLength = other._length > 0 ? other._length : 0;
    const long ownLength = _length > 0 ? _length : 0;
    char* joined = new char[ownLength + otherLength];
    if (ownLength) std::memcpy(joined, _data, static_cast<size_t>(ownLength));
    if (otherLength) std::memcpy(joined + ownLength, other._data, static_cast<size_t>(otherLength));
    // Freed only now: `other` may be this very array.
    delete[] _data;
    _data = joined;
    _length = ownLength + otherLength;
    return *this;
}

long TQByteArray::length() const { return _length; }

char* TQByteArray::getData() const { return _data; }

void TQByteArray::setData(const char* data, long length) { _replace(data, length); }

TQString TQByteArray::asString() const {
    return TQString(_data, _length > 0 ? static_cast<unsigned long>(_length) : 0);
}

void TQByteArray::_replace(const char* data, long length) {
    if (!data || length < 0) length = 0;
    char* copy = newCopy(data, length);
    delete[] _data;
    _data = copy;
    _length = length;
}

std::ostream& operator<<(std::ostream& out, const TQByteArray& bytes) {
    return out << static_cast<const char*>(bytes.asString());
}
