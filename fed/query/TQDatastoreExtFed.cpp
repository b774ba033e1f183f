/*
 * Puts the general extension interface over a federated datastore that it points to but does not
 * own, so the datastore must outlive its use here. The constructor and setDatastore both check the
 * datastore's type and both let null through, which is why the two changePassword forms test for
 * null themselves. The folder, check-out and privilege calls do no work and raise 341.
 */
#include "TQDatastoreExtFed.h"

#include "PThrow.h"
#include "TQDatastoreFed.h"
#include "TQException.h"
#include "tqDatastore.h"
#include "tqDatastoreAdmin.h"
#include "tqDatastoreDef.h"
#include "tqUserManagement.h"

namespace {

void checkType(tqDatastore* datastore, const char* function) {
    if (datastore != nullptr && datastore->datastoreType() != "Fed")
        vloRaiseCore<TQXDOError>(342, function, "");
}

}  // namespace

TQDatastoreExtFed::TQDatastoreExtFed() = default;

TQDatastoreExtFed::TQDatastoreExtFed(tqDatastore* datastore) : datastore(datastore) {
    // A throw here means the object never comes to exist, so no extension is left holding a
    // datastore of another type.
    checkType(datastore, "TQDatastoreExtFed::TQDatastoreExtFed");
}

TQDatastoreExtFed::~TQDatastoreExtFed() = default;

tqDatastore* TQDatastoreExtFed::getDatastore() { return datastore; }

void TQDatastoreExtFed::setDatastore(tqDatastore* d) {
    // The check comes before the assignment, so a refused datastore leaves the earlier one in
    // place.
    checkType(d, "TQDatastoreExtFed::setDatastore");
    datastore = d;
}

int TQDatastoreExtFed::isSupported(const char*) { return 0; }

TQString* TQDatastoreExtFed::listFunctions(long& count) {
    count = 1;
    // Each call makes a new array, which the caller must free with delete[].
    auto* names = new TQString[1];
    names[0] = "changePassword";
    return names;
}

void TQDatastoreExtFed::addToFolder(tqDataObject*, tqDataObject*) {
    throwUsageError(341, "TQDatastoreExtFed::addToFolder", "TQDatastoreExtFed::addToFolder()");
}
void TQDatastoreExtFed::removeFromFolder(tqDataObject*, tqDataObject*) {
    throwUsageError(341, "TQDatastoreExtFed::removeFromFolder", "TQDatastoreExtFed::removeFromFolder()");
}
int TQDatastoreExtFed::isCheckedOut(tqDataObject*) {
    throwUsageError(341, "TQDatastoreExtFed::isCheckedOut", "TQDatastoreExtFed::isCheckedOut()");
}
TQString TQDatastoreExtFed::checkedOutUserid(tqDataObject*) {
    throwUsageError(341, "TQDatastoreExtFed::checkedOutUserid", "TQDatastoreExtFed::checkedOutUserid()");
}
void TQDatastoreExtFed::unlockCheckedOut(tqDataObject*) {
    throwUsageError(341, "TQDatastoreExtFed::unlockCheckedOut", "TQDatastoreExtFed::unlockCheckedOut()");
}
void TQDatastoreExtFed::checkOut(tqDataObject*) {
    throwUsageError(341, "TQDatastoreExtFed::checkOut", "TQDatastoreExtFed::checkOut()");
}
void TQDatastoreExtFed::checkIn(tqDataObject*) {
    throwUsageError(341, "TQDatastoreExtFed::checkIn", "TQDatastoreExtFed::checkIn()");
}
TQCommonPrivilege* TQDatastoreExtFed::getCommonPrivilege() {
    throwUsageError(341, "TQDatastoreExtFed::getCommonPrivilege", "TQDatastoreExtFed::getCommonPrivilege()");
}

// The user management proves the old password before it changes anything.
void TQDatastoreExtFed::changePassword(const char* userId, const char* oldPassword, const char* newPassword) {
    static const char* const FUNCTION = "TQDatastoreExtFed::changePassword";
    if (datastore == nullptr) vloRaiseCore<TQXDOError>(458, FUNCTION, "");
    datastore->datastoreDef()->datastoreAdmin()->userManagement()->changePassword(userId, oldPassword, newPassword);
}

// serverName picks a member server, whereas the form with three arguments goes to the federation's
// own user management.
void TQDatastoreExtFed::changePassword(const char* serverName, const char* userId, const char* password,
                                       const char* newPassword) {
    static const char* const FUNCTION = "TQDatastoreExtFed::changePassword";
    if (datastore == nullptr) vloRaiseCore<TQXDOError>(458, FUNCTION, "");
    // static_cast checks nothing at run time; it relies on checkType having let in only datastores
    // of type "Fed", the name TQDatastoreFed gives its base class.
    static_cast<TQDatastoreFed*>(datastore)->changePassword(serverName, userId, password, newPassword);
}
