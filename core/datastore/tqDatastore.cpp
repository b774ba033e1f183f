#include "tqDatastore.h"

#include <memory>

#include "PThrow.h"
#include "TQAny.h"
#include "TQCQExpr.h"
#include "TQServiceMgrImp.h"
#include "tqDataObject.h"
#include "TQException.h"
#include "TQExceptionLocation.h"
#include "tqCollection.h"
#include "tqIterator.h"
#include "tqSearchTemplate.h"

// The not-available answer of an operation the connector does not override.
#define VLO_NOT_AVAILABLE(operation) throwUsageError(341, "tqDatastore::" operation)

namespace {

// One single-object call per element, each with the same options. A failure
// stops the walk at that element; the exception travels on as it was, with
// this operation added to its locations.
template <class Call>
void _forEachObject(tqCollection* objects, const char* function, unsigned long line, Call call) {
    if (objects == nullptr) return;
    std::unique_ptr<tqIterator> it(objects->createIterator());
    try {
        while (it->more()) {
            // Only data objects can be stored; any other element would be
            // read as one and crash the connector, so it is refused.
            TQAny* element = it->next();
            tqDataObject* object = nullptr;
            if (element && element->typeCode() == TQAny::tc_dobase)
                object = dynamic_cast<tqDataObject*>(static_cast<tqDataObjectBase*>(element->value()));
            if (!object) throwUsageError(400, {function, line});
            call(object);
        }
    } catch (TQException& e) {
        it.reset();
        TQExceptionBase::setThrown(1);
        e.addLocation(vloLocation({function, line}));
        throw;
    }
}

}  // namespace

tqDatastore::tqDatastore(const char* datastoreType, const char* datastoreName)
    : _datastoreName(datastoreName), _datastoreType(datastoreType), _serviceMgr(nullptr) {}

tqDatastore::~tqDatastore() {
    // The registry made by serviceMgr() is ours; the services in it are not.
    delete _serviceMgr;
    _serviceMgr = nullptr;
}

TQAny tqDatastore::evaluate(const char*, short, const TQNVPair*) { VLO_NOT_AVAILABLE("evaluate"); }

tqQuery* tqDatastore::createQuery(const char*, short, const TQNVPair*) { VLO_NOT_AVAILABLE("createQuery"); }

void tqDatastore::connect(const char*, const char*, const char*, const char*) { VLO_NOT_AVAILABLE("connect"); }

void tqDatastore::disconnect() { VLO_NOT_AVAILABLE("disconnect"); }

void tqDatastore::getOption(long, TQAny&) { VLO_NOT_AVAILABLE("getOption"); }

void tqDatastore::setOption(long, TQAny&) { VLO_NOT_AVAILABLE("setOption"); }

// The search-template forms run the template's query expression through the
// expression forms, so a connector that implements those runs templates
// too. The expression is made for this one call and deleted after it, also
// when the call fails. A null template is refused with 303.
TQAny tqDatastore::evaluate(tqSearchTemplate* searchTemplate) {
    if (searchTemplate == nullptr) throwUsageError(303, "tqDatastore::evaluate", "");
    std::unique_ptr<TQCQExpr> expr(searchTemplate->createQueryExpr());
    return evaluate(expr.get());
}

TQAny tqDatastore::evaluate(TQCQExpr*) { VLO_NOT_AVAILABLE("evaluate"); }

TQAny tqDatastore::evaluate(tqQuery*) { VLO_NOT_AVAILABLE("evaluate"); }

tqResultSetCursor* tqDatastore::execute(tqSearchTemplate* searchTemplate) {
    if (searchTemplate == nullptr) throwUsageError(303, "tqDatastore::execute", "");
    std::unique_ptr<TQCQExpr> expr(searchTemplate->createQueryExpr());
    return execute(expr.get());
}

tqResultSetCursor* tqDatastore::execute(TQCQExpr*) { VLO_NOT_AVAILABLE("execute"); }

tqResultSetCursor* tqDatastore::execute(tqQuery*) { VLO_NOT_AVAILABLE("execute"); }

tqResultSetCursor* tqDatastore::execute(const char*, short, const TQNVPair*) { VLO_NOT_AVAILABLE("execute"); }

void tqDatastore::executeWithCallback(tqSearchTemplate* searchTemplate, tqCallback* callback) {
    if (searchTemplate == nullptr)
        throwUsageError(303, "tqDatastore::executeWithCallback", "");
    std::unique_ptr<TQCQExpr> expr(searchTemplate->createQueryExpr());
    executeWithCallback(expr.get(), callback);
}

void tqDatastore::executeWithCallback(TQCQExpr*, tqCallback*) { VLO_NOT_AVAILABLE("executeWithCallback"); }

