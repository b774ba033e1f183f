#pragma once
// The memory of objects that a thread freed, kept for the next ones of the
// same size that the thread makes. Data objects, the values their items
// hold and the definitions a cache copies out are made and freed in great
// numbers, and each went through the heap twice, at a cost of several times
// the work done with it. A thread keeps up to `MostKept` freed rooms of
// `Size` bytes and hands out the latest first, while it is still in the
// processor's cache; a room of another size (a derived class), and every
// room under AddressSanitizer, which must see each object freed to find
// reads after the free, take the heap as before. A room is a plain block of
// the global heap, so an object made in one may be freed to the heap and
// the other way round. For a class's own operator new and delete, or for
// the owner of values of one class, in one source file each.
//
// A thread that ends leaves what it kept to the process, up to the same
// bound, and the next thread that runs out of rooms of its own takes them
// all: a callback thread lives for one query, and the rooms of a block of
// rows went back to the heap at every thread's end, which gave their pages
// back to the system only for the next thread to fault them in again.
#include <atomic>
#include <cstddef>
#include <mutex>
#include <new>

template <std::size_t Size, unsigned MostKept>
class PKeptRooms {
public:
    // A kept room of `Size` bytes, or null when the thread keeps none.
    static void* tryTake() noexcept {
        Rooms& kept = _rooms;
        void* room = kept.head;
        if (room != nullptr) {
            kept.head = *static_cast<void**>(room);
            --kept.count;
        }
        return room;
    }

    // A room of `bytes`: a kept one when there is one of that size, else
    // the heap's.
    static void* take(std::size_t bytes) {
        if (bytes == Size) {
            if (void* room = tryTake()) return room;
            if (void* room = _takeLeft()) return room;
        }
        return ::operator new(bytes);
    }

    static void give(void* room, std::size_t bytes) noexcept {
        if (room == nullptr) return;
        Rooms& kept = _rooms;
        if (bytes != Size || kept.count >= kMostKept || kept.closing) {
            ::operator delete(room);
            return;
        }
        if (!kept.registered) {
            kept.registered = true;
            _closeAtThreadEnd();
        }
        *static_cast<void**>(room) = kept.head;
        kept.head = room;
        ++kept.count;
    }

    // How many rooms the calling thread keeps now.
    static unsigned keptCount() { return _rooms.count; }

private:
#if defined(__SANITIZE_ADDRESS__)
    static constexpr unsigned kMostKept = 0;
#else
    static constexpr unsigned kMostKept = MostKept;
#endif
    static_assert(Size >= sizeof(void*), "a kept room holds the link to the next");

    struct Rooms {
        void* head;  // linked through each room's first word
        unsigned count;
        bool closing;  // set once the thread's end has handed the list on
        bool registered;
    };
    // Constant-initialised and trivially destroyed, so every access is cheap
    // and stays valid while the thread ends; in static TLS, as the string
    // pool's thread binding is, so that it is one load off the thread
    // pointer rather than a call.
    static inline constinit thread_local Rooms _rooms __attribute__((tls_model("initial-exec"))) = {nullptr, 0, false, false};

    // The rooms of threads that ended, for the next thread that has none.
    // Never freed: a thread may end while the process exits.
    struct Left {
        std::mutex mutex;
        void* head = nullptr;  // linked like a thread's rooms
        unsigned count = 0;
        std::atomic<unsigned> shown{0};  // count, read without the lock
    };
    static Left& _left() {
        static Left* left = new Left();
        return *left;
    }

    // The rooms that ended threads left, taken over by this thread when it
    // keeps none and does not end; one of them, or null when none were left.
    [[gnu::noinline]] static void* _takeLeft() {
        Rooms& kept = _rooms;
        if (kMostKept == 0 || kept.closing) return nullptr;
        Left& left = _left();
        if (left.shown.load(std::memory_order_relaxed) == 0) return nullptr;
        void* head;
        unsigned count;
        {
            std::lock_guard<std::mutex> lock(left.mutex);
            head = left.head;
            count = left.count;
            left.head = nullptr;
            left.count = 0;
            left.shown.store(0, std::memory_order_relaxed);
        }
        if (head == nullptr) return nullptr;
        if (!kept.registered) {
            kept.registered = true;
            _closeAtThreadEnd();
        }
        kept.head = *static_cast<void**>(head);
        kept.count = count - 1;
        return head;
    }

    // Leaves what the thread kept when it ends to the next thread, as far
    // as the bound allows, the rest to the heap; rooms given after that go
    // straight back to the heap.
    struct Closer {
        ~Closer() {
            _rooms.closing = true;
            Left& left = _left();
            std::lock_guard<std::mutex> lock(left.mutex);
            // Nearly always the last thread's rooms were taken by this one,
            // so none are left: the list goes over whole, within the bound
            // as every thread's is, without a walk that read the link of
            // each room, long gone from the cache.
            if (left.head == nullptr) {
                left.head = _rooms.head;
                left.count = _rooms.count;
                _rooms.head = nullptr;
            }
            while (_rooms.head != nullptr) {
                void* next = *static_cast<void**>(_rooms.head);
                if (left.count < kMostKept) {
                    *static_cast<void**>(_rooms.head) = left.head;
                    left.head = _rooms.head;
                    ++left.count;
                } else {
                    ::operator delete(_rooms.head);
                }
                _rooms.head = next;
            }
            left.shown.store(left.count, std::memory_order_relaxed);
            _rooms.count = 0;
        }
    };
    // Made at the first room the thread keeps, so that it runs at the
    // thread's end.
    static void _closeAtThreadEnd() {
        static thread_local Closer closer;
        (void)closer;
    }
};

// The operators that VLO_KEPT_ROOMS_OPERATORS declares, for `Class` over
// the rooms `Kept` (a PKeptRooms of the class's size), in its source file.
// The no-throw delete runs only when a constructor raises after the
// no-throw new; the size is not known there, so the room goes back to the
// heap.
#define VLO_KEPT_ROOMS_DEFINE(Class, Kept)                                                           \
    [[gnu::hot]] void* Class::operator new(std::size_t bytes) { return Kept::take(bytes); }          \
    [[gnu::hot]] void Class::operator delete(void* object, std::size_t bytes) noexcept {             \
        Kept::give(object, bytes);                                                                   \
    }                                                                                                \
    void* Class::operator new(std::size_t bytes, const std::nothrow_t&) noexcept {                   \
        try {                                                                                        \
            return Class::operator new(bytes);                                                       \
        } catch (...) {                                                                              \
            return nullptr;                                                                          \
        }                                                                                            \
    }                                                                                                \
    void Class::operator delete(void* object, const std::nothrow_t&) noexcept { ::operator delete(object); }
