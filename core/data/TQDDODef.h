#pragma once
#include <atomic>

#include "PVector.h"
#include "TQAny.h"
#include "TQString.h"
#include "vloexport.h"

class PDataItemProperty;
class TQDDOBase;

// The shape of a dynamic data object: its data items in id order (from 1),
// each with a name, a name space and data properties, plus an object type
// of its own. A data object holds one, private or shared with other objects
// through a reference count (TQDDOBase keeps that count); the values live in
// the objects. Names compare exactly and case-sensitively, lookups scan in
// id order and take the first match, and an item or property id of 0 or
// past the end raises TQUsageError 392.
class VLO_EXPORT TQDDODef {
public:
    TQDDODef(unsigned long size = 10);
    // A deep copy, modifiable, with one reference and no frozen item.
    TQDDODef(const TQDDODef& other);
    // Takes the other's items and modifiable flag; keeps its own object type
    // and reference count.
    TQDDODef& operator=(const TQDDODef& other);
    int operator==(const TQDDODef& other) const;
    int operator!=(const TQDDODef& other) const;
    virtual ~TQDDODef();

    virtual int modifiable() const;
    // Both raise 378 when the name (in that name space, or in any) is taken.
    virtual unsigned short addData(const char* nameSpace, const char* name);
    virtual unsigned short addData(const char* name);
    // Raise 379 when a non-empty name is taken within the item.
    virtual unsigned short addDataProperty(unsigned short id, const char* name, const TQAny& value);
    virtual unsigned short addDataProperty(unsigned short id, const char* name);
    virtual unsigned short dataCount() const;
    virtual unsigned short dataPropertyCount(unsigned short id) const;
    virtual void setDataProperty(unsigned short id, unsigned short propertyId, const TQAny& value);
    virtual TQAny getDataProperty(unsigned short id, unsigned short propertyId) const;
    virtual void setDataPropertyName(unsigned short id, unsigned short propertyId, const char* name);
    virtual TQString getDataPropertyName(unsigned short id, unsigned short propertyId) const;
    virtual void setDataName(unsigned short id, const char* nameSpace, const char* name);
    virtual void setDataName(unsigned short id, const char* name);
    virtual TQString getDataName(unsigned short id) const;
    virtual unsigned short dataId(const char* nameSpace, const char* name);
    virtual unsigned short dataId(const char* name) const;
    // The ids of `count` names at once, in one walk over the items: a reader
    // of many items touches each once. Each id is what dataId(name) gives,
    // or dataId(nameSpaces[k], name) where `nameSpaces` and its entry are
    // not null.
    void dataIds(const char* const* names, unsigned short* ids, unsigned short count,
                 const char* const* nameSpaces = nullptr) const;
    // What dataId(nameSpace, name) gives, trying item `hint` first: a reader
    // that fills many objects of one shape finds each item where it found
    // it in the last object, without a walk over the items before it.
    unsigned short dataIdNear(unsigned short hint, const char* nameSpace, const char* name);
    virtual unsigned short dataPropertyId(unsigned short id, const char* name) const;
    // Unknown item: 376; unknown property: 380.
    virtual TQAny getDataPropertyByName(const char* nameSpace, const char* name, const char* propertyName);
    virtual TQAny getDataPropertyByName(const char* name, const char* propertyName) const;
    virtual TQAny getDataPropertyByName(unsigned short id, const char* propertyName) const;
    virtual int isDataPropertySet(unsigned short id, unsigned short propertyId) const;
    virtual TQString getObjectType() const;
    virtual void setObjectType(const char* objectType);
    virtual unsigned short dataNameSpaceCount();
    // A new array of the ids in the name space (delete[] by the caller), or
    // null with `count` 0 when there are none.
    virtual unsigned short* dataIdsByNameSpace(const char* nameSpace, long& count);
    virtual void setDataNameSpace(unsigned short id, const char* nameSpace);
    virtual TQString getDataNameSpace(unsigned short id);
    virtual void resetDataPropertyChanged();
    virtual int isDataPropertyChanged(unsigned short id, unsigned short propertyId) const;

protected:
    // Records that data objects share the definition; nothing refuses a
    // change because of it.
    virtual void setNotModifiable();
    // A value may be stored in an item only once every data property of the
    // item is set: 381 otherwise; on success the item is frozen.
    virtual void freezeDataProperties(unsigned short id);
    virtual TQDDODef* clone();

private:
    friend class TQDDOBase;

    // A new definition on the heap holding everything this one held (items
    // with their frozen state, flags, object type, reference count); this
    // one is left without items.
    TQDDODef* _moveToHeap();

    PDataItemProperty& _item(unsigned short id) const;
    // 381 unless every data property of the item is set.
    PDataItemProperty& _requireDataProperties(unsigned short id) const;
    void _copyItems(const TQDDODef& other);
    void _deleteItems();
    unsigned short _append(const char* nameSpace, const char* name);

    unsigned long _size;
    // Held in place: a definition is made for every data object without a
    // shared one, and each allocation of it counts where rows are made in bulk.
    PVector _items;
    int _modifiable;
    // Set once a name space was changed by hand, which alone may give two
    // items one name in one name space: the hint is then not trusted.
    int _renamedSpace = 0;
    // Objects that share a definition by shape may be on different threads.
    std::atomic<int> _referenceCount;
    TQString _objectType;
};
