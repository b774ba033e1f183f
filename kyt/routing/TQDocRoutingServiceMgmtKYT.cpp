#include "TQDocRoutingServiceMgmtKYT.h"

#include <cstring>
#include <string>

#include "os/OsProcess.h"
#include "PConnectHandleKYT.h"
#include "PLogManagerKYT.h"
#include "TQDatastoreKYT.h"
#include "TQHandle.h"

// The private record. The five caches are placeholders until the definition
// side lands: the process, work-node and work-list caches (definition DDOs)
// and the action-list and action caches. Their slots stay here so that the
// record keeps its order; nothing is made for them yet.
struct PRoutingMgmtRecordKYT {
    int lsLevel = 1;
    int cachePolicy = 1;
    void* processCache = nullptr;      // placeholder
    void* workNodeCache = nullptr;     // placeholder
    void* workListCache = nullptr;     // placeholder
    void* actionListCache = nullptr;   // placeholder
    void* actionCache = nullptr;       // placeholder
    PLogManagerKYT* logger = nullptr;

    ~PRoutingMgmtRecordKYT() { PLogManagerKYT::releaseLogManager(logger); }
};

namespace {

int policyFromEnvironment() {
    std::string value;
    return os::findEnvironment("TQ_KYT_DR_CMP_CACHEOFF", value) && !value.empty() ? 9 : 1;
}

}  // namespace

TQDocRoutingServiceMgmtKYT::TQDocRoutingServiceMgmtKYT(TQDatastoreKYT* datastore)
    : _datastore(datastore), _datastoreDef(nullptr), _record(new PRoutingMgmtRecordKYT()) {
    try {
        _record->logger = PLogManagerKYT::makeLogManager("TQDocRoutingServiceMgmtKYT", datastore);
        _record->cachePolicy = policyFromEnvironment();
        _datastoreDef = _datastore->datastoreDef();
        auto* session = static_cast<PConnectHandleKYT*>(_datastore->handle("DSKYT")->handle());
        const TQString& version = session->getLSVersion();
        const char* text = version;
        _record->lsLevel = version.length() == 0 || std::strncmp(text, "8.2", 3) == 0 ? 1 : 2;
    } catch (...) {
        delete _record;
        throw;
    }
}

TQDocRoutingServiceMgmtKYT::~TQDocRoutingServiceMgmtKYT() { delete _record; }

int TQDocRoutingServiceMgmtKYT::getLSLevel() { return _record->lsLevel; }

int TQDocRoutingServiceMgmtKYT::_getCachePolicy() { return _record->cachePolicy; }
