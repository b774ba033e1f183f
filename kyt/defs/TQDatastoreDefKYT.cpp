/*
 * Answers questions about item types, views, component types, attributes and groups, nearly all
 * from one definition cache that is made once the datastore is connected. Plain retrievals and the
 * _RO forms use the same cache calls with a different read-only flag, and the _RO forms also tell
 * the caller whether to delete the result. Lists are fetched whole and then narrowed here by
 * numeric filters, where ids below 1000 are kept apart from those at 1000 and above. The name
 * lists are mostly built from these object lists. The constructor must succeed in connecting,
 * because many methods use the cache without a check of their own.
 */
#include "TQDatastoreDefKYT.h"

#include "PAdministrationKYT.h"
#include "PClsEnvKYT.h"
#include "PDefCachingKYT.h"
#include "PDefCollectionKYT.h"
#include "PDefinitionCacheKYT.h"
#include "PMutex.h"
#include "PMutexWrapper.h"
#include "PPlainCollectionKYT.h"
#include "PRaiseKYT.h"
#include "PSessionKYT.h"
#include "PTextIndexManagersKYT.h"
#include "PThrow.h"
#include "TQAny.h"
#include "TQAttrDefKYT.h"
#include "TQAttrGroupDefKYT.h"
#include "TQComponentTypeDefKYT.h"
#include "TQItemTypeDefKYT.h"
#include "TQItemTypeViewDefKYT.h"
#include "TQNLSKeywordDefKYT.h"
#include "TQNVPair.h"
#include "TQSequentialCollection.h"
#include "tqDatastore.h"

namespace {


// The keyword classes of the names and ids resolved here.
using Keyword = TQNLSKeywordClassKYT;

// Keeps the elements that keep() accepts, deletes the others and the list.
template <class T, class Keep>
tqCollection* filtered(tqCollection* list, Keep keep) {
    // Takes over the list: the caller must use the returned collection and not the old one. The
    // survivors are gathered first, because the old list is deleted before the new one is built.
    std::vector<T*> kept;
    PDefCollectionKYT::forEach<T>(list, [&](T* element) {
        if (keep(element)) kept.push_back(element);
        else delete element;
    });
    delete list;
    return PDefCollectionKYT::collect(kept);
}

// Gives -1 for null and for an entity that is not a component type definition, so the id ranges
// tested in listEntities() can be applied to whatever the list holds.
long intIdOf(tqEntityDef* entity) {
    auto* def = dynamic_cast<TQComponentTypeDefKYT*>(entity);
    return def ? def->getIntId() : -1;
}

}  // namespace

TQDatastoreDefKYT::TQDatastoreDefKYT(tqDatastore* ds)
    : tqDatastoreDef(ds),
      _datastoreKYT(nullptr),
      _cache(nullptr),
      _administration(nullptr),
      _textIndexManagers(nullptr),
      _adminMutex(nullptr) {
    setDatastore(ds);
    _datastoreKYT = datastoreKYTOf(ds);
    // Also makes _cache. A null or unconnected datastore raises 310 here, before the mutex and the
    // text-index managers are allocated.
    checkConnected();
    try {
        _adminMutex = new PMutex();
        _textIndexManagers = new PTextIndexManagersKYT();
    } catch (...) {
        // The destructor does not run when the constructor throws, so the mutex and the cache are
        // freed here. The text-index managers are the last thing made and need no cleanup.
        delete _adminMutex;
        delete _cache;
        throw;
    }
}

TQDatastoreDefKYT::~TQDatastoreDefKYT() {
    // It answers through the facade: gone before it.
    delete _administration;
    delete _datastoreAdmin;
    _datastoreAdmin = nullptr;
    delete _cache;
    delete _textIndexManagers;
    delete _adminMutex;
}

void TQDatastoreDefKYT::checkConnected() {
    tqDatastore* ds = getDatastore();
    if (ds == nullptr || !ds->isConnected())
        vloRaiseCore<TQDatastoreError>(310, "TQDatastoreDefKYT::checkConnected", "");
    // Made on the first successful check and then kept. The constructor passes through here, which
    // is why methods such as clearCache() can use _cache without testing it.
    if (_cache == nullptr) _cache = PDefinitionCacheKYT::make(ds);
}

int TQDatastoreDefKYT::isCached() {
    return definitionCachingKYT(getDatastore(), "TQDatastoreDefKYT::isCached");
}

