// Active views: for each item type the item-type view this datastore
// presents it through, and for each component type its component view in
// that item-type view. Kept by item-type name and component-type name,
// whether caching is on or off.
#include <memory>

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

const long FIRST_USER_ID = 1000;

// Active component views are entered as component types.
TQComponentTypeViewDefKYT* asCompView(void* element) {
    return asComponentViewKYT(static_cast<TQComponentTypeDefKYT*>(element));
}

TQString stripped(const TQString& text) {
    TQString out(text);
    out.strip();
    return out;
}

// Removes the first element of the list that `same` picks.
template <class Same>
void removeFirst(PVector* list, Same same) {
    if (list == nullptr) return;
    for (unsigned long i = 0; i < list->size(); ++i)
        if (same(static_cast<TQComponentTypeDefKYT*>((*list)[i]))) {
            list->remove(i);
            return;
        }
}

}  // namespace

TQItemTypeViewDefKYT* PDatastoreDefCacheKYT::getActiveItemTypeViewObject(const char* itemTypeName) {
    if (activeItemTypeViewsByName == nullptr) return nullptr;
    auto* held = static_cast<TQItemTypeViewDefKYT*>(activeItemTypeViewsByName->elementWithKey(TQString(itemTypeName)));
    return held != nullptr ? held->clone() : nullptr;
}

TQComponentTypeViewDefKYT* PDatastoreDefCacheKYT::getActiveComponentTypeViewObject(const char* compTypeName) {
    if (activeCompTypeViewsByName == nullptr) return nullptr;
    auto* held = asCompView(activeCompTypeViewsByName->elementWithKey(TQString(compTypeName)));
    return held != nullptr ? held->clone() : nullptr;
}

TQItemTypeViewDefKYT* PDatastoreDefCacheKYT::getActiveItemTypeView(const char* name, int readOnly) {
    Call call(this);
    _trace("+ PDatastoreDefCacheKYT::getActiveItemTypeView()");
    const char* wanted = name != nullptr ? name : "";
    TQItemTypeViewDefKYT* out =
        located("PDatastoreDefCacheKYT::getActiveItemTypeView", [&]() -> TQItemTypeViewDefKYT* {
            TQString itemTypeName;
            if (_caching()) {
                if (!itemTypeCacheLoaded) loadItemTypeCache();
                // The name of an item type, or of one of its views.
                auto* type = itemTypesByName != nullptr
                                 ? static_cast<TQItemTypeDefKYT*>(itemTypesByName->elementWithKey(TQString(wanted)))
                                 : nullptr;
                if (type != nullptr) {
                    itemTypeName = type->getName();
                } else {
                    TQItemTypeViewDefKYT* view = getItemTypeView(wanted, 1);
                    if (view == nullptr) return nullptr;
                    itemTypeName = view->getItemTypeName();
                }
            } else {
                std::unique_ptr<TQItemTypeDefKYT> type(getItemType(wanted));
                if (type == nullptr) return nullptr;
                itemTypeName = type->getName();
            }
            if (!readOnly) return getActiveItemTypeViewObject(itemTypeName);
            if (activeItemTypeViewsByName == nullptr) return nullptr;
            return static_cast<TQItemTypeViewDefKYT*>(activeItemTypeViewsByName->elementWithKey(itemTypeName));
        });
    _trace("- PDatastoreDefCacheKYT::getActiveItemTypeView()");
    return out;
}

TQComponentTypeViewDefKYT* PDatastoreDefCacheKYT::getActiveCompTypeView(const char* name, int readOnly) {
    Call call(this);
    _trace("+ PDatastoreDefCacheKYT::getActiveCompTypeView()");
    const char* wanted = name != nullptr ? name : "";
    TQComponentTypeViewDefKYT* out =
        located("PDatastoreDefCacheKYT::getActiveCompTypeView", [&]() -> TQComponentTypeViewDefKYT* {
            TQString compTypeName;
            if (_caching()) {
                if (!itemTypeCacheLoaded) loadItemTypeCache();
                auto* type = compTypesByName != nullptr
                                 ? static_cast<TQComponentTypeDefKYT*>(compTypesByName->elementWithKey(TQString(wanted)))
                                 : nullptr;
                if (type != nullptr) {
                    compTypeName = type->getComponentTypeName();
                } else {
                    TQComponentTypeViewDefKYT* view = getCompTypeView(wanted, 1);
                    if (view == nullptr) return nullptr;
                    compTypeName = view->getComponentTypeName();
                }
            } else {
                std::unique_ptr<TQComponentTypeDefKYT> type(getCompType(wanted, 0));
                if (type == nullptr) return nullptr;
                compTypeName = type->getComponentTypeName();
            }
            if (!readOnly) return getActiveComponentTypeViewObject(compTypeName);
            if (activeCompTypeViewsByName == nullptr) return nullptr;
            return asCompView(activeCompTypeViewsByName->elementWithKey(compTypeName));
        });
    _trace("- PDatastoreDefCacheKYT::getActiveCompTypeView()");
    return out;
}

