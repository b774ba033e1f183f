// The datastore definition's reads for one component type: its attributes,
// groups, children and foreign keys, and the item-type relations.
#include <algorithm>
#include <memory>

#include "PDefinitionCacheKYT.h"
#include "PDefCollectionKYT.h"
#include "PDefNameKYT.h"
#include "PMemberLookUpKYT.h"
#include "PPlainCollectionKYT.h"
#include "PRaiseKYT.h"
#include "TQAttrDefKYT.h"
#include "TQAttrGroupDefKYT.h"
#include "TQComponentTypeDefKYT.h"
#include "TQComponentTypeIndexDefKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQEventDefKYT.h"
#include "TQEventTypeDefKYT.h"
#include "TQForeignKeyDefKYT.h"
#include "TQItemTypeRelationDefKYT.h"
#include "TQItemTypeViewDefKYT.h"
#include "TQLinkTypeDefKYT.h"
#include "TQSemanticTypeDefKYT.h"
#include "TQXDOClassificationDefKYT.h"

namespace {

// These two serve as the name getters for memberLookUpKYT, which needs a function from an element
// to its name.
TQString plainName(tqAttrDef* a) { return a->getName(); }
TQString groupName(tqAttrGroupDef* g) { return g->getName(); }

// Builds the predicate for the look-ups by name. The name is copied into the closure, so the
// predicate does not depend on the caller's buffer, and a null pointer is replaced before the
// string is built. Matching follows PDefNameKYT::matches, so all these look-ups share one rule for
// names.
template <class T>
auto byName(const char* name) {
    return [wanted = TQString(name ? name : "")](T* x) { return PDefNameKYT::matches(x->getName(), wanted); };
}

// Fixes the element type for the two relation searches below. The callback owns each relation it
// gets and has to keep it or delete it.
template <class F>
void forEachRelation(tqCollection* list, F f) {
    PPlainCollectionKYT::forEach<TQItemTypeRelationDefKYT>(list, f);
}

}  // namespace

// The cache's answer goes through orEmpty, as in most lists here, and the methods that build on
// such a list walk it without a null test of their own.
tqCollection* TQDatastoreDefKYT::listComponentTypeAttrs(const char* compTypeName) {
    checkConnected();
    return PDefCollectionKYT::orEmpty(_cache->listCompTypeAttrs(compTypeName));
}

tqCollection* TQDatastoreDefKYT::listComponentTypeAttrsInGroup(const char* compTypeName) {
    checkConnected();
    return PDefCollectionKYT::orEmpty(_cache->listComponentTypeAttrsInGroup(compTypeName));
}

// Both names must be given, else a TQUsageError is raised. The attribute names are read with
// memberNameKYT here, while retrieveEntityAttr below uses the plain name, so the two methods are
// not interchangeable.
tqAttrDef* TQDatastoreDefKYT::retrieveSubEntityAttr(const char* compTypeName, const char* attrName) {
    if (compTypeName == nullptr || attrName == nullptr)
        vloRaiseKYT<TQUsageError>(303, "TQDatastoreDefKYT::retrieveSubEntityAttr");
    // The list is passed straight on and no pointer to it is kept, so this method has no way to
    // free it; that rests with the look-up.
    return memberLookUpKYT<tqAttrDef>(listComponentTypeAttrs(compTypeName), attrName, memberNameKYT);
}

tqAttrDef* TQDatastoreDefKYT::retrieveEntityAttr(const char* entityName, const char* attrName) {
    // Here a null name raises a TQDatastoreError, not the TQUsageError of the sub-entity variant.
    // Code that catches by class depends on the difference.
    if (entityName == nullptr || attrName == nullptr)
        vloRaiseCore<TQDatastoreError>(303, "TQDatastoreDefKYT::retrieveEntityAttr", "");
    return memberLookUpKYT<tqAttrDef>(listEntityAttrs(entityName), attrName, plainName);
}

tqCollection* TQDatastoreDefKYT::listComponentTypeAttrGroups(const char* compTypeName) {
    checkConnected();
    return PDefCollectionKYT::orEmpty(_cache->listCompTypeAttrGroups(compTypeName));
}

