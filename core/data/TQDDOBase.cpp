#include "TQDDOBase.h"

#include <memory>
#include <new>

#include "PDataItemProperty.h"
#include "PIndexBounds.h"
#include "PProperty.h"
#include "PThrow.h"
#include "PVector.h"
#include "TQDDODef.h"
#include "TQPid.h"
#include "tqCollection.h"

// The value of one data item with its two flags.
struct TQDDOBase::PDataItemValue {
    TQAny value;
    int set = 0;
    int changed = 0;
};

namespace {

// The "type" codes the connectors give to the items that hold collections:
// child components, link collections, child collections, the parts.
bool _bindsCollection(unsigned short type) { return type == 1024 || type == 1071 || type == 1072 || type == 1073; }

bool _holdsObject(const TQAny& value) {
    return value.typeCode() == TQAny::tc_collection || value.typeCode() == TQAny::tc_dobase ||
           value.typeCode() == TQAny::tc_voidptr;
}

}  // namespace

TQDDOBase::TQDDOBase(unsigned short size) { _start(nullptr, size); }

TQDDOBase::TQDDOBase(const char* objectType, unsigned short size) {
    _start(nullptr, size);
    _heldPid().setObjectType(objectType);
}

TQDDOBase::TQDDOBase(const TQPid& pid, unsigned short size) : tqDataObject(pid) { _start(nullptr, size); }

TQDDOBase::TQDDOBase(TQDDODef* definition) { _start(definition, 10); }

TQDDOBase::TQDDOBase(const char* objectType, TQDDOBase& model) {
    model._definitionToHeap();
    _start(model._definition, 10);
    // The identifier is a fresh default one, whose object type is already
    // empty: a cursor's rows are made with an empty type and get theirs later.
    if (objectType != nullptr && *objectType != '\0') _heldPid().setObjectType(objectType);
    _shapeShared = _SHAPE_SHARED | (model._shapeShared & _CHANGES_RESET);
    model._shapeShared |= _SHAPE_SHARED;
}

[[gnu::hot]] TQDDOBase::TQDDOBase(const TQPid& pid, TQDDOBase& model) : tqDataObject(pid) {
    model._definitionToHeap();
    _start(model._definition, 10);
    _shapeShared = _SHAPE_SHARED | (model._shapeShared & _CHANGES_RESET);
    model._shapeShared |= _SHAPE_SHARED;
}

[[gnu::hot]] TQDDOBase::~TQDDOBase() { _releaseAll(); }

// A definition given by the caller is shared: one more reference, no longer
// modifiable. Without one the object makes its own at the first change.
[[gnu::hot]] void TQDDOBase::_start(TQDDODef* definition, unsigned short size) {
    _updatable = 1;
    _shapeShared = 0;
    _valueCount = 0;
    _moreValues = nullptr;
    if (definition == nullptr) {
        // The object's own definition is made when it is first changed:
        // until then the object has no items.
        _definition = nullptr;
        _definitionSize = size;
        return;
    }
    ++definition->_referenceCount;
    if (definition->modifiable()) definition->setNotModifiable();
    _definition = definition;
    _definitionSize = size;
    const unsigned short items = _definition->dataCount();
    if (items > _INLINE_VALUES) {
        _startMore(items, size);
        return;
    }
    // The values are made in place in one pass: a cursor makes an object of
    // its shared shape for every row it reads. More than fit in place are
    // made apart, so that this way keeps a small frame.
    for (unsigned short i = 0; i < items; ++i) new (_inlineValues + i * _VALUE_BYTES) PDataItemValue();
    _valueCount = items;
}

void TQDDOBase::_startMore(unsigned short items, unsigned short size) {
    const unsigned long room = (items > size ? items : size) - _INLINE_VALUES;
    _moreValues = new PVector(room, size);
    for (unsigned short i = 0; i < _INLINE_VALUES; ++i) new (_inlineValues + i * _VALUE_BYTES) PDataItemValue();
    _valueCount = _INLINE_VALUES;
    for (unsigned short id = _INLINE_VALUES + 1; id <= items; ++id) _appendValue(nullptr);
}

