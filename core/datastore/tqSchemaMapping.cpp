/*
 * Keeps the texts that tie one entity to another, together with a list of attribute mappings that
 * is searched by name. The list holds untyped pointers and is built inside the object's own
 * storage by the first addAttrMapping, so the methods that read it test for null first. Once made
 * it stays until destruction, even if removals empty it. Lookups walk it from the start and give
 * the first match, either by a mapping's own name or by an attribute name on one of its two sides.
 */
#include "tqSchemaMapping.h"

#include <memory>
#include <new>

#include "PThrow.h"
#include "TQAny.h"
#include "TQSequentialCollection.h"
#include "TQSequentialIterator.h"
#include "tqAttrDef.h"
#include "tqAttrMapping.h"
#include "tqIterator.h"

namespace {

// The cast is exact because addAttrMapping stores a tqAttrMapping* converted to void*; an element
// of another kind must never enter the list.
tqAttrMapping* _mappingOf(TQAny* element) { return static_cast<tqAttrMapping*>(element->value()); }

// The first attribute mapping of `mappings` (none yet: null) that has an
// attribute named `name` on the side the two members read.
tqAttrMapping* _mappingNaming(TQSequentialCollection* mappings, const char* name, short (tqAttrMapping::*count)(),
                              TQString (tqAttrMapping::*nameAt)(short)) {
    // No list has been made yet, so there is nothing to iterate.
    if (mappings == nullptr) return nullptr;
    TQString wanted(name);
    std::unique_ptr<tqIterator> it(mappings->createIterator());
    while (it->more()) {
        tqAttrMapping* mapping = _mappingOf(it->next());
        short attrs = (mapping->*count)();
        // Attribute positions run from 1 to the count inclusive, not from 0.
        for (short i = 1; i <= attrs; ++i)
            if ((mapping->*nameAt)(i) == wanted) return mapping;
    }
    return nullptr;
}

}  // namespace

// _attrMappingRoom stays raw bytes here; the null _attrMappings is what tells that no list lives
// in it.
tqSchemaMapping::tqSchemaMapping()
    : _mappedEntityType(0), _attrMappings(nullptr), _assocEntityTextSearchable(0) {}

tqSchemaMapping::~tqSchemaMapping() {
    // Without a list the room holds no object, so no destructor may run on it.
    if (_attrMappings == nullptr) return;
    {
        // A sequential collection's iterator lives on the stack.
        TQSequentialIterator it(*_attrMappings);
        while (it.more()) delete _mappingOf(it.next());
    }
    // The list was made by placement new in this object's storage, so it is destroyed by an
    // explicit call; delete would try to free memory that was never allocated by itself. The block
    // above ends first so that the iterator is gone before its list.
    _attrMappings->~TQSequentialCollection();
}

TQSequentialCollection* tqSchemaMapping::_list() {
    // Constructs at most once; later calls return the same list.
    if (_attrMappings == nullptr) _attrMappings = new (_attrMappingRoom) TQSequentialCollection();
    return _attrMappings;
}

// Joined in place rather than through a temporary per part. The parts are
// set from C texts, so they hold no NUL to end the joined text early.
TQString tqSchemaMapping::getName() {
    // An empty _name means not yet composed. With mapped entity "A", server "S" and entity "B" the
    // result is "A;S;B". The two separators keep a composed name from being empty, so it is not
    // built again, and later changes to the three parts do not show in it.
    if (_name.length() == 0) {
        _name.SetString(_mappedEntityName.GetString(), _mappedEntityName.length());
        _name.Append(";", 1);
        _name.Append(_serverName.GetString(), _serverName.length());
        _name.Append(";", 1);
        _name.Append(_entityName.GetString(), _entityName.length());
    }
    return _name;
}

void tqSchemaMapping::setName(const char* name) { _name = name; }

TQString tqSchemaMapping::getServerName() { return _serverName; }

void tqSchemaMapping::setServerName(const char* name) { _serverName = name; }

TQString tqSchemaMapping::getServerType() { return _serverType; }

void tqSchemaMapping::setServerType(const char* type) { _serverType = type; }

TQString tqSchemaMapping::getEntityName() { return _entityName; }

void tqSchemaMapping::setEntityName(const char* name) { _entityName = name; }

TQString tqSchemaMapping::getMappedEntityName() { return _mappedEntityName; }

void tqSchemaMapping::setMappedEntityName(const char* name) { _mappedEntityName = name; }

short tqSchemaMapping::getMappedEntityType() { return _mappedEntityType; }

void tqSchemaMapping::setMappedEntityType(short type) { _mappedEntityType = type; }

TQString tqSchemaMapping::getAssocMappedEntityName() { return _assocMappedEntityName; }

void tqSchemaMapping::setAssocMappedEntityName(const char* name) { _assocMappedEntityName = name; }

TQString tqSchemaMapping::getAssocEntityName() { return _assocEntityName; }

