#pragma once
#include <cstddef>

#include "vloexport.h"

// Records of one size for one linked container, carved in order out of
// slabs that double in size up to a few megabytes: records made one after
// another lie side by side, a large container spans few pages (the largest
// slabs get huge pages), and a record costs neither a heap call nor a heap
// header. A record given back is reused by the next take; the slabs go
// back to the system only with releaseAll or the pool. Belongs to one
// thread at a time, as its container does.
class VLO_EXPORT PNodePool {
public:
    // `recordBytes` is rounded up to a multiple of the pointer size.
    explicit PNodePool(size_t recordBytes);
    ~PNodePool() { releaseAll(); }

    PNodePool(const PNodePool&) = delete;
    PNodePool& operator=(const PNodePool&) = delete;

    // Room for one record, uninitialised. Raises std::bad_alloc.
    void* take() {
        if (_free != nullptr) {
            void* record = _free;
            _free = *static_cast<void**>(record);
            return record;
        }
        if (_next != _end) {
            void* record = _next;
            _next += _recordBytes;
            return record;
        }
        return _grow();
    }
    // A record from take() whose object has been destroyed.
    void give(void* record) {
        *static_cast<void**>(record) = _free;
        _free = record;
    }
    // Frees every slab at once; every record taken is gone.
    void releaseAll();

private:
    void* _grow();

    size_t _recordBytes;
    size_t _slabBytes;  // the size of the next slab
    char* _next;
    char* _end;
    void* _free;
    void* _slabs;  // the latest slab; each begins with a link to the one before
};
