// The view cache: item-type views and component views as the item-type
// worker reads them with the item types, entered by id, name and order.
#include <memory>
#include <vector>

#include "PCacheCallKYT.h"
#include "PDatastoreDefCacheKYT.h"
#include "PDefManagementImpKYT.h"
#include "PKeyCollection.h"
#include "PVector.h"
#include "TQAny.h"
#include "TQComponentTypeDefKYT.h"
#include "TQComponentTypeViewDefKYT.h"
#include "TQException.h"
#include "TQItemTypeViewDefKYT.h"

using PCacheCallKYT::located;

namespace {

long itemTypeViewIdOf(TQComponentTypeDefKYT* view) {
    if (auto* v = dynamic_cast<TQItemTypeViewDefKYT*>(view)) return v->getItemTypeViewId();
    return view->getIntId();
}

// The last element of the list with the stripped name, or -1.
long lastNamed(PDatastoreDefCacheKYT& cache, PVector* list, const TQString& name) {
    if (list == nullptr) return -1;
    for (long i = static_cast<long>(list->size()) - 1; i >= 0; --i)
        if (cache.isSameName(static_cast<TQComponentTypeDefKYT*>((*list)[i])->getName(), name)) return i;
    return -1;
}

}  // namespace

void PDatastoreDefCacheKYT::initItemTypeViewCache() {
    itemTypeViewCacheLoaded = compTypeViewCacheLoaded = 0;
    itemTypeViewsByName = compTypeViewsByName = nullptr;
    itemTypeViewsById = compTypeViewsById = nullptr;
    itemTypeViewList = compTypeViewList = nullptr;
}

void PDatastoreDefCacheKYT::loadItemTypeViewCache(TQAny* views) {
    Call call(this);
    if (views == nullptr || !_caching()) return;
    auto* byId = static_cast<PKeyLongCollection*>(views[0].value());
    auto* compById = static_cast<PKeyLongCollection*>(views[1].value());
    // A reading replaces whatever views were held; the worker normally
    // cleared them already.
    if (itemTypeViewsById != nullptr || compTypeViewsById != nullptr) clearItemTypeViewCache();
    itemTypeViewsById = byId;
    compTypeViewsById = compById;
    // Each view of a by-id map joins its list and its by-name map.
    auto enter = [&](PKeyLongCollection* views, PVector*& list, PKeyStringCollection*& byName, bool itemTypeViews) {
        if (views == nullptr) return;
        if (list == nullptr) list = new PVector(10, 0);
        if (byName == nullptr) byName = new PKeyStringCollection(0, 1);
        PKeyLongCollection::Cursor c(*views);
        for (c.setToFirst(); c.isValid(); c.setToNext()) {
            auto* view = static_cast<TQComponentTypeDefKYT*>(c.element());
            list->addLast(view);
            try {
                byName->add(view, view->getName());
            } catch (const TQException&) {
                // A taken name: the view stays known by id and in order.
            }
            if (itemTypeViews) setFullyQualifiedNames(view);
        }
    };
    enter(itemTypeViewsById, itemTypeViewList, itemTypeViewsByName, true);
    enter(compTypeViewsById, compTypeViewList, compTypeViewsByName, false);
    itemTypeViewCacheLoaded = compTypeViewCacheLoaded = 1;
}

void PDatastoreDefCacheKYT::loadItemTypeViewCache() {
    Call call(this);
    _trace("+ PDatastoreDefCacheKYT::loadItemTypeViewCache()");
    located("PDatastoreDefCacheKYT::loadItemTypeViewCache", [&] {
        if (!compTypeViewCacheLoaded) delete[] getCompTypeViewColls();
    });
    _trace("- PDatastoreDefCacheKYT::loadItemTypeViewCache()");
}

// Views leave for the retired list: read-only holders may still use them.
void PDatastoreDefCacheKYT::clearItemTypeViewCache() {
    Call call(this);
    _trace("+ PDatastoreDefCacheKYT::clearItemTypeViewCache()");
    itemTypeViewCacheLoaded = compTypeViewCacheLoaded = 0;
    _retireHeld<TQComponentTypeDefKYT>(itemTypeViewsById, _looseViews);
    PCacheCallKYT::dropAll(itemTypeViewsById, itemTypeViewsByName, itemTypeViewList, compTypeViewList,
                           compTypeViewsByName, compTypeViewsById);
    _trace("- PDatastoreDefCacheKYT::clearItemTypeViewCache()");
}

int PDatastoreDefCacheKYT::isItemTypeViewCacheLoaded() {
    Call call(this);
    return itemTypeViewCacheLoaded;
}

TQAny* PDatastoreDefCacheKYT::getCompTypeViewColls() {
    Call call(this);
    return located("PDatastoreDefCacheKYT::getCompTypeViewColls", [&]() -> TQAny* {
        TQAny* read = itemTypeDefImp->retrieveAllViews();
        if (read == nullptr) return nullptr;
        try {
            loadItemTypeViewCache(read);
        } catch (...) {
            delete[] read;
            throw;
        }
        return read;
    });
}

