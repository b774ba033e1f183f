/*
 * Sets up the manager for one datastore and owns the record that holds its server level, cache
 * policy and definition caches. The constructor fills the record only after the connection check,
 * because the level comes from the live session. Whether caching is on is asked of the datastore
 * at each call, apart from the policy kept in the record; the cached reads of actions and action
 * lists need both.
 */
#include "TQDocRoutingServiceMgmtKYT.h"

#include <cstring>

#include "PClsEnv.h"
#include "PClsEnvKYT.h"
#include "PConnectHandleKYT.h"
#include "PDatastoreOption.h"
#include "PDocRoutingCacheKYT.h"
#include "PLogManagerKYT.h"
#include "PRoutingGuardKYT.h"
#include "PSessionKYT.h"
#include "TQAny.h"
#include "TQHandle.h"
#include "TQLogAccessor.h"
#include "tqDatastore.h"

TQDocRoutingServiceMgmtKYT::TQDocRoutingServiceMgmtKYT(TQDatastoreKYT* datastore)
    : _datastore(datastore), _record(nullptr) {
    // As the service it serves: no datastore is a usage error.
    if (datastore == nullptr)
        vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(458), 458,
                               routing::mgmtSite("TQDocRoutingServiceMgmtKYT::TQDocRoutingServiceMgmtKYT", __LINE__));
    _record = new PDocRoutingCacheHandleKYT(this, baseOfKYT(datastore));
    try {
        _checkConnected("TQDocRoutingServiceMgmtKYT::TQDocRoutingServiceMgmtKYT", __LINE__);
        auto* session = static_cast<PConnectHandleKYT*>(baseOfKYT(_datastore)->handle("DSKYT")->handle());
        const TQString& version = session->getLSVersion();
        const char* text = version;
        // Only the first three characters count: "8.2.1" or an empty text gives 1, "8.3" gives 2.
        _record->lsLevel = version.length() == 0 || std::strncmp(text, "8.2", 3) == 0 ? 1 : 2;
        setCacheVersion(0);
    } catch (...) {
        // A destructor does not run for an object whose constructor threw, so the record is freed
        // here.
        delete _record;
        throw;
    }
}

TQDocRoutingServiceMgmtKYT::~TQDocRoutingServiceMgmtKYT() { delete _record; }

int TQDocRoutingServiceMgmtKYT::getLSLevel() { return static_cast<int>(_record->lsLevel); }

int TQDocRoutingServiceMgmtKYT::_getCachePolicy() { return static_cast<int>(_record->cachePolicy); }

bool TQDocRoutingServiceMgmtKYT::_isCached() {
    TQAny value;
    baseOfKYT(_datastore)->getOption(kOptionDefinitionCaching, value);
    // An unset option counts as caching on; a value other than 0 or 1 raises 314.
    const long option = value.isNull() ? 1 : static_cast<long>(value);
    if (option == 1) return true;
    if (option == 0) return false;
    vloRaise<TQUsageError>(PClsEnv::gantryMsg(314), 314,
                           routing::mgmtSite("TQDocRoutingServiceMgmtKYT::_isCached", __LINE__));
}

void TQDocRoutingServiceMgmtKYT::clearCache() {
    _record->processCache->flushCache(3);
    _record->workNodeCache->flushCache(127);
    _record->workListCache->flushCache(1);
    _record->actionCache->flushCache();
    _record->actionListCache->flushCache();
}

void TQDocRoutingServiceMgmtKYT::setCacheManagementPolicy(int policy) {
    if (policy == 9) {
        // Flushed before the policy changes, so a throw leaves the old policy in force.
        clearCache();
        _record->cachePolicy = 9;
    } else {
        // Anything but 0 and 9 becomes 1; a policy of 5 is stored as 1.
        _record->cachePolicy = policy == 0 ? 0 : 1;
    }
}

void TQDocRoutingServiceMgmtKYT::setCacheVersion(int cacheVersion) {
    routing::checkValue(cacheVersion, "cacheVersion", 0, 1,
                        routing::mgmtSite("TQDocRoutingServiceMgmtKYT::setCacheVersion", __LINE__));
}
