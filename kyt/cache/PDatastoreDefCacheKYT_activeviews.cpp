// Active views: for each item type the item-type view this datastore
// presents it through, and for each component type its component view in
// that item-type view. Kept by item-type name and component-type name,
// whether caching is on or off.
#include <memory>
#include <string>

#include "PCacheCallKYT.h"
#include "PDatastoreDefCacheKYT.h"
#include "PDefCollectionKYT.h"
#include "PDefManagementImpKYT.h"
#include "PKeyCollection.h"
#include "PVector.h"
#include "PViewClassKYT.h"
#include "TQAny.h"
#include "TQComponentTypeViewDefKYT.h"
#include "TQException.h"
#include "TQItemTypeDefKYT.h"
#include "TQItemTypeViewDefKYT.h"
#include "TQSequentialCollection.h"

using PCacheCallKYT::located;

namespace {

// Boundary used by the list filters below: 999 counts as below it, 1000 as at or above it.
const long FIRST_USER_ID = 1000;

// Active component views are entered as component types.
TQComponentTypeViewDefKYT* asCompView(void* element) {
    // A void pointer has to be cast back to the type it was entered as, so the cast goes to the
    // component type first and only then to the view.
    return asComponentViewKYT(static_cast<TQComponentTypeDefKYT*>(element));
}

// The trace line of entering ('+') or leaving ('-') `method`.
std::string traceLine(char sign, const char* method) { return std::string(1, sign) + " " + method + "()"; }

// Works on a copy, so the caller's text keeps its blanks.
TQString stripped(const TQString& text) {
    TQString out(text);
    out.strip();
    return out;
}

// Removes the first element of the list that `same` picks.
template <class Same>
void removeFirst(PVector* list, Same same) {
    // The name map and the list are created separately, so a missing list counts as having nothing
    // to remove.
    if (list == nullptr) return;
    for (unsigned long i = 0; i < list->size(); ++i)
        if (same(static_cast<TQComponentTypeDefKYT*>((*list)[i]))) {
            // Removal shifts the later elements down, which is harmless here because the loop ends
            // at once. Later matches stay in the list, and the element itself is not deleted.
            list->remove(i);
            return;
        }
}

}  // namespace

// Gives the caller a clone to own, or null when nothing is active under that name. It looks only
// at what is already entered and starts no load; the load, where there is one, is done by
// _activeView before it calls this.
TQItemTypeViewDefKYT* PDatastoreDefCacheKYT::getActiveItemTypeViewObject(const char* itemTypeName) {
    if (activeItemTypeViewsByName == nullptr) return nullptr;
    auto* held = static_cast<TQItemTypeViewDefKYT*>(activeItemTypeViewsByName->elementWithKey(itemTypeName));
    return held != nullptr ? held->clone() : nullptr;
}

// Component counterpart of the lookup above: a clone for the caller, or null, with no load of its
// own.
TQComponentTypeViewDefKYT* PDatastoreDefCacheKYT::getActiveComponentTypeViewObject(const char* compTypeName) {
    if (activeCompTypeViewsByName == nullptr) return nullptr;
    auto* held = asCompView(activeCompTypeViewsByName->elementWithKey(compTypeName));
    return held != nullptr ? held->clone() : nullptr;
}

