#pragma once
#include <cstddef>

#include "vloexport.h"

// Large blocks of memory straight from the system, for containers that carve
// many small records out of a few blocks. A block of at least a huge page is
// aligned to one and the kernel is asked to back it with huge pages, so that
// walking records spread over many megabytes does not miss the address
// translation cache at every step.
namespace os {

// The size of a huge page: blocks of this size or more get huge pages.
constexpr size_t HUGE_PAGE_BYTES = size_t(2) << 20;

// A zero-filled block of `bytes` bytes (rounded up to whole pages), aligned
// to a huge page when it is that large. Running out of memory raises
// std::bad_alloc.
VLO_EXPORT void* allocateLargeBlock(size_t bytes);
// Returns a block from allocateLargeBlock with the size it was asked with.
VLO_EXPORT void releaseLargeBlock(void* block, size_t bytes);

// Advice for a new heap block of many megabytes that is about to be written
// whole, such as a copy of a large content: the huge pages that lie inside
// it come in one at a time instead of a small page at a time, which on this
// scale costs more than the copy itself. Smaller blocks are left alone; a
// kernel that refuses leaves small pages.
VLO_EXPORT void adviseFilledWhole(void* block, size_t bytes);

}  // namespace os
