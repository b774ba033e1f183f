#include "TQDatastoreAdminKYT.h"

#include "PLogManagerKYT.h"
#include "TQAuthorizationMgmtKYT.h"
#include "TQConfigurationMgmtKYT.h"
#include "TQEventMgmtKYT.h"
#include "TQMimeTypeMgmtKYT.h"
#include "TQUserMgmtKYT.h"

namespace {
// Made once under the facade's lock; a constructor that raises leaves the
// slot empty, so that a later call tries again.
template <class T>
T* handOut(std::mutex& lock, T*& slot, tqDatastore* ds) {
    std::lock_guard<std::mutex> guard(lock);
    if (slot == nullptr) slot = new T(ds);
    return slot;
}
}  // namespace

TQDatastoreAdminKYT::TQDatastoreAdminKYT(tqDatastore* ds)
    : _ds(nullptr), _userMgmt(nullptr), _authorizationMgmt(nullptr), _configurationMgmt(nullptr),
      _eventMgmt(nullptr), _mimeTypeMgmt(nullptr), _logger(nullptr) {
    setDatastore(ds);
}

TQDatastoreAdminKYT::~TQDatastoreAdminKYT() {
    delete _userMgmt;
    delete _configurationMgmt;
    delete _authorizationMgmt;
    delete _eventMgmt;
    delete _mimeTypeMgmt;
    PLogManagerKYT::releaseLogManager(_logger);
}

tqDatastore* TQDatastoreAdminKYT::getDatastore() { return _ds; }

void TQDatastoreAdminKYT::setDatastore(tqDatastore* ds) {
    if (ds == _ds && _logger != nullptr) return;
    _ds = ds;
    PLogManagerKYT::releaseLogManager(_logger);
    _logger = PLogManagerKYT::makeLogManager("TQDatastoreAdminKYT", ds);
    tqDatastoreAdmin::setDatastore(ds);
}

TQUserMgmtKYT* TQDatastoreAdminKYT::userManagement() { return handOut(_makeLock, _userMgmt, _ds); }
tqAuthorizationMgmt* TQDatastoreAdminKYT::authorizationMgmt() { return handOut(_makeLock, _authorizationMgmt, _ds); }
tqConfigurationMgmt* TQDatastoreAdminKYT::configurationManagement() {
    return handOut(_makeLock, _configurationMgmt, _ds);
}
TQEventMgmtKYT* TQDatastoreAdminKYT::eventManagement() { return handOut(_makeLock, _eventMgmt, _ds); }
TQMimeTypeMgmtKYT* TQDatastoreAdminKYT::mimeTypeMgmt() { return handOut(_makeLock, _mimeTypeMgmt, _ds); }

void TQDatastoreAdminKYT::clearCache() {}
