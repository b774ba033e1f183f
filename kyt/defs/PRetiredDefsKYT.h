#pragma once
// Definitions that left a cache, kept for a while instead of freed at once:
// a read-only result that a caller took just before the change stays
// readable until its entry has left the cache and the public call that
// removed it has returned, and beyond that while fewer than kKept objects
// have left after it. The oldest beyond that bound are freed when a public
// call ends, so an owner that keeps changing definitions holds a bounded
// number; clear() and destruction free the rest.
//
// Every retirement and every clear, in any owner of the process, is
// counted (departures()): while the count stays the same, no definition
// has left a cache, so a read-only result kept past the call that answered
// it is still the one the same look-up would answer.
#include <cstddef>
#include <deque>
#include <memory>
#include <utility>

#include "vloexport.h"

class PRetiredDefsKYT {
public:
    // How many stay retired once a public call has ended.
    static constexpr size_t kKept = 1024;

    // Retirements and clears so far, in every owner of the process.
    VLO_EXPORT static unsigned long departures() noexcept;

    PRetiredDefsKYT() = default;
    PRetiredDefsKYT(const PRetiredDefsKYT&) = delete;
    PRetiredDefsKYT& operator=(const PRetiredDefsKYT&) = delete;
    ~PRetiredDefsKYT() { clear(); }

    template <class T>
    void retire(T* object) {
        if (object == nullptr) return;
        _objects.emplace_back(object, [](void* p) { delete static_cast<T*>(p); });
        _departed();
    }
    template <class T>
    void retire(std::unique_ptr<T> object) {
        retire(object.release());
    }
    // Frees the oldest beyond kKept; run when the outermost public call
    // ends, so nothing that call holds goes.
    void trim() {
        while (_objects.size() > kKept) {
            auto [object, free] = _objects.front();
            _objects.pop_front();
            free(object);
        }
    }
    // Counted before anything is freed: a holder that sees the old count
    // afterwards cannot be holding what goes.
    void clear() {
        _departed();
        for (auto& [object, free] : _objects) free(object);
        _objects.clear();
    }
    size_t size() const { return _objects.size(); }

private:
    VLO_EXPORT static void _departed() noexcept;

    // Oldest first.
    std::deque<std::pair<void*, void (*)(void*)>> _objects;
};
