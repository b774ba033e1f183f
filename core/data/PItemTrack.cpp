#include "PItemTrack.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "PKeptRooms.h"
#include "TQAny.h"
#include "TQSequentialCollection.h"
#include "TQSequentialIterator.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define VLO_TRACK_POISON(room, bytes) ASAN_POISON_MEMORY_REGION(room, bytes)
#define VLO_TRACK_UNPOISON(room, bytes) ASAN_UNPOISON_MEMORY_REGION(room, bytes)
#else
#define VLO_TRACK_POISON(room, bytes) ((void)(room), (void)(bytes))
#define VLO_TRACK_UNPOISON(room, bytes) ((void)(room), (void)(bytes))
#endif

namespace {

// A run of room that one tracker hands out in order: records from the
// front, side by side, and their keys' texts from the back, so that a walk
// over the records reads nothing of the keys. The block counts the records
// alive in it. While its tracker lives, the tracker holds the block: when
// its records are all gone it starts again from both ends, and the
// tracker's next records take its room before any new block's, so that a
// collection recorded and cleared over and over keeps using the same
// memory and a connector clearing thousands of records frees none of it
// one block at a time (not under AddressSanitizer, which is to see every
// read of a freed record). A block goes back to the heap when it is empty
// and its tracker is gone or has cleared itself.
struct PTrackBlock {
    std::uint32_t capacity;  // bytes of room after the header
    std::uint32_t front;     // the records take the bytes before this
    std::uint32_t back;      // the keys take the bytes from this on
    std::uint32_t alive;     // records in the block
    bool held;               // its tracker holds it
    void* heap;              // the heap block the block lies in
};

constexpr std::size_t kRoomAlign = 64;
constexpr std::size_t kHeader = (sizeof(PTrackBlock) + kRoomAlign - 1) / kRoomAlign * kRoomAlign;
constexpr std::size_t kRoom = (sizeof(PItemTrack) + alignof(PItemTrack) - 1) / alignof(PItemTrack) * alignof(PItemTrack);
// Records stay whole within a cache line.
static_assert(kRoomAlign % kRoom == 0);
// A tracker of a few records takes little; one of thousands gets blocks of
// this size. A key too long for a block of its size gets a block that
// holds it with its record.
constexpr std::uint32_t kFirstBytes = 256;
constexpr std::uint32_t kMostBytes = 32768;
// The longest key a record takes; nothing near it is a pid text.
constexpr std::size_t kLongestKey = 0x3fffffff;

char* _roomAt(PTrackBlock* block, std::uint32_t offset) {
    return reinterpret_cast<char*>(block) + kHeader + offset;
}

// The block is aligned within plain heap room a little larger: an aligned
// allocation passes by the thread's cache of freed blocks and splits a
// block of the shared heap each time, some thirty times the work, and
// every collection with change tracking (each document's parts) makes one.
constexpr std::size_t kHeapAlign = alignof(std::max_align_t);
constexpr std::size_t kSlack = kRoomAlign > kHeapAlign ? kRoomAlign - kHeapAlign : 0;

// Every part list and child collection that records a change takes a first
// block, and frees it with the collection: the thread keeps their rooms for
// the next ones.
constexpr std::size_t kFirstBlockBytes = kHeader + kFirstBytes + kSlack;
using KeptFirstBlocks = PKeptRooms<kFirstBlockBytes, 64>;

PTrackBlock* _newBlock(std::uint32_t capacity) {
    void* heap = capacity == kFirstBytes ? KeptFirstBlocks::take(kFirstBlockBytes)
                                         : ::operator new(kHeader + capacity + kSlack);
    const auto at = (reinterpret_cast<std::uintptr_t>(heap) + kRoomAlign - 1) & ~(std::uintptr_t{kRoomAlign} - 1);
    auto* block = new (reinterpret_cast<void*>(at)) PTrackBlock{capacity, 0, capacity, 0, true, heap};
    VLO_TRACK_POISON(_roomAt(block, 0), capacity);
    return block;
}

void _freeBlock(PTrackBlock* block) {
    void* heap = block->heap;
    const bool first = block->capacity == kFirstBytes;
    block->~PTrackBlock();
    if (first) KeptFirstBlocks::give(heap, kFirstBlockBytes);
    else ::operator delete(heap);
}

// The tracker lets go of a block: freed now when empty, else by the
// deletion of its last record.
void _dropBlock(PTrackBlock* block) {
    block->held = false;
    if (block->alive == 0) _freeBlock(block);
}

void _empty(PTrackBlock* block) {
    block->front = 0;
    block->back = block->capacity;
}

}  // namespace

PItemTrack::PItemTrack(const char* key, char action, void* object)
    : _key(nullptr), _keyLength(0), _cell(0), _object(object), _action(action) {
    const char* text = key ? key : "";
    const std::size_t length = __builtin_strlen(text);
    if (length > kLongestKey) throw std::bad_alloc();
    char* copy = new char[length + 1];
    __builtin_memcpy(copy, text, length + 1);
    _key = copy;
    _keyLength = static_cast<std::uint32_t>(length);
}

