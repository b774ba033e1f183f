#include "TQByteArray.h"

#include <cstring>
#include <mutex>
#include <ostream>

#include "os/OsLargeBlock.h"

namespace {

// The buffer of the last large array freed, kept for the next large copy.
// A buffer of many megabytes comes from the system and goes back to it
// whole, so each new one faults in every page again (huge pages on a
// fragmented memory first wait for the kernel to gather them): for a
// content added from memory that cost more than the copy itself. One
// buffer is kept, process-wide; a copy takes it when it needs no more
// than it holds and at least half of it.
class PKeptBuffer {
public:
    // Arrays of fewer bytes, or more, go to the heap and back as they are.
    static constexpr size_t LEAST = 4 * os::HUGE_PAGE_BYTES;
    static constexpr size_t MOST = size_t(256) << 20;

    static bool large(size_t bytes) { return bytes >= LEAST && bytes <= MOST; }

    // A buffer of at least `bytes` bytes, or null.
    char* take(size_t bytes) {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_buffer == nullptr || _bytes < bytes || bytes < _bytes / 2) return nullptr;
        char* taken = _buffer;
        _buffer = nullptr;
        _bytes = 0;
        return taken;
    }
    // `buffer` (made with new[], at least `bytes` long) kept in place of the
    // one kept before, which is freed.
    void keep(char* buffer, size_t bytes) {
        char* old;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            old = _buffer;
            _buffer = buffer;
            _bytes = bytes;
        }
        delete[] old;
    }

private:
    std::mutex _mutex;
    char* _buffer = nullptr;
    size_t _bytes = 0;
};

// Never destroyed: arrays may be freed until the very end of the process.
PKeptBuffer& keptBuffer() {
    static PKeptBuffer* const kept = new PKeptBuffer();
    return *kept;
}

// A new array holding a copy of `length` bytes (none when it is 0).
char* newCopy(const char* data, long length) {
    const size_t bytes = length > 0 ? static_cast<size_t>(length) : 0;
    char* copy = PKeptBuffer::large(bytes) ? keptBuffer().take(bytes) : nullptr;
    if (copy == nullptr) {
        copy = new char[length];
        if (bytes > 0) os::adviseFilledWhole(copy, bytes);
    }
    if (bytes > 0) std::memcpy(copy, data, bytes);
    return copy;
}

// Frees an array's buffer, `length` bytes of it in use, keeping a large one.
void release(char* data, long length) {
    const size_t bytes = length > 0 ? static_cast<size_t>(length) : 0;
    if (data != nullptr && PKeptBuffer::large(bytes))
        keptBuffer().keep(data, bytes);
    else
        delete[] data;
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

TQByteArray::~TQByteArray() { release(_data, _length); }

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
    release(_data, _length);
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
    release(_data, _length);
    _data = copy;
    _length = length;
}

std::ostream& operator<<(std::ostream& out, const TQByteArray& bytes) {
    return out << static_cast<const char*>(bytes.asString());
}
