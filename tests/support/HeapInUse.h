#pragma once
// The bytes the process's heap holds live, for tests that show a long run
// stays flat. Under AddressSanitizer freed blocks wait in its quarantine,
// which the resident size counts: the allocator's own figure of live blocks
// is the one that shows growth.
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace vlotest {

inline size_t heapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
#endif
}

}  // namespace vlotest
