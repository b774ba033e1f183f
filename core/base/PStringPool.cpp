#include "PStringPool.h"

#include <atomic>
#include <cstdint>

#include "PMutex.h"
#include "PMutexWrapper.h"
#include "PStringManager.h"
#include "PThreadLocalStorage.h"

namespace {

std::atomic<PStringPool*> g_pool{nullptr};
// The pool whose heaps exist but whose slot is still being made. Strings
// built meanwhile on the building thread (those of an exception raised while
// making the slot) take the first heap without being bound.
PStringPool* g_building = nullptr;
thread_local bool t_building = false;

std::atomic<uint32_t> g_boundThreads{0};

PMutex& poolMutex() {
    static PMutex mutex;
    return mutex;
}

}  // namespace

constinit thread_local PStringManager* PStringPool::_threadManager = nullptr;

PStringManager* PStringPool::_bindThread() {
    PStringPool* pool = PStringPool::instance();
    if (!pool->slot()) return pool->manager(0);
    auto* manager = static_cast<PStringManager*>(pool->slot()->get());
    if (!manager) {
        // Unsigned arithmetic keeps the remainder non-negative, and 2^32 is a
        // multiple of the pool size, so the rotation holds across wrap-around.
        uint32_t turn = g_boundThreads.fetch_add(1, std::memory_order_relaxed);
        manager = pool->manager(turn % PStringPool::HEAP_COUNT);
        pool->slot()->set(manager);
    }
    _threadManager = manager;
    return manager;
}

PStringPool::PStringPool() : _managers(), _slot(nullptr) {
    for (unsigned long i = 0; i < HEAP_COUNT; ++i) _managers[i] = new PStringManager(i);
}

// Never runs for the process's pool: strings may be freed up to the very end.
PStringPool::~PStringPool() {
    PThreadLocalStorage::destroyInstance(_slot);
    for (PStringManager* manager : _managers) delete manager;
}

PStringPool* PStringPool::instance() {
    PStringPool* pool = g_pool.load(std::memory_order_acquire);
    if (pool) return pool;

    PMutexWrapper guard(&poolMutex(), 1);
    pool = g_pool.load(std::memory_order_relaxed);
    if (pool) return pool;
    if (t_building) return g_building;
    if (!g_building) g_building = new PStringPool();
    t_building = true;
    try {
        g_building->_slot = PThreadLocalStorage::createInstance();
    } catch (...) {
        // The heaps stay: strings of the exception already live in them. A
        // later string tries the slot again.
        t_building = false;
        throw;
    }
    t_building = false;
    g_pool.store(g_building, std::memory_order_release);
    return g_building;
}

PStringManager* PStringPool::manager(unsigned long index) const {
    return _managers[index % HEAP_COUNT];
}

PThreadLocalStorage* PStringPool::slot() const {
    return _slot;
}
