// The relations of an item type to its part item types, held in memory and
// changed through the datastore definition.
#include "PDefCollectionKYT.h"
#include "PDefNameKYT.h"
#include "PPlainCollectionKYT.h"
#include "PRaiseKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQItemTypeDefKYT.h"
#include "TQItemTypeRelationDefKYT.h"
#include "tqIterator.h"

namespace {

// Fixes the element type once; forEach cannot deduce it from a tqCollection.
template <class F>
void forEachRelation(tqCollection* list, F f) {
    PPlainCollectionKYT::forEach<TQItemTypeRelationDefKYT>(list, f);
}

}  // namespace

// Fills both tables together, so 303 finds KYTNOTELOG and KYTNOTELOG finds "303". checkConnected
// comes before any entry is made and the flag is set last, so a call that fails there leaves the
// tables unmade and the next one tries again.
void TQItemTypeDefKYT::_makePartTables() {
    if (_partTables) return;
    checkConnected();
    // The system part types every document may hold.
    static const std::pair<long, const char*> systemParts[] = {
        {300, "KYTBASE"}, {301, "KYTBASETEXT"}, {302, "KYTBASESTREAM"}, {303, "KYTNOTELOG"}, {304, "KYTANNOTATION"}};
    for (auto [id, name] : systemParts) {
        _partNamesById.emplace(id, name);
        _partIdsByName.emplace(name, std::to_string(id));
    }
    _partTables = 1;
}

// Adds the relation's target to both tables without replacing an entry. A target id below 1 or one
// already known, such as 300, is passed over; if two ids share a name, the name keeps the first
// id.
void TQItemTypeDefKYT::_notePart(TQItemTypeRelationDefKYT* relation) {
    _makePartTables();
    const long id = relation->getTargetItemTypeID();
    if (id < 1 || _partNamesById.count(id)) return;
    const std::string name = PDefNameKYT::text(relation->getTargetItemTypeName());
    _partNamesById[id] = name;
    if (!name.empty() && !_partIdsByName.count(name)) _partIdsByName[name] = std::to_string(id);
}

// Holds the pointer itself, not a copy. The duplicate check runs before the push, so after 4017
// the relation is still the caller's and must be deleted there.
void TQItemTypeDefKYT::addItemTypeRelation(TQItemTypeRelationDefKYT* relation) {
    checkConnected();
    for (TQItemTypeRelationDefKYT* held : _relations)
        if (held->isSameRelation(*relation))
            vloRaiseKYT<TQUsageError>(4017, "TQItemTypeDefKYT::addItemTypeRelation");
    _relations.push_back(relation);
    _hasRelations = 1;
    _notePart(relation);
}

void TQItemTypeDefKYT::removeItemTypeRelation(const char* targetName) {
    // With no relations loaded or set this returns quietly; once there are some, a target that
    // matches none raises 4016.
    if (!_hasRelations) return;
    checkConnected();
    TQString source = getItemTypeName();
    // Held relations are matched by source and target name, so an item type without a name of its
    // own has it looked up by id first.
    if (source.length() == 0) source = datastoreDefKYT()->getEntityNameById(getItemTypeId());
    const TQString target(targetName ? targetName : "");
    const auto isPair = [&](TQItemTypeRelationDefKYT* r) {
        return r->getSourceItemTypeName() == source && r->getTargetItemTypeName() == target;
    };
    if (PDefCollectionKYT::removeFirst(_relations, isPair)) return;
    vloRaiseKYT<TQNotExistException>(4016, "TQItemTypeDefKYT::removeItemTypeRelation");
}

// On a match the item type takes over the argument, which moves to the end of the list; after 4016
// it stays the caller's.
void TQItemTypeDefKYT::updateItemTypeRelation(TQItemTypeRelationDefKYT* relation) {
    if (!_hasRelations) return;
    checkConnected();
    for (auto it = _relations.begin(); it != _relations.end(); ++it)
        if ((*it)->isSameRelation(*relation)) {
            // The caller may pass the held object itself, got from getItemTypeRelations; deleting
            // it here would push a dangling pointer back.
            if (*it != relation) delete *it;
            _relations.erase(it);
            _relations.push_back(relation);
            return;
        }
    vloRaiseKYT<TQUsageError>(4016, "TQItemTypeDefKYT::updateItemTypeRelation");
}

