#include "os/OsLargeBlock.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <new>

namespace os {

namespace {

size_t wholePages(size_t bytes) {
    static const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page;
}

}  // namespace

void* allocateLargeBlock(size_t bytes) {
    const size_t length = wholePages(bytes);
    if (length < HUGE_PAGE_BYTES) {
        void* block = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED) throw std::bad_alloc();
        return block;
    }
    // Map a huge page more than asked and cut off the ends that lie outside
    // the aligned block: the kernel gives no alignment beyond a page.
    const size_t mapped = length + HUGE_PAGE_BYTES;
    void* raw = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = (start + HUGE_PAGE_BYTES - 1) & ~(HUGE_PAGE_BYTES - 1);
    if (aligned > start) ::munmap(raw, aligned - start);
    const uintptr_t end = start + mapped;
    if (end > aligned + length) ::munmap(reinterpret_cast<void*>(aligned + length), end - aligned - length);
    void* block = reinterpret_cast<void*>(aligned);
    // Only advice: where the kernel keeps huge pages off, small pages serve.
    ::madvise(block, length, MADV_HUGEPAGE);
    return block;
}

void adviseFilledWhole(void* block, size_t bytes) {
    if (block == nullptr || bytes < 4 * HUGE_PAGE_BYTES) return;
    const uintptr_t start = (reinterpret_cast<uintptr_t>(block) + HUGE_PAGE_BYTES - 1) & ~(HUGE_PAGE_BYTES - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + bytes) & ~(HUGE_PAGE_BYTES - 1);
    if (end > start) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

void releaseLargeBlock(void* block, size_t bytes) {
    if (block != nullptr) ::munmap(block, wholePages(bytes));
}

}  // namespace os