namespace {

// What getActiveItemTypeView and getActiveCompTypeView do apart.
struct ItemTypeViews {
    using Type = TQItemTypeDefKYT;
    using View = TQItemTypeViewDefKYT;
    static constexpr const char* method = "PDatastoreDefCacheKYT::getActiveItemTypeView";
    static TQString typeName(Type* type) { return type->getName(); }
    // An item-type view has to be asked for the name of its item type, since the active map is
    // keyed by that and not by the view's own name.
    static TQString typeName(View* view) { return view->getItemTypeName(); }
    static Type* uncached(PDatastoreDefCacheKYT& cache, const char* name) { return cache.getItemType(name); }
    static View* viewNamed(PDatastoreDefCacheKYT& cache, const char* name) { return cache.getItemTypeView(name, 1); }
    static View* activeCopy(PDatastoreDefCacheKYT& cache, const TQString& name) {
        return cache.getActiveItemTypeViewObject(name);
    }
    static View* held(void* element) { return static_cast<View*>(element); }
};

// Component side of the same set of operations. _activeView takes either struct as Kind, so both
// must offer the same member names.
struct CompTypeViews {
    using Type = TQComponentTypeDefKYT;
    using View = TQComponentTypeViewDefKYT;
    static constexpr const char* method = "PDatastoreDefCacheKYT::getActiveCompTypeView";
    // A view is a component type too.
    static TQString typeName(Type* typeOrView) { return typeOrView->getComponentTypeName(); }
    static Type* uncached(PDatastoreDefCacheKYT& cache, const char* name) { return cache.getCompType(name, 0); }
    static View* viewNamed(PDatastoreDefCacheKYT& cache, const char* name) { return cache.getCompTypeView(name, 1); }
    static View* activeCopy(PDatastoreDefCacheKYT& cache, const TQString& name) {
        return cache.getActiveComponentTypeViewObject(name);
    }
    static View* held(void* element) { return asCompView(element); }
};

}  // namespace

// Resolves a name to its type name, then looks that up among the active views. The two containers
// come as pointers to members, not as values, because the load inside may create them; a value
// read before the load would be out of date. A nonzero readOnly yields the cache's own object,
// which the caller must not delete; zero yields a clone the caller owns. Null means that the name
// or its active view was not found.
template <class Kind>
typename Kind::View* PDatastoreDefCacheKYT::_activeView(const char* name, int readOnly,
                                                        PKeyStringCollection* PDatastoreDefCacheKYT::*types,
                                                        PKeyStringCollection* PDatastoreDefCacheKYT::*active) {
    using View = typename Kind::View;
    Call call(this);
    _trace(traceLine('+', Kind::method).c_str());
    // A null name is looked up as an empty one, so the calls below always get a real string.
    const char* wanted = name != nullptr ? name : "";
    View* out = located(Kind::method, [&]() -> View* {
        TQString typeName;
        if (_caching()) {
            // The load must come before the lookup, which otherwise would miss types that are not
            // yet in the map.
            if (!itemTypeCacheLoaded) loadItemTypeCache();
            // The name of a type, or of one of its views.
            auto* type = this->*types != nullptr
                             ? static_cast<typename Kind::Type*>((this->*types)->elementWithKey(wanted))
                             : nullptr;
            if (type != nullptr) {
                typeName = Kind::typeName(type);
            } else {
                // No type has this name, so it is tried as a view name. The view is fetched
                // read-only and stays with the cache, hence the plain pointer. The view found need
                // not be the active one: it serves only to learn its type, whose active view is
                // then returned.
                View* view = Kind::viewNamed(*this, wanted);
                if (view == nullptr) return nullptr;
                typeName = Kind::typeName(view);
            }
        } else {
            // With caching off the type fetched is owned here and freed at the end of this block,
            // so its name is copied out to typeName first.
            std::unique_ptr<typename Kind::Type> type(Kind::uncached(*this, wanted));
            if (type == nullptr) return nullptr;
            typeName = Kind::typeName(type.get());
        }
        if (!readOnly) return Kind::activeCopy(*this, typeName);
        if (this->*active == nullptr) return nullptr;
        return Kind::held((this->*active)->elementWithKey(typeName));
    });
    _trace(traceLine('-', Kind::method).c_str());
    return out;
}

TQItemTypeViewDefKYT* PDatastoreDefCacheKYT::getActiveItemTypeView(const char* name, int readOnly) {
    return _activeView<ItemTypeViews>(name, readOnly, &PDatastoreDefCacheKYT::itemTypesByName,
                                      &PDatastoreDefCacheKYT::activeItemTypeViewsByName);
}

TQComponentTypeViewDefKYT* PDatastoreDefCacheKYT::getActiveCompTypeView(const char* name, int readOnly) {
    return _activeView<CompTypeViews>(name, readOnly, &PDatastoreDefCacheKYT::compTypesByName,
                                      &PDatastoreDefCacheKYT::activeCompTypeViewsByName);
}

