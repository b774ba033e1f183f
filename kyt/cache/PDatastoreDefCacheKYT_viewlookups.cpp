// Views: look-ups and listings answered from the view cache, and the view
// changes, which go to the view worker first and then read only the view's
// item type again.
#include <memory>
#include <string>
#include <vector>

#include "PCacheCallKYT.h"
#include "PDatastoreDefCacheKYT.h"
#include "PDefCollectionKYT.h"
#include "PDefManagementImpKYT.h"
#include "PKeyCollection.h"
#include "PLogManagerKYT.h"
#include "PThrow.h"
#include "PVector.h"
#include "PViewClassKYT.h"
#include "TQAttrDefKYT.h"
#include "TQComponentTypeAttrGroupDefKYT.h"
#include "TQComponentTypeViewDefKYT.h"
#include "TQException.h"
#include "TQItemTypeDefKYT.h"
#include "TQItemTypeViewDefKYT.h"
#include "TQSequentialCollection.h"

using PCacheCallKYT::located;
using PCacheCallKYT::nameArray;

namespace {

const long FIRST_USER_ID = 1000;

TQItemTypeViewDefKYT* asItemTypeView(void* element) {
    return asItemTypeViewKYT(static_cast<TQComponentTypeDefKYT*>(element));
}

TQComponentTypeViewDefKYT* asCompView(void* element) {
    return asComponentViewKYT(static_cast<TQComponentTypeDefKYT*>(element));
}

// The view the cache holds under that id, or null.
TQItemTypeViewDefKYT* heldItemTypeView(PKeyLongCollection* byId, long id) {
    return byId != nullptr ? asItemTypeView(byId->elementWithKey(id)) : nullptr;
}

TQComponentTypeViewDefKYT* heldCompView(PKeyLongCollection* byId, long id) {
    return byId != nullptr ? asCompView(byId->elementWithKey(id)) : nullptr;
}

// A worker's answer as an item-type view; anything else is freed.
TQItemTypeViewDefKYT* itemTypeViewOf(tqEntityDef* read) {
    if (read == nullptr) return nullptr;
    auto* view = dynamic_cast<TQItemTypeViewDefKYT*>(read);
    if (view == nullptr) delete read;
    return view;
}

TQComponentTypeViewDefKYT* compViewOf(tqEntityDef* read) {
    if (read == nullptr) return nullptr;
    auto* view = dynamic_cast<TQComponentTypeViewDefKYT*>(read);
    if (view == nullptr) delete read;
    return view;
}

bool startsWithParts(const TQString& name) { return std::string(static_cast<const char*>(name)).rfind("KYTPARTS", 0) == 0; }

int admitsItemTypeViewName(long option, long ownId, long itemTypeId) {
    switch (option) {
        case 119: return 1;
        case 120: return ownId >= FIRST_USER_ID && ownId != itemTypeId;
        case 122: return ownId < FIRST_USER_ID;
        default: return itemTypeId >= FIRST_USER_ID;
    }
}

int admitsCompViewName(long option, long compTypeId, long viewId, bool parts) {
    switch (option) {
        case 124: return 1;
        case 125: return compTypeId >= FIRST_USER_ID && !parts && viewId != compTypeId;
        case 127: return compTypeId < FIRST_USER_ID || parts;
        default: return compTypeId >= FIRST_USER_ID && !parts;
    }
}

tqCollection* orEmpty(tqCollection* list) { return list != nullptr ? list : new TQSequentialCollection(); }

// A view just read from the server, as the caller gets it. The server
// strips blanks: the answer may be a view the cache already holds under its
// own id (same), which a read-only caller gets in its place. Otherwise the
// cache takes the view itself for a read-only caller, else a copy.
template <class View, class AddToCache>
View* published(std::unique_ptr<View> read, View* same, int readOnly, AddToCache addToCache) {
    if (same != nullptr) return readOnly ? same : read.release();
    addToCache(readOnly ? read.get() : read->clone());
    return read.release();
}

// Copies of the held views that the test admits; the list is empty without
// held views.
template <class Admits>
tqCollection* copiesOf(PVector* views, Admits admits) {
    auto* list = new TQSequentialCollection();
    if (views == nullptr) return list;
    try {
        for (unsigned long i = 0; i < views->size(); ++i) {
            auto* view = static_cast<TQComponentTypeDefKYT*>((*views)[i]);
            if (admits(view)) PDefCollectionKYT::add<tqEntityDef>(list, view->clone());
        }
    } catch (...) {
        PDefCollectionKYT::deleteAll<tqEntityDef>(list);
        throw;
    }
    return list;
}

bool everyView(TQComponentTypeDefKYT*) { return true; }

}  // namespace

