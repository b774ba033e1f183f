#include "TQDatastoreAdminKYT.h"

#include "TQUserMgmtKYT.h"

TQDatastoreAdminKYT::TQDatastoreAdminKYT(tqDatastore* ds) : _userMgmt(nullptr) { setDatastore(ds); }

TQDatastoreAdminKYT::~TQDatastoreAdminKYT() { delete _userMgmt; }

TQUserMgmtKYT* TQDatastoreAdminKYT::userManagement() {
    if (_userMgmt == nullptr) _userMgmt = new TQUserMgmtKYT(getDatastore());
    return _userMgmt;
}