tqCollection* TQItemTypeDefKYT::getItemTypeRelations() {
    if (!_hasRelations) return nullptr;
    return PPlainCollectionKYT::collect(_relations);
}

// Takes over the relations in the collection, though not the collection. The old ones are deleted
// first, so none of them may be among the new. Two equal relations raise 4017 from
// addItemTypeRelation.
void TQItemTypeDefKYT::setItemTypeRelations(tqCollection* relations) {
    if (relations == nullptr) return;
    for (TQItemTypeRelationDefKYT* r : _relations) delete r;
    _relations.clear();
    // Set even for an empty collection: getItemTypeRelations then answers an empty collection
    // instead of null.
    _hasRelations = 1;
    forEachRelation(relations, [&](TQItemTypeRelationDefKYT* r) { addItemTypeRelation(r); });
}

long TQItemTypeDefKYT::getPartIDByName(const char* name) {
    _makePartTables();
    auto it = _partIdsByName.find(name ? name : "");
    // Ids are kept as decimal text and turned back here: "301" becomes 301. An unknown name
    // answers -1.
    return it == _partIdsByName.end() ? -1 : std::stol(it->second);
}

TQString TQItemTypeDefKYT::getPartNameByID(long id) {
    _makePartTables();
    auto it = _partNamesById.find(id);
    return TQString(it == _partNamesById.end() ? "" : it->second.c_str());
}

// Through the server.

tqCollection* TQItemTypeDefKYT::retrieveItemTypeRelations() {
    const long id = getIntId();
    if (id < 0) vloRaiseKYT<TQUsageError>(3897, "TQItemTypeDefKYT::retrieveItemTypeRelations");
    checkConnected();
    const int caching = isCached();
    std::vector<TQItemTypeRelationDefKYT*> copies;
    // Held relations A, B, C come back as copies in the order C, B, A, without a call to the
    // server.
    if (caching && _hasRelations) {
        for (auto it = _relations.rbegin(); it != _relations.rend(); ++it)
            copies.push_back(new TQItemTypeRelationDefKYT(**it));
        return PPlainCollectionKYT::collect(copies);
    }
    tqCollection* list = datastoreDefKYT()->retrieveItemTypeRelations(id);
    // An empty answer does not set the flag, so the next call asks the server again.
    if (caching && list->cardinality() > 0) {
        _hasRelations = 1;
        // The list goes to the caller, who may delete its relations, so the held list gets its own
        // copies.
        forEachRelation(list, [&](TQItemTypeRelationDefKYT* r) { _keep(new TQItemTypeRelationDefKYT(*r)); });
    }
    return list;
}

tqCollection* TQItemTypeDefKYT::listItemTypeRelations() { return retrieveItemTypeRelations(); }

TQItemTypeRelationDefKYT* TQItemTypeDefKYT::retrieveItemTypeRelation(long targetItemTypeId) {
    checkConnected();
    const int caching = isCached();
    // This search precedes the id check below, so a held relation is found even while the item
    // type has no id. A miss goes on to the server.
    if (caching && _hasRelations)
        for (auto it = _relations.rbegin(); it != _relations.rend(); ++it)
            if ((*it)->getTargetItemTypeID() == targetItemTypeId) return new TQItemTypeRelationDefKYT(**it);
    const long id = getIntId();
    if (targetItemTypeId < 1 || id < 1) return nullptr;
    TQItemTypeRelationDefKYT* found = datastoreDefKYT()->retrieveItemTypeRelation(id, targetItemTypeId);
    if (caching && found != nullptr) _keep(new TQItemTypeRelationDefKYT(*found));
    return found;
}

// The id that the changes below stamp on relations as their source. Only a negative id is refused,
// with the caller's function name in the error; 0 passes.
long TQItemTypeDefKYT::_sourceIdFor(const char* function) {
    const long id = getIntId();
    if (id < 0) vloRaiseKYT<TQUsageError>(3897, function);
    return id;
}

