#include "PNodePool.h"

#include <new>

#include "os/OsLargeBlock.h"

namespace {

// A slab's first bytes: the slab before it and its own size. Records follow
// at the alignment that operator new gives.
struct SlabHeader {
    void* previous;
    size_t bytes;
};
constexpr size_t HEADER_BYTES = (sizeof(SlabHeader) + alignof(std::max_align_t) - 1) /
                                alignof(std::max_align_t) * alignof(std::max_align_t);

// The first slab holds a few records, so that the many small containers stay
// small; the largest hold two huge pages, so that a container of a million
// records wastes little at its end.
constexpr size_t FIRST_SLAB_BYTES = 256;
constexpr size_t LARGEST_SLAB_BYTES = 2 * os::HUGE_PAGE_BYTES;

void* newSlab(size_t bytes) {
    return bytes >= os::HUGE_PAGE_BYTES ? os::allocateLargeBlock(bytes) : ::operator new(bytes);
}

void deleteSlab(void* slab, size_t bytes) {
    if (bytes >= os::HUGE_PAGE_BYTES)
        os::releaseLargeBlock(slab, bytes);
    else
        ::operator delete(slab);
}

}  // namespace

PNodePool::PNodePool(size_t recordBytes)
    : _recordBytes((recordBytes + sizeof(void*) - 1) / sizeof(void*) * sizeof(void*)),
      _slabBytes(FIRST_SLAB_BYTES),
      _next(nullptr),
      _end(nullptr),
      _free(nullptr),
      _slabs(nullptr) {
    while (_slabBytes < HEADER_BYTES + 2 * _recordBytes) _slabBytes *= 2;
}

void* PNodePool::_grow() {
    const size_t bytes = _slabBytes;
    void* slab = newSlab(bytes);
    *static_cast<SlabHeader*>(slab) = SlabHeader{_slabs, bytes};
    _slabs = slab;
    char* first = static_cast<char*>(slab) + HEADER_BYTES;
    const size_t records = (bytes - HEADER_BYTES) / _recordBytes;
    _next = first + _recordBytes;
    _end = first + records * _recordBytes;
    if (_slabBytes < LARGEST_SLAB_BYTES) _slabBytes *= 2;
    return first;
}

void PNodePool::releaseAll() {
    while (_slabs != nullptr) {
        SlabHeader header = *static_cast<SlabHeader*>(_slabs);
        deleteSlab(_slabs, header.bytes);
        _slabs = header.previous;
    }
    _next = _end = nullptr;
    _free = nullptr;
    _slabBytes = FIRST_SLAB_BYTES;
    while (_slabBytes < HEADER_BYTES + 2 * _recordBytes) _slabBytes *= 2;
}