void tqSchemaMapping::setAssocEntityName(const char* name) { _assocEntityName = name; }

TQString tqSchemaMapping::getAssocServerName() { return _assocServerName; }

void tqSchemaMapping::setAssocServerName(const char* name) { _assocServerName = name; }

// All checks come before the first change, so a rejected mapping is neither bound to this object
// nor listed. If a held mapping maps "a" and "b" and the new one maps "c" and "b", "c" passes and
// "b" raises 433. Names are compared only with those of held mappings, not with each other inside
// the new one.
void tqSchemaMapping::addAttrMapping(tqAttrMapping* mapping) {
    if (mapping == nullptr) throwUsageError(303, "tqSchemaMapping::addAttrMapping", "");
    if (_attrMappings != nullptr && _attrMappings->cardinality() > 0) {
        short count = mapping->numberOfMappedAttr();
        for (short i = 1; i <= count; ++i) {
            TQString name = mapping->getMappedAttr(i)->getName();
            std::unique_ptr<tqIterator> it(_attrMappings->createIterator());
            while (it->more()) {
                tqAttrMapping* held = _mappingOf(it->next());
                short heldCount = held->numberOfMappedAttr();
                for (short j = 1; j <= heldCount; ++j)
                    if (held->getMappedAttrName(j) == name)
                        throwUsageError(433, "tqSchemaMapping::addAttrMapping", "");
            }
        }
    }
    // From here on the destructor deletes the mapping, so the caller must not.
    mapping->setSchemaMapping(this);
    _list()->addElement(TQAny(static_cast<void*>(mapping)));
}

// Matches the mapping's own name, not its attributes' names, and does nothing when none matches.
// The mapping is not deleted and no pointer is returned, so a caller who needs it must fetch it
// with getAttrMapping first.
void tqSchemaMapping::removeAttrMapping(const char* name) {
    if (_attrMappings == nullptr) return;
    TQString wanted(name);
    std::unique_ptr<tqIterator> it(_attrMappings->createIterator());
    while (it->more()) {
        if (_mappingOf(it->next())->getName() == wanted) {
            _attrMappings->removeElementAt(*it);
            // Leaves at once, so the iterator is not used again after the removal and only the
            // first match goes.
            return;
        }
    }
}

tqAttrMapping* tqSchemaMapping::getAttrMapping(const char* name) {
    if (_attrMappings == nullptr) return nullptr;
    TQString wanted(name);
    std::unique_ptr<tqIterator> it(_attrMappings->createIterator());
    while (it->more()) {
        tqAttrMapping* mapping = _mappingOf(it->next());
        if (mapping->getName() == wanted) return mapping;
    }
    return nullptr;
}

tqCollection* tqSchemaMapping::listAttrMappings() {
    TQSequentialCollection* list = new TQSequentialCollection();
    // With no mappings the caller still gets a collection, an empty one, never null.
    if (_attrMappings == nullptr) return list;
    std::unique_ptr<tqIterator> it(_attrMappings->createIterator());
    while (it->more()) list->addElement(*it->next());
    return list;
}

TQString* tqSchemaMapping::listAttrMappingNames(long& count) {
    // The count is set before the early return, so it is valid even when the result is null.
    count = _attrMappings != nullptr ? static_cast<long>(_attrMappings->cardinality()) : 0;
    if (count == 0) return nullptr;
    // The caller frees this with delete[]. The fill loop below has no bound of its own and relies
    // on the iterator giving exactly `count` elements.
    TQString* names = new TQString[count];
    std::unique_ptr<tqIterator> it(_attrMappings->createIterator());
    for (long i = 0; it->more(); ++i) names[i] = _mappingOf(it->next())->getName();
    return names;
}

// This and the next three do nothing here and report no error; a subclass that persists mappings
// overrides them.
void tqSchemaMapping::retrieve() {}

void tqSchemaMapping::update() {}

void tqSchemaMapping::add() {}

void tqSchemaMapping::del() {}

// Both attribute lookups share one search and differ only in the pair of members passed; count and
// name must come from the same side, or the positions would not fit.
tqAttrMapping* tqSchemaMapping::getAttrMappingByMappedName(const char* name) {
    return _mappingNaming(_attrMappings, name, &tqAttrMapping::numberOfMappedAttr, &tqAttrMapping::getMappedAttrName);
}

tqAttrMapping* tqSchemaMapping::getAttrMappingByMapToName(const char* name) {
    return _mappingNaming(_attrMappings, name, &tqAttrMapping::numberOfMapToAttr, &tqAttrMapping::getMapToAttrName);
}

int tqSchemaMapping::isAssocEntityTextSearchable() { return _assocEntityTextSearchable; }

void tqSchemaMapping::setAssocEntityTextSearchable(int flag) { _assocEntityTextSearchable = flag; }

void tqSchemaMapping::clearCache() { throwUsageError(341, "tqSchemaMapping::clearCache"); }
