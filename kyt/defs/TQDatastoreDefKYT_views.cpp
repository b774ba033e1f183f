// The datastore definition's look-ups of component-type views and of the
// active views.
#include "PDefinitionCacheKYT.h"
#include "PDefCollectionKYT.h"
#include "PMemberLookUpKYT.h"
#include "PRaiseKYT.h"
#include "TQAttrDefKYT.h"
#include "TQAttrGroupDefKYT.h"
#include "TQComponentTypeViewDefKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQItemTypeViewDefKYT.h"

// Passes look-ups of component type views, their child views, attributes and attribute groups, and
// of the active views, to the object in _cache. The ordinary look-ups run checkConnected first,
// directly or through the list method they build on, while those for active views go straight to
// _cache. The ordinary lists pass through orEmpty, and the name arrays and single-member look-ups
// are derived from them. The _RO forms give the cache a last argument of 1 instead of 0 and report
// through mustDelete whether the caller has to delete the result.
TQComponentTypeViewDefKYT* TQDatastoreDefKYT::getComponentTypeView(const char* name) {
    checkConnected();
    return _cache->getCompTypeView(name, 0);
}

TQComponentTypeViewDefKYT* TQDatastoreDefKYT::getComponentTypeView(long id) {
    checkConnected();
    return _cache->getCompTypeView(id, 0);
}

TQComponentTypeViewDefKYT* TQDatastoreDefKYT::retrieveComponentTypeView(const char* name) {
    return getComponentTypeView(name);
}

TQComponentTypeViewDefKYT* TQDatastoreDefKYT::retrieveComponentTypeView(long id) { return getComponentTypeView(id); }

tqCollection* TQDatastoreDefKYT::listComponentTypeViews() {
    checkConnected();
    return PDefCollectionKYT::orEmpty(_cache->listCompTypeViews());
}

// The connection check comes from listComponentTypeViews, which has run before names sees the
// list.
TQString* TQDatastoreDefKYT::listComponentTypeViewNames(long& count) {
    return PDefCollectionKYT::names<tqEntityDef>(listComponentTypeViews(), count, 1);
}

tqCollection* TQDatastoreDefKYT::listSubEntityViews(long parentViewId) {
    checkConnected();
    return PDefCollectionKYT::orEmpty(_cache->listChildCompTypeViews(parentViewId));
}

// Searches the children of the given parent alone, so a view of that name under another parent is
// not found. The lambda supplies the text of each element that is compared.
tqEntityDef* TQDatastoreDefKYT::retrieveSubEntityView(long parentViewId, const char* name) {
    return memberLookUpKYT<tqEntityDef>(listSubEntityViews(parentViewId), name,
                                     [](tqEntityDef* e) { return e->getName(); });
}

tqCollection* TQDatastoreDefKYT::listEntityAttrViews(const char* viewName) {
    checkConnected();
    return PDefCollectionKYT::orEmpty(_cache->listCompTypeViewAttrs(viewName));
}

tqCollection* TQDatastoreDefKYT::listEntityAttrViews(long viewId) {
    checkConnected();
    return PDefCollectionKYT::orEmpty(_cache->listCompTypeViewAttrs(viewId));
}

TQString* TQDatastoreDefKYT::listEntityAttrViewNames(const char* viewName, long& count) {
    return PDefCollectionKYT::names<tqAttrDef>(listEntityAttrViews(viewName), count, 1);
}

tqAttrDef* TQDatastoreDefKYT::retrieveEntityAttrView(const char* viewName, const char* attrName) {
    return memberLookUpKYT<tqAttrDef>(listEntityAttrViews(viewName), attrName, memberNameKYT);
}

tqCollection* TQDatastoreDefKYT::listEntityAttrGroupViews(const char* viewName) {
    checkConnected();
    return PDefCollectionKYT::orEmpty(_cache->listCompTypeViewAttrGroups(viewName));
}

tqCollection* TQDatastoreDefKYT::listEntityAttrGroupViews(long viewId) {
    checkConnected();
    return PDefCollectionKYT::orEmpty(_cache->listCompTypeViewAttrGroups(viewId));
}

TQString* TQDatastoreDefKYT::listEntityAttrGroupViewNames(const char* viewName, long& count) {
    return PDefCollectionKYT::names<tqAttrGroupDef>(listEntityAttrGroupViews(viewName), count, 1);
}