[[gnu::hot]] void TQDDOBase::_releaseAll() {
    // The values in place first, then those on the heap, in the order of
    // their items.
    const unsigned long most = _INLINE_VALUES;
    const unsigned long inlineCount = _valueCount < most ? _valueCount : most;
    for (unsigned long i = 0; i < inlineCount; ++i) {
        PDataItemValue* item = reinterpret_cast<PDataItemValue*>(_inlineValues + i * _VALUE_BYTES);
        const TQAny::TypeCode code = item->value.typeCode();
        if (code == TQAny::tc_collection || code == TQAny::tc_dobase) _release(item->value);
        item->~PDataItemValue();
    }
    for (unsigned long i = _INLINE_VALUES; i < _valueCount; ++i) {
        PDataItemValue* item = _valueAt(i);
        _release(item->value);
        delete item;
    }
    delete _moreValues;
    _valueCount = 0;
    _moreValues = nullptr;
    if (_definition == nullptr) return;
    // A definition held in place is never shared with another object (see
    // _definitionToHeap), so no other thread counts it: held once, it goes
    // without the locked decrement, which stalled on the object's cache line
    // when rows handed over in blocks were freed long after they were made.
    if (_definitionInPlace() && _definition->_referenceCount.load(std::memory_order_relaxed) == 1) {
        _definition->~TQDDODef();
    } else if (--_definition->_referenceCount == 0) {
        if (_definitionInPlace())
            _definition->~TQDDODef();
        else
            delete _definition;
    }
    _definition = nullptr;
}

bool TQDDOBase::_definitionInPlace() const {
    static_assert(sizeof(TQDDODef) <= _DEFINITION_BYTES && alignof(TQDDODef) <= 8,
                  "the room kept in the object for its own definition");
    return _definition == reinterpret_cast<const TQDDODef*>(_definitionRoom);
}

TQDDODef& TQDDOBase::_changing() {
    if (_definition == nullptr) _definition = new (_definitionRoom) TQDDODef(_definitionSize);
    return *_definition;
}

const TQDDODef& TQDDOBase::_reading() const {
    if (_definition != nullptr) return *_definition;
    // Read only, and never freed: objects may be read on any thread, and
    // to the end of the program.
    static const TQDDODef* const empty = new TQDDODef();
    return *empty;
}

[[gnu::hot]] void TQDDOBase::_definitionToHeap() {
    if (_definition == nullptr) {
        // A definition to be shared is made where it outlives this object.
        _definition = new TQDDODef(_definitionSize);
        return;
    }
    if (!_definitionInPlace()) return;
    TQDDODef* moved = _definition->_moveToHeap();
    _definition->~TQDDODef();
    _definition = moved;
}

// The holders of a shared shape may live on different threads (a callback
// worker hands its rows on), so the shared definition is only read and its
// count is changed atomically; the copy is made before the reference goes.
void TQDDOBase::_ownShape() {
    if (!_shapeShared) return;
    if (_definition->_referenceCount > 1) {
        TQDDODef* own = _definition->clone();
        if (--_definition->_referenceCount == 0) delete _definition;
        _definition = own;
    }
    if (_shapeShared & _CHANGES_RESET) _definition->resetDataPropertyChanged();
    _shapeShared = 0;
}

// Once kept, the definition is only read: it is made not modifiable here,
// on the keeper's thread, so that objects taking it on other threads write
// nothing of it but its count.
void TQDDOBase::_keepShape() {
    _definitionToHeap();
    if (_definition->modifiable()) _definition->setNotModifiable();
    _shapeShared |= _SHAPE_SHARED;
}

bool TQDDOBase::_takeShape(const TQDDOBase& keeper) {
    if (_definition != nullptr || _valueCount != 0) return false;
    const int updatable = _updatable;
    _start(keeper._definition, _definitionSize);
    _updatable = updatable;
    _shapeShared = _SHAPE_SHARED | (keeper._shapeShared & _CHANGES_RESET);
    return true;
}

TQDDOBase::PDataItemValue* TQDDOBase::_valueAt(unsigned long index) const {
    static_assert(sizeof(PDataItemValue) == _VALUE_BYTES && alignof(PDataItemValue) <= 8,
                  "the room kept in the object for each value");
    if (index < _INLINE_VALUES)
        return reinterpret_cast<PDataItemValue*>(const_cast<unsigned char*>(_inlineValues) + index * _VALUE_BYTES);
    return static_cast<PDataItemValue*>((*_moreValues)[index - _INLINE_VALUES]);
}