// Look-ups.

TQItemTypeViewDefKYT* PDatastoreDefCacheKYT::getItemTypeViewObject(long id) {
    if (itemTypeViewsById == nullptr) return nullptr;
    TQItemTypeViewDefKYT* held = asItemTypeView(itemTypeViewsById->elementWithKey(id));
    return held != nullptr ? held->clone() : nullptr;
}

TQItemTypeViewDefKYT* PDatastoreDefCacheKYT::getItemTypeViewObject(const char* name) {
    if (itemTypeViewsByName == nullptr) return nullptr;
    TQItemTypeViewDefKYT* held = asItemTypeView(itemTypeViewsByName->elementWithKey(name));
    return held != nullptr ? held->clone() : nullptr;
}

TQComponentTypeViewDefKYT* PDatastoreDefCacheKYT::getCompTypeViewObject(long id, int readOnly) {
    if (compTypeViewsById == nullptr) return nullptr;
    TQComponentTypeViewDefKYT* held = asCompView(compTypeViewsById->elementWithKey(id));
    if (held == nullptr || readOnly) return held;
    return held->clone();
}

TQComponentTypeViewDefKYT* PDatastoreDefCacheKYT::getCompTypeViewObject(const char* name, int readOnly) {
    if (compTypeViewsByName == nullptr) return nullptr;
    TQComponentTypeViewDefKYT* held = asCompView(compTypeViewsByName->elementWithKey(name));
    if (held == nullptr || readOnly) return held;
    return held->clone();
}

TQItemTypeViewDefKYT* PDatastoreDefCacheKYT::_getItemTypeView(const char* name, long id, int readOnly) {
    Call call(this);
    _trace("+ PDatastoreDefCacheKYT::getItemTypeView()");
    TQItemTypeViewDefKYT* out =
        located("PDatastoreDefCacheKYT::getItemTypeView", [&]() -> TQItemTypeViewDefKYT* {
            auto fetch = [&] {
                std::unique_ptr<TQItemTypeViewDefKYT> read(itemTypeViewOf(
                    name != nullptr ? itemTypeViewDefImp->getItemTypeView(name) : itemTypeViewDefImp->getItemTypeView(id)));
                // Not yet seen by anyone: its names are set before it is
                // published.
                if (read != nullptr) setFullyQualifiedNames(read.get());
                return read;
            };
            if (!_caching()) return fetch().release();
            if (!compTypeViewCacheLoaded) loadItemTypeCache();
            if (readOnly) {
                void* held = name != nullptr ? (itemTypeViewsByName ? itemTypeViewsByName->elementWithKey(name) : nullptr)
                                             : (itemTypeViewsById ? itemTypeViewsById->elementWithKey(id) : nullptr);
                if (held != nullptr) return asItemTypeView(held);
            } else if (TQItemTypeViewDefKYT* copy = name != nullptr ? getItemTypeViewObject(name) : getItemTypeViewObject(id)) {
                return copy;
            }
            std::unique_ptr<TQItemTypeViewDefKYT> read = fetch();
            if (read == nullptr) return nullptr;
            TQItemTypeViewDefKYT* same = heldItemTypeView(itemTypeViewsById, read->getItemTypeViewId());
            return published(std::move(read), same, readOnly, [&](TQComponentTypeDefKYT* view) { addViewToCache(view); });
        });
    _trace("- PDatastoreDefCacheKYT::getItemTypeView()");
    return out;
}

