#pragma once
// The definition cache of one datastore: every read and change of a
// definition passes through it, and with definition caching on (datastore
// option 71, read once per public call) it keeps what it read from the
// library server in maps that fill on first use. It owns the six
// stored-procedure workers, which call back into it on the same thread
// while it holds its lock. The datastore definition holds it as its
// PDefinitionCacheKYT.
//
// Attributes, attribute groups, item types and component types with their
// checks, component-type indexes, text-index maintenance, auto links, link
// types, semantic types, XDO classifications, NLS keyword names and codes,
// name checks, events, views and active views are built here.
//
// Ownership: a copy is a new object that the caller deletes. With readOnly
// 1 and caching on an operation answers the object the cache holds: the
// caller never changes or deletes it. A cached object is never written;
// one that leaves the cache (update, delete, replacement, reload, a full
// re-read) is retired, not freed at once: a read-only result stays valid
// until its entry has left the cache and the public call that removed it
// has returned, and beyond that while fewer than PRetiredDefsKYT::kKept objects have
// left after it, long enough for a reader on another thread that took it
// just before the change to finish with it. The oldest beyond that bound
// are freed when a public call ends, so a long session that keeps changing
// definitions holds a bounded number; clear(), the datastore's disconnect
// and the cache's destruction free the rest. No thread may clear while
// another holds one.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "PLogHolderKYT.h"
#include "PDefinitionCacheKYT.h"
#include "PKeyCollection.h"
#include "PMutex.h"
#include "PRetiredDefsKYT.h"
#include "TQAny.h"
#include "TQString.h"
#include "vloexport.h"

class PDatastoreDefImpKYT;
class PDefWorkerFactoryKYT;
class PItemTypeDefImpKYT;
class PItemTypeViewDefImpKYT;
class PLinkTypeDefImpKYT;
class PLogManagerKYT;
class PSemanticTypeDefImpKYT;
class PTempAttrDefCacheKYT;
class PTempAttrGroupDefCacheKYT;
class PVector;
class PXDOClassDefImpKYT;
class TQAttrDefKYT;
class TQAttrGroupDefKYT;
class TQAutoLinkDefKYT;
class TQComponentTypeIndexDefKYT;
class TQEventDefKYT;
class TQEventTypeDefKYT;
class TQSemanticTypeDefKYT;
class TQSequentialCollection;
class TQXDOClassificationDefKYT;
class TQComponentTypeDefKYT;
class TQComponentTypeViewDefKYT;
class TQItemTypeDefKYT;
class TQItemTypeRelationDefKYT;
class TQLinkTypeDefKYT;
class TQNLSKeywordDefKYT;
class TQItemTypeViewDefKYT;
class TQNVPair;
class tqCollection;
class tqDatastore;
class tqEntityDef;

// The library server's database kind and the Oracle reserved words, filled
// at the first question.
class VLO_EXPORT PReservedWordSetKYT {
public:
    PReservedWordSetKYT();
    ~PReservedWordSetKYT();

    short dbType;
    PKeyStringCollection* words;
    TQAny* wordValue;
    int loaded;

private:
    PReservedWordSetKYT(const PReservedWordSetKYT&) = delete;
    PReservedWordSetKYT& operator=(const PReservedWordSetKYT&) = delete;
};

class VLO_EXPORT PDatastoreDefCacheKYT : public PDefinitionCacheKYT {
public:
    // Makes the workers through the installed factory (the standard one
    // unless a PDefWorkerFactoryKYT::Scope is alive). A worker refusing the
    // datastore (TQDatastoreError 310) leaves no cache and nothing made.
    explicit PDatastoreDefCacheKYT(tqDatastore* datastore);
    PDatastoreDefCacheKYT(tqDatastore* datastore, PDefWorkerFactoryKYT& factory);
    ~PDatastoreDefCacheKYT() override;

    // Core.
    int cacheIsOn();
    void checkConnected();
    // Empties every cache and frees what was retired; the workers and the
    // reserved words stay.
    void clear() override;
    int isTraceOn() override;
    void* getObjectFromPKeyColl(PKeyLongCollection* coll, long id);
    void* getObjectFromPKeyColl(PKeyStringCollection* coll, const char* name);
    int isSameName(const char* a, const char* b);
    PTempAttrDefCacheKYT* createTempAttrDefCache();
    PTempAttrGroupDefCacheKYT* createTempAttrGroupDefCache();

