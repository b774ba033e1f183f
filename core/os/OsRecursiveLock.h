#pragma once
#include <sys/single_threaded.h>

#include <atomic>
#include <cstdint>

#include "vloexport.h"

// A lock that the thread holding it may take again and must release as
// often. A configuration object takes one around every look-up of its
// cache, hits included, and a hit is a few loads: a pthread recursive
// mutex costs two calls into the C library and its type dispatch on top of
// its two atomic steps, more than the look-up itself. Here taking and
// releasing a free lock is one atomic step each, inline, and none while the
// process has a single thread (as the C library's own mutexes do: no other
// thread can contend, and the thread start that ends that state orders
// everything before it). A thread that
// finds the lock held sleeps in the kernel until the holder lets go: the
// holder may be waiting on a server, and its waiters must not burn a
// processor meanwhile.
namespace os {

class VLO_EXPORT RecursiveLock {
public:
    RecursiveLock() = default;

    void lock() {
        const std::uintptr_t self = _self();
        // Only the holder can find its own identity here: every other
        // thread sees another one or none.
        if (_owner.load(std::memory_order_relaxed) == self) {
            ++_depth;
            return;
        }
        std::uint32_t free = 0;
        if (__libc_single_threaded) _state.store(1, std::memory_order_relaxed);
        else if (!_state.compare_exchange_strong(free, 1, std::memory_order_acquire, std::memory_order_relaxed)) _wait();
        _owner.store(self, std::memory_order_relaxed);
        _depth = 1;
    }

    // Whether this thread holds the lock; whether any thread does.
    bool heldHere() const { return _owner.load(std::memory_order_relaxed) == _self(); }
    bool held() const { return _state.load(std::memory_order_relaxed) != 0; }

    // Only by the holder.
    void unlock() {
        if (--_depth != 0) return;
        _owner.store(0, std::memory_order_relaxed);
        if (__libc_single_threaded) _state.store(0, std::memory_order_relaxed);
        else if (_state.exchange(0, std::memory_order_release) == 2) _wake();
    }

private:
    RecursiveLock(const RecursiveLock&) = delete;
    RecursiveLock& operator=(const RecursiveLock&) = delete;

    // The thread's own control block: one register read, unique among the
    // threads alive.
    static std::uintptr_t _self() { return reinterpret_cast<std::uintptr_t>(__builtin_thread_pointer()); }
    // Marks the lock as having sleepers and sleeps until it is free.
    void _wait();
    // Wakes one sleeper.
    void _wake();

    // 0 free, 1 held, 2 held and a thread may be asleep on it.
    std::atomic<std::uint32_t> _state{0};
    std::atomic<std::uintptr_t> _owner{0};
    unsigned long _depth = 0;   // the holder's alone
};

}  // namespace os
