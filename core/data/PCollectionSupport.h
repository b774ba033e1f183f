#pragma once
#include <functional>
#include <utility>

#include "PThrow.h"
#include "TQString.h"

class PItemTracker;
class TQAny;
class TQDDOBase;
class TQSequentialCollection;
class tqCollection;
class tqDataObjectBase;
class tqDatastore;
class tqDatastoreExt;

// Helpers that the owning and tracked collections share: reading data
// objects out of elements, their identity and pid text, the skeleton
// copies kept by removal records, the datastore extension behind the
// member operations, and the element and member steps themselves.
// Internal to the core library.
namespace pcoll {

// The data object of a data-object element (type code 16), else null.
tqDataObjectBase* objectOf(const TQAny& element);

// 1 for an item: a TQDDO (protocol 5), a TQDDOBase (1) or a resource (13).
int isItem(tqDataObjectBase* object);

// One address per object: a resource (a TQDDO and a tqXDO in one object) is
// reached through its TQDDO side whichever side an element holds.
tqDataObjectBase* identity(tqDataObjectBase* object);

// The pid text of a data object or content object; empty when a content
// object has no identifier yet.
TQString pidText(tqDataObjectBase* object);
// Makes `key` that pid text, the text written in the key's own place: no
// copy of it is made and freed for every record.
void pidTextInto(tqDataObjectBase* object, TQString& key);

// A new object carrying what deleting `object` on the server needs: for a
// TQDDO (protocol 5) or TQDDOBase (1) a new object of that kind with the
// identifier and the properties, no data items; for a resource (13) or a
// content object (12) its own cloneSkeleton(). Null for other kinds.
tqDataObjectBase* skeletonOf(tqDataObjectBase* object);

// Deletes a data object held as an untyped pointer (removal copies).
void destroyDataObject(void* object);

// Deletes the data objects of all data-object elements of `collection`
// and nulls them; other values stay for the collection to release.
void deleteDataObjects(tqCollection& collection);

// 1 when an element of `collection` holds `object` (by identity).
int holds(tqCollection& collection, tqDataObjectBase* object);

// A collection that deletes its data objects holds each at most once, or it
// would delete one twice: TQUsageError 306 at `site` when `collection`
// holds the element's object already.
void refuseHeld(tqCollection& collection, const TQAny& element, const PThrowSite& site);

// The datastore's "DATASTORE_EXTENSION" when it implements `function`;
// otherwise TQUsageError 459 at `location`. A datastore that has no such
// extension counts as not supporting the function. The look-up is the
// datastore's, which installs it (datastore/PCollectionSupport_datastore.cpp).
tqDatastoreExt* extensionFor(tqDatastore* datastore, const char* function, const PThrowSite& site);

// The data item `name` of `item` holds `collection` itself.
int holdsCollection(TQDDOBase* item, const char* name, tqCollection* collection);

// An address in decimal, as trace lines show it.
TQString address(const void* pointer);

// The element and member steps that the tracked collections (folders,
// parts, segmented parts, child and link collections) take alike; the
// collection says how it reads its elements. The steps keep the order that
// lets a refused or failed operation leave neither a record nor a change:
// everything is checked first, the server is called next, and only then do
// the collection and its records change. Made for one operation.
class PTrackedSteps {
public:
    // The object whose records follow an element (a data object's identity,
    // a link); null when the element holds none.
    using ObjectOf = void* (*)(const TQAny& element);
    // Deletes an object the collection owns.
    using Destroy = void (*)(void* object);
    // The object to record for an element, its record key set in `key`;
    // the collection's own error when tracking cannot take the element.
    using Trackable = std::function<void*(const TQAny& element, TQString& key)>;
    // A new removal copy of a recorded object, which the tracker then owns.
    using CopyOf = std::function<void*(void* object)>;
    // TQUsageError 306 at `function` when the collection holds the
    // element's object already.
    using RefuseDuplicate = std::function<void(const TQAny& element, const char* function)>;
    // What a member operation asks of the server.
    using ServerCall = std::function<void(tqDatastoreExt& server)>;
    // Whether an element is the one a removeMember looks for.
    using Matches = std::function<bool(const TQAny& element)>;

    PTrackedSteps(PItemTracker& tracker, ObjectOf objectOf, Destroy destroy, Trackable trackable, CopyOf copyOf,
                  RefuseDuplicate refuseDuplicate);

