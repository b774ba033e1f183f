#include "TQDDODef.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "PDataItemProperty.h"
#include "PThrow.h"
#include "PVector.h"

namespace {
bool _same(const TQString& text, const char* wanted) { return std::strcmp(text, wanted ? wanted : "") == 0; }

// A name as the look-ups compare it: the same equality of C texts as
// `_same`, with the wanted length measured once, so that most items are
// passed over on their length or first byte alone, without a call.
struct Wanted {
    Wanted() = default;
    explicit Wanted(const char* name) : text(name != nullptr ? name : ""), length(std::strlen(text)) {}
    bool matches(const TQString& held) const {
        const unsigned long heldLength = held.GetLength();
        const char* bytes = held.GetString();
        // A held text longer than its C text ends at its first NUL byte.
        if (heldLength != length && (heldLength < length || bytes[length] != '\0')) return false;
        return length == 0 || (bytes[0] == text[0] && std::memcmp(bytes + 1, text + 1, length - 1) == 0);
    }
    const char* text = "";
    size_t length = 0;
};
}  // namespace

TQDDODef::TQDDODef(unsigned long size)
    : _size(size), _items(size, size), _modifiable(1), _referenceCount(1) {}

TQDDODef::TQDDODef(const TQDDODef& other)
    : _size(other._size),
      _items(other._size, other._size),
      _modifiable(1),
      _renamedSpace(other._renamedSpace),
      _referenceCount(1),
      _objectType(other._objectType) {
    try {
        _copyItems(other);
    } catch (...) {
        _deleteItems();
        throw;
    }
}

TQDDODef& TQDDODef::operator=(const TQDDODef& other) {
    if (this == &other) return *this;
    _modifiable = other._modifiable;
    _renamedSpace = other._renamedSpace;
    _deleteItems();
    _copyItems(other);
    return *this;
}

// The items go with the vector: emptying it first would make a fresh one
// only to delete it.
TQDDODef::~TQDDODef() {
    for (unsigned long i = 0; i < _items.size(); ++i) delete static_cast<PDataItemProperty*>(_items[i]);
}

void TQDDODef::_copyItems(const TQDDODef& other) {
    for (unsigned long i = 0; i < other._items.size(); ++i)
        _items.addLast(new PDataItemProperty(*static_cast<PDataItemProperty*>(other._items[i])));
}

// PVector cannot shrink, so a fresh vector replaces the emptied one.
void TQDDODef::_deleteItems() {
    for (unsigned long i = 0; i < _items.size(); ++i) delete static_cast<PDataItemProperty*>(_items[i]);
    if (_items.size() != 0) {
        _items.~PVector();
        new (&_items) PVector(_size, _size);
    }
}

int TQDDODef::operator==(const TQDDODef& other) const {
    if (_modifiable != other._modifiable || dataCount() != other.dataCount()) return 0;
    for (unsigned short id = 1; id <= dataCount(); ++id) {
        const PDataItemProperty& mine = _item(id);
        unsigned short theirs = other.dataId(mine.name);
        if (theirs == 0 || !(mine == other._item(theirs))) return 0;
    }
    return 1;
}

int TQDDODef::operator!=(const TQDDODef& other) const { return *this == other ? 0 : 1; }

// Id 0 reaches the vector as the largest index, which it reports as "< 1".
PDataItemProperty& TQDDODef::_item(unsigned short id) const {
    return *static_cast<PDataItemProperty*>(_items[static_cast<unsigned long>(id) - 1]);
}

unsigned short TQDDODef::_append(const char* nameSpace, const char* name) {
    _items.addLast(new PDataItemProperty(nameSpace, name));
    return dataCount();
}

[[gnu::hot]] int TQDDODef::modifiable() const { return _modifiable; }

unsigned short TQDDODef::addData(const char* nameSpace, const char* name) {
    if (dataId(nameSpace, name) != 0) throwUsageError(378, "TQDDODef::addData", TQString(": ") + name);
    return _append(nameSpace, name);
}

unsigned short TQDDODef::addData(const char* name) {
    if (dataId(name) != 0) throwUsageError(378, "TQDDODef::addData", TQString(": ") + name);
    return _append("ATTR", name);
}

unsigned short TQDDODef::addDataProperty(unsigned short id, const char* name, const TQAny& value) {
    return _item(id).addProperty(name, value);
}

unsigned short TQDDODef::addDataProperty(unsigned short id, const char* name) { return _item(id).addProperty(name); }

[[gnu::hot]] unsigned short TQDDODef::dataCount() const { return static_cast<unsigned short>(_items.size()); }

