#pragma once
#include "vloexport.h"

// Where a base string takes the storage for text that does not fit inline.
// Every block handed out remembers the manager (and so the heap) it came
// from, so whichever thread holds the string may grow or free it, and a
// block may be released through any manager.
class VLO_EXPORT PBaseStringManager {
public:
    // A block with room for at least `bytes` bytes; `*granted` receives the
    // room actually available. Running out of memory raises std::bad_alloc.
    virtual char* allocate(unsigned long bytes, unsigned long* granted) = 0;
    // Returns a block from allocate() of whichever manager made it.
    virtual void release(char* block) = 0;

protected:
    PBaseStringManager() = default;
    virtual ~PBaseStringManager();
};

// The 8-bit string beneath TQString: a counted run of bytes that may hold
// NUL bytes and is always followed by a NUL, so that it reads as a C text at
// any moment. Up to INLINE_CAPACITY bytes live inside the object itself;
// short strings, by far the most common, never touch a heap.
class VLO_EXPORT PBaseString {
public:
    enum { INLINE_CAPACITY = 15 };

    // A string bound to `manager` (not null), which supplies its storage for
    // as long as it lives.
    explicit PBaseString(PBaseStringManager* manager);
    PBaseString(const char* bytes, unsigned long length, PBaseStringManager* manager);
    PBaseString(const PBaseString& other, PBaseStringManager* manager);
    // A copy bound to the same manager as `other`.
    PBaseString(const PBaseString& other);
    PBaseString& operator=(const PBaseString& other);
    // Not virtual, like the class-library string it stands for: TQString
    // adds the virtual destructor. Inline, because every string ends here.
    ~PBaseString() {
        // The block knows its own heap: a string may be freed on a thread
        // bound to another heap than the one that grew it.
        if (!_isInline()) _manager->release(_data);
    }

    unsigned long GetLength() const { return _length; }
    bool IsEmpty() const { return _length == 0; }
    operator const char*() const { return _data; }
    const char* GetString() const { return _data; }
    PBaseStringManager* GetManager() const { return _manager; }

    // Replaces the content with `length` bytes; the source may lie inside
    // this string.
    void SetString(const char* bytes, unsigned long length);
    // Appends `length` bytes; the source may lie inside this string.
    void Append(const char* bytes, unsigned long length);
    void AppendChar(char c);
    // Keeps the first `length` bytes (no effect when already shorter).
    void Truncate(unsigned long length);
    void Empty();
    // Zeroes all of the storage, past the length too (a text cut short in
    // place keeps its old tail there), and leaves the string empty, its
    // storage kept. For texts that held a secret: see os::wipe.
    void Wipe();

    // C-text comparison: unsigned bytes up to the first NUL of each side.
    int Compare(const char* text) const;

protected:
    // The writable bytes; valid until the length next changes.
    char* _bytes() { return _data; }
    // The length of the C text: the bytes before the first NUL. An inline
    // string is searched a word at a time; the NUL after the last byte
    // bounds the search.
    static unsigned long _textLength(const PBaseString& s) {
        if (!s._isInline()) return __builtin_strlen(s._data);
        static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__);
        const unsigned long long ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
        unsigned long long words[2];
        __builtin_memcpy(words, s._inline, sizeof(words));
        unsigned long long zero = (words[0] - ones) & ~words[0] & highs;
        if (zero) return __builtin_ctzll(zero) >> 3;
        zero = (words[1] - ones) & ~words[1] & highs;
        return 8 + (__builtin_ctzll(zero) >> 3);
    }
    // Replaces the content with another string's bytes.
    void _assign(const PBaseString& other) {
        if (this == &other) return;
        if (_isInline() && other._isInline())
            _copyInline(other);
        else
            SetString(other._data, other._length);
    }

private:
    bool _isInline() const { return _data == _inline; }
    unsigned long _room() const { return _isInline() ? (unsigned long)INLINE_CAPACITY : _capacity; }
    // Room for at least `length` bytes plus the NUL, keeping the first
    // `keep` bytes; `extra` and `extraLength` are appended after them before
    // the old block is released, so they may point into it.
    void _grow(unsigned long length, unsigned long keep, const char* extra,
               unsigned long extraLength);
    void _appendGrowing(const char* bytes, unsigned long length);
    // Builds this string as a copy of `other`'s heap-held bytes.
    void _copyHeap(const PBaseString& other, PBaseStringManager* manager);
    // For two inline strings: takes over the other's whole buffer.
    void _copyInline(const PBaseString& other);

    char* _data;
    unsigned long _length;
    PBaseStringManager* _manager;
    union {
        char _inline[INLINE_CAPACITY + 1];
        unsigned long _capacity;  // room in a heap block, NUL excluded
    };
};

VLO_EXPORT bool operator<(const PBaseString& left, const PBaseString& right);
VLO_EXPORT bool operator>(const PBaseString& left, const PBaseString& right);

// The short paths are inline: construction, assignment and appending of
// short text are among the most frequent operations of the whole system.

inline PBaseString::PBaseString(PBaseStringManager* manager)
    : _data(_inline), _length(0), _manager(manager) {
    _inline[0] = '\0';
}

inline PBaseString::PBaseString(const char* bytes, unsigned long length,
                                PBaseStringManager* manager)
    : _data(_inline), _length(length), _manager(manager) {
    if (length <= INLINE_CAPACITY) {
        __builtin_memcpy(_inline, bytes, length);
        _inline[length] = '\0';
    } else {
        _length = 0;
        _grow(length, 0, bytes, length);
    }
}

// An inline source is copied as its whole buffer: one fixed-size move instead
// of a byte count, which is what makes copies of short strings cheap.
// Each path sets every member itself: when a caller drops the copy of a short
// string (the value assignment hands back), nothing of it is left to store.
inline PBaseString::PBaseString(const PBaseString& other, PBaseStringManager* manager) {
    if (__builtin_expect(other._isInline(), 1)) {
        _data = _inline;
        _length = other._length;
        _manager = manager;
        __builtin_memcpy(_inline, other._inline, sizeof(_inline));
    } else {
        _copyHeap(other, manager);
    }
}

inline PBaseString::PBaseString(const PBaseString& other)
    : PBaseString(other, other._manager) {}

inline void PBaseString::_copyInline(const PBaseString& other) {
    __builtin_memcpy(_inline, other._inline, sizeof(_inline));
    _length = other._length;
}

inline void PBaseString::SetString(const char* bytes, unsigned long length) {
    if (length > _room()) {
        _grow(length, 0, bytes, length);
        return;
    }
    __builtin_memmove(_data, bytes, length);
    _data[length] = '\0';
    _length = length;
}

inline void PBaseString::Append(const char* bytes, unsigned long length) {
    unsigned long total = _length + length;
    if (total > _room()) {
        _appendGrowing(bytes, length);
        return;
    }
    __builtin_memmove(_data + _length, bytes, length);
    _data[total] = '\0';
    _length = total;
}

inline void PBaseString::AppendChar(char c) {
    Append(&c, 1);
}

inline void PBaseString::Truncate(unsigned long length) {
    if (length >= _length) return;
    _data[length] = '\0';
    _length = length;
}

inline void PBaseString::Empty() {
    Truncate(0);
}
