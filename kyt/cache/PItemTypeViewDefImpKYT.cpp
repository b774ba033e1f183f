// The view worker's look-ups: item-type views and component-type views are
// read through the item types that hold them (one KYTGETITEMTYPE read), or
// out of the definition cache's view tables; every answer is a copy.
#include <memory>
#include <set>
#include <vector>

#include "PConnectHandleKYT.h"
#include "PDatastoreDefCacheKYT.h"
#include "PDatastoreOption.h"
#include "PDefCachingKYT.h"
#include "PDefCollectionKYT.h"
#include "PDefManagementImpKYT.h"
#include "PKeyCollection.h"
#include "PLogManagerKYT.h"
#include "PSessionKYT.h"
#include "PThrow.h"
#include "PVector.h"
#include "TQAny.h"
#include "TQAttrDefKYT.h"
#include "TQComponentTypeAttrGroupDefKYT.h"
#include "TQComponentTypeViewDefKYT.h"
#include "TQHandle.h"
#include "TQItemTypeDefKYT.h"
#include "TQItemTypeViewDefKYT.h"
#include "TQSequentialCollection.h"
#include "tqDatastore.h"

namespace {

// The element goes in as a void pointer made from a tqEntityDef pointer, so whoever takes it out
// has to cast it back to that same type, as deleteEntityDef does. The pointer itself is stored, so
// callers pass a fresh clone.
void addCopy(TQSequentialCollection* list, tqEntityDef* entity) {
    list->addElement(TQAny(static_cast<void*>(entity)));
}

// Fills `map` with the sub-entity views below `view`, the first node met in
// depth-first pre-order winning a repeated id. A node met twice (a cycle of
// parent links in memory) is not entered again.
void collectSubEntityViews(TQComponentTypeDefKYT* view, PKeyLongCollection* map, std::set<void*>& seen) {
    if (view == nullptr || view->hasSubEntities() == 0) return;
    if (!seen.insert(view).second) return;
    for (TQComponentTypeDefKYT* child : view->getSubEntitiesFromMemory()) {
        const long id = child->getComponentViewId();
        // A later node with a repeated id is not entered in the map, but the walk still goes below
        // it, since its children may carry ids not met so far.
        if (map->elementWithKey(id) == nullptr) map->add(child, id);
        collectSubEntityViews(child, map, seen);
    }
}

// Searches the nodes below `view`. The view itself is not entered at the start, which is why
// getCompTypeView compares its id first. The answer points into the view's own tree, so it must be
// cloned before that tree goes away; it is null when no node has the id.
TQComponentTypeDefKYT* findSubEntityView(TQComponentTypeDefKYT* view, long compViewId) {
    PKeyLongCollection map(0, 1);
    std::set<void*> seen;
    collectSubEntityViews(view, &map, seen);
    return static_cast<TQComponentTypeDefKYT*>(map.elementWithKey(compViewId));
}

// The pointers are borrowed: the temporary list is deleted here while the views stay with the item
// type. A caller has to keep the item type alive until it has cloned what it needs.
std::vector<TQComponentTypeViewDefKYT*> viewsOf(TQItemTypeDefKYT* itemType) {
    std::vector<TQComponentTypeViewDefKYT*> out;
    tqCollection* list = itemType->getItemTypeViewFromMemory();
    PDefCollectionKYT::forEach<tqEntityDef>(
        list, [&](tqEntityDef* e) { out.push_back(static_cast<TQComponentTypeViewDefKYT*>(e)); });
    delete list;
    return out;
}

}  // namespace


// The logger is made before the connection test, and `_datastore` is set only after it, so a null
// or unconnected datastore raises 310 with the member still null.
PItemTypeViewDefImpKYT::PItemTypeViewDefImpKYT(tqDatastore* datastore, PDatastoreDefCacheKYT* cache,
                                               PItemTypeDefImpKYT* itemTypes)
    : _datastore(nullptr), _cache(cache), _itemTypes(itemTypes) {
    auto* kyt = datastoreKYTOf(datastore);
    _logger.reset(PLogManagerKYT::makeLogManager("PItemTypeViewDefImpKYT", baseOfKYT(kyt)));
    if (datastore == nullptr || !datastore->isConnected()) {
        vloRaiseCore<TQDatastoreError>(310, "PItemTypeViewDefImpKYT::PItemTypeViewDefImpKYT", "");
    }
    _datastore = datastore;
    if (kyt != nullptr) {
        TQHandle* connection = datastore->connection();
        // The handle is taken only from a KYT datastore that has a connection; the define calls
        // test it for null before they ask it for the language code.
        if (connection != nullptr) _connectHandle = static_cast<PConnectHandleKYT*>(connection->handle());
    }
}