// Null counts as the empty string, and both names are stripped before the comparison: "DOC " and
// "DOC" give 1, as do null and "".
int TQDatastoreDefKYT::isSameName(const char* a, const char* b) {
    TQString left(a ? a : "");
    TQString right(b ? b : "");
    left.strip();
    right.strip();
    return left == right ? 1 : 0;
}

// Factories.

tqEntityDef* TQDatastoreDefKYT::createEntity() { return new TQItemTypeDefKYT(getDatastore()); }
tqEntityDef* TQDatastoreDefKYT::createItemType() { return new TQItemTypeDefKYT(getDatastore()); }
tqAttrDef* TQDatastoreDefKYT::createAttr() { return new TQAttrDefKYT(getDatastore()); }
tqAttrGroupDef* TQDatastoreDefKYT::createAttrGroup() { return new TQAttrGroupDefKYT(getDatastore()); }
tqAttrGroupDef* TQDatastoreDefKYT::createAttrGroup(long kind) { return new TQAttrGroupDefKYT(getDatastore(), kind); }

// Text-index managers, conversions.

tqTextIndexKYT::Manager* TQDatastoreDefKYT::textIndexManager() {
    // A database type of 1 selects the Oracle manager. Any other type, or a datastore for which
    // datastoreKYTOf() gave null, gets the other one.
    if (_datastoreKYT != nullptr && sessionOfKYT(*_datastoreKYT).dbType() == 1) return _textIndexManagers->oracle(getDatastore());
    return _textIndexManagers->tabra(getDatastore());
}

tqTextIndexKYT::Manager* TQDatastoreDefKYT::textIndexManager(const TQTextIndexTypeKYT& type) {
    if (type == TQTextIndexTypeKYT::ORACLE) return _textIndexManagers->oracle(getDatastore());
    return _textIndexManagers->tabra(getDatastore());
}

tqGenericTextIndexOptionsKYT::Manager* TQDatastoreDefKYT::genericTextIndexOptionsManager() {
    return _textIndexManagers->genericOptions();
}

// Translates by exact match: 448 becomes 1 and 404 becomes 18. A code that is not listed, such as
// 449, gives 0.
short TQDatastoreDefKYT::conConstantKYTToLU(short code) {
    switch (code) {
        case 448: return 1;
        case 452: return 2;
        case 500: return 3;
        case 496: return 4;
        case 480: return 5;
        case 484: return 6;
        case 384: return 7;
        case 388: return 8;
        case 392: return 9;
        case 404: return 18;
        case 408: return 19;
        default: return 0;
    }
}

// Uses the read-only lookup, so the entity may belong to the cache and is deleted here only when
// mustDelete says so. An unknown name raises 5233; an entity that is neither an item type nor an
// item type view gives -1.
short TQDatastoreDefKYT::getEntityClassification(const char* name) {
    int mustDelete = 0;
    tqEntityDef* entity = retrieveEntity_RO(name, mustDelete);
    if (entity == nullptr)
        vloRaiseKYT<TQUsageError>(5233, "TQDatastoreDefKYT::getEntityClassification", name);
    short result = -1;
    if (auto* itemType = dynamic_cast<TQItemTypeDefKYT*>(entity)) result = itemType->getClassification();
    else if (auto* view = dynamic_cast<TQItemTypeViewDefKYT*>(entity)) result = view->getClassification();
    if (mustDelete) delete entity;
    return result;
}

void TQDatastoreDefKYT::clearCache() { _cache->clear(); }

// Names and ids.

TQString TQDatastoreDefKYT::retrieveName(short keywordClass, long id) {
    // An id of -1 means unknown and gives an empty name without a lookup. getEntityNameById()
    // takes an empty name as its sign to try the next keyword class.
    if (id == -1) return TQString();
    return _cache->retrieveName(keywordClass, id);
}

long TQDatastoreDefKYT::retrieveID(short keywordClass, const char* name) {
    // No name gives -1. Callers test for an id of 0 or less, so this reads the same as a name that
    // was not found.
    if (name == nullptr || *name == '\0') return -1;
    return _cache->retrieveID(keywordClass, name);
}

// Item types and views.

