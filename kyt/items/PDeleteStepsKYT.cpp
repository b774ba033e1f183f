#include "PDeleteStepsKYT.h"

#include <memory>

#include "PConnectHandleKYT.h"
#include "PDeleteItemAndLinksKYT.h"
#include "PLinkCRUDKYT.h"
#include "PLogManagerKYT.h"
#include "PRaiseKYT.h"
#include "PThrow.h"
#include "TQAny.h"
#include "TQDDO.h"
#include "TQDatastoreKYT.h"
#include "TQHandle.h"
#include "TQPidKYT.h"
#include "tqAbstractItemCRUDKYT.h"
#include "tqCollection.h"
#include "tqIterator.h"

namespace deletesteps {

bool isDestroy(long option) { return option == TQ_LU_DESTROY_DELETE || option == TQ_KYT_DESTROY_ALL_VERSIONS; }
bool allVersions(long option) { return option == TQ_KYT_DELETE_ALL_VERSIONS || option == TQ_KYT_DESTROY_ALL_VERSIONS; }

TQPidKYT* pidOf(TQDDO* ddo) { return dynamic_cast<TQPidKYT*>(const_cast<TQPid*>(ddo->getPidObject())); }

std::vector<TQDDO*> markNotDeleted(tqCollection* objects, tqAbstractItemCRUDKYT& base, const char* iteratorText,
                                   const PThrowSite& site) {
    std::unique_ptr<tqIterator> it(objects->createIterator());
    if (!it) raiseKYT<TQDatastoreError>(3854, iteratorText, site);
    std::vector<TQDDO*> ddos;
    while (it->more()) {
        TQAny* element = it->next();
        tqDataObjectBase* object = element != nullptr ? static_cast<tqDataObjectBase*>(*element) : nullptr;
        auto* ddo = dynamic_cast<TQDDO*>(object);
        if (ddo == nullptr) vloRaiseCore<TQUsageError>(385, site, "");
        if (pidOf(ddo) == nullptr) raiseKYT<TQDatastoreError>(3854, "\npid from ddo is NULL.", site);
        base.setLastOperation(ddo, "DELETE", "FAIL");
        ddos.push_back(ddo);
    }
    return ddos;
}

PConnectHandleKYT* connectHandleOf(TQDatastoreKYT* datastore, const PThrowSite& site) {
    TQHandle* handle = datastore->connection();
    auto* connectHandle = handle != nullptr ? static_cast<PConnectHandleKYT*>(handle->handle()) : nullptr;
    if (connectHandle == nullptr) vloRaiseCore<TQDatastoreError>(310, site, "");
    return connectHandle;
}

void markDeleted(const std::vector<TQDDO*>& ddos, tqAbstractItemCRUDKYT& base, PLinkCRUDKYT* linkWorker,
                 PLogManagerKYT* log, const PThrowSite& site) {
    for (TQDDO* ddo : ddos) {
        base.setLastOperation(ddo, "DELETE", "SUCCESS");
        if (!linkWorker->ddoHasLinks(ddo)) continue;
        try {
            linkWorker->removeLinksFromOtherDDOsWithoutTracking(ddo);
        } catch (TQException& e) {
            e.addLocation(vloLocation(site));
            if (log->isEnabled_error()) log->error(e);
        }
    }
}

}  // namespace deletesteps
