#pragma once
// A thread's few kept slots of one kind, taken in turn: the memos the
// connector keeps on a thread of what it found for a definition (shapes of
// new documents, views, item types by name). Each slot says itself whether
// it still answers (most are kept only while no definition has left a
// cache, PRetiredDefsKYT::departures()).
#include <memory>

// `Self` derives from KeptSlotsKYT<Self, Slot, Slots> and holds `Slots` slots.
template <class Self, class Slot, unsigned Slots = 8>
struct KeptSlotsKYT {
    enum { kSlots = Slots };
    Slot slots[kSlots];
    unsigned next = 0;

    // The calling thread's, reached once a call: each reach of a
    // thread-local object of a shared library is a call of its own. Only
    // the pointer is thread-local: this library's thread-local storage is
    // static, and a program that loads it late (through a factory plug-in)
    // has little of that room to give it.
    static Self& ofThread() {
        thread_local std::unique_ptr<Self> kept;
        if (kept == nullptr) kept = std::make_unique<Self>();
        return *kept;
    }

    // `room` when there is one, else the slot whose turn it is.
    Slot* roomOrNext(Slot* room) {
        if (room != nullptr) return room;
        room = &slots[next];
        next = (next + 1) % kSlots;
        return room;
    }
};