tqEntityDef* TQDatastoreDefKYT::getEntity(const char* entityName) {
    checkConnected();
    // An item type is tried before a view, so it wins if both should answer to the name. The
    // lookup by id below keeps the same order.
    tqEntityDef* found = _cache->getItemType(entityName);
    if (found == nullptr) found = _cache->getItemTypeView(entityName, 0);
    return found;
}

tqEntityDef* TQDatastoreDefKYT::retrieveEntity(const char* entityName) { return getEntity(entityName); }

tqEntityDef* TQDatastoreDefKYT::getEntity(long id) {
    checkConnected();
    tqEntityDef* found = _cache->getItemType(id);
    if (found == nullptr) found = _cache->getItemTypeView(id, 0);
    return found;
}

tqEntityDef* TQDatastoreDefKYT::retrieveEntity(long id) { return getEntity(id); }

long TQDatastoreDefKYT::getEntityIdByName(const char* name) {
    TQItemTypeDefKYT* held = nullptr;
    // A type the cache already holds answers without a keyword lookup. Otherwise the name is
    // resolved as an item type first, and as a view when that gives 0 or less.
    long id = _cache->heldItemTypeId(name, held);
    if (id >= 1) return id;
    id = retrieveID(Keyword::ITEM_TYPE, name);
    if (id <= 0) id = retrieveID(Keyword::ITEM_TYPE_VIEW, name);
    return id;
}

TQString TQDatastoreDefKYT::getEntityNameById(long id) {
    TQString name = retrieveName(Keyword::ITEM_TYPE, id);
    if (name.length() == 0) name = retrieveName(Keyword::ITEM_TYPE_VIEW, id);
    return name;
}

tqCollection* TQDatastoreDefKYT::listEntities(const TQNVPair* parms, long arraySize) {
    checkConnected();
    // A null answer from the cache becomes an empty collection, so callers can walk the result
    // without a null test.
    return PDefCollectionKYT::orEmpty(_cache->listItemTypes(parms, &arraySize));
}

tqCollection* TQDatastoreDefKYT::listEntities(long option) {
    checkConnected();
    // The pairs are needed just for the call, so they are freed both on the normal path and before
    // an exception is passed on.
    TQNVPair* options = new TQNVPair[2];
    options[0].set("ENTITY_TYPE", TQAny(3L));
    options[1].set("PRIV_TYPE", TQAny(0L));
    tqCollection* list = nullptr;
    try {
        list = PDefCollectionKYT::orEmpty(listEntities(options, 2));
    } catch (...) {
        delete[] options;
        throw;
    }
    delete[] options;
    // Option 2 returns the list unfiltered. For the others, an entity of type 1 with id 1200
    // passes 1, 115 and the default; one with id 302 passes 3 and 4. Options that are not listed,
    // such as the 114 used by listEntities(), keep ids from 1000 up whatever the type.
    if (option == 2) return list;
    return filtered<tqEntityDef>(list, [option](tqEntityDef* entity) {
        const long id = intIdOf(entity);
        switch (option) {
            case 1:
            case 115: return entity->getType() == 1 && id >= 1000;
            case 3: return id < 1000;
            case 4: return id >= 300 && id <= 304;
            default: return id >= 1000;
        }
    });
}

tqCollection* TQDatastoreDefKYT::listEntities() { return listEntities(114L); }

TQString* TQDatastoreDefKYT::listEntityNames(long option, long& count) {
    count = 0;
    long typeCount = 0;
    TQString* types = _cache->listItemTypeNames(option, typeCount);
    // Options 1 and 114 also take in the view names; for the others the cache's array is handed on
    // as it is.
    if (option != 1 && option != 114) {
        count = typeCount;
        return types;
    }
    long viewCount = 0;
    TQString* views = nullptr;
    try {
        // If this fails the type names have no other owner, so they are freed before the exception
        // goes on.
        views = _cache->listItemTypeViewNames(120, -1, viewCount);
    } catch (...) {
        delete[] types;
        throw;
    }
    // Type names come first, then view names: 3 types and 2 views give 5 entries, with the views
    // at 3 and 4. With no names at all the result is null and the count 0. The array comes from
    // new[], so the caller frees it with delete[].
    TQString* all = typeCount + viewCount > 0 ? new TQString[typeCount + viewCount] : nullptr;
    for (long i = 0; i < typeCount; ++i) all[i] = types[i];
    for (long i = 0; i < viewCount; ++i) all[typeCount + i] = views[i];
    delete[] types;
    delete[] views;
    count = typeCount + viewCount;
    return all;
}