// Makes the given view the active one for its item type, replacing any earlier one, and takes
// ownership of it. A null view changes nothing. Compare setActiveItemTypeViewInternal, which
// clones its argument and never replaces.
void PDatastoreDefCacheKYT::makeViewActive(TQItemTypeViewDefKYT* view) {
    Call call(this);
    _trace("+ PDatastoreDefCacheKYT::makeViewActive()");
    // Owns the view until it is entered in the map: if a step before that throws, the view is
    // deleted and not leaked.
    std::unique_ptr<TQItemTypeViewDefKYT> taken(view);
    located("PDatastoreDefCacheKYT::makeViewActive", [&] {
        if (view == nullptr) return;
        if (activeItemTypeViewsByName == nullptr) activeItemTypeViewsByName = new PKeyStringCollection(0, 1);
        if (activeItemTypeViews == nullptr) activeItemTypeViews = new PVector(10, 0);
        const TQString itemTypeName = view->getItemTypeName();
        if (auto* old = static_cast<TQItemTypeViewDefKYT*>(activeItemTypeViewsByName->elementWithKey(itemTypeName))) {
            activeItemTypeViewsByName->removeElementWithKey(itemTypeName);
            removeFirst(activeItemTypeViews, [&](TQComponentTypeDefKYT* v) { return v->getItemTypeName() == itemTypeName; });
            // The old component views must go before the new ones are entered.
            // addActiveCompTypeView skips a name already present, so the old entry would otherwise
            // stay and hide the new view's component.
            removeActiveCompTypeView(old);
            // Read-only holders may still use the view replaced.
            _retire(old);
        }
        activeItemTypeViewsByName->add(view, itemTypeName);
        // From here the active containers hold the view, and deleting it on a later failure would
        // leave a dangling pointer in the map.
        taken.release();
        activeItemTypeViews->addLast(view);
        addActiveCompTypeView(view);
    });
    _trace("- PDatastoreDefCacheKYT::makeViewActive()");
}

// Enters a clone of the view unless the item type already has an active one; the caller keeps its
// own view. The key is the name of the item type passed in, not the one the view reports.
void PDatastoreDefCacheKYT::setActiveItemTypeViewInternal(tqEntityDef* itemType, TQItemTypeViewDefKYT* view) {
    Call call(this);
    located("PDatastoreDefCacheKYT::setActiveItemTypeViewInternal", [&] {
        if (itemType == nullptr || view == nullptr) return;
        if (activeItemTypeViewsByName == nullptr) activeItemTypeViewsByName = new PKeyStringCollection(0, 1);
        const TQString itemTypeName = itemType->getName();
        // The item type keeps the view it has, whoever chose it.
        if (activeItemTypeViewsByName->elementWithKey(itemTypeName) != nullptr) return;
        // Cloned only after the check above, so a call that changes nothing costs no copy.
        std::unique_ptr<TQItemTypeViewDefKYT> copy(view->clone());
        if (activeItemTypeViews == nullptr) activeItemTypeViews = new PVector(10, 0);
        activeItemTypeViewsByName->add(copy.get(), itemTypeName);
        TQItemTypeViewDefKYT* entered = copy.release();
        activeItemTypeViews->addLast(entered);
        addActiveCompTypeView(entered);
    });
}

// Enters a view and, recursively, its children, each parent ahead of its children in the list. An
// item-type view is passed in as the root, so it gets an entry here under its own component type
// name. The pointers are borrowed: they belong to the item-type view's tree.
void PDatastoreDefCacheKYT::addActiveCompTypeView(TQComponentTypeDefKYT* view) {
    Call call(this);
    if (view == nullptr) return;
    if (activeCompTypeViews == nullptr) activeCompTypeViews = new PVector(10, 0);
    if (activeCompTypeViewsByName == nullptr) activeCompTypeViewsByName = new PKeyStringCollection(0, 1);
    const TQString key = view->getComponentTypeName();
    // The first view entered under a name keeps it, and map and list are filled together so that
    // they agree. With "Address" already present, a second "Address" is skipped.
    if (activeCompTypeViewsByName->elementWithKey(key) == nullptr) {
        activeCompTypeViewsByName->add(view, key);
        activeCompTypeViews->addLast(view);
    }
    // Children are visited even when the parent's name was already taken, since their own names
    // may still be new.
    for (TQComponentTypeDefKYT* child : view->getSubEntitiesFromMemory()) addActiveCompTypeView(child);
}