TQItemTypeViewDefKYT* PDatastoreDefCacheKYT::getItemTypeView(const char* name, int readOnly) {
    return _getItemTypeView(name != nullptr ? name : "", -1, readOnly);
}

TQItemTypeViewDefKYT* PDatastoreDefCacheKYT::getItemTypeView(long id, int readOnly) {
    return _getItemTypeView(nullptr, id, readOnly);
}

TQComponentTypeViewDefKYT* PDatastoreDefCacheKYT::_getCompTypeView(const char* name, long id, int readOnly) {
    Call call(this);
    _trace("+ PDatastoreDefCacheKYT::getCompTypeView()");
    TQComponentTypeViewDefKYT* out =
        located("PDatastoreDefCacheKYT::getCompTypeView", [&]() -> TQComponentTypeViewDefKYT* {
            auto fetch = [&] {
                return std::unique_ptr<TQComponentTypeViewDefKYT>(compViewOf(
                    name != nullptr ? itemTypeViewDefImp->getCompTypeView(name) : itemTypeViewDefImp->getCompTypeView(id)));
            };
            if (!_caching()) return fetch().release();
            if (!compTypeViewCacheLoaded) loadItemTypeCache();
            if (TQComponentTypeViewDefKYT* held =
                    name != nullptr ? getCompTypeViewObject(name, readOnly) : getCompTypeViewObject(id, readOnly))
                return held;
            std::unique_ptr<TQComponentTypeViewDefKYT> read = fetch();
            if (read == nullptr) return nullptr;
            TQComponentTypeViewDefKYT* same = heldCompView(compTypeViewsById, read->getComponentViewId());
            return published(std::move(read), same, readOnly, [&](TQComponentTypeDefKYT* view) { addViewToCache(view); });
        });
    _trace("- PDatastoreDefCacheKYT::getCompTypeView()");
    return out;
}

TQComponentTypeViewDefKYT* PDatastoreDefCacheKYT::getCompTypeView(const char* name, int readOnly) {
    return _getCompTypeView(name != nullptr ? name : "", -1, readOnly);
}

TQComponentTypeViewDefKYT* PDatastoreDefCacheKYT::getCompTypeView(long id, int readOnly) {
    return _getCompTypeView(nullptr, id, readOnly);
}

tqEntityDef* PDatastoreDefCacheKYT::retrieveEntityInternal(long id, int kind, int readOnly) {
    Call call(this);
    return located("PDatastoreDefCacheKYT::retrieveEntityInternal", [&]() -> tqEntityDef* {
        const int caching = _caching();
        if (kind == 1 || kind == 3) {
            if (TQItemTypeDefKYT* itemType = _getItemType(nullptr, id, readOnly)) return itemType;
        }
        if (!caching) return getItemTypeView(id, readOnly);
        // The view cache is not loaded for this: only the id map is asked,
        // then the server.
        if (TQItemTypeViewDefKYT* held = heldItemTypeView(itemTypeViewsById, id)) return readOnly ? held : held->clone();
        std::unique_ptr<TQItemTypeViewDefKYT> read(itemTypeViewOf(itemTypeViewDefImp->getItemTypeView(id)));
        if (read == nullptr) return nullptr;
        setFullyQualifiedNames(read.get());
        TQItemTypeViewDefKYT* same = heldItemTypeView(itemTypeViewsById, read->getItemTypeViewId());
        return published(std::move(read), same, readOnly, [&](TQComponentTypeDefKYT* view) { addViewToCache(view); });
    });
}

