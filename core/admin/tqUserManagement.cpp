/*
 * Refuses every user and group operation with usage error 341, passing both a location and a text
 * that identify the call. No method forwards to another, so overriding one leaves its overloads
 * and similarly named operations refusing.
 */
#include "tqUserManagement.h"

#include "PThrow.h"

// The appended text may name the argument's class; the location names the
// plain operation.
#define VLO_USERMGMT_NOT_AVAILABLE(operation, text) \
    throwUsageError(341, "tqUserManagement::" operation, "tqUserManagement::" text)

tqUserManagement::tqUserManagement() = default;

tqUserManagement::~tqUserManagement() = default;

// There is no return statement, so the body relies on throwUsageError not returning; the same
// holds for the other methods here that have a result.
tqUserDef* tqUserManagement::retrieveUserDef(const char*) {
    VLO_USERMGMT_NOT_AVAILABLE("retrieveUserDef", "retrieveUserDef");
}

// Both add overloads report the location "tqUserManagement::add"; only the text, here
// "tqUserManagement::add(tqUserGroupDef)", tells them apart. A derived class that declares just
// one overload hides the other from calls made through the derived type.
void tqUserManagement::add(tqUserGroupDef*) { VLO_USERMGMT_NOT_AVAILABLE("add", "add(tqUserGroupDef)"); }

void tqUserManagement::add(tqUserDef*) { VLO_USERMGMT_NOT_AVAILABLE("add", "add(tqUserDef)"); }

void tqUserManagement::addUser(const char*, const char*, tqProfile*) {
    VLO_USERMGMT_NOT_AVAILABLE("addUser", "addUser");
}

// Does not call the overload with a profile, so a connector supporting both forms overrides both.
void tqUserManagement::addUser(const char*, const char*) { VLO_USERMGMT_NOT_AVAILABLE("addUser", "addUser"); }

tqUserDef* tqUserManagement::createUserDef() { VLO_USERMGMT_NOT_AVAILABLE("createUserDef", "createUserDef"); }

void tqUserManagement::update(tqUserGroupDef*) { VLO_USERMGMT_NOT_AVAILABLE("update", "update(tqUserGroupDef)"); }

void tqUserManagement::update(tqUserDef*) { VLO_USERMGMT_NOT_AVAILABLE("update", "update(tqUserDef)"); }

// Neither password goes into the error text.
void tqUserManagement::changePassword(const char*, const char*, const char*) {
    VLO_USERMGMT_NOT_AVAILABLE("changePassword", "changePassword");
}

void tqUserManagement::delUser(const char*) { VLO_USERMGMT_NOT_AVAILABLE("delUser", "delUser"); }

void tqUserManagement::del(tqUserGroupDef*) { VLO_USERMGMT_NOT_AVAILABLE("del", "del(tqUserGroupDef)"); }

void tqUserManagement::del(tqUserDef*) { VLO_USERMGMT_NOT_AVAILABLE("del", "del(tqUserDef)"); }

void tqUserManagement::deleteUserDef(const char*) { VLO_USERMGMT_NOT_AVAILABLE("deleteUserDef", "deleteUserDef"); }

// Raises the error rather than returning 0, which a caller could take for "not an administrator".
int tqUserManagement::isAdminUser(const char*) { VLO_USERMGMT_NOT_AVAILABLE("isAdminUser", "isAdminUser"); }

// The count is left untouched when this throws.
TQString* tqUserManagement::listUsers(long&) { VLO_USERMGMT_NOT_AVAILABLE("listUsers", "listUsers"); }

TQString* tqUserManagement::listUserGroups(long&) { VLO_USERMGMT_NOT_AVAILABLE("listUserGroups", "listUserGroups"); }

tqCollection* tqUserManagement::listUserDefs() { VLO_USERMGMT_NOT_AVAILABLE("listUserDefs", "listUserDefs"); }

tqCollection* tqUserManagement::listUserGroupDefs() {
    VLO_USERMGMT_NOT_AVAILABLE("listUserGroupDefs", "listUserGroupDefs");
}

tqUserGroupDef* tqUserManagement::createUserGroupDef() {
    VLO_USERMGMT_NOT_AVAILABLE("createUserGroupDef", "createUserGroupDef");
}

tqUserGroupDef* tqUserManagement::retrieveUserGroupDef(const char*) {
    VLO_USERMGMT_NOT_AVAILABLE("retrieveUserGroupDef", "retrieveUserGroupDef");
}

void tqUserManagement::addUserGroup(const char*, tqProfile*) {
    VLO_USERMGMT_NOT_AVAILABLE("addUserGroup", "addUserGroup");
}

void tqUserManagement::addUserGroup(const char*) { VLO_USERMGMT_NOT_AVAILABLE("addUserGroup", "addUserGroup"); }

void tqUserManagement::delUserGroup(const char*) { VLO_USERMGMT_NOT_AVAILABLE("delUserGroup", "delUserGroup"); }

void tqUserManagement::deleteUserGroupDef(const char*) {
    VLO_USERMGMT_NOT_AVAILABLE("deleteUserGroupDef", "deleteUserGroupDef");
}

// Both parameters have the same type, so the compiler cannot catch a swapped group and user name
// in an override or a call.
void tqUserManagement::addToGroup(const char*, const char*) { VLO_USERMGMT_NOT_AVAILABLE("addToGroup", "addToGroup"); }

void tqUserManagement::removeFromGroup(const char*, const char*) {
    VLO_USERMGMT_NOT_AVAILABLE("removeFromGroup", "removeFromGroup");
}

void tqUserManagement::clearCache() { VLO_USERMGMT_NOT_AVAILABLE("clearCache", "clearCache"); }
