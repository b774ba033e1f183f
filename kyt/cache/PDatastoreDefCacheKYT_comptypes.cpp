// Component types: answered from the maps the item-type load fills; a
// change goes to the worker, then the owning item type is read again.
#include <memory>
#include <vector>

#include "PCacheCallKYT.h"
#include "PDatastoreDefCacheKYT.h"
#include "PDefCollectionKYT.h"
#include "PDefManagementImpKYT.h"
#include "TQAttrDefKYT.h"
#include "TQComponentTypeAttrGroupDefKYT.h"
#include "TQComponentTypeDefKYT.h"
#include "TQException.h"
#include "TQForeignKeyDefKYT.h"
#include "TQItemTypeDefKYT.h"
#include "TQSequentialCollection.h"
#include "tqIterator.h"

using PCacheCallKYT::located;

namespace {

// Ids from 0 to 999 belong to system types, so 999 is still one and 1000 is the first user type.
// Filter 113 and the default filter both split on this bound.
const long FIRST_USER_ID = 1000;

// Decides in memory which names listCompTypeNames returns; without a map the worker gets the same
// filter number instead. A type of id 1200 and class 1 passes the default filter while its parent
// id is 0. Give it parent 1100 and it passes 113 instead. A type of id 500 and class 0 passes
// both, so the two filters are not complements.
int admitsCompType(long filter, TQComponentTypeDefKYT* c) {
    const long id = c->getComponentTypeId();
    const short kind = c->getComponentTypeClass();
    const int linked = kind == 1 || kind == 2;
    switch (filter) {
        case 112: return 1;
        case 113: return id < FIRST_USER_ID || (c->getParentId() != 0 && linked);
        default: return kind == 0 || (id >= FIRST_USER_ID && linked && c->getParentId() == 0);
    }
}

}  // namespace

// Looks only in the map and never loads it, so null means either no map yet or no such name. The
// caller owns the clone.
TQComponentTypeDefKYT* PDatastoreDefCacheKYT::getCompTypeObject(const char* name) {
    if (compTypesByName == nullptr) return nullptr;
    auto* c = static_cast<TQComponentTypeDefKYT*>(compTypesByName->elementWithKey(name));
    return c != nullptr ? c->clone() : nullptr;
}

TQComponentTypeDefKYT* PDatastoreDefCacheKYT::getCompTypeObject(long componentTypeId) {
    if (compTypesById == nullptr) return nullptr;
    auto* c = static_cast<TQComponentTypeDefKYT*>(compTypesById->elementWithKey(componentTypeId));
    return c != nullptr ? c->clone() : nullptr;
}

tqCollection* PDatastoreDefCacheKYT::getCompTypeClonedColl() {
    return PCacheCallKYT::clonedEntries<TQComponentTypeDefKYT>(compTypesById);
}

const PDatastoreDefCacheKYT::TypeLookup& PDatastoreDefCacheKYT::_compTypeKind() {
    // Built once and shared by every cache object, which works because it holds only member
    // pointers and lambdas that capture nothing. The lone false is what _getType tests as
    // copyHeld: when a name missed the map but the worker's answer has an id already held, a
    // caller who may write gets the object just read, not a clone of the held one.
    static const TypeLookup kind{
        "PDatastoreDefCacheKYT::getCompType",
        &PDatastoreDefCacheKYT::compTypeCacheLoaded,
        &PDatastoreDefCacheKYT::compTypesById,
        &PDatastoreDefCacheKYT::compTypesByName,
        [](PItemTypeDefImpKYT* worker, const char* n, long i) {
            return n != nullptr ? worker->getCompType(n) : worker->getCompType(i);
        },
        [](TQComponentTypeDefKYT* c) { return c->getComponentTypeId(); },
        false,
        [](PItemTypeDefImpKYT* worker) { return worker->listCompTypes(); },
        [](PItemTypeDefImpKYT* worker, long filter, long* count) { return worker->listCompTypeNames(filter, count); },
        &admitsCompType,
        &PDatastoreDefCacheKYT::getCompTypeClonedColl};
    return kind;
}

// With caching on and the type held, a nonzero readOnly returns the cache's own object, which the
// caller must neither change nor delete; zero returns a clone. With caching off the worker's
// object comes back whatever readOnly says.
TQComponentTypeDefKYT* PDatastoreDefCacheKYT::_getCompType(const char* name, long id, int readOnly) {
    return _getType(_compTypeKind(), name, id, readOnly);
}

TQComponentTypeDefKYT* PDatastoreDefCacheKYT::getCompType(const char* name, int readOnly) {
    // _getType takes a null name to mean a lookup by id, so a null name becomes an empty one here;
    // otherwise the search would run for id -1.
    return _getCompType(name != nullptr ? name : "", -1, readOnly);
}

TQComponentTypeDefKYT* PDatastoreDefCacheKYT::getCompType(long id, int readOnly) {
    return _getCompType(nullptr, id, readOnly);
}

tqCollection* PDatastoreDefCacheKYT::listCompTypes() {
    return _listTypes(_compTypeKind(), "PDatastoreDefCacheKYT::listCompTypes");
}

