/*
 * Deletes a set of documents with a single stored-procedure call and updates their state in memory
 * around it. Input is checked first, then the DDOs are marked as not deleted, prepareSPParms
 * writes one deletion per document, and a second callback turns the server's return code into an
 * exception. Only when the call returns normally are the DDOs marked as deleted. The deletesteps
 * helpers it relies on also serve the item deleter.
 */
#include "PDeleteDocKYT.h"

#include <cstring>
#include <memory>
#include <vector>

#include "KYTStatement.h"
#include "PClsEnvKYT.h"
#include "PDeleteItemAndLinksKYT.h"
#include "PDeleteStepsKYT.h"
#include "PLinkCRUDKYT.h"
#include "PLogManagerKYT.h"
#include "PRaiseKYT.h"
#include "PSessionKYT.h"
#include "PSpParmKYT.h"
#include "PThrow.h"
#include "PTxManagerKYT.h"
#include "TQAny.h"
#include "TQDDO.h"
#include "TQSequentialCollection.h"
#include "tqAbstractItemCRUDKYT.h"
#include "tqCollection.h"
#include "tqDatastore.h"
#include "tqIterator.h"

namespace {

const char* const kIteratorText = "\ntqCollection iterator is not created.";
const char* const kNoDDOText = "\nddo does not exist in tqCollection.";

// Gives null both for a missing element and for an object that is not a TQDDO, so the caller needs
// a single test.
TQDDO* ddoOf(TQAny* element) {
    tqDataObjectBase* object = element != nullptr ? static_cast<tqDataObjectBase*>(*element) : nullptr;
    return dynamic_cast<TQDDO*>(object);
}

}  // namespace

namespace {

// Passed to the base class constructor as the check of its arguments. The null tests come first,
// so a missing datastore or manager gets its own error and not the one for a missing connection.
TQDatastoreKYT* connectedForDocs(tqDatastore* datastore, PTxManagerKYT* txManager) {
    const char* fn = "PDeleteDocKYT::PDeleteDocKYT";
    if (datastoreKYTOf(datastore) == nullptr || txManager == nullptr)
        vloRaise<TQUsageError>("Invalid Data Object", 385, fn);
    // Like the item deleter: a deletion needs a session.
    return deletesteps::connected(datastore, fn);
}

}  // namespace

PDeleteDocKYT::PDeleteDocKYT(tqDatastore* datastore, PTxManagerKYT* txManager)
    : PDeleteWorkerKYT(datastore, txManager, "PDeleteDocKYT", &connectedForDocs) {}

PDeleteDocKYT::~PDeleteDocKYT() = default;

// The collection overload does all the work; _deleteOne supplies it with a collection for the
// single document.
void PDeleteDocKYT::del(tqDataObject* document, long option) {
    _deleteOne(document, "PDeleteDocKYT::del(tqDataObject*, option)",
               [&](tqCollection* documents) { del(documents, option); });
}

void PDeleteDocKYT::del(tqCollection* documents, long option) {
    const char* fn = "PDeleteDocKYT::del";
    if (_log->isEnabled_trace_entry_exit()) _log->trace_entry_exit(" + PDeleteDocKYT::del(tqCollection*, option)");
    // Read before callInImplicitTx opens its own transaction, so the value describes the caller's
    // state and not the implicit one.
    short txState = _tx->getTxState(0);
    if (documents == nullptr || documents->cardinality() == 0) vloRaiseCore<TQUsageError>(385, fn, "");
    if (!PDeleteItemAndLinksKYT::isValidOption(option))
        vloRaiseCore<TQUsageError>(312, fn, PDeleteItemAndLinksKYT::validOptionsText());
    tqAbstractItemCRUDKYT base(_ds, _tx);
    short count = static_cast<short>(documents->cardinality());
    char txId[28] = {};
    const TQString id = _tx->getTxID();
    // At most 26 characters are copied into 28 zeroed bytes, so the text stays terminated even for
    // a longer id. The length of 27 bound below covers those 26 and the terminator.
    std::strncpy(txId, static_cast<const char*>(id), 26);

    const std::vector<TQDDO*> ddos = deletesteps::markNotDeleted(documents, base, kIteratorText, fn);

    short one = 1;
    // The bound values are passed by address, so one, count and txState must live until the call
    // has returned, as these locals do.
    deletesteps::callInImplicitTx(
        _tx, _ds, _connectHandle, "KYTDELETEDOC", {{10, &one}, {11, &count}, {14, &txState}},
        [&](KYT::Statement& statement, PSpParmKYT& parms) {
            statement.bindChar(15, txId, 27, KYT::PARAM_INOUT, nullptr);
            // The deletions have to be in the parameter block before parameter 12 is bound from
            // it.
            prepareSPParms(&parms, documents, option);
            parms.bind(12, KYT::PARAM_IN);
        },
        [&](PSpParmKYT& parms) {
            const long rc = parms.returnCode();
            if (rc == 0) return;
            const long sqlCode = parms.extReturnCode();
            const long sqlState = parms.extReasonCode();
            const PThrowSite site{fn};
            const TQLogMessageInserts& none = PCoreStatics::emptyInserts();
            const TQString state = parms.getState();
            // Specific SQL codes are tested before the general message. Code -438 counts only
            // together with reason 88003, while 20803 is enough alone; -438 with another reason
            // falls through to the message for rc.
            if ((sqlCode == -438 && sqlState == 88003) || sqlCode == 20803)
                vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(7244), 7244, site, none, rc, state);
            if (sqlCode == -532) vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(3972), 3972, site, none, rc, state);
            vloRaise<TQUsageError>(
                tqAbstractItemCRUDKYT::getErrorMessageKYT(static_cast<int>(rc)),
                static_cast<unsigned long>(tqAbstractItemCRUDKYT::getErrorMessageIdKYT(static_cast<int>(rc))), site,
                none, rc, state);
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
    // Walks the collection afresh, in its own order. An element that is not a DDO raises 3854
    // here, before the call is executed.
    while (it->more()) {
        TQDDO* ddo = ddoOf(it->next());
        if (ddo == nullptr) vloRaiseKYT<TQDatastoreError>(3854, fn, kNoDDOText);
        // The empty callback means that documents add no fields of their own to the common
        // deletion group, unlike items, which add link and force settings.
        deletesteps::storeDeletion(*parms, ddo, option, _log, "\n\tPDeleteDocKYT::prepareSPParms() ",
                                   "\n\tPDeleteDocKYT::prepareSPParms() ", [](const TQString&, short) {}, fn);
    }
    if (_log->isEnabled_trace_entry_exit()) _log->trace_entry_exit(" - PDeleteDocKYT::prepareSPParms");
}
