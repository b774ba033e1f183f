#include "PStringManager.h"

PStringManager::PStringManager(unsigned long index) : _index(index) {}

PStringManager::~PStringManager() = default;

// allocate() and release() are defined beside the heap's own (in
// PStringHeap.cpp), so that the heap's fast paths are compiled into them: a
// string's block is then one call away, not a call and a jump.

unsigned long PStringManager::index() const {
    return _index;
}

PStringHeap* PStringManager::heap() {
    return &_heap;
}