PKeyLongCollection* PDatastoreDefCacheKYT::getItemTypeViewIDHashTable() {
    Call call(this);
    if (itemTypeViewCacheLoaded && _caching()) return itemTypeViewsById;
    std::unique_ptr<TQAny[]> read(getCompTypeViewColls());
    if (read == nullptr) return nullptr;
    if (!_caching()) delete static_cast<PKeyLongCollection*>(read[1].value());
    return static_cast<PKeyLongCollection*>(read[0].value());
}

PKeyLongCollection* PDatastoreDefCacheKYT::getCompTypeViewIDHashTable() {
    Call call(this);
    if (compTypeViewCacheLoaded && _caching()) return compTypeViewsById;
    std::unique_ptr<TQAny[]> read(getCompTypeViewColls());
    if (read == nullptr) return nullptr;
    auto* compViews = static_cast<PKeyLongCollection*>(read[1].value());
    if (!_caching()) {
        // The component views handed out belong to item-type views the
        // caller never sees: those stay alive on the retired list until the
        // cache is cleared, so that no handed-out view dangles.
        if (auto* views = static_cast<PKeyLongCollection*>(read[0].value())) {
            {
                PKeyLongCollection::Cursor c(*views);
                for (c.setToFirst(); c.isValid(); c.setToNext())
                    _retire(static_cast<TQComponentTypeDefKYT*>(c.element()));
            }
            delete views;
        }
    }
    return compViews;
}

void PDatastoreDefCacheKYT::addViewToCache(TQComponentTypeDefKYT* view) {
    if (view == nullptr) return;
    if (itemTypeViewsById == nullptr) itemTypeViewsById = new PKeyLongCollection(0, 1);
    if (itemTypeViewsByName == nullptr) itemTypeViewsByName = new PKeyStringCollection(0, 1);
    if (itemTypeViewList == nullptr) itemTypeViewList = new PVector(10, 0);
    if (compTypeViewsById == nullptr) compTypeViewsById = new PKeyLongCollection(0, 1);
    if (compTypeViewsByName == nullptr) compTypeViewsByName = new PKeyStringCollection(0, 1);
    if (compTypeViewList == nullptr) compTypeViewList = new PVector(10, 0);
    const bool root = view->isRoot() != 0;
    const bool heldAsRoot = root && itemTypeViewsById->elementWithKey(itemTypeViewIdOf(view)) != nullptr;
    const bool heldAsPart = !root && compTypeViewsById->elementWithKey(view->getComponentViewId()) != nullptr;
    if (heldAsRoot || heldAsPart) {
        // The held view stays; the one given is the cache's now and goes
        // where views that leave go.
        _retire(view);
        return;
    }
    if (root) {
        itemTypeViewsById->add(view, itemTypeViewIdOf(view));
        itemTypeViewList->addLast(view);
        try {
            itemTypeViewsByName->add(view, view->getName());
        } catch (const TQException&) {
        }
    } else {
        _looseViews.push_back(view);
    }
    // The tree's component views, the root's own entry first.
    std::vector<TQComponentTypeDefKYT*> pending{view};
    while (!pending.empty()) {
        TQComponentTypeDefKYT* v = pending.back();
        pending.pop_back();
        if (compTypeViewsById->elementWithKey(v->getComponentViewId()) == nullptr) {
            compTypeViewsById->add(v, v->getComponentViewId());
            compTypeViewList->addLast(v);
            located("PDatastoreDefCacheKYT::addToCache", [&] { compTypeViewsByName->add(v, v->getName()); });
        }
        std::vector<TQComponentTypeDefKYT*> children = v->getSubEntitiesFromMemory();
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
}

void PDatastoreDefCacheKYT::removeViewFromCache(TQComponentTypeDefKYT* object) {
    if (object == nullptr || compTypeViewsById == nullptr) return;
    // A view that entered alone is no longer the cache's to free.
    std::erase(_looseViews, object);
    const TQString name = object->getName();
    const long at = lastNamed(*this, compTypeViewList, name);
    if (at >= 0) compTypeViewList->remove(static_cast<unsigned long>(at));
    // By key, not by object: an item type's base view carries its id and
    // name.
    compTypeViewsById->removeElementWithKey(object->getComponentViewId());
    if (compTypeViewsByName != nullptr) compTypeViewsByName->removeElementWithKey(name);
    const short type = object->getType();
    if ((type == 1 || type == 2) && object->isRoot() && itemTypeViewsById != nullptr) {
        const long id = type == 1 ? object->getIntId() : itemTypeViewIdOf(object);
        itemTypeViewsById->removeElementWithKey(id);
        if (itemTypeViewsByName != nullptr) itemTypeViewsByName->removeElementWithKey(name);
        const long listed = lastNamed(*this, itemTypeViewList, name);
        if (listed >= 0) itemTypeViewList->remove(static_cast<unsigned long>(listed));
    }
    std::vector<TQComponentTypeDefKYT*> children = object->getSubEntitiesFromMemory();
    for (auto it = children.rbegin(); it != children.rend(); ++it) removeViewFromCache(*it);
}
