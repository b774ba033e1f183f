// The datastore definition's own helpers over collections and keyed maps of
// definitions.
#include <memory>

#include "PDefCollectionKYT.h"
#include "PKeyCollection.h"
#include "PVector.h"
#include "TQAny.h"
#include "TQDatastoreDefKYT.h"
#include "TQString.h"
#include "tqAttrDef.h"
#include "tqAttrGroupDef.h"
#include "tqCollection.h"
#include "tqEntityDef.h"

namespace {

// Works for any element type with getName(). Names are compared with isSameName, the class's own
// rule, not with plain equality. A null list or object contains nothing.
template <class T>
int containsNamed(tqCollection* list, T* object) {
    if (list == nullptr || object == nullptr) return 0;
    const TQString name = object->getName();
    int found = 0;
    PDefCollectionKYT::forEach<T>(list, [&](T* element) {
        // The callback returns nothing and so cannot end the walk; testing found first skips the
        // comparison after a hit.
        if (found == 0 && TQDatastoreDefKYT::isSameName(element->getName(), name)) found = 1;
    });
    return found;
}

// Frees the elements but not the list, which afterwards holds dangling pointers: the caller may
// delete it but must not read its elements.
template <class T>
void deleteObjects(tqCollection* list) {
    if (list == nullptr || list->cardinality() == 0) return;
    PDefCollectionKYT::forEach<T>(list, [](T* element) { delete element; });
}

}  // namespace

int TQDatastoreDefKYT::containsAttrGroupNamed(tqCollection* groups, tqAttrGroupDef* group) {
    return containsNamed(groups, group);
}

int TQDatastoreDefKYT::containsAttrNamed(tqCollection* attrs, tqAttrDef* attr) { return containsNamed(attrs, attr); }

TQAny TQDatastoreDefKYT::findTextByName(PKeyStringCollection* map, const char* name) {
    // An empty TQAny stands for not found, and also for a key stored without a text.
    if (map == nullptr || name == nullptr || *name == '\0') return TQAny();
    PKeyStringCollection::Cursor cursor(*map);
    for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext())
        if (map->keyAt(cursor) == name) {
            auto* text = static_cast<TQString*>(cursor.element());
            return text != nullptr ? TQAny(*text) : TQAny();
        }
    return TQAny();
}

// The result wraps the map's own vector as a void pointer, not a copy, so it is usable while the
// map keeps that element. It must be cast back to PVector.
TQAny TQDatastoreDefKYT::findVectorByKey(PKeyLongCollection* map, long key) {
    if (map == nullptr) return TQAny();
    PKeyLongCollection::Cursor cursor(*map);
    for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext())
        if (map->keyAt(cursor) == key) return TQAny(static_cast<void*>(static_cast<PVector*>(cursor.element())));
    return TQAny();
}

void TQDatastoreDefKYT::deleteCollectionObjects(tqCollection* objects) {
    if (objects == nullptr) return;
    // Deletes through the tqEntityDef base; the collection itself stays with the caller.
    PDefCollectionKYT::forEach<tqEntityDef>(objects, [](tqEntityDef* element) { delete element; });
}

void TQDatastoreDefKYT::deleteAttrObjects(tqCollection* attrs) { deleteObjects<tqAttrDef>(attrs); }

void TQDatastoreDefKYT::deleteAttrGroupObjects(tqCollection* groups) { deleteObjects<tqAttrGroupDef>(groups); }