    // Attributes. A name G.M or an id above 65535 is a group attribute.
    TQAttrDefKYT* getAttr(const char* name);
    TQAttrDefKYT* getAttr(long id);
    TQAttrDefKYT* getGroupAttr(const char* qualifiedName);
    TQAttrDefKYT* getGroupAttr(long groupAttrId);
    // By name when name is given, else by id. mustDelete, when given, says
    // whether the result is a copy the caller deletes.
    TQAttrDefKYT* retrieveAttrInternal(const char* name, long id, int readOnly, int* mustDelete = nullptr);
    TQString* listAttrNames(long& count);
    tqCollection* listAttrs();
    void addAttr(TQAttrDefKYT* attr);
    void delAttr(TQAttrDefKYT* attr);
    void updateAttr(TQAttrDefKYT* attr);
    void clearAttrCache();
    void loadAttrCache();
    tqCollection* cloneAttrCollection(tqCollection* coll);
    void clearAttrCollection(tqCollection* coll);

    // Attribute groups.
    TQAttrGroupDefKYT* getAttrGroup(const char* name, int readOnly, int* mustDelete = nullptr);
    TQAttrGroupDefKYT* getAttrGroup(long id, int readOnly, int* mustDelete = nullptr);
    TQString* listAttrGroupNames(long& count);
    tqCollection* listAttrGroups(long option, int readOnly, int* mustDelete = nullptr);
    tqCollection* listAttrsInGroup(long groupId);
    long addAttrGroup(TQAttrGroupDefKYT* group);
    void delAttrGroup(TQAttrGroupDefKYT* group);
    void updateAttrGroup(TQAttrGroupDefKYT* group);
    void clearAttrGroupCache();
    void loadAttrGroupCache();
    tqCollection* cloneAttrGroupCollection(tqCollection* coll);
    void clearAttrGroupCollection(tqCollection* coll);

    // Names, ids and the NLS keyword cache (classes 2, 3, 5, 18 and 13).
    TQString retrieveName(short keywordClass, long id);
    long retrieveID(short keywordClass, const char* name);
    void addToKeywordCache(short keywordClass, long code, const char* name);
    void removeFromKeywordCache(short keywordClass, long code, const char* name);
    void clearNLSKeywordsCache();
    int isACLKeywordsLoaded();
    int isItemTypeKeywordsLoaded();
    int isCompTypeKeywordsLoaded();
    int isItemTypeViewKeywordsLoaded();
    int isCompTypeViewKeywordsLoaded();
    int isKeywordCacheLoaded(short keywordClass);
    TQAny listNLSKeyword(short keywordClass, short request, long code, const char* name);
    TQString* listNLSKeywordNames(short keywordClass, long& count);
    long defineNLSKeyword(TQNLSKeywordDefKYT* keyword, short action);
    TQString retrieveDesc(short keywordClass, long code, const char* languageCode);

    // Name checks: 0 valid, 1 empty or a character outside A-Z, a-z, 0-9
    // and "_", 2 longer than 15, 3 starting with a digit or "_".
    int isValidName(const char* name);
    int isOracleKeyword(TQString name);

    // Checks of an item type and its component types before they are sent
    // to the server: 4161 a component-type name the server keeps for
    // itself, 4162 a refused attribute name or a system attribute without
    // the user flag, 5206 text search on a datastore without it. They throw
    // on the first fault; run under the lock of the call that adds.
    int isValidCompType(TQComponentTypeDefKYT* compType);
    int checkCompValid(TQComponentTypeDefKYT* compType);
    int isValidCompTypeName(const char* name);
    int isValidAttrName(const char* name);
    int isUserFlagSet(TQAttrDefKYT* attr);

    // Checks of a new item-type view against its item type: every component
    // view based on one of its component types (core 303), every attribute
    // and group shown held by that component type (3841), at most one
    // compare value per component view (4010), which turns on its row
    // filter, and SMALLINT and INTEGER compare values as unsigned digits in
    // range (5220, 3992, 5219, 3993). A view is an item-type view (the root
    // of its tree) or a component-type view. Run under the lock of the call
    // that adds; they throw on the first fault.
    void loadComponentToHash(PKeyLongCollection* map, TQComponentTypeDefKYT* componentType);
    void checkCPViewAttr(TQComponentTypeDefKYT* view, PKeyLongCollection* componentTypes);
    void validateCompViewAttrs(tqCollection* viewItems, TQComponentTypeDefKYT* base, TQComponentTypeDefKYT* view,
                               int isGroup);
    int foundAttr(tqCollection* attrs, TQAttrDefKYT* attr);
    int foundAttrGroup(tqCollection* groups, TQAttrGroupDefKYT* group);
    void validateCompareValue(TQComponentTypeDefKYT* view, int isGroup);
    void validateCompareValue(short attrType, const char* value);
    // Both steps for a view of that item type (null: none). The views whose
    // row filter the check turned on are appended to `flagged`; a failed
    // check turns them off again, so that the caller's view can be sent
    // again once mended; a caller whose server call fails does the same
    // with resetViewFlags.
    void validateItemTypeView(TQItemTypeViewDefKYT* view, TQItemTypeDefKYT* itemType,
                              std::vector<TQComponentTypeDefKYT*>& flagged);
    static void resetViewFlags(std::vector<TQComponentTypeDefKYT*>& flagged);