// Deletes the collection or data object an item owns; untyped pointers are
// never the object's to delete.
[[gnu::hot]] void TQDDOBase::_release(TQAny& value) {
    if (value.typeCode() == TQAny::tc_collection)
        delete static_cast<tqCollection*>(value.value());
    else if (value.typeCode() == TQAny::tc_dobase)
        delete static_cast<tqDataObjectBase*>(value.value());
    else
        return;
    value.setNull();
}

// An id outside the items raises what the plain vector the values once lived
// in raised: its text, number, function and file. Id 0 reaches it as the
// largest index, which it reports as "< 1".
TQDDOBase::PDataItemValue& TQDDOBase::_value(unsigned short id) const {
    const unsigned long index = static_cast<unsigned long>(id) - 1;
    if (__builtin_expect(index >= _valueCount, 0))
        throwUsageError(392, PThrowSite("common/PVector", "PVector::operator`[]'", __LINE__),
                        pIndexBoundsText(index, _valueCount));
    return *_valueAt(index);
}

TQDDOBase::PDataItemValue& TQDDOBase::_checkedValue(unsigned short id, const char* function) const {
    if (id == 0) throwUsageError(376, function, "");
    return _value(id);
}

unsigned short TQDDOBase::_appendValue(const TQAny* value) {
    if (_valueCount < _INLINE_VALUES) {
        PDataItemValue* item = new (_inlineValues + _valueCount * _VALUE_BYTES) PDataItemValue();
        if (value != nullptr) {
            try {
                item->value = *value;
            } catch (...) {
                item->~PDataItemValue();
                throw;
            }
            item->set = 1;
        }
        ++_valueCount;
        return dataCount();
    }
    auto item = std::make_unique<PDataItemValue>();
    if (value != nullptr) {
        item->value = *value;
        item->set = 1;
    }
    if (_moreValues == nullptr) _moreValues = new PVector(10, 10);
    _moreValues->addLast(item.release());
    ++_valueCount;
    return dataCount();
}

short TQDDOBase::protocol() const { return 1; }

TQString TQDDOBase::getObjectType() const { return getPid().getObjectType(); }

void TQDDOBase::setObjectType(const char* objectType) { _heldPid().setObjectType(objectType); }

int TQDDOBase::updatable() const { return _updatable; }

unsigned short TQDDOBase::addData(const char* nameSpace, const char* name) {
    _ownShape();
    _changing().addData(nameSpace, name);
    return _appendValue(nullptr);
}

unsigned short TQDDOBase::addData(const char* name, const TQAny& value) {
    _ownShape();
    _changing().addData(name);
    return _appendValue(&value);
}

unsigned short TQDDOBase::addData(const char* name) {
    _ownShape();
    _changing().addData(name);
    return _appendValue(nullptr);
}

unsigned short TQDDOBase::addDataProperty(unsigned short id, const char* name, const TQAny& value) {
    _ownShape();
    return _changing().addDataProperty(id, name, value);
}

unsigned short TQDDOBase::addDataProperty(unsigned short id, const char* name) {
    _ownShape();
    return _changing().addDataProperty(id, name);
}

unsigned short TQDDOBase::dataCount() const { return static_cast<unsigned short>(_valueCount); }

unsigned short TQDDOBase::dataPropertyCount(unsigned short id) const { return _reading().dataPropertyCount(id); }

void TQDDOBase::setDataProperty(unsigned short id, unsigned short propertyId, const TQAny& value) {
    _ownShape();
    _changing().setDataProperty(id, propertyId, value);
}

TQAny TQDDOBase::getDataProperty(unsigned short id, unsigned short propertyId) const {
    return _reading().getDataProperty(id, propertyId);
}

void TQDDOBase::setDataPropertyName(unsigned short id, unsigned short propertyId, const char* name) {
    _ownShape();
    _changing().setDataPropertyName(id, propertyId, name);
}

TQString TQDDOBase::getDataPropertyName(unsigned short id, unsigned short propertyId) const {
    return _reading().getDataPropertyName(id, propertyId);
}

