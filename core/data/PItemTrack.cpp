#include "PItemTrack.h"

#include <algorithm>
#include <memory>
#include <vector>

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

// A run of record rooms that one tracker hands out in order. The block
// counts the records alive in it; it goes back to the heap when none is
// left and its tracker has moved on to another block or is gone. A block
// whose records are all gone while its tracker still uses it starts again
// from its first room, so that a collection recorded and cleared over and
// over keeps using the same memory (not under AddressSanitizer, which is
// to see every read of a freed record).
struct PTrackBlock {
    std::uint32_t capacity;  // rooms
    std::uint32_t used;      // rooms handed out so far
    std::uint32_t alive;     // records in the block
    bool current;            // its tracker still hands out rooms from it
};

constexpr std::size_t kRoomAlign = 64;
constexpr std::size_t kHeader = (sizeof(PTrackBlock) + kRoomAlign - 1) / kRoomAlign * kRoomAlign;
constexpr std::size_t kRoom = (sizeof(PItemTrack) + alignof(PItemTrack) - 1) / alignof(PItemTrack) * alignof(PItemTrack);
// A tracker of a few records takes little; one of thousands gets blocks of
// this many rooms.
constexpr std::uint32_t kFirstRooms = 4;
constexpr std::uint32_t kMostRooms = 512;

char* _roomAt(PTrackBlock* block, std::uint32_t index) {
    return reinterpret_cast<char*>(block) + kHeader + index * kRoom;
}

PTrackBlock* _newBlock(std::uint32_t capacity) {
    void* memory = ::operator new(kHeader + capacity * kRoom, std::align_val_t(kRoomAlign));
    auto* block = new (memory) PTrackBlock{capacity, 0, 0, true};
    VLO_TRACK_POISON(_roomAt(block, 0), capacity * kRoom);
    return block;
}

void _freeBlock(PTrackBlock* block) {
    block->~PTrackBlock();
    ::operator delete(static_cast<void*>(block), std::align_val_t(kRoomAlign));
}

// The tracker lets go of its block: freed now when empty, else by the
// deletion of its last record.
void _dropBlock(PTrackBlock* block) {
    if (block == nullptr) return;
    block->current = false;
    if (block->alive == 0) _freeBlock(block);
}

}  // namespace

PItemTrack::PItemTrack(const char* key, char action, void* object)
    : _key(key), _action(action), _cell(0), _object(object) {}

PItemTrack::~PItemTrack() = default;

void* PItemTrack::operator new(std::size_t bytes) { return ::operator new(bytes); }

void PItemTrack::operator delete(void* room) noexcept { ::operator delete(room); }

void PItemTrack::operator delete(PItemTrack* track, std::destroying_delete_t) {
    const std::uint32_t cell = track->_cell;
    track->~PItemTrack();
    if (cell == 0) {
        ::operator delete(static_cast<void*>(track));
        return;
    }
    auto* block = reinterpret_cast<PTrackBlock*>(reinterpret_cast<char*>(track) - cell);
    VLO_TRACK_POISON(track, kRoom);
    if (--block->alive != 0) return;
    if (!block->current) {
        _freeBlock(block);
        return;
    }
#if !defined(__SANITIZE_ADDRESS__)
    block->used = 0;
#endif
}

namespace {

PItemTrack* _recordOf(const TQAny* element) {
    if (element == nullptr || element->typeCode() != TQAny::tc_voidptr) return nullptr;
    return static_cast<PItemTrack*>(element->value());
}

}  // namespace

PItemTracker::PItemTracker(PDestroy destroyCopy)
    : _list(new TQSequentialCollection()),
      _block(nullptr),
      _tracking(1),
      _added(0),
      _removed(0),
      _destroyCopy(destroyCopy) {}

// A record a connector took out of the list and still holds keeps its
// block until it is deleted.
PItemTracker::~PItemTracker() {
    clear();
    delete _list;
    _dropBlock(static_cast<PTrackBlock*>(_block));
}

PItemTrack* PItemTracker::_newRecord(const TQString& key, char action, void* object) {
    auto* block = static_cast<PTrackBlock*>(_block);
    if (block == nullptr || block->used == block->capacity) {
        const std::uint32_t capacity = block == nullptr ? kFirstRooms : std::min(block->capacity * 2, kMostRooms);
        PTrackBlock* fresh = _newBlock(capacity);
        _dropBlock(block);
        _block = block = fresh;
    }
    char* room = _roomAt(block, block->used);
    VLO_TRACK_UNPOISON(room, kRoom);
    PItemTrack* track;
    try {
        track = new (room) PItemTrack(key, action, object);
    } catch (...) {
        VLO_TRACK_POISON(room, kRoom);
        throw;
    }
    track->_cell = static_cast<std::uint32_t>(room - reinterpret_cast<char*>(block));
    ++block->used;
    ++block->alive;
    return track;
}

void PItemTracker::_lowerCount(char action) {
    if (action == 'a') --_added;
    else if (action == 'r') --_removed;
}

void PItemTracker::record(void* object, const TQString& key, char action,
                          const std::function<void*()>& makeCopy) {
    TQSequentialIterator it(*_list);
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
    if (object == nullptr) return;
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
void** PItemTracker::list(char action, long& count) const {
    std::vector<void*> objects;
    TQSequentialIterator it(*_list);
    while (TQAny* element = it.next()) {
        PItemTrack* track = _recordOf(element);
        if (track && track->getAction() == action) objects.push_back(track->getObject());
    }
    count = static_cast<long>(objects.size());
    if (objects.empty()) return nullptr;
    void** out = new void*[objects.size()];
    for (size_t k = 0; k < objects.size(); ++k) out[k] = objects[k];
    return out;
}

void PItemTracker::clear() {
    TQSequentialIterator it(*_list);
    while (TQAny* element = it.next()) {
        PItemTrack* track = _recordOf(element);
        if (track) {
            if (track->getAction() == 'r' && track->getObject()) _destroyCopy(track->getObject());
            delete track;
        }
        element->setNull();
    }
    _list->removeAllElements();
    _added = 0;
    _removed = 0;
}

tqCollection* PItemTracker::records() { return _list; }