    // The key prefix of the four keyword classes that share one pair of
    // keyword maps (item types, component types and their views); null for
    // every other class.
    static const char* keywordPrefix(short keywordClass);
    // What the code of a keyword of those classes is kept under in the map
    // by code, so that the classes' codes stay apart.
    static long keywordOffset(short keywordClass);

    // Events and event types, never cached.
    void addEventType(TQEventTypeDefKYT* eventType);
    void updateEventType(TQEventTypeDefKYT* eventType);
    void delEventType(TQEventTypeDefKYT* eventType);
    void writeEvent(TQEventDefKYT* event);
    TQSequentialCollection* listEventTypes();
    TQString* listEventTypeNames(long& count);
    TQEventTypeDefKYT* getEventType(const char* name);
    TQEventTypeDefKYT* getEventType(long code);
    TQSequentialCollection* listEvents(short maxResults);
    TQSequentialCollection* listEvents(const char* itemId, short maxResults);
    TQSequentialCollection* retrieveEvent(long code, short maxResults);

    // Link types, semantic types, XDO classifications.
    TQLinkTypeDefKYT* getLinkType(const char* name);
    TQLinkTypeDefKYT* getLinkType(long code);
    tqCollection* listLinkTypes();
    TQString* listLinkTypeNames(long& count);
    long addLinkType(TQLinkTypeDefKYT* linkType);
    void delLinkType(TQLinkTypeDefKYT* linkType);
    void updateLinkType(TQLinkTypeDefKYT* linkType);
    void loadLinkTypeCache();
    void clearLinkTypeCache();
    TQSemanticTypeDefKYT* getSemanticType(const char* name);
    TQSemanticTypeDefKYT* getSemanticType(long code);
    tqCollection* listSemanticTypes();
    TQString* listSemanticTypeNames(long& count);
    long addSemanticType(TQSemanticTypeDefKYT* semanticType);
    void delSemanticType(TQSemanticTypeDefKYT* semanticType);
    void updateSemanticType(TQSemanticTypeDefKYT* semanticType);
    void loadSemanticTypeCache();
    void clearSemanticTypeCache();
    TQXDOClassificationDefKYT* getXDOClass(const char* name);
    TQXDOClassificationDefKYT* getXDOClass(long id);
    tqCollection* listXDOClasses();
    TQString* listXDOClassNames(long& count);
    long addXDOClass(TQXDOClassificationDefKYT* xdoClass);
    void delXDOClass(TQXDOClassificationDefKYT* xdoClass);
    void updateXDOClass(TQXDOClassificationDefKYT* xdoClass);
    void loadXDOClassCache();
    void clearXDOClassCache();

    // The datastore definition's define calls: action 1 add, 2 update,
    // 3 delete, sent to the operations above.
    void defineAttr(TQAttrDefKYT* attr, short action);
    long defineAttrGroup(TQAttrGroupDefKYT* group, short action);
    long defineLinkType(TQLinkTypeDefKYT* linkType, short action);
    long defineSemanticType(TQSemanticTypeDefKYT* semanticType, short action);
    long defineXDOClass(TQXDOClassificationDefKYT* xdoClass, short action);
    void defineEventType(TQEventTypeDefKYT* eventType, short action);
    // A name: the events of that item; else an id other than -1: the
    // events of that event code; else all. At most maxResults (0: all).
    tqCollection* listEvents(const char* name, long id, short maxResults);

