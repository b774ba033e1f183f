// PLACEHOLDER: item types, component types, views and the data-model
// calls, over the definition-source interface until their workers arrive.
#include "PDatastoreDefCacheKYT.h"

#include <algorithm>
#include <memory>
#include <type_traits>
#include <utility>

#include "PClsEnvKYT.h"
#include "PDefManagementImpKYT.h"
#include "PDefSourceKYT.h"
#include "PMutex.h"
#include "PCacheCallKYT.h"
#include "PDefNameKYT.h"
#include "PRaiseKYT.h"
#include "TQItemTypeRelationDefKYT.h"
#include "TQAny.h"
#include "TQAttrDefKYT.h"
#include "TQAttrGroupDefKYT.h"
#include "TQComponentTypeDefKYT.h"
#include "TQComponentTypeViewDefKYT.h"
#include "TQItemTypeDefKYT.h"
#include "TQItemTypeViewDefKYT.h"
#include "TQNVPair.h"
#include "tqDatastore.h"
#include "tqIterator.h"

using PCacheCallKYT::located;

namespace {


// A look-up by name, answered from the table's name index.
struct ByName {
    const char* name;
};

// The default view of an item type carries the item type's id.
int isDefaultView(TQItemTypeViewDefKYT* view) { return view->getIntId() == view->getItemTypeId(); }

TQString* nameArray(const std::vector<TQString>& names, long& count) {
    count = static_cast<long>(names.size());
    if (names.empty()) return nullptr;
    TQString* out = new TQString[names.size()];
    for (size_t i = 0; i < names.size(); ++i) out[i] = names[i];
    return out;
}

}  // namespace

// Option 71 as read once for the public call in progress.
int PDatastoreDefCacheKYT::_isCached() { return _caching(); }

PDefSourceKYT& PDatastoreDefCacheKYT::_source(const char* function) {
    // No server side is installed: refused, never answered as "none".
    if (_sourceImpl == nullptr) throwUsageError(341, function, __FILE__, __LINE__);
    return *_sourceImpl;
}

// With caching on, the cache's own table, loaded by its first full read;
// with caching off, the scratch table filled for this one call.
template <class T>
PDefTableKYT<T>& PDatastoreDefCacheKYT::_table(PDefTableKYT<T>& cached, PDefTableKYT<T>& scratch,
                                               tqCollection* (PDefSourceKYT::*read)(), int caching) {
    PDefTableKYT<T>& table = caching ? cached : scratch;
    if (!table.loaded()) table.fill((_source("PDatastoreDefCacheKYT::read").*read)());
    return table;
}

template <class T, class Match>
T* PDatastoreDefCacheKYT::_find(PDefTableKYT<T>& cached, tqCollection* (PDefSourceKYT::*read)(), Match match,
                                int readOnly) {
    Call call(this);
    const int caching = _isCached();
    PDefTableKYT<T> scratch;
    PDefTableKYT<T>& table = _table(cached, scratch, read, caching);
    T* found = nullptr;
    if constexpr (std::is_same_v<Match, ByName>) found = table.findNamed(match.name);
    else found = table.find(match);
    if (found == nullptr) return nullptr;
    return readOnly && caching ? found : found->clone();
}

template <class T>
tqCollection* PDatastoreDefCacheKYT::_copies(PDefTableKYT<T>& cached, tqCollection* (PDefSourceKYT::*read)()) {
    Call call(this);
    PDefTableKYT<T> scratch;
    const auto& all = _table(cached, scratch, read, _isCached()).all();
    std::vector<T*> copies;
    for (T* def : all) copies.push_back(def->clone());
    return PDefCollectionKYT::collect(copies);
}

TQItemTypeViewDefKYT* PDatastoreDefCacheKYT::getItemTypeView(const char* name, int readOnly) {
    return _find(_itemTypeViews, &PDefSourceKYT::readItemTypeViews,
                 ByName{name}, readOnly);
}

TQItemTypeViewDefKYT* PDatastoreDefCacheKYT::getItemTypeView(long id, int readOnly) {
    return _find(_itemTypeViews, &PDefSourceKYT::readItemTypeViews,
                 [id](TQItemTypeViewDefKYT* d) { return d->getIntId() == id; }, readOnly);
}

