#pragma once
// The definition of a main-connector datastore: every definition look-up
// and change of the connector goes through it to the datastore's
// definition cache, which it owns. The datastore makes it while connected
// and deletes it.
//
// Ownership of results: get... and retrieve... of a single definition
// return a new copy that the caller deletes (null: none has that name or
// id). list... returns a new collection of new copies held as pointer
// values; the caller deletes the copies and the collection. list...Names
// returns a new array (delete[]) with its length in count; null with count
// 0 when there are none, except listAttrNames, which answers an array of no
// elements for an empty list. The ..._RO forms set mustDelete: 1 means the
// result is a copy the caller deletes; 0 means it is the cache's own object
// (or, for a list, a new collection of the cache's objects: delete only the
// collection). The cache never writes or frees such an object while it
// lives: it stays valid until clearCache, disconnect or the definition's
// destruction, whatever other threads do; no thread may clear while another
// holds one. Objects passed in stay the caller's.
//
// The virtual operations keep tqDatastoreDef's order, then append update,
// getEntity(long), listAttrs() and listAttrNames(long&) in this order.
#include "TQDatastoreAdminKYT.h"
#include "TQTextIndexTypeKYT.h"
#include "tqDatastoreDef.h"
#include "vloexport.h"

class PAdministrationKYT;
class PDefinitionCacheKYT;
class PMutex;
class PTextIndexManagersKYT;
class TQAttrDefKYT;
class TQAttrGroupDefKYT;
class TQAutoLinkDefKYT;
class TQComponentTypeAttrGroupDefKYT;
class TQComponentTypeDefKYT;
class TQComponentTypeViewDefKYT;
class TQDatastoreKYT;
class TQItemTypeRelationDefKYT;
class TQItemTypeViewDefKYT;
class TQComponentTypeIndexDefKYT;
class TQEventDefKYT;
class TQEventTypeDefKYT;
class TQLinkTypeDefKYT;
class TQNLSKeywordDefKYT;
class TQSemanticTypeDefKYT;
class TQXDOClassificationDefKYT;
class PKeyLongCollection;
class PKeyStringCollection;
class TQAny;
class tqAttrDef;
class tqAttrGroupDef;

class VLO_EXPORT TQDatastoreDefKYT : public tqDatastoreDef {
public:
    // Throws TQDatastoreError 310 when the datastore is not connected.
    explicit TQDatastoreDefKYT(tqDatastore* ds);
    ~TQDatastoreDefKYT() override;

    using tqDatastoreDef::listEntityNames;

    // Slots of tqDatastoreDef, in its order.
    tqEntityDef* createEntity() override;
    tqEntityDef* getEntity(const char* entityName) override;
    tqEntityDef* retrieveEntity(const char* entityName) override;
    tqCollection* listEntities(const TQNVPair* parms, long arraySize) override;
    tqCollection* listEntities(long option) override;
    tqCollection* listEntities() override;
    TQString* listEntityNames(long option, long& count) override;
    TQString* listEntityNames(long& count) override;
    tqCollection* listEntityAttrs(const char* entityName) override;
    TQString* listEntityAttrNames(const char* entityName, long& count) override;
    // Made on the first call, once, and owned by the definition; made with
    // the maker the administration registers (defs/TQDatastoreDefKYT_admin.cpp).
    TQDatastoreAdminKYT* datastoreAdmin() override;
    void clearCache() override;
    // Appended slots.
    virtual void update(tqEntityDef* entityDef);
    virtual tqEntityDef* getEntity(long id);
    virtual tqCollection* listAttrs();
    virtual TQString* listAttrNames(long& count);

    // Factories: new objects bound to the datastore, owned by the caller.
    tqEntityDef* createItemType();
    tqAttrDef* createAttr();
    tqAttrGroupDef* createAttrGroup();
    tqAttrGroupDef* createAttrGroup(long kind);