// The held list after a change the server made: a relation already held is
// not an error, nor is one that was never held.
void TQItemTypeDefKYT::_keep(TQItemTypeRelationDefKYT* relation) {
    _hasRelations = 1;
    for (TQItemTypeRelationDefKYT* held : _relations)
        if (held->isSameRelation(*relation)) {
            delete relation;
            return;
        }
    _relations.push_back(relation);
    _notePart(relation);
}

// Leaves _hasRelations alone: when the last relation goes, the list counts as loaded but empty.
void TQItemTypeDefKYT::_forget(const TQString& targetName) {
    TQString source = getItemTypeName();
    PDefCollectionKYT::removeFirst(_relations, [&](TQItemTypeRelationDefKYT* r) {
        return r->getSourceItemTypeName() == source && r->getTargetItemTypeName() == targetName;
    });
}

void TQItemTypeDefKYT::_replace(TQItemTypeRelationDefKYT* relation) {
    // Copied before anything is deleted, since the argument may be the held relation itself.
    auto* copy = new TQItemTypeRelationDefKYT(*relation);
    for (auto it = _relations.begin(); it != _relations.end(); ++it)
        if ((*it)->isSameRelation(*copy)) {
            delete *it;
            _relations.erase(it);
            // The erase invalidates the iterator, so the loop must end here.
            break;
        }
    _relations.push_back(copy);
    _hasRelations = 1;
    _notePart(copy);
}

void TQItemTypeDefKYT::add(TQItemTypeRelationDefKYT* relation) {
    // Without a positive id the relation keeps the source id it came with; the other changes raise
    // 3897 for a negative one.
    if (getIntId() > 0 && relation != nullptr) relation->setSourceItemTypeID(getIntId());
    checkConnected();
    datastoreDefKYT()->add(relation);
}

void TQItemTypeDefKYT::add(tqCollection* relations) {
    if (relations == nullptr) return;
    const long id = _sourceIdFor("TQItemTypeDefKYT::add");
    forEachRelation(relations, [&](TQItemTypeRelationDefKYT* r) { r->setSourceItemTypeID(id); });
    checkConnected();
    datastoreDefKYT()->add(relations);
    // Runs only once the datastore's add has returned, so if that throws the held list is
    // unchanged, though the caller's relations already carry the new source id.
    forEachRelation(relations, [&](TQItemTypeRelationDefKYT* r) { _keep(new TQItemTypeRelationDefKYT(*r)); });
}

void TQItemTypeDefKYT::del(TQItemTypeRelationDefKYT* relation) {
    const long id = _sourceIdFor("TQItemTypeDefKYT::del");
    if (relation != nullptr) relation->setSourceItemTypeID(id);
    checkConnected();
    datastoreDefKYT()->del(relation);
    _forget(relation->getTargetItemTypeName());
}

void TQItemTypeDefKYT::del(tqCollection* relations) {
    if (relations == nullptr) return;
    const long id = _sourceIdFor("TQItemTypeDefKYT::del");
    forEachRelation(relations, [&](TQItemTypeRelationDefKYT* r) { r->setSourceItemTypeID(id); });
    checkConnected();
    datastoreDefKYT()->del(relations);
    // Held entries are found by target name, not id, so the relations given must carry that name.
    forEachRelation(relations, [&](TQItemTypeRelationDefKYT* r) { _forget(r->getTargetItemTypeName()); });
}

void TQItemTypeDefKYT::update(TQItemTypeRelationDefKYT* relation) {
    const long id = _sourceIdFor("TQItemTypeDefKYT::update");
    if (relation != nullptr) relation->setSourceItemTypeID(id);
    checkConnected();
    datastoreDefKYT()->update(relation);
    // A relation not held before is added, so the held list has the updated state either way.
    _replace(relation);
}

void TQItemTypeDefKYT::update(tqCollection* relations) {
    if (relations == nullptr) return;
    const long id = _sourceIdFor("TQItemTypeDefKYT::update");
    forEachRelation(relations, [&](TQItemTypeRelationDefKYT* r) { r->setSourceItemTypeID(id); });
    checkConnected();
    datastoreDefKYT()->update(relations);
    // Each held copy is replaced in turn, so the updated relations end up last, in the
    // collection's order.
    forEachRelation(relations, [&](TQItemTypeRelationDefKYT* r) { _replace(r); });
}