// Takes the names of a view and of its whole subtree out of the map and the list. Nothing is
// deleted, but the tree is walked, so callers must do this while the view is still alive.
void PDatastoreDefCacheKYT::removeActiveCompTypeView(TQComponentTypeDefKYT* view) {
    Call call(this);
    _trace("+ PDatastoreDefCacheKYT::removeActiveCompTypeView()");
    if (view != nullptr && activeCompTypeViewsByName != nullptr) {
        const TQString key = view->getComponentTypeName();
        activeCompTypeViewsByName->removeElementWithKey(key);
        removeFirst(activeCompTypeViews, [&](TQComponentTypeDefKYT* v) { return v->getComponentTypeName() == key; });
        for (TQComponentTypeDefKYT* child : view->getSubEntitiesFromMemory()) removeActiveCompTypeView(child);
    }
    _trace("- PDatastoreDefCacheKYT::removeActiveCompTypeView()");
}

// Ends the active state of an item type's view, returning 1 if there was one and 0 otherwise. The
// name is stripped first, so " Claim " finds the entry "Claim"; null is treated as empty.
int PDatastoreDefCacheKYT::removeItemTypeViewIfActive(const char* itemTypeName) {
    const TQString name = stripped(TQString(itemTypeName != nullptr ? itemTypeName : ""));
    if (activeItemTypeViewsByName == nullptr || activeItemTypeViewsByName->isEmpty()) return 0;
    auto* view = static_cast<TQItemTypeViewDefKYT*>(activeItemTypeViewsByName->elementWithKey(name));
    if (view == nullptr) return 0;
    activeItemTypeViewsByName->removeElementWithKey(name);
    // Both sides are stripped here, so a view whose stored name carries blanks is still found in
    // the list.
    removeFirst(activeItemTypeViews, [&](TQComponentTypeDefKYT* v) { return stripped(v->getItemTypeName()) == name; });
    // Runs before the view is retired because it still reads the view's name and children.
    removeActiveCompTypeView(view);
    _retire(view);
    return 1;
}

// Fills the active views by reading all views, then frees what the reading returned: the views in
// the first result along with their collection, but only the collection of the second.
void PDatastoreDefCacheKYT::loadActiveViewsWithCacheOff() {
    std::unique_ptr<TQAny[]> read(itemTypeDefImp->retrieveAllViews());
    if (read == nullptr) return;
    // The reading entered copies of the views it made active; what it
    // handed over goes.
    if (auto* views = static_cast<PKeyLongCollection*>(read[0].value())) {
        {
            // The inner block ends the cursor's life before the collection it refers to is
            // deleted.
            PKeyLongCollection::Cursor c(*views);
            for (c.setToFirst(); c.isValid(); c.setToNext()) delete static_cast<TQComponentTypeDefKYT*>(c.element());
        }
        delete views;
    }
    delete static_cast<PKeyLongCollection*>(read[1].value());
}

