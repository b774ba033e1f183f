#include "tqUserGroupDef.h"

#include "PThrow.h"

#define VLO_USERGROUP_NOT_AVAILABLE(operation) \
    throwUsageError(341, "tqUserGroupDef::" operation)

tqUserGroupDef::tqUserGroupDef() = default;

tqUserGroupDef::~tqUserGroupDef() = default;

TQString tqUserGroupDef::datastoreType() { return _boundType(); }

void tqUserGroupDef::setDescription(const char* description) { _description = description; }

TQString tqUserGroupDef::getDescription() { return _description; }

tqCollection* tqUserGroupDef::listUsers() { VLO_USERGROUP_NOT_AVAILABLE("listUsers"); }

TQString* tqUserGroupDef::listUserNames(long&) { VLO_USERGROUP_NOT_AVAILABLE("listUserNames"); }

void tqUserGroupDef::addUser(tqUserDef*) { VLO_USERGROUP_NOT_AVAILABLE("addUser"); }

void tqUserGroupDef::removeUser(const char*) { VLO_USERGROUP_NOT_AVAILABLE("removeUser"); }

void tqUserGroupDef::clearCache() { VLO_USERGROUP_NOT_AVAILABLE("clearCache"); }
