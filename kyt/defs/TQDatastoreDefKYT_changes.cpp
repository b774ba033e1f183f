// Changing the data model: the checks made before the definition cache
// sends a change to the server, and the guard that hands every failure on
// as a plain TQException.
#include "PDefinitionCacheKYT.h"
#include "PDefSourceKYT.h"
#include "PPlainCollectionKYT.h"
#include "PRaiseKYT.h"
#include "TQAttrDefKYT.h"
#include "TQAttrGroupDefKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQItemTypeDefKYT.h"
#include "TQItemTypeRelationDefKYT.h"
#include "TQItemTypeViewDefKYT.h"
#include "TQComponentTypeAttrGroupDefKYT.h"
#include "TQComponentTypeIndexDefKYT.h"
#include "TQEventDefKYT.h"
#include "TQEventTypeDefKYT.h"
#include "TQLinkTypeDefKYT.h"
#include "TQSemanticTypeDefKYT.h"
#include "TQXDOClassificationDefKYT.h"
#include "TQSequentialCollection.h"
#include "tqDatastore.h"
#include "tqIterator.h"

namespace {

// Runs f; a TQException of any class leaves as a plain TQException with
// this operation's site added, so callers see one class for every refusal.
template <class F>
auto guarded(const char* function, unsigned long line, F f) {
    // The return type is deduced from f, so one wrapper serves both the void changes and the
    // additions that return a long.
    try {
        return f();
    } catch (TQException& e) {
        // Copying into a TQException by value drops the derived class, so a TQUsageError raised
        // inside f arrives as a TQException. A bare rethrow would keep the derived class and break
        // the single class callers rely on. Exceptions that are not TQExceptions pass through
        // untouched.
        TQException copy(e);
        vloPrepareThrow(copy, PThrowSite{function, line});
        throw copy;
    }
}

// Callers run this ahead of guarded, so a null argument leaves as a TQUsageError with code 303 and
// not as a plain TQException. They pass their own function name and line, which makes the throw
// site point at the public method and not at this helper.
void requireArg(const void* arg, const char* text, const char* function, unsigned long line) {
    if (arg == nullptr) vloRaiseCore<TQUsageError>(303, {function, line}, text);
}

// The pointer tested here comes from the argument's own getDatastore(), so requireArg has to run
// first. Like that check it stands outside guarded, and the 458 error keeps its class.
void requireDatastore(tqDatastore* ds, const char* function, unsigned long line) {
    if (ds == nullptr) vloRaiseCore<TQUsageError>(458, {function, line}, "");
}

// A system definition (below 1000, -1 is a new one) may not be deleted.
int isSystemId(long id) { return id < 1000 && id != -1; }

// Gives null for an entity of another class, and the callers turn that into an id of -1 or into
// "not a root".
TQComponentTypeDefKYT* asComp(tqEntityDef* e) { return dynamic_cast<TQComponentTypeDefKYT*>(e); }
// The cast is tested before isRoot() is called, so an entity that is no component type counts as
// not being a root.
int isRootEntity(tqEntityDef* e) { return asComp(e) != nullptr && asComp(e)->isRoot(); }

}  // namespace

// Tests the connection before the entity, so when both are bad the caller sees 310 and not 385. It
// is called from inside guarded in add, which turns either error into a plain TQException.
void TQDatastoreDefKYT::_verifyItemType(tqEntityDef* entity) {
    tqDatastore* ds = getDatastore();
    int connected = 0;
    try {
        connected = ds != nullptr && ds->isConnected();
    } catch (...) {
        // A failure while asking for the connection state counts as not connected. The caller then
        // gets the one 310 error and not whatever isConnected() raised.
        connected = 0;
    }
    if (!connected)
        vloRaiseCore<TQUsageError>(310, "TQDatastoreDefKYT::_verifyItemType", "TQDatastoreDefKYT::_verifyItemType()");
    if (entity == nullptr)
        vloRaiseCore<TQUsageError>(385, "TQDatastoreDefKYT::_verifyItemType", "TQDatastoreDefKYT::_verifyItemType()");
}

// Entities.

