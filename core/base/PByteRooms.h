#pragma once
// The buffers of middling byte arrays (a part's content of a few kilobytes)
// that a thread freed, kept for the next ones it makes. Such a buffer is
// past the heap's own per-thread cache of freed blocks, and each one taken
// from the shared heap sorted and merged every small block freed since the
// last (some thousands of instructions a fetched content). A byte array
// that frees one of 1 to 16 KB gives it to its thread; the array form of
// new made it, and the array's length is the least it holds. Nothing is
// kept under AddressSanitizer, which must see every buffer freed.
#include <cstddef>

#include "vloexport.h"

namespace PByteRooms {

// A buffer of at least `bytes` bytes made with new[]: a kept one when one
// fits, holding at most twice as much, else a new one (raising as new[]
// does). Its owner frees it with delete[], or through a byte array that
// adopts it.
VLO_EXPORT char* take(std::size_t bytes);

// How many buffers the calling thread keeps now.
VLO_EXPORT unsigned keptCount();

}  // namespace PByteRooms