tqAttrGroupDef* TQDatastoreDefKYT::retrieveEntityAttrGroup(const char* entityName, const char* name) {
    if (entityName == nullptr || name == nullptr)
        vloRaiseCore<TQDatastoreError>(303, "TQDatastoreDefKYT::retrieveEntityAttrGroup", "");
    // Entity and sub-entity look-ups of groups search the same list with the same name getter;
    // what separates them is the error class for a null name.
    return memberLookUpKYT<tqAttrGroupDef>(listComponentTypeAttrGroups(entityName), name, groupName);
}

tqAttrGroupDef* TQDatastoreDefKYT::retrieveSubEntityAttrGroup(const char* compTypeName, const char* name) {
    if (compTypeName == nullptr || name == nullptr)
        vloRaiseKYT<TQUsageError>(303, "TQDatastoreDefKYT::retrieveSubEntityAttrGroup");
    return memberLookUpKYT<tqAttrGroupDef>(listComponentTypeAttrGroups(compTypeName), name, groupName);
}

// Builds the children by listing all component types and keeping those whose parent id matches.
// The caller owns the returned collection and its elements.
tqCollection* TQDatastoreDefKYT::listSubEntities(long compTypeId) {
    checkConnected();
    std::vector<tqEntityDef*> children;
    tqCollection* all = _cache->listCompTypes();
    PDefCollectionKYT::forEach<TQComponentTypeDefKYT>(all, [&](TQComponentTypeDefKYT* c) {
        // Each element is either kept or deleted, so none is left over. Asked for 1200 with parent
        // ids 1200, 1300 and 1200, it keeps the first and the third. An id of -1 matches nothing
        // on purpose: otherwise types whose parent id is -1 would be returned as children.
        if (compTypeId != -1 && c->getParentId() == compTypeId) children.push_back(c);
        else delete c;
    });
    // Deletes the container alone; the kept children are still in use, as the next line puts them
    // into the result.
    delete all;
    return PDefCollectionKYT::collect(children);
}

TQString* TQDatastoreDefKYT::listSubEntityNames(long compTypeId, long& count) {
    // The freshly built list is handed over without keeping a pointer, and count is passed on by
    // reference for the number of names.
    return PDefCollectionKYT::names<tqEntityDef>(listSubEntities(compTypeId), count, 1);
}

TQString* TQDatastoreDefKYT::listComponentAttrNames(const char* compTypeName, long& count) {
    return PDefCollectionKYT::names<tqAttrDef>(listComponentTypeAttrs(compTypeName), count, 1);
}

TQString* TQDatastoreDefKYT::listComponentAttrGroupNames(const char* compTypeName, long& count) {
    return PDefCollectionKYT::names<tqAttrGroupDef>(listComponentTypeAttrGroups(compTypeName), count, 1);
}

tqCollection* TQDatastoreDefKYT::listEntityAttrGroup(const char* entityName) {
    // An entity name is treated as a component type name, so this gives the same groups as the
    // call it forwards to.
    return listComponentTypeAttrGroups(entityName);
}

TQString* TQDatastoreDefKYT::listEntityAttrGroupNames(const char* entityName, long& count) {
    return PDefCollectionKYT::names<tqAttrGroupDef>(listEntityAttrGroup(entityName), count, 1);
}

tqCollection* TQDatastoreDefKYT::listAttrInGroup(long groupId) {
    // The cache copies the members it holds: asking the group itself would
    // write to the cache's own object.
    checkConnected();
    return PDefCollectionKYT::orEmpty(_cache->listAttrsInGroup(groupId));
}

tqEntityDef* TQDatastoreDefKYT::retrieveSubEntity(long compTypeId, const char* name) {
    // Searches the direct children alone, not deeper levels. For a compTypeId of -1 the child list
    // is empty, so there is nothing to match.
    return memberLookUpKYT<tqEntityDef>(listSubEntities(compTypeId), name, [](tqEntityDef* e) { return e->getName(); });
}

tqCollection* TQDatastoreDefKYT::listItemTypeViews(long itemTypeId) {
    checkConnected();
    return PDefCollectionKYT::orEmpty(_cache->listItemTypeViews(itemTypeId));
}

tqCollection* TQDatastoreDefKYT::listItemTypeViews() {
    checkConnected();
    return PDefCollectionKYT::orEmpty(_cache->listItemTypeViews());
}

