#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <vector>

#include "TQString.h"
#include "vloexport.h"

class TQSequentialCollection;
class tqCollection;

// One recorded change of a tracked collection: the pid text of the object
// when the change was made, the action ('a' added, 'r' removed) and the
// object: for an addition the element's object itself, for a removal a
// copy made at removal time, so the connector can still delete the stored
// object after the application has dropped the original. Deleting a record
// frees its key, never its object.
//
// A tracker makes its records side by side in blocks of its own, so that a
// connector walking thousands of them reads one run of memory instead of a
// record between every two of the application's objects. The key's text
// lies in the same block, at its far end: a walk that reads the actions
// and deletes the records never reads the keys, and a key goes with its
// block, not through a string heap one at a time. Whoever deletes a
// record, the tracker or a connector thinning the list, gives its room
// back to the block it came from; a record made with plain new, or on the
// stack, holds a copy of its key of its own.
class VLO_EXPORT PItemTrack {
public:
    PItemTrack(const char* key, char action, void* object);
    ~PItemTrack();

    // Out of line, as are the deletions that pair with it: where the
    // compiler saw a heap block given to a destroying delete, it took the
    // two for a mismatch.
    static void* operator new(std::size_t bytes);
    static void* operator new(std::size_t, void* room) noexcept { return room; }
    // Only for a constructor that throws, before there is a record.
    static void operator delete(void* room) noexcept;
    static void operator delete(void*, void*) noexcept {}
    static void operator delete(PItemTrack* track, std::destroying_delete_t);

    char getAction() const { return _action; }
    void* getObject() const { return _object; }
    // A new string with the key's text.
    TQString getKey() const { return TQString(_key, _keyLength); }

private:
    PItemTrack(const PItemTrack&) = delete;
    PItemTrack& operator=(const PItemTrack&) = delete;

    friend class PItemTracker;

    // A record of a tracker's block, whose key text the tracker has put in
    // the block already.
    PItemTrack(const char* keyInBlock, std::uint32_t keyLength, char action, void* object, std::uint32_t cell)
        : _key(keyInBlock), _keyLength(keyLength), _cell(cell), _object(object), _action(action) {}

    // The key's bytes and a NUL after them: in the record's block, or
    // the record's own copy when `_cell` is 0.
    const char* _key;
    std::uint32_t _keyLength;
    // Where the record sits in its tracker's block, in bytes from the
    // block's start; 0 for a record of its own on the heap or the stack.
    std::uint32_t _cell;
    void* _object;
    char _action;
};

// The change tracking that folders, parts, segmented parts, child and link
// collections share: the tracking switch, the ordered list of records (a
// collection of untyped pointers to PItemTrack, which connectors walk and
// may thin out themselves), the counts of added and removed records, and
// the removal copies, which the tracker owns and frees with `destroyCopy`.
//
// Records follow object identity: a change that meets a record of the
// other action for the same object cancels it; the same action again
// changes nothing. A record never outlives the collection's hold on its
// object: `forget` drops the records of an object that leaves or enters
// the collection without being recorded.
class VLO_EXPORT PItemTracker {
public:
    using PDestroy = void (*)(void* object);

    explicit PItemTracker(PDestroy destroyCopy);
    ~PItemTracker();

    int isTracking() const { return _tracking; }
    void setTracking(int on) { _tracking = on; }

    // Records `action` for `object` under `key`. `makeCopy` is called only
    // when a new removal record is needed; when it throws, nothing changes.
    void record(void* object, const TQString& key, char action, const std::function<void*()>& makeCopy);
    // Drops every record whose object is `object`, without freeing it.
    void forget(void* object);
    // The objects of the records of `action`, in record order, as a new
    // array the caller frees with delete[]; null and 0 when there is none.
    void** list(char action, long& count) const;
    // Drops every record, freeing the removal copies; both counts become 0.
    // The blocks the records took go back to the heap, but the one new
    // records are made in.
    void clear();
    // Drops every record at once when all of them are additions, without
    // reading one: the list is emptied keeping its room, the blocks start
    // again and the added count becomes 0. False, with nothing changed,
    // when the list may hold a removal (the tracker has made one it has not
    // dropped), or a record made elsewhere or one the list no longer holds
    // is alive in the tracker's blocks: the caller then walks the records.
    bool dropAdditions();
    tqCollection* records();

    long addedCount() const { return _added; }
    long removedCount() const { return _removed; }

private:
    PItemTracker(const PItemTracker&) = delete;
    PItemTracker& operator=(const PItemTracker&) = delete;

    void _lowerCount(char action);
    PItemTrack* _newRecord(const TQString& key, char action, void* object);
    void _releaseBlocks(bool keepCurrent);
    TQSequentialCollection& _records();

    TQSequentialCollection* _list;   // made with the first record, or when asked for
    void* _block;   // the block new records come from, or null
    // Every block the tracker holds, oldest first, once it holds more than
    // the one in `_block`: side by side, so that a walk over them asks for
    // all their headers at once.
    std::vector<void*> _blocks;
    int _tracking;
    long _added;
    long _removed;
    PDestroy _destroyCopy;
};