unsigned short TQDDODef::dataPropertyCount(unsigned short id) const { return _item(id).properties.count(); }

void TQDDODef::setDataProperty(unsigned short id, unsigned short propertyId, const TQAny& value) {
    PDataItemProperty& item = _item(id);
    item.properties.at(propertyId).store(value);
    item.plainAt.store(~0UL, std::memory_order_relaxed);
}

TQAny TQDDODef::getDataProperty(unsigned short id, unsigned short propertyId) const {
    return _item(id).properties.at(propertyId).value;
}

void TQDDODef::setDataPropertyName(unsigned short id, unsigned short propertyId, const char* name) {
    PDataItemProperty& item = _item(id);
    item.properties.rename(propertyId, name, "TQDDODef::setDataPropertyName");
    item.plainAt.store(~0UL, std::memory_order_relaxed);
}

TQString TQDDODef::getDataPropertyName(unsigned short id, unsigned short propertyId) const {
    return _item(id).properties.at(propertyId).name;
}

void TQDDODef::setDataName(unsigned short id, const char* nameSpace, const char* name) {
    PDataItemProperty& item = _item(id);
    unsigned short holder = dataId(nameSpace, name);
    if (holder == id) return;
    if (holder != 0) throwUsageError(378, "TQDDODef::setDataName", TQString(": ") + name);
    item.name = name;
}

void TQDDODef::setDataName(unsigned short id, const char* name) {
    PDataItemProperty& item = _item(id);
    unsigned short holder = dataId(name);
    if (holder == id) return;
    if (holder != 0) throwUsageError(378, "TQDDODef::setDataName", TQString(": ") + name);
    item.name = name;
}

TQString TQDDODef::getDataName(unsigned short id) const { return _item(id).name; }

unsigned short TQDDODef::dataId(const char* nameSpace, const char* name) {
    const Wanted wantedName(name), wantedSpace(nameSpace);
    for (unsigned long i = 0; i < _items.size(); ++i) {
        const PDataItemProperty* item = static_cast<PDataItemProperty*>(_items[i]);
        if (wantedName.matches(item->name) && wantedSpace.matches(item->nameSpace))
            return static_cast<unsigned short>(i + 1);
    }
    return 0;
}

// Names are unique within a name space (adding or renaming an item refuses
// a taken name), so an item at the hint that matches is the first match.
unsigned short TQDDODef::dataIdNear(unsigned short hint, const char* nameSpace, const char* name) {
    if (_renamedSpace == 0 && hint != 0 && hint <= _items.size()) {
        const PDataItemProperty& item = _item(hint);
        if (Wanted(name).matches(item.name) && Wanted(nameSpace).matches(item.nameSpace)) return hint;
    }
    return dataId(nameSpace, name);
}

unsigned short TQDDODef::dataId(const char* name) const {
    const Wanted wanted(name);
    for (unsigned long i = 0; i < _items.size(); ++i)
        if (wanted.matches(static_cast<PDataItemProperty*>(_items[i])->name)) return static_cast<unsigned short>(i + 1);
    return 0;
}

void TQDDODef::dataIds(const char* const* names, unsigned short* ids, unsigned short count,
                       const char* const* nameSpaces) const {
    // The measured names live on the stack for the usual handful.
    Wanted few[32];
    std::vector<Wanted> many(count > 32 ? count : 0);
    Wanted* wanted = count > 32 ? many.data() : few;
    for (unsigned short k = 0; k < count; ++k) {
        wanted[k] = Wanted(names[k]);
        ids[k] = 0;
    }
    unsigned short open = count;
    for (unsigned long i = 0; i < _items.size() && open != 0; ++i) {
        const PDataItemProperty* item = static_cast<PDataItemProperty*>(_items[i]);
        for (unsigned short k = 0; k < count; ++k) {
            if (ids[k] != 0 || !wanted[k].matches(item->name)) continue;
            const char* nameSpace = nameSpaces != nullptr ? nameSpaces[k] : nullptr;
            if (nameSpace != nullptr && !_same(item->nameSpace, nameSpace)) continue;
            ids[k] = static_cast<unsigned short>(i + 1);
            --open;
        }
    }
}

unsigned short TQDDODef::dataPropertyId(unsigned short id, const char* name) const {
    return _item(id).properties.propertyId(name);
}

TQAny TQDDODef::getDataPropertyByName(const char* nameSpace, const char* name, const char* propertyName) {
    unsigned short id = dataId(nameSpace, name);
    if (id == 0) throwUsageError(376, "TQDDODef::getDataPropertyByName", TQString(": ") + name);
    return getDataPropertyByName(id, propertyName);
}

