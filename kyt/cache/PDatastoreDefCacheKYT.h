#pragma once
// The definition cache of one datastore: every read and change of a
// definition passes through it, and with definition caching on (datastore
// option 71, read at every call) it keeps what it read from the library
// server in maps that fill on first use.
//
// PLACEHOLDER: the calls that the datastore definition makes today.
//
// Ownership: a copy is a new object that the caller deletes. With readOnly 1
// and caching on an operation answers the object the cache holds: the
// caller never deletes it, and it stays valid only until the cache next
// changes (a definition change, clear()). One thread per datastore uses
// such objects; the cache's mutex guards its maps, not what it handed out.
// With caching off nothing is kept, so readOnly answers are copies too.
#include <map>
#include <vector>

#include "PDefTableKYT.h"
#include "TQString.h"
#include "vloexport.h"

class PDefSourceKYT;
class PMutex;
class TQAttrDefKYT;
class TQAttrGroupDefKYT;
class TQAutoLinkDefKYT;
class TQComponentTypeIndexDefKYT;
class TQEventDefKYT;
class TQEventTypeDefKYT;
class TQSemanticTypeDefKYT;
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

class VLO_EXPORT PDatastoreDefCacheKYT {
public:
    explicit PDatastoreDefCacheKYT(tqDatastore* datastore);
    virtual ~PDatastoreDefCacheKYT();

    // Empties every map; they fill again on the next read.
    void clear();

    TQItemTypeDefKYT* getItemType(const char* name);
    TQItemTypeDefKYT* getItemType(long id);
    TQItemTypeViewDefKYT* getItemTypeView(const char* name, int readOnly);
    TQItemTypeViewDefKYT* getItemTypeView(long id, int readOnly);
    // Kind 1: the item type with that id, else the item-type view; kind 2:
    // the item-type view.
    tqEntityDef* retrieveEntityInternal(long id, int kind, int readOnly);
    // The options' first value is the entity kind (1 item types, 2 their
    // views other than the default view, any other both), the second the
    // privilege filter. A new collection of copies.
    tqCollection* listItemTypes(const TQNVPair* options, long* count);
    // Filter 2 all, 3 below 1000, 4 from 300 to 304, any other 1000 and up.
    TQString* listItemTypeNames(long filter, long& count);
    // Filter 120 with item type -1: the views with id above 999 that are
    // not their item type's default view. Filter 1: the views of that item
    // type. Any other filter: every view (of that item type unless -1).
    TQString* listItemTypeViewNames(long filter, long itemTypeId, long& count);
    // Copies of the views of that item type (-1: of all).
    tqCollection* listItemTypeViews(long itemTypeId);

    TQComponentTypeDefKYT* getCompType(const char* name, int readOnly);
    TQComponentTypeDefKYT* getCompType(long id, int readOnly);
    tqCollection* listCompTypes();

    TQAttrDefKYT* getAttr(const char* name);
    TQAttrDefKYT* getAttr(long id);
    // By name when name is given, else by id.
    TQAttrDefKYT* retrieveAttrInternal(const char* name, long id, int readOnly);
    tqCollection* listAttrs();

    TQAttrGroupDefKYT* getAttrGroup(const char* name, int readOnly);
    TQAttrGroupDefKYT* getAttrGroup(long id, int readOnly);
    // Filter 96 keeps the user groups (id 1000 and up) when caching is on;
    // other filters keep every group. With readOnly 1 and caching on the
    // collection is new but its elements are the cache's.
    tqCollection* listAttrGroups(long filter, int readOnly);
    // Deletes the group on the server (define action 3), then from the map.
    void delAttrGroup(TQAttrGroupDefKYT* group);

    long retrieveID(short keywordClass, const char* name);
    TQString retrieveName(short keywordClass, long id);

    // Data-model reads and changes of the component and item types. The
    // reads answer new collections of new objects, read at every call (the
    // component types keep caches of their own). A change goes to the
    // server first; the maps it touches are then emptied and fill again on
    // their next read. Definitions passed in stay the caller's.
    tqCollection* listCompTypeAttrs(const char* compTypeName);
    tqCollection* listCompTypeAttrGroups(const char* compTypeName);
    // The attributes of the component type that belong to an attribute
    // group; always read from the server, whatever option 71 says.
    tqCollection* listComponentTypeAttrsInGroup(const char* compTypeName);

