#include "TQDatastoreDefKYT.h"

#include "TQDatastoreAdminKYT.h"

TQDatastoreDefKYT::TQDatastoreDefKYT(tqDatastore* ds) : tqDatastoreDef(ds) {}

TQDatastoreDefKYT::~TQDatastoreDefKYT() {
    delete _datastoreAdmin;
    _datastoreAdmin = nullptr;
}

TQDatastoreAdminKYT* TQDatastoreDefKYT::datastoreAdmin() {
    if (_datastoreAdmin == nullptr) _datastoreAdmin = new TQDatastoreAdminKYT(getDatastore());
    return static_cast<TQDatastoreAdminKYT*>(_datastoreAdmin);
}
