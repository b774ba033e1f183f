// The datastore definition's reads for one component type: its attributes,
// groups, children and foreign keys, and the item-type relations.
#include "PDatastoreDefCacheKYT.h"
#include "PDefCollectionKYT.h"
#include "PDefNameKYT.h"
#include "TQAttrDefKYT.h"
#include "TQAttrGroupDefKYT.h"
#include "TQComponentTypeDefKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQItemTypeRelationDefKYT.h"
#include "TQXDOClassificationDefKYT.h"
#include "tqIterator.h"

namespace {

tqCollection* orEmptyList(tqCollection* list) { return list ? list : new TQSequentialCollection(); }

// The element whose name matches, taken out of the list; the rest and the
// list are deleted.
template <class T>
T* takeNamed(tqCollection* list, const char* name) {
    T* found = nullptr;
    const TQString wanted(name ? name : "");
    PDefCollectionKYT::forEach<T>(list, [&](T* element) {
        if (found == nullptr && PDefNameKYT::matches(element->getName(), wanted)) found = element;
        else delete element;
    });
    delete list;
    return found;
}

template <class F>
void forEachRelation(tqCollection* list, F f) {
    if (list == nullptr) return;
    tqIterator* it = list->createIterator();
    while (it->more()) f(static_cast<TQItemTypeRelationDefKYT*>(it->next()->value()));
    delete it;
}

}  // namespace

tqCollection* TQDatastoreDefKYT::listComponentTypeAttrs(const char* compTypeName) {
    checkConnected();
    return orEmptyList(_cache->listCompTypeAttrs(compTypeName));
}

tqAttrDef* TQDatastoreDefKYT::retrieveSubEntityAttr(const char* compTypeName, const char* attrName) {
    return takeNamed<tqAttrDef>(listComponentTypeAttrs(compTypeName), attrName);
}

tqAttrDef* TQDatastoreDefKYT::retrieveEntityAttr(const char* entityName, const char* attrName) {
    return retrieveSubEntityAttr(entityName, attrName);
}

tqCollection* TQDatastoreDefKYT::listComponentTypeAttrGroups(const char* compTypeName) {
    checkConnected();
    return orEmptyList(_cache->listCompTypeAttrGroups(compTypeName));
}

tqAttrGroupDef* TQDatastoreDefKYT::retrieveEntityAttrGroup(const char* entityName, const char* groupName) {
    return takeNamed<tqAttrGroupDef>(listComponentTypeAttrGroups(entityName), groupName);
}

tqCollection* TQDatastoreDefKYT::listSubEntities(long compTypeId) {
    checkConnected();
    std::vector<tqEntityDef*> children;
    tqCollection* all = _cache->listCompTypes();
    PDefCollectionKYT::forEach<TQComponentTypeDefKYT>(all, [&](TQComponentTypeDefKYT* c) {
        if (compTypeId != -1 && c->getParentId() == compTypeId) children.push_back(c);
        else delete c;
    });
    delete all;
    return PDefCollectionKYT::collect(children);
}

tqEntityDef* TQDatastoreDefKYT::retrieveSubEntity(long compTypeId, const char* name) {
    return takeNamed<tqEntityDef>(listSubEntities(compTypeId), name);
}

tqCollection* TQDatastoreDefKYT::listForeignKeys(const char* compTypeName) {
    checkConnected();
    return orEmptyList(_cache->listForeignKeys(compTypeName));
}

tqEntityDef* TQDatastoreDefKYT::retrieveComponentType(long id) { return _cache->getCompType(id, 0); }
tqEntityDef* TQDatastoreDefKYT::retrieveComponentType(const char* name) { return _cache->getCompType(name, 0); }

int TQDatastoreDefKYT::isContainsAttrGroup(const char* groupName, const char* containedGroup) {
    int mustDelete = 0;
    tqCollection* groups = listAttrGroup_RO(95L, mustDelete);
    TQAttrGroupDefKYT* outer = nullptr;
    TQAttrGroupDefKYT* inner = nullptr;
    PDefCollectionKYT::forEach<TQAttrGroupDefKYT>(groups, [&](TQAttrGroupDefKYT* g) {
        if (outer == nullptr && PDefNameKYT::matches(g->getName(), groupName)) outer = g;
        if (inner == nullptr && PDefNameKYT::matches(g->getName(), containedGroup)) inner = g;
    });
    int contains = outer != nullptr && inner != nullptr;
    if (contains) {
        tqCollection* members = inner->getAttrs(90L);
        PDefCollectionKYT::forEach<TQAttrDefKYT>(members, [&](TQAttrDefKYT* a) {
            contains &= outer->getAttr(a->getAttrGroupMemberName()) != nullptr;
        });
        delete members;
    }
    if (mustDelete) PDefCollectionKYT::deleteAll<tqAttrGroupDef>(groups);
    else delete groups;
    return contains;
}

tqCollection* TQDatastoreDefKYT::listItemTypeRelations() {
    checkConnected();
    return orEmptyList(_cache->listItemTypeRelations());
}

tqCollection* TQDatastoreDefKYT::retrieveItemTypeRelations(long sourceItemTypeId) {
    tqCollection* all = listItemTypeRelations();
    tqCollection* out = new TQSequentialCollection();
    forEachRelation(all, [&](TQItemTypeRelationDefKYT* r) {
        if (r->getSourceItemTypeID() == sourceItemTypeId) out->addElement(TQAny(static_cast<void*>(r)));
        else delete r;
    });
    delete all;
    return out;
}

TQItemTypeRelationDefKYT* TQDatastoreDefKYT::retrieveItemTypeRelation(long sourceItemTypeId, long targetItemTypeId) {
    tqCollection* all = listItemTypeRelations();
    TQItemTypeRelationDefKYT* found = nullptr;
    forEachRelation(all, [&](TQItemTypeRelationDefKYT* r) {
        if (found == nullptr && r->getSourceItemTypeID() == sourceItemTypeId &&
            r->getTargetItemTypeID() == targetItemTypeId)
            found = r;
        else
            delete r;
    });
    delete all;
    return found;
}

namespace {

template <class Match>
TQXDOClassificationDefKYT* takeXDOClass(tqCollection* all, Match match) {
    TQXDOClassificationDefKYT* found = nullptr;
    if (all == nullptr) return nullptr;
    tqIterator* it = all->createIterator();
    while (it->more()) {
        auto* x = static_cast<TQXDOClassificationDefKYT*>(it->next()->value());
        if (found == nullptr && match(x)) found = x;
        else delete x;
    }
    delete it;
    delete all;
    return found;
}

}  // namespace

TQXDOClassificationDefKYT* TQDatastoreDefKYT::retrieveXdoClassification(const char* name) {
    checkConnected();
    const TQString wanted(name ? name : "");
    return takeXDOClass(_cache->listXDOClasses(),
                        [&](TQXDOClassificationDefKYT* x) { return PDefNameKYT::matches(x->getName(), wanted); });
}

TQXDOClassificationDefKYT* TQDatastoreDefKYT::retrieveXdoClassification(long id) {
    checkConnected();
    return takeXDOClass(_cache->listXDOClasses(), [&](TQXDOClassificationDefKYT* x) { return x->getId() == id; });
}
