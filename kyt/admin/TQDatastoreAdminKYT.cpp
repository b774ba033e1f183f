#include "TQDatastoreAdminKYT.h"

#include "PLogManagerKYT.h"
#include "TQConfigurationMgmtKYT.h"
#include "TQEventMgmtKYT.h"
#include "TQMimeTypeMgmtKYT.h"
#include "tqAuthorizationMgmt.h"
#include "tqUserManagement.h"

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
}

tqDatastore* TQDatastoreAdminKYT::getDatastore() { return _ds; }

void TQDatastoreAdminKYT::setDatastore(tqDatastore* ds) {
    if (ds == _ds && _logger != nullptr) return;
    _ds = ds;
    _logger.reset(PLogManagerKYT::makeLogManager("TQDatastoreAdminKYT", ds));
    tqDatastoreAdmin::setDatastore(ds);
}

// userManagement and authorizationMgmt are made in the datastore's area
// (kyt/datastore/TQDatastoreAdminKYT_managers.cpp), above their own.
tqConfigurationMgmt* TQDatastoreAdminKYT::configurationManagement() {
    return _handOut<TQConfigurationMgmtKYT>(_configurationMgmt);
}
TQEventMgmtKYT* TQDatastoreAdminKYT::eventManagement() { return _handOut<TQEventMgmtKYT>(_eventMgmt); }
TQMimeTypeMgmtKYT* TQDatastoreAdminKYT::mimeTypeMgmt() { return _handOut<TQMimeTypeMgmtKYT>(_mimeTypeMgmt); }

void TQDatastoreAdminKYT::clearCache() {}
