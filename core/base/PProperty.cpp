#include "PProperty.h"

#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "PKeptRooms.h"
#include "PThrow.h"
#include "PVector.h"

PProperty::PProperty(const char* name) : name(name), set(0), changed(0) {}

[[gnu::hot]] PProperty::PProperty(const char* name, const TQAny& value) : name(name), value(value), set(1), changed(1) {}

void PProperty::store(const TQAny& newValue) {
    value = newValue;
    set = 1;
    changed = 1;
}

int PProperty::operator==(const PProperty& other) const {
    return name == other.name && value == other.value && set == other.set && changed == other.changed ? 1 : 0;
}

namespace {

// The properties past a vector's inline ones: nearly every data object a
// retrieve makes carries a few of them (its system attributes, check-out
// and last-operation marks), each made and freed with the object, and the
// documents of one block of a query's results hold some thousands before
// the first is freed.
using KeptProperties = PKeptRooms<sizeof(PProperty), 4096>;

void freeProperty(PProperty* property) noexcept {
    property->~PProperty();
    KeptProperties::give(property, sizeof(PProperty));
}

// The links to them, kept the same way at each of their first sizes: the
// object properties of a found document come to three steps of links.
// Larger lists are few and take the heap.
constexpr unsigned long kMoreStep = 5;
template <unsigned long Steps>
using KeptLinks = PKeptRooms<Steps * kMoreStep * sizeof(PProperty*), 512>;

PProperty** takeLinks(unsigned long capacity) {
    const std::size_t bytes = capacity * sizeof(PProperty*);
    switch (capacity / kMoreStep) {
        case 1: return static_cast<PProperty**>(KeptLinks<1>::take(bytes));
        case 2: return static_cast<PProperty**>(KeptLinks<2>::take(bytes));
        case 3: return static_cast<PProperty**>(KeptLinks<3>::take(bytes));
        default: return static_cast<PProperty**>(::operator new(bytes));
    }
}

void giveLinks(PProperty** links, unsigned long capacity) noexcept {
    if (links == nullptr) return;
    const std::size_t bytes = capacity * sizeof(PProperty*);
    switch (capacity / kMoreStep) {
        case 1: KeptLinks<1>::give(links, bytes); break;
        case 2: KeptLinks<2>::give(links, bytes); break;
        case 3: KeptLinks<3>::give(links, bytes); break;
        default: ::operator delete(links);
    }
}

// 379 "Property name already exists :" with ": " and the name, for the
// caller to throw: composed out of the list's hot paths.
[[gnu::noinline, gnu::cold]] TQUsageError takenName(const PThrowSite& site, const char* name) {
    return vloPrepared<TQUsageError>(PCoreStatics::coreMessage(379, TQString(": ") + name), 379, site);
}

}  // namespace

[[gnu::hot]] PPropertyVector::PPropertyVector() : _count(0), _moreCapacity(0), _more(nullptr) {}

PPropertyVector::PPropertyVector(const PPropertyVector& other) : _count(0), _moreCapacity(0), _more(nullptr) {
    _copyAll(other);
}

// Into an empty list: a copy that fails leaves it empty again.
[[gnu::hot]] void PPropertyVector::_copyAll(const PPropertyVector& other) {
    try {
        for (unsigned long i = 0; i < other._count; ++i) _emplace(*other._slot(i));
    } catch (...) {
        _clear();
        throw;
    }
}

// Unlike _clear, reads only what the vector holds and writes nothing back:
// nearly every vector holds no property past the inline ones, so the link
// to the rest, which for many data objects lies on a cache line of its own,
// is not touched when a block of rows is freed long after it was made. The
// rest exists only once that many were added (a count never goes down but
// to 0, with the rest gone).
[[gnu::hot]] PPropertyVector::~PPropertyVector() {
    const unsigned long count = _count;
    for (unsigned long i = 0; i < count && i < _INLINE; ++i)
        reinterpret_cast<PProperty*>(_inline + i * sizeof(PProperty))->~PProperty();
    if (count < _INLINE) return;
    for (unsigned long i = _INLINE; i < count; ++i) freeProperty(_more[i - _INLINE]);
    giveLinks(_more, _moreCapacity);
}