    // Component-type views, loaded like the other maps.
    TQComponentTypeViewDefKYT* getCompTypeView(const char* name, int readOnly);
    TQComponentTypeViewDefKYT* getCompTypeView(long id, int readOnly);
    tqCollection* listCompTypeViews();
    tqCollection* listChildCompTypeViews(long parentViewId);
    tqCollection* listCompTypeViewAttrs(const char* viewName);
    tqCollection* listCompTypeViewAttrGroups(const char* viewName);
    // The same of the view with that component view id; null when no view
    // has it.
    tqCollection* listCompTypeViewAttrs(long viewId);
    tqCollection* listCompTypeViewAttrGroups(long viewId);
    // The active views, kept also with caching off. makeViewActive takes
    // the view over, in place of its item type's previous one; the
    // component views of the same item-type view become active with it.
    void makeViewActive(TQItemTypeViewDefKYT* view);
    TQItemTypeViewDefKYT* getActiveItemTypeView(const char* name, int readOnly);
    TQComponentTypeViewDefKYT* getActiveCompTypeView(const char* name, int readOnly);
    // Filter 2: all; 1 (item-type views) and 111 (component views): those
    // with ids of 1000 and up; new collections of copies, or of the held
    // views when read-only.
    tqCollection* listActiveItemTypeViews(long filter, int readOnly);
    tqCollection* listActiveCompTypeViews(long filter, int readOnly);
    tqCollection* listForeignKeys(const char* compTypeName);
    tqCollection* listItemTypeRelations();
    tqCollection* listXDOClasses();
    tqCollection* listSemanticTypes();
    tqCollection* listLinkTypes();
    tqCollection* listComponentTypeIndexes();
    tqCollection* listEventTypes();
    tqCollection* listEvents(const char* name, long id, short code);
    void defineEventType(TQEventTypeDefKYT* eventType, short action);
    void writeEvent(TQEventDefKYT* event);
    short getAccessModuleStatus(long itemTypeId, long componentViewId);
    TQString retrieveDesc(short keywordClass, long id, const char* language);
    void defineNLSKeyword(TQNLSKeywordDefKYT* keyword, short action);
    // The cache holds no auto-link rules.
    void defineAutoLink(TQAutoLinkDefKYT* rule, short action);
    void defineEntity(tqEntityDef* entity, short action);
    void defineAttr(TQAttrDefKYT* attr, short action);
    long defineAttrGroup(TQAttrGroupDefKYT* group, short action);
    long defineLinkType(TQLinkTypeDefKYT* linkType, short action);
    long defineSemanticType(TQSemanticTypeDefKYT* semanticType, short action);
    long defineComponentTypeIndex(TQComponentTypeIndexDefKYT* index, short action);
    long defineXDOClass(TQXDOClassificationDefKYT* xdoClass, short action);
    void maintainTextIndexes(long componentTypeId, short operation);
    short generateAccessModule(long componentTypeId);
    // Refuses (TQUsageError 4023) a source item type that is not a
    // document, or, with caching on, one the cache does not know.
    void defineItemTypeRelation(TQItemTypeRelationDefKYT* relation, short action);

private:
    PDatastoreDefCacheKYT(const PDatastoreDefCacheKYT&) = delete;
    PDatastoreDefCacheKYT& operator=(const PDatastoreDefCacheKYT&) = delete;

    int _isCached();
    PDefSourceKYT& _source(const char* function);
    template <class T>
    PDefTableKYT<T>& _table(PDefTableKYT<T>& cached, PDefTableKYT<T>& scratch,
                            tqCollection* (PDefSourceKYT::*read)(), int caching);
    template <class T, class Match>
    T* _find(PDefTableKYT<T>& cached, tqCollection* (PDefSourceKYT::*read)(), Match match, int readOnly);
    tqCollection* _readOfView(long viewId, tqCollection* (PDefSourceKYT::*read)(const char*), const char* function);
    template <class T>
    tqCollection* _copies(PDefTableKYT<T>& cached, tqCollection* (PDefSourceKYT::*read)());

    tqDatastore* _datastore;
    PDefSourceKYT* _sourceImpl;
    PMutex* _mutex;
    PDefTableKYT<TQItemTypeDefKYT> _itemTypes;
    PDefTableKYT<TQItemTypeViewDefKYT> _itemTypeViews;
    PDefTableKYT<TQComponentTypeDefKYT> _compTypes;
    PDefTableKYT<TQComponentTypeViewDefKYT> _compTypeViews;
    // Active views by item-type id, and their component views.
    std::map<long, TQItemTypeViewDefKYT*> _activeViews;
    std::vector<TQComponentTypeViewDefKYT*> _activeCompViews;
    PDefTableKYT<TQAttrDefKYT> _attrs;
    PDefTableKYT<TQAttrGroupDefKYT> _attrGroups;
};
