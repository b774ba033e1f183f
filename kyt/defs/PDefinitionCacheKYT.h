#pragma once
// The definition cache as the datastore definition sees it: the reads and
// define calls that TQDatastoreDefKYT passes on, each answered as
// PDatastoreDefCacheKYT, the one implementation, documents it (ownership,
// readOnly and mustDelete included). The cache sits above the definitions,
// so the datastore definition holds it through this class and has it made
// by the factory the cache installs when the library loads.
#include "TQString.h"
#include "vloexport.h"

class TQAttrDefKYT;
class TQAttrGroupDefKYT;
class TQAutoLinkDefKYT;
class TQComponentTypeDefKYT;
class TQComponentTypeIndexDefKYT;
class TQComponentTypeViewDefKYT;
class TQEventDefKYT;
class TQEventTypeDefKYT;
class TQItemTypeDefKYT;
class TQItemTypeRelationDefKYT;
class TQItemTypeViewDefKYT;
class TQLinkTypeDefKYT;
class TQNLSKeywordDefKYT;
class TQNVPair;
class TQSemanticTypeDefKYT;
class TQSequentialCollection;
class TQXDOClassificationDefKYT;
class tqCollection;
class tqDatastore;
class tqEntityDef;

class VLO_EXPORT PDefinitionCacheKYT {
public:
    using Factory = PDefinitionCacheKYT* (*)(tqDatastore* datastore);

    virtual ~PDefinitionCacheKYT();

    // A new cache of the datastore, which the caller owns; TQUsageError 341
    // while no factory is installed.
    static PDefinitionCacheKYT* make(tqDatastore* datastore);
    // The factory make uses from then on.
    static void install(Factory factory);

    virtual void clear() = 0;
    // 1 when a read of the cache may write a trace line now: a caller that
    // answers repeated reads itself does so only while it is 0.
    virtual int isTraceOn() = 0;

    // Attributes and attribute groups.
    virtual TQAttrDefKYT* getAttr(const char* name) = 0;
    virtual TQAttrDefKYT* getAttr(long id) = 0;
    virtual TQAttrDefKYT* retrieveAttrInternal(const char* name, long id, int readOnly, int* mustDelete = nullptr) = 0;
    virtual tqCollection* listAttrs() = 0;
    virtual TQAttrGroupDefKYT* getAttrGroup(const char* name, int readOnly, int* mustDelete = nullptr) = 0;
    virtual TQAttrGroupDefKYT* getAttrGroup(long id, int readOnly, int* mustDelete = nullptr) = 0;
    virtual tqCollection* listAttrGroups(long option, int readOnly, int* mustDelete = nullptr) = 0;
    virtual tqCollection* listAttrsInGroup(long groupId) = 0;
    virtual void delAttrGroup(TQAttrGroupDefKYT* group) = 0;

    // NLS keyword names, codes and descriptions.
    virtual TQString retrieveName(short keywordClass, long id) = 0;
    virtual long retrieveID(short keywordClass, const char* name) = 0;
    virtual long defineNLSKeyword(TQNLSKeywordDefKYT* keyword, short action) = 0;
    virtual TQString retrieveDesc(short keywordClass, long code, const char* languageCode) = 0;

    // Events and event types.
    virtual void writeEvent(TQEventDefKYT* event) = 0;
    virtual TQSequentialCollection* listEventTypes() = 0;
    virtual TQSequentialCollection* listEvents(short maxResults) = 0;
    virtual TQSequentialCollection* listEvents(const char* itemId, short maxResults) = 0;
    virtual tqCollection* listEvents(const char* name, long id, short maxResults) = 0;

    // Link types, semantic types, XDO classifications.
    virtual tqCollection* listLinkTypes() = 0;
    virtual tqCollection* listSemanticTypes() = 0;
    virtual TQString* listSemanticTypeNames(long& count) = 0;
    virtual tqCollection* listXDOClasses() = 0;

    // Define calls: action 1 add, 2 update, 3 delete.
    virtual void defineAttr(TQAttrDefKYT* attr, short action) = 0;
    virtual long defineAttrGroup(TQAttrGroupDefKYT* group, short action) = 0;
    virtual long defineLinkType(TQLinkTypeDefKYT* linkType, short action) = 0;
    virtual long defineSemanticType(TQSemanticTypeDefKYT* semanticType, short action) = 0;
    virtual long defineXDOClass(TQXDOClassificationDefKYT* xdoClass, short action) = 0;
    virtual void defineEventType(TQEventTypeDefKYT* eventType, short action) = 0;