PItemTrack::~PItemTrack() {
    if (_cell == 0) delete[] _key;
}

void* PItemTrack::operator new(std::size_t bytes) { return ::operator new(bytes); }

void PItemTrack::operator delete(void* room) noexcept { ::operator delete(room); }

void PItemTrack::operator delete(PItemTrack* track, std::destroying_delete_t) {
    const std::uint32_t cell = track->_cell;
    if (cell == 0) {
        track->~PItemTrack();
        ::operator delete(static_cast<void*>(track));
        return;
    }
    // A record of a block holds nothing of its own: its key's text goes
    // with the block.
    VLO_TRACK_POISON(track->_key, track->_keyLength + 1);
    track->~PItemTrack();
    auto* block = reinterpret_cast<PTrackBlock*>(reinterpret_cast<char*>(track) - cell);
    VLO_TRACK_POISON(track, kRoom);
    if (--block->alive != 0) return;
    if (!block->held) {
        _freeBlock(block);
        return;
    }
    _empty(block);
}

namespace {

PItemTrack* _recordOf(const TQAny* element) {
    if (element == nullptr || element->typeCode() != TQAny::tc_voidptr) return nullptr;
    return static_cast<PItemTrack*>(element->value());
}

}  // namespace

PItemTracker::PItemTracker(PDestroy destroyCopy)
    : _list(nullptr),
      _block(nullptr),
      _blocks(),
      _tracking(1),
      _added(0),
      _removed(0),
      _destroyCopy(destroyCopy) {}

// A record a connector took out of the list and still holds keeps its
// block until it is deleted.
PItemTracker::~PItemTracker() {
    clear();
    delete _list;
    _releaseBlocks(false);
}

// A tracker that holds one block holds it as the block new records come
// from alone, with no list of blocks: most trackers never need a second,
// and the list's array was a heap block of its own for each of them. The
// blocks it holds are the list's when the list holds any.
namespace {

struct HeldBlocks {
    void* const* first;
    std::size_t count;
    void* const* begin() const { return first; }
    void* const* end() const { return first + count; }
};

HeldBlocks heldBlocks(const std::vector<void*>& blocks, void* const& current) {
    if (!blocks.empty()) return {blocks.data(), blocks.size()};
    return {&current, current != nullptr ? 1u : 0u};
}

}  // namespace

// Lets go of the blocks, or of all but the one new records are made in,
// which is then held alone.
void PItemTracker::_releaseBlocks(bool keepCurrent) {
    for (void* held : heldBlocks(_blocks, _block))
        if (!keepCurrent || held != _block) _dropBlock(static_cast<PTrackBlock*>(held));
    _blocks.clear();
    if (!keepCurrent) _block = nullptr;
}

PItemTrack* PItemTracker::_newRecord(const TQString& key, char action, void* object) {
    // The key is the text before the first NUL, as a record made on its
    // own takes it.
    const char* text = key;
    const std::size_t length = __builtin_strlen(text);
    if (length > kLongestKey) throw std::bad_alloc();
    const std::size_t needs = kRoom + length + 1;
    auto* block = static_cast<PTrackBlock*>(_block);
    if (block == nullptr || block->back - block->front < needs) {
        PTrackBlock* next = nullptr;
        // An emptied block of the tracker's own first.
        for (std::size_t i = _blocks.size(); i-- > 0 && next == nullptr;) {
            auto* held = static_cast<PTrackBlock*>(_blocks[i]);
            if (held != block && held->alive == 0 && held->capacity >= needs) next = held;
        }
        if (next != nullptr) _empty(next);
        if (next == nullptr) {
            std::size_t capacity = block == nullptr ? kFirstBytes : std::min(block->capacity * 2, kMostBytes);
            if (capacity < needs) capacity = (needs + kRoomAlign - 1) / kRoomAlign * kRoomAlign;
            if (block == nullptr) {
                next = _newBlock(static_cast<std::uint32_t>(capacity));
            } else {
                // Room first, so that the block made next is never lost; a
                // block held alone goes into the list before the second.
                const std::size_t held = _blocks.empty() ? 2 : _blocks.size() + 1;
                if (held > _blocks.capacity()) _blocks.reserve(2 * _blocks.size() + 4);
                if (_blocks.empty()) _blocks.push_back(block);
                next = _newBlock(static_cast<std::uint32_t>(capacity));
                _blocks.push_back(next);
            }
        }
        _block = block = next;
    }
    char* room = _roomAt(block, block->front);
    block->front += kRoom;
    block->back -= static_cast<std::uint32_t>(length + 1);
    char* keyRoom = _roomAt(block, block->back);
    VLO_TRACK_UNPOISON(room, kRoom);
    VLO_TRACK_UNPOISON(keyRoom, length + 1);
    __builtin_memcpy(keyRoom, text, length + 1);
    ++block->alive;
    return new (room) PItemTrack(keyRoom, static_cast<std::uint32_t>(length), action, object,
                                 static_cast<std::uint32_t>(room - reinterpret_cast<char*>(block)));
}

void PItemTracker::_lowerCount(char action) {
    if (action == 'a') --_added;
    else if (action == 'r') --_removed;
}

