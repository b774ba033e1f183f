#include "PStringManager.h"

PStringManager::PStringManager(unsigned long index) : _index(index) {}

PStringManager::~PStringManager() = default;

[[gnu::hot]] char* PStringManager::allocate(unsigned long bytes, unsigned long* granted) {
    return _heap.allocate(bytes, granted);
}

// The block's header names the heap it came from, which need not be ours.
[[gnu::hot]] void PStringManager::release(char* block) {
    PStringHeap::release(block);
}

unsigned long PStringManager::index() const {
    return _index;
}

PStringHeap* PStringManager::heap() {
    return &_heap;
}
