/*
 * Passes each operation on a group's privileges to the shared holder base, giving it the method's
 * own name and, for listing, the administration call to use.
 */
#include "TQPrivilegeGroupKYT.h"

#include "PPrivilegeOwnerKYT.h"
#include "TQAuthorizationMgmtKYT.h"

TQPrivilegeGroupKYT::TQPrivilegeGroupKYT() = default;

// Delegates first, so every member is initialised before setDatastore runs.
TQPrivilegeGroupKYT::TQPrivilegeGroupKYT(tqDatastore* ds) : TQPrivilegeGroupKYT() { setDatastore(ds); }

TQPrivilegeGroupKYT::TQPrivilegeGroupKYT(const TQPrivilegeGroupKYT& other) = default;

TQPrivilegeGroupKYT::~TQPrivilegeGroupKYT() = default;

tqCollection* TQPrivilegeGroupKYT::listPrivileges() {
    // listPrivInGroup is overloaded; the parameter type of _listHeld picks which one is meant.
    return _listHeld(&TQAuthorizationMgmtKYT::listPrivInGroup, "TQPrivilegeGroupKYT::listPrivileges");
}
void TQPrivilegeGroupKYT::addPrivilege(tqPrivilege* p) { _addHeld(p, 3766, "TQPrivilegeGroupKYT::addPrivilege"); }
void TQPrivilegeGroupKYT::removePrivilege(const char* name) { _removeNamed(name, "TQPrivilegeGroupKYT::removePrivilege"); }
void TQPrivilegeGroupKYT::removePrivilege(long code) { _removeCoded(code, "TQPrivilegeGroupKYT::removePrivilege"); }

int TQPrivilegeGroupKYT::isNameChanged() { return getName() != _oldName ? 1 : 0; }