void TQDatastoreDefKYT::add(tqEntityDef* entity) {
    // The null test must come first, because the next line already calls a method on the entity.
    requireArg(entity, "entityObj NULL", "TQDatastoreDefKYT::add", __LINE__);
    requireDatastore(entity->getDatastore(), "TQDatastoreDefKYT::add", __LINE__);
    guarded("TQDatastoreDefKYT::add", __LINE__, [&] {
        _verifyItemType(entity);
        // A component type on its own reaches the server with its item type.
        const short kind = entity->getType();
        // Root entities of kind 1 and all entities of kind 2 are sent. Anything else, such as a
        // component type that is not a root, returns quietly without an error and without reaching
        // the cache.
        if ((kind == 1 && isRootEntity(entity)) || kind == 2) {
            checkConnected();
            _cache->defineEntity(entity, PDefSourceKYT::ADD);
        }
    });
}

// Picks the id that fits the kind of entity, refuses system definitions, then sends the delete. It
// expects a non-null entity, which del has checked, and runs inside del's guard, so the codes
// raised here reach the caller in a plain TQException.
void TQDatastoreDefKYT::_deleteEntity(tqEntityDef* entity) {
    const short kind = entity->getType();
    const int root = isRootEntity(entity);
    long id = 0;
    if (kind == 1 && root) {
        // The static cast rests on the test above: kind 1 together with being a root is what marks
        // an item type here.
        auto* itemType = static_cast<TQItemTypeDefKYT*>(entity);
        id = itemType->getIntId();
        // With the id rule, 999 is refused with 3890 while 1000 passes. An id of -1 also passes
        // this test and goes on to the cache.
        if (isSystemId(id)) vloRaiseKYT<TQException>(3890, "TQDatastoreDefKYT::del", entity->getName());
        if (itemType->getClassification() == TQ_KYT_CLASS_DOCUMENT_PART) {
            // A part type that a relation still targets stays: nothing is
            // sent to the server.
            int inUse = 0;
            // The relations come as objects this method owns, so both the elements and the
            // collection have to be freed here.
            tqCollection* relations = listItemTypeRelations();
            PPlainCollectionKYT::forEach<TQItemTypeRelationDefKYT>(relations, [&](TQItemTypeRelationDefKYT* r) {
                // The target id is read before the relation is deleted in the next statement. The
                // walk goes on after a hit, because the remaining relations still need deleting;
                // the |= keeps an earlier hit from being lost.
                inUse |= r->getTargetItemTypeID() == id;
                delete r;
            });
            // The collection is freed before the in-use test, since raising 3888 first would leave
            // it behind.
            delete relations;
            if (inUse)
                vloRaiseKYT<TQException>(3888, "TQDatastoreDefKYT::del", ", Part item type in use");
        }
    } else if (kind == 2 && root) {
        // A view that is not a TQItemTypeViewDefKYT gets the id -1, which the system check lets
        // through.
        auto* view = dynamic_cast<TQItemTypeViewDefKYT*>(entity);
        id = view ? view->getItemTypeViewId() : -1;
        if (isSystemId(id)) vloRaiseKYT<TQException>(3890, "TQDatastoreDefKYT::del", entity->getName());
    } else if (kind == 1) {
        // This branch takes component types below the root, so the component type id is tested and
        // not the item type id used above.
        id = asComp(entity) ? asComp(entity)->getComponentTypeId() : -1;
        if (isSystemId(id)) vloRaiseKYT<TQException>(3890, "TQDatastoreDefKYT::del", entity->getName());
    } else {
        // Component-type views go with their item-type view.
        return;
    }
    // Reached after the refusals above, so a system definition or a part type in use is turned
    // down before the delete is handed to the cache.
    checkConnected();
    _cache->defineEntity(entity, PDefSourceKYT::DELETE);
}

void TQDatastoreDefKYT::del(tqEntityDef* entity) {
    requireArg(entity, "entityObj NULL", "TQDatastoreDefKYT::del", __LINE__);
    requireDatastore(entity->getDatastore(), "TQDatastoreDefKYT::del", __LINE__);
    guarded("TQDatastoreDefKYT::del", __LINE__, [&] { _deleteEntity(entity); });
}

