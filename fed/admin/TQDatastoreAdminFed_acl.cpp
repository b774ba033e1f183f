// The administration hands out the access-control management; it is made
// by the access control, which sits above the administration and registers
// its makers as the library loads (PAccessControlFed.h). The administration
// keeps it as the authorization management it deletes.
#include "PAccessControlFed.h"
#include "TQDatastoreAdminFed.h"

namespace {
PAccessControlFed registeredAccessControl{};
}

void PAccessControlFed::install(const PAccessControlFed& registered) { registeredAccessControl = registered; }

const PAccessControlFed& PAccessControlFed::installed() { return registeredAccessControl; }

TQACLMgmtFed* TQDatastoreAdminFed::aclManagement() {
    if (_aclMgmt == nullptr) _aclMgmt = registeredAccessControl.make(getDatastore());
    return registeredAccessControl.asACL(_aclMgmt);
}

tqAuthorizationMgmt* TQDatastoreAdminFed::authorizationMgmt() {
    aclManagement();
    return _aclMgmt;
}
