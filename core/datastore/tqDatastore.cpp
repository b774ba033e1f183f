/*
 * Supplies the default behaviour of a datastore, where an operation either raises 341 or forwards
 * to another virtual operation. Template queries forward to the expression forms, collection
 * operations to the matching single-object form, and searchable-entity listings to the plain
 * entity listings, so a connector gains these by overriding their targets. The object itself keeps
 * only its names, its type and a service registry. That registry is created on demand and handed
 * out only while isConnected() answers non-zero.
 */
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

namespace {

// One single-object call per element, each with the same options. A failure
// stops the walk at that element; the exception travels on as it was, with
// this operation added to its locations.
template <class Call>
void _forEachObject(tqCollection* objects, const char* function, unsigned long line, Call call) {
    // A null collection counts as an empty one and returns quietly, unlike a null search template,
    // which raises an error.
    if (objects == nullptr) return;
    // Declared outside the try block so that the handler can still reach and release it.
    std::unique_ptr<tqIterator> it(objects->createIterator());
    try {
        while (it->more()) {
            // Only data objects can be stored; any other element would be
            // read as one and crash the connector, so it is refused.
            TQAny* element = it->next();
            tqDataObject* object = nullptr;
            // The type code must be tested before the cast, because value() gives an untyped
            // pointer. The cast goes to the common base first; the dynamic cast then sorts out
            // base objects that are not data objects. A null element, a different type code and a
            // failed dynamic cast all leave object null and end in the refusal below.
            if (element && element->typeCode() == TQAny::tc_dobase)
                object = dynamic_cast<tqDataObject*>(static_cast<tqDataObjectBase*>(element->value()));
            if (!object) throwUsageError(400, {function, line});
            // Nothing is undone on failure: if the third of five calls throws, the first two keep
            // their effect and the last two are not made.
            call(object);
        }
    } catch (TQException& e) {
        it.reset();
        TQExceptionBase::setThrown(1);
        // The exception is caught by reference and rethrown with a bare throw, so it keeps its own
        // class and carries the added location. An exception outside the TQException family skips
        // this handler, and the smart pointer still frees the iterator.
        e.addLocation(vloLocation({function, line}));
        throw;
    }
}

}  // namespace

// The user name starts empty, and the null registry pointer marks that serviceMgr() has not
// created one yet.
tqDatastore::tqDatastore(const char* datastoreType, const char* datastoreName)
    : _datastoreName(datastoreName), _datastoreType(datastoreType), _serviceMgr(nullptr) {}

tqDatastore::~tqDatastore() {
    // The registry made by serviceMgr() is ours; the services in it are not.
    delete _serviceMgr;
    _serviceMgr = nullptr;
}

TQAny tqDatastore::evaluate(const char*, short, const TQNVPair*) { throwUsageError(341, "tqDatastore::evaluate"); }

tqQuery* tqDatastore::createQuery(const char*, short, const TQNVPair*) {
    throwUsageError(341, "tqDatastore::createQuery");
}

void tqDatastore::connect(const char*, const char*, const char*, const char*) {
    throwUsageError(341, "tqDatastore::connect");
}

// The base destructor does not call this, and a virtual call from there could no longer reach a
// connector's override. Connectors therefore have to close their connection in their own
// destructor.
void tqDatastore::disconnect() { throwUsageError(341, "tqDatastore::disconnect"); }

void tqDatastore::getOption(long, TQAny&) { throwUsageError(341, "tqDatastore::getOption"); }

void tqDatastore::setOption(long, TQAny&) { throwUsageError(341, "tqDatastore::setOption"); }

// The search-template forms run the template's query expression through the
// expression forms, so a connector that implements those runs templates
// too. The expression is made for this one call and deleted after it, also
// when the call fails. A null template is refused with 303.
TQAny tqDatastore::evaluate(tqSearchTemplate* searchTemplate) {
    if (searchTemplate == nullptr) throwUsageError(303, "tqDatastore::evaluate", "");
    std::unique_ptr<TQCQExpr> expr(searchTemplate->createQueryExpr());
    // The argument's type selects the TQCQExpr overload, so this reaches the connector's override
    // and does not call itself.
    return evaluate(expr.get());
}