TQString* TQDatastoreDefKYT::listEntityNames(long& count) { return listEntityNames(114L, count); }

// Option 4 is neither 1 nor 114, so no view names are appended.
TQString* TQDatastoreDefKYT::listDefinedPartTypeNames(long& count) { return listEntityNames(4L, count); }

TQItemTypeViewDefKYT* TQDatastoreDefKYT::retrieveItemTypeView(const char* name) {
    return _cache->getItemTypeView(name, 0);
}

TQItemTypeViewDefKYT* TQDatastoreDefKYT::retrieveItemTypeView(long id) { return _cache->getItemTypeView(id, 0); }

TQString* TQDatastoreDefKYT::listItemTypeViewNames(long filter, long itemTypeId, long& count) {
    count = 0;
    return _cache->listItemTypeViewNames(filter, itemTypeId, count);
}

TQString* TQDatastoreDefKYT::listItemTypeViewNames(long itemTypeId, long& count) {
    return listItemTypeViewNames(1L, itemTypeId, count);
}

TQString* TQDatastoreDefKYT::listItemTypeViewNames(const char* itemTypeName, long& count) {
    count = 0;
    const long id = retrieveID(Keyword::ITEM_TYPE, itemTypeName);
    // An item type that cannot be resolved gives null with a count of 0. Going on with -1 would be
    // a different request, since listItemTypeViewNames(count) passes -1 as the item type id when
    // no type is named.
    if (id <= 0) return nullptr;
    return listItemTypeViewNames(1L, id, count);
}

TQString* TQDatastoreDefKYT::listItemTypeViewNames(long& count) { return listItemTypeViewNames(121L, -1L, count); }

// Component types.

TQComponentTypeDefKYT* TQDatastoreDefKYT::getComponentType(const char* name) {
    // Raises 3918 while definition caching is off. The _RO forms have no such test and report
    // through mustDelete instead.
    if (!isCached()) vloRaiseKYT<TQUsageError>(3918, "TQDatastoreDefKYT::getComponentType");
    return _cache->getCompType(name, 0);
}

TQComponentTypeDefKYT* TQDatastoreDefKYT::getComponentType(long id) {
    if (!isCached()) vloRaiseKYT<TQUsageError>(3918, "TQDatastoreDefKYT::getComponentType");
    return _cache->getCompType(id, 0);
}

long TQDatastoreDefKYT::getCompIdByName(const char* name) { return retrieveID(Keyword::COMPONENT_TYPE, name); }

TQString TQDatastoreDefKYT::getCompNameById(long id) { return retrieveName(Keyword::COMPONENT_TYPE, id); }

// Filter 112 returns the whole list. Filter 113 keeps ids below 1000 and children of class 1 or 2;
// any other filter, 111 included, keeps ids from 1000 up that are of class 0, or of class 1 or 2
// without a parent.
tqCollection* TQDatastoreDefKYT::listComponentTypes(long filter) {
    tqCollection* list = PDefCollectionKYT::orEmpty(_cache->listCompTypes());
    if (filter == 112 || list->cardinality() == 0) return list;
    return filtered<TQComponentTypeDefKYT>(list, [filter](TQComponentTypeDefKYT* c) {
        const long id = c->getComponentTypeId();
        const short cls = c->getComponentTypeClass();
        const int generated = cls == 1 || cls == 2;
        // Id 1200 of class 1 under parent 1100 passes 113 but not 111; with parent id 0 it is the
        // other way round. Id 1200 of class 3 passes neither.
        if (filter == 113) return id < 1000 || (c->getParentId() != 0 && generated);
        return id >= 1000 && (cls == 0 || (generated && c->getParentId() == 0));
    });
}

tqCollection* TQDatastoreDefKYT::listComponentTypes() { return listComponentTypes(111L); }

TQString* TQDatastoreDefKYT::listComponentTypeNames(long filter, long& count) {
    count = 0;
    // The last argument is the must-delete flag, which listAttrGroupNames(count) fills from its
    // read-only lookup. It is 1 here because listComponentTypes() hands its list over to the
    // caller.
    return PDefCollectionKYT::names<tqEntityDef>(listComponentTypes(filter), count, 1);
}

TQString* TQDatastoreDefKYT::listComponentTypeNames(long& count) { return listComponentTypeNames(111L, count); }

