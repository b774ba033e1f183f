/*
 * Keeps two ordered lists of attribute definitions, the mapped ones and those they map to,
 * together with the conversion routine and library names. Both lists go through the same private
 * helpers for adding, removing and positional access, so their rules on duplicates and ranges are
 * identical. They differ in naming: mapped attributes answer plain names, map-to attributes
 * qualified ones. checkConversion() combines the two list sizes with the routine names to classify
 * the mapping.
 */
#include "tqAttrMapping.h"

#include <memory>

#include "PThrow.h"
#include "TQAny.h"
#include "TQException.h"
#include "TQSequentialCollection.h"
#include "TQSequentialIterator.h"
#include "tqAttrDef.h"
#include "tqIterator.h"

namespace {

// Must mirror the cast in _add(), which stores a tqAttrDef* as void*; storing a pointer of another
// type there would make this cast invalid.
tqAttrDef* _attrOf(TQAny* element) { return static_cast<tqAttrDef*>(element->value()); }

// The lists are sequential collections: their iterators live on the stack.
void _deleteAll(TQSequentialCollection* list) {
    // Only the definitions are deleted; the elements stay in the list with dead pointers, so
    // nothing may read the list afterwards.
    TQSequentialIterator it(*list);
    while (it.more()) delete _attrOf(it.next());
}

// The names of a list's attributes in list order, as `nameOf` gives them;
// null, and a count of 0, for an empty list.
template <class NameOf>
TQString* _names(TQSequentialCollection* list, long& count, NameOf nameOf) {
    count = static_cast<long>(list->cardinality());
    if (count == 0) return nullptr;
    TQString* names = new TQString[count];
    std::unique_ptr<tqIterator> it(list->createIterator());
    // The array has exactly cardinality() slots, so the list must not grow during the walk.
    for (long i = 0; it->more(); ++i) names[i] = nameOf(_attrOf(it->next()));
    return names;
}

// A routine is named when its name is neither empty nor "null".
bool _present(const TQString& routine) { return routine.length() != 0 && routine != "null"; }

}  // namespace

tqAttrMapping::tqAttrMapping() : tqAttrMapping(nullptr) {}

// The two pointers address this object's own list members for its whole life. A member-wise copy
// would point into the source object, which is why copying is deleted.
tqAttrMapping::tqAttrMapping(tqSchemaMapping* mapping)
    : _mappedAttrs(&_mappedAttrList), _mapToAttrs(&_mapToAttrList),
      _schemaMapping(mapping) {}

tqAttrMapping::~tqAttrMapping() {
    // The lists hold their definitions as untyped pointers, so the definitions have to be deleted
    // here, while the list members still exist.
    _deleteAll(_mappedAttrs);
    _deleteAll(_mapToAttrs);
}

TQString tqAttrMapping::getName() {
    // The attribute's name replaces the stored one only when this runs. After setName("X") with a
    // first attribute "A" the answer is "A"; if the list is emptied before any getName() call, it
    // is still "X".
    if (_mappedAttrs->cardinality() > 0) _name = getMappedAttr()->getName();
    return _name;
}

void tqAttrMapping::setName(const char* name) { _name = name; }

void tqAttrMapping::addMappedAttr(tqAttrDef* attr) {
    // Function and line are passed on so that an exception names this public operation and not the
    // shared helper.
    _add(_mappedAttrs, attr, "tqAttrMapping::addMappedAttr", __LINE__);
}

void tqAttrMapping::removeMappedAttr(const char* name) { _removeByName(_mappedAttrs, name); }

short tqAttrMapping::numberOfMappedAttr() { return static_cast<short>(_mappedAttrs->cardinality()); }

tqAttrDef* tqAttrMapping::getMappedAttr(short n) { return _at(_mappedAttrs, n); }

// Goes straight to _at(), so a subclass that overrides the numbered form does not change this one;
// getMappedAttrName(short), in contrast, does call the numbered virtual.
tqAttrDef* tqAttrMapping::getMappedAttr() { return _at(_mappedAttrs, 1); }

TQString tqAttrMapping::getMappedAttrName(short n) {
    tqAttrDef* attr = getMappedAttr(n);
    return attr ? attr->getName() : TQString();
}

TQString tqAttrMapping::getMappedAttrName() { return getMappedAttrName(1); }

TQString* tqAttrMapping::listMappedAttrNames(long& count) {
    return _names(_mappedAttrs, count, [](tqAttrDef* attr) { return attr->getName(); });
}

void tqAttrMapping::addMapToAttr(tqAttrDef* attr) {
    _add(_mapToAttrs, attr, "tqAttrMapping::addMapToAttr", __LINE__);
}

