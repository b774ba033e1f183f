#include "PTxManagerKYT.h"

#include "KYTConnection.h"
#include "PCallbackThreadKYT.h"
#include "PClsEnvKYT.h"
#include "PConnectHandleKYT.h"
#include "PThrow.h"
#include "TQDatastoreKYT.h"
#include "TQHandle.h"

PTxManagerKYT::PTxManagerKYT(TQDatastoreKYT* ds, int ownConnection)
    : _ds(ds), _ownConnection(ownConnection), _state(TX_NONE), _logId("?"), _ownConn(nullptr) {
    if (ds == nullptr)
        throwUsageError(303, "PTxManagerKYT::PTxManagerKYT", __FILE__, __LINE__, " [Invalid Datastore pointer]");
}

PTxManagerKYT::~PTxManagerKYT() {
    if (_ownConn != nullptr) {
        try {
            _ds->returnNewConnection(_ownConn);
        } catch (...) {
            // The connection is gone with the manager either way.
        }
    }
}

int PTxManagerKYT::getState() { return _state; }

TQString PTxManagerKYT::getLogID() { return _logId; }

// A query-callback thread may use only its own manager, and only when its
// callback is allowed datastore actions.
void PTxManagerKYT::_checkThread(const char* function) {
    TQBoolean allowed = 0;
    if (_ds->isCallbackThread(&allowed) == 0) return;
    if (allowed != 0 && PCallbackThreadKYT::getTxManagerForCurrentThread() == this) return;
    vloRaise<TQException>(PClsEnvKYT::gantryMsg(5262), 5262, PThrowSite{__FILE__, function, __LINE__});
}

KYT::Connection* PTxManagerKYT::_connection(const char* function) {
    if (_ownConnection != 0) {
        if (_ownConn == nullptr) _ownConn = _ds->getNewConnection();
        return _ownConn;
    }
    TQHandle* handle = _ds->handle("DSKYT");
    PConnectHandleKYT* connectHandle = handle != nullptr ? static_cast<PConnectHandleKYT*>(handle->handle()) : nullptr;
    if (connectHandle == nullptr || connectHandle->getConnection() == nullptr)
        vloRaise<TQException>("Connection handle does not exist", 310, PThrowSite{__FILE__, function, __LINE__});
    return connectHandle->getConnection();
}

void PTxManagerKYT::startExplicitTx() {
    const char* const function = "PTxManagerKYT::startExplicitTx";
    _checkThread(function);
    if (_state == TX_EXPLICIT || _state == TX_EXPLICIT_FAILED)
        throwUsageError(303, function, __FILE__, __LINE__, " [a transaction is already open]");
    TQHandle* handle = _ds->handle("DSKYT");
    PConnectHandleKYT* connectHandle = handle != nullptr ? static_cast<PConnectHandleKYT*>(handle->handle()) : nullptr;
    if (connectHandle == nullptr)
        vloRaise<TQException>("Connection handle does not exist", 310, PThrowSite{__FILE__, function, __LINE__});
    if (connectHandle->getMaxTxDuration() == 0)
        throwUsageError(341, function, __FILE__, __LINE__, " [explicit transactions are not enabled]");
    if (_ownConnection == 0) _ds->stopTiming();
    _connection(function);
    _state = TX_EXPLICIT;
}

void PTxManagerKYT::commitExplicitTx() {
    const char* const function = "PTxManagerKYT::commitExplicitTx";
    _checkThread(function);
    if (_state == TX_EXPLICIT_FAILED)
        throwUsageError(303, function, __FILE__, __LINE__, " [the transaction failed and cannot be committed]");
    if (_state != TX_EXPLICIT) return;
    _connection(function)->commit();
    _state = TX_NONE;
    if (_ownConnection != 0) {
        KYT::Connection* conn = _ownConn;
        _ownConn = nullptr;
        _ds->returnNewConnection(conn);
    } else {
        _ds->startTiming();
    }
}

void PTxManagerKYT::rollbackExplicitTx() {
    _checkThread("PTxManagerKYT::rollbackExplicitTx");
    if (_state != TX_EXPLICIT && _state != TX_EXPLICIT_FAILED) return;
    rollbackTx(0);
}

void PTxManagerKYT::rollbackTx(int type) {
    const char* const function = "PTxManagerKYT::rollbackTx";
    _checkThread(function);
    _connection(function)->rollback();
    TQHandle* handle = _ds->handle("DSKYT");
    PConnectHandleKYT* connectHandle = handle != nullptr ? static_cast<PConnectHandleKYT*>(handle->handle()) : nullptr;
    const bool doomed = (_state == TX_EXPLICIT || _state == TX_EXPLICIT_FAILED) && type == 1 &&
                        connectHandle != nullptr && connectHandle->isTransDoomedEnabled() != 0;
    if (doomed) {
        _state = TX_EXPLICIT_FAILED;
    } else {
        _state = TX_NONE;
        if (_ownConn != nullptr) {
            KYT::Connection* conn = _ownConn;
            _ownConn = nullptr;
            _ds->returnNewConnection(conn);
        }
    }
    if (_ownConnection == 0) _ds->startTiming();
}