[[gnu::hot]] void PPropertyVector::_clear() {
    for (unsigned long i = 0; i < _count; ++i) {
        if (i < _INLINE)
            _slot(i)->~PProperty();
        else
            freeProperty(_more[i - _INLINE]);
    }
    giveLinks(_more, _moreCapacity);
    _count = 0;
    _moreCapacity = 0;
    _more = nullptr;
}

// Room for the next property: its place in the vector, or a heap block
// that `_more` is ready to take. The property is built there by the caller
// and counted by _commit.
[[gnu::hot]] void* PPropertyVector::_reserve() {
    if (_count < _INLINE) return _inline + _count * sizeof(PProperty);
    if (_count - _INLINE >= _moreCapacity) {
        const unsigned long capacity = _moreCapacity + kMoreStep;
        PProperty** more = takeLinks(capacity);
        for (unsigned long i = 0; i < _moreCapacity; ++i) more[i] = _more[i];
        giveLinks(_more, _moreCapacity);
        _more = more;
        _moreCapacity = capacity;
    }
    return KeptProperties::take(sizeof(PProperty));
}

[[gnu::hot]] void PPropertyVector::_commit(PProperty* property) {
    if (_count >= _INLINE) _more[_count - _INLINE] = property;
    ++_count;
}

// Builds a property in the next place; a place taken from the heap is given
// back when the property cannot be built.
template <class... Args>
void PPropertyVector::_emplace(Args&&... args) {
    const bool onHeap = _count >= _INLINE;
    void* place = _reserve();
    try {
        _commit(new (place) PProperty(std::forward<Args>(args)...));
    } catch (...) {
        if (onHeap) KeptProperties::give(place, sizeof(PProperty));
        throw;
    }
}

PProperty* PPropertyVector::_slot(unsigned long index) const {
    if (index < _INLINE)
        return reinterpret_cast<PProperty*>(const_cast<unsigned char*>(_inline) + index * sizeof(PProperty));
    return _more[index - _INLINE];
}

// An id outside the list raises exactly what the plain vector it replaces
// raised (same text, function and place), so one is made for the failure.
void PPropertyVector::_checkId(unsigned short id) const {
    if (id != 0 && id <= _count) return;
    PVector same(_count != 0 ? _count : 1);
    for (unsigned long i = 0; i < _count; ++i) same.addLast(nullptr);
    (void)same[static_cast<unsigned long>(id) - 1];
}

[[gnu::hot]] unsigned short PPropertyVector::_add(const char* name, const TQAny* value, const char* function) {
    const char* wanted = name ? name : "";
    // The first property of a list has no name to clash with.
    if (*wanted != '\0' && _count != 0 && propertyId(wanted) != 0)
        throw takenName(function, wanted);
    if (value != nullptr)
        _emplace(name, *value);
    else
        _emplace(name);
    return count();
}

// What propertyId and then at(id).store or addProperty do, with the name
// searched once: a miss of the search is what addProperty checks for.
void PPropertyVector::_put(const char* name, const TQAny& value) {
    const unsigned short id = propertyId(name);
    if (id != 0) {
        _slot(static_cast<unsigned long>(id) - 1)->store(value);
        return;
    }
    _emplace(name, value);
}

unsigned short PPropertyVector::addProperty(const char* name, const char* function) {
    return _add(name, nullptr, function);
}

[[gnu::hot]] unsigned short PPropertyVector::addProperty(const char* name, const TQAny& value, const char* function) {
    return _add(name, &value, function);
}

// Id 0 reaches the vector as the largest index, which it reports as "< 1".
PProperty& PPropertyVector::at(unsigned short id) const {
    _checkId(id);
    return *_slot(static_cast<unsigned long>(id) - 1);
}