void tqAttrMapping::removeMapToAttr(const char* name) { _removeByName(_mapToAttrs, name); }

short tqAttrMapping::numberOfMapToAttr() { return static_cast<short>(_mapToAttrs->cardinality()); }

tqAttrDef* tqAttrMapping::getMapToAttr(short n) { return _at(_mapToAttrs, n); }

tqAttrDef* tqAttrMapping::getMapToAttr() { return _at(_mapToAttrs, 1); }

TQString tqAttrMapping::getMapToAttrName(short n) {
    tqAttrDef* attr = getMapToAttr(n);
    // The empty text can mean either that no attribute has this position or that its qualified
    // name could not be obtained.
    return attr ? _qualifiedName(attr) : TQString();
}

TQString tqAttrMapping::getMapToAttrName() { return getMapToAttrName(1); }

// An attribute without a qualified name leaves an empty entry, so positions still match
// getMapToAttr() and count is not reduced.
TQString* tqAttrMapping::listMapToAttrNames(long& count) { return _names(_mapToAttrs, count, &_qualifiedName); }

void tqAttrMapping::setToNative(const char* routine) { _toNative = routine; }

TQString tqAttrMapping::getToNative() { return _toNative; }

void tqAttrMapping::setFromNative(const char* routine) { _fromNative = routine; }

TQString tqAttrMapping::getFromNative() { return _fromNative; }

void tqAttrMapping::setToDLLName(const char* library) { _toDLLName = library; }

TQString tqAttrMapping::getToDLLName() { return _toDLLName; }

void tqAttrMapping::setFromDLLName(const char* library) { _fromDLLName = library; }

TQString tqAttrMapping::getFromDLLName() { return _fromDLLName; }

short tqAttrMapping::checkConversion() {
    unsigned long a = _mappedAttrs->cardinality();
    unsigned long b = _mapToAttrs->cardinality();
    // Both routines must agree. One empty and one "null", or only one real routine, satisfies
    // neither test and ends at -1, even for a one-to-one mapping.
    bool bothEmpty = _toNative.length() == 0 && _fromNative.length() == 0;
    bool bothNull = _toNative == "null" && _fromNative == "null";
    if (a == 1 && b == 1 && (bothEmpty || bothNull)) return 0;
    // With both routines named, sizes 1 and 3 give 2, and 3 and 1 give 3; 2 and 2, or an empty
    // list on either side, fall through to -1.
    if (_present(_fromNative) && _present(_toNative)) {
        if (a == 1 && b == 1) return 1;
        if (a == 1 && b > 1) return 2;
        if (a > 1 && b == 1) return 3;
    }
    return -1;
}

void tqAttrMapping::setSchemaMapping(tqSchemaMapping* mapping) { _schemaMapping = mapping; }

void tqAttrMapping::_add(TQSequentialCollection* list, tqAttrDef* attr, const char* function,
                         unsigned long line) {
    // Has to come before the name is read from the definition.
    if (attr == nullptr) throwUsageError(303, {function, line}, "");
    TQString name = attr->getName();
    TQSequentialIterator it(*list);
    while (it.more())
        if (_attrOf(it.next())->getName() == name) throwUsageError(433, {function, line}, "");
    // Reached only after the whole list was searched, so a refused definition leaves the list
    // unchanged. From here on the destructor will delete it.
    list->addElement(TQAny(static_cast<void*>(attr)));
}

void tqAttrMapping::_removeByName(TQSequentialCollection* list, const char* name) {
    TQString wanted(name);
    std::unique_ptr<tqIterator> it(list->createIterator());
    while (it->more()) {
        if (_attrOf(it->next())->getName() == wanted) {
            // Takes out the first match without deleting the definition, then returns at once, so
            // the iterator is not used on the changed list. An unknown name changes nothing.
            list->removeElementAt(*it);
            return;
        }
    }
}

tqAttrDef* tqAttrMapping::_at(TQSequentialCollection* list, short n) {
    // The lower bound matters for 0 in particular: the loop below would not run and _attrOf()
    // would be handed a null element. With n = 3 the loop calls next() three times and keeps the
    // third element.
    if (n < 1 || static_cast<unsigned long>(n) > list->cardinality()) return nullptr;
    TQSequentialIterator it(*list);
    TQAny* element = nullptr;
    for (short i = 0; i < n; ++i) element = it.next();
    return _attrOf(element);
}

TQString tqAttrMapping::_qualifiedName(tqAttrDef* attr) {
    try {
        // Only TQException is turned into the empty text; anything else thrown passes through to
        // the caller.
        return attr->getQualifiedName();
    } catch (const TQException&) {
        return TQString();
    }
}
