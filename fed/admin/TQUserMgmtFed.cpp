#include "TQUserMgmtFed.h"

#include <memory>

#include "PCatalogSqlFed.h"
#include "PThrow.h"
#include "PUserMgmtImpFed.h"
#include "TQAny.h"
#include "TQDDO.h"
#include "TQException.h"
#include "TQSequentialCollection.h"
#include "TQUserMapDataFed.h"
#include "appendNumber.h"
#include "tqDatastore.h"
#include "os/OsWipe.h"

TQUserMgmtFed::TQUserMgmtFed(tqDatastore* datastore) { setDatastore(datastore); }
TQUserMgmtFed::~TQUserMgmtFed() = default;

int TQUserMgmtFed::isUserMappingEnable() {
    PCatalogSqlFed sql(getDatastore(), "TQUserMgmtFed::isUserMappingEnable");
    const long control = sql.number("SELECT CONTROL From FAOPTIONS");
    sql.commit();
    return (control & 1) != 0 || (control & 8) != 0 ? 1 : 0;
}

// The member logon's accounts come from the user implementation, which
// raises when the catalogue cannot be read: a partial list would log members
// on with the federated account instead.
tqCollection* TQUserMgmtFed::listMapUsers() {
    PUserMgmtImpFed users(getDatastore());
    return users.listMapUsers();
}

void TQUserMgmtFed::changePassword(const char*, const char*, const char*) {
    throwUsageError(341, "TQUserMgmtFed::changePassword", __FILE__, __LINE__);
}

void TQUserMgmtFed::changePassword(const char*, const char*) {
    throwUsageError(341, "TQUserMgmtFed::changePassword", __FILE__, __LINE__);
}