// Listings.

tqCollection* PDatastoreDefCacheKYT::getItemTypeViewClonedColl() { return copiesOf(itemTypeViewList, everyView); }

tqCollection* PDatastoreDefCacheKYT::getCompTypeViewClonedColl() {
    if (compTypeViewList == nullptr) return nullptr;
    return copiesOf(compTypeViewList, everyView);
}

tqCollection* PDatastoreDefCacheKYT::listItemTypeViews() {
    Call call(this);
    _trace("+ PDatastoreDefCacheKYT::listItemTypeViews()");
    tqCollection* out = located("PDatastoreDefCacheKYT::listItemTypeViews", [&]() -> tqCollection* {
        if (!_caching()) return itemTypeViewDefImp->listItemTypeViews();
        if (!compTypeViewCacheLoaded) loadItemTypeCache();
        return getItemTypeViewClonedColl();
    });
    _trace("- PDatastoreDefCacheKYT::listItemTypeViews()");
    return out;
}

tqCollection* PDatastoreDefCacheKYT::listItemTypeViews(long itemTypeId) {
    Call call(this);
    _trace("+ PDatastoreDefCacheKYT::listItemTypeViews()");
    tqCollection* out = located("PDatastoreDefCacheKYT::listItemTypeViews", [&]() -> tqCollection* {
        if (!_caching()) return itemTypeViewDefImp->listItemTypeViews(itemTypeId);
        if (!compTypeViewCacheLoaded) loadItemTypeCache();
        return copiesOf(itemTypeViewList,
                        [&](TQComponentTypeDefKYT* view) { return view->getItemTypeId() == itemTypeId; });
    });
    _trace("- PDatastoreDefCacheKYT::listItemTypeViews()");
    return out;
}

tqCollection* PDatastoreDefCacheKYT::listItemTypeViews(const char* itemTypeName) {
    Call call(this);
    _trace("+ PDatastoreDefCacheKYT::listItemTypeViews()");
    const TQString wanted(itemTypeName != nullptr ? itemTypeName : "");
    tqCollection* out = located("PDatastoreDefCacheKYT::listItemTypeViews", [&]() -> tqCollection* {
        if (!_caching()) return itemTypeViewDefImp->listItemTypeViews(wanted);
        if (!compTypeViewCacheLoaded) loadItemTypeCache();
        return copiesOf(itemTypeViewList, [&](TQComponentTypeDefKYT* view) { return view->getItemTypeName() == wanted; });
    });
    _trace("- PDatastoreDefCacheKYT::listItemTypeViews()");
    return out;
}

tqCollection* PDatastoreDefCacheKYT::listCompTypeViews() {
    Call call(this);
    _trace("+ PDatastoreDefCacheKYT::listCompTypeViews()");
    tqCollection* out = located("PDatastoreDefCacheKYT::listCompTypeViews", [&]() -> tqCollection* {
        if (!_caching()) return itemTypeViewDefImp->listCompTypeViews();
        if (!compTypeViewCacheLoaded) loadItemTypeCache();
        return getCompTypeViewClonedColl();
    });
    _trace("- PDatastoreDefCacheKYT::listCompTypeViews()");
    return out;
}

TQString* PDatastoreDefCacheKYT::listItemTypeViewNames(long option, long second, long& count) {
    Call call(this);
    _trace("+ PDatastoreDefCacheKYT::listItemTypeViewNames()");
    count = 0;
    TQString* out = located("PDatastoreDefCacheKYT::listItemTypeViewNames", [&]() -> TQString* {
        if (itemTypeViewList == nullptr) return itemTypeDefImp->listItemTypeViewNames(option, second, &count);
        std::vector<TQString> names;
        for (long i = static_cast<long>(itemTypeViewList->size()) - 1; i >= 0; --i) {
            auto* view = static_cast<TQComponentTypeDefKYT*>((*itemTypeViewList)[static_cast<unsigned long>(i)]);
            // The datastore definition asks for one item type's views.
            if (second > 0 && view->getItemTypeId() != second) continue;
            if (admitsItemTypeViewName(option, view->getIntId(), view->getItemTypeId())) names.push_back(view->getName());
        }
        return nameArray(names, count);
    });
    _trace("- PDatastoreDefCacheKYT::listItemTypeViewNames()");
    return out;
}

