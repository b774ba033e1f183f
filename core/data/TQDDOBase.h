#pragma once
#include "PProperty.h"
#include "TQAny.h"
#include "TQString.h"
#include "tqDataObject.h"
#include "vloexport.h"

class PDataItemProperty;
class PVector;
class TQDDODef;
class TQPid;
class tqDatastore;

// The dynamic data object: the one record in which every connector hands
// items, documents, folders, parts, rows and catalogue entries to the
// application and takes them back. It has no fixed fields: data items
// numbered from 1 (name, name space, value, data properties) and object
// properties (named values describing the whole object). Every value and
// property carries a set flag and a changed flag, so a connector sends only
// what changed.
//
// The shape (item names, name spaces, data properties) lives in a TQDDODef
// that the object owns alone or shares with others by reference count; the
// values and object properties are the object's own. Attributes live in the
// name space "ATTR", child collections in "CHILD", link collections in
// "LINK".
//
// A data item holding a collection or a data object owns it: storing
// another value, setNull, reset and destruction delete it. Values read back
// are copies that carry the same pointer, still owned here.
class VLO_EXPORT TQDDOBase : public tqDataObject {
public:
    // `size` is the initial room for data items, not a number of items.
    TQDDOBase(unsigned short size = 10);
    TQDDOBase(const char* objectType, unsigned short size = 10);
    TQDDOBase(const TQPid& pid, unsigned short size = 10);
    // Shares `definition` (one more reference, made not modifiable) and
    // starts with one empty value per item of it.
    explicit TQDDOBase(TQDDODef* definition);
    // The shape of `model` (its items with their names, name spaces and data
    // properties) with empty values, under a new identifier of `objectType`.
    // The two share one definition, yet neither sees the other's changes:
    // whichever of them changes its shape while the definition is still
    // shared takes a copy of its own first. A cursor gives all its rows one
    // definition this way, and each row still behaves as an object of its
    // own.
    TQDDOBase(const char* objectType, TQDDOBase& model);
    // The same with a copy of `pid` as the identifier: a cursor whose rows
    // all carry the same names in their identifiers copies them at once.
    TQDDOBase(const TQPid& pid, TQDDOBase& model);
    ~TQDDOBase() override;

    TQDDOBase(const TQDDOBase&) = delete;
    TQDDOBase& operator=(const TQDDOBase&) = delete;

