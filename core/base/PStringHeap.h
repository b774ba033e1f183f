#pragma once
#include <atomic>
#include <cstdint>

#include "vloexport.h"

// A private, growable heap for string storage. Small blocks come from
// size-class free lists carved out of large spans; the heap keeps every span
// for the life of the process and reuses freed blocks of the same class.
// Blocks above the largest class come straight from malloc. Every block
// carries a header naming its heap, so any thread may free it: the heap's own
// lock guards its lists. Each heap has cache lines of its own, so that
// threads on neighbouring heaps do not slow each other down.
//
// Each thread also keeps a small stock of freed blocks of the heap it first
// took a block from (its own, as strings are bound to the thread that builds
// them), used before the heap's lists and handed back to them when it fills
// up and when the thread ends: two threads bound to one heap (the pool has
// fewer heaps than a process may have threads) then seldom meet on its lock.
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

    // The calling thread's stock of blocks (see the source).
    friend struct PStringHeapStock;
    struct _Header;
    void _free(_Header* header);
    // allocate() past the thread's stock: the heap's lists, a new span or
    // malloc.
    [[gnu::noinline]] char* _allocateSlow(unsigned long bytes, unsigned long* granted);
    // Puts a chain of free blocks of one class, `first` to `last`, back on
    // the lists under one lock.
    void _freeChain(unsigned int sizeClass, _Header* first, _Header* last);
    _Header* _carve(unsigned int sizeClass);
    // Marks a free block as in use of `sizeClass` and gives out its bytes.
    char* _handOut(_Header* header, unsigned int sizeClass, unsigned long* granted);
    // The heap's lock is held for a handful of instructions and is nearly
    // always free, so it spins briefly instead of entering the kernel; a
    // waiter that keeps finding it taken (its holder was preempted) yields.
    void _lock();
    void _unlock();

    enum { _CLASS_COUNT = 15 };
    alignas(64) std::atomic<bool> _held;
    _Header* _freeLists[_CLASS_COUNT];
    char* _spanCursor;
    char* _spanEnd;
    // The thread that carved last: a carve for another thread starts on a
    // fresh cache line (see _carve).
    uint64_t _lastCarver;
};