tqCollection* TQDatastoreDefKYT::listEntityAttrs(const char* entityName) { return listComponentTypeAttrs(entityName); }

TQString* TQDatastoreDefKYT::listEntityAttrNames(const char* entityName, long& count) {
    count = 0;
    return PDefCollectionKYT::names<tqAttrDef>(listEntityAttrs(entityName), count, 1);
}

// Attributes.

TQAttrDefKYT* TQDatastoreDefKYT::retrieveAttr(long id) { return _cache->getAttr(id); }
TQAttrDefKYT* TQDatastoreDefKYT::getAttr(long id) { return _cache->getAttr(id); }
TQAttrDefKYT* TQDatastoreDefKYT::retrieveAttr(const char* name) { return _cache->getAttr(name); }
TQAttrDefKYT* TQDatastoreDefKYT::getAttr(const char* name) { return _cache->getAttr(name); }

long TQDatastoreDefKYT::getAttrIdByName(const char* name) {
    // The -1 at the end is the answer when there is no attribute to read the id from.
    // getAttrNameByID() does the same with an empty name.
    return PPlainCollectionKYT::takeField(getAttr(name), [](TQAttrDefKYT* a) { return a->getIntId(); }, -1L);
}

TQString TQDatastoreDefKYT::getAttrNameByID(long id) {
    return PPlainCollectionKYT::takeField(getAttr(id), [](TQAttrDefKYT* a) { return a->getName(); }, TQString());
}

tqCollection* TQDatastoreDefKYT::listAttrs(long filter) {
    tqCollection* list = _cache->listAttrs();
    // A null list is passed on as null, not turned into an empty collection as in listEntities()
    // and listComponentTypes().
    if (list == nullptr || filter == 90) return list;
    // Tests the group member id, while filter 94 tests the attribute's own id, so 92 and 94 are
    // not each other's complement.
    auto user = [](TQAttrDefKYT* a) { return a->getGroupMemberId() >= 1000; };
    switch (filter) {
        case 91: return filtered<TQAttrDefKYT>(list, [](TQAttrDefKYT* a) { return a->isRMAttr() != 0; });
        case 92: return filtered<TQAttrDefKYT>(list, user);
        // Capturing by reference is sound because filtered() runs the test to the end before this
        // method returns.
        case 93: return filtered<TQAttrDefKYT>(list, [&](TQAttrDefKYT* a) { return user(a) && !a->isRMAttr(); });
        case 94: return filtered<TQAttrDefKYT>(list, [](TQAttrDefKYT* a) { return a->getIntId() <= 999; });
        case 109:
            return filtered<TQAttrDefKYT>(list, [](TQAttrDefKYT* a) {
                // A member id of 1000 or more is enough. Otherwise the attribute's own id must be
                // at most 999 and the attribute selectable: own id 500 with member id -1 passes
                // only if it is selectable.
                return a->getGroupMemberId() > 999 || (a->getIntId() <= 999 && a->isSelectable());
            });
        default:
            // An unknown filter gives null. The list was already fetched, so its attributes are
            // deleted first and then the list itself, which is the way to reach them.
            deleteAttrObjects(list);
            delete list;
            return nullptr;
    }
}

tqCollection* TQDatastoreDefKYT::listAttrs() { return listAttrs(93L); }

TQString* TQDatastoreDefKYT::listAttrNames(long filter, long& count) {
    count = 0;
    return PDefCollectionKYT::names<tqAttrDef>(listAttrs(filter), count, 1, 1);
}

TQString* TQDatastoreDefKYT::listAttrNames(long& count) {
    count = 0;
    return PDefCollectionKYT::names<tqAttrDef>(listAttrs(), count, 1, 1);
}

// Attribute groups.

TQAttrGroupDefKYT* TQDatastoreDefKYT::retrieveAttrGroup(const char* name) { return _cache->getAttrGroup(name, 0); }
TQAttrGroupDefKYT* TQDatastoreDefKYT::retrieveAttrGroup(long id) { return _cache->getAttrGroup(id, 0); }
TQAttrGroupDefKYT* TQDatastoreDefKYT::getAttrGroup(const char* name) { return _cache->getAttrGroup(name, 0); }
TQAttrGroupDefKYT* TQDatastoreDefKYT::getAttrGroup(long id) { return _cache->getAttrGroup(id, 0); }
long TQDatastoreDefKYT::getAttrGroupIdByName(const char* name) { return retrieveID(Keyword::ATTRIBUTE_GROUP, name); }
TQString TQDatastoreDefKYT::getAttrGroupNameById(long id) { return retrieveName(Keyword::ATTRIBUTE_GROUP, id); }
tqCollection* TQDatastoreDefKYT::listAttrGroup(long filter) { return _cache->listAttrGroups(filter, 0); }
tqCollection* TQDatastoreDefKYT::listAttrGroup() { return listAttrGroup(96L); }

