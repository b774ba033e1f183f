#include "tqAuthorizationMgmt.h"

#include "PThrow.h"

// The appended text may name the argument's class; the location names the
// plain operation.
#define VLO_AUTH_NOT_AVAILABLE(operation, text) \
    throwUsageError(341, "tqAuthorizationMgmt::" operation, "tqAuthorizationMgmt::" text)
#define VLO_AUTH_PLAIN(operation) VLO_AUTH_NOT_AVAILABLE(operation, operation)

tqAuthorizationMgmt::tqAuthorizationMgmt() = default;

tqAuthorizationMgmt::~tqAuthorizationMgmt() = default;

tqCollection* tqAuthorizationMgmt::listPrivilegeSets() { VLO_AUTH_PLAIN("listPrivilegeSets"); }

TQString* tqAuthorizationMgmt::listPrivilegeSetNames(long&) { VLO_AUTH_PLAIN("listPrivilegeSetNames"); }

tqPrivilegeSet* tqAuthorizationMgmt::createPrivilegeSet() { VLO_AUTH_PLAIN("createPrivilegeSet"); }

void tqAuthorizationMgmt::add(tqAccessControlList*) { VLO_AUTH_NOT_AVAILABLE("add", "add(tqAccessControlList)"); }

void tqAuthorizationMgmt::add(tqPrivilegeGroup*) { VLO_AUTH_NOT_AVAILABLE("add", "add(tqPrivilegeGroup)"); }

void tqAuthorizationMgmt::add(tqPrivilege*) { VLO_AUTH_NOT_AVAILABLE("add", "add(tqPrivilege)"); }

void tqAuthorizationMgmt::add(tqPrivilegeSet*) { VLO_AUTH_NOT_AVAILABLE("add", "add(tqPrivilegeSet)"); }

void tqAuthorizationMgmt::del(tqAccessControlList*) { VLO_AUTH_NOT_AVAILABLE("del", "del(tqAccessControlList)"); }

void tqAuthorizationMgmt::del(tqPrivilegeGroup*) { VLO_AUTH_NOT_AVAILABLE("del", "del(tqPrivilegeGroup)"); }

void tqAuthorizationMgmt::del(tqPrivilege*) { VLO_AUTH_NOT_AVAILABLE("del", "del(tqPrivilege)"); }

void tqAuthorizationMgmt::del(tqPrivilegeSet*) { VLO_AUTH_NOT_AVAILABLE("del", "del(tqPrivilegeSet)"); }

void tqAuthorizationMgmt::deletePrivilegeSet(const char*) { VLO_AUTH_PLAIN("deletePrivilegeSet"); }

void tqAuthorizationMgmt::update(tqAccessControlList*) {
    VLO_AUTH_NOT_AVAILABLE("update", "update(tqAccessControlList)");
}

void tqAuthorizationMgmt::update(tqPrivilegeGroup*) { VLO_AUTH_NOT_AVAILABLE("update", "update(tqPrivilegeGroup)"); }

void tqAuthorizationMgmt::update(tqPrivilege*) { VLO_AUTH_NOT_AVAILABLE("update", "update(tqPrivilege)"); }

void tqAuthorizationMgmt::update(tqPrivilegeSet*) { VLO_AUTH_NOT_AVAILABLE("update", "update(tqPrivilegeSet)"); }

tqPrivilegeSet* tqAuthorizationMgmt::retrievePrivilegeSet(const char*) { VLO_AUTH_PLAIN("retrievePrivilegeSet"); }

tqPrivilegeSet* tqAuthorizationMgmt::retrieveUserPrivilegeSet(const char*) {
    VLO_AUTH_PLAIN("retrieveUserPrivilegeSet");
}

tqPrivilegeSet* tqAuthorizationMgmt::retrieveUserGroupPrivilegeSet(const char*) {
    VLO_AUTH_PLAIN("retrieveUserGroupPrivilegeSet");
}

tqCollection* tqAuthorizationMgmt::listPrivileges() { VLO_AUTH_PLAIN("listPrivileges"); }

TQString* tqAuthorizationMgmt::listPrivilegeNames(long&) { VLO_AUTH_PLAIN("listPrivilegeNames"); }

tqPrivilege* tqAuthorizationMgmt::createPrivilege() { VLO_AUTH_PLAIN("createPrivilege"); }

void tqAuthorizationMgmt::deletePrivilege(const char*) { VLO_AUTH_PLAIN("deletePrivilege"); }

tqPrivilege* tqAuthorizationMgmt::retrievePrivilege(const char*) { VLO_AUTH_PLAIN("retrievePrivilege"); }

tqCollection* tqAuthorizationMgmt::listPrivilegeGroups() { VLO_AUTH_PLAIN("listPrivilegeGroups"); }

TQString* tqAuthorizationMgmt::listPrivilegeGroupNames(long&) { VLO_AUTH_PLAIN("listPrivilegeGroupNames"); }

tqPrivilegeGroup* tqAuthorizationMgmt::createPrivilegeGroup() { VLO_AUTH_PLAIN("createPrivilegeGroup"); }

void tqAuthorizationMgmt::deletePrivilegeGroup(const char*) { VLO_AUTH_PLAIN("deletePrivilegeGroup"); }

tqPrivilegeGroup* tqAuthorizationMgmt::retrievePrivilegeGroup(const char*) {
    VLO_AUTH_PLAIN("retrievePrivilegeGroup");
}

tqCollection* tqAuthorizationMgmt::listAccessControlLists() { VLO_AUTH_PLAIN("listAccessControlLists"); }

TQString* tqAuthorizationMgmt::listAccessControlListNames(long&) { VLO_AUTH_PLAIN("listAccessControlListNames"); }

tqAccessControlList* tqAuthorizationMgmt::createAccessControlList() { VLO_AUTH_PLAIN("createAccessControlList"); }

void tqAuthorizationMgmt::deleteAccessControlList(const char*) { VLO_AUTH_PLAIN("deleteAccessControlList"); }

tqAccessControlList* tqAuthorizationMgmt::retrieveAccessControlList(const char*) {
    VLO_AUTH_PLAIN("retrieveAccessControlList");
}

void tqAuthorizationMgmt::clearCache() { VLO_AUTH_PLAIN("clearCache"); }
