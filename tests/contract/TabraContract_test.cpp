// The relational connector under the datastore contract.
#include <memory>

#include "DatastoreContract.h"
#include "TQDatastoreTabra.h"
#include "TQDDO.h"

namespace {

std::unique_ptr<tqDatastore> make() { return std::make_unique<TQDatastoreTabra>(); }

tqResultSetCursor* query(tqDatastore& ds) { return ds.execute("SELECT COUNT(*) AS N FROM CONTRACT", 4, nullptr); }

void use(tqDatastore& ds) {
    delete ds.execute("CREATE TABLE IF NOT EXISTS CONTRACT(ID INTEGER NOT NULL PRIMARY KEY)", 4, nullptr);
    std::unique_ptr<tqResultSetCursor> cursor(query(ds));
    std::unique_ptr<TQDDO> row(cursor->fetchNext());
    ds.commit();
}

void failingCall(tqDatastore& ds) { delete ds.execute("SELECT * FROM NO_SUCH_TABLE", 4, nullptr); }

tqResultSetCursor* openCursor(tqDatastore& ds) {
    use(ds);
    return query(ds);
}

// "DSN=VLOLIB;UID=bob;PWD=" leaves 233 of the connect string's 256.
const contract::Connector kTabra{"Tabra", make, use, failingCall, openCursor, true, 233};

}  // namespace

using contract::DatastoreContract;
INSTANTIATE_TEST_SUITE_P(Tabra, DatastoreContract, ::testing::Values(kTabra), contract::connectorName);
