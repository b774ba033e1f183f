#pragma once
#include "TQString.h"

class TQAny;
class TQDDOBase;
class tqCollection;
class tqDataObjectBase;
class tqDatastore;
class tqDatastoreExt;

// Helpers that the owning and tracked collections share: reading data
// objects out of elements, their identity and pid text, the skeleton
// copies kept by removal records, and the datastore extension behind the
// member operations. Internal to the core library.
namespace pcoll {

// The data object of a data-object element (type code 16), else null.
tqDataObjectBase* objectOf(const TQAny& element);

// One address per object: a resource (a TQDDO and a tqXDO in one object) is
// reached through its TQDDO side whichever side an element holds.
tqDataObjectBase* identity(tqDataObjectBase* object);

// The pid text of a data object or content object; empty when a content
// object has no identifier yet.
TQString pidText(tqDataObjectBase* object);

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

// The datastore's "DATASTORE_EXTENSION" when it implements `function`;
// otherwise TQUsageError 459 at `location`. A datastore that has no such
// extension counts as not supporting the function.
tqDatastoreExt* extensionFor(tqDatastore* datastore, const char* function, const char* location,
                             const char* file, unsigned long line);

// The data item `name` of `item` holds `collection` itself.
int holdsCollection(TQDDOBase* item, const char* name, tqCollection* collection);

// An address in decimal, as trace lines show it.
TQString address(const void* pointer);

}  // namespace pcoll