void tqDatastore::executeWithCallback(tqQuery*, tqCallback*) { VLO_NOT_AVAILABLE("executeWithCallback"); }

void tqDatastore::executeWithCallback(const char*, short, const TQNVPair*, tqCallback*) {
    VLO_NOT_AVAILABLE("executeWithCallback");
}

tqQuery* tqDatastore::createQuery(TQCQExpr*) { VLO_NOT_AVAILABLE("createQuery"); }

void tqDatastore::addObject(tqDataObject*, const TQNVPair*, long) { VLO_NOT_AVAILABLE("addObject"); }

void tqDatastore::addObject(tqDataObject*, long) { VLO_NOT_AVAILABLE("addObject"); }

void tqDatastore::addObject(tqDataObject*) { VLO_NOT_AVAILABLE("addObject"); }

void tqDatastore::addObjects(tqCollection* objects, const TQNVPair* parms, long arraySize) {
    _forEachObject(objects, "tqDatastore::addObjects", __LINE__,
                   [&](tqDataObject* o) { addObject(o, parms, arraySize); });
}

void tqDatastore::addObjects(tqCollection* objects, long option) {
    _forEachObject(objects, "tqDatastore::addObjects", __LINE__, [&](tqDataObject* o) { addObject(o, option); });
}

void tqDatastore::addObjects(tqCollection* objects) {
    _forEachObject(objects, "tqDatastore::addObjects", __LINE__, [&](tqDataObject* o) { addObject(o); });
}

void tqDatastore::deleteObject(tqDataObject*, const TQNVPair*, long) { VLO_NOT_AVAILABLE("deleteObject"); }

void tqDatastore::deleteObject(tqDataObject*, long) { VLO_NOT_AVAILABLE("deleteObject"); }

void tqDatastore::deleteObject(tqDataObject*) { VLO_NOT_AVAILABLE("deleteObject"); }

void tqDatastore::deleteObjects(tqCollection* objects, const TQNVPair* parms, long arraySize) {
    _forEachObject(objects, "tqDatastore::deleteObjects", __LINE__,
                   [&](tqDataObject* o) { deleteObject(o, parms, arraySize); });
}

void tqDatastore::deleteObjects(tqCollection* objects, long option) {
    _forEachObject(objects, "tqDatastore::deleteObjects", __LINE__,
                   [&](tqDataObject* o) { deleteObject(o, option); });
}

void tqDatastore::deleteObjects(tqCollection* objects) {
    _forEachObject(objects, "tqDatastore::deleteObjects", __LINE__, [&](tqDataObject* o) { deleteObject(o); });
}

void tqDatastore::retrieveObject(tqDataObject*, const TQNVPair*, long) { VLO_NOT_AVAILABLE("retrieveObject"); }

void tqDatastore::retrieveObject(tqDataObject*, long) { VLO_NOT_AVAILABLE("retrieveObject"); }

void tqDatastore::retrieveObject(tqDataObject*) { VLO_NOT_AVAILABLE("retrieveObject"); }

void tqDatastore::retrieveObjects(tqCollection* objects, const TQNVPair* parms, long arraySize) {
    _forEachObject(objects, "tqDatastore::retrieveObjects", __LINE__,
                   [&](tqDataObject* o) { retrieveObject(o, parms, arraySize); });
}

void tqDatastore::retrieveObjects(tqCollection* objects, long option) {
    _forEachObject(objects, "tqDatastore::retrieveObjects", __LINE__,
                   [&](tqDataObject* o) { retrieveObject(o, option); });
}

void tqDatastore::retrieveObjects(tqCollection* objects) {
    _forEachObject(objects, "tqDatastore::retrieveObjects", __LINE__,
                   [&](tqDataObject* o) { retrieveObject(o); });
}

void tqDatastore::updateObject(tqDataObject*, const TQNVPair*, long) { VLO_NOT_AVAILABLE("updateObject"); }

void tqDatastore::updateObject(tqDataObject*, long) { VLO_NOT_AVAILABLE("updateObject"); }

void tqDatastore::updateObject(tqDataObject*) { VLO_NOT_AVAILABLE("updateObject"); }

void tqDatastore::updateObjects(tqCollection* objects, const TQNVPair* parms, long arraySize) {
    _forEachObject(objects, "tqDatastore::updateObjects", __LINE__,
                   [&](tqDataObject* o) { updateObject(o, parms, arraySize); });
}

void tqDatastore::updateObjects(tqCollection* objects, long option) {
    _forEachObject(objects, "tqDatastore::updateObjects", __LINE__,
                   [&](tqDataObject* o) { updateObject(o, option); });
}

void tqDatastore::updateObjects(tqCollection* objects) {
    _forEachObject(objects, "tqDatastore::updateObjects", __LINE__, [&](tqDataObject* o) { updateObject(o); });
}

