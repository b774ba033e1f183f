#pragma once
#include <functional>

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
class VLO_EXPORT PItemTrack {
public:
    PItemTrack(const char* key, char action, void* object);
    ~PItemTrack();

    char getAction() const { return _action; }
    void* getObject() const { return _object; }
    const TQString& getKey() const { return _key; }

private:
    PItemTrack(const PItemTrack&) = delete;
    PItemTrack& operator=(const PItemTrack&) = delete;

    TQString _key;
    char _action;
    void* _object;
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
    void clear();
    tqCollection* records();

    long addedCount() const { return _added; }
    long removedCount() const { return _removed; }

private:
    PItemTracker(const PItemTracker&) = delete;
    PItemTracker& operator=(const PItemTracker&) = delete;

    void _lowerCount(char action);

    TQSequentialCollection* _list;
    int _tracking;
    long _added;
    long _removed;
    PDestroy _destroyCopy;
};
