#pragma once
// The rooms of the driver's objects that a connector makes and frees with
// every call: its statement and the two large objects a parameter block is
// bound as. One stock at the largest one's size serves all three, so that
// the plug-in's static thread-local room (which every program that loads
// it by name must find free) grows by one stock, not three.
#include <cstddef>
#include <new>

#include "PKeptRooms.h"
#include "PTabraCallableStatement.h"
#include "PTabraLob.h"

namespace KYT {

struct PTabraRooms {
    static constexpr std::size_t kRoom =
        sizeof(PTabraCallableStatement) > sizeof(PTabraBlob)
            ? (sizeof(PTabraCallableStatement) > sizeof(PTabraClob) ? sizeof(PTabraCallableStatement)
                                                                     : sizeof(PTabraClob))
            : (sizeof(PTabraBlob) > sizeof(PTabraClob) ? sizeof(PTabraBlob) : sizeof(PTabraClob));
    using Rooms = PKeptRooms<kRoom, 8>;

    static void* take(std::size_t bytes) { return bytes <= kRoom ? Rooms::take(kRoom) : ::operator new(bytes); }
    static void give(void* room, std::size_t bytes) noexcept {
        if (bytes <= kRoom)
            Rooms::give(room, kRoom);
        else
            ::operator delete(room);
    }
};

}  // namespace KYT
