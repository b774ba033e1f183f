#include "PCheckInOutItemKYT.h"

#include <cstring>
#include <memory>

#include "KYTStatement.h"
#include "PClsEnvKYT.h"
#include "PConnectHandleKYT.h"
#include "PDBCallSpecKYT.h"
#include "PDefSpCallKYT.h"
#include "PLogManagerKYT.h"
#include "PParmElementsKYT.h"
#include "PRaiseKYT.h"
#include "PSessionKYT.h"
#include "PSpParmKYT.h"
#include "PStepKYT.h"
#include "PThrow.h"
#include "PTxManagerKYT.h"
#include "PUtilCRUDKYT.h"
#include "TQDDO.h"
#include "TQDatastoreDefKYT.h"
#include "TQHandle.h"
#include "TQPidKYT.h"
#include "tqAbstractItemCRUDKYT.h"
#include "tqDatastore.h"

using namespace parmelement;

namespace {

// The lengths of the reply's texts; every buffer has room for a terminator
// beyond them, so a value of full length still ends.
constexpr long kIdLength = 26;
constexpr long kUserLength = 32;

}  // namespace

PCheckInOutItemKYT::PCheckInOutItemKYT(TQDatastoreKYT* datastore, PTxManagerKYT* txManager)
    : _ds(datastore),
      _dsDef(nullptr),
      _connectHandle(nullptr),
      _tx(txManager),
      _query(0),
      _checkedOut(0),
      _checkOutUser(""),
      _log(PLogManagerKYT::makeLogManager("PCheckInOutItemKYT", baseOfKYT(datastore))) {
    const char* fn = "PCheckInOutItemKYT::PCheckInOutItemKYT";
    if (datastore == nullptr) vloRaiseCore<TQDatastoreError>(310, fn, "");
    if (txManager == nullptr) vloRaiseKYT<TQDatastoreError>(3657, fn, "\nTransaction Manager pointer is NULL.");
    if (baseOfKYT(datastore)->isConnected() != 1) vloRaiseCore<TQDatastoreError>(310, fn, "");
    _dsDef = static_cast<TQDatastoreDefKYT*>(baseOfKYT(datastore)->datastoreDef());
}

PCheckInOutItemKYT::~PCheckInOutItemKYT() = default;

PConnectHandleKYT* PCheckInOutItemKYT::_handle(const char* function) {
    TQHandle* handle = baseOfKYT(_ds)->connection();
    _connectHandle = handle != nullptr ? static_cast<PConnectHandleKYT*>(handle->handle()) : nullptr;
    if (_connectHandle == nullptr)
        vloRaiseKYT<TQDatastoreError>(3854, function, "\nkyt connection handle pointer is NULL.");
    return _connectHandle;
}