    short getEntityClassification(const char* name);
    static short conConstantKYTToLU(short code);
    // The connector's own: what the definitions ask of the administration,
    // made with the facade and owned by the definition.
    PAdministrationKYT* administration();
    // Borrowed: the definition owns the managers.
    tqTextIndexKYT::Manager* textIndexManager();
    tqTextIndexKYT::Manager* textIndexManager(const TQTextIndexTypeKYT& type);
    tqGenericTextIndexOptionsKYT::Manager* genericTextIndexOptionsManager();
    // 1 when a definition read through the cache may write a trace line
    // now: a caller answers repeated reads of its own only while it is 0.
    int isCacheTraceOn();
    // Deletes a user group on the server and from the cache; the group
    // stays the caller's. Failures arrive as TQException.
    void del(tqAttrGroupDef* group);

    // Names and ids by keyword class: -1 or the empty text for none.
    TQString retrieveName(short keywordClass, long id);
    long retrieveID(short keywordClass, const char* name);

    // Item types and their views.
    tqEntityDef* retrieveEntity(long id);
    long getEntityIdByName(const char* name);
    TQString getEntityNameById(long id);
    TQString* listDefinedPartTypeNames(long& count);
    TQItemTypeViewDefKYT* retrieveItemTypeView(const char* name);
    TQItemTypeViewDefKYT* retrieveItemTypeView(long id);
    TQString* listItemTypeViewNames(long filter, long itemTypeId, long& count);
    TQString* listItemTypeViewNames(long itemTypeId, long& count);
    TQString* listItemTypeViewNames(const char* itemTypeName, long& count);
    TQString* listItemTypeViewNames(long& count);
    // New collections of copies: every view, or the views of one item type.
    tqCollection* listItemTypeViews();
    tqCollection* listItemTypeViews(long itemTypeId);
    tqCollection* listItemTypeViews(const char* itemTypeName);

    // Component-type views: copies, or null; lists never null.
    TQComponentTypeViewDefKYT* getComponentTypeView(const char* name);
    TQComponentTypeViewDefKYT* getComponentTypeView(long id);
    TQComponentTypeViewDefKYT* retrieveComponentTypeView(const char* name);
    TQComponentTypeViewDefKYT* retrieveComponentTypeView(long id);
    tqCollection* listComponentTypeViews();
    TQString* listComponentTypeViewNames(long& count);
    tqCollection* listSubEntityViews(long parentViewId);
    tqEntityDef* retrieveSubEntityView(long parentViewId, const char* name);
    tqCollection* listEntityAttrViews(const char* viewName);
    tqCollection* listEntityAttrViews(long viewId);
    TQString* listEntityAttrViewNames(const char* viewName, long& count);
    // Matched on the member name; a null name matches nothing.
    tqAttrDef* retrieveEntityAttrView(const char* viewName, const char* attrName);
    tqCollection* listEntityAttrGroupViews(const char* viewName);
    tqCollection* listEntityAttrGroupViews(long viewId);
    TQString* listEntityAttrGroupViewNames(const char* viewName, long& count);
    // An empty entity or group name: TQUsageError 400.
    tqAttrGroupDef* retrieveEntityAttrGroupView(const char* entityName, const char* groupName);

    // Active views: the views the connector uses at run time. makeViewActive
    // keeps a clone (null: core 303); the argument stays the caller's.
    TQItemTypeViewDefKYT* getActiveItemTypeView(const char* name);
    TQComponentTypeViewDefKYT* getActiveComponentTypeView(const char* name);
    void makeViewActive(TQItemTypeViewDefKYT* view);
    void makeViewsActive(tqCollection* views);
    tqCollection* listActiveItemTypeViews(long filter);
    tqCollection* listActiveItemTypeViews();
    tqCollection* listActiveComponentTypeViews(long filter);
    tqCollection* listActiveComponentTypeViews();

    // Component types. getComponentType refuses with caching off (3918).
    TQComponentTypeDefKYT* getComponentType(const char* name);
    TQComponentTypeDefKYT* getComponentType(long id);
    long getCompIdByName(const char* name);
    TQString getCompNameById(long id);
    tqCollection* listComponentTypes(long filter);
    tqCollection* listComponentTypes();
    TQString* listComponentTypeNames(long filter, long& count);
    TQString* listComponentTypeNames(long& count);

