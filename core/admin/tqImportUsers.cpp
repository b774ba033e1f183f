/*
 * Refuses all four list operations with usage error 341; none falls back on another, so a derived
 * exit overrides each one it needs.
 */
#include "tqImportUsers.h"

#include "PThrow.h"

tqImportUsers::tqImportUsers() = default;

tqImportUsers::~tqImportUsers() = default;

TQString* tqImportUsers::listUsers(long&) { throwUsageError(341, "tqImportUsers::listUsers"); }

TQString* tqImportUsers::listUserGroups(long&) { throwUsageError(341, "tqImportUsers::listUserGroups"); }

tqCollection* tqImportUsers::listUserDefs() { throwUsageError(341, "tqImportUsers::listUserDefs"); }

tqCollection* tqImportUsers::listUserGroupDefs() { throwUsageError(341, "tqImportUsers::listUserGroupDefs"); }