TQString* PDatastoreDefCacheKYT::listCompTypeViewNames(long option, long& count) {
    Call call(this);
    _trace("+ PDatastoreDefCacheKYT::listCompTypeViewNames()");
    count = 0;
    TQString* out = located("PDatastoreDefCacheKYT::listCompTypeViewNames", [&]() -> TQString* {
        if (compTypeViewList == nullptr) return itemTypeDefImp->listCompTypeViewNames(option, &count);
        std::vector<TQString> names;
        for (long i = static_cast<long>(compTypeViewList->size()) - 1; i >= 0; --i) {
            auto* view = static_cast<TQComponentTypeDefKYT*>((*compTypeViewList)[static_cast<unsigned long>(i)]);
            const TQString name = view->getName();
            if (admitsCompViewName(option, view->getComponentTypeId(), view->getComponentViewId(), startsWithParts(name)))
                names.push_back(name);
        }
        return nameArray(names, count);
    });
    _trace("- PDatastoreDefCacheKYT::listCompTypeViewNames()");
    return out;
}

TQString* PDatastoreDefCacheKYT::listCompTypeViewNames(long& count) { return listCompTypeViewNames(126L, count); }

tqCollection* PDatastoreDefCacheKYT::_listViewAttrs(const char* name, long id, int groups) {
    const char* function =
        groups ? "PDatastoreDefCacheKYT::listCompTypeViewAttrGroups" : "PDatastoreDefCacheKYT::listCompTypeViewAttrs";
    Call call(this);
    _trace(groups ? "+ PDatastoreDefCacheKYT::listCompTypeViewAttrGroups()" : "+ PDatastoreDefCacheKYT::listCompTypeViewAttrs()");
    tqCollection* out = located(function, [&]() -> tqCollection* {
        if (!_caching()) {
            if (groups)
                return name != nullptr ? itemTypeViewDefImp->listCompTypeViewAttrGroups(name)
                                       : itemTypeViewDefImp->listCompTypeViewAttrGroups(id);
            return name != nullptr ? itemTypeViewDefImp->listCompTypeViewAttrs(name) : itemTypeViewDefImp->listCompTypeViewAttrs(id);
        }
        TQComponentTypeViewDefKYT* view = name != nullptr ? getCompTypeView(name, 1) : getCompTypeView(id, 1);
        if (view == nullptr) return new TQSequentialCollection();
        if (!groups) {
            std::unique_ptr<tqCollection> held(view->getAttrs(90));
            return orEmpty(cloneAttrCollection(held.get()));
        }
        std::unique_ptr<tqCollection> held(view->getAttrGroups(95));
        auto* copies = new TQSequentialCollection();
        try {
            PDefCollectionKYT::forEach<tqAttrGroupDef>(held.get(), [&](tqAttrGroupDef* g) {
                if (auto* group = dynamic_cast<TQComponentTypeAttrGroupDefKYT*>(g))
                    PDefCollectionKYT::add<tqAttrGroupDef>(copies, new TQComponentTypeAttrGroupDefKYT(*group));
            });
        } catch (...) {
            PDefCollectionKYT::deleteAll<tqAttrGroupDef>(copies);
            throw;
        }
        return copies;
    });
    _trace(groups ? "- PDatastoreDefCacheKYT::listCompTypeViewAttrGroups()" : "- PDatastoreDefCacheKYT::listCompTypeViewAttrs()");
    return out;
}