tqCollection* TQDatastoreDefKYT::listItemTypeViews(const char* itemTypeName) {
    // The name is turned into an id first, and whatever retrieveID returns is passed on untested.
    return listItemTypeViews(retrieveID(2, itemTypeName));
}

tqCollection* TQDatastoreDefKYT::listForeignKeys(const char* compTypeName) {
    checkConnected();
    return PDefCollectionKYT::orEmpty(_cache->listForeignKeys(compTypeName));
}

tqEntityDef* TQDatastoreDefKYT::retrieveComponentType(long id) { return _cache->getCompType(id, 0); }
tqEntityDef* TQDatastoreDefKYT::retrieveComponentType(const char* name) { return _cache->getCompType(name, 0); }

// Every attribute of inner (by id) is also in outer; an empty group on
// either side, or a missing one, contains nothing.
int TQDatastoreDefKYT::isContainsAttrGroup(const char* outerName, const char* innerName) {
    // Both groups are this method's own objects and are deleted at the end, also when just one of
    // them was found.
    TQAttrGroupDefKYT* outer = retrieveAttrGroup(outerName);
    TQAttrGroupDefKYT* inner = retrieveAttrGroup(innerName);
    int contains = 0;
    if (outer != nullptr && inner != nullptr) {
        tqCollection* outerAttrs = outer->getAttrs(90L);
        tqCollection* innerAttrs = inner->getAttrs(90L);
        // The outer ids are gathered once, so the inner walk compares numbers and need not go
        // through the outer collection again for each attribute.
        std::vector<short> outerIds;
        PDefCollectionKYT::forEach<tqAttrDef>(outerAttrs, [&](tqAttrDef* a) { outerIds.push_back(a->getId()); });
        // Sets the starting value to 1 only if both sides have attributes. Without this an empty
        // inner group would count as contained, as the walk below would find nothing to object to.
        contains = !outerIds.empty() && innerAttrs->cardinality() > 0;
        PDefCollectionKYT::forEach<tqAttrDef>(innerAttrs, [&](tqAttrDef* a) {
            // One missing id turns the result to 0 for good, because of the &=. With outer ids 1,
            // 2, 3 an inner group of 2, 3 gives 1, and one of 2, 4 gives 0.
            contains &= std::find(outerIds.begin(), outerIds.end(), a->getId()) != outerIds.end();
        });
        // The attribute collections go before the groups they were taken from.
        delete outerAttrs;
        delete innerAttrs;
    }
    // Stands outside the block so that a group found without its partner is freed too; deleting a
    // null pointer does nothing.
    delete outer;
    delete inner;
    return contains;
}

short TQDatastoreDefKYT::getAccessModuleStatus(long itemTypeId, long componentViewId) {
    checkConnected();
    return _cache->getAccessModuleStatus(itemTypeId, componentViewId);
}

// The caller owns the collection and the relations in it: the filters below, and the part type
// check in _deleteEntity, delete both.
tqCollection* TQDatastoreDefKYT::listItemTypeRelations() {
    checkConnected();
    return PDefCollectionKYT::orEmpty(_cache->listItemTypeRelations());
}

// Filters the full list by source id. Matching relations move into the new collection without
// being copied, the others are deleted, so ownership passes to the caller whole.
tqCollection* TQDatastoreDefKYT::retrieveItemTypeRelations(long sourceItemTypeId) {
    tqCollection* all = listItemTypeRelations();
    tqCollection* out = new TQSequentialCollection();
    forEachRelation(all, [&](TQItemTypeRelationDefKYT* r) {
        // The pointer is stored as a void pointer, so whoever reads the collection must cast it
        // back to exactly this relation class.
        if (r->getSourceItemTypeID() == sourceItemTypeId) out->addElement(TQAny(static_cast<void*>(r)));
        else delete r;
    });
    delete all;
    return out;
}

// Returns the first relation that matches both ids, or null. The caller has to delete it.
TQItemTypeRelationDefKYT* TQDatastoreDefKYT::retrieveItemTypeRelation(long sourceItemTypeId, long targetItemTypeId) {
    tqCollection* all = listItemTypeRelations();
    TQItemTypeRelationDefKYT* found = nullptr;
    forEachRelation(all, [&](TQItemTypeRelationDefKYT* r) {
        // Testing found first makes the first match win; a later duplicate falls into the else
        // branch and is deleted like any other relation.
        if (found == nullptr && r->getSourceItemTypeID() == sourceItemTypeId &&
            r->getTargetItemTypeID() == targetItemTypeId)
            found = r;
        else
            delete r;
    });
    delete all;
    return found;
}