tqEntityDef* PDatastoreDefCacheKYT::retrieveEntityInternal(long id, int kind, int readOnly) {
    if (kind == 1) {
        Call call(this);
        if (tqEntityDef* itemType = _getItemType(nullptr, id, readOnly)) return itemType;
    }
    return getItemTypeView(id, readOnly);
}

// The item-type worker picks item types, their views or both by the
// options; the cache keeps nothing of its own for this listing.
tqCollection* PDatastoreDefCacheKYT::listItemTypes(const TQNVPair* options, long* count) {
    Call call(this);
    return located(__FILE__, "PDatastoreDefCacheKYT::listItemTypes", __LINE__, [&]() -> tqCollection* {
        return itemTypeDefImp->listItemTypes(const_cast<TQNVPair*>(options), count);
    });
}

TQString* PDatastoreDefCacheKYT::listItemTypeViewNames(long filter, long itemTypeId, long& count) {
    Call call(this);
    PDefTableKYT<TQItemTypeViewDefKYT> scratch;
    PDefTableKYT<TQItemTypeViewDefKYT>& table =
        _itemTypeViews.loaded() ? _itemTypeViews
                                : _table(_itemTypeViews, scratch, &PDefSourceKYT::readItemTypeViews, 0);
    std::vector<TQString> names;
    for (TQItemTypeViewDefKYT* view : table.all()) {
        if (itemTypeId != -1 && view->getItemTypeId() != itemTypeId) continue;
        if (filter == 120 && (view->getIntId() <= 999 || isDefaultView(view))) continue;
        names.push_back(view->getName());
    }
    return nameArray(names, count);
}

tqCollection* PDatastoreDefCacheKYT::listItemTypeViews(long itemTypeId) {
    Call call(this);
    PDefTableKYT<TQItemTypeViewDefKYT> scratch;
    const auto& all = _table(_itemTypeViews, scratch, &PDefSourceKYT::readItemTypeViews, _isCached()).all();
    std::vector<TQItemTypeViewDefKYT*> copies;
    for (TQItemTypeViewDefKYT* view : all)
        if (itemTypeId == -1 || view->getItemTypeId() == itemTypeId) copies.push_back(view->clone());
    return PDefCollectionKYT::collect(copies);
}


// Relations live in their source item types; with none cached the server
// lists them.
tqCollection* PDatastoreDefCacheKYT::listItemTypeRelations() {
    Call call(this);
    return located(__FILE__, "PDatastoreDefCacheKYT::listItemTypeRelations", __LINE__, [&]() -> tqCollection* {
        if (_isCached() && itemTypesById != nullptr && itemTypeCacheLoaded) {
            auto* out = new TQSequentialCollection();
            PKeyLongCollection::Cursor c(*itemTypesById);
            for (c.setToFirst(); c.isValid(); c.setToNext()) {
                std::unique_ptr<tqCollection> held(static_cast<TQItemTypeDefKYT*>(c.element())->getItemTypeRelations());
                if (held == nullptr) continue;
                tqIterator* it = held->createIterator();
                while (it->more())
                    out->addElement(TQAny(static_cast<void*>(
                        new TQItemTypeRelationDefKYT(*static_cast<TQItemTypeRelationDefKYT*>(it->next()->value())))));
                delete it;
            }
            if (out->cardinality() > 0) return out;
            delete out;
        }
        return itemTypeDefImp->listItemTypeRelations();
    });
}

void PDatastoreDefCacheKYT::defineEntity(tqEntityDef* entity, short action) {
    Call call(this);
    auto* itemType = dynamic_cast<TQItemTypeDefKYT*>(entity);
    if (itemType != nullptr) {
        if (action == PDefSourceKYT::ADD) addItemType(itemType);
        else if (action == PDefSourceKYT::UPDATE) updateItemType(itemType);
        else delItemType(itemType);
        _itemTypeViews.clear();
        return;
    }
    auto* plain = dynamic_cast<TQComponentTypeDefKYT*>(entity);
    if (plain != nullptr && !plain->isView()) {
        if (action == PDefSourceKYT::ADD) addCompType(plain);
        else if (action == PDefSourceKYT::UPDATE) updateCompType(plain);
        else delCompType(plain);
        return;
    }
    _source("PDatastoreDefCacheKYT::defineEntity").defineEntity(entity, action);
    _itemTypeViews.clear();
    // A changed component type or view: only its item type is read again.
    auto* comp = dynamic_cast<TQComponentTypeDefKYT*>(entity);
    if (comp != nullptr && itemTypeCacheLoaded && _isCached()) _reloadAfterChange(comp->getItemTypeId());
}

