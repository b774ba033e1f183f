#pragma once
#include "PStringHeap.h"
#include "os/PBaseString.h"
#include "vloexport.h"

// The string storage manager over one private heap of the string pool.
// Threads are bound to a manager at their first string; every string keeps
// the manager it was bound to and takes all its storage from that heap.
class VLO_EXPORT PStringManager : public PBaseStringManager {
public:
    explicit PStringManager(unsigned long index);
    ~PStringManager() override;

    char* allocate(unsigned long bytes, unsigned long* granted) override;
    void release(char* block) override;

    // This manager's place in the pool, from 0.
    unsigned long index() const;
    PStringHeap* heap();

private:
    PStringManager(const PStringManager&) = delete;
    PStringManager& operator=(const PStringManager&) = delete;

    unsigned long _index;
    PStringHeap _heap;
};
