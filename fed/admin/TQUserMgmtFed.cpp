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

tqCollection* TQUserMgmtFed::listMapUsers() {
    PCatalogSqlFed sql(getDatastore(), "TQUserMgmtFed::listMapUsers");
    auto collection = std::make_unique<TQSequentialCollection>();
    sql.rows(TQString("SELECT s.SERVERNAME, t.DATASTTYPE, m.SRVUSERNAME, m.SRVUSERPW FROM FAUSERMAP m, FASERVERS s, "
                      "FASERVERTYPES t WHERE m.SERVERID = s.SERVERID AND s.TYPE = t.SERVERTYPE AND m.USERID = ") +
                 PCatalogSqlFed::literal(getDatastore()->userName()) + " ORDER BY s.SERVERID",
             [&](TQDDO& row) {
                 auto map = std::make_unique<TQUserMapDataFed>();
                 map->setMapServerName(anyToString(row.getData(1)));
                 map->setMapServerType(anyToString(row.getData(2)));
                 map->setMapUserName(anyToString(row.getData(3)));
                 TQString stored = anyToString(row.getData(4));
                 TQString plain = stored.length() == 0 ? TQString() : PUserMgmtImpFed::decryptPassword(stored);
                 map->setMapPassword(plain);
                 os::wipe(static_cast<char*>(plain), plain.length());
                 os::wipe(static_cast<char*>(stored), stored.length());
                 collection->addElement(TQAny(static_cast<void*>(map.release())));
             });
    sql.commit();
    return collection.release();
}

void TQUserMgmtFed::changePassword(const char*, const char*, const char*) {
    throwUsageError(341, "TQUserMgmtFed::changePassword", __FILE__, __LINE__);
}

void TQUserMgmtFed::changePassword(const char*, const char*) {
    throwUsageError(341, "TQUserMgmtFed::changePassword", __FILE__, __LINE__);
}