// The source item type of a relation: with the item types loaded and
// caching on, the cached one (by name when the relation carries no id),
// never loading; otherwise the server's, which `owned` keeps.
TQItemTypeDefKYT* PDatastoreDefCacheKYT::_relationSource(TQItemTypeRelationDefKYT* relation, int usable,
                                                        std::unique_ptr<TQItemTypeDefKYT>& owned) {
    const long id = relation->getSourceItemTypeID();
    const TQString name = relation->getSourceItemTypeName();
    if (usable)
        return static_cast<TQItemTypeDefKYT*>(id <= 0 ? itemTypesByName->elementWithKey(name)
                                                      : itemTypesById->elementWithKey(id));
    if (id <= 0 && name.length() == 0) return nullptr;
    owned.reset(id <= 0 ? itemTypeDefImp->getItemType(name) : itemTypeDefImp->getItemType(id));
    return owned.get();
}

void PDatastoreDefCacheKYT::defineItemTypeRelation(TQItemTypeRelationDefKYT* relation, short action) {
    Call call(this);
    located(__FILE__, "PDatastoreDefCacheKYT::defineItemTypeRelation", __LINE__, [&] {
        const int usable = _isCached() && itemTypesById != nullptr && itemTypeCacheLoaded;
        std::unique_ptr<TQItemTypeDefKYT> owned;
        TQItemTypeDefKYT* source = _relationSource(relation, usable, owned);
        // Only an added relation needs a document as its source; a delete or
        // an update is the server's to judge.
        if (action == PDefSourceKYT::ADD &&
            ((source == nullptr && usable) || (source != nullptr && source->getClassification() != 2)))
            raiseKYT<TQUsageError>(4023, "", "PDatastoreDefCacheKYT::defineItemTypeRelation", __FILE__, __LINE__);
        const long changedId = source != nullptr ? source->getItemTypeId() : -1;
        _source("PDatastoreDefCacheKYT::defineItemTypeRelation").defineItemTypeRelation(relation, action);
        // The cached item type is read again rather than changed in place:
        // other threads may be reading it.
        if (usable && owned == nullptr && changedId > 0) _reloadAfterChange(changedId);
    });
}

void PDatastoreDefCacheKYT::defineItemTypeRelations(tqCollection* relations, short action) {
    Call call(this);
    if (relations == nullptr) return;
    located(__FILE__, "PDatastoreDefCacheKYT::defineItemTypeRelations", __LINE__, [&] {
        const int usable = _isCached() && itemTypesById != nullptr && itemTypeCacheLoaded;
        std::vector<TQItemTypeRelationDefKYT*> all;
        tqIterator* it = relations->createIterator();
        while (it->more()) all.push_back(static_cast<TQItemTypeRelationDefKYT*>(it->next()->value()));
        delete it;
        // Nothing is sent while any relation to add fails its check.
        std::vector<long> changed;
        for (TQItemTypeRelationDefKYT* relation : all) {
            std::unique_ptr<TQItemTypeDefKYT> owned;
            TQItemTypeDefKYT* source = _relationSource(relation, usable, owned);
            if (action == PDefSourceKYT::ADD && source == nullptr && usable)
                raiseKYT<TQUsageError>(3721, "", "PDatastoreDefCacheKYT::defineItemTypeRelations", __FILE__, __LINE__);
            if (action == PDefSourceKYT::ADD && source != nullptr && source->getClassification() != 2)
                raiseKYT<TQUsageError>(4023, "", "PDatastoreDefCacheKYT::defineItemTypeRelations", __FILE__, __LINE__);
            if (usable && source != nullptr) changed.push_back(source->getItemTypeId());
        }
        PDefSourceKYT& server = _source("PDatastoreDefCacheKYT::defineItemTypeRelations");
        for (TQItemTypeRelationDefKYT* relation : all) server.defineItemTypeRelation(relation, action);
        std::sort(changed.begin(), changed.end());
        changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
        for (long id : changed) _reloadAfterChange(id);
    });
}

