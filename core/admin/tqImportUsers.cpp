#include "tqImportUsers.h"

#include "PThrow.h"

#define VLO_IMPORT_NOT_AVAILABLE(operation) throwUsageError(341, "tqImportUsers::" operation)

tqImportUsers::tqImportUsers() = default;

tqImportUsers::~tqImportUsers() = default;

TQString* tqImportUsers::listUsers(long&) { VLO_IMPORT_NOT_AVAILABLE("listUsers"); }

TQString* tqImportUsers::listUserGroups(long&) { VLO_IMPORT_NOT_AVAILABLE("listUserGroups"); }

tqCollection* tqImportUsers::listUserDefs() { VLO_IMPORT_NOT_AVAILABLE("listUserDefs"); }

tqCollection* tqImportUsers::listUserGroupDefs() { VLO_IMPORT_NOT_AVAILABLE("listUserGroupDefs"); }