// Takes the id according to the kind first, then applies the range rules inside the guard, so 3897
// and 3891 leave as plain TQExceptions while the null checks keep TQUsageError.
void TQDatastoreDefKYT::update(tqEntityDef* entity) {
    requireArg(entity, "entityObj NULL", "TQDatastoreDefKYT::update", __LINE__);
    requireDatastore(entity->getDatastore(), "TQDatastoreDefKYT::update", __LINE__);
    const short kind = entity->getType();
    long id = 0;
    // The cast result is tested before use; an entity of kind 1 that is no component type gets -1
    // and is refused below as not stored.
    if (kind == 1) id = asComp(entity) ? asComp(entity)->getIntId() : -1;
    else if (kind == 2) id = dynamic_cast<TQItemTypeViewDefKYT*>(entity) ? static_cast<TQItemTypeViewDefKYT*>(entity)->getItemTypeViewId() : -1;
    guarded("TQDatastoreDefKYT::update", __LINE__, [&] {
        // This test has to precede the range test: -1 is also below 200 and would otherwise be
        // reported as 3891, a system definition, and not as 3897. In the range test 199 and 305
        // are refused, while 200, 304 and 1000 pass.
        if (id == -1) vloRaiseKYT<TQUsageError>(3897, "TQDatastoreDefKYT::update", entity->getName());
        // System definitions stay as they are, the predefined types excepted.
        if (id < 1000 && (id < 200 || id > 304))
            vloRaiseKYT<TQUsageError>(3891, "TQDatastoreDefKYT::update", entity->getName());
        if (kind != 1 && kind != 2) return;
        checkConnected();
        _cache->defineEntity(entity, PDefSourceKYT::UPDATE);
    });
}

// Attributes and attribute groups.

void TQDatastoreDefKYT::add(tqAttrDef* attr) {
    requireArg(attr, "attrObj NULL", "TQDatastoreDefKYT::add", __LINE__);
    requireDatastore(attr->getDatastore(), "TQDatastoreDefKYT::add", __LINE__);
    guarded("TQDatastoreDefKYT::add", __LINE__, [&] {
        checkConnected();
        // The cache works on the KYT class, hence the cast from the general attribute type.
        _cache->defineAttr(dynamic_cast<TQAttrDefKYT*>(attr), PDefSourceKYT::ADD);
    });
}

// Attributes are judged by their group member id. One with id 999 is refused with 3880 before the
// connection is checked, and one with 1000 goes on to the cache.
void TQDatastoreDefKYT::del(tqAttrDef* attr) {
    requireArg(attr, "attrObj NULL", "TQDatastoreDefKYT::del", __LINE__);
    requireDatastore(attr->getDatastore(), "TQDatastoreDefKYT::del", __LINE__);
    guarded("TQDatastoreDefKYT::del", __LINE__, [&] {
        auto* a = dynamic_cast<TQAttrDefKYT*>(attr);
        if (isSystemId(a ? a->getGroupMemberId() : -1))
            vloRaiseKYT<TQUsageError>(3880, "TQDatastoreDefKYT::del", attr->getName());
        checkConnected();
        _cache->defineAttr(a, PDefSourceKYT::DELETE);
    });
}

void TQDatastoreDefKYT::update(tqAttrDef* attr) {
    requireArg(attr, "attrObj NULL", "TQDatastoreDefKYT::update", __LINE__);
    requireDatastore(attr->getDatastore(), "TQDatastoreDefKYT::update", __LINE__);
    guarded("TQDatastoreDefKYT::update", __LINE__, [&] {
        auto* a = dynamic_cast<TQAttrDefKYT*>(attr);
        // An attribute of another class has no group member id to go by, so it is refused with the
        // same 3884 as one that was never stored. The null test stands first to keep
        // getGroupMemberId() from being called on a failed cast. There is no system range test
        // here, unlike in the update of entities.
        if (a == nullptr || a->getGroupMemberId() == -1)
            vloRaiseKYT<TQUsageError>(3884, "TQDatastoreDefKYT::update", attr->getName());
        checkConnected();
        _cache->defineAttr(a, PDefSourceKYT::UPDATE);
    });
}

