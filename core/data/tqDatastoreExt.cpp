/*
 * Supplies the answers of a datastore extension for whatever its connector does not override. The
 * queries isSupported and listFunctions report nothing, while the operations go through one macro
 * that raises usage error 341. The only state is the datastore pointer, which is stored and handed
 * back but not otherwise used here. A connector overrides the operations it offers together with
 * isSupported and listFunctions, so that what it announces matches what it does.
 */
#include "tqDatastoreExt.h"

#include "PThrow.h"

// The not-available answer: `text` is appended to the catalogue text, the
// location names the plain operation.
#define VLO_EXT_NOT_AVAILABLE(operation, text) \
    throwUsageError(341, "tqDatastoreExt::" operation, "tqDatastoreExt::" text)

// Starts unbound: getDatastore returns null until setDatastore is called.
tqDatastoreExt::tqDatastoreExt() : _datastore(nullptr) {}

tqDatastoreExt::~tqDatastoreExt() = default;

tqDatastore* tqDatastoreExt::getDatastore() { return _datastore; }

void tqDatastoreExt::setDatastore(tqDatastore* datastore) { _datastore = datastore; }

// The name is not read, so a null or unknown name also gets 0.
int tqDatastoreExt::isSupported(const char*) { return 0; }

// The count stays as the caller had it, so test the returned pointer before using the count.
TQString* tqDatastoreExt::listFunctions(long&) { return nullptr; }

void tqDatastoreExt::addToFolder(tqDataObject*, tqDataObject*) {
    VLO_EXT_NOT_AVAILABLE("addToFolder", "addToFolder");
}

void tqDatastoreExt::removeFromFolder(tqDataObject*, tqDataObject*) {
    VLO_EXT_NOT_AVAILABLE("removeFromFolder", "removeFromFolder");
}

void tqDatastoreExt::addChild(tqDataObject*, tqDataObject*) { VLO_EXT_NOT_AVAILABLE("addChild", "addChild"); }

void tqDatastoreExt::removeChild(tqDataObject*, tqDataObject*) {
    VLO_EXT_NOT_AVAILABLE("removeChild", "removeChild");
}

void tqDatastoreExt::addLink(TQLink*) { VLO_EXT_NOT_AVAILABLE("addLink", "addLink"); }

void tqDatastoreExt::removeLink(TQLink*) { VLO_EXT_NOT_AVAILABLE("removeLink", "removeLink"); }

void tqDatastoreExt::removeLinks(tqCollection*) { VLO_EXT_NOT_AVAILABLE("removeLinks", "removeLinks"); }

// No return statement follows, here or in the other operations with a result: the raise is the way
// out.
int tqDatastoreExt::isCheckedOut(tqDataObject*) { VLO_EXT_NOT_AVAILABLE("isCheckedOut", "isCheckedOut"); }

TQString tqDatastoreExt::checkedOutUserid(tqDataObject*) {
    VLO_EXT_NOT_AVAILABLE("checkedOutUserid", "checkedOutUserid");
}

void tqDatastoreExt::unlockCheckedOut(tqDataObject*) {
    VLO_EXT_NOT_AVAILABLE("unlockCheckedOut", "unlockCheckedOut");
}

void tqDatastoreExt::checkOut(tqDataObject*) { VLO_EXT_NOT_AVAILABLE("checkOut", "checkOut"); }

void tqDatastoreExt::checkIn(tqDataObject*) { VLO_EXT_NOT_AVAILABLE("checkIn", "checkIn"); }

// Both overloads report the same location; the parameter type in the appended text tells them
// apart.
TQCommonPrivilege* tqDatastoreExt::getCommonPrivilege(tqDataObject*) {
    VLO_EXT_NOT_AVAILABLE("getCommonPrivilege", "getCommonPrivilege(tqDataObject)");
}

TQCommonPrivilege* tqDatastoreExt::getCommonPrivilege() {
    VLO_EXT_NOT_AVAILABLE("getCommonPrivilege", "getCommonPrivilege");
}

TQCommonPrivilege* tqDatastoreExt::getCommonItemPrivilege(tqDataObject*) {
    VLO_EXT_NOT_AVAILABLE("getCommonItemPrivilege", "getCommonItemPrivilege(tqDataObject)");
}

tqXDO* tqDatastoreExt::retrieveFormOverlay(const char*) {
    VLO_EXT_NOT_AVAILABLE("retrieveFormOverlay", "retrieveFormOverlay");
}

// The appended text carries the parameter types to set this form apart from the one that takes a
// target name.
void tqDatastoreExt::moveObject(tqDataObject*, tqDataObject*, long) {
    VLO_EXT_NOT_AVAILABLE("moveObject", "moveObject(tqDataObject,tqDataObject,long)");
}

void tqDatastoreExt::moveObject(tqDataObject*, const char*) { VLO_EXT_NOT_AVAILABLE("moveObject", "moveObject"); }

void tqDatastoreExt::changePassword(const char*, const char*, const char*) {
    VLO_EXT_NOT_AVAILABLE("changePassword", "changePassword");
}

void tqDatastoreExt::addPart(tqDataObject*, tqXDO*) { VLO_EXT_NOT_AVAILABLE("addPart", "addPart"); }

void tqDatastoreExt::removePart(tqDataObject*, tqXDO*) { VLO_EXT_NOT_AVAILABLE("removePart", "removePart"); }