tqCollection* PDatastoreDefCacheKYT::getCompTypeColl() {
    Call call(this);
    return located("PDatastoreDefCacheKYT::getCompTypeColl", [&]() -> tqCollection* {
        if (compTypeCacheLoaded && _caching()) return getCompTypeClonedColl();
        TQAny* read = getCompTypeColls();
        // A read that brought nothing gives an empty collection, not null.
        if (read == nullptr) return new TQSequentialCollection();
        // Slot 0 of the array holds the item types by id, slot 1 the component types by id.
        auto* comps = static_cast<PKeyLongCollection*>(read[1].value());
        auto* out = new TQSequentialCollection();
        if (comps != nullptr) {
            PKeyLongCollection::Cursor c(*comps);
            for (c.setToFirst(); c.isValid(); c.setToNext())
                PDefCollectionKYT::add<tqEntityDef>(out, static_cast<TQComponentTypeDefKYT*>(c.element())->clone());
        }
        // With caching on, getCompTypeColls has installed both maps in the cache, and only the
        // array is ours to delete. With caching off nothing else holds them, so they go here,
        // after the clones above were taken.
        if (!_caching()) {
            // The item types own every component type read.
            auto* types = static_cast<PKeyLongCollection*>(read[0].value());
            {
                // The inner block ends the cursor before the map it walks is deleted.
                PKeyLongCollection::Cursor c(*types);
                for (c.setToFirst(); c.isValid(); c.setToNext()) delete static_cast<TQItemTypeDefKYT*>(c.element());
            }
            delete types;
            delete comps;
        }
        delete[] read;
        return out;
    });
}

TQString* PDatastoreDefCacheKYT::listCompTypeNames(long filter, long& count) {
    // Names come from the map whenever there is one; the loaded flag is not asked and no load is
    // started.
    return _listTypeNames(_compTypeKind(), "PDatastoreDefCacheKYT::listCompTypeNames", filter, count);
}

tqCollection* PDatastoreDefCacheKYT::listCompTypeAttrs(const char* compTypeName) {
    Call call(this);
    return located("PDatastoreDefCacheKYT::listCompTypeAttrs", [&]() -> tqCollection* {
        if (!_caching()) return itemTypeDefImp->listCompTypeAttrs(compTypeName);
        TQComponentTypeDefKYT* comp = getCompType(compTypeName, 1);
        // An unknown type gives null here, whereas listCompTypeAttrGroups passes its result
        // through orEmpty.
        if (comp == nullptr) return nullptr;
        tqCollection* attrs = comp->getAttrs(90);
        std::unique_ptr<tqCollection> owned(attrs);
        return cloneAttrCollection(attrs);
    });
}

tqCollection* PDatastoreDefCacheKYT::listComponentTypeAttrsInGroup(const char* name) {
    Call call(this);
    // Goes to the worker with caching on as well.
    return located("PDatastoreDefCacheKYT::listComponentTypeAttrsInGroup", [&] { return itemTypeDefImp->listComponentTypeAttrsInGroup(name); });
}

tqCollection* PDatastoreDefCacheKYT::listCompTypeAttrGroups(const char* compTypeName) {
    Call call(this);
    return located("PDatastoreDefCacheKYT::listCompTypeAttrGroups", [&]() -> tqCollection* {
        tqCollection* out = nullptr;
        if (_caching()) {
            if (TQComponentTypeDefKYT* comp = getCompType(compTypeName, 1)) {
                std::unique_ptr<tqCollection> groups(comp->getAttrGroups(95));
                out = new TQSequentialCollection();
                PDefCollectionKYT::forEach<tqAttrGroupDef>(groups.get(), [&](tqAttrGroupDef* g) {
                    // The downcast relies on a component type holding no other kind of attribute
                    // group.
                    PDefCollectionKYT::add<tqAttrGroupDef>(
                        out, new TQComponentTypeAttrGroupDefKYT(*static_cast<TQComponentTypeAttrGroupDefKYT*>(g)));
                });
            }
        } else {
            out = itemTypeDefImp->listCompTypeAttrGroups(compTypeName);
        }
        return PDefCollectionKYT::orEmpty(out);
    });
}

tqCollection* PDatastoreDefCacheKYT::listChildCompTypes(long parentId) {
    Call call(this);
    return located("PDatastoreDefCacheKYT::listChildCompTypes", [&]() -> tqCollection* {
        tqCollection* out = nullptr;
        if (_caching()) {
            if (TQComponentTypeDefKYT* parent = getCompType(parentId, 1)) {
                // Tells a type without children from one whose children were not read yet. Without
                // this test the second kind would be listed as childless; it is asked of the
                // worker instead.
                if (parent->isSubEntityRetrieved()) {
                    out = new TQSequentialCollection();
                    for (TQComponentTypeDefKYT* child : parent->getSubEntitiesFromMemory())
                        PDefCollectionKYT::add<tqEntityDef>(out, child->clone());
                } else {
                    out = itemTypeDefImp->listChildCompTypes(parentId);
                }
            }
        } else {
            out = itemTypeDefImp->listChildCompTypes(parentId);
        }
        return PDefCollectionKYT::orEmpty(out);
    });
}