// Gives -1 when no relation joins the two item types, so a caller can tell that case from a stored
// setting.
short TQDatastoreDefKYT::_relationVersionControl(long sourceItemTypeId, long targetItemTypeId) {
    checkConnected();
    short versionControl = -1;
    // The cache is asked first, which spares listing and freeing all relations when it already
    // knows the answer. It fills versionControl by reference and its return value says whether it
    // did.
    if (_cache->cachedRelationVersionControl(sourceItemTypeId, targetItemTypeId, versionControl)) return versionControl;
    // The relation found belongs to this method, and the unique_ptr frees it after its one field
    // has been read.
    std::unique_ptr<TQItemTypeRelationDefKYT> relation(retrieveItemTypeRelation(sourceItemTypeId, targetItemTypeId));
    return relation != nullptr ? relation->getVersionControl() : static_cast<short>(-1);
}

// XDO classifications.

tqCollection* TQDatastoreDefKYT::listXdoClassifications() {
    checkConnected();
    return PDefCollectionKYT::orEmpty(_cache->listXDOClasses());
}

TQXDOClassificationDefKYT* TQDatastoreDefKYT::getXdoClassification(const char* name) {
    // Lists all classifications and picks one from them on each call, so looking up many names is
    // cheaper from one list held by the caller.
    return PPlainCollectionKYT::takeMatch<TQXDOClassificationDefKYT>(listXdoClassifications(), byName<TQXDOClassificationDefKYT>(name));
}

TQXDOClassificationDefKYT* TQDatastoreDefKYT::getXdoClassification(long id) {
    return PPlainCollectionKYT::takeMatch<TQXDOClassificationDefKYT>(listXdoClassifications(),
                                                [id](TQXDOClassificationDefKYT* x) { return x->getId() == id; });
}

TQXDOClassificationDefKYT* TQDatastoreDefKYT::retrieveXdoClassification(const char* name) {
    return getXdoClassification(name);
}

TQXDOClassificationDefKYT* TQDatastoreDefKYT::retrieveXdoClassification(long id) { return getXdoClassification(id); }

TQString* TQDatastoreDefKYT::listXdoClassificationNames(long& count) {
    return PPlainCollectionKYT::takeNames<TQXDOClassificationDefKYT>(listXdoClassifications(), count,
                                                [](TQXDOClassificationDefKYT* x) { return x->getName(); });
}

long TQDatastoreDefKYT::getXdoClassificationIDByName(const char* name) {
    // The object is fetched just for its id. The last argument, -1, is the value for a name
    // without a classification.
    return PPlainCollectionKYT::takeField(getXdoClassification(name), [](TQXDOClassificationDefKYT* x) { return x->getId(); },
                                          -1L);
}

TQString TQDatastoreDefKYT::getXdoClassificationNameByID(long id) {
    return PPlainCollectionKYT::takeField(getXdoClassification(id),
                                          [](TQXDOClassificationDefKYT* x) { return x->getName(); }, TQString());
}

// Semantic types and link types.

tqCollection* TQDatastoreDefKYT::listSemanticTypes() {
    checkConnected();
    return PDefCollectionKYT::orEmpty(_cache->listSemanticTypes());
}

// Searches by name with the shared predicate; the overload below compares the code itself, so no
// name rule applies there.
TQSemanticTypeDefKYT* TQDatastoreDefKYT::getSemanticType(const char* name) {
    return PPlainCollectionKYT::takeMatch<TQSemanticTypeDefKYT>(listSemanticTypes(), byName<TQSemanticTypeDefKYT>(name));
}

TQSemanticTypeDefKYT* TQDatastoreDefKYT::getSemanticType(long code) {
    return PPlainCollectionKYT::takeMatch<TQSemanticTypeDefKYT>(listSemanticTypes(),
                                           [code](TQSemanticTypeDefKYT* x) { return x->getCode() == code; });
}

TQSemanticTypeDefKYT* TQDatastoreDefKYT::retrieveSemanticType(const char* name) { return getSemanticType(name); }
TQSemanticTypeDefKYT* TQDatastoreDefKYT::retrieveSemanticType(long code) { return getSemanticType(code); }

