// The datastore definition hands out the administration facade and what the
// definitions ask of it; both are made by the administration, which sits
// above the definitions and registers its makers (PAdministrationKYT.h).
#include "PAdministrationKYT.h"
#include "PMutex.h"
#include "PMutexWrapper.h"
#include "TQDatastoreAdminKYT.h"
#include "TQDatastoreDefKYT.h"

namespace {
PAdministrationKYT::Makers makers{};
}

void PAdministrationKYT::registerMakers(const Makers& registered) { makers = registered; }

TQDatastoreAdminKYT* TQDatastoreDefKYT::datastoreAdmin() {
    // Two threads asking at once must share one facade.
    PMutexWrapper lock(_adminMutex, 1);
    if (_datastoreAdmin == nullptr) _datastoreAdmin = makers.admin(getDatastore());
    return static_cast<TQDatastoreAdminKYT*>(_datastoreAdmin);
}

PAdministrationKYT* TQDatastoreDefKYT::administration() {
    TQDatastoreAdminKYT* admin = datastoreAdmin();
    PMutexWrapper lock(_adminMutex, 1);
    if (_administration == nullptr) _administration = makers.administration(admin, getDatastore());
    return _administration;
}