void PCheckInOutItemKYT::checkInItem(tqDataObject* item) {
    const char* fn = "PCheckInOutItemKYT::checkInItem";
    if (_log->isEnabled_trace_entry_exit()) _log->trace_entry_exit(" + PCheckInOutItemKYT::checkInItem");
    if (item == nullptr) vloRaiseCore<TQDatastoreError>(310, fn, "");
    _tx->startImplicitTx();
    const auto rollback = [&] { rollbackQuietlyKYT(_tx); };
    runStepKYT({fn}, rollback, [&] {
        PConnectHandleKYT* handle = _handle(fn);
        TQPidKYT* pid = PUtilCRUDKYT::pidOf(item);
        if (pid == nullptr) vloRaiseKYT<TQDatastoreError>(3854, fn, "\npid from ddo is NULL.");
        KYT::Statement statement(*handle->getConnection(), "KYTCHECKINITEM", PDBCallSpecKYT::getInstance());
        long items = 1;
        short itemCount = 0;
        short txState = _tx->getTxState(0);
        char txId[kIdLength + 1] = {};
        std::strncpy(txId, static_cast<const char*>(_tx->getTxID()), kIdLength);
        statement.bind(10, items, KYT::PARAM_IN, nullptr);
        statement.bind(11, itemCount, KYT::PARAM_OUT, nullptr);
        statement.bind(14, txState, KYT::PARAM_IN, nullptr);
        statement.bindChar(15, txId, kIdLength + 1, KYT::PARAM_INOUT, nullptr);
        PSpParmKYT parms(&statement, 1, handle, 1, 0);
        const long viewId = _dsDef->retrieveID(18, static_cast<const char*>(item->getObjectType()));
        const TQString itemId = pid->getItemId();
        parms.store(kRelease, kClientRelease);
        parms.store(kForceCheckIn, static_cast<short>(1));
        parms.store(kItemTypeViewId, viewId);
        parms.store(kCheckInItemId, static_cast<const char*>(itemId));
        parms.bind(12, KYT::PARAM_IN);
        if (_log->isEnabled_trace()) {
            _trace = TQString("\ncall statement = Call KYTCHECKINITEM(?,?,?,?,?,?,?,?,?, ?,?,?,?,?,?)") +
                     "\n\tNumber of Items : 1\n\tTx flag : " + TQString(txState) + "\n\tTx Id : " + txId +
                     "\n\tRelease Version : " + kClientRelease + "\n\tForce Check In : 1\n\tItemTypeView Id : " +
                     TQString(viewId) + "\n\nItem Id : " + itemId;
            _log->trace(_trace);
        }
        sessionOfKYT(*_ds).callSP(&parms);
        const long rc = parms.returnCode();
        if (rc != 0)
            vloRaise<TQException>(tqAbstractItemCRUDKYT::getErrorMessageKYT(static_cast<int>(rc)),
                                  static_cast<unsigned long>(tqAbstractItemCRUDKYT::getErrorMessageIdKYT(static_cast<int>(rc))),
                                  PThrowSite{fn}, PCoreStatics::emptyInserts(), rc, parms.getState());
        parms.extractLobParameters();
        statement.close();
        _tx->commitImplicitTx();
    });
    if (_log->isEnabled_trace_entry_exit()) _log->trace_entry_exit(" - PCheckInOutItemKYT::checkInItem");
}