tqCollection* PDatastoreDefCacheKYT::listCompTypeViewAttrs(const char* viewName) {
    return _listViewAttrs(viewName != nullptr ? viewName : "", -1, 0);
}
tqCollection* PDatastoreDefCacheKYT::listCompTypeViewAttrs(long viewId) { return _listViewAttrs(nullptr, viewId, 0); }
tqCollection* PDatastoreDefCacheKYT::listCompTypeViewAttrGroups(const char* viewName) {
    return _listViewAttrs(viewName != nullptr ? viewName : "", -1, 1);
}
tqCollection* PDatastoreDefCacheKYT::listCompTypeViewAttrGroups(long viewId) { return _listViewAttrs(nullptr, viewId, 1); }

tqCollection* PDatastoreDefCacheKYT::listChildCompTypeViews(long parentViewId) {
    Call call(this);
    _trace("+ PDatastoreDefCacheKYT::listChildCompTypeViews()");
    tqCollection* out = located("PDatastoreDefCacheKYT::listChildCompTypeViews", [&]() -> tqCollection* {
        if (!_caching()) return orEmpty(itemTypeViewDefImp->listChildCompTypeViews(parentViewId));
        TQComponentTypeViewDefKYT* parent = getCompTypeView(parentViewId, 1);
        if (parent == nullptr) return new TQSequentialCollection();
        if (!parent->isSubEntityRetrieved()) return orEmpty(itemTypeViewDefImp->listChildCompTypeViews(parentViewId));
        auto* copies = new TQSequentialCollection();
        try {
            for (TQComponentTypeDefKYT* child : parent->getSubEntitiesFromMemory())
                PDefCollectionKYT::add<tqEntityDef>(copies, child->clone());
        } catch (...) {
            PDefCollectionKYT::deleteAll<tqEntityDef>(copies);
            throw;
        }
        return copies;
    });
    _trace("- PDatastoreDefCacheKYT::listChildCompTypeViews()");
    return out;
}

TQString* PDatastoreDefCacheKYT::listChildCompTypeViewNames(long parentViewId, long& count) {
    Call call(this);
    _trace("+ PDatastoreDefCacheKYT::listChildCompTypeViewNames()");
    count = 0;
    TQString* out = located("PDatastoreDefCacheKYT::listChildCompTypeViewNames", [&]() -> TQString* {
        std::vector<TQString> names;
        tqCollection* children = listChildCompTypeViews(parentViewId);
        PDefCollectionKYT::forEach<tqEntityDef>(children, [&](tqEntityDef* child) { names.push_back(child->getName()); });
        PDefCollectionKYT::deleteAll<tqEntityDef>(children);
        return nameArray(names, count);
    });
    _trace("- PDatastoreDefCacheKYT::listChildCompTypeViewNames()");
    return out;
}

TQComponentTypeViewDefKYT* PDatastoreDefCacheKYT::retrieveChildCompTypeView(long parentViewId, const char* name) {
    Call call(this);
    _trace("+ PDatastoreDefCacheKYT::retrieveChildCompTypeView()");
    const TQString wanted(name != nullptr ? name : "");
    TQComponentTypeViewDefKYT* out = located(
        "PDatastoreDefCacheKYT::retrieveChildCompTypeView", [&]() -> TQComponentTypeViewDefKYT* {
            TQComponentTypeViewDefKYT* found = nullptr;
            tqCollection* children = listChildCompTypeViews(parentViewId);
            PDefCollectionKYT::forEach<tqEntityDef>(children, [&](tqEntityDef* child) {
                auto* view = dynamic_cast<TQComponentTypeViewDefKYT*>(child);
                if (found == nullptr && view != nullptr && child->getName() == wanted) found = view;
                else delete child;
            });
            delete children;
            return found;
        });
    _trace("- PDatastoreDefCacheKYT::retrieveChildCompTypeView()");
    return out;
}

// Changes.

