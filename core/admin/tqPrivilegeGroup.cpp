/*
 * Refuses every member and cache operation with usage error 341, because this class has no member
 * list of its own.
 */
#include "tqPrivilegeGroup.h"

#include "PThrow.h"

tqPrivilegeGroup::tqPrivilegeGroup() = default;

tqPrivilegeGroup::~tqPrivilegeGroup() = default;


tqCollection* tqPrivilegeGroup::listPrivileges() { throwUsageError(341, "tqPrivilegeGroup::listPrivileges"); }

TQString* tqPrivilegeGroup::listPrivilegeNames(long&) { throwUsageError(341, "tqPrivilegeGroup::listPrivilegeNames"); }

// The argument is not looked at: even a null privilege gets 341.
void tqPrivilegeGroup::addPrivilege(tqPrivilege*) { throwUsageError(341, "tqPrivilegeGroup::addPrivilege"); }

void tqPrivilegeGroup::removePrivilege(const char*) { throwUsageError(341, "tqPrivilegeGroup::removePrivilege"); }

void tqPrivilegeGroup::clearCache() { throwUsageError(341, "tqPrivilegeGroup::clearCache"); }