    short protocol() const override;
    // The object type of the identifier.
    TQString getObjectType() const override;
    virtual void setObjectType(const char* objectType);
    virtual int updatable() const;
    virtual unsigned short addData(const char* nameSpace, const char* name);
    virtual unsigned short addData(const char* name, const TQAny& value);
    virtual unsigned short addData(const char* name);
    virtual unsigned short addDataProperty(unsigned short id, const char* name, const TQAny& value);
    virtual unsigned short addDataProperty(unsigned short id, const char* name);
    virtual unsigned short dataCount() const;
    virtual unsigned short dataPropertyCount(unsigned short id) const;
    virtual void setDataProperty(unsigned short id, unsigned short propertyId, const TQAny& value);
    virtual TQAny getDataProperty(unsigned short id, unsigned short propertyId) const;
    virtual void setDataPropertyName(unsigned short id, unsigned short propertyId, const char* name);
    virtual TQString getDataPropertyName(unsigned short id, unsigned short propertyId) const;
    virtual void setData(unsigned short id, const TQAny& value);
    // What setData(id, value) does, with `value` taken instead of copied:
    // afterwards it holds what the item held, a collection or data object
    // the item owned already released. A connector that builds each value
    // of a row for the row alone hands it on this way.
    void takeData(unsigned short id, TQAny& value);
    virtual TQAny getData(unsigned short id) const;
    // The value getData gives, read in place rather than copied: valid
    // until the item or the object changes.
    const TQAny& dataValue(unsigned short id) const;
    virtual void setDataName(unsigned short id, const char* nameSpace, const char* name);
    virtual void setDataName(unsigned short id, const char* name);
    virtual TQString getDataName(unsigned short id) const;
    virtual unsigned short dataId(const char* nameSpace, const char* name);
    virtual unsigned short dataId(const char* name) const;
    // The ids of `count` names at once, as TQDDODef::dataIds gives them.
    void dataIds(const char* const* names, unsigned short* ids, unsigned short count,
                 const char* const* nameSpaces = nullptr) const;
    // What dataId(nameSpace, name) gives, trying item `hint` first, as
    // TQDDODef::dataIdNear does.
    unsigned short dataIdNear(unsigned short hint, const char* nameSpace, const char* name);
    virtual unsigned short dataPropertyId(unsigned short id, const char* name) const;
    virtual TQAny getDataByName(const char* nameSpace, const char* name);
    virtual TQAny getDataByName(const char* name);
    virtual TQAny getDataPropertyByName(const char* nameSpace, const char* name, const char* propertyName);
    virtual TQAny getDataPropertyByName(const char* name, const char* propertyName) const;
    virtual TQAny getDataPropertyByName(unsigned short id, const char* propertyName) const;
    virtual void setNull(unsigned short id);
    virtual int isNull(unsigned short id) const;
    virtual int isDataSet(unsigned short id) const;
    virtual int isDataPropertySet(unsigned short id, unsigned short propertyId) const;
    virtual unsigned short addProperty(const char* name, const TQAny& value);
    virtual unsigned short addProperty(const char* name);
    virtual unsigned short propertyCount() const;
    virtual void setProperty(unsigned short propertyId, const TQAny& value);
    virtual TQAny getProperty(unsigned short propertyId) const;
    virtual void setPropertyName(unsigned short propertyId, const char* name);
    virtual TQString getPropertyName(unsigned short propertyId) const;
    virtual unsigned short propertyId(const char* name) const;
    virtual TQAny getPropertyByName(const char* name) const;
    virtual int isPropertySet(unsigned short propertyId) const;
    // The definition's own object type, apart from the identifier's.
    virtual TQString getDefObjectType() const;
    virtual void setDefObjectType(const char* objectType);
    // Drops every value, object property and the definition, then starts
    // again on `definition` (shared) or, when null, a new private one. The
    // identifier stays.
    virtual void reset(TQDDODef* definition);
    virtual void resetDataChanged();
    virtual int isDataChanged(unsigned short id) const;
    virtual unsigned short dataNameSpaceCount();
    virtual unsigned short* dataIdsByNameSpace(const char* nameSpace, long& count);
    virtual void setDataNameSpace(unsigned short id, const char* nameSpace);
    virtual TQString getDataNameSpace(unsigned short id);
    virtual void resetPropertyChanged();
    virtual int isPropertyChanged(unsigned short propertyId) const;
    virtual void resetDataPropertyChanged();
    virtual int isDataPropertyChanged(unsigned short id, unsigned short propertyId) const;

    // Makes the value null without releasing what it held; both flags 1.
    void resetData(unsigned short id);

protected:
    void setUpdatable(int updatable);

    // The datastore a TQDDO is bound to (not owned). It lies among the
    // fields every object writes when it is made, before the rooms below:
    // after them, binding a new object would write a cache line for this
    // field alone. A TQDDOBase itself is never bound and leaves it null.
    tqDatastore* _datastore = nullptr;

    // 1 when item `id` holds a content object.
    int isXDO(unsigned short id);

private:
    // The main connector sets or adds the properties of objects of its own
    // classes, which search them as this class does, in one search.
    friend struct PPropertyPutKYT;
    // A shape kept apart from any object, shared by new objects of one kind.
    friend class PSharedShape;

    struct PDataItemValue;

