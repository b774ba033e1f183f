// The main connector under the datastore contract, against the
// library-server double.
#include <memory>
#include <string>

#include "DatastoreAccess.h"
#include "DatastoreContract.h"
#include "KYTStatement.h"
#include "PConnectHandleKYT.h"
#include "PDBCallSpecKYT.h"
#include "PSpParmKYT.h"
#include "TQDatastoreKYT.h"
#include "TQResultSetCursorKYT.h"

namespace {

std::unique_ptr<tqDatastore> make() {
    // The double's answer to the failing call (its logon and logoff are
    // in place).
    tabracli::Procedures::add("KYTCOMPILEACL", [](tabracli::ProcedureCall&) {
        throw tabracli::ProcedureError{-438, "38001", "the procedure failed"};
    });
    return std::make_unique<TQDatastoreKYT>();
}

// A stored-procedure call on the datastore's own connection.
void call(tqDatastore& ds, const char* procedure) {
    auto& kyt = static_cast<TQDatastoreKYT&>(ds);
    PConnectHandleKYT* handle = TQDatastoreKYTTestAccess::connectHandle(kyt);
    if (handle == nullptr) {
        kyt.commit();   // raises: not connected
        return;
    }
    KYT::Statement st(*handle->getConnection(), procedure, PDBCallSpecKYT::getInstance());
    PSpParmKYT parms(&st, 0, handle, 1, 0);
    kyt.callSP(&parms);
}

void use(tqDatastore& ds) {
    call(ds, "KYTLOGOFF");   // answered with return code 0; the session stays
    ds.commit();
}

void failingCall(tqDatastore& ds) { call(ds, "KYTCOMPILEACL"); }

// The connector makes no cursor through tqDatastore yet: the query side
// registers its cursors with the datastore as this does.
class RegisteredCursor : public TQResultSetCursorKYT {
public:
    int isOpen() const override { return _open; }
    void close() override { _open = 0; }

private:
    int _open = 1;
};

tqResultSetCursor* openCursor(tqDatastore& ds) {
    static long count = 0;
    auto* cursor = new RegisteredCursor;
    TQDatastoreKYTTestAccess::addCursor(static_cast<TQDatastoreKYT&>(ds), std::to_string(++count).c_str(), cursor);
    return cursor;
}

// The logon's password field holds 36 bytes.
const contract::Connector kKYT{"KYT", make, use, failingCall, openCursor, false, 36};

}  // namespace

using contract::DatastoreContract;
INSTANTIATE_TEST_SUITE_P(KYT, DatastoreContract, ::testing::Values(kKYT), contract::connectorName);