void PCheckInOutItemKYT::checkOutItem(tqDataObject* item) {
    const char* fn = "PCheckInOutItemKYT::checkOutItem";
    if (_log->isEnabled_trace_entry_exit()) _log->trace_entry_exit(" + PCheckInOutItemKYT::checkOutItem");
    if (item == nullptr) vloRaiseCore<TQDatastoreError>(310, fn, "");
    _tx->startImplicitTx();
    std::unique_ptr<KYT::Statement> statement;
    std::unique_ptr<PSpParmKYT> parms;
    const auto rollback = [&] { rollbackQuietlyKYT(_tx); };
    runStepKYT({fn}, rollback, [&] {
        PConnectHandleKYT* handle = _handle(fn);
        short txState = _tx->getTxState(0);
        char txId[kIdLength + 1] = {};
        std::strncpy(txId, static_cast<const char*>(_tx->getTxID()), kIdLength);
        statement = std::make_unique<KYT::Statement>(*handle->getConnection(), "KYTCHECKOUTITEM", PDBCallSpecKYT::getInstance());
        parms = std::make_unique<PSpParmKYT>(statement.get(), 1, handle, 1, 0);
        short query = _query;
        short force = 0;
        long items = 1;
        statement->bind(10, query, KYT::PARAM_IN, nullptr);
        statement->bind(11, force, KYT::PARAM_IN, nullptr);
        statement->bind(12, items, KYT::PARAM_IN, nullptr);
        statement->bind(15, txState, KYT::PARAM_IN, nullptr);
        statement->bindChar(16, txId, kIdLength + 1, KYT::PARAM_INOUT, nullptr);
        TQPidKYT* pid = PUtilCRUDKYT::pidOf(item);
        if (pid == nullptr) vloRaiseKYT<TQDatastoreError>(3854, fn, "\npid from ddo is NULL.");
        const long viewId = _dsDef->retrieveID(18, static_cast<const char*>(item->getObjectType()));
        const TQString itemId = pid->getItemId();
        const short version = static_cast<short>(TQString(pid->getVersionNumber()).asInt());
        parms->store(kRelease, kClientRelease);
        parms->store(kItemTypeViewId, viewId);
        parms->store(kCheckOutItemId, static_cast<const char*>(itemId));
        parms->store(kItemRequest, static_cast<short>(0));
        parms->store(kVersion, version);
        parms->bind(13, KYT::PARAM_INOUT);
        if (_log->isEnabled_trace()) {
            _trace = TQString("\n\tcall statement = Call KYTCHECKOUTITEM(?,?,?,?,?,?,?,?,?, ?,?,?,?,?,?,?)") +
                     "\n\tQuery : " + TQString(query) + "\n\tTx flag : " + TQString(txState) + "\n\tTx Id : " + txId +
                     "\n\tRelease Version : " + kClientRelease + "\n\tItemTypeView Id : " + TQString(viewId) +
                     "\n\tItem Id : " + itemId + "\n\tToken Option : 0" + "\n\nVersion Id : " + TQString(version);
            _log->trace(_trace);
        }
        sessionOfKYT(*_ds).callSP(parms.get());
        const long rc = parms->returnCode();
        const TQString state = parms->getState();
        const PThrowSite site{fn};
        const TQLogMessageInserts& none = PCoreStatics::emptyInserts();
        if (rc == 7400) {
            parms->extractLobParameters();
            try {
                _readReply(parms.get());
            } catch (TQException&) {
                // Who holds it only chooses the message; the refusal stands.
            }
            if (equalsIgnoreCase(_checkOutUser, baseOfKYT(_ds)->userName()))
                vloRaise<TQDatastoreAccessError>(PClsEnv::gantryMsg(546), 546, site, none, rc, state);
            vloRaise<TQDatastoreAccessError>(tqAbstractItemCRUDKYT::getErrorMessageKYT(7400),
                                             static_cast<unsigned long>(tqAbstractItemCRUDKYT::getErrorMessageIdKYT(7400)),
                                             site, none, rc, state);
        }
        if (rc != 0)
            vloRaise<TQDatastoreAccessError>(tqAbstractItemCRUDKYT::getErrorMessageKYT(static_cast<int>(rc)),
                                             static_cast<unsigned long>(tqAbstractItemCRUDKYT::getErrorMessageIdKYT(static_cast<int>(rc))),
                                             site, none, rc, state);
        parms->extractLobParameters();
        _tx->setTxID(TQString(txId));
        _tx->commitImplicitTx();
        statement->close();
    });
    // After the commit: a reply that does not read leaves the commit in place.
    if (_query != 0) {
        try {
            _readReply(parms.get());
        } catch (TQException& e) {
            e.addLocation(vloLocation(fn));
            throw;
        }
    }
    if (_log->isEnabled_trace_entry_exit()) _log->trace_entry_exit(" - PCheckInOutItemKYT::checkOutItem");
}

void PCheckInOutItemKYT::_readReply(PSpParmKYT* parms) {
    char itemId[kIdLength + 1] = {};
    char user[kUserLength + 1] = {};
    char stamp[kIdLength + 1] = {};
    short flag = 0;
    PUtilCRUDKYT::checkParseRC(parms->extractString(kCheckOutItemId, kIdLength, itemId), kCheckOutItemId);
    PUtilCRUDKYT::checkParseRC(parms->extractString(kUserId, kUserLength, user), kUserId);
    _checkOutUser = TQString(user);
    PUtilCRUDKYT::checkParseRC(parms->extractString(kCheckOutStamp, kIdLength, stamp), kCheckOutStamp);
    PUtilCRUDKYT::checkParseRC(parms->extractShort(kCheckedOut, flag), kCheckedOut);
    _checkedOut = flag == 1 ? 1 : 0;
}

void PCheckInOutItemKYT::_queryCheckOut(tqDataObject* item) {
    _query = 1;
    try {
        checkOutItem(item);
    } catch (...) {
        _query = 0;
        throw;
    }
    _query = 0;
}

int PCheckInOutItemKYT::isCheckedOut(tqDataObject* item) {
    _queryCheckOut(item);
    return _checkedOut;
}

TQString PCheckInOutItemKYT::checkedOutUserid(tqDataObject* item) {
    _queryCheckOut(item);
    return _checkOutUser;
}