    // Item types. With caching on the first request loads every item type
    // with its component types in one worker call; a change goes to the
    // worker first, then only that item type is read again by id.
    TQItemTypeDefKYT* getItemType(const char* name);
    TQItemTypeDefKYT* getItemType(long id);
    tqCollection* listItemTypes();
    long addItemType(tqEntityDef* itemType);
    // A failure reaches the caller as a plain TQException.
    void updateItemType(tqEntityDef* itemType);
    void delItemType(TQItemTypeDefKYT* itemType);
    void loadItemTypeCache();
    void clearItemTypeCache();
    int isItemTypeCacheLoaded();
    // [0] item types by id, [1] component types by id; with caching on the
    // maps are the cache's, else the caller's with every object.
    TQAny* getCompTypeColls();
    PKeyLongCollection* getItemTypeIDHashTable();
    PKeyLongCollection* getCompTypeIDHashTable();
    // Internal, under the lock of a calling operation.
    void reloadItemTypeToCache(long itemTypeId, int removeOld, int reload);
    void addToCache(TQComponentTypeDefKYT* def);

    // The view cache the item-type worker fills: item-type views by view
    // id, name and cache order, and every component view (an item-type view
    // is also the root component view of its tree) by component view id,
    // name and order. The cache owns the item-type views and the component
    // views that entered alone; views that leave are retired.
    void initItemTypeViewCache();
    // Adopts a reading of all views ([0] item-type views by id, [1]
    // component views by id); with caching off nothing happens.
    void loadItemTypeViewCache(TQAny* views);
    // Reads and adopts every view when they are not loaded.
    void loadItemTypeViewCache();
    void clearItemTypeViewCache();
    int isItemTypeViewCacheLoaded();
    // The worker's reading of all views, handed to loadItemTypeViewCache;
    // the caller frees the array, never the maps.
    TQAny* getCompTypeViewColls();
    // The cache's own map when loaded and caching is on (not to be freed);
    // with caching off a map of new views that the caller owns.
    PKeyLongCollection* getItemTypeViewIDHashTable();
    PKeyLongCollection* getCompTypeViewIDHashTable();
    // Takes the view (and its tree) unless one is held under its id, in
    // which case the view is retired; the caller holds the lock.
    void addViewToCache(TQComponentTypeDefKYT* view);
    // Removes the entries of a view, or of an item type's views, with its
    // tree; frees nothing: a view removed is its caller's to free or retire.
    void removeViewFromCache(TQComponentTypeDefKYT* object);
    void removeFromCache(TQComponentTypeDefKYT* def);
    void setFullyQualifiedNames(TQComponentTypeDefKYT* root);
    TQItemTypeDefKYT* getItemTypeObject(const char* name);
    TQItemTypeDefKYT* getItemTypeObject(long itemTypeId);
    tqCollection* getItemTypeClonedColl();

    // Component types, answered from the maps the item-type load fills. A
    // miss fetched from the worker is entered alone and owned by the cache.
    TQComponentTypeDefKYT* getCompType(const char* name, int readOnly);
    TQComponentTypeDefKYT* getCompType(long id, int readOnly);
    tqCollection* listCompTypes();
    TQString* listCompTypeNames(long filter, long& count);
    tqCollection* listCompTypeAttrs(const char* compTypeName);
    tqCollection* listCompTypeAttrGroups(const char* compTypeName);
    tqCollection* listComponentTypeAttrsInGroup(const char* name);
    tqCollection* listChildCompTypes(long parentId);
    TQString* listChildCompTypeNames(long parentId, long& count);
    TQComponentTypeDefKYT* retrieveChildCompType(long parentId, const char* name);
    long addCompType(TQComponentTypeDefKYT* compType);
    void delCompType(tqEntityDef* compType);
    // A failure reaches the caller as a plain TQException.
    int updateCompType(tqEntityDef* compType);
    tqCollection* getCompTypeColl();
    TQComponentTypeDefKYT* getCompTypeObject(const char* name);
    TQComponentTypeDefKYT* getCompTypeObject(long componentTypeId);
    tqCollection* getCompTypeClonedColl();

