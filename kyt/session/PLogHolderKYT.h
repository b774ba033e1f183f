#pragma once
// Owns one log manager made by PLogManagerKYT::makeLogManager and gives it
// back when it goes, so no owner releases by hand (and none forgets to on a
// way out by exception). Reads as the manager itself: `->`, a test for
// null, and a plain pointer wherever a function takes one. Moves, never
// copies: a copied owner makes a manager of its own.
#include <atomic>

#include "vloexport.h"

class PLogManagerKYT;

class VLO_EXPORT PLogHolderKYT {
public:
    PLogHolderKYT() noexcept = default;
    explicit PLogHolderKYT(PLogManagerKYT* manager) noexcept : _manager(manager) {}
    ~PLogHolderKYT() { reset(); }

    PLogHolderKYT(PLogHolderKYT&& other) noexcept : _manager(other._manager) { other._manager = nullptr; }
    PLogHolderKYT& operator=(PLogHolderKYT&& other) noexcept {
        if (this != &other) {
            reset(other._manager);
            other._manager = nullptr;
        }
        return *this;
    }
    PLogHolderKYT(const PLogHolderKYT&) = delete;
    PLogHolderKYT& operator=(const PLogHolderKYT&) = delete;

    // Gives back the manager held (if any) and holds `manager` instead.
    void reset(PLogManagerKYT* manager = nullptr) noexcept;

    PLogManagerKYT* get() const noexcept { return _manager; }
    PLogManagerKYT* operator->() const noexcept { return _manager; }
    operator PLogManagerKYT*() const noexcept { return _manager; }

private:
    PLogManagerKYT* _manager = nullptr;
};

// A log manager made at its first use, for objects that many threads read
// at once and that mostly write no line: the first caller to make one keeps
// it, a caller that loses the race gives its own back. Given back with the
// owner; a copy of the owner starts without one.
class VLO_EXPORT PLazyLogKYT {
public:
    explicit PLazyLogKYT(const char* name) noexcept : _name(name) {}
    ~PLazyLogKYT();
    PLazyLogKYT(const PLazyLogKYT&) = delete;
    PLazyLogKYT& operator=(const PLazyLogKYT&) = delete;

    PLogManagerKYT* get() const;

private:
    const char* _name;
    mutable std::atomic<PLogManagerKYT*> _manager{nullptr};
};
