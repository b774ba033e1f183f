#pragma once
#include <cstdint>
#include <mutex>

#include "vloexport.h"

// A private, growable heap for string storage. Small blocks come from
// size-class free lists carved out of large spans; the heap keeps every span
// for the life of the process and reuses freed blocks of the same class.
// Blocks above the largest class come straight from malloc. Every block
// carries a header naming its heap, so any thread may free it: the heap's own
// lock guards its lists.
class VLO_EXPORT PStringHeap {
public:
    PStringHeap();
    virtual ~PStringHeap();

    // A block of at least `bytes` bytes, 16-byte aligned; `*granted`
    // receives its usable size. Raises std::bad_alloc when memory runs out.
    char* allocate(unsigned long bytes, unsigned long* granted);
    // Frees a block of any heap (null is ignored).
    static void release(char* block);
    // The heap a block came from (null for a block above the largest class).
    static PStringHeap* owner(const char* block);

private:
    PStringHeap(const PStringHeap&) = delete;
    PStringHeap& operator=(const PStringHeap&) = delete;

    struct _Header;
    void _free(_Header* header);
    _Header* _carve(unsigned int sizeClass);

    enum { _CLASS_COUNT = 15 };
    std::mutex _lock;
    _Header* _freeLists[_CLASS_COUNT];
    char* _spanCursor;
    char* _spanEnd;
};