    // Attributes and attribute groups.
    TQAttrDefKYT* retrieveAttr(long id);
    TQAttrDefKYT* getAttr(long id);
    TQAttrDefKYT* retrieveAttr(const char* name);
    TQAttrDefKYT* getAttr(const char* name);
    long getAttrIdByName(const char* name);
    TQString getAttrNameByID(long id);
    tqCollection* listAttrs(long filter);
    TQString* listAttrNames(long filter, long& count);
    TQAttrGroupDefKYT* retrieveAttrGroup(const char* name);
    TQAttrGroupDefKYT* retrieveAttrGroup(long id);
    TQAttrGroupDefKYT* getAttrGroup(const char* name);
    TQAttrGroupDefKYT* getAttrGroup(long id);
    long getAttrGroupIdByName(const char* name);
    TQString getAttrGroupNameById(long id);
    tqCollection* listAttrGroup(long filter);
    tqCollection* listAttrGroup();
    TQString* listAttrGroupNames(long filter, long& count);
    TQString* listAttrGroupNames(long& count);

    // The connector's internal look-ups, without copies when caching is on
    // (see mustDelete above). Option 71 other than 0 or 1: TQUsageError 313.
    tqEntityDef* retrieveEntity_RO(long id, int& mustDelete);
    tqEntityDef* retrieveEntity_RO(const char* name, int& mustDelete);
    TQComponentTypeDefKYT* getComponentType_RO(const char* name, int& mustDelete);
    TQComponentTypeDefKYT* getComponentType_RO(long id, int& mustDelete);
    TQItemTypeViewDefKYT* retrieveItemTypeView_RO(const char* name, int& mustDelete);
    TQItemTypeViewDefKYT* retrieveItemTypeView_RO(long id, int& mustDelete);
    TQAttrDefKYT* retrieveAttr_RO(const char* name, int& mustDelete);
    TQAttrDefKYT* retrieveAttr_RO(long id, int& mustDelete);
    tqCollection* listAttrGroup_RO(long filter, int& mustDelete);
    TQComponentTypeViewDefKYT* getComponentTypeView_RO(const char* name, int& mustDelete);
    TQComponentTypeViewDefKYT* getComponentTypeView_RO(long id, int& mustDelete);
    // The active views are always held: mustDelete is always 0.
    TQItemTypeViewDefKYT* getActiveItemTypeView_RO(const char* name, int& mustDelete);
    TQComponentTypeViewDefKYT* getActiveComponentTypeView_RO(const char* name, int& mustDelete);
    tqCollection* listActiveItemTypeViews_RO(long filter, int& mustDelete);
    tqCollection* listActiveComponentTypeViews_RO(long filter, int& mustDelete);

    // Members of one component type, read for it (new objects that the
    // caller deletes, null: none). The single look-ups compare names with
    // isSameName; the ...SubEntity... forms match an attribute by its
    // member name. A null name: TQUsageError 303 (connector) from the
    // ...SubEntity... forms, TQDatastoreError core 303 from the others.
    tqCollection* listComponentTypeAttrs(const char* compTypeName);  // never null
    tqAttrDef* retrieveSubEntityAttr(const char* compTypeName, const char* attrName);
    tqAttrDef* retrieveEntityAttr(const char* entityName, const char* attrName);
    tqCollection* listComponentTypeAttrGroups(const char* compTypeName);  // never null
    // The attributes that belong to attribute groups, always read from the
    // server; never null.
    tqCollection* listComponentTypeAttrsInGroup(const char* compTypeName);
    tqAttrGroupDef* retrieveEntityAttrGroup(const char* entityName, const char* groupName);
    tqAttrGroupDef* retrieveSubEntityAttrGroup(const char* compTypeName, const char* groupName);
    tqCollection* listSubEntities(long compTypeId);  // never null
    TQString* listSubEntityNames(long compTypeId, long& count);
    TQString* listComponentAttrNames(const char* compTypeName, long& count);
    TQString* listComponentAttrGroupNames(const char* compTypeName, long& count);
    tqCollection* listEntityAttrGroup(const char* entityName);  // never null
    TQString* listEntityAttrGroupNames(const char* entityName, long& count);
    // Copies of the members of the attribute group with that id; never null.
    tqCollection* listAttrInGroup(long groupId);
    tqEntityDef* retrieveSubEntity(long compTypeId, const char* name);
    tqCollection* listForeignKeys(const char* compTypeName);  // never null
    tqEntityDef* retrieveComponentType(long id);
    tqEntityDef* retrieveComponentType(const char* name);
    // 1 when every attribute of group `inner` (by id) is also in group
    // `outer`; 0 when either is missing or has no attributes.
    int isContainsAttrGroup(const char* outer, const char* inner);
    // Read from the server at every call.
    short getAccessModuleStatus(long itemTypeId, long componentViewId);

