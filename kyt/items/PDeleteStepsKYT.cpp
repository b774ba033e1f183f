#include "PDeleteStepsKYT.h"

#include <memory>

#include "PConnectHandleKYT.h"
#include "PDeleteItemAndLinksKYT.h"
#include "PDeleteWorkerKYT.h"
#include "PLinkCRUDKYT.h"
#include "PLogManagerKYT.h"
#include "PRaiseKYT.h"
#include "PSessionKYT.h"
#include "PThrow.h"
#include "PTxManagerKYT.h"
#include "TQAny.h"
#include "TQDDO.h"
#include "TQHandle.h"
#include "TQPidKYT.h"
#include "TQSequentialCollection.h"
#include "tqAbstractItemCRUDKYT.h"
#include "tqCollection.h"
#include "tqDatastore.h"
#include "tqIterator.h"

namespace deletesteps {

bool isDestroy(long option) { return option == TQ_LU_DESTROY_DELETE || option == TQ_KYT_DESTROY_ALL_VERSIONS; }
bool allVersions(long option) { return option == TQ_KYT_DELETE_ALL_VERSIONS || option == TQ_KYT_DESTROY_ALL_VERSIONS; }

TQPidKYT* pidOf(TQDDO* ddo) { return dynamic_cast<TQPidKYT*>(const_cast<TQPid*>(ddo->getPidObject())); }

std::vector<TQDDO*> markNotDeleted(tqCollection* objects, tqAbstractItemCRUDKYT& base, const char* iteratorText,
                                   const PThrowSite& site) {
    std::unique_ptr<tqIterator> it(objects->createIterator());
    if (!it) vloRaiseKYT<TQDatastoreError>(3854, site, iteratorText);
    std::vector<TQDDO*> ddos;
    while (it->more()) {
        TQAny* element = it->next();
        tqDataObjectBase* object = element != nullptr ? static_cast<tqDataObjectBase*>(*element) : nullptr;
        auto* ddo = dynamic_cast<TQDDO*>(object);
        if (ddo == nullptr) vloRaiseCore<TQUsageError>(385, site, "");
        if (pidOf(ddo) == nullptr) vloRaiseKYT<TQDatastoreError>(3854, site, "\npid from ddo is NULL.");
        base.setLastOperation(ddo, "DELETE", "FAIL");
        ddos.push_back(ddo);
    }
    return ddos;
}

PConnectHandleKYT* connectHandleOf(TQDatastoreKYT* datastore, const PThrowSite& site) {
    TQHandle* handle = baseOfKYT(datastore)->connection();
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

void inImplicitTx(PTxManagerKYT* tx, const std::function<void()>& call, bool otherAs3854, const PThrowSite& site) {
    tx->startImplicitTx();
    try {
        call();
        tx->commitImplicitTx();
    } catch (TQException& e) {
        try {
            tx->rollbackImplicitTx();
        } catch (TQException&) {
            // The failure that made the rollback is the one to report.
        }
        e.addLocation(vloLocation(site));
        throw;
    } catch (...) {
        try {
            tx->rollbackImplicitTx();
        } catch (TQException&) {
        }
        if (otherAs3854) vloRaiseKYT<TQException>(3854, site);
        throw;
    }
}

}  // namespace deletesteps

PDeleteWorkerKYT::PDeleteWorkerKYT(tqDatastore* datastore, PTxManagerKYT* txManager, const char* className,
                                   Check refuse)
    : _ds(datastore),
      _dsDef(nullptr),
      _connectHandle(nullptr),
      _tx(txManager),
      _linkWorker(nullptr),
      _log(PLogManagerKYT::makeLogManager(className, datastore)) {
    if (_log->isEnabled_trace_entry_exit()) _log->trace_entry_exit(TQString(" + ") + className + "::constructor");
    TQDatastoreKYT* kyt = refuse(datastore, txManager);
    _ds = baseOfKYT(kyt);
    _dsDef = baseOfKYT(kyt)->datastoreDef();
    _linkWorker = new PLinkCRUDKYT(kyt, 0, nullptr);
    if (_log->isEnabled_trace_entry_exit()) _log->trace_entry_exit(TQString(" - ") + className + "::constructor");
}

PDeleteWorkerKYT::~PDeleteWorkerKYT() {
    delete _linkWorker;
}

void PDeleteWorkerKYT::_deleteOne(tqDataObject* object, const char* method,
                                  const std::function<void(tqCollection*)>& deleteAll) {
    if (_log->isEnabled_trace_entry_exit()) _log->trace_entry_exit(TQString(" + ") + method);
    TQSequentialCollection objects;
    objects.addElement(TQAny(static_cast<tqDataObjectBase*>(object)));
    deleteAll(&objects);
    if (_log->isEnabled_trace_entry_exit()) _log->trace_entry_exit(TQString(" - ") + method);
}