namespace {

// Whether `length` bytes (at least 1) of two texts are the same, a word at a
// time: property names are short, and a call of memcmp costs more than the
// compare itself. Both sides hold at least `length` bytes.
[[gnu::always_inline]] inline bool sameBytes(const char* left, const char* right, size_t length) {
    if (length >= 8) {
        unsigned long long a, b;
        size_t at = 0;
        for (; at + 8 <= length; at += 8) {
            std::memcpy(&a, left + at, 8);
            std::memcpy(&b, right + at, 8);
            if (a != b) return false;
        }
        if (at == length) return true;
        // The last word overlaps the one before it.
        std::memcpy(&a, left + length - 8, 8);
        std::memcpy(&b, right + length - 8, 8);
        return a == b;
    }
    if (length >= 4) {
        unsigned int a, b, c, d;
        std::memcpy(&a, left, 4);
        std::memcpy(&b, right, 4);
        std::memcpy(&c, left + length - 4, 4);
        std::memcpy(&d, right + length - 4, 4);
        return a == b && c == d;
    }
    for (size_t i = 0; i < length; ++i)
        if (left[i] != right[i]) return false;
    return true;
}

// Whether a held name reads as the wanted C text of `length` bytes: a held
// name ends at its first NUL byte. Most properties are passed over on their
// length alone.
[[gnu::always_inline]] inline bool holdsName(const TQString& held, const char* wanted, size_t length) {
    const unsigned long heldLength = held.GetLength();
    const char* bytes = held.GetString();
    if (heldLength != length && (heldLength < length || bytes[length] != '\0')) return false;
    return length == 0 || sameBytes(bytes, wanted, length);
}

}  // namespace

// Names compare as C texts. The wanted length is measured once: a data
// item's handful of properties is searched by name for every value a
// reader puts. The inline properties and the rest are searched in two runs,
// so that no step asks where a property lives.
[[gnu::hot]] unsigned short PPropertyVector::_idOf(const char* wanted, unsigned long length) const {
    const unsigned long count = _count;
    const unsigned long inlineCount = count < _INLINE ? count : static_cast<unsigned long>(_INLINE);
    const PProperty* inlined = reinterpret_cast<const PProperty*>(_inline);
    for (unsigned long i = 0; i < inlineCount; ++i)
        if (holdsName(inlined[i].name, wanted, length)) return static_cast<unsigned short>(i + 1);
    for (unsigned long i = inlineCount; i < count; ++i)
        if (holdsName(_more[i - _INLINE]->name, wanted, length)) return static_cast<unsigned short>(i + 1);
    return 0;
}

unsigned short PPropertyVector::propertyId(const char* name) const {
    const char* wanted = name ? name : "";
    return _idOf(wanted, std::strlen(wanted));
}

PProperty* PPropertyVector::find(const char* name) const {
    unsigned short id = propertyId(name);
    return id != 0 ? &at(id) : nullptr;
}

void PPropertyVector::rename(unsigned short id, const char* name, const char* function) {
    PProperty& property = at(id);
    unsigned short holder = propertyId(name);
    if (holder == id) return;
    if (holder != 0) throw takenName(function, name);
    property.name = name;
}

void PPropertyVector::resetChanged() {
    for (unsigned long i = 0; i < _count; ++i) _slot(i)->changed = 0;
}

int PPropertyVector::operator==(const PPropertyVector& other) const {
    if (count() != other.count()) return 0;
    for (unsigned short id = 1; id <= count(); ++id) {
        const PProperty& mine = at(id);
        const PProperty* theirs = other.find(mine.name);
        if (theirs == nullptr || !(mine == *theirs)) return 0;
    }
    return 1;
}

int PPropertyVector::isAllSet() const {
    for (unsigned long i = 0; i < _count; ++i)
        if (!_slot(i)->set) return 0;
    return 1;
}

[[gnu::hot]] unsigned short PPropertyVector::_putNear(unsigned short hint, const char* name, unsigned long length,
                                                     const TQAny* copied, TQAny* taken) {
    // Names are unique: the hinted property holding the name is the one.
    const PProperty* near = tryAt(hint);
    unsigned short id = near != nullptr && holdsName(near->name, name, length) ? hint : _idOf(name, length);
    if (id == 0) {
        if (taken == nullptr) {
            _emplace(name, *copied);
            return count();
        }
        _emplace(name);
        id = count();
    }
    PProperty* property = _slot(static_cast<unsigned long>(id) - 1);
    if (taken == nullptr) {
        property->store(*copied);
    } else {
        property->value.swap(*taken);
        property->set = 1;
        property->changed = 1;
    }
    return id;
}
