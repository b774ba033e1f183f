#include "PBaseString.h"

#include <cstdint>
#include <cstring>

#include "OsWipe.h"

PBaseStringManager::~PBaseStringManager() = default;

namespace {

// Copies text into a string's storage in pieces placed by the destination's
// address: up to the next 16-byte boundary in 1, 2, 4 and 8 bytes, then 16
// bytes at a time, then the rest in 8, 4, 2 and 1. Blocks start on such a
// boundary, so a text copied out of a block just filled the same way (a
// string grown, or the copy that appending hands back) reads nearly every
// piece exactly as it was written, and the processor hands each such load
// the data of its one store still waiting in its buffer. The library's copy
// moves overlapping wide pieces instead, and a load that spans several
// waiting stores waits for all of them to reach the cache: that wait was
// most of the time of appending to a long string. Long texts, seldom read
// back so soon, keep the library's copy. Short texts (under 64 bytes), for
// which those pieces cost more instructions than the wait they save, and
// which are most of the texts that leave the inline bytes (identifiers,
// time stamps, long names), are moved as the library's copy moves them,
// in overlapping pieces from both ends, but here: the call into it cost
// more than the move. The destination is always a block just taken, apart
// from the source. Out of line, as the library's copy was, so that the
// functions that call it stay as small as they were.
[[gnu::always_inline]] inline void copyPiece(char* to, const char* from, unsigned long bytes) {
    __builtin_memcpy(to, from, bytes);
}

[[gnu::hot, gnu::noinline]] void copyText(char* to, const char* from, unsigned long count) {
    if (count < 64) {
        if (count >= 16) {
            copyPiece(to, from, 16);
            if (count > 32) {
                copyPiece(to + 16, from + 16, 16);
                if (count > 48) copyPiece(to + 32, from + 32, 16);
            }
            copyPiece(to + count - 16, from + count - 16, 16);
        } else if (count >= 8) {
            copyPiece(to, from, 8);
            copyPiece(to + count - 8, from + count - 8, 8);
        } else if (count >= 4) {
            copyPiece(to, from, 4);
            copyPiece(to + count - 4, from + count - 4, 4);
        } else if (count != 0) {
            to[0] = from[0];
            if (count > 1) copyPiece(to + count - 2, from + count - 2, 2);
        }
        return;
    }
    if (count > 256) {
        memcpy(to, from, count);
        return;
    }
#define VLO_PIECE(n)                                        \
    if (count >= n && (reinterpret_cast<uintptr_t>(to) & n)) { \
        __builtin_memcpy(to, from, n);                      \
        to += n, from += n, count -= n;                     \
    }
    VLO_PIECE(1) VLO_PIECE(2) VLO_PIECE(4) VLO_PIECE(8)
#undef VLO_PIECE
#pragma GCC unroll 1
    for (; count >= 16; to += 16, from += 16, count -= 16) __builtin_memcpy(to, from, 16);
#define VLO_PIECE(n)                   \
    if (count & n) {                   \
        __builtin_memcpy(to, from, n); \
        to += n, from += n;            \
    }
    VLO_PIECE(8) VLO_PIECE(4) VLO_PIECE(2) VLO_PIECE(1)
#undef VLO_PIECE
}

}  // namespace

PBaseString& PBaseString::operator=(const PBaseString& other) {
    _assign(other);
    return *this;
}

[[gnu::hot]] void PBaseString::_grow(unsigned long length, unsigned long keep, const char* extra,
                        unsigned long extraLength) {
    unsigned long granted = 0;
    char* block = _manager->allocate(length + 1, &granted);
    // A string made or set afresh keeps nothing: no copy of no bytes.
    if (keep != 0) copyText(block, _data, keep);
    copyText(block + keep, extra, extraLength);
    block[keep + extraLength] = '\0';
    if (!_isInline()) _manager->release(_data);
    _data = block;
    _capacity = granted - 1;
    _length = keep + extraLength;
}

// A heap-held text is copied with its NUL, in one move: every copy that
// assignment and appending hand back of a long string comes through here.
void PBaseString::_copyHeap(const PBaseString& other, PBaseStringManager* manager) {
    unsigned long granted = 0;
    char* block = manager->allocate(other._length + 1, &granted);
    copyText(block, other._data, other._length + 1);
    _data = block;
    _length = other._length;
    _manager = manager;
    _capacity = granted - 1;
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
