#include "tqAdminDomainDef.h"

#include "PThrow.h"

// The appended text is not always the plain name; the location always is.
#define VLO_DOMAIN_NOT_AVAILABLE(operation, text) \
    throwUsageError(341, "tqAdminDomainDef::" operation, "tqAdminDomainDef::" text)
#define VLO_DOMAIN_PLAIN(operation) VLO_DOMAIN_NOT_AVAILABLE(operation, operation)

tqAdminDomainDef::tqAdminDomainDef() : tqAdminDomainDef(nullptr) {}

tqAdminDomainDef::tqAdminDomainDef(tqDatastore* datastore) : _datastore(datastore), _id(-1) {}

tqAdminDomainDef::~tqAdminDomainDef() = default;

tqDatastore* tqAdminDomainDef::getDatastore() { return _datastore; }

void tqAdminDomainDef::setDatastore(tqDatastore* datastore) { _datastore = datastore; }

void tqAdminDomainDef::setName(const char* name) { _name = name; }

TQString tqAdminDomainDef::getName() { return _name; }

void tqAdminDomainDef::setDescription(const char* description) { _description = description; }

TQString tqAdminDomainDef::getDescription() { return _description; }

void tqAdminDomainDef::setID(long id) { _id = id; }

long tqAdminDomainDef::getID() { return _id; }

void tqAdminDomainDef::setNLSLanguage(const char* language) { _nlsLanguage = language; }

TQString tqAdminDomainDef::getNLSLanguage() { return _nlsLanguage; }

TQString* tqAdminDomainDef::getUserNames(long&) { VLO_DOMAIN_PLAIN("getUserNames"); }

void tqAdminDomainDef::setUserNames(const char**, long) { VLO_DOMAIN_PLAIN("setUserNames"); }

TQString* tqAdminDomainDef::getUserGroupNames(long&) { VLO_DOMAIN_PLAIN("getUserGroupNames"); }

void tqAdminDomainDef::setUserGroupNames(const char**, long) { VLO_DOMAIN_PLAIN("setUserGroupNames"); }

TQString* tqAdminDomainDef::getPrivSetNames(long&) { VLO_DOMAIN_PLAIN("getPrivSetNames"); }

void tqAdminDomainDef::setPrivSetNames(const char**, long) { VLO_DOMAIN_PLAIN("setPrivSetNames"); }

TQString* tqAdminDomainDef::getACLNames(long&) { VLO_DOMAIN_PLAIN("getACLNames"); }

void tqAdminDomainDef::setACLNames(const char**, long) { VLO_DOMAIN_PLAIN("setACLNames"); }

TQString* tqAdminDomainDef::getResourceMgrNames(long&) {
    VLO_DOMAIN_NOT_AVAILABLE("getResourceMgrNames", "getResourceMgrNames() ");
}

void tqAdminDomainDef::setResourceMgrNames(const char**, long) { VLO_DOMAIN_PLAIN("setResourceMgrNames"); }

TQString* tqAdminDomainDef::getSMSCollectionNames(long&) {
    VLO_DOMAIN_NOT_AVAILABLE("getSMSCollectionNames", "getSMSCollectionNames()");
}

void tqAdminDomainDef::setSMSCollectionNames(const char**, long) { VLO_DOMAIN_PLAIN("setSMSCollectionNames"); }