// Component-type views and active views.

TQComponentTypeViewDefKYT* PDatastoreDefCacheKYT::getCompTypeView(const char* name, int readOnly) {
    return _find(_compTypeViews, &PDefSourceKYT::readComponentTypeViews, ByName{name}, readOnly);
}

TQComponentTypeViewDefKYT* PDatastoreDefCacheKYT::getCompTypeView(long id, int readOnly) {
    return _find(_compTypeViews, &PDefSourceKYT::readComponentTypeViews,
                 [id](TQComponentTypeViewDefKYT* d) { return d->getComponentViewId() == id; }, readOnly);
}

tqCollection* PDatastoreDefCacheKYT::listCompTypeViews() {
    return _copies(_compTypeViews, &PDefSourceKYT::readComponentTypeViews);
}

tqCollection* PDatastoreDefCacheKYT::listChildCompTypeViews(long parentViewId) {
    Call call(this);
    PDefTableKYT<TQComponentTypeViewDefKYT> scratch;
    const auto& all = _table(_compTypeViews, scratch, &PDefSourceKYT::readComponentTypeViews, _isCached()).all();
    std::vector<TQComponentTypeViewDefKYT*> children;
    for (TQComponentTypeViewDefKYT* view : all)
        if (view->getParentId() == parentViewId) children.push_back(view->clone());
    return PDefCollectionKYT::collect(children);
}

tqCollection* PDatastoreDefCacheKYT::listCompTypeViewAttrs(const char* viewName) {
    Call call(this);
    return _source("PDatastoreDefCacheKYT::listCompTypeViewAttrs").readComponentTypeViewAttrs(viewName);
}

tqCollection* PDatastoreDefCacheKYT::listCompTypeViewAttrGroups(const char* viewName) {
    Call call(this);
    return _source("PDatastoreDefCacheKYT::listCompTypeViewAttrGroups").readComponentTypeViewAttrGroups(viewName);
}

tqCollection* PDatastoreDefCacheKYT::listCompTypeViewAttrs(long viewId) {
    return _readOfView(viewId, &PDefSourceKYT::readComponentTypeViewAttrs, "PDatastoreDefCacheKYT::listCompTypeViewAttrs");
}

tqCollection* PDatastoreDefCacheKYT::listCompTypeViewAttrGroups(long viewId) {
    return _readOfView(viewId, &PDefSourceKYT::readComponentTypeViewAttrGroups,
                       "PDatastoreDefCacheKYT::listCompTypeViewAttrGroups");
}

// The server reads the members of a view by its name: the id is resolved
// through the view map first.
tqCollection* PDatastoreDefCacheKYT::_readOfView(long viewId, tqCollection* (PDefSourceKYT::*read)(const char*),
                                                 const char* function) {
    Call call(this);
    PDefTableKYT<TQComponentTypeViewDefKYT> scratch;
    TQComponentTypeViewDefKYT* view =
        _table(_compTypeViews, scratch, &PDefSourceKYT::readComponentTypeViews, _isCached())
            .find([viewId](TQComponentTypeViewDefKYT* d) { return d->getComponentViewId() == viewId; });
    if (view == nullptr) return nullptr;
    const TQString name = view->getName();
    return (_source(function).*read)(name);
}