    // Item types and component types.
    virtual TQItemTypeDefKYT* getItemType(const char* name) = 0;
    virtual TQItemTypeDefKYT* getItemType(long id) = 0;
    virtual tqEntityDef* retrieveEntityInternal(long id, int kind, int readOnly) = 0;
    virtual tqCollection* listItemTypes() = 0;
    virtual tqCollection* listItemTypes(const TQNVPair* options, long* count) = 0;
    virtual TQString* listItemTypeNames(long filter, long& count) = 0;
    virtual TQComponentTypeDefKYT* getCompType(const char* name, int readOnly) = 0;
    virtual TQComponentTypeDefKYT* getCompType(long id, int readOnly) = 0;
    virtual tqCollection* listCompTypes() = 0;
    virtual tqCollection* listCompTypeAttrs(const char* compTypeName) = 0;
    virtual tqCollection* listCompTypeAttrGroups(const char* compTypeName) = 0;
    virtual tqCollection* listComponentTypeAttrsInGroup(const char* name) = 0;

    // Views and active views.
    virtual TQItemTypeViewDefKYT* getItemTypeView(const char* name, int readOnly) = 0;
    virtual TQItemTypeViewDefKYT* getItemTypeView(long id, int readOnly) = 0;
    virtual TQComponentTypeViewDefKYT* getCompTypeView(const char* name, int readOnly) = 0;
    virtual TQComponentTypeViewDefKYT* getCompTypeView(long id, int readOnly) = 0;
    virtual tqCollection* listItemTypeViews() = 0;
    virtual tqCollection* listItemTypeViews(long itemTypeId) = 0;
    virtual tqCollection* listItemTypeViews(const char* itemTypeName) = 0;
    virtual tqCollection* listCompTypeViews() = 0;
    virtual TQString* listItemTypeViewNames(long option, long second, long& count) = 0;
    virtual tqCollection* listChildCompTypeViews(long parentViewId) = 0;
    virtual tqCollection* listCompTypeViewAttrs(const char* viewName) = 0;
    virtual tqCollection* listCompTypeViewAttrGroups(const char* viewName) = 0;
    virtual tqCollection* listCompTypeViewAttrs(long viewId) = 0;
    virtual tqCollection* listCompTypeViewAttrGroups(long viewId) = 0;
    virtual void makeViewActive(TQItemTypeViewDefKYT* view) = 0;
    virtual TQItemTypeViewDefKYT* getActiveItemTypeView(const char* name, int readOnly) = 0;
    virtual TQComponentTypeViewDefKYT* getActiveCompTypeView(const char* name, int readOnly) = 0;
    virtual tqCollection* listActiveItemTypeViews(long filter, int readOnly) = 0;
    virtual tqCollection* listActiveCompTypeViews(long filter, int readOnly) = 0;

    // Keys, relations, indexes, access modules, text indexes, auto links.
    virtual tqCollection* listForeignKeys(const char* compTypeName) = 0;
    virtual tqCollection* listItemTypeRelations() = 0;
    virtual tqCollection* listComponentTypeIndexes(const char* compTypeName = nullptr) = 0;
    virtual short getAccessModuleStatus(long itemTypeId, long componentTypeId) = 0;
    virtual void defineAutoLink(TQAutoLinkDefKYT* rule, short action) = 0;
    virtual void defineEntity(tqEntityDef* entity, short action) = 0;
    virtual long defineComponentTypeIndex(TQComponentTypeIndexDefKYT* index, short action) = 0;
    virtual void maintainTextIndexes(long componentTypeId, short operation) = 0;
    virtual long generateAccessModule(long componentTypeId) = 0;
    virtual void defineItemTypeRelation(TQItemTypeRelationDefKYT* relation, short action) = 0;
    virtual void defineItemTypeRelations(tqCollection* relations, short action) = 0;
    // 1 with the version control of the first matching relation (-1 for
    // none) when the cached item types hold relations; 0 when only the
    // server's list can answer.
    virtual int cachedRelationVersionControl(long source, long target, short& versionControl) = 0;
    // The id of the item type of that name when the loaded definitions
    // answer it at once, with the cached definition itself in `held` when
    // the item types are loaded too (else null); -1 when only the full
    // look-up by name can answer (tracing on included).
    virtual long heldItemTypeId(const char* name, TQItemTypeDefKYT*& held) = 0;
};
