// The catalogued member server's catalogue work goes through the
// administration object, so it lives with the administration.
#include <memory>

#include "PThrow.h"
#include "TQDatastoreAdminFed.h"
#include "TQDatastoreDefFed.h"
#include "TQException.h"
#include "TQServerInventoryMgmtFed.h"
#include "TQServerMapDefFed.h"
#include "tqDatastore.h"
#include "doubleSingleQuotes.h"
#include "tqDatastoreDef.h"

namespace {

// Raises 458 under the calling method's name, so every catalogue operation below fails the same
// way before the datastore is touched. The cast is unchecked: the datastore must be a federated
// one, or the pointer is of the wrong type. The object is borrowed, and no caller here deletes it.
TQDatastoreAdminFed* adminOf(tqDatastore* datastore, const char* function) {
    if (datastore == nullptr) throwUsageError(458, function, "");
    return static_cast<TQDatastoreAdminFed*>(datastore->datastoreDef()->datastoreAdmin());
}

}  // namespace

TQServerMapDefFed::TQServerMapDefFed() : tqServerDef(nullptr) {}
TQServerMapDefFed::TQServerMapDefFed(tqDatastore* datastore) : tqServerDef(datastore) {}
TQServerMapDefFed::~TQServerMapDefFed() = default;

TQString TQServerMapDefFed::datastoreName() { return getName(); }

// A definition that is not being renamed answers its present name: with name "A" and no new name
// the result is "A", with new name "B" it is "B".
TQString TQServerMapDefFed::getNewServerName() { return newServerName.length() == 0 ? getName() : newServerName; }

void TQServerMapDefFed::add() { adminOf(getDatastore(), "TQServerMapDefFed::add")->addServer(this); }

// Only the name decides which server goes; the other fields of this object play no part.
void TQServerMapDefFed::del() { adminOf(getDatastore(), "TQServerMapDefFed::del")->removeServer(getName()); }

// Reads the row into a temporary definition and copies it field by field, so a field added to the
// class must be added here too. When nothing is read, the object stays as it was and the caller
// gets no sign of it.
void TQServerMapDefFed::retrieve() {
    std::unique_ptr<TQServerMapDefFed> read(adminOf(getDatastore(), "TQServerMapDefFed::retrieve")->getServer(getName()));
    if (read == nullptr) return;
    serverId = read->serverId;
    setName(read->getName());
    newServerName = read->newServerName;
    intServerType = read->intServerType;
    serverType = read->serverType;
    remoteHost = read->remoteHost;
    remotePort = read->remotePort;
    javaClass = read->javaClass;
    cppClass = read->cppClass;
    axClass = read->axClass;
    initString = read->initString;
    description = read->description;
    refreshTime = read->refreshTime;
    connectString = read->connectString;
}

tqCollection* TQServerMapDefFed::listEntities() {
    // The inventory object is made for this one call and freed on return; the collection passes to
    // the caller.
    std::unique_ptr<TQServerInventoryMgmtFed> inventory(
        adminOf(getDatastore(), "TQServerMapDefFed::listEntities")->inventoryManagement());
    return inventory->listServerEntities(getName());
}

TQString* TQServerMapDefFed::listEntityNames(long& count) {
    std::unique_ptr<TQServerInventoryMgmtFed> inventory(
        adminOf(getDatastore(), "TQServerMapDefFed::listEntityNames")->inventoryManagement());
    return inventory->listServerEntityNames(getName(), count);
}

TQString* TQServerMapDefFed::listNativeEntityNames(const char* entityName, long& count) {
    // Called only for its check: it raises 458 before the next statement dereferences the
    // datastore.
    adminOf(getDatastore(), "TQServerMapDefFed::listNativeEntityNames");
    return static_cast<TQDatastoreDefFed*>(getDatastore()->datastoreDef())
        ->listNativeEntityNames(entityName, getName(), count);
}

TQString* TQServerMapDefFed::listSearchServices(long& count) {
    return adminOf(getDatastore(), "TQServerMapDefFed::listSearchServices")->listAssocSearchServers(getName(), count);
}

void TQServerMapDefFed::setSearchServices(const char* serverName, tqServerDef& searchServer) {
    // The association is made for the server named by the argument; this object lends only its
    // datastore.
    adminOf(getDatastore(), "TQServerMapDefFed::setSearchServices")
        ->assocSearchServer(serverName, searchServer.getName());
}

// Changes the object itself and must run once only: "it's" becomes "it''s", and a second run would
// make four quotes of the two. Afterwards getName() gives the doubled name, so a later lookup
// through this object would ask for that. The name goes through its getter and setter because the
// base class holds it.
void TQServerMapDefFed::convertSQL() {
    TQString name = getName();
    doubleSingleQuotes(name);
    setName(name);
    for (TQString* text : {&newServerName, &remoteHost, &javaClass, &cppClass, &axClass, &initString, &description,
                           &connectString})
        doubleSingleQuotes(*text);
}
