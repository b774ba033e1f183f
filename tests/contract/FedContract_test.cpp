// The federated connector under the datastore contract: its catalogue
// database is the double's data source, named in a server list of its own
// beside the main connector's, and its library server the double's.
#include <cstdlib>
#include <memory>
#include <string>

#include "DatastoreContract.h"
#include "TQDatastoreFed.h"
#include "TQDatastoreTabra.h"
#include "TQHandle.h"
#include "TQResultSetCursorFed.h"
#include "TempConfigTree.h"

namespace {

std::unique_ptr<tqDatastore> make() {
    // The fixture's configuration folder lies beside ORVANELUROOT.
    const std::string root = std::getenv("ORVANELUROOT");
    vlotest::writeFile(root + "/../cfg/vlods.ini",
                       "FEDSERVER=VLOLIB;FEDSCHEMA=ALICE;FEDDBAUTH=SERVER;FEDREMOTE=FALSE;FEDOSTYPE=LINUX\n");
    return std::make_unique<TQDatastoreFed>();
}

// The catalogue database through the embedded datastore that connection()
// hands out.
TQDatastoreTabra& catalogue(tqDatastore& ds) {
    return *static_cast<TQDatastoreTabra*>(ds.connection()->handle());
}

void use(tqDatastore& ds) {
    delete catalogue(ds).execute("SELECT 1 AS N", 4, nullptr);
    catalogue(ds).commit();
}

void failingCall(tqDatastore& ds) { delete catalogue(ds).execute("SELECT * FROM NO_SUCH_TABLE", 4, nullptr); }

// The federated query makes no cursor through tqDatastore yet: its cursors
// register with the datastore as this one does.
class RegisteredCursor : public TQResultSetCursorFed {
public:
    explicit RegisteredCursor(TQDatastoreFed* ds) : TQResultSetCursorFed(ds) {}
    int isOpen() const override { return _open; }
    void close() override { _open = 0; }

private:
    int _open = 1;
};

tqResultSetCursor* openCursor(tqDatastore& ds) { return new RegisteredCursor(&static_cast<TQDatastoreFed&>(ds)); }

// The logon's password field holds 36 bytes; connect refuses more before
// it opens the catalogue connection.
const contract::Connector kFed{"Fed", make, use, failingCall, openCursor, true, 36, true};

}  // namespace

using contract::DatastoreContract;
INSTANTIATE_TEST_SUITE_P(Fed, DatastoreContract, ::testing::Values(kFed), contract::connectorName);