void PDatastoreDefCacheKYT::makeViewActive(TQItemTypeViewDefKYT* view) {
    Call call(this);
    const long itemTypeId = view->getItemTypeId();
    PDefTableKYT<TQComponentTypeViewDefKYT> scratch;
    std::vector<TQComponentTypeViewDefKYT*> parts;
    try {
        const auto& all = _table(_compTypeViews, scratch, &PDefSourceKYT::readComponentTypeViews, _isCached()).all();
        for (TQComponentTypeViewDefKYT* c : all)
            if (c->getItemTypeViewId() == view->getItemTypeViewId()) parts.push_back(c->clone());
    } catch (...) {
        for (TQComponentTypeViewDefKYT* c : parts) delete c;
        delete view;
        throw;
    }
    auto held = _activeViews.find(itemTypeId);
    if (held != _activeViews.end()) {
        // The previous view's component views go with it, retired: read-only
        // holders may still use them.
        const long oldViewId = held->second->getItemTypeViewId();
        std::erase_if(_activeCompViews, [&](TQComponentTypeViewDefKYT* c) {
            if (c->getItemTypeViewId() != oldViewId) return false;
            _retire(c);
            return true;
        });
        _retire(held->second);
    }
    _activeViews[itemTypeId] = view;
    _activeCompViews.insert(_activeCompViews.end(), parts.begin(), parts.end());
}

void PDatastoreDefCacheKYT::setActiveItemTypeViewInternal(tqEntityDef* itemType, TQItemTypeViewDefKYT* view) {
    Call call(this);
    auto* type = dynamic_cast<TQComponentTypeDefKYT*>(itemType);
    if (type == nullptr || view == nullptr) return;
    const long itemTypeId = type->getIntId();
    if (_activeViews.count(itemTypeId) != 0) return;
    std::unique_ptr<TQItemTypeViewDefKYT> copy(view->clone());
    // Each active component view is held apart from the item-type view, as
    // makeViewActive holds them.
    std::vector<std::unique_ptr<TQComponentTypeViewDefKYT>> parts;
    std::vector<TQComponentTypeDefKYT*> pending = view->getSubEntitiesFromMemory();
    while (!pending.empty()) {
        TQComponentTypeDefKYT* c = pending.back();
        pending.pop_back();
        if (auto* part = dynamic_cast<TQComponentTypeViewDefKYT*>(c)) parts.emplace_back(part->clone());
        std::vector<TQComponentTypeDefKYT*> below = c->getSubEntitiesFromMemory();
        pending.insert(pending.end(), below.begin(), below.end());
    }
    _activeViews[itemTypeId] = copy.release();
    for (auto& part : parts) _activeCompViews.push_back(part.release());
}

TQItemTypeViewDefKYT* PDatastoreDefCacheKYT::getActiveItemTypeView(const char* name, int readOnly) {
    Call call(this);
    const int caching = _isCached();
    const std::string wanted = PDefNameKYT::key(TQString(name ? name : ""));
    for (auto& [id, view] : _activeViews) {
        int match = PDefNameKYT::key(view->getName()) == wanted;
        // With caching on, a view's name also stands for its item type.
        if (!match && caching)
            if (itemTypesById != nullptr)
                if (auto* type = static_cast<TQItemTypeDefKYT*>(itemTypesById->elementWithKey(id)))
                    match = PDefNameKYT::key(type->getName()) == wanted;
        if (match) return readOnly ? view : view->clone();
    }
    return nullptr;
}

TQComponentTypeViewDefKYT* PDatastoreDefCacheKYT::getActiveCompTypeView(const char* name, int readOnly) {
    Call call(this);
    const std::string wanted = PDefNameKYT::key(TQString(name ? name : ""));
    for (TQComponentTypeViewDefKYT* view : _activeCompViews)
        if (PDefNameKYT::key(view->getName()) == wanted) return readOnly ? view : view->clone();
    return nullptr;
}

tqCollection* PDatastoreDefCacheKYT::listActiveItemTypeViews(long filter, int readOnly) {
    Call call(this);
    std::vector<TQItemTypeViewDefKYT*> out;
    for (auto& [id, view] : _activeViews)
        if (filter == 2 || view->getItemTypeViewId() >= 1000) out.push_back(readOnly ? view : view->clone());
    return PDefCollectionKYT::collect(out);
}

tqCollection* PDatastoreDefCacheKYT::listActiveCompTypeViews(long filter, int readOnly) {
    Call call(this);
    std::vector<TQComponentTypeViewDefKYT*> out;
    for (TQComponentTypeViewDefKYT* view : _activeCompViews)
        if (filter == 2 || view->getComponentViewId() >= 1000) out.push_back(readOnly ? view : view->clone());
    return PDefCollectionKYT::collect(out);
}