// The list is made with the first record, or when a caller asks for it:
// most collections that track (a document's parts read back, its child
// components) never record one, and each was made a list and freed it.
TQSequentialCollection& PItemTracker::_records() {
    if (_list == nullptr) _list = new TQSequentialCollection();
    return *_list;
}

void PItemTracker::record(void* object, const TQString& key, char action,
                          const std::function<void*()>& makeCopy) {
    TQSequentialIterator it(_records());
    while (TQAny* element = it.next()) {
        PItemTrack* track = _recordOf(element);
        if (track == nullptr || track->getObject() != object) continue;
        // A removal record's object is a copy, so meeting it again means the
        // copy itself comes back: both changes cancel, and so do an addition
        // and the removal of the same object.
        if (track->getAction() != action) {
            _list->removeElementAt(it);
            _lowerCount(track->getAction());
            delete track;
        }
        return;
    }
    void* held = object;
    std::unique_ptr<void, PDestroy> copy(nullptr, _destroyCopy);
    if (action == 'r') {
        copy.reset(makeCopy());
        held = copy.get();
    }
    std::unique_ptr<PItemTrack> track(_newRecord(key, action, held));
    _list->addElement(TQAny(static_cast<void*>(track.get())));
    track.release();
    copy.release();
    if (action == 'a') ++_added;
    else ++_removed;
}

void PItemTracker::forget(void* object) {
    if (object == nullptr || _list == nullptr) return;
    TQSequentialIterator it(*_list);
    it.next();
    while (TQAny* element = it.at()) {
        PItemTrack* track = _recordOf(element);
        if (track && track->getObject() == object) {
            _list->removeElementAt(it);
            _lowerCount(track->getAction());
            delete track;
        } else {
            it.next();
        }
    }
}

// Built from the records themselves rather than the counts: a connector
// may have taken records out of the list on its own.
// Counted first, then filled: the array is the only room taken, and every
// document sent lists its parts' additions.
// The objects of the usual few records are gathered on the stack in the
// counting walk, so that only a longer list is walked twice.
void** PItemTracker::list(char action, long& count) const {
    std::size_t found = 0;
    constexpr std::size_t kFew = 8;
    void* few[kFew];
    if (_list != nullptr && _list->_cardinality != 0) {
        TQSequentialIterator it(*_list);
        while (TQAny* element = it.next()) {
            PItemTrack* track = _recordOf(element);
            if (track && track->getAction() == action) {
                if (found < kFew) few[found] = track->getObject();
                ++found;
            }
        }
    }
    count = static_cast<long>(found);
    if (found == 0) return nullptr;
    void** out = new void*[found];
    if (found <= kFew) {
        std::copy(few, few + found, out);
        return out;
    }
    std::size_t k = 0;
    TQSequentialIterator it(*_list);
    while (TQAny* element = it.next()) {
        PItemTrack* track = _recordOf(element);
        if (track && track->getAction() == action && k < found) out[k++] = track->getObject();
    }
    return out;
}

void PItemTracker::clear() {
    // Most trackers cleared hold no record (every collection clears its
    // tracker as it goes): no walk is made over an empty list, nor over
    // one never made.
    if (_list != nullptr && _list->_cardinality != 0) {
        TQSequentialIterator it(*_list);
        while (TQAny* element = it.next()) {
            PItemTrack* track = _recordOf(element);
            if (track) {
                if (track->getAction() == 'r' && track->getObject()) _destroyCopy(track->getObject());
                delete track;
            }
            element->setNull();
        }
    }
    if (_list != nullptr) _list->removeAllElements();
    _added = 0;
    _removed = 0;
    _releaseBlocks(true);
}

// Records leave the list through the tracker or a connector thinning it,
// and enter it only through `record`: a removal in the list is counted in
// `_removed` until the tracker drops it, so with none counted every record
// in the list is an addition. The records alive in the blocks are then the
// list's own when they are as many as its elements.
bool PItemTracker::dropAdditions() {
    if (_removed != 0) return false;
    // The list, and the block of cells it empties into its spare ones, are
    // asked for while the headers are on their way, not after them: the
    // three lie apart on the heap.
    if (_list != nullptr) __builtin_prefetch(_list, 1);
    const HeldBlocks blocks = heldBlocks(_blocks, _block);
    for (void* held : blocks) __builtin_prefetch(held, 1);
    if (_list != nullptr && _list->_newest != nullptr) __builtin_prefetch(_list->_newest, 1);
    unsigned long alive = 0;
    for (void* held : blocks) alive += static_cast<PTrackBlock*>(held)->alive;
    if (alive != (_list != nullptr ? _list->cardinality() : 0)) return false;
    for (void* held : blocks) {
        auto* block = static_cast<PTrackBlock*>(held);
        block->alive = 0;
        _empty(block);
        VLO_TRACK_POISON(_roomAt(block, 0), block->capacity);
    }
    // The list's elements are the bare pointers `record` put there.
    if (_list != nullptr) _list->_emptyKeepingRoom(true);
    _added = 0;
    return true;
}

tqCollection* PItemTracker::records() { return &_records(); }