PItemTypeViewDefImpKYT::~PItemTypeViewDefImpKYT() {
    // Normally null by now, because addItemTypeView drops the list on success and on a TQException
    // alike.
    delete _addedViews;
}

int PItemTypeViewDefImpKYT::checkConnected() {
    requireConnectedKYT(_datastore, "PItemTypeViewDefImpKYT::checkConnected");
    return 1;
}

// Zero means that the cache hands out private objects, which the listings below then have to free;
// otherwise they read the cache's own objects and must leave them unchanged.
int PItemTypeViewDefImpKYT::cacheIsOn() {
    return definitionCachingKYT(_datastore, "PItemTypeViewDefImpKYT::cacheIsOn", nullptr);
}

// ------------------------------------------------------- one item type

namespace {

// Takes over the item type. An item type that was not found gives an empty collection, not null.
TQSequentialCollection* viewsOfItemType(TQItemTypeDefKYT* itemType) {
    auto* result = new TQSequentialCollection();
    if (itemType == nullptr) return result;
    // Released only on return, after the clones are made, because viewsOf answers pointers into
    // this object.
    std::unique_ptr<TQItemTypeDefKYT> owned(itemType);
    for (TQComponentTypeViewDefKYT* v : viewsOf(itemType)) addCopy(result, v->clone());
    return result;
}

}  // namespace

TQSequentialCollection* PItemTypeViewDefImpKYT::listItemTypeViews(long itemTypeId) {
    if (_logger->isEnabled_trace_entry_exit()) _logger->trace_entry_exit("+ listItemTypeViews(itemTypeID)");
    _cache->checkConnected();
    TQSequentialCollection* result = viewsOfItemType(_cache->getItemType(itemTypeId));
    if (_logger->isEnabled_trace_entry_exit()) _logger->trace_entry_exit("- listItemTypeViews(itemTypeID)");
    return result;
}

TQSequentialCollection* PItemTypeViewDefImpKYT::listItemTypeViews(const char* itemTypeName) {
    if (_logger->isEnabled_trace_entry_exit()) _logger->trace_entry_exit("+ listItemTypeViews(itemTypeName)");
    _cache->checkConnected();
    TQSequentialCollection* result = viewsOfItemType(_cache->getItemType(itemTypeName));
    if (_logger->isEnabled_trace_entry_exit()) _logger->trace_entry_exit("- listItemTypeViews(itemTypeName)");
    return result;
}

// The cursor turns the component view id into two ids: the item type to load and, through the
// second argument, the item-type view that holds the node. Only views with that item-type view id
// are searched, first at their top node and then below it. An id without an item type, or one not
// found in the loaded tree, gives null.
tqEntityDef* PItemTypeViewDefImpKYT::getCompTypeView(long compViewId) {
    long itemTypeViewId = -1;
    const long itemTypeId = _itemTypes->getItemTypeIdFromITViewCursor(compViewId, &itemTypeViewId);
    if (itemTypeId <= 0) return nullptr;
    std::unique_ptr<TQItemTypeDefKYT> itemType(_itemTypes->getItemType(itemTypeId));
    if (itemType == nullptr) return nullptr;
    for (TQComponentTypeViewDefKYT* v : viewsOf(itemType.get())) {
        if (v->getItemTypeViewId() != itemTypeViewId) continue;
        // A clone is needed because `itemType` frees the tree on return.
        if (v->getComponentViewId() == compViewId) return v->clone();
        if (TQComponentTypeDefKYT* node = findSubEntityView(v, compViewId)) return node->clone();
    }
    return nullptr;
}

// Class 3 is the keyword class under which defineComponentTypeView enters its names. An id of 0 or
// less ends the look-up with null.
tqEntityDef* PItemTypeViewDefImpKYT::getCompTypeView(const char* name) {
    const long id = _cache->retrieveID(3, name);
    return id > 0 ? getCompTypeView(id) : nullptr;
}