// Both steps are made part of setData and takeData: a value stored costs
// no call more than it did when setData was all there was.
[[gnu::always_inline]] inline TQDDOBase::PDataItemValue& TQDDOBase::_itemToStore(
    unsigned short id, const TQAny& value, const PDataItemProperty*& definition) {
    PDataItemValue& item = _value(id);
    // A definition shared by shape is not written: its items are not marked
    // frozen, as a copy of it would not be either.
    if (_shapeShared && _definition->_referenceCount > 1) {
        // Most rows find their items checked already.
        const PDataItemProperty& shaped = *static_cast<PDataItemProperty*>(_definition->_items[id - 1UL]);
        if (shaped.checkedSet.load(std::memory_order_relaxed) != shaped.properties.count())
            _definition->_requireDataProperties(id);
        definition = &shaped;
    } else
        _definition->freezeDataProperties(id);
    if (!(_holdsObject(value) && value.value() == item.value.value())) _release(item.value);
    return item;
}

[[gnu::always_inline]] inline void TQDDOBase::_stored(unsigned short id, PDataItemValue& item,
                                                     const PDataItemProperty* definition) {
    item.set = 1;
    item.changed = 1;

    // The item's type is read for every value, so that a "type" that is no
    // number raises here whatever is stored; only a collection has an owner
    // to learn from it.
    const PProperty* typed = (definition != nullptr ? *definition : _definition->_item(id)).typeProperty();
    if (typed == nullptr) return;
    const TQAny& value = item.value;
    // A "type" held as a short or an unsigned short reads without fail, so
    // it is read only where a collection needs it.
    const TQAny::TypeCode typeCode = typed->value.typeCode();
    if (value.typeCode() != TQAny::tc_collection && (typeCode == TQAny::tc_ushort || typeCode == TQAny::tc_short))
        return;
    unsigned short type = typed->value;
    if (value.typeCode() != TQAny::tc_collection) return;
    if (_bindsCollection(type)) {
        tqCollection* collection = static_cast<tqCollection*>(value.value());
        collection->setAssociatedAttrName(getDataName(id));
        collection->setOwner(this);
    }
}

// Stores a value once every data property of the item is set. A collection
// or data object the item held is deleted unless the new value holds the
// same one. A collection stored in an item whose "type" marks a collection
// item learns its owner and the item's name.
void TQDDOBase::setData(unsigned short id, const TQAny& value) {
    const PDataItemProperty* definition = nullptr;
    PDataItemValue& item = _itemToStore(id, value, definition);
    item.value = value;
    _stored(id, item, definition);
}

// A row of a cursor's shared shape stores each value once into an empty
// item whose data properties were found set already and whose "type" is a
// number: that case takes no more than the checks that tell it apart, and
// any other goes the whole way through _itemToStore and _stored. The short
// way calls nothing, so that it needs no frame of its own: an item not yet
// found plain goes to _takeData, which finds out and, when it is, takes the
// short way itself.
[[gnu::always_inline]] inline bool TQDDOBase::_takePlain(unsigned short id, TQAny& value, bool findOut) {
    const unsigned long index = static_cast<unsigned long>(id) - 1;
    if (!(index < _valueCount && index < _INLINE_VALUES && _shapeShared && _definition->_referenceCount > 1))
        return false;
    PDataItemValue& item = *reinterpret_cast<PDataItemValue*>(_inlineValues + index * _VALUE_BYTES);
    const PDataItemProperty& shaped = *static_cast<PDataItemProperty*>(_definition->_items[index]);
    if (item.value.typeCode() != TQAny::tc_null || value.typeCode() == TQAny::tc_collection) return false;
    if (shaped.plainAt.load(std::memory_order_relaxed) != shaped.properties.count() &&
        !(findOut && _plainItem(shaped)))
        return false;
    item.value.swap(value);
    item.set = 1;
    item.changed = 1;
    return true;
}

[[gnu::hot]] void TQDDOBase::takeData(unsigned short id, TQAny& value) {
    if (!_takePlain(id, value, false)) _takeData(id, value);
}

