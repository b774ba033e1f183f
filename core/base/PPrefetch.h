#pragma once
#include <cstddef>

// Asks the processor for every cache line of an object of the given size,
// ahead of a walk that will read it: for walks over objects made long
// before and seldom still in the cache. A request never faults, whatever
// the address; the size is fixed, so the requests are laid out without a
// loop.
template <std::size_t Size>
inline void prefetchObject(const void* object) {
    const char* bytes = static_cast<const char*>(object);
#pragma GCC unroll 16
    for (std::size_t at = 0; at < Size; at += 64) __builtin_prefetch(bytes + at);
}