// Uses the same cursor as getCompTypeView but needs just the item type id, then compares the top
// views alone; nodes below them are not looked at.
tqEntityDef* PItemTypeViewDefImpKYT::getItemTypeView(long itemTypeViewId) {
    const long itemTypeId = _itemTypes->getItemTypeIdFromITViewCursor(itemTypeViewId);
    if (itemTypeId <= 0) return nullptr;
    std::unique_ptr<TQItemTypeDefKYT> itemType(_itemTypes->getItemType(itemTypeId));
    if (itemType == nullptr) return nullptr;
    for (TQComponentTypeViewDefKYT* v : viewsOf(itemType.get()))
        if (v->getIntId() == itemTypeViewId) return v->clone();
    return nullptr;
}

// Names of item-type views are kept under keyword class 18, apart from the component views' class
// 3, so one name can lead to an id in either class.
tqEntityDef* PItemTypeViewDefImpKYT::getItemTypeView(const char* name) {
    const long id = _cache->retrieveID(18, name);
    return id > 0 ? getItemTypeView(id) : nullptr;
}

// Lists the direct children only. They are cloned again because the fetched view is freed on
// return; an unknown id gives an empty collection. delItemTypeView frees the elements itself,
// apart from the list.
TQSequentialCollection* PItemTypeViewDefImpKYT::listChildCompTypeViews(long compViewId) {
    auto* result = new TQSequentialCollection();
    std::unique_ptr<tqEntityDef> view(getCompTypeView(compViewId));
    if (view != nullptr)
        for (TQComponentTypeDefKYT* child : static_cast<TQComponentTypeDefKYT*>(view.get())->getSubEntitiesFromMemory())
            addCopy(result, child->clone());
    return result;
}

// ------------------------------------------------------------ all views

namespace {

// Copies each view in the table. With caching off, the table and the view trees behind it belong
// to this call and are freed at the end; with caching on they are the cache's and stay untouched.
TQSequentialCollection* listViewsFromIdTable(PItemTypeViewDefImpKYT* worker, PKeyLongCollection* table) {
    auto* result = new TQSequentialCollection();
    if (table == nullptr) return result;
    const int privateTable = worker->cacheIsOn() == 0;
    std::vector<tqEntityDef*> roots;
    {
        PKeyLongCollection::Cursor c(*table);
        for (c.setToFirst(); c.isValid(); c.setToNext()) {
            auto* view = static_cast<TQComponentTypeDefKYT*>(c.element());
            addCopy(result, view->clone());
            // Only roots are noted for deletion, as a root takes its sub-views with it and those
            // have table entries of their own. Deleting waits until the walk is over, since later
            // entries may point into a tree whose root came earlier.
            if (privateTable && view->isRoot()) roots.push_back(view);
        }
    }
    if (privateTable) {
        for (tqEntityDef* root : roots) delete root;
        delete table;
    }
    return result;
}

}  // namespace

TQSequentialCollection* PItemTypeViewDefImpKYT::listItemTypeViews() {
    return listViewsFromIdTable(this, _cache->getItemTypeViewIDHashTable());
}

TQSequentialCollection* PItemTypeViewDefImpKYT::listCompTypeViews() {
    return listViewsFromIdTable(this, _cache->getCompTypeViewIDHashTable());
}

// ------------------------------------------------- a view's attributes

namespace {

// The names of the view and its ancestors up to the first node whose
// parent is the item-type view or none, outermost first, joined by "/".
// A parent the cache does not know, or one met before, ends the walk.
TQString viewPath(PDatastoreDefCacheKYT* cache, TQComponentTypeViewDefKYT* view) {
    // Take view C with parent B, whose parent is A, whose parent id is 0. The walk sets the path
    // to "C", then "B/C", and stops at A, whose name is left out. A view directly below the
    // item-type view's id, or without a parent, gets an empty path.
    TQString path;
    long parentId = view->getParentId();
    const long stopId = view->getItemTypeViewId();
    TQComponentTypeViewDefKYT* current = view;
    std::set<long> visited{view->getComponentViewId()};
    // With caching off each parent read is a copy of this walk's own.
    std::vector<std::unique_ptr<TQComponentTypeViewDefKYT>> parents;
    while (parentId != stopId && parentId != 0) {
        path = path.length() == 0 ? current->getName() : current->getName() + "/" + path;
        // The name of the current node is already in the path here, so ending the walk on a
        // repeated or unknown parent keeps what was gathered so far.
        if (!visited.insert(parentId).second) break;
        current = cache->getCompTypeView(parentId, 1);
        if (current == nullptr) break;
        parents.emplace_back(current);
        parentId = current->getParentId();
    }
    return path;
}

// Path "B/C" and name "X" give "B/C/X"; an empty path gives "X" without a leading slash.
TQString qualified(const TQString& path, const TQString& name) { return path.length() == 0 ? name : path + "/" + name; }

// A view whose members are listed. With definition caching off the cache
// answers a copy that the listing owns, and its members are named by their
// path from the item type view.
struct ListedView {
    TQComponentTypeViewDefKYT* view = nullptr;
    std::unique_ptr<TQComponentTypeViewDefKYT> owned;
    bool privateCopy = false;
    TQString path;