// Whether a value other than a collection goes into the shared item as it
// is (see PDataItemProperty::plainAt), remembered when it does.
bool TQDDOBase::_plainItem(const PDataItemProperty& shaped) {
    const unsigned long count = shaped.properties.count();
    if (shaped.checkedSet.load(std::memory_order_relaxed) != count) return false;
    const PProperty* typed = shaped.typeProperty();
    const TQAny::TypeCode typeCode = typed != nullptr ? typed->value.typeCode() : TQAny::tc_null;
    if (typed != nullptr && typeCode != TQAny::tc_ushort && typeCode != TQAny::tc_short) return false;
    shaped.plainAt.store(count, std::memory_order_relaxed);
    return true;
}

void TQDDOBase::_takeData(unsigned short id, TQAny& value) {
    if (_takePlain(id, value, true)) return;
    const PDataItemProperty* definition = nullptr;
    PDataItemValue& item = _itemToStore(id, value, definition);
    item.value.swap(value);
    _stored(id, item, definition);
}

TQAny TQDDOBase::getData(unsigned short id) const { return _checkedValue(id, "TQDDOBase::getData").value; }

const TQAny& TQDDOBase::dataValue(unsigned short id) const { return _checkedValue(id, "TQDDOBase::getData").value; }

void TQDDOBase::setDataName(unsigned short id, const char* nameSpace, const char* name) {
    _ownShape();
    _changing().setDataName(id, nameSpace, name);
}

void TQDDOBase::setDataName(unsigned short id, const char* name) {
    _ownShape();
    _changing().setDataName(id, name);
}

TQString TQDDOBase::getDataName(unsigned short id) const { return _reading().getDataName(id); }

unsigned short TQDDOBase::dataId(const char* nameSpace, const char* name) {
    return _changing().dataId(nameSpace, name);
}

unsigned short TQDDOBase::dataIdNear(unsigned short hint, const char* nameSpace, const char* name) {
    return _changing().dataIdNear(hint, nameSpace, name);
}

unsigned short TQDDOBase::dataId(const char* name) const {
    return _reading().dataId(name);
}

void TQDDOBase::dataIds(const char* const* names, unsigned short* ids, unsigned short count,
                        const char* const* nameSpaces) const {
    _reading().dataIds(names, ids, count, nameSpaces);
}

unsigned short TQDDOBase::dataPropertyId(unsigned short id, const char* name) const {
    return _reading().dataPropertyId(id, name);
}

TQAny TQDDOBase::getDataByName(const char* nameSpace, const char* name) {
    unsigned short id = dataId(nameSpace, name);
    if (id == 0) throwUsageError(376, "TQDDOBase::getDataByName", TQString(": ") + name);
    return _value(id).value;
}

TQAny TQDDOBase::getDataByName(const char* name) {
    unsigned short id = dataId(name);
    if (id == 0) throwUsageError(376, "TQDDOBase::getDataByName", TQString(": ") + name);
    return _value(id).value;
}

TQAny TQDDOBase::getDataPropertyByName(const char* nameSpace, const char* name, const char* propertyName) {
    return _changing().getDataPropertyByName(nameSpace, name, propertyName);
}

TQAny TQDDOBase::getDataPropertyByName(const char* name, const char* propertyName) const {
    return _reading().getDataPropertyByName(name, propertyName);
}

TQAny TQDDOBase::getDataPropertyByName(unsigned short id, const char* propertyName) const {
    return _reading().getDataPropertyByName(id, propertyName);
}

void TQDDOBase::setNull(unsigned short id) {
    PDataItemValue& item = _checkedValue(id, "TQDDOBase::setNull");
    _release(item.value);
    item.value.setNull();
    item.set = 1;
    item.changed = 1;
}

int TQDDOBase::isNull(unsigned short id) const { return _checkedValue(id, "TQDDOBase::isNull").value.isNull(); }

int TQDDOBase::isDataSet(unsigned short id) const { return _checkedValue(id, "TQDDOBase::isDataSet").set; }

int TQDDOBase::isDataPropertySet(unsigned short id, unsigned short propertyId) const {
    return _reading().isDataPropertySet(id, propertyId);
}

[[gnu::hot]] unsigned short TQDDOBase::addProperty(const char* name, const TQAny& value) {
    return _properties.addProperty(name, value);
}