// Returns the value the cache gives for the added group; the guard passes it through unchanged.
long TQDatastoreDefKYT::add(tqAttrGroupDef* group) {
    requireArg(group, "attrGroupObj NULL", "TQDatastoreDefKYT::add", __LINE__);
    requireDatastore(group->getDatastore(), "TQDatastoreDefKYT::add", __LINE__);
    return guarded("TQDatastoreDefKYT::add", __LINE__, [&] {
        checkConnected();
        return _cache->defineAttrGroup(dynamic_cast<TQAttrGroupDefKYT*>(group), PDefSourceKYT::ADD);
    });
}

void TQDatastoreDefKYT::del(tqAttrGroupDef* group) {
    requireArg(group, "attrGroupObj NULL", "TQDatastoreDefKYT::del", __LINE__);
    // The connection is checked ahead of the guard here, so its error keeps its class and comes
    // before the system id test. In the deletes of attributes, link types and semantic types the
    // order is the other way round.
    checkConnected();
    guarded("TQDatastoreDefKYT::del", __LINE__, [&] {
        auto* g = dynamic_cast<TQAttrGroupDefKYT*>(group);
        if (isSystemId(g ? g->getID() : -1))
            vloRaiseKYT<TQUsageError>(3882, "TQDatastoreDefKYT::del", group->getName());
        // A group of another class got the id -1 above and so passed the system test; this line
        // stops it before the cache would receive a null pointer.
        if (g == nullptr) vloRaiseCore<TQUsageError>(303, "TQDatastoreDefKYT::del", "attrGroupObj NULL");
        // Groups are deleted through a cache call of their own, not through defineAttrGroup with a
        // DELETE action as attributes are through defineAttr.
        _cache->delAttrGroup(g);
    });
}

void TQDatastoreDefKYT::update(tqAttrGroupDef* group) {
    requireArg(group, "attrGroupObj NULL", "TQDatastoreDefKYT::update", __LINE__);
    requireDatastore(group->getDatastore(), "TQDatastoreDefKYT::update", __LINE__);
    guarded("TQDatastoreDefKYT::update", __LINE__, [&] {
        auto* g = dynamic_cast<TQAttrGroupDefKYT*>(group);
        // The null test short-circuits the id test, so a group of another class is reported as not
        // stored, with 3885.
        if (g == nullptr || g->getID() == -1)
            vloRaiseKYT<TQUsageError>(3885, "TQDatastoreDefKYT::update", group->getName());
        checkConnected();
        _cache->defineAttrGroup(g, PDefSourceKYT::UPDATE);
    });
}

// Link types.

long TQDatastoreDefKYT::add(TQLinkTypeDefKYT* linkType) {
    requireArg(linkType, "linkTypeObj NULL", "TQDatastoreDefKYT::add", __LINE__);
    // Link types have no datastore check of their own; the connection test inside the guard is
    // what precedes the cache call.
    return guarded("TQDatastoreDefKYT::add", __LINE__, [&] {
        checkConnected();
        return _cache->defineLinkType(linkType, PDefSourceKYT::ADD);
    });
}

void TQDatastoreDefKYT::del(TQLinkTypeDefKYT* linkType) {
    requireArg(linkType, "linkTypeObj NULL", "TQDatastoreDefKYT::del", __LINE__);
    guarded("TQDatastoreDefKYT::del", __LINE__, [&] {
        // The code plays the part of the id: 999 is refused with 3868, 1000 goes on.
        if (isSystemId(linkType->getCode()))
            vloRaiseKYT<TQUsageError>(3868, "TQDatastoreDefKYT::del", linkType->getName());
        checkConnected();
        _cache->defineLinkType(linkType, PDefSourceKYT::DELETE);
    });
}