void PDatastoreDefCacheKYT::addItemTypeView(tqEntityDef* entity) {
    Call call(this);
    _trace("+ PDatastoreDefCacheKYT::addItemTypeView()");
    located("PDatastoreDefCacheKYT::addItemTypeView", [&] {
        auto* view = dynamic_cast<TQItemTypeViewDefKYT*>(entity);
        if (view == nullptr)
            vloRaiseCore<TQUsageError>(303, "PDatastoreDefCacheKYT::addItemTypeView", "");
        const long itemTypeId = view->getItemTypeId();
        std::vector<TQComponentTypeDefKYT*> flagged;
        {
            std::unique_ptr<TQItemTypeDefKYT> itemType(getItemType(itemTypeId));
            try {
                validateItemTypeView(view, itemType.get(), flagged);
            } catch (TQException& e) {
                e.addLocation(vloLocation("PDatastoreDefCacheKYT::addItemTypeView"));
                if (_logManager != nullptr && _logManager->isEnabled_error()) _logManager->error(e);
                throw;
            }
        }
        try {
            itemTypeViewDefImp->addItemTypeView(view, 1);
        } catch (...) {
            // The caller may mend the view and send it again: the row
            // filters this check turned on go off.
            resetViewFlags(flagged);
            throw;
        }
        if (itemTypeViewCacheLoaded && _caching()) _reloadAfterChange(itemTypeId);
    });
    _trace("- PDatastoreDefCacheKYT::addItemTypeView()");
}

// The held view under that id leaves, retired: read-only holders may still
// use it.
void PDatastoreDefCacheKYT::_dropHeldView(long itemTypeViewId) {
    if (itemTypeViewsById == nullptr) return;
    auto* held = static_cast<TQComponentTypeDefKYT*>(itemTypeViewsById->elementWithKey(itemTypeViewId));
    if (held == nullptr) return;
    removeViewFromCache(held);
    _retire(held);
}

void PDatastoreDefCacheKYT::_viewChanged(tqEntityDef* entity, int update) {
    if (!itemTypeViewCacheLoaded || !_caching()) return;
    auto* view = dynamic_cast<TQItemTypeViewDefKYT*>(entity);
    if (view == nullptr) return;
    // The held view goes whatever the item type's reading brings, so that
    // a stale cached item type cannot keep a deleted view.
    _dropHeldView(view->getItemTypeViewId());
    std::unique_ptr<TQItemTypeDefKYT> itemType;
    if (itemTypesByName != nullptr) itemType.reset(getItemType(view->getItemTypeName()));
    if (itemType != nullptr) {
        _reloadAfterChange(itemType->getItemTypeId());
        return;
    }
    if (update) addViewToCache(view->clone());
}

void PDatastoreDefCacheKYT::updateItemTypeView(tqEntityDef* view) {
    Call call(this);
    _trace("+ PDatastoreDefCacheKYT::updateItemTypeView()");
    located("PDatastoreDefCacheKYT::updateItemTypeView", [&] {
        if (dynamic_cast<TQItemTypeViewDefKYT*>(view) == nullptr)
            vloRaiseCore<TQUsageError>(303, "PDatastoreDefCacheKYT::updateItemTypeView", "");
        itemTypeViewDefImp->updateItemTypeView(view);
        _viewChanged(view, 1);
    });
    _trace("- PDatastoreDefCacheKYT::updateItemTypeView()");
}

void PDatastoreDefCacheKYT::delItemTypeView(tqEntityDef* view) {
    Call call(this);
    located("PDatastoreDefCacheKYT::delItemTypeView", [&] {
        if (dynamic_cast<TQItemTypeViewDefKYT*>(view) == nullptr)
            vloRaiseCore<TQUsageError>(303, "PDatastoreDefCacheKYT::delItemTypeView", "");
        itemTypeViewDefImp->delItemTypeView(view, 3);
        _viewChanged(view, 0);
    });
}