    // Views, answered from the view cache the item-type load fills; with
    // caching off from the view worker. A view the cache lacks is fetched
    // and entered (readOnly 1: the object answered; 0: a copy); a fetched
    // view whose id is already held is answered by the held one.
    TQItemTypeViewDefKYT* getItemTypeView(const char* name, int readOnly);
    TQItemTypeViewDefKYT* getItemTypeView(long id, int readOnly);
    TQComponentTypeViewDefKYT* getCompTypeView(const char* name, int readOnly);
    TQComponentTypeViewDefKYT* getCompTypeView(long id, int readOnly);
    // Kind 1 or 3: the item type with that id, else the item-type view;
    // kind 2: the item-type view.
    tqEntityDef* retrieveEntityInternal(long id, int kind, int readOnly);
    tqCollection* listItemTypes(const TQNVPair* options, long* count);
    TQString* listItemTypeNames(long filter, long& count);
    tqCollection* listItemTypeViews();
    tqCollection* listItemTypeViews(long itemTypeId);
    tqCollection* listItemTypeViews(const char* itemTypeName);
    tqCollection* listCompTypeViews();
    // From the cache's lists when they exist (reverse cache order), else
    // the server's; never loads. An item-type id above 0 as `second` keeps
    // that item type's views only.
    TQString* listItemTypeViewNames(long option, long second, long& count);
    TQString* listCompTypeViewNames(long option, long& count);
    TQString* listCompTypeViewNames(long& count);
    tqCollection* listChildCompTypeViews(long parentViewId);
    TQString* listChildCompTypeViewNames(long parentViewId, long& count);
    TQComponentTypeViewDefKYT* retrieveChildCompTypeView(long parentViewId, const char* name);
    tqCollection* listCompTypeViewAttrs(const char* viewName);
    tqCollection* listCompTypeViewAttrGroups(const char* viewName);
    tqCollection* listCompTypeViewAttrs(long viewId);
    tqCollection* listCompTypeViewAttrGroups(long viewId);
    // An item-type view is checked against its item type before it is
    // sent; after a change only its item type is read again.
    void addItemTypeView(tqEntityDef* view);
    void updateItemTypeView(tqEntityDef* view);
    void delItemTypeView(tqEntityDef* view);
    // Internal, under the lock of a calling operation.
    TQItemTypeViewDefKYT* getItemTypeViewObject(long id);
    TQItemTypeViewDefKYT* getItemTypeViewObject(const char* name);
    TQComponentTypeViewDefKYT* getCompTypeViewObject(long id, int readOnly);
    TQComponentTypeViewDefKYT* getCompTypeViewObject(const char* name, int readOnly);
    tqCollection* getItemTypeViewClonedColl();
    tqCollection* getCompTypeViewClonedColl();

    // Active views: per item type (by its name) one item-type view, and
    // per component type (by its name) the component view of it inside
    // that item-type view. Kept whether caching is on or off; a view that
    // stops being active is retired.
    // Takes the view over, replacing the item type's active view.
    void makeViewActive(TQItemTypeViewDefKYT* view);
    // A server reading's first view of an item type: a copy becomes active
    // unless the item type has an active view already; the caller keeps
    // the view.
    void setActiveItemTypeViewInternal(tqEntityDef* itemType, TQItemTypeViewDefKYT* view);
    // With caching on the name may be an item type's or one of its views'.
    TQItemTypeViewDefKYT* getActiveItemTypeView(const char* name, int readOnly);
    TQComponentTypeViewDefKYT* getActiveCompTypeView(const char* name, int readOnly);
    // 2 all, 3 ids below 1000, 4 ids 300 to 304, other ids of 1000 and up.
    tqCollection* listActiveItemTypeViews(long filter, int readOnly);
    // 112 all, 113 ids below 1000, other ids of 1000 and up.
    tqCollection* listActiveCompTypeViews(long filter, int readOnly);
    TQItemTypeViewDefKYT* getActiveItemTypeViewObject(const char* itemTypeName);
    TQComponentTypeViewDefKYT* getActiveComponentTypeViewObject(const char* compTypeName);
    void addActiveCompTypeView(TQComponentTypeDefKYT* view);
    void removeActiveCompTypeView(TQComponentTypeDefKYT* view);
    void clearActiveViewCache();
    int isActiveViewsCached();
    void loadActiveViewsWithCacheOff();
    // 1 when the item type had an active view, now removed.
    int removeItemTypeViewIfActive(const char* itemTypeName);
    tqCollection* listForeignKeys(const char* compTypeName);
    tqCollection* listItemTypeRelations();
    // The version control of the first cached relation from `source` to
    // `target` (-1 when none matches), read in place: 1 when the cached
    // item types hold any relation and so answer, 0 when only the server's
    // list can (as listItemTypeRelations would have gone to it).
    int cachedRelationVersionControl(long source, long target, short& versionControl) override;
    // What retrieveID of an item type and the read-only look-up by id then
    // answer from the loaded maps, in one call (see the base's comment).
    long heldItemTypeId(const char* name, TQItemTypeDefKYT*& held) override;
    // Indexes of one component type, or of all for null: with caching on
    // from the requests the server answered before, copies.
    tqCollection* listComponentTypeIndexes(const char* compTypeName = nullptr);
    void addComponentTypeIndex(TQComponentTypeIndexDefKYT* index);
    void delComponentTypeIndex(TQComponentTypeIndexDefKYT* index);
    void addComponentTypeIndexToCache(TQComponentTypeIndexDefKYT* index);
    void removeComponentTypeIndex(TQComponentTypeIndexDefKYT* index);
    void clearComponentTypeIndexCache();
    void updateTextIndexes(long compTypeId);
    // Takes no lock.
    short getAccessModuleStatus(long itemTypeId, long componentTypeId);
    void defineAutoLink(TQAutoLinkDefKYT* rule, short action);
    void defineEntity(tqEntityDef* entity, short action);
    long defineComponentTypeIndex(TQComponentTypeIndexDefKYT* index, short action);
    void maintainTextIndexes(long componentTypeId, short operation);
    long generateAccessModule(long componentTypeId);
    void defineItemTypeRelation(TQItemTypeRelationDefKYT* relation, short action);
    // Every relation of the collection is checked before any is sent: an
    // added one whose source item type the loaded cache lacks gives 3721.
    void defineItemTypeRelations(tqCollection* relations, short action);

private:
    PDatastoreDefCacheKYT(const PDatastoreDefCacheKYT&) = delete;
    PDatastoreDefCacheKYT& operator=(const PDatastoreDefCacheKYT&) = delete;