void PDatastoreDefCacheKYT::makeViewActive(TQItemTypeViewDefKYT* view) {
    Call call(this);
    _trace("+ PDatastoreDefCacheKYT::makeViewActive()");
    std::unique_ptr<TQItemTypeViewDefKYT> taken(view);
    located("PDatastoreDefCacheKYT::makeViewActive", [&] {
        if (view == nullptr) return;
        if (activeItemTypeViewsByName == nullptr) activeItemTypeViewsByName = new PKeyStringCollection(0, 1);
        if (activeItemTypeViews == nullptr) activeItemTypeViews = new PVector(10, 0);
        const TQString itemTypeName = view->getItemTypeName();
        if (auto* old = static_cast<TQItemTypeViewDefKYT*>(activeItemTypeViewsByName->elementWithKey(itemTypeName))) {
            activeItemTypeViewsByName->removeElementWithKey(itemTypeName);
            removeFirst(activeItemTypeViews, [&](TQComponentTypeDefKYT* v) { return v->getItemTypeName() == itemTypeName; });
            removeActiveCompTypeView(old);
            // Read-only holders may still use the view replaced.
            _retire(old);
        }
        activeItemTypeViewsByName->add(view, itemTypeName);
        taken.release();
        activeItemTypeViews->addLast(view);
        addActiveCompTypeView(view);
    });
    _trace("- PDatastoreDefCacheKYT::makeViewActive()");
}

void PDatastoreDefCacheKYT::setActiveItemTypeViewInternal(tqEntityDef* itemType, TQItemTypeViewDefKYT* view) {
    Call call(this);
    located("PDatastoreDefCacheKYT::setActiveItemTypeViewInternal", [&] {
        if (itemType == nullptr || view == nullptr) return;
        if (activeItemTypeViewsByName == nullptr) activeItemTypeViewsByName = new PKeyStringCollection(0, 1);
        const TQString itemTypeName = itemType->getName();
        // The item type keeps the view it has, whoever chose it.
        if (activeItemTypeViewsByName->elementWithKey(itemTypeName) != nullptr) return;
        std::unique_ptr<TQItemTypeViewDefKYT> copy(view->clone());
        if (activeItemTypeViews == nullptr) activeItemTypeViews = new PVector(10, 0);
        activeItemTypeViewsByName->add(copy.get(), itemTypeName);
        TQItemTypeViewDefKYT* entered = copy.release();
        activeItemTypeViews->addLast(entered);
        addActiveCompTypeView(entered);
    });
}

void PDatastoreDefCacheKYT::addActiveCompTypeView(TQComponentTypeDefKYT* view) {
    Call call(this);
    if (view == nullptr) return;
    if (activeCompTypeViews == nullptr) activeCompTypeViews = new PVector(10, 0);
    if (activeCompTypeViewsByName == nullptr) activeCompTypeViewsByName = new PKeyStringCollection(0, 1);
    const TQString key = view->getComponentTypeName();
    if (activeCompTypeViewsByName->elementWithKey(key) == nullptr) {
        activeCompTypeViewsByName->add(view, key);
        activeCompTypeViews->addLast(view);
    }
    for (TQComponentTypeDefKYT* child : view->getSubEntitiesFromMemory()) addActiveCompTypeView(child);
}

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

int PDatastoreDefCacheKYT::removeItemTypeViewIfActive(const char* itemTypeName) {
    const TQString name = stripped(TQString(itemTypeName != nullptr ? itemTypeName : ""));
    if (activeItemTypeViewsByName == nullptr || activeItemTypeViewsByName->isEmpty()) return 0;
    auto* view = static_cast<TQItemTypeViewDefKYT*>(activeItemTypeViewsByName->elementWithKey(name));
    if (view == nullptr) return 0;
    activeItemTypeViewsByName->removeElementWithKey(name);
    removeFirst(activeItemTypeViews, [&](TQComponentTypeDefKYT* v) { return stripped(v->getItemTypeName()) == name; });
    removeActiveCompTypeView(view);
    _retire(view);
    return 1;
}

