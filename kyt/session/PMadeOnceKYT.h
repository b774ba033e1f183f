#pragma once
// A member that its owner makes at first use, under a lock, and keeps
// unchanged until it goes: a caller that finds it made takes it with one
// load, without the lock; only the first callers meet the lock, and the
// one that makes it publishes it only once it is whole.
#include <atomic>
#include <mutex>

template <class T>
T* madeKYT(T*& slot) {
    return std::atomic_ref<T*>(slot).load(std::memory_order_acquire);
}

template <class T>
void publishKYT(T*& slot, T* made) {
    std::atomic_ref<T*>(slot).store(made, std::memory_order_release);
}

// The owner lets go of the member (it deletes it itself).
template <class T>
void forgetKYT(T*& slot) {
    std::atomic_ref<T*>(slot).store(nullptr, std::memory_order_release);
}

// The member, made by `make` under `lock` when no caller has made it yet.
template <class T, class Lock, class Make>
T* madeOnceKYT(T*& slot, Lock& lock, Make&& make) {
    if (T* made = madeKYT(slot)) return made;
    std::lock_guard<Lock> guard(lock);
    T* made = std::atomic_ref<T*>(slot).load(std::memory_order_relaxed);
    if (made == nullptr) {
        made = make();
        publishKYT(slot, made);
    }
    return made;
}
