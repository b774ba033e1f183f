#pragma once
#include "vloexport.h"

class PStringManager;
class PThreadLocalStorage;

inline PStringManager* getStringManager();

// The process-wide pool of string heaps. Threads that build and drop many
// strings would all queue on one heap's lock; spreading them over private
// heaps, one per thread in turn, keeps them apart. Built by the first string
// of the process and never taken down before it ends.
class VLO_EXPORT PStringPool {
public:
    enum { HEAP_COUNT = 32 };

    // The pool, built at the first call: the check is made before and again
    // after taking the process-wide pool mutex, so only one thread builds it.
    // Raises TQSystemError when no thread-local slot can be had.
    static PStringPool* instance();

    PStringManager* manager(unsigned long index) const;
    // The slot in which each thread keeps the manager it is bound to.
    PThreadLocalStorage* slot() const;

    virtual ~PStringPool();

private:
    friend PStringManager* getStringManager();

    // The calling thread's manager once bound, null before. Every string
    // constructor reads it, so it is a plain thread-local in static TLS (one
    // load off the thread pointer); the slot stays the record of the binding.
    static constinit thread_local PStringManager* _threadManager
        __attribute__((tls_model("initial-exec")));
    // Binds the calling thread on its first string (see getStringManager).
    static PStringManager* _bindThread();

    PStringPool();
    PStringPool(const PStringPool&) = delete;
    PStringPool& operator=(const PStringPool&) = delete;

    PStringManager* _managers[HEAP_COUNT];
    PThreadLocalStorage* _slot;
};

// The calling thread's string manager. At a thread's first call it is bound
// to manager (n - 1) mod HEAP_COUNT, n counting the threads bound so far, and
// keeps that manager for the rest of its life.
inline PStringManager* getStringManager() {
    PStringManager* manager = PStringPool::_threadManager;
    return manager ? manager : PStringPool::_bindThread();
}