void TQDatastoreDefKYT::update(TQLinkTypeDefKYT* linkType) {
    requireArg(linkType, "linkTypeObj NULL", "TQDatastoreDefKYT::update", __LINE__);
    guarded("TQDatastoreDefKYT::update", __LINE__, [&] {
        // A code of -1 means the link type was never stored, so there is nothing to update. System
        // link types are not refused at this point, though del refuses them.
        if (linkType->getCode() == -1)
            vloRaiseKYT<TQUsageError>(3872, "TQDatastoreDefKYT::update", linkType->getName());
        checkConnected();
        _cache->defineLinkType(linkType, PDefSourceKYT::UPDATE);
    });
}

// Semantic types.

long TQDatastoreDefKYT::add(TQSemanticTypeDefKYT* semanticType) {
    requireArg(semanticType, "semanticTypeObj NULL", "TQDatastoreDefKYT::add", __LINE__);
    // The guard hands back the cache's long result, and a failure in the connection check or in
    // the cache call leaves as a plain TQException.
    return guarded("TQDatastoreDefKYT::add", __LINE__, [&] {
        checkConnected();
        return _cache->defineSemanticType(semanticType, PDefSourceKYT::ADD);
    });
}

void TQDatastoreDefKYT::del(TQSemanticTypeDefKYT* semanticType) {
    requireArg(semanticType, "semanticTypeObj NULL", "TQDatastoreDefKYT::del", __LINE__);
    guarded("TQDatastoreDefKYT::del", __LINE__, [&] {
        // The same limit of 1000 applies to the code of a semantic type; the refusal comes before
        // the connection is looked at.
        if (isSystemId(semanticType->getCode()))
            vloRaiseKYT<TQUsageError>(3870, "TQDatastoreDefKYT::del", semanticType->getName());
        checkConnected();
        _cache->defineSemanticType(semanticType, PDefSourceKYT::DELETE);
    });
}

void TQDatastoreDefKYT::update(TQSemanticTypeDefKYT* semanticType) {
    requireArg(semanticType, "semanticTypeObj NULL", "TQDatastoreDefKYT::update", __LINE__);
    guarded("TQDatastoreDefKYT::update", __LINE__, [&] {
        // As with link types, -1 is the one code refused here, so a semantic type below 1000 may
        // be updated but not deleted.
        if (semanticType->getCode() == -1)
            vloRaiseKYT<TQUsageError>(3873, "TQDatastoreDefKYT::update", semanticType->getName());
        checkConnected();
        _cache->defineSemanticType(semanticType, PDefSourceKYT::UPDATE);
    });
}

// Component-type indexes.

void TQDatastoreDefKYT::add(TQComponentTypeIndexDefKYT* index) {
    requireArg(index, "ComponentTypeIndexObj NULL", "TQDatastoreDefKYT::add", __LINE__);
    guarded("TQDatastoreDefKYT::add", __LINE__, [&] {
        checkConnected();
        _cache->defineComponentTypeIndex(index, PDefSourceKYT::ADD);
    });
}

void TQDatastoreDefKYT::del(TQComponentTypeIndexDefKYT* index) {
    requireArg(index, "componentTypeIndexObj NULL", "TQDatastoreDefKYT::del", __LINE__);
    // Indexes go to the cache without an id test, unlike the other guarded deletes, so no system
    // range is enforced at this point.
    guarded("TQDatastoreDefKYT::del", __LINE__, [&] {
        checkConnected();
        _cache->defineComponentTypeIndex(index, PDefSourceKYT::DELETE);
    });
}

// Event types and events.

void TQDatastoreDefKYT::addEventType(TQEventTypeDefKYT* eventType) {
    // Event type changes run without the guard, so a failure of the connection check or of the
    // cache reaches the caller in its own class.
    requireArg(eventType, "aEventType NULL", "TQDatastoreDefKYT::addEventType", __LINE__);
    checkConnected();
    _cache->defineEventType(eventType, PDefSourceKYT::ADD);
}

void TQDatastoreDefKYT::delEventType(TQEventTypeDefKYT* eventType) {
    requireArg(eventType, "aEventType NULL", "TQDatastoreDefKYT::delEventType", __LINE__);
    checkConnected();
    _cache->defineEventType(eventType, PDefSourceKYT::DELETE);
}