    class Call;
    friend class Call;

    void _build(PDefWorkerFactoryKYT& factory);
    void _trace(const char* text);
    int _caching();
    // A component type looked at for a moment: the cache's own while
    // caching, else a copy that `owned` takes.
    template <class Key>
    TQComponentTypeDefKYT* _peekCompType(Key key, std::unique_ptr<TQComponentTypeDefKYT>& owned) {
        const int caching = _caching();
        TQComponentTypeDefKYT* comp = getCompType(key, 1);
        if (!caching) owned.reset(comp);
        return comp;
    }
    // Map `kept` (0 item types, 1 component types) of a new reading; without
    // caching the other map goes. Called with the cache's lock held.
    PKeyLongCollection* _readTypeMap(int kept);
    // The one body of getActiveItemTypeView and getActiveCompTypeView; Kind
    // (PDatastoreDefCacheKYT_activeviews.cpp) names the calls that differ,
    // `types` and `active` the collections it reads.
    template <class Kind>
    typename Kind::View* _activeView(const char* name, int readOnly, PKeyStringCollection* PDatastoreDefCacheKYT::*types,
                                     PKeyStringCollection* PDatastoreDefCacheKYT::*active);
    // The one body of listActiveItemTypeViews and listActiveCompTypeViews:
    // the active views of `views` that `taken` picks, copies unless readOnly;
    // the traces enter and leave `method`.
    template <class View, class Taken>
    tqCollection* _listActive(const char* method, PVector* PDatastoreDefCacheKYT::*views, int readOnly, Taken taken);
    int _textSearchEnabled();
    template <class T>
    void _retire(T* object) {
        _retired.retire(object);
    }
    // Every T of `byId` and every object of `loose` is retired; `loose`
    // empties.
    template <class T>
    void _retireHeld(PKeyLongCollection* byId, std::vector<TQComponentTypeDefKYT*>& loose) {
        if (byId != nullptr) {
            PKeyLongCollection::Cursor c(*byId);
            for (c.setToFirst(); c.isValid(); c.setToNext()) _retire(static_cast<T*>(c.element()));
        }
        for (TQComponentTypeDefKYT* alone : loose) _retire(alone);
        loose.clear();
    }