    ListedView(PDatastoreDefCacheKYT* cache, long compViewId, bool cacheOn)
        : view(cache->getCompTypeView(compViewId, 1)) {
        // An unknown view leaves `privateCopy` false and the path empty, and listMembers returns
        // before it uses either.
        if (view == nullptr) return;
        privateCopy = !cacheOn;
        // With caching on, the view is the cache's own object: it is neither owned nor renamed
        // here, because a change would show to its other readers.
        if (!privateCopy) return;
        owned.reset(view);
        path = viewPath(cache, view);
    }

    // A member of a private copy is named by its path.
    void name(TQAttrDefKYT* attr) const {
        if (privateCopy) attr->setQualifiedName(qualified(path, attr->getName()));
    }
};

// A new collection of copies (`copy`) of the members that `pick` lists out
// of the view; empty for a view the cache does not know.
template <class Member, class Pick, class Copy>
TQSequentialCollection* listMembers(PDatastoreDefCacheKYT* cache, long compViewId, bool cacheOn, Pick pick, Copy copy) {
    auto* result = new TQSequentialCollection();
    // Declared before `members`, so a privately owned view outlives the list of its members while
    // they are being copied.
    const ListedView listed(cache, compViewId, cacheOn);
    if (listed.view == nullptr) return result;
    std::unique_ptr<tqCollection> members(pick(listed.view));
    PDefCollectionKYT::forEach<Member>(
        members.get(), [&](Member* m) { PDefCollectionKYT::add<Member>(result, copy(listed, m)); });
    return result;
}

}  // namespace

TQSequentialCollection* PItemTypeViewDefImpKYT::listCompTypeViewAttrs(long compViewId) {
    return listMembers<tqAttrDef>(
        _cache, compViewId, cacheIsOn() != 0, [](TQComponentTypeViewDefKYT* v) { return v->getAttrs(90); },
        [](const ListedView& listed, tqAttrDef* a) {
            auto* attr = static_cast<TQAttrDefKYT*>(a);
            // Named before the copy is made, so that the copy carries the path.
            listed.name(attr);
            return new TQAttrDefKYT(*attr);
        });
}

TQSequentialCollection* PItemTypeViewDefImpKYT::listCompTypeViewAttrs(const char* viewName) {
    // The id goes on untested; a view the cache does not find gives an empty collection.
    return listCompTypeViewAttrs(_cache->retrieveID(3, viewName));
}

TQSequentialCollection* PItemTypeViewDefImpKYT::listCompTypeViewAttrGroups(long compViewId) {
    return listMembers<tqAttrGroupDef>(
        _cache, compViewId, cacheIsOn() != 0, [](TQComponentTypeViewDefKYT* v) { return v->getAttrGroups(95); },
        [](const ListedView& listed, tqAttrGroupDef* g) {
            auto* group = static_cast<TQComponentTypeAttrGroupDefKYT*>(g);
            if (listed.privateCopy) {
                // The group's members are renamed first, so that the group is copied from members
                // that already carry their paths.
                std::unique_ptr<tqCollection> members(group->getAttrs());
                PDefCollectionKYT::forEach<tqAttrDef>(
                    members.get(), [&](tqAttrDef* a) { listed.name(static_cast<TQAttrDefKYT*>(a)); });
            }
            return new TQComponentTypeAttrGroupDefKYT(*group);
        });
}

TQSequentialCollection* PItemTypeViewDefImpKYT::listCompTypeViewAttrGroups(const char* viewName) {
    return listCompTypeViewAttrGroups(_cache->retrieveID(3, viewName));
}

// The counterpart of addCopy: the void pointer must have been made from a tqEntityDef pointer.
void deleteEntityDef(void* element) { delete static_cast<tqEntityDef*>(element); }