void TQDatastoreDefKYT::updateEventType(TQEventTypeDefKYT* eventType) {
    requireArg(eventType, "aEventType NULL", "TQDatastoreDefKYT::updateEventType", __LINE__);
    checkConnected();
    _cache->defineEventType(eventType, PDefSourceKYT::UPDATE);
}

void TQDatastoreDefKYT::writeEvent(TQEventDefKYT* event) {
    checkConnected();
    _cache->writeEvent(event);
}

// XDO classifications.

long TQDatastoreDefKYT::add(TQXDOClassificationDefKYT* xdoClass) {
    requireArg(xdoClass, "xdoClassificationObj NULL", "TQDatastoreDefKYT::add", __LINE__);
    return guarded("TQDatastoreDefKYT::add", __LINE__, [&] {
        checkConnected();
        return _cache->defineXDOClass(xdoClass, PDefSourceKYT::ADD);
    });
}

void TQDatastoreDefKYT::del(TQXDOClassificationDefKYT* xdoClass) {
    requireArg(xdoClass, "xdoClassificationObj NULL", "TQDatastoreDefKYT::del", __LINE__);
    // System classifications are refused by id with 3928. The error carries no name, unlike the
    // refusals for link and semantic types.
    guarded("TQDatastoreDefKYT::del", __LINE__, [&] {
        if (isSystemId(xdoClass->getId())) vloRaiseKYT<TQUsageError>(3928, "TQDatastoreDefKYT::del");
        checkConnected();
        _cache->defineXDOClass(xdoClass, PDefSourceKYT::DELETE);
    });
}

void TQDatastoreDefKYT::update(TQXDOClassificationDefKYT* xdoClass) {
    requireArg(xdoClass, "xdoClassificationObj NULL", "TQDatastoreDefKYT::update", __LINE__);
    guarded("TQDatastoreDefKYT::update", __LINE__, [&] {
        // An id of -1 is a classification that was never stored; others, system ones included, are
        // passed on to the cache.
        if (xdoClass->getId() == -1) vloRaiseKYT<TQUsageError>(3930, "TQDatastoreDefKYT::update");
        checkConnected();
        _cache->defineXDOClass(xdoClass, PDefSourceKYT::UPDATE);
    });
}

// Creates the object for the caller, who owns it. Nothing is sent to the server and no connection
// is needed.
TQComponentTypeAttrGroupDefKYT* TQDatastoreDefKYT::createComponentTypeAttrGroup() {
    return new TQComponentTypeAttrGroupDefKYT(getDatastore());
}

// Text indexes and access modules.

void TQDatastoreDefKYT::updateTextIndexes(long componentTypeId) {
    checkConnected();
    // The three text index calls share one cache method and differ in the last argument alone: 1
    // for update, 2 for reorganise, 3 for recreate. A swapped number would run another kind of
    // maintenance without any error here.
    _cache->maintainTextIndexes(componentTypeId, 1);
}

void TQDatastoreDefKYT::reorgTextIndexes(long componentTypeId) {
    checkConnected();
    _cache->maintainTextIndexes(componentTypeId, 2);
}

void TQDatastoreDefKYT::recreateTextIndexes(long componentTypeId) {
    checkConnected();
    _cache->maintainTextIndexes(componentTypeId, 3);
}

// A null or empty name is refused with 303, whereas a name that yields no positive id ends quietly
// with nothing recreated. Callers who must know whether the name existed have to look it up
// themselves.
void TQDatastoreDefKYT::recreateTextIndexes(const char* compTypeName) {
    if (compTypeName == nullptr || *compTypeName == '\0')
        vloRaiseCore<TQUsageError>(303, "TQDatastoreDefKYT::recreateTextIndexes", "compTypeName NULL");
    const long id = retrieveID(5, compTypeName);
    // The id is a long, so this picks the overload above, which also checks the connection.
    if (id > 0) recreateTextIndexes(id);
}

void TQDatastoreDefKYT::rebuildComponentType(long componentTypeId) {
    checkConnected();
    _cache->generateAccessModule(componentTypeId);
}

