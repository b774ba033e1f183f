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
    virtual ~PBaseString();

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

    // C-text comparison: unsigned bytes up to the first NUL of each side.
    int Compare(const char* text) const;

protected:
    // The writable bytes; valid until the length next changes.
    char* _bytes() { return _data; }

private:
    bool _isInline() const { return _data == _inline; }
    // Room for at least `length` bytes plus the NUL, keeping the first
    // `keep` bytes; `extra` and `extraLength` are appended after them before
    // the old block is released, so they may point into it.
    void _grow(unsigned long length, unsigned long keep, const char* extra,
               unsigned long extraLength);
    void _freeStorage();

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
