#include "tqAdminDomainsMgmt.h"

#include "PThrow.h"

// The appended texts carry parameter lists, "()" or a trailing blank; the
// location always names the plain operation.
#define VLO_DOMAINS_NOT_AVAILABLE(operation, text) \
    throwUsageError(341, "tqAdminDomainsMgmt::" operation, "tqAdminDomainsMgmt::" text)
#define VLO_DOMAINS_PLAIN(operation) VLO_DOMAINS_NOT_AVAILABLE(operation, operation)
#define VLO_DOMAINS_LIST(operation) VLO_DOMAINS_NOT_AVAILABLE(operation, operation "()")
#define VLO_DOMAINS_MEMBERS(operation) VLO_DOMAINS_NOT_AVAILABLE(operation, operation " ")

tqAdminDomainsMgmt::tqAdminDomainsMgmt() = default;

tqAdminDomainsMgmt::tqAdminDomainsMgmt(tqDatastore* datastore) : PBoundToDatastore(datastore) {}

tqAdminDomainsMgmt::~tqAdminDomainsMgmt() = default;

long tqAdminDomainsMgmt::getIDfromName(const char*) { VLO_DOMAINS_PLAIN("getIDfromName"); }

tqAdminDomainDef* tqAdminDomainsMgmt::createAdminDomain() { VLO_DOMAINS_PLAIN("createAdminDomain"); }

tqAdminDomainDef* tqAdminDomainsMgmt::retrieve(tqAdminDomainDef*) {
    VLO_DOMAINS_NOT_AVAILABLE("retrieve", "retrieve(tqAdminDomainDef* adObj)");
}

tqAdminDomainDef* tqAdminDomainsMgmt::retrieve(const char*) { VLO_DOMAINS_PLAIN("retrieve"); }

TQString* tqAdminDomainsMgmt::listAdminDomainNames(long&) { VLO_DOMAINS_LIST("listAdminDomainNames"); }

tqCollection* tqAdminDomainsMgmt::listAdminDomains() { VLO_DOMAINS_LIST("listAdminDomains"); }

void tqAdminDomainsMgmt::add(tqAdminDomainDef*) { VLO_DOMAINS_NOT_AVAILABLE("add", "add(tqAdminDomainDef* adObj) "); }

void tqAdminDomainsMgmt::del(const char*) { VLO_DOMAINS_NOT_AVAILABLE("del", "del(const char* name) "); }

void tqAdminDomainsMgmt::del(tqAdminDomainDef*) { VLO_DOMAINS_NOT_AVAILABLE("del", "del(tqAdminDomainDef* adObj) "); }

void tqAdminDomainsMgmt::update(tqAdminDomainDef*) {
    VLO_DOMAINS_NOT_AVAILABLE("update", "update(tqAdminDomainDef* adObj) ");
}

void tqAdminDomainsMgmt::addACLNames(const char*, const char**, long) { VLO_DOMAINS_MEMBERS("addACLNames"); }

void tqAdminDomainsMgmt::addGroupNames(const char*, const char**, long) { VLO_DOMAINS_MEMBERS("addGroupNames"); }

void tqAdminDomainsMgmt::addPrivSetNames(const char*, const char**, long) { VLO_DOMAINS_MEMBERS("addPrivSetNames"); }

void tqAdminDomainsMgmt::addResourceMgrNames(const char*, const char**, long) {
    VLO_DOMAINS_MEMBERS("addResourceMgrNames");
}

void tqAdminDomainsMgmt::addSMSCollectionNames(const char*, const char**, long) {
    VLO_DOMAINS_MEMBERS("addSMSCollectionNames");
}

void tqAdminDomainsMgmt::addUserNames(const char*, const char**, long) { VLO_DOMAINS_MEMBERS("addUserNames"); }

TQString* tqAdminDomainsMgmt::listACLNames(const char*, long&) { VLO_DOMAINS_LIST("listACLNames"); }

TQString* tqAdminDomainsMgmt::listGroupNames(const char*, long&) { VLO_DOMAINS_LIST("listGroupNames"); }

TQString* tqAdminDomainsMgmt::listPrivSetNames(const char*, long&) { VLO_DOMAINS_LIST("listPrivSetNames"); }

TQString* tqAdminDomainsMgmt::listResourceMgrNames(const char*, long&) { VLO_DOMAINS_LIST("listResourceMgrNames"); }

TQString* tqAdminDomainsMgmt::listSMSCollectionNames(const char*, long&) {
    VLO_DOMAINS_LIST("listSMSCollectionNames");
}

TQString* tqAdminDomainsMgmt::listUserNames(const char*, long&) { VLO_DOMAINS_LIST("listUserNames"); }

void tqAdminDomainsMgmt::removeACLNames(const char*, const char**, long) { VLO_DOMAINS_MEMBERS("removeACLNames"); }

void tqAdminDomainsMgmt::removeGroupNames(const char*, const char**, long) {
    VLO_DOMAINS_MEMBERS("removeGroupNames");
}

void tqAdminDomainsMgmt::removePrivSetNames(const char*, const char**, long) {
    VLO_DOMAINS_MEMBERS("removePrivSetNames");
}

void tqAdminDomainsMgmt::removeResourceMgrNames(const char*, const char**, long) {
    VLO_DOMAINS_MEMBERS("removeResourceMgrNames");
}

void tqAdminDomainsMgmt::removeSMSCollectionNames(const char*, const char**, long) {
    VLO_DOMAINS_MEMBERS("removeSMSCollectionNames");
}

void tqAdminDomainsMgmt::removeUserNames(const char*, const char**, long) { VLO_DOMAINS_MEMBERS("removeUserNames"); }