tqAttrGroupDef* TQDatastoreDefKYT::retrieveEntityAttrGroupView(const char* entityName, const char* groupName) {
    // Both names are tested before the list is fetched, so a null or empty one raises 400 without
    // the cache being asked.
    if (entityName == nullptr || *entityName == '\0' || groupName == nullptr || *groupName == '\0')
        vloRaiseKYT<TQUsageError>(400, "TQDatastoreDefKYT::retrieveEntityAttrGroupView", entityName);
    return memberLookUpKYT<tqAttrGroupDef>(listEntityAttrGroupViews(entityName), groupName,
                                        [](tqAttrGroupDef* g) { return g->getName(); });
}

// Active views.

TQItemTypeViewDefKYT* TQDatastoreDefKYT::getActiveItemTypeView(const char* name) {
    return _cache->getActiveItemTypeView(name, 0);
}

TQComponentTypeViewDefKYT* TQDatastoreDefKYT::getActiveComponentTypeView(const char* name) {
    return _cache->getActiveCompTypeView(name, 0);
}

void TQDatastoreDefKYT::makeViewActive(TQItemTypeViewDefKYT* view) {
    if (view == nullptr) vloRaiseCore<TQUsageError>(303, "TQDatastoreDefKYT::makeViewActive", "");
    // The cache is handed a clone, so the object passed in stays with the caller.
    _cache->makeViewActive(view->clone());
}

void TQDatastoreDefKYT::makeViewsActive(tqCollection* views) {
    PDefCollectionKYT::forEach<tqEntityDef>(views, [&](tqEntityDef* e) {
        // An element of another class makes the cast yield null and is passed over without an
        // error: a list of two item type views and one other element leads to two calls.
        if (auto* view = dynamic_cast<TQItemTypeViewDefKYT*>(e)) makeViewActive(view);
    });
}

tqCollection* TQDatastoreDefKYT::listActiveItemTypeViews(long filter) { return _cache->listActiveItemTypeViews(filter, 0); }
tqCollection* TQDatastoreDefKYT::listActiveItemTypeViews() { return listActiveItemTypeViews(1L); }

tqCollection* TQDatastoreDefKYT::listActiveComponentTypeViews(long filter) {
    return _cache->listActiveCompTypeViews(filter, 0);
}

// The default filter is 111 here but 1 for item type views; the cache receives either unchanged.
tqCollection* TQDatastoreDefKYT::listActiveComponentTypeViews() { return listActiveComponentTypeViews(111L); }

// Answers 0 when there is no cache object, so the question can be asked without one.
int TQDatastoreDefKYT::isCacheTraceOn() { return _cache != nullptr ? _cache->isTraceOn() : 0; }

// Read-only forms.

TQComponentTypeViewDefKYT* TQDatastoreDefKYT::getComponentTypeView_RO(const char* name, int& mustDelete) {
    // With caching on this gives 0 and the object stays with the cache; with caching off it gives
    // 1 and the caller deletes the result. It is set before the look-up, so it has a value even if
    // that raises.
    mustDelete = !isCached();
    return _cache->getCompTypeView(name, 1);
}

TQComponentTypeViewDefKYT* TQDatastoreDefKYT::getComponentTypeView_RO(long id, int& mustDelete) {
    mustDelete = !isCached();
    return _cache->getCompTypeView(id, 1);
}

TQItemTypeViewDefKYT* TQDatastoreDefKYT::getActiveItemTypeView_RO(const char* name, int& mustDelete) {
    // Does not depend on isCached(), unlike the look-ups by name or id above: the result is never
    // the caller's to delete.
    mustDelete = 0;
    return _cache->getActiveItemTypeView(name, 1);
}

TQComponentTypeViewDefKYT* TQDatastoreDefKYT::getActiveComponentTypeView_RO(const char* name, int& mustDelete) {
    mustDelete = 0;
    return _cache->getActiveCompTypeView(name, 1);
}

tqCollection* TQDatastoreDefKYT::listActiveItemTypeViews_RO(long filter, int& mustDelete) {
    mustDelete = 0;
    return _cache->listActiveItemTypeViews(filter, 1);
}

tqCollection* TQDatastoreDefKYT::listActiveComponentTypeViews_RO(long filter, int& mustDelete) {
    mustDelete = 0;
    return _cache->listActiveCompTypeViews(filter, 1);
}