TQString* TQDatastoreDefKYT::listAttrGroupNames(long filter, long& count) {
    count = 0;
    return PDefCollectionKYT::names<tqAttrGroupDef>(listAttrGroup(filter), count, 1);
}

TQString* TQDatastoreDefKYT::listAttrGroupNames(long& count) {
    count = 0;
    int mustDelete = 0;
    // Reads the names from the read-only list. The cache decides whether that list must be
    // deleted, and the flag is passed on so that a list the cache still owns is left alone.
    tqCollection* list = listAttrGroup_RO(96L, mustDelete);
    return PDefCollectionKYT::names<tqAttrGroupDef>(list, count, mustDelete);
}

// Read-only forms: the must-delete flag follows the caching option.

tqEntityDef* TQDatastoreDefKYT::retrieveEntity_RO(long id, int& mustDelete) {
    // With caching on, the object stays the cache's own and the caller must neither change nor
    // delete it; with caching off it becomes the caller's to delete.
    mustDelete = !isCached();
    return _cache->retrieveEntityInternal(id, 1, 1);
}

tqEntityDef* TQDatastoreDefKYT::retrieveEntity_RO(const char* name, int& mustDelete) {
    mustDelete = !isCached();
    if (!mustDelete) {
        TQItemTypeDefKYT* held = nullptr;
        // Returned straight from the cache, which is allowed only in the branch where mustDelete
        // is 0.
        if (_cache->heldItemTypeId(name, held) >= 1 && held != nullptr) return held;
    }
    // The kind tells the cache which sort of id it gets: 1 for an item type, 2 for a view. It has
    // to change together with the id, so it becomes 2 as soon as the name fails to resolve as an
    // item type.
    int kind = 1;
    long id = retrieveID(Keyword::ITEM_TYPE, name);
    if (id <= 0) {
        kind = 2;
        id = retrieveID(Keyword::ITEM_TYPE_VIEW, name);
    }
    return _cache->retrieveEntityInternal(id, kind, 1);
}

TQComponentTypeDefKYT* TQDatastoreDefKYT::getComponentType_RO(const char* name, int& mustDelete) {
    mustDelete = !isCached();
    return _cache->getCompType(name, 1);
}

TQComponentTypeDefKYT* TQDatastoreDefKYT::getComponentType_RO(long id, int& mustDelete) {
    mustDelete = !isCached();
    return _cache->getCompType(id, 1);
}

TQItemTypeViewDefKYT* TQDatastoreDefKYT::retrieveItemTypeView_RO(const char* name, int& mustDelete) {
    mustDelete = !isCached();
    return _cache->getItemTypeView(name, 1);
}

TQItemTypeViewDefKYT* TQDatastoreDefKYT::retrieveItemTypeView_RO(long id, int& mustDelete) {
    mustDelete = !isCached();
    return _cache->getItemTypeView(id, 1);
}

TQAttrDefKYT* TQDatastoreDefKYT::retrieveAttr_RO(const char* name, int& mustDelete) {
    // The cache sets mustDelete itself here instead of leaving it to isCached(). The lookup takes
    // a name or an id; the one not in use is passed as -1 or null.
    return _cache->retrieveAttrInternal(name, -1, 1, &mustDelete);
}

TQAttrDefKYT* TQDatastoreDefKYT::retrieveAttr_RO(long id, int& mustDelete) {
    return _cache->retrieveAttrInternal(nullptr, id, 1, &mustDelete);
}

tqCollection* TQDatastoreDefKYT::listAttrGroup_RO(long filter, int& mustDelete) {
    // The flag applies to the list as a whole and is filled by the cache. listAttrGroup() makes
    // the same request with 0 in place of 1 and passes no flag.
    return _cache->listAttrGroups(filter, 1, &mustDelete);
}
