// The administration hands out the access-control management; it is made
// here, with the access control, which sits above the administration. The
// administration keeps it as the authorization management it deletes.
#include "TQACLMgmtFed.h"
#include "TQDatastoreAdminFed.h"

TQACLMgmtFed* TQDatastoreAdminFed::aclManagement() {
    if (_aclMgmt == nullptr) _aclMgmt = new TQACLMgmtFed(getDatastore());
    return static_cast<TQACLMgmtFed*>(_aclMgmt);
}

tqAuthorizationMgmt* TQDatastoreAdminFed::authorizationMgmt() { return aclManagement(); }