TQString* TQDatastoreDefKYT::listSemanticTypeNames(long& count) {
    // Cleared before the connection check, so the caller finds 0 in count if that check throws.
    // The names then come straight from the cache, not from a list of objects as for link types.
    count = 0;
    checkConnected();
    return _cache->listSemanticTypeNames(count);
}

tqCollection* TQDatastoreDefKYT::listLinkTypes() {
    checkConnected();
    return PDefCollectionKYT::orEmpty(_cache->listLinkTypes());
}

// Both getLinkType overloads start from the full list, and the match goes to the caller as an
// object of its own.
TQLinkTypeDefKYT* TQDatastoreDefKYT::getLinkType(const char* name) {
    return PPlainCollectionKYT::takeMatch<TQLinkTypeDefKYT>(listLinkTypes(), byName<TQLinkTypeDefKYT>(name));
}

TQLinkTypeDefKYT* TQDatastoreDefKYT::getLinkType(long code) {
    return PPlainCollectionKYT::takeMatch<TQLinkTypeDefKYT>(listLinkTypes(), [code](TQLinkTypeDefKYT* x) { return x->getCode() == code; });
}

TQLinkTypeDefKYT* TQDatastoreDefKYT::retrieveLinkType(const char* name) { return getLinkType(name); }
TQLinkTypeDefKYT* TQDatastoreDefKYT::retrieveLinkType(long code) { return getLinkType(code); }

TQString* TQDatastoreDefKYT::listLinkTypeNames(long& count) {
    return PPlainCollectionKYT::takeNames<TQLinkTypeDefKYT>(listLinkTypes(), count, [](TQLinkTypeDefKYT* x) { return x->getName(); });
}

long TQDatastoreDefKYT::getLinkTypeIDByName(const char* name) {
    // The fallback here is 0, while the same look-up for XDO classifications falls back to -1. A
    // caller testing for -1 would miss an unknown link type.
    return PPlainCollectionKYT::takeField(retrieveLinkType(name), [](TQLinkTypeDefKYT* x) { return x->getCode(); }, 0L);
}

TQString TQDatastoreDefKYT::getLinkTypeNameByID(long code) {
    return PPlainCollectionKYT::takeField(retrieveLinkType(code), [](TQLinkTypeDefKYT* x) { return x->getName(); },
                                          TQString());
}

// Component-type indexes.

tqCollection* TQDatastoreDefKYT::listComponentTypeIndexes(const char* compTypeName) {
    checkConnected();
    tqCollection* all = PDefCollectionKYT::orEmpty(_cache->listComponentTypeIndexes(compTypeName));
    // Without a name there is nothing to filter, so the cache's list goes out as it is and no
    // second collection is built.
    if (compTypeName == nullptr) return all;
    const TQString wanted(compTypeName);
    tqCollection* out = new TQSequentialCollection();
    PPlainCollectionKYT::forEach<TQComponentTypeIndexDefKYT>(all, [&](TQComponentTypeIndexDefKYT* x) {
        // The cache has been given the name already; this pass still compares each index's
        // component type by the shared name rule, so an index of another type cannot reach the
        // caller. Those dropped are deleted here, as nobody else holds them.
        if (PDefNameKYT::matches(x->getCompTypeName(), wanted)) out->addElement(TQAny(static_cast<void*>(x)));
        else delete x;
    });
    // Frees the old container only; the kept indexes now belong to the new one.
    delete all;
    return out;
}

tqCollection* TQDatastoreDefKYT::listComponentTypeIndexes() { return listComponentTypeIndexes(nullptr); }

TQString* TQDatastoreDefKYT::listComponentTypeIndexNames(const char* compTypeName, long& count) {
    return PPlainCollectionKYT::takeNames<TQComponentTypeIndexDefKYT>(listComponentTypeIndexes(compTypeName), count,
                                                 [](TQComponentTypeIndexDefKYT* x) { return x->getName(); });
}

TQString* TQDatastoreDefKYT::listComponentTypeIndexNames(long& count) {
    // A null component type name stands for all component types, as in the list it builds on.
    return listComponentTypeIndexNames(nullptr, count);
}

