// One class of each area of the main connector, with its umbrella alone.
#include <vlokyt.h>

int main(int argc, char**) {
    if (TQTextIndexTypeKYT::Tabra.id() != 2) return 1;          // defs
    if (TQWorkNodeKYT().getType() != 0) return 1;                // routing
    if (argc > 1) {                                              // compiled and linked, not run
        TQDatastoreKYT datastore("KYTSERVERSFILE=(servers.ini);KYTENVFILE=(env.ini)");   // session
        TQDatastoreAdminKYT admin(&datastore);                   // admin
        TQUserMgmtKYT users(&datastore);                         // users
        TQDatastoreDefKYT definition(&datastore);
        TQDocRoutingServiceKYT routing(&datastore);               // routing
        TQResultSetCursorKYT* cursor = nullptr;                  // query
        return cursor ? 1 : 0;
    }
    return 0;
}