    // The steps of a collection of data objects: elements are followed by
    // identity and recorded under their pid text; `trackable` answers the
    // identity of an element's object or raises the collection's error.
    // The two are taken as the callables they are, not as std::function:
    // wrapped around a std::function, the steps' own callables outgrew the
    // room a std::function keeps within itself and took two heap blocks
    // each time a collection made its steps, for every part added.
    template <typename TrackableObject, typename CopyObject>
    static PTrackedSteps ofDataObjects(PItemTracker& tracker, TrackableObject trackable, CopyObject copyOf,
                                       RefuseDuplicate refuseDuplicate) {
        return _ofDataObjects(
            tracker,
            [trackable](const TQAny& element, TQString& key) -> void* {
                tqDataObjectBase* object = trackable(element);
                pidTextInto(object, key);
                return object;
            },
            [copyOf](void* object) -> void* { return copyOf(static_cast<tqDataObjectBase*>(object)); },
            std::move(refuseDuplicate));
    }

    // Raises the collection's error unless tracking can take the element.
    void check(const TQAny& element) const;
    // Records the element's change ('a' added, 'r' removed).
    void record(const TQAny& element, char action) const;
    // While tracking, records the change; otherwise the records of the
    // element's object go, as it enters or leaves unrecorded.
    void note(const TQAny& element, char action) const;
    // addElement and insertElementAt: refused when held already, then noted
    // as added.
    void adding(const TQAny& element, const char* function) const;
    // replaceElementAt, before the collection changes: false when the
    // element holds the very object `old` holds, and nothing is to be done.
    // `old` is null for an empty slot. While tracking, both elements are
    // checked before either change is recorded, so a refused element leaves
    // no removal behind.
    bool replacing(const TQAny* old, const TQAny& element, const char* function) const;
    // removeAllElements, before the list is emptied: every element is
    // checked before any removal is recorded; then each is noted as removed
    // and, when `destroy`, its object deleted and the element emptied.
    void removingAll(TQSequentialCollection& list, bool destroy) const;

    // The server part of a member operation: the extension of `datastore`
    // that implements `function` (TQUsageError 459 at `site` otherwise)
    // carries out `call`.
    static void onServer(tqDatastore* datastore, const char* function, const PThrowSite& site,
                         const ServerCall& call);
    // addMember up to the server: a held object is refused (306 at `site`),
    // then the server adds it.
    void serverAdd(const TQAny& element, tqDatastore* datastore, const char* function, const PThrowSite& site,
                   const ServerCall& call) const;
    // addMember of a list whose member operations record nothing: the
    // server adds the element first, then the list, and the records of its
    // object go.
    void addMember(TQSequentialCollection& list, const TQAny& element, tqDatastore* datastore, const char* function,
                   const PThrowSite& site, const ServerCall& call) const;
    // removeMember of such a list: the first element `matches` picks
    // (TQUsageError 419 at `site` when none), the server removal, and only
    // then does the element leave the list, its object's records with it.
    // Only a list that owns its members (`deleteMatched`, a folder) deletes
    // the object of an element matched by what it names rather than by
    // identity; the others hand it back to whoever holds it.
    void removeMember(TQSequentialCollection& list, const TQAny& member, const Matches& matches,
                      tqDatastore* datastore, const char* function, const PThrowSite& site,
                      const ServerCall& call, bool deleteMatched) const;

private:
    static PTrackedSteps _ofDataObjects(PItemTracker& tracker, Trackable trackable, CopyOf copyOf,
                                        RefuseDuplicate refuseDuplicate);
    void* _trackable(const TQAny& element, TQString& key) const;

    PItemTracker& _tracker;
    ObjectOf _objectOf;
    Destroy _destroy;
    Trackable _check;
    CopyOf _copyOf;
    RefuseDuplicate _refuseDuplicate;
};

}  // namespace pcoll

// The element edits of a collection that records its changes for the server
// through its `_steps()`: each edit is checked and recorded before the
// sequential collection changes, and an iterator is checked first, so that
// a refused insertion leaves no record. The class writes its own
// removeAllElements.
#define VLO_TRACKED_COLLECTION_EDITS(Class)                                                \
    void Class::addElement(const TQAny& element) {                                         \
        _steps().adding(element, #Class "::addElement");                                   \
        TQSequentialCollection::addElement(element);                                       \
    }                                                                                      \
    void Class::insertElementAt(const TQAny& element, tqIterator& where) {                 \
        _nodeAt(where, "TQSequentialCollection::insertElementAt");                         \
        _steps().adding(element, #Class "::insertElementAt");                              \
        TQSequentialCollection::insertElementAt(element, where);                           \
    }                                                                                      \
    void Class::replaceElementAt(const TQAny& element, tqIterator& where) {                \
        TQAny* old = _nodeAt(where, "TQSequentialCollection::replaceElementAt")->value;    \
        if (_steps().replacing(old, element, #Class "::replaceElementAt"))                 \
            TQSequentialCollection::replaceElementAt(element, where);                      \
    }                                                                                      \
    void Class::removeElementAt(tqIterator& where) {                                       \
        _steps().note(*_nodeAt(where, "TQSequentialCollection::removeElementAt")->value, 'r'); \
        TQSequentialCollection::removeElementAt(where);                                    \
    }
