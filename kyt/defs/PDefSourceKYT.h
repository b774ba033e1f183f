#pragma once
// A reader of library-server definitions by kind, with the define actions
// (ADD, UPDATE, DELETE) that the datastore definition passes to the cache.
//
// The definition cache no longer reads through it: every definition kind
// comes from the cache's stored-procedure workers. The resource-manager
// configuration and MIME types are still read here (PDefReaderKYT); the
// definition reads stay for the sources that tests and benchmarks install
// until those readers go. The stored-procedure source installs its factory
// here; until one is installed no source is made and every read that needs
// one is refused.
#include <functional>

#include "TQString.h"
#include "vloexport.h"

class TQAttrDefKYT;
class TQAttrGroupDefKYT;
class TQAutoLinkDefKYT;
class TQComponentTypeIndexDefKYT;
class TQEventDefKYT;
class TQEventTypeDefKYT;
class TQItemTypeRelationDefKYT;
class TQLinkTypeDefKYT;
class TQMimeTypeDefKYT;
class TQNLSKeywordDefKYT;
class TQResourceMgrDefKYT;
class TQSMSCollectionDefKYT;
class TQSemanticTypeDefKYT;
class TQXDOClassificationDefKYT;
class tqCollection;
class tqDatastore;
class tqEntityDef;

class VLO_EXPORT PDefSourceKYT {
public:
    // Define actions.
    static constexpr short ADD = 1;
    static constexpr short UPDATE = 2;
    static constexpr short DELETE = 3;

    using Factory = std::function<PDefSourceKYT*(tqDatastore*)>;

    virtual ~PDefSourceKYT();

    // Reads: each returns a new collection of new definitions held as
    // pointer values (TQItemTypeDefKYT, TQItemTypeViewDefKYT,
    // TQComponentTypeDefKYT, TQAttrDefKYT, TQAttrGroupDefKYT), which the
    // caller deletes with the collection. A failing read throws; it never
    // answers an empty list for a failure.
    virtual tqCollection* readItemTypes() = 0;
    virtual tqCollection* readItemTypeViews() = 0;
    virtual tqCollection* readComponentTypes() = 0;
    virtual tqCollection* readAttrs() = 0;
    virtual tqCollection* readAttrGroups() = 0;
    // The id or name of a definition of the keyword class; -1 or the empty
    // text when there is none.
    virtual long readID(short keywordClass, const char* name) = 0;
    virtual TQString readName(short keywordClass, long id) = 0;

    // Define actions 1, 2, 3. The definition stays the caller's; ADD
    // answers the new id.
    virtual long defineAttr(TQAttrDefKYT* attr, short action) = 0;
    virtual long defineAttrGroup(TQAttrGroupDefKYT* group, short action) = 0;

    // Data-model reads and changes of the component and item types. Reads
    // answer new collections of new objects as above, here of
    // TQAttrDefKYT and TQAttrGroupDefKYT (the members of one component
    // type), TQForeignKeyDefKYT (its keys), TQItemTypeRelationDefKYT,
    // TQXDOClassificationDefKYT, TQSemanticTypeDefKYT, TQLinkTypeDefKYT and
    // TQComponentTypeIndexDefKYT (of every component type), TQEventTypeDefKYT
    // and TQEventDefKYT (the events of a definition name, of an event id,
    // or all with a null name and id -1; code 0: any). The
    // definitions passed to define... stay the caller's; ADD answers the
    // new id or code.
    virtual tqCollection* readComponentTypeAttrs(const char* compTypeName) = 0;
    virtual tqCollection* readComponentTypeAttrGroups(const char* compTypeName) = 0;
    // Every component-type view (TQComponentTypeViewDefKYT, with its
    // item-type view and parent view), and the attributes and groups of
    // one of them.
    virtual tqCollection* readComponentTypeViews() = 0;
    virtual tqCollection* readComponentTypeViewAttrs(const char* viewName) = 0;
    virtual tqCollection* readComponentTypeViewAttrGroups(const char* viewName) = 0;
    virtual tqCollection* readForeignKeys(const char* compTypeName) = 0;
    virtual tqCollection* readItemTypeRelations() = 0;
    virtual tqCollection* readXDOClasses() = 0;
    virtual tqCollection* readSemanticTypes() = 0;
    virtual tqCollection* readLinkTypes() = 0;
    virtual tqCollection* readComponentTypeIndexes() = 0;
    virtual tqCollection* readEventTypes() = 0;
    virtual tqCollection* readEvents(const char* name, long id, short code) = 0;
    virtual short readAccessModuleStatus(long itemTypeId, long componentViewId) = 0;
    // The description of a definition (keyword class, id) in a language;
    // empty when there is none.
    virtual TQString readDescription(short keywordClass, long id, const char* language) = 0;
    virtual long defineEntity(tqEntityDef* entity, short action) = 0;
    virtual long defineItemTypeRelation(TQItemTypeRelationDefKYT* relation, short action) = 0;
    virtual void defineAutoLink(TQAutoLinkDefKYT* rule, short action) = 0;
    virtual long defineLinkType(TQLinkTypeDefKYT* linkType, short action) = 0;
    virtual long defineSemanticType(TQSemanticTypeDefKYT* semanticType, short action) = 0;
    virtual long defineComponentTypeIndex(TQComponentTypeIndexDefKYT* index, short action) = 0;
    virtual long defineXDOClass(TQXDOClassificationDefKYT* xdoClass, short action) = 0;
    virtual void defineNLSKeyword(TQNLSKeywordDefKYT* keyword, short action) = 0;
    virtual void defineEventType(TQEventTypeDefKYT* eventType, short action) = 0;
    virtual void writeEvent(TQEventDefKYT* event) = 0;
    // Text indexes of a component type: 1 update, 2 reorganise, 3 re-create.
    virtual void maintainTextIndexes(long componentTypeId, short operation) = 0;
    virtual short generateAccessModule(long componentTypeId) = 0;

    // Resource-manager configuration and MIME types. Each answers a new
    // definition that the caller deletes, or null when the server has none;
    // the code look-up answers -1 then. A source that does not read them
    // refuses with TQUsageError 341.
    virtual TQResourceMgrDefKYT* readResourceMgr(short rmCode);
    virtual short readResourceMgrCode(const char* rmName);
    virtual TQSMSCollectionDefKYT* readSMSCollection(short collectionCode, short rmCode);
    virtual TQSMSCollectionDefKYT* readSMSCollection(const char* collectionName, short rmCode);
    virtual TQMimeTypeDefKYT* readMimeType(long id);
    virtual TQMimeTypeDefKYT* readMimeType(const char* mimeType);

    // The source a new cache of `datastore` reads through; the cache owns
    // it. Null when no factory is installed.
    static PDefSourceKYT* make(tqDatastore* datastore);
    // Installs the factory (an empty one removes it); caches made before
    // keep their source.
    static void install(Factory factory);
};