// Also the end of the template form when a connector has no expression form: the template is
// converted first, then 341 is raised here.
TQAny tqDatastore::evaluate(TQCQExpr*) { throwUsageError(341, "tqDatastore::evaluate"); }

TQAny tqDatastore::evaluate(tqQuery*) { throwUsageError(341, "tqDatastore::evaluate"); }

tqResultSetCursor* tqDatastore::execute(tqSearchTemplate* searchTemplate) {
    if (searchTemplate == nullptr) throwUsageError(303, "tqDatastore::execute", "");
    std::unique_ptr<TQCQExpr> expr(searchTemplate->createQueryExpr());
    // The expression is deleted as this returns, before the caller uses the cursor. An override of
    // the expression form must not leave the cursor holding that pointer.
    return execute(expr.get());
}

tqResultSetCursor* tqDatastore::execute(TQCQExpr*) { throwUsageError(341, "tqDatastore::execute"); }

tqResultSetCursor* tqDatastore::execute(tqQuery*) { throwUsageError(341, "tqDatastore::execute"); }

tqResultSetCursor* tqDatastore::execute(const char*, short, const TQNVPair*) {
    throwUsageError(341, "tqDatastore::execute");
}

void tqDatastore::executeWithCallback(tqSearchTemplate* searchTemplate, tqCallback* callback) {
    if (searchTemplate == nullptr)
        throwUsageError(303, "tqDatastore::executeWithCallback", "");
    std::unique_ptr<TQCQExpr> expr(searchTemplate->createQueryExpr());
    // The expression lives only until this call returns, while results may still be on their way
    // from a worker thread. An override must be finished with the expression, or have taken its
    // own copy, before it returns.
    executeWithCallback(expr.get(), callback);
}

void tqDatastore::executeWithCallback(TQCQExpr*, tqCallback*) {
    throwUsageError(341, "tqDatastore::executeWithCallback");
}

void tqDatastore::executeWithCallback(tqQuery*, tqCallback*) {
    throwUsageError(341, "tqDatastore::executeWithCallback");
}

void tqDatastore::executeWithCallback(const char*, short, const TQNVPair*, tqCallback*) {
    throwUsageError(341, "tqDatastore::executeWithCallback");
}

tqQuery* tqDatastore::createQuery(TQCQExpr*) { throwUsageError(341, "tqDatastore::createQuery"); }

// The three forms do not call one another. A connector that overrides just one leaves the other
// two, and the collection forms built on them, raising 341.
void tqDatastore::addObject(tqDataObject*, const TQNVPair*, long) { throwUsageError(341, "tqDatastore::addObject"); }

// In C++ a derived class that declares one overload hides the others of that name for calls
// through its own type; calls through tqDatastore still find all three.
void tqDatastore::addObject(tqDataObject*, long) { throwUsageError(341, "tqDatastore::addObject"); }

void tqDatastore::addObject(tqDataObject*) { throwUsageError(341, "tqDatastore::addObject"); }

void tqDatastore::addObjects(tqCollection* objects, const TQNVPair* parms, long arraySize) {
    // The same option array is handed to the call for each element, so it must stay valid for the
    // whole walk. __LINE__ is expanded here, which makes the added location point at this
    // operation and not at the shared helper.
    _forEachObject(objects, "tqDatastore::addObjects", __LINE__,
                   [&](tqDataObject* o) { addObject(o, parms, arraySize); });
}

void tqDatastore::addObjects(tqCollection* objects, long option) {
    _forEachObject(objects, "tqDatastore::addObjects", __LINE__, [&](tqDataObject* o) { addObject(o, option); });
}