// Common body of the two list calls: loads if needed, then collects the active views that `taken`
// accepts. The caller owns the returned list. Its elements are clones when readOnly is zero, and
// otherwise the cache's own views, which must not be deleted with the list.
template <class View, class Taken>
tqCollection* PDatastoreDefCacheKYT::_listActive(const char* method, PVector* PDatastoreDefCacheKYT::*views,
                                                 int readOnly, Taken taken) {
    Call call(this);
    _trace(traceLine('+', method).c_str());
    tqCollection* out = located(method, [&]() -> tqCollection* {
        const int caching = _caching();
        // With caching on, the loaded flag decides. With caching off, the existence of the
        // item-type list does: once it exists, even empty, the views are not read again until
        // clearActiveViewCache resets it to null.
        if (!compTypeViewCacheLoaded && caching) loadItemTypeCache();
        else if (activeItemTypeViews == nullptr && !caching) loadActiveViewsWithCacheOff();
        auto* list = new TQSequentialCollection();
        // Read only after the load, which may have created the container. If there is still none,
        // the result is an empty list, not null.
        PVector* active = this->*views;
        if (active == nullptr) return list;
        try {
            for (unsigned long i = 0; i < active->size(); ++i) {
                auto* view = static_cast<View*>((*active)[i]);
                if (taken(view)) PDefCollectionKYT::add<tqEntityDef>(list, readOnly ? view : view->clone());
            }
        } catch (...) {
            // A read-only list holds views that belong to the cache, so only the list goes; clones
            // are deleted along with it.
            if (readOnly) delete list;
            else PDefCollectionKYT::deleteAll<tqEntityDef>(list);
            throw;
        }
        return list;
    });
    _trace(traceLine('-', method).c_str());
    return out;
}

// Filter 2 takes every view, 3 the ids below 1000, 4 the ids 300 to 304, and any other value the
// ids from 1000 up. So a view with id 302 is listed under 2, 3 and 4, and one with id 1000 under 2
// and under unlisted values.
tqCollection* PDatastoreDefCacheKYT::listActiveItemTypeViews(long filter, int readOnly) {
    return _listActive<TQItemTypeViewDefKYT>(
        "PDatastoreDefCacheKYT::listActiveItemTypeViews", &PDatastoreDefCacheKYT::activeItemTypeViews, readOnly,
        [filter](TQItemTypeViewDefKYT* view) {
            const long id = view->getItemTypeViewId();
            return filter == 2   ? true
                   : filter == 3 ? id < FIRST_USER_ID
                   : filter == 4 ? id >= 300 && id <= 304
                                 : id >= FIRST_USER_ID;
        });
}

// Same scheme with its own codes: 112 takes every view, 113 the ids below 1000, anything else the
// ids from 1000 up. There is no counterpart to the 300 to 304 range.
tqCollection* PDatastoreDefCacheKYT::listActiveCompTypeViews(long filter, int readOnly) {
    return _listActive<TQComponentTypeDefKYT>(
        "PDatastoreDefCacheKYT::listActiveCompTypeViews", &PDatastoreDefCacheKYT::activeCompTypeViews, readOnly,
        [filter](TQComponentTypeDefKYT* view) {
            const long id = view->getComponentViewId();
            return filter == 112 ? true : filter == 113 ? id < FIRST_USER_ID : id >= FIRST_USER_ID;
        });
}

// The views leave for the retired list: read-only holders may still use
// them until the cache is cleared.
void PDatastoreDefCacheKYT::clearActiveViewCache() {
    Call call(this);
    _trace("+ PDatastoreDefCacheKYT::clearActiveViewCache()");
    // The component containers only borrow from the item-type views' trees, so they are dropped
    // without retiring their elements.
    delete activeCompTypeViewsByName;
    activeCompTypeViewsByName = nullptr;
    delete activeCompTypeViews;
    activeCompTypeViews = nullptr;
    // Must run before the list is deleted below, as the list is what leads to the views. Each view
    // is retired once, from the list alone and not again from the map.
    if (activeItemTypeViews != nullptr)
        for (unsigned long i = 0; i < activeItemTypeViews->size(); ++i)
            _retire(static_cast<TQItemTypeViewDefKYT*>((*activeItemTypeViews)[i]));
    delete activeItemTypeViewsByName;
    activeItemTypeViewsByName = nullptr;
    delete activeItemTypeViews;
    // Resetting the pointers to null lets the next entry create the containers afresh, and with
    // caching off makes the next list call read again.
    activeItemTypeViews = nullptr;
    _trace("- PDatastoreDefCacheKYT::clearActiveViewCache()");
}

// Answers by whether the component map exists, not by whether it holds anything: after the last
// active view is removed singly the map is empty and the answer is still 1. Only
// clearActiveViewCache, among the methods here, turns it back to 0.
int PDatastoreDefCacheKYT::isActiveViewsCached() {
    Call call(this);
    return activeCompTypeViewsByName != nullptr ? 1 : 0;
}