TQString* PDatastoreDefCacheKYT::listChildCompTypeNames(long parentId, long& count) {
    Call call(this);
    // Set before the listing, so count is 0 even when the listing throws.
    count = 0;
    return PDefCollectionKYT::names<tqEntityDef>(listChildCompTypes(parentId), count, 1);
}

TQComponentTypeDefKYT* PDatastoreDefCacheKYT::retrieveChildCompType(long parentId, const char* name) {
    Call call(this);
    return located("PDatastoreDefCacheKYT::retrieveChildCompType", [&]() -> TQComponentTypeDefKYT* {
        std::unique_ptr<TQComponentTypeDefKYT> owned;
        // Keep owned alive as long as parent is used, as it may be what holds the object. The
        // child is cloned for the same reason.
        TQComponentTypeDefKYT* parent = _peekCompType(parentId, owned);
        if (parent == nullptr) return nullptr;
        const TQString wanted(name);
        // Only children already in memory are searched; the worker is not asked for more, so null
        // can also mean they were not read.
        for (TQComponentTypeDefKYT* child : parent->getSubEntitiesFromMemory())
            if (child->getName() == wanted) return child->clone();
        return nullptr;
    });
}

void PDatastoreDefCacheKYT::_reloadOwner(TQComponentTypeDefKYT* compType) {
    if (!itemTypeCacheLoaded || !_caching()) return;
    long itemTypeId = compType->getItemTypeId();
    // A definition may carry only its item type's name. With id 0 and a name held under 1005, the
    // lookup yields 1005 and that item type is reloaded; an unknown name reloads nothing.
    if (itemTypeId < 1) {
        std::unique_ptr<TQItemTypeDefKYT> owner(getItemType(compType->getItemTypeName()));
        if (owner == nullptr) return;
        itemTypeId = owner->getItemTypeId();
    }
    _reloadAfterChange(itemTypeId);
}

long PDatastoreDefCacheKYT::addCompType(TQComponentTypeDefKYT* compType) {
    Call call(this);
    return located("PDatastoreDefCacheKYT::addCompType", [&] {
        // The server goes first: if it throws, the cached item type stays as it was.
        const long id = itemTypeDefImp->addCompType(compType, 1);
        _reloadOwner(compType);
        return id;
    });
}

void PDatastoreDefCacheKYT::delCompType(tqEntityDef* entity) {
    Call call(this);
    if (entity == nullptr) return;
    auto* compType = dynamic_cast<TQComponentTypeDefKYT*>(entity);
    if (compType != nullptr && compType->isRoot()) {
        // A root that is an item type must take this way, since delItemType also drops its keys
        // and views from the cache.
        if (auto* itemType = dynamic_cast<TQItemTypeDefKYT*>(compType)) return delItemType(itemType);
    }
    located("PDatastoreDefCacheKYT::delCompType", [&] {
        itemTypeDefImp->delCompType(entity);
        // An entity of another kind still goes to the worker, but has no owner to read again.
        if (compType != nullptr) _reloadOwner(compType);
    });
}

int PDatastoreDefCacheKYT::updateCompType(tqEntityDef* entity) {
    Call call(this);
    auto* compType = dynamic_cast<TQComponentTypeDefKYT*>(entity);
    if (compType == nullptr) vloRaiseCore<TQUsageError>(303, "PDatastoreDefCacheKYT::updateCompType", "");
    try {
        const int result = itemTypeDefImp->updateCompType(compType);
        itemTypeDefImp->clearUpdateVariables();
        _reloadOwner(compType);
        return result;
    } catch (TQException& e) {
        // The failed call may have changed something on the server, so the owner is read again
        // here too. _reloadOwner can itself throw while looking the owner up by name; the cache is
        // then emptied, and the caller still gets the first error.
        try {
            _reloadOwner(compType);
        } catch (TQException&) {
            clearItemTypeCache();
        }
        e.addLocation(vloLocation("PDatastoreDefCacheKYT::updateCompType"));
        throw TQException(e);
    }
}

// Foreign keys live in their component types.
tqCollection* PDatastoreDefCacheKYT::listForeignKeys(const char* compTypeName) {
    Call call(this);
    return located("PDatastoreDefCacheKYT::listForeignKeys", [&]() -> tqCollection* {
        std::unique_ptr<TQComponentTypeDefKYT> owned;
        TQComponentTypeDefKYT* comp = _peekCompType(compTypeName, owned);
        // An unknown type gives null, a known one without keys an empty collection.
        if (comp == nullptr) return nullptr;
        std::unique_ptr<tqCollection> keys(comp->getForeignKeys());
        auto* out = new TQSequentialCollection();
        if (keys != nullptr) {
            tqIterator* it = keys->createIterator();
            while (it->more())
                out->addElement(TQAny(static_cast<void*>(
                    new TQForeignKeyDefKYT(*static_cast<TQForeignKeyDefKYT*>(it->next()->value())))));
            delete it;
        }
        return out;
    });
}
