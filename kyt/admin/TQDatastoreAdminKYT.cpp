/*
 * Hands out the administration managers of one datastore, making each on first request and keeping
 * it for later ones. The user and authorization managers come from maker functions registered
 * through PAdminManagersKYT, so they are made without naming their constructors here.
 */
#include "TQDatastoreAdminKYT.h"

#include "PAdminManagersKYT.h"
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
    // The managers belong to the facade: a pointer handed out earlier is dead after this, and
    // callers must not delete it.
    delete _userMgmt;
    delete _configurationMgmt;
    delete _authorizationMgmt;
    delete _eventMgmt;
    delete _mimeTypeMgmt;
}

tqDatastore* TQDatastoreAdminKYT::getDatastore() { return _ds; }

void TQDatastoreAdminKYT::setDatastore(tqDatastore* ds) {
    // The logger test matters in the constructor: with a null datastore `ds` equals `_ds` at once,
    // yet the logger still has to be made.
    if (ds == _ds && _logger != nullptr) return;
    _ds = ds;
    _logger.reset(PLogManagerKYT::makeLogManager("TQDatastoreAdminKYT", ds));
    tqDatastoreAdmin::setDatastore(ds);
}

tqConfigurationMgmt* TQDatastoreAdminKYT::configurationManagement() {
    return _handOut<TQConfigurationMgmtKYT>(_configurationMgmt);
}
TQEventMgmtKYT* TQDatastoreAdminKYT::eventManagement() { return _handOut<TQEventMgmtKYT>(_eventMgmt); }
TQMimeTypeMgmtKYT* TQDatastoreAdminKYT::mimeTypeMgmt() { return _handOut<TQMimeTypeMgmtKYT>(_mimeTypeMgmt); }

void TQDatastoreAdminKYT::clearCache() {}

namespace {
// Null until registered. Until then userManagement() answers null and keeps its slot empty, so a
// maker registered later is picked up by the next call.
PAdminManagersKYT::UserMaker userMaker = nullptr;
PAdminManagersKYT::AuthorizationMaker authorizationMaker = nullptr;
}  // namespace

void PAdminManagersKYT::registerUserMaker(UserMaker make) { userMaker = make; }
void PAdminManagersKYT::registerAuthorizationMaker(AuthorizationMaker make) { authorizationMaker = make; }
TQUserMgmtKYT* PAdminManagersKYT::makeUser(tqDatastore* ds) { return userMaker != nullptr ? userMaker(ds) : nullptr; }
tqAuthorizationMgmt* PAdminManagersKYT::makeAuthorization(tqDatastore* ds) {
    return authorizationMaker != nullptr ? authorizationMaker(ds) : nullptr;
}

// Made once under the facade's lock, as _handOut makes the others; a maker
// that raises leaves the slot empty, so that a later call tries again.
TQUserMgmtKYT* TQDatastoreAdminKYT::userManagement() {
    // The lock is held while the maker runs, here and in authorizationMgmt(), so a maker must not
    // ask the same facade for either manager.
    std::lock_guard<std::mutex> guard(_makeLock);
    if (_userMgmt == nullptr) _userMgmt = PAdminManagersKYT::makeUser(_ds);
    return _userMgmt;
}

tqAuthorizationMgmt* TQDatastoreAdminKYT::authorizationMgmt() {
    std::lock_guard<std::mutex> guard(_makeLock);
    if (_authorizationMgmt == nullptr) _authorizationMgmt = PAdminManagersKYT::makeAuthorization(_ds);
    return _authorizationMgmt;
}