void TQDatastoreDefKYT::rebuildComponentType(const char* compTypeName) {
    // An empty or null name is ignored here, while recreateTextIndexes raises an error for it.
    if (compTypeName == nullptr || *compTypeName == '\0') return;
    const long id = retrieveID(5, compTypeName);
    if (id > 0) rebuildComponentType(id);
}

TQString TQDatastoreDefKYT::getDescription(short keywordClass, long id, const char* language) {
    checkConnected();
    return _cache->retrieveDesc(keywordClass, id, language);
}

void TQDatastoreDefKYT::setDescription(TQNLSKeywordDefKYT* keyword) {
    checkConnected();
    // The action is UPDATE in each case; there is no separate call for a description that is set
    // for the first time.
    _cache->defineNLSKeyword(keyword, PDefSourceKYT::UPDATE);
}

// Item-type relations: not guarded, failures keep their class.

void TQDatastoreDefKYT::add(TQItemTypeRelationDefKYT* relation) {
    requireArg(relation, "", "TQDatastoreDefKYT::add", __LINE__);
    requireDatastore(relation->getDatastore(), "TQDatastoreDefKYT::add", __LINE__);
    checkConnected();
    _cache->defineItemTypeRelation(relation, PDefSourceKYT::ADD);
}

void TQDatastoreDefKYT::del(TQItemTypeRelationDefKYT* relation) {
    requireArg(relation, "itRelationObj NULL", "TQDatastoreDefKYT::del", __LINE__);
    requireDatastore(relation->getDatastore(), "TQDatastoreDefKYT::del", __LINE__);
    checkConnected();
    _cache->defineItemTypeRelation(relation, PDefSourceKYT::DELETE);
}

void TQDatastoreDefKYT::update(TQItemTypeRelationDefKYT* relation) {
    requireArg(relation, "itRelationObj NULL", "TQDatastoreDefKYT::update", __LINE__);
    requireDatastore(relation->getDatastore(), "TQDatastoreDefKYT::update", __LINE__);
    checkConnected();
    _cache->defineItemTypeRelation(relation, PDefSourceKYT::UPDATE);
}

void TQDatastoreDefKYT::addAutoLink(TQAutoLinkDefKYT* rule) {
    // The empty text means the 303 error for a null rule carries no detail; the throw site is what
    // tells the caller which method refused.
    requireArg(rule, "", "TQDatastoreDefKYT::addAutoLink", __LINE__);
    checkConnected();
    _cache->defineAutoLink(rule, PDefSourceKYT::ADD);
}

void TQDatastoreDefKYT::updateAutoLink(TQAutoLinkDefKYT* rule) {
    requireArg(rule, "", "TQDatastoreDefKYT::updateAutoLink", __LINE__);
    checkConnected();
    _cache->defineAutoLink(rule, PDefSourceKYT::UPDATE);
}

void TQDatastoreDefKYT::deleteAutoLink(TQAutoLinkDefKYT* rule) {
    requireArg(rule, "", "TQDatastoreDefKYT::deleteAutoLink", __LINE__);
    checkConnected();
    _cache->defineAutoLink(rule, PDefSourceKYT::DELETE);
}

// Common path of the three collection calls below. The function name is passed in so that an error
// for a null collection names the public method. The datastores of the single relations are not
// looked at here, unlike in the calls for one relation.
void TQDatastoreDefKYT::_relations(tqCollection* relations, short action, const char* function) {
    requireArg(relations, "", function, __LINE__);
    checkConnected();
    _cache->defineItemTypeRelations(relations, action);
}

// The overload for a collection sends the whole list in one cache call and does not loop over the
// single-relation add.
void TQDatastoreDefKYT::add(tqCollection* relations) { _relations(relations, PDefSourceKYT::ADD, "TQDatastoreDefKYT::add"); }
void TQDatastoreDefKYT::del(tqCollection* relations) { _relations(relations, PDefSourceKYT::DELETE, "TQDatastoreDefKYT::del"); }
void TQDatastoreDefKYT::update(tqCollection* relations) {
    _relations(relations, PDefSourceKYT::UPDATE, "TQDatastoreDefKYT::update");
}
