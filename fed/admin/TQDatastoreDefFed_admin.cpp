// The datastore definition hands out the administration object, which
// lives with the administration.
#include "TQDatastoreAdminFed.h"
#include "TQDatastoreDefFed.h"

tqDatastoreAdmin* TQDatastoreDefFed::datastoreAdmin() {
    if (_datastoreAdmin == nullptr) _datastoreAdmin = new TQDatastoreAdminFed(getDatastore());
    return _datastoreAdmin;
}
