// The read side of the item operations: retrieveObject and retrieveObjects
// hand their DDOs to an item retriever made for the one call, and validate
// compiles a query without running it.
#include <memory>

#include "PLogManagerKYT.h"
#include "PMethodFrameKYT.h"
#include "PRaiseKYT.h"
#include "PRetrieveFedItemKYT.h"
#include "PRetrieveItemKYT.h"
#include "PThrow.h"
#include "PTxManagerKYT.h"
#include "PUtilCRUDKYT.h"
#include "TQDDO.h"
#include "TQDatastoreKYT.h"
#include "TQNVPair.h"
#include "TQPidKYT.h"
#include "TQResultSetCursorKYT.h"
#include "tqCollection.h"
#include "tqIterator.h"

namespace {

const char* const kUnit = "TQDatastoreCRUDKYT";

// The retriever's own copy of the caller's option pairs.
std::unique_ptr<TQNVPair[]> copyOptions(const TQNVPair* options, long count) {
    if (options == nullptr || count <= 0) return nullptr;
    std::unique_ptr<TQNVPair[]> copy(new TQNVPair[static_cast<size_t>(count)]);
    for (long i = 0; i < count; ++i) copy[static_cast<size_t>(i)] = options[i];
    return copy;
}

TQString describe(tqDataObject* ddo) {
    if (ddo == nullptr) return TQString("tqDataObject*=NULL");
    auto* pid = dynamic_cast<TQPidKYT*>(const_cast<TQPid*>(ddo->getPidObject()));
    if (pid == nullptr) return TQString("objectType='',itemId=''");
    return TQString("objectType='") + pid->getObjectType() + "',itemId='" + pid->getItemId() + "'";
}

TQString describe(tqCollection* ddos) {
    if (ddos == nullptr) return TQString("ddoColl*=NULL");
    return TQString("count=") + TQString(static_cast<long>(ddos->cardinality()));
}

// A null first element is refused before the federated test reads it.
void checkFirst(tqCollection* ddos) {
    if (ddos->cardinality() == 0) return;
    std::unique_ptr<tqIterator> it(ddos->createIterator());
    TQAny* first = it->next();
    if (first == nullptr || first->isNull() || first->value() == nullptr)
        vloRaiseKYT<TQUsageError>(5240, {kUnit, "TQDatastoreKYT::retrieveObjects", __LINE__});
}

// One object or a collection of them, read with a copy of the caller's
// options by the retriever of its kind.
template <class Target>
void retrieveWithOptions(TQDatastoreKYT* ds, PTxManagerKYT* tx, Target* target, const TQNVPair* options,
                         long count) {
    auto copy = copyOptions(options, count);
    if (PUtilCRUDKYT::isFedDDO(target)) {
        PRetrieveFedItemKYT retriever(ds, tx);
        return retriever.retrieveItem(target, copy.get(), count);
    }
    PRetrieveItemKYT retriever(ds, tx);
    retriever.retrieveItem(target, copy.get(), count);
}

}  // namespace

PTxManagerKYT* TQDatastoreKYT::txManager() { return getTxManagerKYT(); }

template <class Call>
static void runRetrieval(tqLog* log, const char* method, const TQString& entry, Call&& call) {
    if (log->isEnabled_perf()) log->perf(TQString(" + ") + method + " " + entry);
    try {
        call();
    } catch (TQException& e) {
        e.addLocation(vloLocation({kUnit, method, __LINE__}));
        throw;
    }
}

void TQDatastoreKYT::retrieveObject(tqDataObject* ddo, const TQNVPair* options, long count) {
    const char* method = "TQDatastoreKYT::retrieveObject";
    runRetrieval(_log, method, describe(ddo) + " options,arraySize='" + TQString(count) + "'", [&] {
        _verifyObject(ddo);
        retrieveWithOptions(this, getTxManagerKYT(), ddo, options, count);
    });
    if (_log->isEnabled_perf()) _log->perf(TQString(" - ") + method + " " + describe(ddo));
}

void TQDatastoreKYT::retrieveObject(tqDataObject* ddo, long option) {
    const char* method = "TQDatastoreKYT::retrieveObject";
    runRetrieval(_log, method, describe(ddo) + ",option=" + TQString(option), [&] {
        _verifyObject(ddo);
        PTxManagerKYT* tx = getTxManagerKYT();
        if (PUtilCRUDKYT::isFedDDO(ddo)) {
            PRetrieveFedItemKYT retriever(this, tx);
            return retriever.retrieveItem(ddo, option);
        }
        if (option == 0) option = 65;
        PRetrieveItemKYT retriever(this, tx);
        retriever.retrieveItem(ddo, static_cast<int>(option));
    });
    if (_log->isEnabled_perf()) _log->perf(TQString(" - ") + method + " " + describe(ddo) + ",option=" + TQString(option));
}

