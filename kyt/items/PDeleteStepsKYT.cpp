#include "PDeleteStepsKYT.h"

#include <memory>

#include "KYTStatement.h"
#include "PConnectHandleKYT.h"
#include "PDBCallSpecKYT.h"
#include "PDeleteItemAndLinksKYT.h"
#include "PDeleteWorkerKYT.h"
#include "PLinkCRUDKYT.h"
#include "PLogManagerKYT.h"
#include "PParmElementsKYT.h"
#include "PRaiseKYT.h"
#include "PSessionKYT.h"
#include "PSpParmKYT.h"
#include "PThrow.h"
#include "PTxManagerKYT.h"
#include "PUtilCRUDKYT.h"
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

TQDatastoreKYT* connected(tqDatastore* datastore, const PThrowSite& site) {
    auto* kyt = datastoreKYTOf(datastore);
    if (kyt == nullptr || baseOfKYT(kyt)->isConnected() != 1) vloRaiseCore<TQDatastoreError>(310, site, "");
    return kyt;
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

void callInImplicitTx(PTxManagerKYT* tx, tqDatastore* datastore, PConnectHandleKYT*& connectHandle,
                      const char* procedure, std::initializer_list<ShortInput> shorts,
                      const std::function<void(KYT::Statement&, PSpParmKYT&)>& fill,
                      const std::function<void(PSpParmKYT&)>& read, bool otherAs3854, const PThrowSite& site) {
    inImplicitTx(
        tx,
        [&] {
            auto* kyt = datastoreKYTOf(datastore);
            connectHandle = nullptr;  // stays null when the session has none
            connectHandle = connectHandleOf(kyt, site);
            KYT::Statement statement(*connectHandle->getConnection(), procedure, PDBCallSpecKYT::getInstance());
            PSpParmKYT parms(&statement, 1, connectHandle, 1, 0);
            for (const ShortInput& input : shorts) statement.bind(input.position, *input.value, KYT::PARAM_IN, nullptr);
            fill(statement, parms);
            sessionOfKYT(*kyt).callSP(&parms);
            read(parms);
        },
        otherAs3854, site);
}

void storeDeletion(PSpParmKYT& parms, TQDDO* ddo, long option, PLogManagerKYT* log, const char* errorHead,
                   const char* traceHead, const std::function<void(const TQString& itemId, short version)>& more,
                   const PThrowSite& site) {
    using namespace parmelement;
    TQPidKYT* pid = pidOf(ddo);
    const int newer = PUtilCRUDKYT::isLSVersionAbove(ddo, 8, 2, 0, 19);
    if (!newer && isDestroy(option)) {
        if (log->isEnabled_error())
            log->error(TQString(errorHead) + "\n\tLS version does not support Destroy option");
        vloRaiseKYT<TQSystemError>(7191, site);
    }
    if (newer && log->isEnabled_trace())
        log->trace(TQString(traceHead) + "\n\tLS version supports destroy option" +
                   (isDestroy(option) ? "\n\tDestroy option has been specified"
                                      : "\n\tDestroy option has not been specified"));
    const TQString itemId = pid->getItemId();
    const short version =
        allVersions(option) ? static_cast<short>(-1) : static_cast<short>(TQString(pid->getVersionNumber()).asInt());
    if (newer) parms.store(kRelease, kClientRelease);
    parms.store(kRequestStructure, kDeleteStructure);
    parms.store(kItemId, static_cast<const char*>(itemId));
    parms.store(kVersion, version);
    more(itemId, version);
    if (newer) parms.store(kDestroy, static_cast<short>(isDestroy(option) ? 1 : 0));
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
