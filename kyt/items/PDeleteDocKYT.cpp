#include "PDeleteDocKYT.h"

#include <cstring>
#include <memory>
#include <vector>

#include "KYTStatement.h"
#include "PClsEnvKYT.h"
#include "PConnectHandleKYT.h"
#include "PDBCallSpecKYT.h"
#include "PDeleteItemAndLinksKYT.h"
#include "PDeleteStepsKYT.h"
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

using namespace parmelement;

namespace {

const char* const kIteratorText = "\ntqCollection iterator is not created.";
const char* const kNoDDOText = "\nddo does not exist in tqCollection.";

using deletesteps::allVersions;
using deletesteps::isDestroy;
using deletesteps::pidOf;

TQDDO* ddoOf(TQAny* element) {
    tqDataObjectBase* object = element != nullptr ? static_cast<tqDataObjectBase*>(*element) : nullptr;
    return dynamic_cast<TQDDO*>(object);
}

}  // namespace

namespace {

TQDatastoreKYT* connectedForDocs(tqDatastore* datastore, PTxManagerKYT* txManager) {
    const char* fn = "PDeleteDocKYT::PDeleteDocKYT";
    auto* kyt = datastoreKYTOf(datastore);
    if (kyt == nullptr || txManager == nullptr)
        vloRaise<TQUsageError>("Invalid Data Object", 385, fn);
    // Like the item deleter: a deletion needs a session.
    if (baseOfKYT(kyt)->isConnected() != 1) vloRaiseCore<TQDatastoreError>(310, fn, "");
    return kyt;
}

}  // namespace

PDeleteDocKYT::PDeleteDocKYT(tqDatastore* datastore, PTxManagerKYT* txManager)
    : PDeleteWorkerKYT(datastore, txManager, "PDeleteDocKYT", &connectedForDocs) {}

PDeleteDocKYT::~PDeleteDocKYT() = default;

void PDeleteDocKYT::del(tqDataObject* document, long option) {
    _deleteOne(document, "PDeleteDocKYT::del(tqDataObject*, option)",
               [&](tqCollection* documents) { del(documents, option); });
}

void PDeleteDocKYT::del(tqCollection* documents, long option) {
    const char* fn = "PDeleteDocKYT::del";
    if (_log->isEnabled_trace_entry_exit()) _log->trace_entry_exit(" + PDeleteDocKYT::del(tqCollection*, option)");
    short txState = _tx->getTxState(0);
    if (documents == nullptr || documents->cardinality() == 0) vloRaiseCore<TQUsageError>(385, fn, "");
    if (!PDeleteItemAndLinksKYT::isValidOption(option))
        vloRaiseCore<TQUsageError>(312, fn, PDeleteItemAndLinksKYT::validOptionsText());
    tqAbstractItemCRUDKYT base(_ds, _tx);
    short count = static_cast<short>(documents->cardinality());
    char txId[28] = {};
    const TQString id = _tx->getTxID();
    std::strncpy(txId, static_cast<const char*>(id), 26);

    const std::vector<TQDDO*> ddos = deletesteps::markNotDeleted(documents, base, kIteratorText, fn);

    deletesteps::inImplicitTx(
        _tx,
        [&] {
            auto* kyt = datastoreKYTOf(_ds);
            _connectHandle = nullptr;   // stays null when the session has none
            _connectHandle = deletesteps::connectHandleOf(kyt, fn);
            KYT::Statement statement(*_connectHandle->getConnection(), "KYTDELETEDOC", PDBCallSpecKYT::getInstance());
            PSpParmKYT parms(&statement, 1, _connectHandle, 1, 0);
            short one = 1;
            statement.bind(10, one, KYT::PARAM_IN, nullptr);
            statement.bind(11, count, KYT::PARAM_IN, nullptr);
            statement.bind(14, txState, KYT::PARAM_IN, nullptr);
            statement.bindChar(15, txId, 27, KYT::PARAM_INOUT, nullptr);
            prepareSPParms(&parms, documents, option);
            parms.bind(12, KYT::PARAM_IN);
            sessionOfKYT(*kyt).callSP(&parms);
            const long rc = parms.returnCode();
            if (rc != 0) {
                const long sqlCode = parms.extReturnCode();
                const long sqlState = parms.extReasonCode();
                const PThrowSite site{fn};
                const TQLogMessageInserts& none = PCoreStatics::emptyInserts();
                const TQString state = parms.getState();
                if ((sqlCode == -438 && sqlState == 88003) || sqlCode == 20803)
                    vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(7244), 7244, site, none, rc, state);
                if (sqlCode == -532) vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(3972), 3972, site, none, rc, state);
                vloRaise<TQUsageError>(
                    tqAbstractItemCRUDKYT::getErrorMessageKYT(static_cast<int>(rc)),
                    static_cast<unsigned long>(tqAbstractItemCRUDKYT::getErrorMessageIdKYT(static_cast<int>(rc))), site,
                    none, rc, state);
            }
        },
        true, fn);

    // The server has the deletion and it is committed.
    deletesteps::markDeleted(ddos, base, _linkWorker, _log, fn);
    if (_log->isEnabled_trace_entry_exit()) _log->trace_entry_exit(" - PDeleteDocKYT::del(tqCollection*, option)");
}

void PDeleteDocKYT::prepareSPParms(PSpParmKYT* parms, tqCollection* documents, long option) {
    const char* fn = "PDeleteDocKYT::prepareSPParms";
    if (_log->isEnabled_trace_entry_exit()) _log->trace_entry_exit(" + PDeleteDocKYT::prepareSPParms");
    std::unique_ptr<tqIterator> it(documents->createIterator());
    if (!it) vloRaiseKYT<TQDatastoreError>(3854, fn, kIteratorText);
    while (it->more()) {
        TQDDO* ddo = ddoOf(it->next());
        if (ddo == nullptr) vloRaiseKYT<TQDatastoreError>(3854, fn, kNoDDOText);
        TQPidKYT* pid = pidOf(ddo);
        const int newer = PUtilCRUDKYT::isLSVersionAbove(ddo, 8, 2, 0, 19);
        if (!newer && isDestroy(option)) {
            if (_log->isEnabled_error())
                _log->error("\n\tPDeleteDocKYT::prepareSPParms() \n\tLS version does not support Destroy option");
            vloRaiseKYT<TQSystemError>(7191, fn);
        }
        if (newer && _log->isEnabled_trace())
            _log->trace(TQString("\n\tPDeleteDocKYT::prepareSPParms() \n\tLS version supports destroy option") +
                        (isDestroy(option) ? "\n\tDestroy option has been specified"
                                           : "\n\tDestroy option has not been specified"));
        const TQString itemId = pid->getItemId();
        const short version =
            allVersions(option) ? static_cast<short>(-1) : static_cast<short>(TQString(pid->getVersionNumber()).asInt());
        if (newer) parms->store(kRelease, kClientRelease);
        parms->store(kRequestStructure, kDeleteStructure);
        parms->store(kItemId, static_cast<const char*>(itemId));
        parms->store(kVersion, version);
        if (newer) parms->store(kDestroy, static_cast<short>(isDestroy(option) ? 1 : 0));
    }
    if (_log->isEnabled_trace_entry_exit()) _log->trace_entry_exit(" - PDeleteDocKYT::prepareSPParms");
}
