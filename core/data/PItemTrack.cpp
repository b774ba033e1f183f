#include "PItemTrack.h"

#include <memory>
#include <vector>

#include "TQAny.h"
#include "TQSequentialCollection.h"
#include "TQSequentialIterator.h"

PItemTrack::PItemTrack(const char* key, char action, void* object) : _key(key), _action(action), _object(object) {}

PItemTrack::~PItemTrack() = default;

namespace {

PItemTrack* _recordOf(const TQAny* element) {
    if (element == nullptr || element->typeCode() != TQAny::tc_voidptr) return nullptr;
    return static_cast<PItemTrack*>(element->value());
}

}  // namespace

PItemTracker::PItemTracker(PDestroy destroyCopy)
    : _list(new TQSequentialCollection()), _tracking(1), _added(0), _removed(0), _destroyCopy(destroyCopy) {}

PItemTracker::~PItemTracker() {
    clear();
    delete _list;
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
    auto track = std::make_unique<PItemTrack>(key, action, held);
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