    // A copy of a new definition into the cache, or of a changed one in
    // place of the old (`replacing`); a failure on the way empties the cache
    // by `clear`.
    template <class Def>
    void _cacheCopy(Def* def, bool replacing, void (PDatastoreDefCacheKYT::*clear)());
    // A change of a definition: the worker makes it (`server`, whose answer
    // is answered), then a cache whose kind is `loaded` follows it: a
    // deletion takes the held definition out, an addition or an update
    // (`replacing`) enters a copy as _cacheCopy does.
    enum class Change { add, update, remove };
    template <class Def, class Server>
    long _changed(const char* method, Def* def, Change change, int PDatastoreDefCacheKYT::*loaded,
                  void (PDatastoreDefCacheKYT::*clear)(), Server server);
    // Attributes.
    void _addToCache(TQAttrDefKYT* attr);
    void _removeFromCache(TQAttrDefKYT* attr);
    TQAttrDefKYT* _getAttrObject(const char* name);
    TQAttrDefKYT* _getAttrObject(long id);
    tqCollection* _getClonedAttrCollection();
    // An attribute by name (`byName`) or by id: a group attribute (a dotted
    // name, an id past 65535) is made from its member; else, with caching
    // on, a copy of the held one, and a miss asks the server, whose answer
    // is answered and a copy of it entered.
    TQAttrDefKYT* _getAttr(bool byName, const char* name, long id);
    void _enterGroupAttr(TQAttrDefKYT* attr);
    TQAttrDefKYT* _attrsOf(TQAny& out);
    // Groups.
    void _addToCache(TQAttrGroupDefKYT* group);
    void _removeFromCache(TQAttrGroupDefKYT* group);
    TQAttrGroupDefKYT* _getAttrGroupObject(long id, int readOnly);
    TQAttrGroupDefKYT* _getAttrGroupObject(const char* name, int readOnly);
    tqCollection* _getAttrGroupInternal(long option, int readOnly);
    TQAttrGroupDefKYT* _enterServerGroup(TQAttrGroupDefKYT* group, int readOnly);
    // A group by name (`byName`) or by id, as getAttrGroup answers it.
    TQAttrGroupDefKYT* _getAttrGroup(bool byName, const char* name, long id, int readOnly, int* mustDelete);
    // Keywords.
    void _loadNLSKeywordsCache(short keywordClass);
    long _getKeywordCode(short keywordClass, const char* name);
    TQString _getKeywordName(short keywordClass, long code);
    void _populateORACLEKeywords();
    int _definitionsAnswer(short keywordClass);
    void* _definitionMap(short keywordClass, long id);
    void* _definitionMap(short keywordClass, const char* name);
    // Small kinds.
    void _addToCache(TQLinkTypeDefKYT* linkType);
    void _removeFromCache(TQLinkTypeDefKYT* linkType, long code);
    void _addToCache(TQSemanticTypeDefKYT* semanticType);
    void _removeFromCache(TQSemanticTypeDefKYT* semanticType, long code);
    void _addToCache(TQXDOClassificationDefKYT* xdoClass);
    void _removeFromCache(TQXDOClassificationDefKYT* xdoClass, long id);
    TQSemanticTypeDefKYT* _getSemanticTypeObject(long code);
    TQSemanticTypeDefKYT* _getSemanticTypeObject(const char* name);
    TQXDOClassificationDefKYT* _getXDOClassObject(long id);
    TQXDOClassificationDefKYT* _getXDOClassObject(const char* name);
    void _defineEventType(TQEventTypeDefKYT* eventType, short action, const char* function);

    // Item types.
    TQItemTypeDefKYT* _getItemType(const char* name, long id, int readOnly);
    // What the item types and the component types do not share: a look-up's
    // method, the loaded flag and maps, the worker's reads, the id a read is
    // held under, the filter of a listing of names, the cache's copy of all,
    // and what a writable caller gets when the server answers with a type
    // the cache holds already: a copy of the held one (`copyHeld`) or the
    // server's answer.
    struct TypeLookup {
        const char* method;
        int PDatastoreDefCacheKYT::*loaded;
        PKeyLongCollection* PDatastoreDefCacheKYT::*byId;
        PKeyStringCollection* PDatastoreDefCacheKYT::*byName;
        TQComponentTypeDefKYT* (*read)(PItemTypeDefImpKYT* worker, const char* name, long id);
        long (*idOf)(TQComponentTypeDefKYT* read);
        bool copyHeld;
        tqCollection* (*list)(PItemTypeDefImpKYT* worker);
        TQString* (*listNames)(PItemTypeDefImpKYT* worker, long filter, long* count);
        int (*admits)(long filter, TQComponentTypeDefKYT* type);
        tqCollection* (PDatastoreDefCacheKYT::*cloned)();
    };
    static const TypeLookup& _itemTypeKind();
    static const TypeLookup& _compTypeKind();
    // One type by name, or with a null name by id: with caching on from the
    // maps, loading them first; a miss asks the worker and enters a copy (a
    // read-only caller gets the entry, else an object of its own).
    TQComponentTypeDefKYT* _getType(const TypeLookup& kind, const char* name, long id, int readOnly);
    // Copies of every type of the kind, from the worker with caching off.
    tqCollection* _listTypes(const TypeLookup& kind, const char* method);
    // The names of the held types that the kind's filter admits; with no
    // map held the worker's listing.
    TQString* _listTypeNames(const TypeLookup& kind, const char* method, long filter, long& count);
    void _enterTree(TQComponentTypeDefKYT* def);
    void _dropCompKeys(TQComponentTypeDefKYT* old);
    void _reloadAfterChange(long itemTypeId);
    TQComponentTypeDefKYT* _getCompType(const char* name, long id, int readOnly);
    void _reloadOwner(TQComponentTypeDefKYT* compType);
    TQItemTypeDefKYT* _relationSource(TQItemTypeRelationDefKYT* relation, int usable,
                                      std::unique_ptr<TQItemTypeDefKYT>& owned);