unsigned short TQDDOBase::addProperty(const char* name) { return _properties.addProperty(name); }

unsigned short TQDDOBase::propertyCount() const { return _properties.count(); }

void TQDDOBase::setProperty(unsigned short propertyId, const TQAny& value) {
    _properties.at(propertyId).store(value);
}

TQAny TQDDOBase::getProperty(unsigned short propertyId) const { return _properties.at(propertyId).value; }

void TQDDOBase::setPropertyName(unsigned short propertyId, const char* name) {
    _properties.rename(propertyId, name, "TQDDOBase::setPropertyName");
}

TQString TQDDOBase::getPropertyName(unsigned short propertyId) const { return _properties.at(propertyId).name; }

unsigned short TQDDOBase::propertyId(const char* name) const { return _properties.propertyId(name); }

TQAny TQDDOBase::getPropertyByName(const char* name) const {
    const PProperty* property = _properties.find(name);
    if (property == nullptr)
        throwUsageError(377, "TQDDOBase::getPropertyByName", TQString(": ") + name);
    return property->value;
}

int TQDDOBase::isPropertySet(unsigned short propertyId) const { return _properties.at(propertyId).set; }

TQString TQDDOBase::getDefObjectType() const { return _reading().getObjectType(); }

void TQDDOBase::setDefObjectType(const char* objectType) {
    _ownShape();
    _changing().setObjectType(objectType);
}

// The new definition takes its reference before the old one drops, so
// resetting onto the definition already held never deletes it under us.
void TQDDOBase::reset(TQDDODef* definition) {
    if (definition != nullptr) ++definition->_referenceCount;
    _releaseAll();
    _properties.~PPropertyVector();
    new (&_properties) PPropertyVector();
    _start(definition, 10);
    if (definition != nullptr) --definition->_referenceCount;
}

void TQDDOBase::resetDataChanged() {
    for (unsigned long i = 0; i < _valueCount; ++i) _valueAt(i)->changed = 0;
}

int TQDDOBase::isDataChanged(unsigned short id) const {
    return _checkedValue(id, "TQDDOBase::isDataChanged").changed;
}

unsigned short TQDDOBase::dataNameSpaceCount() { return _changing().dataNameSpaceCount(); }

unsigned short* TQDDOBase::dataIdsByNameSpace(const char* nameSpace, long& count) {
    return _changing().dataIdsByNameSpace(nameSpace, count);
}

void TQDDOBase::setDataNameSpace(unsigned short id, const char* nameSpace) {
    _ownShape();
    _changing().setDataNameSpace(id, nameSpace);
}

TQString TQDDOBase::getDataNameSpace(unsigned short id) { return _changing().getDataNameSpace(id); }

void TQDDOBase::resetPropertyChanged() { _properties.resetChanged(); }

int TQDDOBase::isPropertyChanged(unsigned short propertyId) const { return _properties.at(propertyId).changed; }

// A shape still shared is not copied only to clear its flags: the object
// reads them as cleared until it takes a copy of its own, which is cleared
// then. A connector clears them on every object it reads.
void TQDDOBase::resetDataPropertyChanged() {
    if (_shapeShared && _definition->_referenceCount > 1) {
        _shapeShared |= _CHANGES_RESET;
        return;
    }
    _ownShape();
    _changing().resetDataPropertyChanged();
}

int TQDDOBase::isDataPropertyChanged(unsigned short id, unsigned short propertyId) const {
    const int changed = _reading().isDataPropertyChanged(id, propertyId);
    return (_shapeShared & _CHANGES_RESET) != 0 ? 0 : changed;
}

void TQDDOBase::resetData(unsigned short id) {
    PDataItemValue& item = _checkedValue(id, "TQDDOBase::resetData");
    item.value.setNull();
    item.set = 1;
    item.changed = 1;
}

void TQDDOBase::setUpdatable(int updatable) { _updatable = updatable; }

int TQDDOBase::isXDO(unsigned short id) {
    const TQAny& value = _value(id).value;
    if (value.typeCode() != TQAny::tc_dobase || value.value() == nullptr) return 0;
    short kind = static_cast<tqDataObjectBase*>(value.value())->protocol();
    return kind == 2 || kind == 12 ? 1 : 0;
}
