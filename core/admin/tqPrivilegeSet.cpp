#include "tqPrivilegeSet.h"

#include "PThrow.h"

#define VLO_SET_NOT_AVAILABLE(operation) throwUsageError(341, "tqPrivilegeSet::" operation)

tqPrivilegeSet::tqPrivilegeSet() = default;

tqPrivilegeSet::~tqPrivilegeSet() = default;

tqCollection* tqPrivilegeSet::listPrivileges() { VLO_SET_NOT_AVAILABLE("listPrivileges"); }

TQString* tqPrivilegeSet::listPrivilegeNames(long&) { VLO_SET_NOT_AVAILABLE("listPrivilegeNames"); }

void tqPrivilegeSet::addPrivilege(tqPrivilege*) { VLO_SET_NOT_AVAILABLE("addPrivilege"); }

void tqPrivilegeSet::removePrivilege(const char*) { VLO_SET_NOT_AVAILABLE("removePrivilege"); }

void tqPrivilegeSet::addPrivilegeGroup(tqPrivilegeGroup*) { VLO_SET_NOT_AVAILABLE("addPrivilegeGroup"); }

void tqPrivilegeSet::clearCache() { VLO_SET_NOT_AVAILABLE("clearCache"); }
