#include "tqPrivilegeGroup.h"

#include "PThrow.h"

#define VLO_GROUP_NOT_AVAILABLE(operation) \
    throwUsageError(341, "tqPrivilegeGroup::" operation)

tqPrivilegeGroup::tqPrivilegeGroup() = default;

tqPrivilegeGroup::~tqPrivilegeGroup() = default;


tqCollection* tqPrivilegeGroup::listPrivileges() { VLO_GROUP_NOT_AVAILABLE("listPrivileges"); }

TQString* tqPrivilegeGroup::listPrivilegeNames(long&) { VLO_GROUP_NOT_AVAILABLE("listPrivilegeNames"); }

void tqPrivilegeGroup::addPrivilege(tqPrivilege*) { VLO_GROUP_NOT_AVAILABLE("addPrivilege"); }

void tqPrivilegeGroup::removePrivilege(const char*) { VLO_GROUP_NOT_AVAILABLE("removePrivilege"); }

void tqPrivilegeGroup::clearCache() { VLO_GROUP_NOT_AVAILABLE("clearCache"); }