void PDatastoreDefCacheKYT::loadActiveViewsWithCacheOff() {
    std::unique_ptr<TQAny[]> read(itemTypeDefImp->retrieveAllViews());
    if (read == nullptr) return;
    // The reading entered copies of the views it made active; what it
    // handed over goes.
    if (auto* views = static_cast<PKeyLongCollection*>(read[0].value())) {
        {
            PKeyLongCollection::Cursor c(*views);
            for (c.setToFirst(); c.isValid(); c.setToNext()) delete static_cast<TQComponentTypeDefKYT*>(c.element());
        }
        delete views;
    }
    delete static_cast<PKeyLongCollection*>(read[1].value());
}

tqCollection* PDatastoreDefCacheKYT::listActiveItemTypeViews(long filter, int readOnly) {
    Call call(this);
    _trace("+ PDatastoreDefCacheKYT::listActiveItemTypeViews()");
    tqCollection* out = located("PDatastoreDefCacheKYT::listActiveItemTypeViews", [&]() -> tqCollection* {
        const int caching = _caching();
        if (!compTypeViewCacheLoaded && caching) loadItemTypeCache();
        else if (activeItemTypeViews == nullptr && !caching) loadActiveViewsWithCacheOff();
        auto* list = new TQSequentialCollection();
        if (activeItemTypeViews == nullptr) return list;
        try {
            for (unsigned long i = 0; i < activeItemTypeViews->size(); ++i) {
                auto* view = static_cast<TQItemTypeViewDefKYT*>((*activeItemTypeViews)[i]);
                const long id = view->getItemTypeViewId();
                const bool taken = filter == 2   ? true
                                   : filter == 3 ? id < FIRST_USER_ID
                                   : filter == 4 ? id >= 300 && id <= 304
                                                 : id >= FIRST_USER_ID;
                if (taken) PDefCollectionKYT::add<tqEntityDef>(list, readOnly ? view : view->clone());
            }
        } catch (...) {
            if (readOnly) delete list;
            else PDefCollectionKYT::deleteAll<tqEntityDef>(list);
            throw;
        }
        return list;
    });
    _trace("- PDatastoreDefCacheKYT::listActiveItemTypeViews()");
    return out;
}

tqCollection* PDatastoreDefCacheKYT::listActiveCompTypeViews(long filter, int readOnly) {
    Call call(this);
    _trace("+ PDatastoreDefCacheKYT::listActiveCompTypeViews()");
    tqCollection* out = located("PDatastoreDefCacheKYT::listActiveCompTypeViews", [&]() -> tqCollection* {
        const int caching = _caching();
        if (!compTypeViewCacheLoaded && caching) loadItemTypeCache();
        else if (activeItemTypeViews == nullptr && !caching) loadActiveViewsWithCacheOff();
        auto* list = new TQSequentialCollection();
        if (activeCompTypeViews == nullptr) return list;
        try {
            for (unsigned long i = 0; i < activeCompTypeViews->size(); ++i) {
                auto* view = static_cast<TQComponentTypeDefKYT*>((*activeCompTypeViews)[i]);
                const long id = view->getComponentViewId();
                const bool taken = filter == 112 ? true : filter == 113 ? id < FIRST_USER_ID : id >= FIRST_USER_ID;
                if (taken) PDefCollectionKYT::add<tqEntityDef>(list, readOnly ? view : view->clone());
            }
        } catch (...) {
            if (readOnly) delete list;
            else PDefCollectionKYT::deleteAll<tqEntityDef>(list);
            throw;
        }
        return list;
    });
    _trace("- PDatastoreDefCacheKYT::listActiveCompTypeViews()");
    return out;
}

// The views leave for the retired list: read-only holders may still use
// them until the cache is cleared.
void PDatastoreDefCacheKYT::clearActiveViewCache() {
    Call call(this);
    _trace("+ PDatastoreDefCacheKYT::clearActiveViewCache()");
    delete activeCompTypeViewsByName;
    activeCompTypeViewsByName = nullptr;
    delete activeCompTypeViews;
    activeCompTypeViews = nullptr;
    if (activeItemTypeViews != nullptr)
        for (unsigned long i = 0; i < activeItemTypeViews->size(); ++i)
            _retire(static_cast<TQItemTypeViewDefKYT*>((*activeItemTypeViews)[i]));
    delete activeItemTypeViewsByName;
    activeItemTypeViewsByName = nullptr;
    delete activeItemTypeViews;
    activeItemTypeViews = nullptr;
    _trace("- PDatastoreDefCacheKYT::clearActiveViewCache()");
}

int PDatastoreDefCacheKYT::isActiveViewsCached() {
    Call call(this);
    return activeCompTypeViewsByName != nullptr ? 1 : 0;
}