    // Other definitions of the data model: a copy, or null; lists are new
    // collections of new objects held as pointer values, never null.
    TQXDOClassificationDefKYT* retrieveXdoClassification(const char* name);
    TQXDOClassificationDefKYT* retrieveXdoClassification(long id);
    TQXDOClassificationDefKYT* getXdoClassification(const char* name);
    TQXDOClassificationDefKYT* getXdoClassification(long id);
    tqCollection* listXdoClassifications();
    TQString* listXdoClassificationNames(long& count);
    long getXdoClassificationIDByName(const char* name);  // -1: none
    TQString getXdoClassificationNameByID(long id);
    TQSemanticTypeDefKYT* getSemanticType(const char* name);
    TQSemanticTypeDefKYT* getSemanticType(long code);
    TQSemanticTypeDefKYT* retrieveSemanticType(const char* name);
    TQSemanticTypeDefKYT* retrieveSemanticType(long code);
    tqCollection* listSemanticTypes();
    TQString* listSemanticTypeNames(long& count);
    TQLinkTypeDefKYT* getLinkType(const char* name);
    TQLinkTypeDefKYT* getLinkType(long code);
    TQLinkTypeDefKYT* retrieveLinkType(const char* name);
    TQLinkTypeDefKYT* retrieveLinkType(long code);
    tqCollection* listLinkTypes();
    TQString* listLinkTypeNames(long& count);
    long getLinkTypeIDByName(const char* name);  // 0: none
    TQString getLinkTypeNameByID(long code);
    // Of one component type, or of all when no name is given.
    tqCollection* listComponentTypeIndexes(const char* compTypeName);
    tqCollection* listComponentTypeIndexes();
    TQString* listComponentTypeIndexNames(const char* compTypeName, long& count);
    TQString* listComponentTypeIndexNames(long& count);
    // A component-type name the server does not know: TQUsageError 3898.
    TQComponentTypeIndexDefKYT* retrieveComponentTypeIndex(const char* indexName, const char* compTypeName);
    TQComponentTypeIndexDefKYT* getComponentTypeIndex(const char* indexName, const char* compTypeName);
    TQComponentTypeIndexDefKYT* retrieveComponentTypeIndex(const char* indexName);
    TQComponentTypeIndexDefKYT* getComponentTypeIndex(const char* indexName);
    TQString* listForeignKeyNames(const char* compTypeName, long& count);
    tqCollection* listEventTypes();
    TQString* listEventTypeNames(long& count);
    TQEventTypeDefKYT* getEventType(const char* name);
    TQEventTypeDefKYT* getEventType(long code);
    // Logged events: all, of an administration code, of a definition name,
    // or of one event id (code 0: any); never null.
    tqCollection* listEvents();
    tqCollection* listAdminEvents(short code);
    tqCollection* listEvents(const char* name);
    tqCollection* listEvents(const char* name, short code);
    tqCollection* retrieveEvent(long id);
    tqCollection* retrieveEvent(long id, short code);

    // Item-type relations (new objects; failures in their own class).
    tqCollection* listItemTypeRelations();
    tqCollection* retrieveItemTypeRelations(long sourceItemTypeId);
    TQItemTypeRelationDefKYT* retrieveItemTypeRelation(long sourceItemTypeId, long targetItemTypeId);
    void add(TQItemTypeRelationDefKYT* relation);
    void add(tqCollection* relations);
    void del(TQItemTypeRelationDefKYT* relation);
    void del(tqCollection* relations);
    void update(TQItemTypeRelationDefKYT* relation);
    void update(tqCollection* relations);
    // Auto-link rules, defined on the server only (core 303 for null); the
    // rule stays the caller's.
    void addAutoLink(TQAutoLinkDefKYT* rule);
    void updateAutoLink(TQAutoLinkDefKYT* rule);
    void deleteAutoLink(TQAutoLinkDefKYT* rule);