    void _start(TQDDODef* definition, unsigned short size);
    // _start's values for a definition of more items than fit in place.
    [[gnu::noinline]] void _startMore(unsigned short items, unsigned short size);
    bool _definitionInPlace() const;
    // The definition to change or to hand on: one of the object's own that
    // is not made yet is made in place first.
    TQDDODef& _changing();
    // The definition to read: one not made yet reads as an empty one.
    const TQDDODef& _reading() const;
    // Before another object shares the definition: one held in place moves
    // to the heap, where it outlives this object while others hold it.
    void _definitionToHeap();
    // Before a change of shape: a definition shared with objects that must
    // not see the change is copied first.
    void _ownShape();
    // Makes this object, whose items no other object will change, the
    // holder of a shape that others share from then on (see PSharedShape).
    void _keepShape();
    // Takes the shape `keeper` holds, with an empty value per item, when
    // this object has no items yet; false otherwise.
    bool _takeShape(const TQDDOBase& keeper);
    void _releaseAll();
    PDataItemValue& _value(unsigned short id) const;
    PDataItemValue& _checkedValue(unsigned short id, const char* function) const;
    PDataItemValue* _valueAt(unsigned long index) const;
    unsigned short _appendValue(const TQAny* value);
    // setData's steps before and after the value goes into the item.
    // `definition` is the item's entry in the definition when it was read
    // on the way, else null.
    PDataItemValue& _itemToStore(unsigned short id, const TQAny& value, const PDataItemProperty*& definition);
    void _stored(unsigned short id, PDataItemValue& item, const PDataItemProperty* definition);
    // takeData's short way (see TQDDOBase.cpp); with `findOut`, an item not
    // yet known to take values as they are is looked at first.
    bool _takePlain(unsigned short id, TQAny& value, bool findOut);
    // takeData past its short way.
    [[gnu::noinline]] void _takeData(unsigned short id, TQAny& value);
    [[gnu::noinline]] static bool _plainItem(const PDataItemProperty& shaped);
    static void _release(TQAny& value);

    // The values of the first items live in the object itself, those past
    // them one by one on the heap: a cursor makes two objects for every row
    // it reads, and a heap block per value was much of the cost of a row.
    // Room for 16 keeps the rows of most catalogue tables off the heap.
    // A value never moves once its item is added.
    enum { _INLINE_VALUES = 16, _VALUE_BYTES = 24 };

    // Null while the object's own definition is not made: most data objects
    // a cursor hands out share their shape, or have none at all, and a
    // definition made for every one of them was the most of their cost
    // after the identifier, and a cache line of its own.
    TQDDODef* _definition;
    // _SHAPE_SHARED while the definition is shared by shape (see the
    // constructor from a model): it is read, never changed, until this
    // object takes its own. With _CHANGES_RESET as well, the object has
    // cleared the changed flags of its data properties meanwhile: it reads
    // them as cleared, and clears those of the copy it takes.
    enum { _SHAPE_SHARED = 1, _CHANGES_RESET = 2 };
    int _shapeShared;
    int _updatable;
    unsigned long _valueCount;
    PVector* _moreValues;  // items past _INLINE_VALUES; null until needed
    unsigned short _definitionSize;  // the room for items of the definition not made yet
    // What every object writes when it is made (the fields above and the
    // head of the property list) comes first, on two cache lines after the
    // identifier's; the rooms that only a value, a property or a definition
    // of the object's own fills come after: a block of rows held at once
    // then takes the fewest cache lines, and a row without them leaves the
    // rest of its room untouched.
    PPropertyVector _properties;
    // A definition of the object's own lives in the object itself; it is
    // never shared from here (see _definitionToHeap).
    enum { _DEFINITION_BYTES = 112 };
    alignas(8) unsigned char _definitionRoom[_DEFINITION_BYTES];
    alignas(8) unsigned char _inlineValues[_INLINE_VALUES * _VALUE_BYTES];
    // Never used: it keeps a TQDDO at 1,264 bytes, so that with the heap's
    // header its block is a whole number of cache lines (1,280 bytes) and
    // the objects of a block of rows all lie on their lines alike, each as
    // few as the layout above allows.
    [[maybe_unused]] unsigned char _unusedTail[8];
};