void tqDatastore::addObjects(tqCollection* objects) {
    // On a connector without addObject(), an empty collection returns normally, while a collection
    // with one data object raises 341 from addObject() with addObjects added to its locations.
    _forEachObject(objects, "tqDatastore::addObjects", __LINE__, [&](tqDataObject* o) { addObject(o); });
}

void tqDatastore::deleteObject(tqDataObject*, const TQNVPair*, long) {
    throwUsageError(341, "tqDatastore::deleteObject");
}

void tqDatastore::deleteObject(tqDataObject*, long) { throwUsageError(341, "tqDatastore::deleteObject"); }

void tqDatastore::deleteObject(tqDataObject*) { throwUsageError(341, "tqDatastore::deleteObject"); }

// The walk calls deleteObject() for the elements but does not itself take them out of the
// collection, which still holds them afterwards.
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

void tqDatastore::retrieveObject(tqDataObject*, const TQNVPair*, long) {
    throwUsageError(341, "tqDatastore::retrieveObject");
}

void tqDatastore::retrieveObject(tqDataObject*, long) { throwUsageError(341, "tqDatastore::retrieveObject"); }

void tqDatastore::retrieveObject(tqDataObject*) { throwUsageError(341, "tqDatastore::retrieveObject"); }

// Nothing is returned, so what is fetched can reach the caller only through the objects already in
// the collection. After a failure, the objects before the failing one have been retrieved and the
// later ones are untouched.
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

void tqDatastore::updateObject(tqDataObject*, const TQNVPair*, long) {
    throwUsageError(341, "tqDatastore::updateObject");
}

void tqDatastore::updateObject(tqDataObject*, long) { throwUsageError(341, "tqDatastore::updateObject"); }

void tqDatastore::updateObject(tqDataObject*) { throwUsageError(341, "tqDatastore::updateObject"); }

// The loop opens no transaction of its own. A caller that needs all or nothing has to put
// startTransaction() and commit() around the call and use rollback() on failure, on a connector
// that supports them.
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

void tqDatastore::startTransaction() { throwUsageError(341, "tqDatastore::startTransaction"); }

void tqDatastore::commit() { throwUsageError(341, "tqDatastore::commit"); }

void tqDatastore::rollback() { throwUsageError(341, "tqDatastore::rollback"); }

// A connector must override this to answer non-zero once connected; with the fixed 0, serviceMgr()
// raises 310 every time.
int tqDatastore::isConnected() { return 0; }

TQString tqDatastore::datastoreName() const { return _datastoreName; }

// Set by the constructor and without a setter, so the type stays the same for the object's life,
// whereas the datastore name can be replaced through setDatastoreName().
TQString tqDatastore::datastoreType() const { return _datastoreType; }

// Empty until a derived class calls setUserName(); the base connect() records nothing.
TQString tqDatastore::userName() const { return _userName; }

TQHandle* tqDatastore::connection() { throwUsageError(341, "tqDatastore::connection"); }

TQHandle* tqDatastore::handle(const char*) { throwUsageError(341, "tqDatastore::handle"); }

tqCollection* tqDatastore::listDataSources() { throwUsageError(341, "tqDatastore::listDataSources"); }

// The length argument is left unwritten when this raises, so a caller must not read it after the
// exception. The other base name listings behave the same way.
TQString* tqDatastore::listDataSourceNames(long&) { throwUsageError(341, "tqDatastore::listDataSourceNames"); }

TQAny tqDatastore::listServers() { throwUsageError(341, "tqDatastore::listServers"); }

TQAny tqDatastore::listSchema() { throwUsageError(341, "tqDatastore::listSchema"); }

TQAny tqDatastore::listSchemaAttributes(const char*) { throwUsageError(341, "tqDatastore::listSchemaAttributes"); }

// Treats every entity as searchable. A connector where the two sets differ must override this and
// listSearchableEntityNames() together to keep the listings consistent.
tqCollection* tqDatastore::listSearchableEntities() { return listEntities(); }

tqCollection* tqDatastore::listEntities() { throwUsageError(341, "tqDatastore::listEntities"); }

