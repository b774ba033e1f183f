/*
 * Adds, removes, lists and updates server types by passing each call to the datastore's
 * administration object. The definition class can be filled first and given its datastore later,
 * since it fetches the administration object when first needed. The management class takes it only
 * in its constructor, so one made without a datastore raises 458 on every operation.
 */
#include "TQServerTypeDefFed.h"

#include <memory>

#include "PThrow.h"
#include "TQAny.h"
#include "TQDatastoreAdminFed.h"
#include "TQSequentialCollection.h"
#include "doubleSingleQuotes.h"
#include "tqDatastore.h"
#include "tqDatastoreDef.h"

namespace {

// The caller must have ruled out a null datastore. The cast is unchecked and needs a federated
// one.
TQDatastoreAdminFed* adminOf(tqDatastore* datastore) {
    return static_cast<TQDatastoreAdminFed*>(datastore->datastoreDef()->datastoreAdmin());
}

}  // namespace

TQServerTypeDefFed::TQServerTypeDefFed(tqDatastore* datastore) : _datastore(datastore) {
    if (datastore != nullptr) _admin = adminOf(datastore);
}

// The test is on the datastore, not on the administration object: after setDatastore(nullptr) this
// raises 458 even if an administration object was taken earlier.
TQDatastoreAdminFed* TQServerTypeDefFed::adminFor(const char* function) {
    if (_datastore == nullptr) throwUsageError(458, function, "");
    if (_admin == nullptr) _admin = adminOf(_datastore);
    return _admin;
}

void TQServerTypeDefFed::add() { adminFor("TQServerTypeDefFed::add")->addServerType(this); }

// The type name alone selects what is removed; the number and the class names are not looked at.
void TQServerTypeDefFed::del() { adminFor("TQServerTypeDefFed::del")->removeServerType(_datasttype); }

// Run it once only, since a second run doubles the quotes again: "it's", "it''s", "it''''s".
void TQServerTypeDefFed::convertSQL() {
    for (TQString* text : {&_description, &_datasttype, &_javaClass, &_cppClass, &_axClass, &_guiClass})
        doubleSingleQuotes(*text);
}

TQServerTypeMgmtImpFed::TQServerTypeMgmtImpFed(tqDatastore* datastore) : _datastore(datastore) {
    if (datastore != nullptr) _admin = adminOf(datastore);
}

// Made without a datastore there is no administration to ask.
TQDatastoreAdminFed* TQServerTypeMgmtImpFed::_adminFor(const char* function) {
    if (_admin == nullptr) throwUsageError(458, function, "");
    return _admin;
}

TQString* TQServerTypeMgmtImpFed::list(long& count) {
    return _adminFor("TQServerTypeMgmtImpFed::list")->listServerTypeNames(count);
}

tqCollection* TQServerTypeMgmtImpFed::listServerTypes() {
    // The names are read whole before `get` runs its own statements and
    // commits, which would end a cursor still open over the table.
    long count = 0;
    std::unique_ptr<TQString[]> names(list(count));
    // Owned here until release(), so the collection is freed if a get raises midway.
    auto collection = std::make_unique<TQSequentialCollection>();
    for (long i = 0; i < count; ++i)
        collection->addElement(TQAny(static_cast<void*>(get(names[i]))));
    return collection.release();
}

void TQServerTypeMgmtImpFed::add(TQServerTypeDefFed& def) {
    _adminFor("TQServerTypeMgmtImpFed::add")->addServerType(&def);
}
TQServerTypeDefFed* TQServerTypeMgmtImpFed::get(const char* typeName) {
    return _adminFor("TQServerTypeMgmtImpFed::get")->getServerType(typeName);
}
void TQServerTypeMgmtImpFed::update(TQServerTypeDefFed& def) {
    _adminFor("TQServerTypeMgmtImpFed::update")->updateServerType(&def);
}
void TQServerTypeMgmtImpFed::remove(const char* typeName) {
    _adminFor("TQServerTypeMgmtImpFed::remove")->removeServerType(typeName);
}