void tqDatastore::startTransaction() { VLO_NOT_AVAILABLE("startTransaction"); }

void tqDatastore::commit() { VLO_NOT_AVAILABLE("commit"); }

void tqDatastore::rollback() { VLO_NOT_AVAILABLE("rollback"); }

int tqDatastore::isConnected() { return 0; }

TQString tqDatastore::datastoreName() const { return _datastoreName; }

TQString tqDatastore::datastoreType() const { return _datastoreType; }

TQString tqDatastore::userName() const { return _userName; }

TQHandle* tqDatastore::connection() { VLO_NOT_AVAILABLE("connection"); }

TQHandle* tqDatastore::handle(const char*) { VLO_NOT_AVAILABLE("handle"); }

tqCollection* tqDatastore::listDataSources() { VLO_NOT_AVAILABLE("listDataSources"); }

TQString* tqDatastore::listDataSourceNames(long&) { VLO_NOT_AVAILABLE("listDataSourceNames"); }

TQAny tqDatastore::listServers() { VLO_NOT_AVAILABLE("listServers"); }

TQAny tqDatastore::listSchema() { VLO_NOT_AVAILABLE("listSchema"); }

TQAny tqDatastore::listSchemaAttributes(const char*) { VLO_NOT_AVAILABLE("listSchemaAttributes"); }

tqCollection* tqDatastore::listSearchableEntities() { return listEntities(); }

tqCollection* tqDatastore::listEntities() { VLO_NOT_AVAILABLE("listEntities"); }

TQString* tqDatastore::listEntityNames(long&) { VLO_NOT_AVAILABLE("listEntityNames"); }

TQString* tqDatastore::listSearchableEntityNames(long& arraySize) { return listEntityNames(arraySize); }

tqCollection* tqDatastore::listEntityAttrs(const char*) { VLO_NOT_AVAILABLE("listEntityAttrs"); }

TQString* tqDatastore::listEntityAttrNames(const char*, long&) { VLO_NOT_AVAILABLE("listEntityAttrNames"); }

tqCollection* tqDatastore::listSearchTemplates() { VLO_NOT_AVAILABLE("listSearchTemplates"); }

TQString* tqDatastore::listSearchTemplateNames(long&) { VLO_NOT_AVAILABLE("listSearchTemplateNames"); }

tqDatastoreDef* tqDatastore::datastoreDef() { VLO_NOT_AVAILABLE("datastoreDef"); }

TQString tqDatastore::registerMapping(TQNVPair*) { VLO_NOT_AVAILABLE("registerMapping"); }

void tqDatastore::unRegisterMapping(const char*) { VLO_NOT_AVAILABLE("unRegisterMapping"); }

TQString* tqDatastore::listMappingNames(long&) { VLO_NOT_AVAILABLE("listMappingNames"); }

tqSchemaMapping* tqDatastore::getMapping(const char*) { VLO_NOT_AVAILABLE("getMapping"); }

tqExtension* tqDatastore::getExtension(const char*) { VLO_NOT_AVAILABLE("getExtension"); }

void tqDatastore::addExtension(const char*, tqExtension*) { VLO_NOT_AVAILABLE("addExtension"); }

void tqDatastore::removeExtension(const char*) { VLO_NOT_AVAILABLE("removeExtension"); }

TQString* tqDatastore::listExtensionNames(long&) { VLO_NOT_AVAILABLE("listExtensionNames"); }

TQDDO* tqDatastore::createDDO(const char*, long) { VLO_NOT_AVAILABLE("createDDO"); }

void tqDatastore::clearCache(long) {
    throwUsageError(341, "tqDatastore::clearCache", "tqDatastore::clearCache(long)");
}

void tqDatastore::clearCache() { VLO_NOT_AVAILABLE("clearCache"); }

// Only a connected datastore has a service registry; it is made at the
// first call and kept, and the destructor deletes it.
tqServiceMgr* tqDatastore::serviceMgr() {
    if (!isConnected())
        vloRaiseCore<TQDatastoreError>(310, "tqDatastore::serviceMgr", "");
    if (_serviceMgr == nullptr) _serviceMgr = new TQServiceMgrImp();
    return _serviceMgr;
}

TQString* tqDatastore::listAvailableServices(long&) { VLO_NOT_AVAILABLE("listAvailableServices"); }

int tqDatastore::setLocaleAndCodePage(char*, char*) { VLO_NOT_AVAILABLE("setLocaleAndCodePage"); }

void tqDatastore::getLocaleAndCodePage(TQString&, TQString&) { VLO_NOT_AVAILABLE("getLocaleAndCodePage"); }

short tqDatastore::validateConnection() { return 3; }

void tqDatastore::setDatastoreName(const char* name) { _datastoreName = name; }

void tqDatastore::setUserName(const char* name) { _userName = name; }
