/*
 * Turns collection elements into data objects, gives each object one comparable address and a pid
 * text, and runs the edit and member steps of tracked collections on top of that. An element
 * passes through objectOf and identity to a pointer that serves both for duplicate checks and for
 * finding tracker records. PTrackedSteps combines these helpers with callables from the
 * collection: refusals and checks come first, then the record or the server call, then any change
 * to the list. Casts share a small cache per thread, and datastore extensions come from an
 * installed look-up.
 */
#include "PCollectionSupport.h"

#include <cstddef>
#include <memory>
#include <new>
#include <typeinfo>
#include <utility>

#include "PDatastoreCalls.h"
#include "PItemTrack.h"
#include "PThrow.h"
#include "TQAny.h"
#include "TQDDO.h"
#include "TQPid.h"
#include "TQSequentialCollection.h"
#include "TQSequentialIterator.h"
#include "tqCollection.h"
#include "tqDatastoreExt.h"
#include "tqIterator.h"
#include "tqXDO.h"

namespace pcoll {

tqDatastoreExt* extensionFor(tqDatastore* datastore, const char* function, const PThrowSite& site) {
    return pstore::installed().extensionFor(datastore, function, site);
}

tqDataObjectBase* objectOf(const TQAny& element) {
    // The type code is tested first because value() is an untyped pointer and the static_cast
    // checks nothing. Elements of other types, null ones included, give null.
    if (element.typeCode() != TQAny::tc_dobase) return nullptr;
    return static_cast<tqDataObjectBase*>(element.value());
}

int isItem(tqDataObjectBase* object) {
    if (object == nullptr) return 0;
    short kind = object->protocol();
    return kind == 5 || kind == 1 || kind == 13 ? 1 : 0;
}

namespace {

// What a cast of one kind last gave on this thread. The outcome of a cast
// depends only on the object's class and on which of its parts the pointer
// points to, so the same class seen through the same part gives the same
// part again; a cast walks the class tree each time, and collections cast
// every member they compare, track or name.
struct SeenCast {
    // Null until the first cast. An object's type address is never null, so the empty entry
    // matches nothing.
    const std::type_info* type;
    // Bytes from the start of the complete object to the pointer that was cast; to is measured
    // from the same start.
    std::ptrdiff_t from;
    std::ptrdiff_t to;
    // Failures are remembered too; without this flag a failed cast would look like one that
    // succeeded at offset 0.
    bool found;
};

// One entry for each target type and thread, so no lock is needed. Constant initialisation and the
// initial-exec model let it be read without an initialisation check or a call to find it.
template <class T>
constinit thread_local SeenCast seenCast __attribute__((tls_model("initial-exec"))) = {nullptr, 0, 0, false};

// Needs a live, non-null object, since typeid and the cast to void* read its dynamic type.
template <class T>
T* castTo(tqDataObjectBase* object) {
    const std::type_info* type = &typeid(*object);
    char* whole = static_cast<char*>(dynamic_cast<void*>(object));
    // With the complete object at 1000 and the pointer at 1040, from is 40. If T lies at 1016, to
    // is 16, and another object of that class at 5000, seen through the same part, gives 5016
    // without a cast.
    const std::ptrdiff_t from = reinterpret_cast<char*>(object) - whole;
    SeenCast& seen = seenCast<T>;
    if (seen.type == type && seen.from == from) return seen.found ? reinterpret_cast<T*>(whole + seen.to) : nullptr;
    T* cast = dynamic_cast<T*>(object);
    seen = {type, from, cast ? reinterpret_cast<char*>(cast) - whole : 0, cast != nullptr};
    return cast;
}

}  // namespace

tqDataObjectBase* identity(tqDataObjectBase* object) {
    if (object == nullptr || object->protocol() != 13) return object;
    // The two sides of a resource can have different base addresses, so comparing raw pointers
    // could miss a match. If the cast fails, the pointer is returned unchanged.
    TQDDO* side = castTo<TQDDO>(object);
    return side ? static_cast<tqDataObjectBase*>(side) : object;
}

TQString pidText(tqDataObjectBase* object) {
    if (object == nullptr) return TQString();
    // The data side is asked first and its answer is final: when it has no pid the text is empty,
    // even if the object also has a content side.
    if (tqDataObject* data = castTo<tqDataObject>(object)) {
        const TQPid* pid = data->getPidObject();
        return pid ? const_cast<TQPid*>(pid)->pidString() : TQString();
    }
    if (tqXDO* content = castTo<tqXDO>(object)) {
        const TQPid* pid = content->getPidObject();
        return pid ? const_cast<TQPid*>(pid)->pidString() : TQString();
    }
    return TQString();
}

namespace {

template <class T>
void _copyIdentity(T& copy, TQDDOBase& from) {
    copy.setPidObject(from.getPidObject());
    // Property ids run from 1 to the count inclusive; 0 is not a property.
    for (unsigned short id = 1; id <= from.propertyCount(); ++id)
        copy.addProperty(from.getPropertyName(id), from.getProperty(id));
}

}  // namespace

tqDataObjectBase* skeletonOf(tqDataObjectBase* object) {
    if (object == nullptr) return nullptr;
    switch (object->protocol()) {
        case 12:
        case 13: {
            tqXDO* content = dynamic_cast<tqXDO*>(object);
            if (content == nullptr) return nullptr;
            tqXDO* copy = content->cloneSkeleton();
            if (copy == nullptr) return nullptr;
            // The copy of a resource is returned through its TQDDO side, the same side identity
            // picks.
            if (object->protocol() == 13) {
                if (TQDDO* side = dynamic_cast<TQDDO*>(copy)) return side;
            }
            return copy;
        }
        case 5: {
            TQDDO* from = dynamic_cast<TQDDO*>(object);
            if (from == nullptr) return nullptr;
            // The unique_ptr frees the half-filled copy if copying the pid or a property throws;
            // release then hands it to the caller.
            auto copy = std::make_unique<TQDDO>(from->getDatastore(), "", 10);
            _copyIdentity(*copy, *from);
            return copy.release();
        }
        case 1: {
            TQDDOBase* from = dynamic_cast<TQDDOBase*>(object);
            if (from == nullptr) return nullptr;
            auto copy = std::make_unique<TQDDOBase>(static_cast<unsigned short>(10));
            _copyIdentity(*copy, *from);
            return copy.release();
        }
        default:
            return nullptr;
    }
}

// The pointer must have been a tqDataObjectBase* when it became void*: the cast back adjusts
// nothing, so the address of another side of the object would be wrong here.
void destroyDataObject(void* object) { delete static_cast<tqDataObjectBase*>(object); }

void deleteDataObjects(tqCollection& collection) {
    // A new document's child collection, and many a part list, goes empty:
    // no iterator is made to find nothing.
    if (collection.cardinality() == 0) return;
    std::unique_ptr<tqIterator> it(collection.createIterator());
    while (it->more()) {
        TQAny* element = it->next();
        if (element == nullptr) continue;
        if (tqDataObjectBase* object = objectOf(*element)) {
            delete object;
            // Emptied at once, so the element is not left pointing at a deleted object.
            element->setNull();
        }
    }
}

// The text is made where the key lies (an assignment or SetString would
// copy it into a block of the key's own); a key that cannot take it is
// left empty.
void pidTextInto(tqDataObjectBase* object, TQString& key) {
    // From here until one of the constructions below, key is not a live string, so every way out
    // must build one; otherwise its owner would destroy it a second time.
    key.~TQString();
    try {
        new (&key) TQString(pidText(object));
    } catch (...) {
        new (&key) TQString();
        throw;
    }
}

int holds(tqCollection& collection, tqDataObjectBase* object) {
    // A new document's part list is empty when its first part comes: no
    // iterator is made to find nothing.
    if (object == nullptr || collection.cardinality() == 0) return 0;
    tqDataObjectBase* wanted = identity(object);
    std::unique_ptr<tqIterator> it(collection.createIterator());
    while (it->more()) {
        TQAny* element = it->next();
        // Addresses are compared, not pids: two objects with the same pid count as different. An
        // element without a data object gives null, which never equals wanted.
        if (element && identity(objectOf(*element)) == wanted) return 1;
    }
    return 0;
}

void refuseHeld(tqCollection& collection, const TQAny& element, const PThrowSite& site) {
    // An element that holds no data object always passes, as holds answers 0 for null.
    if (holds(collection, objectOf(element))) throwUsageError(306, site);
}

int holdsCollection(TQDDOBase* item, const char* name, tqCollection* collection) {
    unsigned short id = item->dataId(name);
    // Id 0 means that the item has no data item of this name.
    if (id == 0) return 0;
    TQAny value = item->getData(id);
    // The pointer itself is compared, so another collection with equal members does not count.
    return value.typeCode() == TQAny::tc_collection && value.value() == static_cast<void*>(collection) ? 1 : 0;
}

TQString address(const void* pointer) { return TQString(static_cast<long>(reinterpret_cast<intptr_t>(pointer))); }

namespace {

void* _heldObject(const TQAny& element) { return identity(objectOf(element)); }

}  // namespace

// The tracker is kept by reference and must outlive these steps.
PTrackedSteps::PTrackedSteps(PItemTracker& tracker, ObjectOf objectOf, Destroy destroy, Trackable trackable,
                             CopyOf copyOf, RefuseDuplicate refuseDuplicate)
    : _tracker(tracker),
      _objectOf(objectOf),
      _destroy(destroy),
      _check(std::move(trackable)),
      _copyOf(std::move(copyOf)),
      _refuseDuplicate(std::move(refuseDuplicate)) {}

PTrackedSteps PTrackedSteps::_ofDataObjects(PItemTracker& tracker, Trackable trackable, CopyOf copyOf,
                                            RefuseDuplicate refuseDuplicate) {
    // Records are dropped by the pointer _heldObject gives but made under the one trackable gives,
    // so trackable must return the identity as well, or forget would look for a different address.
    return PTrackedSteps(tracker, &_heldObject, &destroyDataObject, std::move(trackable), std::move(copyOf),
                         std::move(refuseDuplicate));
}

void* PTrackedSteps::_trackable(const TQAny& element, TQString& key) const { return _check(element, key); }

void PTrackedSteps::check(const TQAny& element) const {
    // Only the error matters here; the key and the object are thrown away.
    TQString key;
    _trackable(element, key);
}

void PTrackedSteps::record(const TQAny& element, char action) const {
    TQString key;
    void* object = _trackable(element, key);
    // The copy is passed as a callable, so it is made only if the tracker asks for one. The
    // callable refers to these steps and to the object, and can be used only while both exist.
    _tracker.record(object, key, action, [this, object] { return _copyOf(object); });
}

void PTrackedSteps::note(const TQAny& element, char action) const {
    if (_tracker.isTracking()) record(element, action);
    else _tracker.forget(_objectOf(element));
}

void PTrackedSteps::adding(const TQAny& element, const char* function) const {
    _refuseDuplicate(element, function);
    note(element, 'a');
}

bool PTrackedSteps::replacing(const TQAny* old, const TQAny& element, const char* function) const {
    void* before = old ? _objectOf(*old) : nullptr;
    void* after = _objectOf(element);
    // Two elements without objects do not count as the same: null against null goes on, so plain
    // values are still replaced.
    if (before != nullptr && before == after) return false;
    _refuseDuplicate(element, function);
    if (_tracker.isTracking()) {
        // If the new element were checked only after the old one's removal was recorded, a refusal
        // would leave an 'r' record for an element that is still in the list.
        if (old) check(*old);
        check(element);
        if (old) record(*old, 'r');
        record(element, 'a');
    } else {
        _tracker.forget(before);
        _tracker.forget(after);
    }
    return true;
}

void PTrackedSteps::removingAll(TQSequentialCollection& list, bool destroy) const {
    // Read once, so that the checking pass and the recording pass follow the same answer.
    const int tracking = _tracker.isTracking();
    if (tracking) {
        // With three elements of which the last is refused, a single pass would already have
        // recorded two removals, and perhaps deleted their objects, before the error.
        TQSequentialIterator all(list);
        while (TQAny* element = all.next()) check(*element);
    }
    TQSequentialIterator it(list);
    while (TQAny* element = it.next()) {
        void* object = _objectOf(*element);
        // Recording comes before the deletion below, because the key and any removal copy are read
        // from the live object.
        if (tracking) record(*element, 'r');
        else _tracker.forget(object);
        if (destroy && object) {
            _destroy(object);
            element->setNull();
        }
    }
}

void PTrackedSteps::onServer(tqDatastore* datastore, const char* function, const PThrowSite& site,
                             const ServerCall& call) {
    call(*extensionFor(datastore, function, site));
}

void PTrackedSteps::serverAdd(const TQAny& element, tqDatastore* datastore, const char* function,
                              const PThrowSite& site, const ServerCall& call) const {
    // The two names differ in use: site.function is the operation named when a duplicate is
    // refused, while function is what the datastore's extension must support.
    _refuseDuplicate(element, site.function);
    onServer(datastore, function, site, call);
}

void PTrackedSteps::addMember(TQSequentialCollection& list, const TQAny& element, tqDatastore* datastore,
                              const char* function, const PThrowSite& site, const ServerCall& call) const {
    serverAdd(element, datastore, function, site, call);
    // The qualified call goes past the collection's own addElement, which would run the duplicate
    // check and tracking again. An error from the server leaves before this line, with the list
    // unchanged.
    list.TQSequentialCollection::addElement(element);
    _tracker.forget(_objectOf(element));
}

void PTrackedSteps::removeMember(TQSequentialCollection& list, const TQAny& member, const Matches& matches,
                                 tqDatastore* datastore, const char* function, const PThrowSite& site,
                                 const ServerCall& call, bool deleteMatched) const {
    // This iterator stays on the match and later marks the position to remove, so it must not be
    // moved after the search.
    TQSequentialIterator it(list);
    TQAny* found = it.next();
    while (found && !matches(*found)) found = it.next();
    if (found == nullptr) throwUsageError(419, site, "");
    onServer(datastore, function, site, call);
    // Read before the removal, while the element is still in the list.
    void* object = _objectOf(*found);
    list.TQSequentialCollection::removeElementAt(it);
    _tracker.forget(object);
    // When the caller's member holds object A and the match is B, which names the same thing, B is
    // deleted. When both hold A, nothing is deleted, as the caller is still using it.
    if (deleteMatched && object != _objectOf(member)) _destroy(object);
}

}  // namespace pcoll