    // Data-model changes. Null arguments: TQUsageError core 303; a
    // definition without datastore: core 458. The refusals of system
    // definitions and every failure of the server reach the caller as
    // TQException with their number.
    void add(tqEntityDef* entityDef) override;
    void del(tqEntityDef* entityDef) override;
    void add(tqAttrDef* attr);
    void del(tqAttrDef* attr);
    void update(tqAttrDef* attr);
    long add(tqAttrGroupDef* group);
    void update(tqAttrGroupDef* group);
    long add(TQLinkTypeDefKYT* linkType);
    void del(TQLinkTypeDefKYT* linkType);
    void update(TQLinkTypeDefKYT* linkType);
    long add(TQSemanticTypeDefKYT* semanticType);
    void del(TQSemanticTypeDefKYT* semanticType);
    void update(TQSemanticTypeDefKYT* semanticType);
    void add(TQComponentTypeIndexDefKYT* index);
    void del(TQComponentTypeIndexDefKYT* index);
    // Not guarded: failures keep their class. Null: core 303.
    void addEventType(TQEventTypeDefKYT* eventType);
    void delEventType(TQEventTypeDefKYT* eventType);
    void updateEventType(TQEventTypeDefKYT* eventType);
    void writeEvent(TQEventDefKYT* event);
    long add(TQXDOClassificationDefKYT* xdoClass);
    void del(TQXDOClassificationDefKYT* xdoClass);
    void update(TQXDOClassificationDefKYT* xdoClass);
    // A new, empty group bound to this datastore, owned by the caller.
    TQComponentTypeAttrGroupDefKYT* createComponentTypeAttrGroup();
    // Text indexes and access modules of one component type. An empty
    // name: recreateTextIndexes refuses (core 303), rebuildComponentType
    // does nothing; an unknown name does nothing in both.
    void updateTextIndexes(long componentTypeId);
    void reorgTextIndexes(long componentTypeId);
    void recreateTextIndexes(long componentTypeId);
    void recreateTextIndexes(const char* compTypeName);
    void rebuildComponentType(long componentTypeId);
    void rebuildComponentType(const char* compTypeName);
    // Descriptions by language: read from the server; the keyword stays
    // the caller's.
    TQString getDescription(short keywordClass, long id, const char* language);
    void setDescription(TQNLSKeywordDefKYT* keyword);

    // 1 when the two texts are equal, case kept, after surrounding white
    // space is stripped from both.
    static int isSameName(const char* a, const char* b);

private:
    TQDatastoreDefKYT(const TQDatastoreDefKYT&) = delete;
    TQDatastoreDefKYT& operator=(const TQDatastoreDefKYT&) = delete;

    friend struct TQDatastoreDefKYTTestAccess;
    friend class PCreateUpdateDocKYT;

    void checkConnected();
    int isCached();
    // 1 as soon as an element has the object's name (isSameName), else 0.
    static int containsAttrGroupNamed(tqCollection* groups, tqAttrGroupDef* group);
    static int containsAttrNamed(tqCollection* attrs, tqAttrDef* attr);
    // A copy of the text kept under the first key equal to `name` (exact
    // bytes), or the PVector kept under `key`; a null value when there is
    // none (or the name is empty).
    static TQAny findTextByName(PKeyStringCollection* map, const char* name);
    static TQAny findVectorByKey(PKeyLongCollection* map, long key);
    // Delete every definition, attribute or attribute group the collection
    // holds; the collection itself stays.
    static void deleteCollectionObjects(tqCollection* objects);
    static void deleteAttrObjects(tqCollection* attrs);
    static void deleteAttrGroupObjects(tqCollection* groups);
    void _verifyItemType(tqEntityDef* entity);
    void _deleteEntity(tqEntityDef* entity);
    void _relations(tqCollection* relations, short action, const char* function);
    // The version control of the relation from one item type to another
    // (-1 when there is none), as retrieveItemTypeRelation finds it but
    // without copying the relations kept.
    short _relationVersionControl(long sourceItemTypeId, long targetItemTypeId);

    TQDatastoreKYT* _datastoreKYT;
    PDefinitionCacheKYT* _cache;
    PAdministrationKYT* _administration;
    PTextIndexManagersKYT* _textIndexManagers;
    PMutex* _adminMutex;
};
