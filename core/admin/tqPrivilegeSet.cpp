/*
 * Refuses every member and cache operation with usage error 341, as no members are stored here.
 */
#include "tqPrivilegeSet.h"

#include "PThrow.h"

tqPrivilegeSet::tqPrivilegeSet() = default;

tqPrivilegeSet::~tqPrivilegeSet() = default;

tqCollection* tqPrivilegeSet::listPrivileges() { throwUsageError(341, "tqPrivilegeSet::listPrivileges"); }

TQString* tqPrivilegeSet::listPrivilegeNames(long&) { throwUsageError(341, "tqPrivilegeSet::listPrivilegeNames"); }

void tqPrivilegeSet::addPrivilege(tqPrivilege*) { throwUsageError(341, "tqPrivilegeSet::addPrivilege"); }

void tqPrivilegeSet::removePrivilege(const char*) { throwUsageError(341, "tqPrivilegeSet::removePrivilege"); }

// Does not expand the group into addPrivilege calls, so a connector that overrides only
// addPrivilege still gets 341 here.
void tqPrivilegeSet::addPrivilegeGroup(tqPrivilegeGroup*) { throwUsageError(341, "tqPrivilegeSet::addPrivilegeGroup"); }

void tqPrivilegeSet::clearCache() { throwUsageError(341, "tqPrivilegeSet::clearCache"); }
