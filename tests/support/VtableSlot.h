#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

// The position of a virtual operation in its class's table of virtual
// operations, counted as the system counts it: slot 0 is the destructor,
// slot 1 the first operation declared after it. Read from a pointer to a
// virtual member function in the Itanium C++ ABI (GCC, Clang on Linux):
// one plus the byte offset of the entry, where the destructor takes two
// entries. Callers in other libraries reach the operations by this
// position, so tests pin it.
template <class F>
long vtableSlot(F member) {
    static_assert(sizeof(F) == 2 * sizeof(void*), "Itanium member pointer expected");
    std::uintptr_t word;
    std::memcpy(&word, &member, sizeof word);
    if ((word & 1) == 0) return -1;  // not a virtual operation
    return static_cast<long>((word - 1) / sizeof(void*)) - 1;
}
