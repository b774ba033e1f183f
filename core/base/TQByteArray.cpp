#include "TQByteArray.h"

#include <cstring>
#include <mutex>
#include <ostream>

#include "PByteRooms.h"
#include "os/OsLargeBlock.h"

namespace {

// The middling buffers a thread freed (see PByteRooms.h): a few, each with
// the least it is known to hold, in static TLS as the kept rooms of objects
// are, so that each call is a load off the thread pointer.
class PThreadBuffers {
public:
    static constexpr size_t LEAST = 1024;
    static constexpr size_t MOST = 16384;

    static bool middling(size_t bytes) { return bytes >= LEAST && bytes <= MOST; }

    // A kept buffer of at least `bytes` and at most twice that, or null.
    static char* take(size_t bytes) {
        Kept& kept = _kept;
        unsigned best = kept.count;
        for (unsigned i = 0; i < kept.count; ++i) {
            const size_t holds = kept.holds[i];
            if (holds >= bytes && holds / 2 <= bytes && (best == kept.count || holds < kept.holds[best])) best = i;
        }
        if (best == kept.count) return nullptr;
        char* buffer = kept.buffer[best];
        --kept.count;
        kept.buffer[best] = kept.buffer[kept.count];
        kept.holds[best] = kept.holds[kept.count];
        return buffer;
    }

    // `buffer` (made with new[], at least `bytes` long) kept for the
    // thread, or freed when it keeps enough or is ending.
    static void give(char* buffer, size_t bytes) {
        Kept& kept = _kept;
        if (kept.count >= kMostKept || kept.closing) {
            delete[] buffer;
            return;
        }
        if (!kept.registered) {
            kept.registered = true;
            _closeAtThreadEnd();
        }
        kept.buffer[kept.count] = buffer;
        kept.holds[kept.count] = bytes;
        ++kept.count;
    }

    static unsigned count() { return _kept.count; }

private:
#if defined(__SANITIZE_ADDRESS__)
    static constexpr unsigned kMostKept = 0;
#else
    static constexpr unsigned kMostKept = 4;
#endif
    struct Kept {
        char* buffer[4];
        size_t holds[4];
        unsigned count;
        bool closing;  // set once the thread's end has freed them
        bool registered;
    };
    static inline constinit thread_local Kept _kept __attribute__((tls_model("initial-exec"))) = {
        {}, {}, 0, false, false};

    // Frees what the thread kept when it ends; buffers freed after that go
    // straight back to the heap.
    struct Closer {
        ~Closer() {
            Kept& kept = _kept;
            kept.closing = true;
            while (kept.count > 0) delete[] kept.buffer[--kept.count];
        }
    };
    static void _closeAtThreadEnd() {
        static thread_local Closer closer;
        (void)closer;
    }
};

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
    char* copy = PThreadBuffers::middling(bytes) ? PByteRooms::take(bytes)
                 : PKeptBuffer::large(bytes)     ? keptBuffer().take(bytes)
                                                 : nullptr;
    if (copy == nullptr) {
        copy = new char[length];
        if (bytes > 0) os::adviseFilledWhole(copy, bytes);
    }
    if (bytes > 0) std::memcpy(copy, data, bytes);
    return copy;
}

// Frees an array's buffer, `length` bytes of it in use, keeping a middling
// one for the thread and a large one for the process.
void release(char* data, long length) {
    const size_t bytes = length > 0 ? static_cast<size_t>(length) : 0;
    if (data != nullptr && PKeptBuffer::large(bytes))
        keptBuffer().keep(data, bytes);
    else if (data != nullptr && PThreadBuffers::middling(bytes))
        PThreadBuffers::give(data, bytes);
    else
        delete[] data;
}

}  // namespace

char* PByteRooms::take(std::size_t bytes) {
    if (PThreadBuffers::middling(bytes))
        if (char* kept = PThreadBuffers::take(bytes)) return kept;
    return new char[bytes];
}

unsigned PByteRooms::keptCount() { return PThreadBuffers::count(); }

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
