#include "tqPrivilegeGroup.h"

#include "PThrow.h"

#define VLO_GROUP_NOT_AVAILABLE(operation) \
    throwUsageError(341, "tqPrivilegeGroup::" operation)

tqPrivilegeGroup::tqPrivilegeGroup() : _datastore(nullptr) {}

tqPrivilegeGroup::~tqPrivilegeGroup() = default;

tqDatastore* tqPrivilegeGroup::getDatastore() { return _datastore; }

void tqPrivilegeGroup::setDatastore(tqDatastore* datastore) { _datastore = datastore; }

TQString tqPrivilegeGroup::getName() { return _name; }

void tqPrivilegeGroup::setName(const char* name) { _name = name; }

TQString tqPrivilegeGroup::getDescription() { return _description; }

void tqPrivilegeGroup::setDescription(const char* description) { _description = description; }

tqCollection* tqPrivilegeGroup::listPrivileges() { VLO_GROUP_NOT_AVAILABLE("listPrivileges"); }

TQString* tqPrivilegeGroup::listPrivilegeNames(long&) { VLO_GROUP_NOT_AVAILABLE("listPrivilegeNames"); }

void tqPrivilegeGroup::addPrivilege(tqPrivilege*) { VLO_GROUP_NOT_AVAILABLE("addPrivilege"); }

void tqPrivilegeGroup::removePrivilege(const char*) { VLO_GROUP_NOT_AVAILABLE("removePrivilege"); }

void tqPrivilegeGroup::clearCache() { VLO_GROUP_NOT_AVAILABLE("clearCache"); }
