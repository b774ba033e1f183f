/*
 * Keeps the group's description in memory, takes the type from the bound datastore, and refuses
 * member and cache operations with usage error 341.
 */
#include "tqUserGroupDef.h"

#include "PThrow.h"

tqUserGroupDef::tqUserGroupDef() = default;

tqUserGroupDef::~tqUserGroupDef() = default;

TQString tqUserGroupDef::datastoreType() { return _boundType(); }

void tqUserGroupDef::setDescription(const char* description) { _description = description; }

TQString tqUserGroupDef::getDescription() { return _description; }

tqCollection* tqUserGroupDef::listUsers() { throwUsageError(341, "tqUserGroupDef::listUsers"); }

// Throws before the count is written, so a caller that catches the error must not rely on it.
TQString* tqUserGroupDef::listUserNames(long&) { throwUsageError(341, "tqUserGroupDef::listUserNames"); }

void tqUserGroupDef::addUser(tqUserDef*) { throwUsageError(341, "tqUserGroupDef::addUser"); }

void tqUserGroupDef::removeUser(const char*) { throwUsageError(341, "tqUserGroupDef::removeUser"); }

void tqUserGroupDef::clearCache() { throwUsageError(341, "tqUserGroupDef::clearCache"); }