    // Views.
    int _isCached();
    TQItemTypeViewDefKYT* _getItemTypeView(const char* name, long id, int readOnly);
    TQComponentTypeViewDefKYT* _getCompTypeView(const char* name, long id, int readOnly);
    tqCollection* _listViewAttrs(const char* name, long id, int groups);
    void _dropHeldView(long itemTypeViewId);
    void _viewChanged(tqEntityDef* view, int update);

    tqDatastore* _datastore;
    PMutex _mutex;
    PLogHolderKYT _logManager;
    // The public call in progress on the thread holding the lock: its
    // depth, and option 71 as read once for it (-1: not read yet).
    int _callDepth;
    int _callCaching;

    int attrCacheLoaded;
    PKeyStringCollection* attrsByName;
    PKeyLongCollection* attrsById;
    int attrGroupCacheLoaded;
    PKeyStringCollection* attrGroupsByName;
    PKeyLongCollection* attrGroupsById;
    PVector* attrGroupList;
    int linkTypeCacheLoaded;
    PKeyStringCollection* linkTypesByName;
    PKeyLongCollection* linkTypesByCode;
    PVector* linkTypeList;
    int semanticTypeCacheLoaded;
    PVector* semanticTypeList;
    int xdoClassCacheLoaded;
    PVector* xdoClassList;

    PItemTypeDefImpKYT* itemTypeDefImp;
    PItemTypeViewDefImpKYT* itemTypeViewDefImp;
    PLinkTypeDefImpKYT* linkTypeDefImp;
    PSemanticTypeDefImpKYT* semanticTypeDefImp;
    PXDOClassDefImpKYT* xdoClassDefImp;
    PDatastoreDefImpKYT* datastoreDefImp;

    PKeyLongCollection* keywordNamesByCode;
    PKeyStringCollection* keywordCodesByName;
    PKeyLongCollection* aclNamesByCode;
    PKeyStringCollection* aclCodesByName;
    int aclKeywordsLoaded;
    int itemTypeKeywordsLoaded;
    int compTypeKeywordsLoaded;
    int itemTypeViewKeywordsLoaded;
    int compTypeViewKeywordsLoaded;
    PReservedWordSetKYT* reservedWords;

    // Objects that left the cache: trimmed when a public call ends, freed
    // by clear() and the destructor.
    PRetiredDefsKYT _retired;

    int itemTypeCacheLoaded;
    int compTypeCacheLoaded;
    PKeyLongCollection* itemTypesById;
    PKeyStringCollection* itemTypesByName;
    PKeyLongCollection* compTypesById;
    PKeyStringCollection* compTypesByName;
    // Component types a look-up entered alone; the cache owns them.
    std::vector<TQComponentTypeDefKYT*> _looseCompTypes;
    // The component views whose row filter the view check in progress
    // turned on; null outside validateItemTypeView.
    std::vector<TQComponentTypeDefKYT*>* _flagging = nullptr;

    int itemTypeViewCacheLoaded = 0;
    PKeyStringCollection* itemTypeViewsByName = nullptr;
    PKeyLongCollection* itemTypeViewsById = nullptr;
    PVector* itemTypeViewList = nullptr;
    int compTypeViewCacheLoaded = 0;
    PKeyStringCollection* compTypeViewsByName = nullptr;
    PKeyLongCollection* compTypeViewsById = nullptr;
    PVector* compTypeViewList = nullptr;
    // Component views that entered alone, not in a cached item-type view.
    std::vector<TQComponentTypeDefKYT*> _looseViews;

    std::vector<TQComponentTypeIndexDefKYT*> compTypeIndexList;
    std::map<std::string, TQComponentTypeIndexDefKYT*> compTypeIndexesByName;
    int compTypeIndexCacheLoaded;
    // The listings taken from the server: component-type names upper-cased,
    // "*" for all.
    std::set<std::string> _indexRequests;

    PKeyStringCollection* activeItemTypeViewsByName = nullptr;
    PVector* activeItemTypeViews = nullptr;
    PKeyStringCollection* activeCompTypeViewsByName = nullptr;
    PVector* activeCompTypeViews = nullptr;
};
