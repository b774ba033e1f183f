// The administration facade hands out the user and the authorization
// management, which live in areas above the administration; the datastore's
// area, on top of them all, makes them for it.
#include "TQAuthorizationMgmtKYT.h"
#include "TQDatastoreAdminKYT.h"
#include "TQUserMgmtKYT.h"

TQUserMgmtKYT* TQDatastoreAdminKYT::userManagement() { return _handOut<TQUserMgmtKYT>(_userMgmt); }
tqAuthorizationMgmt* TQDatastoreAdminKYT::authorizationMgmt() {
    return _handOut<TQAuthorizationMgmtKYT>(_authorizationMgmt);
}
