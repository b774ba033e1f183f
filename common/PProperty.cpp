/*
 * Keeps an ordered list of named properties, each with a value and two flags, and finds them by
 * 1-based id or by name. The vector owns its properties: they are created on the heap, checked for
 * a name clash in _add and deleted in the destructor. Id 0 means "not found" throughout, so a
 * search result must be tested before it goes to at().
 */
#include "PProperty.h"

#include <cstring>
#include <memory>

#include "PThrow.h"
#include "PVector.h"

PProperty::PProperty(const char* name) : name(name), set(0), changed(0) {}

PProperty::PProperty(const char* name, const TQAny& value) : name(name), value(value), set(1), changed(1) {}

// The flags follow the assignment, so a value that fails to copy leaves them as they were. Storing
// an equal value still marks the property as changed.
void PProperty::store(const TQAny& newValue) {
    value = newValue;
    set = 1;
    changed = 1;
}

// The flags count too: two properties with the same name and value differ if only one has had its
// changed flag reset.
int PProperty::operator==(const PProperty& other) const {
    return name == other.name && value == other.value && set == other.set && changed == other.changed ? 1 : 0;
}

void vloRaiseDuplicateProperty(const char* function, const char* name, const char* file, unsigned long line) {
    throwUsageError(379, function, file, line, TQString(": ") + name);
}

PPropertyVector::PPropertyVector() : _properties(new PVector(5, 5)) {}

// A deep copy: each property is cloned with its flags, in the same order, so ids stay the same.
PPropertyVector::PPropertyVector(const PPropertyVector& other) : _properties(new PVector(5, 5)) {
    for (unsigned short id = 1; id <= other.count(); ++id) _properties->addLast(new PProperty(other.at(id)));
}

PPropertyVector::~PPropertyVector() {
    // The vector holds untyped pointers, so the properties must be deleted here before it goes.
    for (unsigned long i = 0; i < _properties->size(); ++i) delete static_cast<PProperty*>((*_properties)[i]);
    delete _properties;
}

unsigned short PPropertyVector::_add(PProperty* property, const char* function) {
    // Owns the property until the list takes it, so a duplicate name does not leak it.
    std::unique_ptr<PProperty> owned(property);
    // Empty names skip the check, so several unnamed properties may coexist.
    if (property->name.length() != 0 && propertyId(property->name) != 0)
        vloRaiseDuplicateProperty(function, property->name, __FILE__, __LINE__);
    _properties->addLast(owned.release());
    return count();
}

unsigned short PPropertyVector::addProperty(const char* name, const char* function) {
    return _add(new PProperty(name), function);
}

unsigned short PPropertyVector::addProperty(const char* name, const TQAny& value, const char* function) {
    return _add(new PProperty(name, value), function);
}

unsigned short PPropertyVector::count() const { return static_cast<unsigned short>(_properties->size()); }

// Id 0 reaches the vector as the largest index, which it reports as "< 1".
PProperty& PPropertyVector::at(unsigned short id) const {
    return *static_cast<PProperty*>((*_properties)[static_cast<unsigned long>(id) - 1]);
}

// Answers the first match, index 0 becoming id 1; null is searched for as the empty name.
unsigned short PPropertyVector::propertyId(const char* name) const {
    const char* wanted = name ? name : "";
    for (unsigned long i = 0; i < _properties->size(); ++i)
        if (std::strcmp(static_cast<PProperty*>((*_properties)[i])->name, wanted) == 0)
            return static_cast<unsigned short>(i + 1);
    return 0;
}

PProperty* PPropertyVector::find(const char* name) const {
    unsigned short id = propertyId(name);
    return id != 0 ? &at(id) : nullptr;
}

void PPropertyVector::rename(unsigned short id, const char* name, const char* function) {
    // Looked up first, so a bad id is reported before any name clash.
    PProperty& property = at(id);
    unsigned short holder = propertyId(name);
    // The property already bears this name, which is no clash with itself.
    if (holder == id) return;
    if (holder != 0) vloRaiseDuplicateProperty(function, name, __FILE__, __LINE__);
    property.name = name;
}

void PPropertyVector::resetChanged() {
    for (unsigned long i = 0; i < _properties->size(); ++i) static_cast<PProperty*>((*_properties)[i])->changed = 0;
}

// Matches by name, not position: a, b equals b, a when values and flags agree.
int PPropertyVector::operator==(const PPropertyVector& other) const {
    if (count() != other.count()) return 0;
    for (unsigned short id = 1; id <= count(); ++id) {
        const PProperty& mine = at(id);
        const PProperty* theirs = other.find(mine.name);
        if (theirs == nullptr || !(mine == *theirs)) return 0;
    }
    return 1;
}

// An empty vector counts as all set.
int PPropertyVector::isAllSet() const {
    for (unsigned short id = 1; id <= count(); ++id)
        if (!at(id).set) return 0;
    return 1;
}
