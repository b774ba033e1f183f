#pragma once
// The operator new and delete of a class whose objects take the memory
// that the thread freed last (defined with VLO_KEPT_ROOMS_DEFINE, see
// PKeptRooms.h), with the no-throw and placement forms that a class's own
// operator new would otherwise hide. In the class's public part.
#include <cstddef>
#include <new>

#define VLO_KEPT_ROOMS_OPERATORS                                                   \
    static void* operator new(std::size_t bytes);                                  \
    static void operator delete(void* object, std::size_t bytes) noexcept;         \
    static void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept;  \
    static void operator delete(void* object, const std::nothrow_t&) noexcept;     \
    static void* operator new(std::size_t, void* room) noexcept { return room; }   \
    static void operator delete(void*, void*) noexcept {}
