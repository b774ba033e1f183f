// The rooms a thread keeps: bounded, of one size, its own, the latest
// handed out first, and left to the next thread when the thread ends.
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "PKeptRooms.h"

namespace {

using Rooms = PKeptRooms<64, 4>;

// The rooms a thread keeps at most, with the bound of 4 every test gives:
// none under AddressSanitizer, where every room goes back to the heap.
#if defined(__SANITIZE_ADDRESS__)
constexpr unsigned kBound = 0;
#else
constexpr unsigned kBound = 4;
#endif

// A thread keeps no more rooms than its bound and only rooms of the one
// size; another thread starts with none of them, and its end gives back what
// it kept.
TEST(KeptRooms, AThreadKeepsItsOwnBoundedRoomsOfOneSize) {
    const unsigned most = kBound;
    std::vector<void*> rooms;
    EXPECT_EQ(Rooms::tryTake(), nullptr);  // nothing kept yet
    for (int i = 0; i < 6; ++i) rooms.push_back(Rooms::take(64));
    void* other = Rooms::take(128);
    for (void* room : rooms) Rooms::give(room, 64);
    Rooms::give(other, 128);
    Rooms::give(nullptr, 64);
    EXPECT_EQ(Rooms::keptCount(), most);
    unsigned inThread = 99, afterOne = 99;
    std::thread([&] {
        inThread = Rooms::keptCount();
        Rooms::give(Rooms::take(64), 64);
        afterOne = Rooms::keptCount();
    }).join();
    EXPECT_EQ(inThread, 0u);
    EXPECT_EQ(afterOne, most == 0 ? 0u : 1u);
    // The latest kept is handed out first.
    void* latest = Rooms::take(64);
    if (most != 0) {
        EXPECT_EQ(latest, rooms[3]);
    }
    Rooms::give(latest, 64);
    EXPECT_EQ(Rooms::keptCount(), most);
    // tryTake hands out a kept room only.
    void* taken = Rooms::tryTake();
    EXPECT_EQ(taken != nullptr, most != 0);
    EXPECT_EQ(Rooms::keptCount(), most == 0 ? 0u : most - 1);
    Rooms::give(taken, 64);
}


// What ended threads kept goes to the next thread that has no rooms, up to
// the one bound for them all.
TEST(KeptRooms, AThreadThatEndsLeavesItsRoomsToTheNext) {
    using Left = PKeptRooms<96, 4>;
    const unsigned most = kBound;
    std::set<void*> kept;
    auto keepRooms = [&](int n) {
        std::thread([&, n] {
            std::vector<void*> rooms;
            for (int i = 0; i < n; ++i) rooms.push_back(Left::take(96));
            for (void* room : rooms) Left::give(room, 96);
            for (void* room : rooms) kept.insert(room);
        }).join();
    };
    keepRooms(3);
    keepRooms(4);  // the three left, and one more from the heap
    unsigned before = 99, after = 99;
    bool leftOver = false;
    std::thread([&] {
        before = Left::keptCount();
        void* room = Left::take(96);
        leftOver = kept.count(room) != 0;
        after = Left::keptCount();
        Left::give(room, 96);
    }).join();
    EXPECT_EQ(before, 0u);  // nothing of its own until it asks
    EXPECT_EQ(leftOver, most != 0);
    EXPECT_EQ(after, most == 0 ? 0u : most - 1);
}

// Threads that end while rooms are still left, none having taken them (they
// only gave rooms of the heap), leave no more in all than the one bound.
TEST(KeptRooms, RoomsLeftByThreadsThatNeverTookStayWithinTheBound) {
    using Left = PKeptRooms<112, 4>;
    const unsigned most = kBound;
    auto giveRooms = [](int n) {
        std::thread([n] {
            for (int i = 0; i < n; ++i) Left::give(::operator new(112), 112);
        }).join();
    };
    giveRooms(3);
    giveRooms(3);  // one more joins the three left, two go to the heap
    unsigned taken = 0, after = 99;
    std::thread([&] {
        std::vector<void*> rooms;
        for (void* room = Left::take(112); room != nullptr && rooms.size() < 8; room = Left::tryTake())
            rooms.push_back(room);
        taken = static_cast<unsigned>(rooms.size());
        after = Left::keptCount();
        for (void* room : rooms) ::operator delete(room);
    }).join();
    EXPECT_EQ(taken, most == 0 ? 1u : most);  // the first take falls to the heap when none were left
    EXPECT_EQ(after, 0u);
}

}  // namespace
