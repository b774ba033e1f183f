#include "PBaseString.h"

#include <cstring>

#include "OsWipe.h"

PBaseStringManager::~PBaseStringManager() = default;

PBaseString& PBaseString::operator=(const PBaseString& other) {
    _assign(other);
    return *this;
}

[[gnu::hot]] void PBaseString::_grow(unsigned long length, unsigned long keep, const char* extra,
                        unsigned long extraLength) {
    unsigned long granted = 0;
    char* block = _manager->allocate(length + 1, &granted);
    if (keep) memcpy(block, _data, keep);
    if (extraLength) memcpy(block + keep, extra, extraLength);
    block[keep + extraLength] = '\0';
    if (!_isInline()) _manager->release(_data);
    _data = block;
    _capacity = granted - 1;
    _length = keep + extraLength;
}

void PBaseString::_copyHeap(const PBaseString& other, PBaseStringManager* manager) {
    _data = _inline;
    _length = 0;
    _manager = manager;
    _grow(other._length, 0, other._data, other._length);
}

void PBaseString::_appendGrowing(const char* bytes, unsigned long length) {
    // Doubling keeps a run of appends linear.
    unsigned long total = _length + length;
    unsigned long doubled = _room() * 2 + 1;
    _grow(total > doubled ? total : doubled, _length, bytes, length);
}

int PBaseString::Compare(const char* text) const {
    // strcmp orders by unsigned byte values, the first difference deciding.
    return strcmp(_data, text ? text : "");
}

bool operator<(const PBaseString& left, const PBaseString& right) {
    return left.Compare(right) < 0;
}

bool operator>(const PBaseString& left, const PBaseString& right) {
    return left.Compare(right) > 0;
}

void PBaseString::Wipe() {
    os::wipe(_data, _room() + 1);
    _length = 0;
}

// Beside the string rather than with the other wipes, so that a program
// that takes the port layer's wipes alone does not need the string.
void os::wipe(PBaseString& secret) { secret.Wipe(); }