TQComponentTypeIndexDefKYT* TQDatastoreDefKYT::getComponentTypeIndex(const char* indexName, const char* compTypeName) {
    // An unknown component type is an error, 3898, whereas an unknown index name is not raised
    // here. Without this test a mistyped type name would look the same as an index that does not
    // exist. A null type name skips the test and searches the indexes of all types.
    if (compTypeName != nullptr && retrieveID(5, compTypeName) == -1)
        vloRaiseKYT<TQUsageError>(3898, "TQDatastoreDefKYT::getComponentTypeIndex");
    return PPlainCollectionKYT::takeMatch<TQComponentTypeIndexDefKYT>(listComponentTypeIndexes(compTypeName),
                                                 byName<TQComponentTypeIndexDefKYT>(indexName));
}

TQComponentTypeIndexDefKYT* TQDatastoreDefKYT::retrieveComponentTypeIndex(const char* indexName,
                                                                          const char* compTypeName) {
    return getComponentTypeIndex(indexName, compTypeName);
}

TQComponentTypeIndexDefKYT* TQDatastoreDefKYT::getComponentTypeIndex(const char* indexName) {
    // Searches across all component types, so if two of them had an index of the same name, the
    // caller could not say which one is meant; the two-argument form can.
    return getComponentTypeIndex(indexName, nullptr);
}

TQComponentTypeIndexDefKYT* TQDatastoreDefKYT::retrieveComponentTypeIndex(const char* indexName) {
    return getComponentTypeIndex(indexName, nullptr);
}

TQString* TQDatastoreDefKYT::listForeignKeyNames(const char* compTypeName, long& count) {
    // The names returned are the constraint names of the foreign keys.
    return PPlainCollectionKYT::takeNames<TQForeignKeyDefKYT>(listForeignKeys(compTypeName), count,
                                         [](TQForeignKeyDefKYT* x) { return x->getConstraintName(); });
}

// Event types and logged events.

tqCollection* TQDatastoreDefKYT::listEventTypes() {
    checkConnected();
    return PDefCollectionKYT::orEmpty(_cache->listEventTypes());
}

TQString* TQDatastoreDefKYT::listEventTypeNames(long& count) {
    return PPlainCollectionKYT::takeNames<TQEventTypeDefKYT>(listEventTypes(), count,
                                                             [](TQEventTypeDefKYT* x) { return x->getName(); });
}

TQEventTypeDefKYT* TQDatastoreDefKYT::getEventType(const char* name) {
    return PPlainCollectionKYT::takeMatch<TQEventTypeDefKYT>(listEventTypes(), byName<TQEventTypeDefKYT>(name));
}

TQEventTypeDefKYT* TQDatastoreDefKYT::getEventType(long code) {
    // Compares codes exactly, while the overload by name goes through the shared name rule.
    return PPlainCollectionKYT::takeMatch<TQEventTypeDefKYT>(listEventTypes(),
                                                             [code](TQEventTypeDefKYT* x) { return x->getCode() == code; });
}

// Code 0 is the default the short forms pass on; the forms taking a code let the caller choose it.
tqCollection* TQDatastoreDefKYT::listEvents() { return listAdminEvents(0); }

tqCollection* TQDatastoreDefKYT::listAdminEvents(short code) {
    checkConnected();
    // The event reads share one cache call taking name, id and code. Null for the name and -1 for
    // the id leave both open, so the code alone is given.
    return PDefCollectionKYT::orEmpty(_cache->listEvents(nullptr, -1, code));
}

tqCollection* TQDatastoreDefKYT::listEvents(const char* name) { return listEvents(name, 0); }

tqCollection* TQDatastoreDefKYT::listEvents(const char* name, short code) {
    checkConnected();
    // Here the name is given and the id left at -1. A null name makes this the same cache call as
    // listAdminEvents with that code.
    return PDefCollectionKYT::orEmpty(_cache->listEvents(name, -1, code));
}

tqCollection* TQDatastoreDefKYT::retrieveEvent(long id) { return retrieveEvent(id, 0); }

// Returns a collection even though it asks for one id, so the caller must look inside it and free
// it. As -1 stands for no id, retrieveEvent(-1, 0) makes the same cache call as listEvents() and
// does not search for an event numbered -1.
tqCollection* TQDatastoreDefKYT::retrieveEvent(long id, short code) {
    checkConnected();
    return PDefCollectionKYT::orEmpty(_cache->listEvents(nullptr, id, code));
}