TQString* tqDatastore::listEntityNames(long&) { throwUsageError(341, "tqDatastore::listEntityNames"); }

// Array and length both come from the connector's listEntityNames(), so its ownership rule applies
// here unchanged.
TQString* tqDatastore::listSearchableEntityNames(long& arraySize) { return listEntityNames(arraySize); }

tqCollection* tqDatastore::listEntityAttrs(const char*) { throwUsageError(341, "tqDatastore::listEntityAttrs"); }

TQString* tqDatastore::listEntityAttrNames(const char*, long&) {
    throwUsageError(341, "tqDatastore::listEntityAttrNames");
}

tqCollection* tqDatastore::listSearchTemplates() { throwUsageError(341, "tqDatastore::listSearchTemplates"); }

TQString* tqDatastore::listSearchTemplateNames(long&) { throwUsageError(341, "tqDatastore::listSearchTemplateNames"); }

tqDatastoreDef* tqDatastore::datastoreDef() { throwUsageError(341, "tqDatastore::datastoreDef"); }

TQString tqDatastore::registerMapping(TQNVPair*) { throwUsageError(341, "tqDatastore::registerMapping"); }

void tqDatastore::unRegisterMapping(const char*) { throwUsageError(341, "tqDatastore::unRegisterMapping"); }

TQString* tqDatastore::listMappingNames(long&) { throwUsageError(341, "tqDatastore::listMappingNames"); }

tqSchemaMapping* tqDatastore::getMapping(const char*) { throwUsageError(341, "tqDatastore::getMapping"); }

tqExtension* tqDatastore::getExtension(const char*) { throwUsageError(341, "tqDatastore::getExtension"); }

void tqDatastore::addExtension(const char*, tqExtension*) { throwUsageError(341, "tqDatastore::addExtension"); }

void tqDatastore::removeExtension(const char*) { throwUsageError(341, "tqDatastore::removeExtension"); }

TQString* tqDatastore::listExtensionNames(long&) { throwUsageError(341, "tqDatastore::listExtensionNames"); }

TQDDO* tqDatastore::createDDO(const char*, long) { throwUsageError(341, "tqDatastore::createDDO"); }

void tqDatastore::clearCache(long) {
    // Both overloads report the same location, so the extra text with the parameter list is what
    // tells this one from clearCache() without arguments.
    throwUsageError(341, "tqDatastore::clearCache", "tqDatastore::clearCache(long)");
}

void tqDatastore::clearCache() { throwUsageError(341, "tqDatastore::clearCache"); }

// Only a connected datastore has a service registry; it is made at the
// first call and kept, and the destructor deletes it.
tqServiceMgr* tqDatastore::serviceMgr() {
    // Tested on every call, not just the first. After a disconnect the registry still exists but
    // is not handed out; once isConnected() answers non-zero again, the same registry is returned
    // with its contents.
    if (!isConnected())
        vloRaiseCore<TQDatastoreError>(310, "tqDatastore::serviceMgr", "");
    if (_serviceMgr == nullptr) _serviceMgr = new TQServiceMgrImp();
    return _serviceMgr;
}

TQString* tqDatastore::listAvailableServices(long&) { throwUsageError(341, "tqDatastore::listAvailableServices"); }

int tqDatastore::setLocaleAndCodePage(char*, char*) { throwUsageError(341, "tqDatastore::setLocaleAndCodePage"); }

void tqDatastore::getLocaleAndCodePage(TQString&, TQString&) {
    throwUsageError(341, "tqDatastore::getLocaleAndCodePage");
}

// Answers 3 and not 2, although isConnected() is 0 in the base, because no check was made.
short tqDatastore::validateConnection() { return 3; }

// Changes the stored text only; it does not connect to or look up a datastore of that name.
void tqDatastore::setDatastoreName(const char* name) { _datastoreName = name; }

void tqDatastore::setUserName(const char* name) { _userName = name; }
