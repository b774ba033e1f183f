/*
 * Stores a counted, NUL-terminated byte string inside the object up to 15 bytes and in a block
 * from its manager beyond that. SetString and Append write in place while the text fits and
 * otherwise go through _grow, which builds the new block before giving up the old one.
 */
#include "PBaseString.h"

#include <cstring>

PBaseStringManager::~PBaseStringManager() = default;

PBaseString::PBaseString(PBaseStringManager* manager)
    : _data(_inline), _length(0), _manager(manager) {
    _inline[0] = '\0';
}

// _data starts at the inline buffer, so _grow sees no earlier block to free.
PBaseString::PBaseString(const char* bytes, unsigned long length, PBaseStringManager* manager)
    : _data(_inline), _length(0), _manager(manager) {
    if (length <= INLINE_CAPACITY) {
        if (length) memcpy(_inline, bytes, length);
        _inline[length] = '\0';
        _length = length;
    } else {
        _grow(length, 0, bytes, length);
    }
}

PBaseString::PBaseString(const PBaseString& other, PBaseStringManager* manager)
    : PBaseString(other._data, other._length, manager) {}

PBaseString::PBaseString(const PBaseString& other)
    : PBaseString(other._data, other._length, other._manager) {}

// The content is copied but the manager is not: this string keeps its own.
PBaseString& PBaseString::operator=(const PBaseString& other) {
    if (this != &other) SetString(other._data, other._length);
    return *this;
}

PBaseString::~PBaseString() {
    if (!_isInline()) _freeStorage();
}

void PBaseString::_freeStorage() {
    // The block knows its own heap: a string may be freed on a thread bound
    // to another heap than the one that grew it.
    _manager->release(_data);
}

void PBaseString::_grow(unsigned long length, unsigned long keep, const char* extra,
                        unsigned long extraLength) {
    unsigned long granted = 0;
    // One byte more for the NUL. If this throws, the string is still unchanged.
    char* block = _manager->allocate(length + 1, &granted);
    if (keep) memcpy(block, _data, keep);
    if (extraLength) memcpy(block + keep, extra, extraLength);
    block[keep + extraLength] = '\0';
    if (!_isInline()) _freeStorage();
    _data = block;
    // _capacity shares its memory with _inline, so it may be written only after the old inline
    // bytes have been copied out.
    _capacity = granted - 1;
    _length = keep + extraLength;
}

void PBaseString::SetString(const char* bytes, unsigned long length) {
    unsigned long capacity = _isInline() ? (unsigned long)INLINE_CAPACITY : _capacity;
    if (length > capacity) {
        _grow(length, 0, bytes, length);
        return;
    }
    // memmove, because the source may overlap this string's own bytes.
    if (length) memmove(_data, bytes, length);
    _data[length] = '\0';
    _length = length;
}

void PBaseString::Append(const char* bytes, unsigned long length) {
    unsigned long capacity = _isInline() ? (unsigned long)INLINE_CAPACITY : _capacity;
    unsigned long total = _length + length;
    if (total > capacity) {
        // Doubling keeps a run of appends linear.
        unsigned long wanted = capacity * 2 + 1;
        // With 10 bytes inline, appending 10 gives a total of 20 over a capacity of 15; wanted is
        // 31, so 32 bytes are requested.
        _grow(total > wanted ? total : wanted, _length, bytes, length);
        return;
    }
    if (length) memmove(_data + _length, bytes, length);
    _data[total] = '\0';
    _length = total;
}

void PBaseString::AppendChar(char c) {
    Append(&c, 1);
}

// A heap block is kept even when the rest would fit inline, ready for later growth.
void PBaseString::Truncate(unsigned long length) {
    if (length >= _length) return;
    _data[length] = '\0';
    _length = length;
}

void PBaseString::Empty() {
    Truncate(0);
}

int PBaseString::Compare(const char* text) const {
    // strcmp orders by unsigned byte values, the first difference deciding.
    return strcmp(_data, text ? text : "");
}

// Goes through Compare, so bytes after an embedded NUL do not affect the order.
bool operator<(const PBaseString& left, const PBaseString& right) {
    return left.Compare(right) < 0;
}

bool operator>(const PBaseString& left, const PBaseString& right) {
    return left.Compare(right) > 0;
}
