// The datastore definition hands out the administration facade and what the
// definitions ask of it; both are made by the administration, which sits
// above the definitions and registers its makers (PAdministrationKYT.h).
#include "PAdministrationKYT.h"
#include "PMadeOnceKYT.h"
#include "PMutex.h"
#include "TQDatastoreAdminKYT.h"
#include "TQDatastoreDefKYT.h"

namespace {
PAdministrationKYT::Makers makers{};
}

void PAdministrationKYT::registerMakers(const Makers& registered) { makers = registered; }

// Two threads asking at once must share one facade; once made, it is read
// without the lock (every stored part asks for it several times).
TQDatastoreAdminKYT* TQDatastoreDefKYT::datastoreAdmin() {
    return static_cast<TQDatastoreAdminKYT*>(
        madeOnceKYT(_datastoreAdmin, *_adminMutex, [&]() -> tqDatastoreAdmin* { return makers.admin(getDatastore()); }));
}

PAdministrationKYT* TQDatastoreDefKYT::administration() {
    TQDatastoreAdminKYT* admin = datastoreAdmin();
    return madeOnceKYT(_administration, *_adminMutex, [&] { return makers.administration(admin, getDatastore()); });
}