TQAny TQDDODef::getDataPropertyByName(const char* name, const char* propertyName) const {
    unsigned short id = dataId(name);
    if (id == 0) throwUsageError(376, "TQDDODef::getDataPropertyByName", TQString(": ") + name);
    return getDataPropertyByName(id, propertyName);
}

TQAny TQDDODef::getDataPropertyByName(unsigned short id, const char* propertyName) const {
    const PProperty* property = _item(id).properties.find(propertyName);
    if (property == nullptr) throwUsageError(380, "TQDDODef::getDataPropertyByName", TQString(": ") + propertyName);
    return property->value;
}

int TQDDODef::isDataPropertySet(unsigned short id, unsigned short propertyId) const {
    return _item(id).properties.at(propertyId).set;
}

TQString TQDDODef::getObjectType() const { return _objectType; }

void TQDDODef::setObjectType(const char* objectType) { _objectType = objectType; }

unsigned short TQDDODef::dataNameSpaceCount() {
    unsigned short distinct = 0;
    for (unsigned long i = 0; i < _items.size(); ++i) {
        const TQString& nameSpace = static_cast<PDataItemProperty*>(_items[i])->nameSpace;
        unsigned long j = 0;
        while (j < i && !_same(static_cast<PDataItemProperty*>(_items[j])->nameSpace, nameSpace)) ++j;
        if (j == i) ++distinct;
    }
    return distinct;
}

// The name space is measured once, and the ids of the usual few items are
// gathered on the stack in the walk that counts them: only an object of
// many items in the space is walked twice. Every document stored asks its
// attributes and children so.
unsigned short* TQDDODef::dataIdsByNameSpace(const char* nameSpace, long& count) {
    const Wanted wanted(nameSpace);
    constexpr unsigned long kFew = 64;
    unsigned short few[kFew];
    unsigned long found = 0;
    for (unsigned long i = 0; i < _items.size(); ++i)
        if (wanted.matches(static_cast<PDataItemProperty*>(_items[i])->nameSpace)) {
            if (found < kFew) few[found] = static_cast<unsigned short>(i + 1);
            ++found;
        }
    count = static_cast<long>(found);
    if (found == 0) return nullptr;
    unsigned short* ids = new unsigned short[found];
    if (found <= kFew) {
        std::copy(few, few + found, ids);
        return ids;
    }
    unsigned long n = 0;
    for (unsigned long i = 0; i < _items.size(); ++i)
        if (wanted.matches(static_cast<PDataItemProperty*>(_items[i])->nameSpace))
            ids[n++] = static_cast<unsigned short>(i + 1);
    return ids;
}

void TQDDODef::setDataNameSpace(unsigned short id, const char* nameSpace) {
    _item(id).nameSpace = nameSpace;
    _renamedSpace = 1;
}

TQString TQDDODef::getDataNameSpace(unsigned short id) { return _item(id).nameSpace; }

void TQDDODef::resetDataPropertyChanged() {
    for (unsigned long i = 0; i < _items.size(); ++i)
        static_cast<PDataItemProperty*>(_items[i])->properties.resetChanged();
}

int TQDDODef::isDataPropertyChanged(unsigned short id, unsigned short propertyId) const {
    return _item(id).properties.at(propertyId).changed;
}

void TQDDODef::setNotModifiable() { _modifiable = 0; }

PDataItemProperty& TQDDODef::_requireDataProperties(unsigned short id) const {
    PDataItemProperty& item = _item(id);
    const unsigned long count = item.properties.count();
    if (item.checkedSet.load(std::memory_order_relaxed) == count) return item;
    if (!item.properties.isAllSet()) throwUsageError(381, "TQDDODef::freezeDataProperties", "");
    item.checkedSet.store(count, std::memory_order_relaxed);
    return item;
}

void TQDDODef::freezeDataProperties(unsigned short id) { _requireDataProperties(id).frozen = 1; }

TQDDODef* TQDDODef::clone() { return new TQDDODef(*this); }

TQDDODef* TQDDODef::_moveToHeap() {
    auto* moved = new TQDDODef(_size);
    moved->_items.swap(_items);
    moved->_modifiable = _modifiable;
    moved->_renamedSpace = _renamedSpace;
    moved->_referenceCount.store(_referenceCount.load());
    moved->_objectType.SetString(_objectType.GetString(), _objectType.GetLength());
    return moved;
}