void TQDatastoreKYT::retrieveObject(tqDataObject* ddo) {
    const char* method = "TQDatastoreKYT::retrieveObject";
    runRetrieval(_log, method, describe(ddo), [&] {
        _verifyObject(ddo);
        PTxManagerKYT* tx = getTxManagerKYT();
        if (PUtilCRUDKYT::isFedDDO(ddo)) {
            PRetrieveFedItemKYT retriever(this, tx);
            return retriever.retrieveItem(ddo, 128L);
        }
        PRetrieveItemKYT retriever(this, tx);
        retriever.retrieveItem(ddo);
    });
    if (_log->isEnabled_perf()) _log->perf(TQString(" - ") + method + " " + describe(ddo));
}

void TQDatastoreKYT::retrieveObjects(tqCollection* ddos) {
    const char* method = "TQDatastoreKYT::retrieveObjects";
    runRetrieval(_log, method, describe(ddos), [&] {
        _verifyObject(ddos);
        PTxManagerKYT* tx = getTxManagerKYT();
        checkFirst(ddos);
        if (PUtilCRUDKYT::isFedDDO(ddos)) {
            PRetrieveFedItemKYT retriever(this, tx);
            return retriever.retrieveItem(ddos, 640L);
        }
        PRetrieveItemKYT retriever(this, tx);
        retriever.retrieveItem(ddos, 65);
    });
    if (_log->isEnabled_perf()) _log->perf(TQString(" - ") + method + " " + describe(ddos));
}

void TQDatastoreKYT::retrieveObjects(tqCollection* ddos, int option, PTxManagerKYT* tx) {
    const char* method = "TQDatastoreKYT::retrieveObjects";
    if (_log->isEnabled_trace_entry_exit())
        _log->trace_entry_exit(TQString(" + ") + method + " " + describe(ddos) + ",option=" + TQString(static_cast<long>(option)) +
                               ",txMgr*");
    runRetrieval(_log, method, describe(ddos), [&] {
        _verifyObject(ddos);
        PTxManagerKYT* manager = tx != nullptr ? tx : getTxManagerKYT();
        checkFirst(ddos);
        if (PUtilCRUDKYT::isFedDDO(ddos)) {
            PRetrieveFedItemKYT retriever(this, manager);
            return retriever.retrieveItem(ddos, static_cast<long>(option == 0 ? 4 : option));
        }
        if (option == 0) option = 65;
        PRetrieveItemKYT retriever(this, manager);
        retriever.retrieveItem(ddos, option);
    });
    if (_log->isEnabled_trace_entry_exit())
        _log->trace_entry_exit(TQString(" - ") + method + " " + describe(ddos) + ",option=" + TQString(static_cast<long>(option)) +
                               ",txMgr*");
}

void TQDatastoreKYT::retrieveObjects(tqCollection* ddos, const TQNVPair* options, long count, PTxManagerKYT* tx) {
    const char* method = "TQDatastoreKYT::retrieveObjects";
    runRetrieval(_log, method, describe(ddos) + " options,arraySize='" + TQString(count) + "'", [&] {
        _verifyObject(ddos);
        PTxManagerKYT* manager = tx != nullptr ? tx : getTxManagerKYT();
        checkFirst(ddos);
        retrieveWithOptions(this, manager, ddos, options, count);
    });
    if (_log->isEnabled_perf()) _log->perf(TQString(" - ") + method + " " + describe(ddos));
}

void TQDatastoreKYT::validate(const char* xqpe) {
    inMethodFrameKYT(_log, "validate(const char* xqpe)", [&] {
        TQNVPair options[2] = {TQNVPair("Prepare Query"), TQNVPair("End")};
        if (isConnected() == 0) vloRaiseCore<TQDatastoreError>(310, "TQDatastoreKYT::validate", "");
        std::unique_ptr<TQResultSetCursorKYT> cursor(_makeCursor({xqpe, nullptr, options, txManager(), 0, 1}));
        if (cursor != nullptr) cursor->destroy();
    });
}
