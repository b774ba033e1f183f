#include "OsRecursiveLock.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace os {

namespace {

static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t), "the kernel waits on the word itself");

void futex(std::atomic<std::uint32_t>& word, int operation, std::uint32_t value) {
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), operation, value, nullptr, nullptr, 0);
}

}  // namespace

// Whoever takes the lock from here leaves it marked 2, so its release wakes
// the next sleeper; a wake-up that finds the lock taken again sleeps again.
void RecursiveLock::_wait() {
    while (_state.exchange(2, std::memory_order_acquire) != 0) futex(_state, FUTEX_WAIT_PRIVATE, 2);
}

void RecursiveLock::_wake() { futex(_state, FUTEX_WAKE_PRIVATE, 1); }

}  // namespace os
